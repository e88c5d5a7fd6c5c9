/*
 * Shows a chosen item as button text and opens the full list in a separate layer under the tree's
 * root. A press handled by gui_input() leads to show_popup(), which builds a layer holding a
 * backdrop with the list inside; a choice in the list comes back through pick(), which selects,
 * closes and then emits. The button owns the items and the selection, and the list reads them
 * through a weak reference, keeping just its highlight, scroll row and text layouts. Edits to
 * text, order or disabled state go through items_changed(), which also refreshes an open list.
 */
#include "engine/ui/widgets/option_button.h"

#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/render/render_device.h"
#include "engine/ui/layer.h"

namespace engine {

namespace {

// The popup list's layer sits above every screen layer and dialog.
constexpr int popup_layer_order = 4096;

// Covers the screen under an open list: a press beside the list closes it
// and goes no further.
class PopupBackdrop final : public Control {
public:
    explicit PopupBackdrop(WeakRef<OptionButton> owner) : Control("Backdrop"), m_owner(owner) { }
    void gui_input(InputEvent const& event) override {
        // Wheel events can arrive as mouse buttons too, so they are excluded: turning the wheel
        // beside the list leaves it open. The event is accepted all the same.
        if (event.is_mouse_button() && event.pressed && !event.is_wheel())
            if (OptionButton* owner = m_owner.get())
                owner->hide_popup();
        accept_event();
    }

private:
    WeakRef<OptionButton> m_owner;
};

} // namespace

OptionButton::OptionButton() {
    set_name("OptionButton");
    set_focus_mode(FocusMode::All);
    set_alignment(HorizontalAlignment::Left);
    // Connected first, so it runs before anyone else's handler; it only marks
    // the request, and the list opens once every handler has run.
    pressed.connect(this, [this] { m_open_requested = true; });
}

void OptionButton::add_item(std::string text, int id) {
    Item item;
    item.text = std::move(text);
    // The index is taken before the push, so the first item gets id 0. The id is then fixed:
    // removing an earlier item shifts the index but not the id.
    item.id = id < 0 ? item_count() : id;
    m_items.push_back(std::move(item));
    items_changed();
}

void OptionButton::add_separator(std::string text) {
    Item item;
    item.text = std::move(text);
    item.id = item_count();
    item.separator = true;
    m_items.push_back(std::move(item));
    items_changed();
}

void OptionButton::remove_item(int index) {
    if (index < 0 || index >= item_count())
        return;
    m_items.erase(m_items.begin() + index);
    // Keeps the same item selected: with item 3 selected, removing item 1 makes the selection 2.
    // Removing the selected item clears the selection, and no item_selected is emitted.
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
    items_changed();
}

void OptionButton::clear() {
    m_items.clear();
    m_selected = -1;
    items_changed();
}

std::string OptionButton::item_text(int index) const {
    return index >= 0 && index < item_count() ? m_items[size_t(index)].text : std::string();
}

void OptionButton::set_item_text(int index, std::string text) {
    if (index < 0 || index >= item_count())
        return;
    m_items[size_t(index)].text = std::move(text);
    items_changed();
}

int OptionButton::item_id(int index) const {
    return index >= 0 && index < item_count() ? m_items[size_t(index)].id : -1;
}

void OptionButton::set_item_id(int index, int id) {
    if (index >= 0 && index < item_count())
        m_items[size_t(index)].id = id;
}

int OptionButton::item_index(int id) const {
    for (int i = 0; i < item_count(); ++i)
        if (m_items[size_t(i)].id == id)
            return i;
    return -1;
}

bool OptionButton::is_item_disabled(int index) const {
    return index >= 0 && index < item_count() && m_items[size_t(index)].disabled;
}

void OptionButton::set_item_disabled(int index, bool disabled) {
    if (index < 0 || index >= item_count())
        return;
    m_items[size_t(index)].disabled = disabled;
    items_changed();
}

Value OptionButton::item_metadata(int index) const {
    return index >= 0 && index < item_count() ? m_items[size_t(index)].metadata : Value();
}

void OptionButton::set_item_metadata(int index, Value metadata) {
    if (index >= 0 && index < item_count())
        m_items[size_t(index)].metadata = std::move(metadata);
}

bool OptionButton::is_item_selectable(int index) const {
    return index >= 0 && index < item_count() && !m_items[size_t(index)].disabled && !m_items[size_t(index)].separator;
}

List OptionButton::item_list() const {
    List out;
    for (int i = 0; i < item_count(); ++i) {
        auto const& item = m_items[size_t(i)];
        // An item whose id equals its index needs no id in the short form, since set_item_list()
        // gives a plain entry its position as id. Item 2 with id 2 becomes just its text; with id
        // 7 it becomes a dictionary.
        if (item.id == i && !item.disabled && !item.separator) {
            out.push_back(item.text);
            continue;
        }
        Dict entry;
        entry.set("text", item.text);
        entry.set("id", item.id);
        if (item.disabled)
            entry.set("disabled", true);
        if (item.separator)
            entry.set("separator", true);
        out.push_back(std::move(entry));
    }
    return out;
}

void OptionButton::set_item_list(List const& items) {
    // The selection is kept by index, not by id or text: index 4 survives a new list of 6 items
    // and becomes -1 with one of 3.
    int keep = m_selected;
    m_items.clear();
    for (auto const& entry : items) {
        Item item;
        item.id = item_count();
        if (entry.is_dict()) {
            item.text = entry["text"].as_text();
            item.id = int(entry["id"].as_int(item.id));
            item.disabled = entry["disabled"].as_bool(false);
            item.separator = entry["separator"].as_bool(false);
        } else {
            item.text = entry.is_text() ? entry.as_text() : entry.to_display();
        }
        m_items.push_back(std::move(item));
    }
    m_selected = keep < item_count() ? keep : -1;
    items_changed();
}

void OptionButton::select(int index) {
    // Checks the range alone, so code can select a disabled item; pick() is stricter. An index out
    // of range becomes -1, for which item_text() gives an empty caption.
    m_selected = index >= 0 && index < item_count() ? index : -1;
    set_text(item_text(m_selected));
    queue_redraw();
}

void OptionButton::items_changed() {
    set_text(item_text(m_selected));
    update_minimum_size();
    queue_redraw();
    if (OptionPopupList* list = m_list.get()) {
        list->update_minimum_size();
        list->place();
        list->queue_redraw();
    }
}

void OptionButton::pick(int index) {
    if (!is_item_selectable(index))
        return;
    // The signal comes last, so a handler sees the new selection and a closed list, and can open
    // it again.
    select(index);
    hide_popup();
    item_selected.emit(index);
}

bool OptionButton::is_popup_open() const { return m_popup.get() != nullptr && !m_popup->is_queued_for_deletion(); }
OptionPopupList* OptionButton::popup_list() const { return is_popup_open() ? m_list.get() : nullptr; }

void OptionButton::show_popup() {
    if (is_popup_open() || !tree())
        return;
    auto layer = std::make_unique<Layer>("OptionPopup", popup_layer_order);
    auto* backdrop = layer->add_new_child<PopupBackdrop>(WeakRef<OptionButton>(this));
    backdrop->set_rect(Rect2(Vec2(), RenderDevice::design_size));
    auto* list = backdrop->add_new_child<OptionPopupList>(this);
    m_popup = static_cast<Layer*>(tree()->root()->add_child(std::move(layer)));
    m_list = list;
    // place() comes before set_highlighted(), which uses the height it sets to scroll the selected
    // row into view. With no selection, or one that cannot be picked, the list starts without a
    // highlight.
    list->place();
    list->set_highlighted(is_item_selectable(m_selected) ? m_selected : -1);
    list->grab_focus();
    queue_redraw();
}

void OptionButton::hide_popup() {
    Layer* layer = m_popup.get();
    if (!layer)
        return;
    // Freed at the end of the frame: this may run inside the list's own input handling.
    layer->queue_free();
    m_popup.reset();
    m_list.reset();
    // Focus went to the list on opening, so it is handed back, unless the button is hidden or out
    // of the tree.
    if (is_inside_tree() && is_visible_in_tree())
        grab_focus();
    queue_redraw();
}

// The layer is not a child of this button and would stay on screen after it. Unlike hide_popup(),
// this takes no focus, as the button is leaving.
void OptionButton::exit_tree() {
    if (Layer* layer = m_popup.get())
        layer->queue_free();
    m_popup.reset();
    m_list.reset();
    Button::exit_tree();
}

void OptionButton::gui_input(InputEvent const& event) {
    // Drops a request left by a pressed signal emitted outside this method; without this, the next
    // unrelated event, such as a mouse move, would open the list.
    m_open_requested = false;
    Button::gui_input(event);
    if (m_open_requested) {
        m_open_requested = false;
        show_popup();
    }
}

Vec2 OptionButton::minimum_size() const {
    Vec2 base = Button::minimum_size();
    return { base.x + 32, base.y };
}

void OptionButton::draw(DrawContext& ctx) {
    Button::draw(ctx);
    // The drop-down arrow.
    float s = 8;
    Vec2 c(size().x - 20, size().y * 0.5f);
    Vec2 points[] = { c + Vec2(-s, -s * 0.5f), c + Vec2(s, -s * 0.5f), c + Vec2(0, s * 0.6f) };
    Color color = look_color(*this, "font_color", Color(0.92f, 0.92f, 0.94f, 1), "Button");
    if (disabled())
        color.a *= 0.5f;
    ctx.fill_polygon(points, color);
}

OptionPopupList::OptionPopupList(OptionButton* owner) : Control("PopupList"), m_owner(owner) {
    set_focus_mode(FocusMode::All);
}

float OptionPopupList::row_height() const {
    // A whole number of pixels, so dividing the placed height by it gives back the exact row
    // count. Font size 20 gives 32, raised to 36; size 30 gives 48.
    return std::max(36.0f, std::round(float(theme_font_size("font_size")) * 1.6f));
}

Vec2 OptionPopupList::minimum_size() const {
    OptionButton* owner = m_owner.get();
    if (!owner)
        return {};
    auto const& items = owner->items();
    m_texts.resize(items.size());
    float width = 0;
    for (size_t i = 0; i < items.size(); ++i)
        width = std::max(width, m_texts[i].layout_for(*this, items[i].text, Color()).size.x);
    // One row: place() sizes the list, which may be shorter than all its rows.
    return { width + 56, row_height() + 8 };
}

void OptionPopupList::place() {
    OptionButton* owner = m_owner.get();
    if (!owner)
        return;
    Rect2 button = owner->global_rect();
    Vec2 design = RenderDevice::design_size;
    Vec2 min = minimum_size();
    float width = std::min(design.x, std::max(button.size.x, min.x));
    int rows = int(owner->items().size());
    // With a design height of 1080 and rows of 36, 29 rows fit ((1080 - 8) / 36, cut down), so 40
    // items give a height of 1052 and a scroll limit of 11. The 8 is 4 of padding above and below.
    int fit = std::max(1, int((design.y - 8) / row_height()));
    float height = float(std::min(rows, fit)) * row_height() + 8;
    float y = button.end().y;
    // Below is tried first, then above; if that leaves the top of the screen, the list is pushed
    // to the bottom edge and may cover the button.
    if (y + height > design.y)
        y = button.position.y - height;
    if (y < 0)
        y = std::max(0.0f, design.y - height);
    float x = std::clamp(button.position.x, 0.0f, std::max(0.0f, design.x - width));
    set_rect(Rect2(x, y, width, height));
    m_first_row = std::clamp(m_first_row, 0, std::max(0, rows - fit));
}

void OptionPopupList::set_highlighted(int index) {
    OptionButton* owner = m_owner.get();
    m_highlighted = owner && owner->is_item_selectable(index) ? index : -1;
    if (m_highlighted >= 0) {
        // Keep the highlighted row in view.
        int visible = std::max(1, int((size().y - 8) / row_height()));
        // With 10 visible rows from row 0, highlighting row 12 makes row 3 the first, so 12
        // becomes the last one shown.
        if (m_highlighted < m_first_row)
            m_first_row = m_highlighted;
        else if (m_highlighted >= m_first_row + visible)
            m_first_row = m_highlighted - visible + 1;
    }
    queue_redraw();
}

int OptionPopupList::row_at(float y) const {
    OptionButton* owner = m_owner.get();
    if (!owner || y < 4)
        return -1;
    int row = m_first_row + int((y - 4) / row_height());
    return row < owner->item_count() ? row : -1;
}

void OptionPopupList::move_highlight(int direction) {
    OptionButton* owner = m_owner.get();
    if (!owner || owner->item_count() == 0)
        return;
    int count = owner->item_count();
    int at = m_highlighted;
    for (int tries = 0; tries < count; ++tries) {
        // Adding count keeps the remainder non-negative: with 5 items, up from 0 gives (0 - 1 + 5)
        // % 5 = 4. With no highlight, down starts at the first and up at the last item. The loop
        // tries each item at most once, so it ends when none can be picked.
        at = at < 0 ? (direction > 0 ? 0 : count - 1) : (at + direction + count) % count;
        if (owner->is_item_selectable(at)) {
            set_highlighted(at);
            return;
        }
    }
}

void OptionPopupList::gui_input(InputEvent const& event) {
    OptionButton* owner = m_owner.get();
    if (!owner)
        return;
    accept_event(); // the list is modal: nothing reaches what lies beneath
    if (event.is_mouse_motion()) {
        int row = row_at(event.position.y);
        if (owner->is_item_selectable(row) && row != m_highlighted)
            set_highlighted(row);
        return;
    }
    if (event.is_wheel() && event.pressed) {
        int visible = std::max(1, int((size().y - 8) / row_height()));
        // The wheel moves the rows alone; the highlight keeps its index and may scroll out of
        // view. With 40 items and 29 visible, the first row stops at 11.
        int most = std::max(0, owner->item_count() - visible);
        m_first_row = std::clamp(m_first_row + (event.button == MouseButton::WheelUp ? -1 : 1), 0, most);
        queue_redraw();
        return;
    }
    if (event.is_mouse_button() && event.button == MouseButton::Left && event.pressed) {
        int row = row_at(event.position.y);
        if (owner->is_item_selectable(row))
            owner->pick(row);
        return;
    }
    if (!event.is_key() || !event.pressed)
        return;
    // Accept with no highlight passes -1, which pick() ignores, so the list stays open.
    if (event.is_action("ui_down"))
        move_highlight(1);
    else if (event.is_action("ui_up"))
        move_highlight(-1);
    else if (event.is_action("ui_accept"))
        owner->pick(m_highlighted);
    else if (event.is_action("ui_cancel"))
        owner->hide_popup();
}

void OptionPopupList::draw(DrawContext& ctx) {
    OptionButton* owner = m_owner.get();
    if (!owner)
        return;
    static auto const panel = flat_box(Color(0.11f, 0.12f, 0.15f, 0.97f), 6, Color(1, 1, 1, 0.2f), 1, 4);
    static auto const hover = flat_box(Color(0.3f, 0.42f, 0.68f, 0.9f), 4, Color(0, 0, 0, 0), 0, 0);
    look_style(*this, "popup_panel", panel)->draw(ctx, Rect2({}, size()));
    auto const& items = owner->items();
    m_texts.resize(items.size());
    float rh = row_height();
    Color normal = look_color(*this, "font_color", Color(0.92f, 0.92f, 0.94f, 1), "Button");
    Color dim = look_color(*this, "font_disabled_color", Color(0.6f, 0.6f, 0.62f, 0.55f), "Button");
    ctx.push_clip(Rect2(0, 4, size().x, size().y - 8));
    for (int i = m_first_row; i < int(items.size()); ++i) {
        float y = 4 + float(i - m_first_row) * rh;
        if (y > size().y)
            break;
        auto const& item = items[size_t(i)];
        // A separator takes a full row like any item, which keeps row_at() a plain division.
        if (item.separator) {
            ctx.fill_rect(Rect2(12, y + rh * 0.5f, size().x - 24, 1), Color(1, 1, 1, 0.2f));
            continue;
        }
        if (i == m_highlighted)
            look_style(*this, "popup_hover", hover)->draw(ctx, Rect2(4, y, size().x - 8, rh));
        if (i == owner->selected())
            ctx.fill_rect(Rect2(14, y + rh * 0.5f - 4, 8, 8), widget_accent);
        auto const& layout = m_texts[size_t(i)].layout_for(*this, item.text, item.disabled ? dim : normal);
        ctx.draw_text(layout, Vec2(32, y + (rh - layout.size.y) * 0.5f));
    }
    ctx.pop_clip();
}

} // namespace engine
