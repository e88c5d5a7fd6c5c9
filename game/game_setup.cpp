#include "game/game_setup.h"

#include "engine/core/class_registry.h"
#include "engine/core/scene_tree.h"
#include "game/save/frame_source.h"
#include "game/save/save_manager.h"
#include "game/settings/display_control.h"
#include "game/settings/settings.h"
#include "game/shell/confirm_dialog.h"
#include "game/shell/ui_layer.h"

namespace game {

using namespace engine;

void register_game_classes() {
    auto& r = ClassRegistry::instance();
    r.add<ConfirmDialog>("ConfirmDialog", "Control");
    r.add<UILayer>("UILayer", "Layer");
}

void create_game_services(SceneTree& tree, GameHost host) {
    tree.add_service(std::make_unique<SaveManager>(std::move(host.frames)));
    tree.add_service(std::make_unique<Settings>(host.display));
    tree.add_service(std::make_unique<UILayer>());
}

} // namespace game
