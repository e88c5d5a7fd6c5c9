#include "game/title/placeholder_screen.h"

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "game/shell/ui_layer.h"

namespace game {

using namespace engine;

PlaceholderScreen::PlaceholderScreen() : Control("PlaceholderScreen") {
    set_anchors_preset(LayoutPreset::FullRect);
    set_process_unhandled_input(true);
}

void PlaceholderScreen::ready() {
    m_return = find_unique_as<Button>("ReturnButton");
    if (auto* back = m_return.get()) {
        back->pressed.connect(this, [this] { go_back(); });
        back->grab_focus();
    } else {
        log::warning("PlaceholderScreen: ReturnButton 节点未找到 (" + screen_file() + ")");
    }
}

void PlaceholderScreen::go_back() {
    // A second press before the switch or the free takes effect changes nothing.
    if (m_leaving || !tree())
        return;
    m_leaving = true;
    auto* ui = UILayer::find(tree());
    if (ui && parent() == ui) {
        ui->close_menu(this);
        return;
    }
    if (m_return_scene.empty()) {
        m_leaving = false;
        return;
    }
    tree()->change_screen(m_return_scene);
}

void PlaceholderScreen::unhandled_input(InputEvent const& event) {
    if (!is_visible_in_tree() || !event.is_action_pressed("ui_cancel"))
        return;
    // Taken here, so a title screen beneath an overlay menu does not also react.
    tree()->set_input_as_handled();
    go_back();
}

} // namespace game
