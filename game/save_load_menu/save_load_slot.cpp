/*
 * Draws one save record, or an empty place, on a button that is reused for many slots, and deletes
 * that save on request. The index must be set before setup(), which fills the parts bound by
 * bind_parts() and sets a press state its caller may replace. Deletion waits for an answer and
 * then emits delete_finished, which lets the owner redraw. The helpers in save_load_detail accept
 * null controls and absent values, so callers pass lookups on unchecked.
 */
#include "game/save_load_menu/save_load_slot.h"

#include <SDL_keycode.h>

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/gui.h"
#include "engine/ui/rich_text_label.h"
#include "game/save/save_manager.h"
#include "game/save_load_menu/save_thumbnail.h"
#include "game/settings/settings.h"
#include "game/shell/ui_layer.h"

namespace game {

using namespace engine;

namespace save_load_detail {

// True means go on. With the setting off or absent no question is put and the answer is yes; with
// it on but no overlay to ask through, the answer is no, so nothing is overwritten or deleted
// unasked. The strings are taken by value so the coroutine keeps its own copies while suspended.
Task<bool> confirm_if_on(Node* owner, std::string key, std::string question) {
    SceneTree* tree = owner ? owner->tree() : nullptr;
    auto const* settings = Settings::find(tree);
    if (!settings || !settings->get_setting(key, Value(false)).truthy())
        co_return true;
    auto* overlay = UILayer::find(tree);
    if (!overlay) {
        log::error("存档菜单: 无法询问“" + question + "”（UILayer 不存在），按取消处理");
        co_return false;
    }
    auto asked = overlay->confirm(std::move(question));
    bool const yes = co_await std::move(asked);
    co_return yes;
}

void take_focus_back(Control* control) {
    if (!control || !control->is_inside_tree() || !control->is_visible_in_tree())
        return;
    Gui* gui = Gui::of(*control->tree());
    Control* focused = gui ? gui->focused() : nullptr;
    // Takes the focus only when nothing visible has it, so a control the player has moved to
    // meanwhile is left alone.
    if (gui && (!focused || !focused->is_visible_in_tree()))
        control->grab_focus();
}

std::string strip(std::string_view text) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, count as
    // blank and be cut from the ends of Chinese text.
    auto is_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// Null becomes an empty string, so callers can test a missing field with empty().
std::string text_of(Value const& value) { return value.is_null() ? std::string() : value.to_display(); }

// The parts are found as plain Controls because a screen file may use any of these three types;
// null or another type is ignored.
void set_text(Control* control, std::string text) {
    if (auto* label = dynamic_cast<Label*>(control))
        label->set_text(std::move(text));
    else if (auto* rich = dynamic_cast<RichTextLabel*>(control))
        rich->set_text(std::move(text));
    else if (auto* button = dynamic_cast<Button*>(control))
        button->set_text(std::move(text));
}

std::string last_history_text(Dict const& record) {
    auto const& history = record.get("narrova_state")["history_simple"];
    // An absent history, an empty one, or a last entry that is not a dict gives an empty string;
    // back() needs the emptiness test before it.
    if (!history.is_list() || history.as_list().empty() || !history.as_list().back().is_dict())
        return {};
    return text_of(history.as_list().back()["text"]);
}

} // namespace save_load_detail

namespace {

std::string number_text(char const* format, int slot_id) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, slot_id);
    return buffer;
}

void set_shown(Control* control, bool shown) {
    if (control)
        control->set_visible(shown);
}

} // namespace

SaveLoadSlot::SaveLoadSlot() : Button("SaveLoadSlot") { set_focus_mode(FocusMode::All); }

void SaveLoadSlot::ready() {
    Button::ready();
    bind_parts();
}

// Called from both ready() and setup(), so it works whichever runs first. The flag keeps Del from
// being connected twice, which would start two deletions for one press.
void SaveLoadSlot::bind_parts() {
    if (m_bound)
        return;
    m_bound = true;
    m_thumbnail = find_unique_as<TextureRect>("Thumbnail");
    m_save_time = find_unique_as<Control>("SaveTime");
    m_chapter = find_unique_as<Control>("Chapter");
    m_content = find_unique_as<Control>("Content");
    m_empty = find_unique_as<Control>("EmptySlot");
    m_del = find_unique_as<Button>("Del");
    if (auto* del = m_del.get())
        del->pressed.connect(this, [this] { start(delete_save()); });
}

void SaveLoadSlot::setup(Dict const& save_info, int mode) {
    using save_load_detail::last_history_text;
    using save_load_detail::strip;
    using save_load_detail::text_of;
    auto set_text = [](Control* part, std::string text) { save_load_detail::set_text(part, std::move(text)); };
    bind_parts();
    // A widget from the pool never shows what its previous slot held.
    if (auto* thumbnail = m_thumbnail.get())
        thumbnail->set_texture(nullptr);

    if (save_info.empty()) {
        set_shown(m_thumbnail.get(), false);
        set_shown(m_chapter.get(), false);
        set_shown(m_save_time.get(), false);
        set_shown(m_content.get(), false);
        set_shown(m_del.get(), false);
        set_shown(m_empty.get(), true);
        // Slot 5 reads "No.005".
        set_text(m_empty.get(), number_text("No.%03d", m_slot_idx));
        // An empty slot cannot be pressed in mode 1, loading, but can be in mode 0, as a place to
        // save to.
        set_press_state(mode == 1, true);
        return;
    }

    set_shown(m_empty.get(), false);
    set_shown(m_thumbnail.get(), true);
    set_shown(m_chapter.get(), true);
    set_shown(m_save_time.get(), true);
    set_shown(m_content.get(), true);
    set_shown(m_del.get(), true);
    set_press_state(false, true);

    if (auto* thumbnail = m_thumbnail.get())
        thumbnail->set_texture(load_save_thumbnail(text_of(save_info.get("screenshot_path"))));

    auto const* number = save_info.find("number");
    auto const* chapter = save_info.find("chapter_name");
    set_text(m_chapter.get(), (number ? text_of(*number) : std::string("No.Unknow")) + " " +
                                  (chapter ? text_of(*chapter) : std::string("未知章节")));

    auto const* timestamp = save_info.find("timestamp");
    set_text(m_save_time.get(), timestamp ? text_of(*timestamp) : std::string("未知时间"));

    std::string content = strip(text_of(save_info.get("preview_text")));
    // Text made only of blanks counts as missing too, and the last line of the stored history
    // stands in for it.
    if (content.empty())
        content = strip(last_history_text(save_info));
    set_text(m_content.get(), std::move(content));
}

// Being disabled and ignoring the pointer are separate: a disabled slot with pointer_reacts true
// can still be hovered and so selected.
void SaveLoadSlot::set_press_state(bool disabled, bool pointer_reacts) {
    set_disabled(disabled);
    set_mouse_filter(pointer_reacts ? MouseFilter::Stop : MouseFilter::Ignore);
    set_modulate(disabled ? m_disabled_modulate : Color(1, 1, 1, 1));
}

void SaveLoadSlot::set_disabled_modulate(Color color) {
    m_disabled_modulate = color;
    // Applied at once if the slot is already disabled, so the colour and the disabled state can be
    // set in either order.
    if (disabled())
        set_modulate(color);
}

Task<void> SaveLoadSlot::delete_save() {
    // The slot as it was when Del was pressed: while the question waits, a
    // refresh may hand this widget another slot, which must not be deleted.
    int const slot = m_slot_idx;
    if (slot < 0)
        co_return;
    auto ask = save_load_detail::confirm_if_on(this, "confirm_delete", "确定要删除该存档吗？此操作不可恢复。");
    bool const go_on = co_await std::move(ask);
    save_load_detail::take_focus_back(this);
    if (!go_on)
        co_return;
    if (auto* saves = SaveManager::find(tree()))
        saves->delete_save(slot);
    else
        log::error("存档菜单: SaveManager 不存在，无法删除存档");
    // Emitted last, as the menu answers by refreshing, which takes this widget out of the
    // container and may give it back with other contents. The captured slot is sent, not the
    // current index.
    delete_finished.emit(slot);
}

void SaveLoadSlot::gui_input(InputEvent const& event) {
    // Delete on a focused slot does what its delete button does, so the
    // whole menu works from the keyboard.
    if (event.is_key() && event.pressed && !event.echo && event.keycode == SDLK_DELETE && has_focus()) {
        Button* del = m_del.get();
        // setup() hides Del on an empty slot, so the key does nothing there.
        if (del && del->visible() && !del->disabled()) {
            accept_event();
            start(delete_save());
        }
        return;
    }
    Button::gui_input(event);
}

} // namespace game
