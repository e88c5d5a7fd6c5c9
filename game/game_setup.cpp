/*
 * Fills the class registry with the game's node types and hands its three services to the scene
 * tree, which takes ownership of them.
 */
#include "game/game_setup.h"

#include "engine/core/class_registry.h"
#include "engine/core/scene_tree.h"
#include "game/save/frame_source.h"
#include "game/save/save_manager.h"
#include "game/save_load_menu/save_load_menu.h"
#include "game/settings/display_control.h"
#include "game/settings/settings.h"
#include "game/shell/confirm_dialog.h"
#include "game/shell/save_load_shortcuts.h"
#include "game/shell/ui_layer.h"
#include "game/title/register_title.h"

namespace game {

using namespace engine;

void register_game_classes() {
    auto& r = ClassRegistry::instance();
    r.add<ConfirmDialog>("ConfirmDialog", "Control");
    r.add<UILayer>("UILayer", "Layer");
    r.add<SaveLoadShortcuts>("SaveLoadShortcuts", "Control");
    register_save_load_menu_classes();
    register_title_classes();
}

void create_game_services(SceneTree& tree, GameHost host) {
    // The frame source is moved out of the host, so the service owns it, while the display pointer
    // is only passed on. SaveManager copes with Settings arriving later by listening for added
    // nodes.
    tree.add_service(std::make_unique<SaveManager>(std::move(host.frames)));
    tree.add_service(std::make_unique<Settings>(host.display));
    tree.add_service(std::make_unique<UILayer>());
}

} // namespace game
