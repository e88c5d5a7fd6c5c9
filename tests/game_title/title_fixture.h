// The title screen as the game opens it: the real screen files over the real
// resources, with the dialogue runner, the save service, the settings and the
// overlay layer, stepped with a fixed clock. The user data folder is the test
// run's temporary one.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/class_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/io/paths.h"
#include "engine/io/screen_loader.h"
#include "engine/ui/gui.h"
#include "engine/ui/layer.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/widgets/register_widgets.h"
#include "game/game_setup.h"
#include "game/save/save_manager.h"
#include "game/settings/settings.h"
#include "game/shell/confirm_dialog.h"
#include "game/shell/ui_layer.h"
#include "game/title/main_menu.h"
#include "narrova/register_narrova.h"
#include "narrova/runner.h"

namespace title_test {

constexpr double FRAME = 1.0 / 60;

class TitleTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test starts as on a first run: no settings, saves or EL data.
        std::filesystem::remove(engine::paths::user_dir() / "settings.json");
        std::filesystem::remove_all(engine::paths::user_dir() / "saves");
        std::filesystem::remove_all(engine::paths::user_dir() / "el");
        engine::register_core_classes();
        engine::register_ui_classes();
        engine::register_widget_classes();
        narrova::register_narrova_classes();
        game::register_game_classes();
        engine::screen_loader::install(tree);
        engine::Gui::install(tree);
        runner = tree.add_service(std::make_unique<narrova::Runner>());
        saves = tree.add_service(std::make_unique<game::SaveManager>());
        settings = tree.add_service(std::make_unique<game::Settings>());
        ui = tree.add_service(std::make_unique<game::UILayer>());
        tree.step(FRAME);
    }

    // Loads the title screen's file; adjust() may change its properties
    // before it enters the tree, as the screen file would.
    template<typename Adjust>
    game::MainMenu* open_title(Adjust adjust) {
        auto screen = engine::screen_loader::load("scenes/main_menu");
        auto* menu = dynamic_cast<game::MainMenu*>(screen.get());
        EXPECT_NE(menu, nullptr) << "scenes/main_menu is not a MainMenu";
        if (!menu)
            return nullptr;
        adjust(*menu);
        tree.change_screen_to(std::move(screen));
        tree.step(FRAME);
        return menu;
    }
    game::MainMenu* open_title() {
        return open_title([](game::MainMenu&) { });
    }

    template<typename T = engine::Control>
    T* unique(std::string_view name) const {
        auto* screen = tree.current_screen();
        return screen ? screen->find_unique_as<T>(name) : nullptr;
    }
    // A press as a click or Enter makes it, between two frames.
    void press(std::string_view name) {
        auto* button = unique<engine::Button>(name);
        ASSERT_NE(button, nullptr) << name;
        button->pressed.emit();
    }
    void key(int32_t code) {
        tree.push_input(engine::InputEvent::key(code, true));
        tree.push_input(engine::InputEvent::key(code, false));
        tree.step(FRAME);
    }
    engine::Control* focused() const { return engine::Gui::of(tree)->focused(); }
    std::string focused_name() const {
        auto* f = focused();
        return f ? f->name() : "<none>";
    }
    std::vector<game::ConfirmDialog*> dialogs() const {
        std::vector<game::ConfirmDialog*> out;
        for (engine::Node* child : ui->children())
            if (auto* d = dynamic_cast<game::ConfirmDialog*>(child); d && !d->is_queued_for_deletion())
                out.push_back(d);
        return out;
    }
    // The layers under the root that carry a save/load menu, oldest first.
    std::vector<engine::Layer*> save_load_layers() const {
        std::vector<engine::Layer*> out;
        for (engine::Node* child : tree.root()->children())
            if (auto* layer = dynamic_cast<engine::Layer*>(child); layer && layer != ui)
                out.push_back(layer);
        return out;
    }

    engine::SceneTree tree;
    narrova::Runner* runner { nullptr };
    game::SaveManager* saves { nullptr };
    game::Settings* settings { nullptr };
    game::UILayer* ui { nullptr };
};

} // namespace title_test
