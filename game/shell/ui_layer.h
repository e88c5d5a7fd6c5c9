// The overlay layer: a drawing layer above everything (order 1000) that
// hosts menus, confirmation dialogs and mini-games. It is a global service,
// so what it holds survives a switch of screens.
#pragma once

#include <string>

#include "engine/core/task.h"
#include "engine/ui/layer.h"

namespace game {

class UILayer : public engine::Layer {
public:
    static constexpr std::string_view SERVICE_NAME = "UILayer";
    static constexpr int ORDER = 1000;
    static UILayer* find(engine::SceneTree const* tree);

    UILayer();
    std::string_view class_name() const override { return "UILayer"; }

    // Loads a screen file and adds the screen as the newest child; null (logged)
    // when the file cannot be loaded.
    engine::Node* open_menu(std::string const& scene_path);
    // Asks the question in a new dialog; true for yes. A dialog that cannot be
    // made answers no, so nothing irreversible happens.
    engine::Task<bool> confirm(std::string message);
    // Frees the menu at the end of the frame when it is still a child of this layer.
    void close_menu(engine::Node* menu);
    // Saves the settings, then switches to the title screen.
    void back_main_menu();

protected:
    void ready() override;
    void exit_tree() override;

private:
    void register_operations();
};

} // namespace game
