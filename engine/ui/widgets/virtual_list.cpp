/*
 * Shows a long list through a small set of row controls kept in slots. refresh is the centre: it
 * works out the rows in view, lets m_window assign them to slots, builds missing controls,
 * configures the slots whose row changed and places them all. Setters change the data, height,
 * factory or offset and then call refresh. Wheel, drag, page keys and scroll_to_row all go through
 * set_scroll_vertical, which keeps the offset in range and emits scrolled.
 */
#include "engine/ui/widgets/virtual_list.h"

#include <algorithm>
#include <cmath>

#include "engine/core/class_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/screen_loader.h"
#include "engine/ui/widgets/widget_look.h"

namespace engine {

VirtualList::VirtualList() : Control("VirtualList") {
    // Rows at the edges are placed partly outside the list, so the overhang has to be clipped.
    set_clip_contents(true);
    set_focus_mode(FocusMode::Click);
}

void VirtualList::set_rows(List rows) {
    m_rows = std::move(rows);
    // Without this, a slot that keeps its row number would not be reported as changed by the next
    // update and would go on showing the old data.
    m_window.unbind_all();
    // A shorter list can leave the old offset past the end. The offset is set directly, so
    // scrolled is not emitted here.
    m_scroll = std::clamp(m_scroll, 0, max_scroll());
    refresh();
}

int VirtualList::built_row_count() const {
    return int(std::count_if(m_slots.begin(), m_slots.end(), [](auto const& slot) { return slot.get() != nullptr; }));
}

void VirtualList::set_fixed_row_height(float height) {
    m_row_height = std::max(1.0f, height);
    m_window.unbind_all();
    m_scroll = std::clamp(m_scroll, 0, max_scroll());
    refresh();
}

Control* VirtualList::row_control(int index) const {
    int slot = m_window.slot_of_row(index);
    return slot >= 0 && slot < int(m_slots.size()) ? m_slots[size_t(slot)].get() : nullptr;
}

void VirtualList::set_row_factory(RowFactory factory) {
    m_factory = std::move(factory);
    // Clearing the flag lets refresh try again after a failure. Controls already built stay in
    // their slots; the new factory makes only those still missing.
    m_factory_failed = false;
    refresh();
}

void VirtualList::set_row_screen(std::string path) {
    m_row_screen = std::move(path);
    m_factory_failed = false;
    refresh();
}

ScrollAxis VirtualList::axis() const {
    // The product is taken in double because float holds whole numbers exactly only up to
    // 16,777,216; a million rows of 40 pixels already need 40,000,000.
    return { double(m_row_height) * row_count(), size().y };
}

int VirtualList::max_scroll() const { return int(std::floor(axis().max_offset())); }

void VirtualList::set_scroll_vertical(int offset) {
    offset = std::clamp(offset, 0, max_scroll());
    if (offset == m_scroll)
        return;
    m_scroll = offset;
    // Rows are placed before the signal goes out, so handlers find row_control up to date.
    refresh();
    scrolled.emit();
}

void VirtualList::scroll_to_row(int index) {
    if (index < 0 || index >= row_count())
        return;
    double top = double(index) * m_row_height;
    set_scroll_vertical(int(std::lround(axis().offset_to_show(m_scroll, top, top + m_row_height))));
}

float VirtualList::bar_width() const {
    // Zero when all rows fit: the rows then get the full width and no press counts as one on the
    // bar.
    return axis().can_scroll() ? float(look_constant(*this, "bar_thickness", 12)) : 0.0f;
}

std::unique_ptr<Control> VirtualList::make_row() const {
    if (m_factory)
        return m_factory();
    if (m_row_screen.empty())
        return nullptr;
    std::unique_ptr<Node> node = screen_loader::load(m_row_screen);
    // The type check here is what makes the static_cast below valid. A node of another type is
    // freed on return, and a failed load passes through as null.
    if (node && !dynamic_cast<Control*>(node.get())) {
        log::error("VirtualList: the row screen " + m_row_screen + " is not a control");
        return nullptr;
    }
    return std::unique_ptr<Control>(static_cast<Control*>(node.release()));
}

// The index must be a valid row. configure_item runs before the callback, so the callback can
// override what the row set itself; data becomes properties only when neither exists.
void VirtualList::configure(Control& row, int index) {
    Value const& data = m_rows[size_t(index)];
    auto* aware = dynamic_cast<VirtualListRow*>(&row);
    if (aware)
        aware->configure_item(index, data);
    if (m_configure)
        m_configure(row, index, data);
    if (aware || m_configure)
        return;
    // Rows written in a screen file need no code: a dictionary sets those
    // properties on the row control, a text its "text".
    if (data.is_dict()) {
        for (auto const& [key, value] : data.as_dict())
            set_property(row, key, value);
    } else if (data.is_text()) {
        set_property(row, "text", data);
    }
}

void VirtualList::enter_tree() {
    // Theme lookups walk up the parents, so the bar's thickness, and with it the row width, can
    // differ once the list is in the tree.
    Control::enter_tree();
    refresh();
}

void VirtualList::size_changed() {
    // A taller view lowers the largest offset: ten rows of 40 allow 200 in a view of 200, but only
    // 100 in one of 300.
    m_scroll = std::clamp(m_scroll, 0, max_scroll());
    refresh();
}

void VirtualList::refresh() {
    RowRange range = visible_rows(m_scroll, size().y, m_row_height, row_count());
    // An empty range releases the slots, so their controls are hidden and a failed factory is not
    // called again on every refresh.
    if (m_factory_failed || (!m_factory && m_row_screen.empty()))
        range = {};
    auto changed = m_window.update(range);
    float width = std::max(0.0f, size().x - bar_width());
    for (auto const& binding : changed) {
        if (binding.slot >= int(m_slots.size()))
            m_slots.resize(size_t(binding.slot) + 1);
        Control* row = m_slots[size_t(binding.slot)].get();
        if (!row) {
            auto made = make_row();
            if (!made) {
                // One line, not one per row or per frame.
                if (!m_factory_failed)
                    log::error("VirtualList " + name() + ": the row factory made no row");
                m_factory_failed = true;
                // Drops the assignments just made, so that a refresh with a working factory gets
                // these rows reported as changed again.
                m_window.unbind_all();
                return;
            }
            // The list owns the control as its child; the slot keeps only a weak reference.
            row = static_cast<Control*>(add_child(std::move(made)));
            m_slots[size_t(binding.slot)] = row;
        }
        configure(*row, binding.row);
    }
    // Place every slot: shown rows at their place, idle ones hidden.
    for (int slot = 0; slot < int(m_slots.size()); ++slot) {
        Control* row = m_slots[size_t(slot)].get();
        if (!row)
            continue;
        int index = m_window.row_of_slot(slot);
        row->set_visible(index >= 0);
        // At offset 100 with height 40, row 2 lands at y = -20 and row 3 at 20.
        if (index >= 0)
            row->set_rect(Rect2(0, float(index) * m_row_height - float(m_scroll), width, m_row_height));
    }
    queue_redraw();
}

void VirtualList::gui_input(InputEvent const& event) {
    if (event.is_wheel()) {
        if (!event.pressed)
            return;
        int before = m_scroll;
        if (event.button == MouseButton::WheelUp)
            set_scroll_vertical(m_scroll - m_scroll_step);
        else if (event.button == MouseButton::WheelDown)
            set_scroll_vertical(m_scroll + m_scroll_step);
        // A wheel step that moves nothing, as at either end of the list, is left unaccepted.
        if (m_scroll != before)
            accept_event();
        return;
    }
    if (event.is_mouse_button() && event.button == MouseButton::Left) {
        if (event.pressed) {
            float bar = bar_width();
            m_bar_drag = bar > 0 && event.position.x >= size().x - bar;
            m_dragging = true;
            m_drag_started = false;
            m_drag_origin = event.position.y;
            m_drag_scroll = m_scroll;
            if (m_bar_drag) {
                // A press on the bar outside the grabber centres the grabber on the pointer: with
                // length 40, a press at 150 asks for a start of 130.
                auto g = axis().grabber(m_scroll, size().y);
                if (event.position.y < g.start || event.position.y >= g.start + g.length)
                    set_scroll_vertical(int(std::lround(axis().offset_for_grabber(event.position.y - g.length * 0.5f, size().y))));
                // The drag must count from the offset after that jump, or the first motion would
                // throw the list back.
                m_drag_scroll = m_scroll;
            }
        } else {
            m_dragging = false;
        }
        accept_event();
        return;
    }
    if (event.is_mouse_motion() && m_dragging) {
        float moved = event.position.y - m_drag_origin;
        if (m_bar_drag) {
            // Both kinds of drag measure the whole distance from the press against the offset held
            // then, so rounding does not add up over many motions.
            auto g = axis().grabber(m_drag_scroll, size().y);
            set_scroll_vertical(int(std::lround(axis().offset_for_grabber(g.start + moved, size().y))));
        } else {
            // Below 8 pixels the press is not yet a scroll. Once past that, the full distance
            // counts: dragging up 30 from offset 100 gives 130.
            if (!m_drag_started && std::abs(moved) >= 8) {
                m_drag_started = true;
                scroll_started.emit();
            }
            if (m_drag_started)
                set_scroll_vertical(m_drag_scroll - int(std::lround(moved)));
        }
        accept_event();
        return;
    }
    if (event.is_key() && event.pressed) {
        int page = std::max(1, int(size().y));
        if (event.is_action("ui_page_down"))
            set_scroll_vertical(m_scroll + page);
        else if (event.is_action("ui_page_up"))
            set_scroll_vertical(m_scroll - page);
        else
            return;
        accept_event();
    }
}

void VirtualList::draw(DrawContext& ctx) {
    static auto const background = flat_box(Color(0.08f, 0.09f, 0.11f, 0.6f), 6, Color(1, 1, 1, 0.1f), 1, 0);
    static auto const grabber = flat_box(Color(0.75f, 0.78f, 0.85f, 0.7f), 5, Color(0, 0, 0, 0), 0, 0);
    look_style(*this, "panel", background)->draw(ctx, Rect2({}, size()));
    float bar = bar_width();
    if (bar > 0) {
        // The same grabber calculation serves gui_input, so presses match what is drawn; the drawn
        // grabber is inset 2 pixels on each side.
        auto g = axis().grabber(m_scroll, size().y);
        look_style(*this, "grabber", grabber)->draw(ctx, Rect2(size().x - bar + 2, g.start, bar - 4, g.length));
    }
}

} // namespace engine
