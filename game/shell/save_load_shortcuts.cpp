/*
 * Connects the two buttons to the save/load menu: loading opens it directly, while saving runs as
 * a task that waits for a screenshot first.
 */
#include "game/shell/save_load_shortcuts.h"

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/base_button.h"
#include "game/save/save_manager.h"
#include "game/save_load_menu/save_load_menu.h"

namespace game {

using namespace engine;

void SaveLoadShortcuts::ready() {
    if (auto* save = find_unique_as<BaseButton>("SaveBtn"))
        save->pressed.connect(this, [this] { start(open_for_saving()); });
    else
        log::warning("SaveLoadShortcuts: SaveBtn 节点未找到");
    if (auto* load = find_unique_as<BaseButton>("LoadBtn"))
        load->pressed.connect(this, [this] { open_menu(SaveLoadMenu::LOAD); });
    else
        log::warning("SaveLoadShortcuts: LoadBtn 节点未找到");
}

Task<> SaveLoadShortcuts::open_for_saving() {
    // Without a save manager the menu still opens, just with no new capture.
    if (SaveManager* saves = SaveManager::find(tree()))
        co_await saves->capture_screenshot();
    open_menu(SaveLoadMenu::SAVE);
}

void SaveLoadShortcuts::open_menu(int mode) {
    // Checked here because this control may have left the tree during the wait for the capture.
    if (SceneTree* t = tree())
        open_save_load_menu(*t, mode);
}

} // namespace game
