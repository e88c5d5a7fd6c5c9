/*
 * Turns a mode and a page number into a page of slot widgets with a preview beside it, and hands a
 * pressed slot to the save service. Opening, page turns, finished deletions and successful saves
 * meet in refresh_ui, which moves the widgets back to the pool, fills the page again and redraws
 * the preview from m_selected_slot. Handlers carry the slot id they were connected with, so they
 * are cut before a widget is used again. Slot presses run as coroutines that may wait for an
 * answer, then look up the service and the widgets afresh.
 */
#include "game/save_load_menu/save_load_menu.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/class_registry.h"
#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "engine/core/scene_tree.h"
#include "engine/io/screen_loader.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/gui.h"
#include "engine/ui/layer.h"
#include "game/foundation/global_res.h"
#include "game/save/save_manager.h"
#include "game/save_load_menu/save_thumbnail.h"

namespace game {

using namespace engine;
using save_load_detail::set_text;
using save_load_detail::take_focus_back;
using save_load_detail::text_of;

namespace {

// The index is the page number: "Button1" opens page 0, "Button10" page 9, "AutoSave" page 10 and
// "QuickSave" page 11. ready() and arrow_target() both rely on this order.
constexpr std::array<char const*, 12> PAGE_BUTTON_NAMES { "Button1", "Button2", "Button3", "Button4", "Button5",
    "Button6", "Button7", "Button8", "Button9", "Button10", "AutoSave", "QuickSave" };

// Null when the node is null or outside a tree, when the tree has no GUI, or when nothing has the
// focus; callers treat these cases alike.
Control* focused_control(Node const* node) {
    SceneTree* tree = node ? node->tree() : nullptr;
    Gui* gui = tree ? Gui::of(*tree) : nullptr;
    return gui ? gui->focused() : nullptr;
}

} // namespace

SaveLoadMenu::SaveLoadMenu() : Control("SaveLoadMenu") {
    set_anchors_preset(LayoutPreset::FullRect);
    set_process_unhandled_input(true);
}

SaveLoadMenu::~SaveLoadMenu() = default;

std::string SaveLoadMenu::mode_name(int mode) {
    if (mode >= 0 && mode < int(MODE_NAMES.size()))
        return std::string(MODE_NAMES[size_t(mode)]);
    return "未知";
}

// The count is also the factor that turns a page into slot ids. At 10, page 10 starts at slot 100
// and page 11 ends at 119, which is the range is_special_slot() tests.
void SaveLoadMenu::set_slots_per_page(int count) {
    // A screen file asking for more slots than exist would only build widgets
    // for invalid slots.
    m_slots_per_page = std::clamp(count, 1, SaveManager::MAX_SLOTS);
}

// ---- Setting up

void SaveLoadMenu::ready() {
    Control::ready();
    if (auto* saves = SaveManager::find(tree()))
        saves->save_failed.connect(this, [this](int slot_id, std::string reason) { log_save_failed(slot_id, reason); });
    else
        log::warning("存档菜单: SaveManager 不存在，存档位将显示为空");

    // The parts are held as weak references, and each use checks for null, so a screen file
    // lacking one loses that part of the menu and nothing else.
    m_mode_label = find_unique_as<Control>("ModeLabel");
    m_return = find_unique_as<BaseButton>("Return");
    m_slot_container = find_unique_as<Control>("SlotContainer");
    m_thumbnail_preview = find_unique_as<TextureRect>("ThumbnailPreview");
    m_chapter_preview = find_unique_as<Control>("ChapterPreview");
    m_text_preview = find_unique_as<Control>("TextPreview");
    m_date_preview = find_unique_as<Control>("DatePreview");
    m_number_preview = find_unique_as<Control>("NumberPreview");
    if (!m_slot_container.get())
        log::error("存档菜单: SlotContainer 节点未找到");

    if (auto* back = m_return.get())
        back->pressed.connect(this, [this] { close(); });
    else
        log::warning("存档菜单: Return 节点未找到");
    // The page is captured by value, since each handler must keep its own number after the loop
    // has moved on.
    for (size_t page = 0; page < m_page_buttons.size(); ++page) {
        m_page_buttons[page] = find_unique_as<BaseButton>(PAGE_BUTTON_NAMES[page]);
        if (auto* button = m_page_buttons[page].get())
            button->pressed.connect(this, [this, page] { go_to_page(int(page)); });
        else
            log::warning(std::string("存档菜单: ") + PAGE_BUTTON_NAMES[page] + " 节点未找到");
    }

    // Enough widgets for one page are made ahead, all hidden. No more are needed while pages turn,
    // because a refresh returns the old page's widgets before it takes new ones.
    for (int i = 0; i < m_slots_per_page; ++i)
        m_pool.push_back(make_slot());
    free_placeholders();
    clear_preview();
    refresh_ui();
}

// Builds one hidden slot from its screen file, or a plain one of fixed minimum size when that file
// yields something else, so that the pool always receives a usable widget.
std::unique_ptr<SaveLoadSlot> SaveLoadMenu::make_slot() {
    std::unique_ptr<SaveLoadSlot> slot;
    auto loaded = screen_loader::load(std::string(GlobalRes::SAVE_SLOT_SCENE));
    // The type is tested before release(): on a mismatch, or a null result, the unique_ptr still
    // owns whatever was loaded and frees it.
    if (dynamic_cast<SaveLoadSlot*>(loaded.get())) {
        slot.reset(static_cast<SaveLoadSlot*>(loaded.release()));
    } else {
        // Static, so a bad screen file is logged once per run and not once for each widget of the
        // page.
        static bool reported = false;
        if (!reported) {
            reported = true;
            log::error("存档菜单: " + std::string(GlobalRes::SAVE_SLOT_SCENE) + " 不是存档位，改用无样式的存档位");
        }
        slot = std::make_unique<SaveLoadSlot>();
        slot->set_custom_minimum_size({ 600, 148 });
    }
    slot->hide();
    // Heard for the widget's whole life, not only while it is on the page: a
    // deletion confirmed after a refresh took the widget away still redraws.
    slot->delete_finished.connect(this, [this](int) { refresh_ui(); });
    return slot;
}

// Takes the newest widget, the order return_all_to_pool() counts on. An empty pool makes a new
// one, so the result is never null.
std::unique_ptr<SaveLoadSlot> SaveLoadMenu::take_from_pool() {
    if (m_pool.empty())
        return make_slot();
    auto slot = std::move(m_pool.back());
    m_pool.pop_back();
    return slot;
}

// Clears out children of the container that fill_page() did not put there, such as samples in the
// screen file. In ready() m_active is still empty, so each child goes; in open() the menu may
// already be showing a page, whose widgets must stay because m_active still refers to them.
void SaveLoadMenu::free_placeholders() {
    Node* container = m_slot_container.get();
    if (!container)
        return;
    for (Node* child : container->children()) {
        bool const on_page = std::any_of(m_active.begin(), m_active.end(),
            [child](ActiveSlot const& a) { return a.widget.get() == child; });
        if (!on_page)
            container->remove_child(child); // dropped at once
    }
}

// ---- Opening and closing

void SaveLoadMenu::open(int mode) {
    free_placeholders();
    m_current_mode = mode;
    // The page is set directly and not through go_to_page(), which would return early when page 0
    // is already current and leave the slots drawn for the old mode.
    m_current_page = 0;
    m_selected_slot = -1;
    clear_preview();
    set_text(m_mode_label.get(), mode_name(mode));
    // Shown before the refresh, since refresh_ui() gives the focus back only while the menu is
    // visible in the tree.
    show();
    refresh_ui();
    // The current page's button holds the focus at first: the keyboard can
    // start from there without anything being selected yet.
    if (auto* first = m_page_buttons[0].get())
        first->grab_focus();
}

// The menu stays in the tree, hidden, with its widgets pooled, so a later open() can reuse it.
void SaveLoadMenu::close() {
    // Only focus inside the menu is released; a control elsewhere that holds it keeps it.
    if (Control* focused = focused_control(this); focused && is_ancestor_of(focused))
        focused->release_focus();
    hide();
    if (auto* saves = SaveManager::find(tree()))
        saves->clear_pending_screenshot();
    return_all_to_pool();
    clear_preview();
}

// ---- Refreshing

void SaveLoadMenu::refresh_ui() {
    if (m_is_refreshing)
        return;
    m_is_refreshing = true;
    // Clears the flag on every way out, exceptions included. A flag left set would make each later
    // refresh return at once and on_slot_selected() ignore the player.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset { m_is_refreshing };

    // The slot holding the keyboard focus keeps it: the widgets leave the
    // container and come back, and focus does not survive that by itself.
    int focus_position = -1;
    Control* focused = focused_control(this);
    // A position is remembered and not a slot id: with the third slot focused, a page turn puts
    // the focus on the third slot of the new page.
    for (size_t i = 0; i < m_active.size(); ++i)
        if (focused && m_active[i].widget.get() == focused)
            focus_position = int(i);

    // The order matters: the pool must have the widgets back before fill_page() takes them, and
    // the focus can return only once they are in the container again. The preview comes last and
    // reads m_selected_slot, which a refresh does not change.
    return_all_to_pool();
    fill_page();
    update_page_buttons();
    if (focus_position >= 0 && size_t(focus_position) < m_active.size() && is_visible_in_tree())
        if (auto* widget = m_active[size_t(focus_position)].widget.get())
            widget->grab_focus();
    update_preview();
}

void SaveLoadMenu::return_all_to_pool() {
    // Last first, so that taking them again (newest first) gives every
    // position its own widget back, with its hover and focus.
    for (auto it = m_active.rbegin(); it != m_active.rend(); ++it) {
        // Without this a reused widget would also run its old handlers: one that showed slot 3 and
        // now shows slot 13 would act on both when pressed.
        for (auto& connection : it->connections)
            connection.disconnect();
        SaveLoadSlot* widget = it->widget.get();
        if (!widget)
            continue;
        std::unique_ptr<Node> owned;
        if (Node* parent = widget->parent())
            owned = parent->remove_child(widget);
        if (!owned)
            continue; // still owned elsewhere: leave it there
        widget->hide();
        // remove_child() hands back a Node pointer; the cast holds because it is the very widget
        // just removed, and m_active refers to SaveLoadSlot objects only.
        m_pool.emplace_back(static_cast<SaveLoadSlot*>(owned.release()));
    }
    m_active.clear();
}

void SaveLoadMenu::fill_page() {
    Node* container = m_slot_container.get();
    if (!container)
        return;
    auto* saves = SaveManager::find(tree());
    for (int i = 0; i < m_slots_per_page; ++i) {
        // With ten slots per page, page 2 and i = 4 give slot 24; page 10 and i = 3 give slot 103,
        // which is special.
        int const slot_id = m_current_page * m_slots_per_page + i;
        auto* widget = static_cast<SaveLoadSlot*>(container->add_child(take_from_pool()));
        ActiveSlot active { WeakRef<SaveLoadSlot>(widget), {} };
        // The index goes in before setup(), which prints it on an empty slot.
        widget->set_slot_idx(slot_id);
        Dict const info = saves ? saves->get_slot_info(slot_id) : Dict();
        widget->setup(info, m_current_mode);
        bool const filled = !info.empty();
        // Replaces the press state setup() has just set. When saving, a special slot is disabled
        // and ignores the pointer, while the others can be pressed even if empty. When loading, an
        // empty slot is disabled but still reacts to the pointer.
        if (m_current_mode == SAVE) {
            bool const special = is_special_slot(slot_id);
            widget->set_press_state(special, !special);
        } else {
            widget->set_press_state(!filled, true);
        }
        active.connections.push_back(widget->pressed.connect(this, [this, slot_id] { start(slot_action(slot_id)); }));
        // Pointer and keyboard focus both select, so the preview follows whichever moved last.
        active.connections.push_back(widget->mouse_entered.connect(this, [this, slot_id] { on_slot_selected(slot_id); }));
        active.connections.push_back(widget->focus_entered.connect(this, [this, slot_id] { on_slot_selected(slot_id); }));
        widget->show();
        m_active.push_back(std::move(active));
    }
}

// The button of the page on view is disabled, as pressing it would lead nowhere.
void SaveLoadMenu::update_page_buttons() {
    for (size_t page = 0; page < m_page_buttons.size(); ++page)
        if (auto* button = m_page_buttons[page].get())
            button->set_disabled(int(page) == m_current_page);
}

// Skips widgets that have been destroyed, so an index into this list can differ from one into
// m_active.
std::vector<SaveLoadSlot*> SaveLoadMenu::active_slots() const {
    std::vector<SaveLoadSlot*> out;
    for (auto const& a : m_active)
        if (auto* widget = a.widget.get())
            out.push_back(widget);
    return out;
}

// ---- Pages and selection

void SaveLoadMenu::go_to_page(int page) {
    // Callers pass the current page plus or minus one unchecked; stepping back from page 0 gives
    // -1 and is dropped here, so paging does not wrap round.
    if (page == m_current_page || page < 0 || page >= GlobalRes::TOTAL_PAGES)
        return;
    m_current_page = page;
    refresh_ui();
}

void SaveLoadMenu::on_slot_selected(int slot_id) {
    // A refresh handing the focus back to a slot is no new choice of the player's.
    if (m_is_refreshing)
        return;
    select_slot(slot_id);
}

void SaveLoadMenu::select_slot(int slot_id) {
    m_selected_slot = slot_id;
    update_preview();
}

// ---- The preview pane

void SaveLoadMenu::clear_preview() {
    if (auto* thumbnail = m_thumbnail_preview.get())
        thumbnail->set_texture(nullptr);
    set_text(m_chapter_preview.get(), {});
    set_text(m_text_preview.get(), {});
    set_text(m_date_preview.get(), {});
    set_text(m_number_preview.get(), {});
}

// Clearing first means a field the record lacks shows nothing, not the text of the slot selected
// before. An empty slot has an empty record and shows just its number.
void SaveLoadMenu::update_preview() {
    clear_preview();
    auto* saves = SaveManager::find(tree());
    Dict const record = saves && m_selected_slot >= 0 ? saves->get_slot_info(m_selected_slot) : Dict();

    std::string const path = text_of(record.get("screenshot_path"));
    if (auto* thumbnail = m_thumbnail_preview.get(); thumbnail && !path.empty())
        thumbnail->set_texture(load_save_thumbnail(path));
    if (auto const* chapter = record.find("chapter_name")) {
        // A chapter name stored but empty is shown as "--"; with no such key the part stays blank.
        std::string title = text_of(*chapter);
        set_text(m_chapter_preview.get(), title.empty() ? std::string("--") : std::move(title));
    }
    if (auto const* date = record.find("preview_timestamp"))
        set_text(m_date_preview.get(), text_of(*date));
    if (m_selected_slot >= 0) {
        char number[32];
        // Padded to three digits: slot 7 reads "No. 007" and slot 112 "No. 112".
        std::snprintf(number, sizeof number, "No. %03d", m_selected_slot);
        set_text(m_number_preview.get(), number);
    }
    if (record.contains("narrova_state"))
        set_text(m_text_preview.get(), preview_history_text(record));
}

std::string SaveLoadMenu::preview_history_text(Dict const& record) {
    auto const& history = record.get("narrova_state")["history_simple"];
    static List const none;
    List const& entries = history.is_list() ? history.as_list() : none;
    // The size is compared before subtracting because it is unsigned: 2 - 3 would wrap to a huge
    // index. Five entries start at index 2; two entries start at 0. A history that is missing or
    // not a list counts as empty and gives an empty string.
    size_t const first = entries.size() > 3 ? entries.size() - 3 : 0;
    std::string const delimiter(GlobalRes::NAME_DELIMITER);
    std::string out;
    for (size_t i = first; i < entries.size(); ++i) {
        Value const& entry = entries[i];
        std::string const text = text_of(entry["text"]);
        std::string const character = text_of(entry["character"]);
        std::string const color = text_of(entry["character_color"]);
        if (i > first)
            out += "\n";
        out += "\t";
        if (!character.empty() && !color.empty())
            out += "[color=#" + GlobalRes::color_to_hex(color) + "]" + character + "[/color]" + delimiter + text;
        else if (!character.empty())
            out += character + delimiter + text;
        else
            out += text;
    }
    return out;
}

// ---- Pressing a slot

Task<void> SaveLoadMenu::slot_action(int slot_id) {
    // The mode is read once, before any wait, so a menu reopened in the other mode while the
    // question stands cannot turn a save into a load.
    int const mode = m_current_mode;
    auto* saves = SaveManager::find(tree());
    if (!saves)
        co_return;
    // Looks the widget up by slot id each time, because a refresh during the wait may have given
    // the widgets other slots. Null when the slot has left the page, which take_focus_back()
    // accepts.
    auto widget_for = [this](int id) -> SaveLoadSlot* {
        for (auto* widget : active_slots())
            if (widget->slot_idx() == id)
                return widget;
        return nullptr;
    };

    if (mode == SAVE) {
        if (is_special_slot(slot_id))
            co_return;
        // An empty slot is saved to without a question, since there is nothing to overwrite.
        if (saves->has_save(slot_id)) {
            auto ask = save_load_detail::confirm_if_on(this, "confirm_overwrite", "该存档位置已有存档，确定要覆盖吗？");
            bool const overwrite = co_await std::move(ask);
            take_focus_back(widget_for(slot_id));
            if (!overwrite)
                co_return;
        }
        select_slot(slot_id);
        // Fetched again after the wait, during which the service may have gone; the earlier
        // pointer must not be used here.
        saves = SaveManager::find(tree());
        if (!saves)
            co_return;
        auto saving = saves->save_game(slot_id);
        bool const saved = co_await std::move(saving);
        // Redrawn only after success, so the new record appears on the page and in the preview;
        // otherwise the page stays as it was.
        if (saved)
            refresh_ui();
    } else if (mode == LOAD) {
        // Stops a call for an empty slot, whose widget is disabled in this mode but whose id can
        // still be passed in directly.
        if (!saves->has_save(slot_id))
            co_return;
        auto ask = save_load_detail::confirm_if_on(this, "confirm_load", "确定要读取该存档吗？");
        bool const load = co_await std::move(ask);
        if (!load) {
            take_focus_back(widget_for(slot_id));
            co_return;
        }
        saves = SaveManager::find(tree());
        if (!saves)
            co_return;
        // The service owns the load: it goes on after the menu has closed,
        // and even when the menu's layer goes with the old screen.
        start(saves->load_game(slot_id));
        close();
    }
}

// ---- Input

void SaveLoadMenu::unhandled_input(InputEvent const& event) {
    // A closed menu remains in the tree, so without the visibility test it would go on taking the
    // cancel and paging keys.
    if (!is_visible_in_tree() || !event.is_key())
        return;
    if (event.is_action_pressed("ui_cancel")) {
        tree()->set_input_as_handled();
        close();
    } else if (event.is_action_pressed("ui_page_up", true)) {
        tree()->set_input_as_handled();
        go_to_page(m_current_page - 1);
    } else if (event.is_action_pressed("ui_page_down", true)) {
        tree()->set_input_as_handled();
        go_to_page(m_current_page + 1);
    }
}

void SaveLoadMenu::gui_input(InputEvent const& event) {
    if (event.is_key()) {
        // A null target leaves the key unaccepted for the GUI. At an edge the target is the
        // focused control itself, so the key is still consumed and the GUI's own search does not
        // move the focus.
        if (Control* target = arrow_target(focused_control(this), event)) {
            accept_event();
            target->grab_focus();
        }
        return;
    }
    // A wheel step anywhere on the menu turns the page.
    if (!event.is_wheel() || !event.pressed)
        return;
    if (event.button == MouseButton::WheelUp) {
        accept_event();
        go_to_page(m_current_page - 1);
    } else if (event.button == MouseButton::WheelDown) {
        accept_event();
        go_to_page(m_current_page + 1);
    }
}

Control* SaveLoadMenu::arrow_target(Control* from, InputEvent const& event) const {
    // The GUI's nearest-in-direction rule would take a page button a little
    // to the right over the slot beside the focused one: the menu knows its
    // own rows and columns. At an edge the focus stays where it is.
    int dx = 0, dy = 0;
    if (event.is_action_pressed("ui_left", true))
        dx = -1;
    else if (event.is_action_pressed("ui_right", true))
        dx = 1;
    else if (event.is_action_pressed("ui_up", true))
        dy = -1;
    else if (event.is_action_pressed("ui_down", true))
        dy = 1;
    // The null test also protects the comparisons below: a missing page button or Return is null
    // too and would otherwise match a null focus.
    if ((dx == 0 && dy == 0) || !from)
        return nullptr;

    auto const slots = active_slots();
    int const count = int(slots.size());
    int columns = 1;
    // A container that is not a grid counts as one column, as does a grid reporting fewer than
    // one; the division below needs at least 1.
    if (auto const* grid = dynamic_cast<GridContainer const*>(m_slot_container.get()))
        columns = std::max(1, grid->columns());
    auto page_button = [this](int page) -> Control* {
        return page >= 0 && page < PAGE_BUTTON_COUNT ? m_page_buttons[size_t(page)].get() : nullptr;
    };
    auto either = [from](Control* target) { return target ? target : from; };

    auto slot_at = std::find(slots.begin(), slots.end(), from);
    if (slot_at != slots.end()) {
        int const position = int(slot_at - slots.begin());
        int const column = position % columns;
        int next = -1;
        // Sideways moves stay in the row. With two columns, position 3 is in column 1: right would
        // be column 2, so next stays -1, while down gives 5 and up gives 1.
        if (dx != 0 && column + dx >= 0 && column + dx < columns)
            next = position + dx;
        else if (dy != 0)
            next = position + dy * columns;
        if (next >= 0 && next < count)
            return slots[size_t(next)];
        // Up from the first row: the button of the page it shows.
        return either(dy < 0 ? page_button(m_current_page) : nullptr);
    }
    for (int page = 0; page < PAGE_BUTTON_COUNT; ++page) {
        if (page_button(page) != from)
            continue;
        // Right from page button 11 leads to Return. Left from button 0 asks for page -1, which
        // yields null and so keeps the focus in place.
        if (dx != 0)
            return either(page + dx < PAGE_BUTTON_COUNT ? page_button(page + dx) : m_return.get());
        return either(dy > 0 && count > 0 ? slots.front() : nullptr);
    }
    // Return lies past the last page button: left and down both lead back to that button.
    if (from == m_return.get())
        return either(dx < 0 || dy > 0 ? page_button(PAGE_BUTTON_COUNT - 1) : nullptr);
    return nullptr;
}

// ---- Failures

void SaveLoadMenu::log_save_failed(int slot_id, std::string const& reason) {
    char head[64];
    // The fixed text takes 37 bytes in UTF-8 and an int at most 11 characters, so 64 is enough.
    // The reason, of any length, is appended outside the buffer.
    std::snprintf(head, sizeof head, "存档菜单: 存档失败 [slot %d] - ", slot_id);
    log::error(head + reason);
}

// ---- Opening from anywhere, registration

SaveLoadMenu* open_save_load_menu(SceneTree& tree, int mode) {
    auto loaded = screen_loader::load(std::string(SaveLoadMenu::SCENE));
    // Checked before the layer is made, so a failed load leaves no empty layer under the root. It
    // covers a null result too.
    if (!dynamic_cast<SaveLoadMenu*>(loaded.get())) {
        log::error("存档菜单: " + std::string(SaveLoadMenu::SCENE) + " 无法打开");
        return nullptr;
    }
    auto* layer = tree.root()->add_new_child<Layer>(std::string(SaveLoadMenu::LAYER_NAME), SaveLoadMenu::LAYER_ORDER);
    auto* menu = static_cast<SaveLoadMenu*>(layer->add_child(std::move(loaded)));
    // Opened only after it is in the tree, because open() reaches the save service and the focus
    // through tree().
    menu->open(mode);
    return menu;
}

void register_save_load_menu_classes() {
    auto& r = ClassRegistry::instance();
    r.add<SaveLoadMenu>("SaveLoadMenu", "Control")
        .property("slots_per_page", &SaveLoadMenu::slots_per_page, &SaveLoadMenu::set_slots_per_page, "Slots").default_value(10)
        .read_only("current_mode", &SaveLoadMenu::current_mode)
        .read_only("current_page", &SaveLoadMenu::current_page)
        .read_only("selected_slot", &SaveLoadMenu::selected_slot);
    r.add<SaveLoadSlot>("SaveLoadSlot", "Button")
        .property("slot_idx", &SaveLoadSlot::slot_idx, &SaveLoadSlot::set_slot_idx, "Slot").default_value(-1)
        .property("disabled_modulate", &SaveLoadSlot::disabled_modulate, &SaveLoadSlot::set_disabled_modulate, "Looks")
        .default_value(engine::Color(1, 1, 1, 0.55f));

    Operations::instance().add_sync("SaveLoadMenu.open", [](List const& args) -> Value {
        SceneTree* tree = SceneTree::current();
        if (!tree)
            return Value();
        // Without a numeric first argument the menu opens for loading.
        int const mode = !args.empty() && args[0].is_number() ? int(args[0].as_int()) : SaveLoadMenu::LOAD;
        // A script opens the menu many times: the menu already there is shown
        // again rather than piling up layers whose names it would then have to guess.
        SaveLoadMenu* menu = nullptr;
        if (Node* layer = tree->root()->find_child(SaveLoadMenu::LAYER_NAME))
            for (Node* child : layer->children())
                if ((menu = dynamic_cast<SaveLoadMenu*>(child)) && !menu->is_queued_for_deletion())
                    break;
        // Tested again because the loop can end without a break, with menu still pointing at a
        // last child that is queued for deletion. Such a menu is passed over and a new one opened.
        if (menu && !menu->is_queued_for_deletion())
            menu->open(mode);
        else
            menu = open_save_load_menu(*tree, mode);
        return menu ? Value(menu->path()) : Value();
    });
}

} // namespace game
