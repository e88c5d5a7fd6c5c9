#include "game/shell/confirm_dialog.h"

#include <SDL_keycode.h>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"

namespace game {

using namespace engine;

ConfirmDialog::ConfirmDialog() : Control("ConfirmDialog") {
    set_anchors_preset(LayoutPreset::FullRect);
    set_process_input(true);
}

void ConfirmDialog::ready() {
    m_message = find_unique_as<Label>("MessageLabel");
    m_confirm = find_unique_as<Button>("ConfirmBtn");
    m_cancel = find_unique_as<Button>("CancelBtn");
    if (auto* yes = m_confirm.get())
        yes->pressed.connect(this, [this] { confirmed.emit(true); });
    else
        log::error("ConfirmDialog: ConfirmBtn 节点未找到");
    if (auto* no = m_cancel.get())
        no->pressed.connect(this, [this] { confirmed.emit(false); });
    else
        log::error("ConfirmDialog: CancelBtn 节点未找到");
}

Task<bool> ConfirmDialog::show_confirm(std::string message) {
    if (auto* label = m_message.get())
        label->set_text(message);
    show();
    if (auto* yes = m_confirm.get())
        yes->grab_focus();
    bool answer = co_await confirmed;
    hide();
    co_return answer;
}

void ConfirmDialog::input(InputEvent const& event) {
    // Input handlers hear the newest dialog of the top layer first, so the
    // topmost shown dialog answers and the key goes no further.
    if (!is_visible_in_tree() || !event.is_key() || !event.pressed || event.echo)
        return;
    bool const enter = event.keycode == SDLK_RETURN || event.keycode == SDLK_KP_ENTER;
    if (event.is_action("ui_cancel")) {
        tree()->set_input_as_handled();
        confirmed.emit(false);
    } else if (enter) {
        tree()->set_input_as_handled();
        // Enter presses the highlighted button: once the player has moved
        // the focus to 取消, it must not answer yes.
        auto* no = m_cancel.get();
        confirmed.emit(!(no && no->has_focus()));
    }
}

} // namespace game
