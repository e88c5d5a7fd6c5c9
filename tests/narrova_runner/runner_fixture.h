// The dialogue runner as the game has it: a service of a headless tree with
// the GUI, over a resources folder of its own (small timelines, the fixture
// characters and glossary, the game's default dialogue style, a looping
// tone as voice) and a fresh user data folder. The clock is fixed: one
// frame is 1/60 s.
#pragma once

#include <SDL_keycode.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/class_registry.h"
#include "engine/core/project_settings.h"
#include "engine/core/scene_tree.h"
#include "engine/io/paths.h"
#include "engine/io/screen_loader.h"
#include "engine/ui/gui.h"
#include "engine/ui/register_ui.h"
#include "narrova/dialogue_screen.h"
#include "narrova/register_narrova.h"
#include "narrova/runner.h"
#include "tests/support/fixtures.h"

namespace narrova_test {

inline std::filesystem::path source_resources() { return std::filesystem::path(XINGYE_SOURCE_RESOURCES); }

// Tests use this class through an alias as their suite name. A test writes its timelines first,
// starts one on `runner`, then moves time on with the helpers below; nothing advances between
// those calls.
class RunnerServiceTest : public testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60;

    void SetUp() override {
        // Kept so that TearDown can put it back: the resources root is global and outlives the
        // test.
        m_old_resources = engine::paths::resources_root();
        engine::paths::set_user_dir(user.path());
        auto const fixtures = xingye_test::fixtures_dir();
        resources.write("narrova/characters.json", read(fixtures / "timelines" / "characters.json"));
        resources.write("narrova/glossary.json", R"({ "塔罗牌": "七十八张一副。", "星夜": "满天星光。" })");
        resources.write("narrova/style/default.json", read(source_resources() / "narrova/style/default.json"));
        resources.write("scenes/game_scene.json", R"({ "type": "Control", "name": "GameScene", "properties": { "anchors_preset": 15 } })");
        std::filesystem::create_directories(resources.path() / "assets/voice");
        std::filesystem::copy_file(fixtures / "audio" / "tone_440.ogg", resources.path() / "assets/voice/tone.ogg");
        write_timeline("0-0Prologue", "第一行。\n第二行。\n第三行。\nend\n");
        engine::paths::set_resources_root(resources.path());
        // Each test has its own folder but the same resource names, such as scenes/game_scene, so
        // a screen cached by an earlier test could be served in place of this one's.
        engine::screen_loader::clear_cache();
        // An interval of 0 shows lines whole, so one click is one advance. Tests of the reveal set
        // their own interval before they start a story.
        engine::ProjectSettings::instance().set(narrova::LETTER_SPEED_SETTING, 0.0);
        // Keys held by one test must not stay held for the next.
        engine::InputState::instance().reset();
        open();
    }

    void TearDown() override {
        // The tree goes first, while the folders and settings it was built on are still in place.
        close();
        engine::InputState::instance().reset();
        engine::ProjectSettings::instance().clear(narrova::LETTER_SPEED_SETTING);
        engine::screen_loader::clear_cache();
        engine::paths::set_resources_root(m_old_resources);
    }

    void write_timeline(std::string const& name, std::string const& source) {
        resources.write("narrova/timeline/" + name + ".timeline", source);
    }

    // A fresh tree with its runner over the same folders, as after a restart.
    void open() {
        engine::register_core_classes();
        engine::register_ui_classes();
        narrova::register_narrova_classes();
        tree = std::make_unique<engine::SceneTree>();
        engine::screen_loader::install(*tree);
        engine::Gui::install(*tree);
        // The tree owns the runner; the pointer kept here is valid until close().
        runner = tree->add_service(std::make_unique<narrova::Runner>());
        tree->change_screen("scenes/game_scene");
        // A screen change is carried out by a frame, so without this step a test would begin
        // before the game scene is there.
        frame();
    }

    void close() {
        // Cleared before the tree destroys the runner, so the pointer does not dangle between
        // close() and open().
        runner = nullptr;
        tree.reset();
    }

    void frame(int count = 1) {
        for (int i = 0; i < count; ++i)
            tree->step(FRAME);
    }
    // Rounds to the nearest frame: 0.25 s gives 15. The added 0.5 keeps a quotient that lands
    // slightly under a whole number from losing a frame.
    void seconds(double s) { frame(int(s / FRAME + 0.5)); }
    void key(int32_t code, bool pressed) {
        tree->push_input(engine::InputEvent::key(code, pressed));
        frame();
    }
    // Takes two frames, one for the press and one for the release.
    void press(int32_t code) {
        key(code, true);
        key(code, false);
    }
    // Press and release arrive in the same frame, so a click costs one frame where a key press
    // costs two.
    void click(engine::Vec2 at = { 960, 500 }) {
        tree->push_input(engine::InputEvent::mouse_button(engine::MouseButton::Left, true, at));
        tree->push_input(engine::InputEvent::mouse_button(engine::MouseButton::Left, false, at));
        frame();
    }
    void point_at(engine::Vec2 at) {
        tree->push_input(engine::InputEvent::mouse_motion(at, {}));
        frame();
    }

    narrova::DialogueScreen* screen() const { return runner->dialogue_screen(); }
    // Reads the label on the screen, not the runner's own text, so it also shows whether the line
    // reached the display.
    std::string shown() const {
        auto* label = screen() ? screen()->dialog_text() : nullptr;
        return label ? label->get_parsed_text() : std::string("<no text display>");
    }

    // A file that cannot be read gives an empty string, so a missing fixture shows up later, as
    // empty content.
    static std::string read(std::filesystem::path const& file) { return engine::paths::read_file(file).value_or(""); }

    // Both folders are declared before the tree, so they are destroyed after it. They also last
    // through close() and open(), which is what lets a test look at data kept across a restart.
    xingye_test::TempDir user;
    xingye_test::TempDir resources;
    std::unique_ptr<engine::SceneTree> tree;
    narrova::Runner* runner { nullptr };

private:
    std::filesystem::path m_old_resources;
};

} // namespace narrova_test
