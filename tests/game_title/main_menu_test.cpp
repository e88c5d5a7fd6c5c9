/*
 * Drives the title screen from its first focus to leaving it: starting the story, the load menu,
 * the extras, the settings menu and quitting. Presses, keys and mouse movement go in, the tree is
 * stepped, and the tests read the outcome from the current screen's file, the focused control, the
 * overlay's children and the dialogue runner. Start works in two stages: the EL working file is
 * emptied during the press, while the switch to the game screen and the timeline follow in the
 * next step, so the order of checks and steps matters.
 */
#include <gtest/gtest.h>

#include <optional>

#include <SDL_keycode.h>

#include "engine/core/log.h"
#include "game/el/el_data_files.h"
#include "game/save_load_menu/save_load_menu.h"
#include "narrova/dialogue_screen.h"
#include "tests/game_title/title_fixture.h"

using namespace engine;
using namespace game;
using title_test::FRAME;
using title_test::TitleTest;

namespace {

// The short name "prologue" that the menu holds is resolved to this path, and the runner reports
// the path.
constexpr char const* PROLOGUE = "narrova/timeline/0-0Prologue.timeline";

// The EL module's working file with something in it, as a game in progress leaves it.
void leave_el_data() {
    ASSERT_TRUE(ELDataFiles::write_working(Dict { { "story", "left over" } }));
    // Without this check, the tests that later expect an empty file could pass on one that was
    // never filled. A failed ASSERT leaves only this helper, though the test still counts as
    // failed.
    ASSERT_FALSE(ELDataFiles::read_working().empty());
}

} // namespace

TEST(MainMenuClass, DeclaresItsConfigurableProperties) {
    register_core_classes();
    register_ui_classes();
    register_game_classes();
    auto& registry = ClassRegistry::instance();
    struct Case {
        char const* property;
        char const* default_value;
    };
    for (auto c : { Case { "game_scene", "" }, Case { "setting_scene", "" }, Case { "cg_scene", "" },
             Case { "audio_scene", "" }, Case { "character_scene", "" }, Case { "timeline", "prologue" } }) {
        SCOPED_TRACE(c.property);
        auto const* info = registry.find_property("MainMenu", c.property);
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(info->default_value.has_value());
        EXPECT_EQ(info->default_value->as_text(), c.default_value);
        // A fresh screen holds the declared default, and a screen file's text reaches it.
        auto menu = registry.create("MainMenu");
        ASSERT_NE(menu, nullptr);
        // The declared default and the value a new object really holds are compared separately, so
        // the two cannot drift apart unnoticed.
        EXPECT_EQ(get_property(*menu, c.property)->as_text(), c.default_value);
        EXPECT_TRUE(set_property(*menu, c.property, Value("scenes/x")));
        EXPECT_EQ(get_property(*menu, c.property)->as_text(), "scenes/x");
        EXPECT_FALSE(set_property(*menu, c.property, Value(3))) << "a number is not a path";
    }
}

TEST_F(TitleTest, OpensWithTheMainGroupAndFocusOnStart) {
    auto* menu = open_title();
    ASSERT_NE(menu, nullptr);
    for (char const* name : { "MainButtons", "Start", "Continue", "Appreciate", "Setting", "Quit", "ExtraButtons", "CG",
             "Audio", "Character", "Return" })
        EXPECT_NE(unique(name), nullptr) << name;
    EXPECT_TRUE(unique("MainButtons")->is_visible_in_tree());
    EXPECT_FALSE(unique("ExtraButtons")->is_visible_in_tree());
    EXPECT_EQ(focused_name(), "Start");
    EXPECT_EQ(menu->game_scene(), "scenes/game_scene");
    EXPECT_EQ(menu->setting_scene(), "scenes/setting_menu");
    EXPECT_EQ(menu->timeline(), "prologue");
}

TEST_F(TitleTest, StartEmptiesTheElFileThenPlaysThePrologueOnTheGameScreen) {
    open_title();
    leave_el_data();
    press("Start");
    // The EL file comes first, before the switch has even happened.
    EXPECT_TRUE(ELDataFiles::read_working().empty());
    EXPECT_FALSE(runner->has_current_timeline()) << "the title screen must not host the dialogue";
    tree.step(FRAME);
    EXPECT_EQ(tree.current_screen_file(), "scenes/game_scene");
    EXPECT_EQ(runner->current_timeline(), PROLOGUE);
    ASSERT_NE(runner->dialogue_screen(), nullptr);
    // The dialogue must hang from the new screen; hosted by the title it would be lost with the
    // switch.
    EXPECT_EQ(runner->dialogue_screen()->parent(), tree.current_screen());
    EXPECT_FALSE(runner->text().empty());
}

TEST_F(TitleTest, StartByKeyboardWorksTheSame) {
    open_title();
    // Start has the focus as the screen opens, so Enter alone presses it.
    key(SDLK_RETURN);
    EXPECT_EQ(tree.current_screen_file(), "scenes/game_scene");
    EXPECT_EQ(runner->current_timeline(), PROLOGUE);
}

TEST_F(TitleTest, StartWithATimelineRunningSwitchesWithoutStartingAnother) {
    ASSERT_TRUE(runner->start("prologue"));
    // Two events are passed so that the runner is away from its beginning; a timeline started
    // afresh would then show in the index and the text. finish_reveal() comes before each
    // next_event() so that the line is complete when the runner is told to go on.
    runner->finish_reveal();
    runner->next_event();
    runner->finish_reveal();
    runner->next_event();
    int const index = runner->current_event_index();
    std::string const line = runner->text();
    open_title();
    press("Start");
    tree.step(FRAME);
    tree.step(FRAME);
    EXPECT_EQ(tree.current_screen_file(), "scenes/game_scene");
    EXPECT_EQ(runner->current_timeline(), PROLOGUE);
    EXPECT_EQ(runner->current_event_index(), index);
    EXPECT_EQ(runner->text(), line);
}

TEST_F(TitleTest, StartWithoutAGameSceneOnlyMakesTheElFile) {
    open_title([](MainMenu& m) { m.set_game_scene(""); });
    leave_el_data();
    press("Start");
    tree.step(FRAME);
    tree.step(FRAME);
    // The EL file is emptied although no switch follows, so that part of Start does not depend on
    // the game screen.
    EXPECT_TRUE(ELDataFiles::read_working().empty());
    EXPECT_EQ(tree.current_screen_file(), "scenes/main_menu");
    EXPECT_FALSE(runner->has_current_timeline());
}

TEST_F(TitleTest, AGameSceneThatCannotOpenStartsNoStoryNowOrLater) {
    open_title([](MainMenu& m) { m.set_game_scene("scenes/no_such_game"); });
    {
        LogCapture quiet;
        press("Start");
        tree.step(FRAME);
    }
    EXPECT_EQ(tree.current_screen_file(), "scenes/main_menu");
    EXPECT_FALSE(runner->has_current_timeline());
    // A later switch, even to a screen of that name, is not the pressed Start.
    tree.change_screen("scenes/game_scene");
    // If the failed Start had left its timeline waiting, this arrival of a game screen would set
    // it off.
    tree.step(FRAME);
    tree.step(FRAME);
    EXPECT_FALSE(runner->has_current_timeline());
}

TEST_F(TitleTest, TwoStartsInOneFrameStartTheTimelineOnce) {
    open_title();
    int started = 0;
    runner->timeline_started.connect([&](std::string const&) { ++started; });
    press("Start");
    press("Start");
    tree.step(FRAME);
    EXPECT_EQ(started, 1);
}

TEST_F(TitleTest, ContinueWithNoSavesOpensANewLoadMenuOnANewLayerEachPress) {
    open_title();
    for (size_t press_count = 1; press_count <= 2; ++press_count) {
        SCOPED_TRACE(press_count);
        press("Continue");
        tree.step(FRAME);
        auto layers = save_load_layers();
        // Closing a load menu keeps its layer, so the count equals the number of presses so far
        // and the newest layer is the last.
        ASSERT_EQ(layers.size(), press_count);
        Layer* layer = layers.back();
        EXPECT_EQ(layer->parent(), tree.root());
        EXPECT_EQ(layer->order(), 100);
        EXPECT_TRUE(layer->name().starts_with("SaveLoadMenuLayer")) << layer->name();
        ASSERT_EQ(layer->child_count(), 1u);
        auto* menu = dynamic_cast<SaveLoadMenu*>(layer->child(0));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->screen_file(), "narrova/style/customstyle/save_load_menu");
        EXPECT_TRUE(menu->is_visible_in_tree());
        EXPECT_EQ(menu->current_mode(), SaveLoadMenu::LOAD);
        auto slots = menu->active_slots();
        // The loop below would pass on an empty list without checking anything. With no saves,
        // there is nothing a slot could load, so each must be disabled.
        EXPECT_FALSE(slots.empty());
        for (auto* slot : slots)
            EXPECT_TRUE(slot->disabled()) << "slot " << slot->slot_idx();
        // Closing hides the menu and leaves its layer; the title gets its focus back.
        menu->close();
        tree.step(FRAME);
        EXPECT_FALSE(menu->is_visible_in_tree());
        EXPECT_EQ(layer->parent(), tree.root());
        EXPECT_EQ(focused_name(), "Continue");
    }
    // The first layer gets the plain name; the later one only has to begin with it, since both
    // stay under the root together.
    EXPECT_EQ(save_load_layers()[0]->name(), "SaveLoadMenuLayer");
}

TEST_F(TitleTest, AppreciateThenReturnShowsTheMainGroupAgain) {
    open_title();
    auto* main = unique("MainButtons");
    auto* extras = unique("ExtraButtons");
    press("Appreciate");
    tree.step(FRAME);
    EXPECT_FALSE(main->is_visible_in_tree());
    EXPECT_TRUE(extras->is_visible_in_tree());
    EXPECT_EQ(focused_name(), "CG");
    press("Return");
    tree.step(FRAME);
    EXPECT_TRUE(main->is_visible_in_tree());
    EXPECT_FALSE(extras->is_visible_in_tree());
    // Focus goes back to the button that opened the extras, not to Start.
    EXPECT_EQ(focused_name(), "Appreciate");
}

TEST_F(TitleTest, TheKeyboardReachesEveryGroup) {
    open_title();
    key(SDLK_DOWN);
    key(SDLK_DOWN);
    EXPECT_EQ(focused_name(), "Appreciate");
    key(SDLK_RETURN);
    EXPECT_TRUE(unique("ExtraButtons")->is_visible_in_tree());
    key(SDLK_DOWN);
    EXPECT_EQ(focused_name(), "Audio");
    // Escape in the extras goes back as Return does.
    key(SDLK_ESCAPE);
    EXPECT_TRUE(unique("MainButtons")->is_visible_in_tree());
    EXPECT_EQ(focused_name(), "Appreciate");
    // Escape on the main group does nothing.
    key(SDLK_ESCAPE);
    EXPECT_TRUE(unique("MainButtons")->is_visible_in_tree());
    EXPECT_EQ(tree.current_screen_file(), "scenes/main_menu");
}

TEST_F(TitleTest, HoverMovesTheFocus) {
    open_title();
    auto* quit = unique("Quit");
    Control::flush_layouts(tree.root());
    Rect2 r = quit->global_rect();
    tree.push_input(InputEvent::mouse_motion(r.position + r.size * 0.5f, Vec2()));
    tree.step(FRAME);
    EXPECT_EQ(focused_name(), "Quit");
}

struct QuitCase {
    char const* what;
    bool confirm_quit;
    std::optional<bool> answer; // none: no question expected
    bool quits;
};

// GoogleTest finds this by its name and the parameter's type, and prints the case's name instead
// of the bytes of the struct.
void PrintTo(QuitCase const& c, std::ostream* out) { *out << c.what; }

class QuitTest : public TitleTest, public testing::WithParamInterface<QuitCase> { };

TEST_P(QuitTest, AsksOnlyWhenConfirmQuitIsOn) {
    auto const& c = GetParam();
    settings->set_setting("confirm_quit", c.confirm_quit);
    open_title();
    press("Quit");
    // This asks whether an answer is given, not what it is. OnAnsweredNo holds false and goes on
    // to the dialog; Off holds nothing and ends here.
    if (!c.answer) {
        EXPECT_TRUE(tree.quit_requested()) << "quits at once";
        EXPECT_TRUE(dialogs().empty());
        return;
    }
    tree.step(FRAME);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->find_unique_as<Label>("MessageLabel")->text(), "确定要退出游戏吗？");
    EXPECT_FALSE(tree.quit_requested());
    // A second press while the question is open asks nothing more.
    press("Quit");
    tree.step(FRAME);
    EXPECT_EQ(dialogs().size(), 1u);
    key(*c.answer ? SDLK_RETURN : SDLK_ESCAPE);
    EXPECT_EQ(tree.quit_requested(), c.quits);
    tree.step(FRAME);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(tree.current_screen_file(), "scenes/main_menu");
}

// The last argument names each case after its what text, for example
// Title/QuitTest.AsksOnlyWhenConfirmQuitIsOn/OnAnsweredNo. GoogleTest needs these names to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Title, QuitTest,
    testing::Values(QuitCase { "Off", false, std::nullopt, true }, QuitCase { "OnAnsweredNo", true, false, false },
        QuitCase { "OnAnsweredYes", true, true, true }),
    [](testing::TestParamInfo<QuitCase> const& info) { return std::string(info.param.what); });

TEST_F(TitleTest, QuitWithoutASettingsServiceQuitsAtOnce) {
    // The removed service is held in owned until the test ends, detached from the tree. The
    // fixture's pointer is cleared so that nothing reaches the service through it.
    auto owned = tree.root()->remove_child(settings);
    settings = nullptr;
    open_title();
    press("Quit");
    EXPECT_TRUE(tree.quit_requested());
}

TEST_F(TitleTest, SettingOpensOnTheOverlayAndItsReturnClosesIt) {
    open_title();
    press("Setting");
    tree.step(FRAME);
    // The menu goes on the overlay and not in place of the title, so closing it needs no screen
    // change.
    ASSERT_EQ(ui->child_count(), 1u);
    Node* menu = ui->child(0);
    EXPECT_EQ(menu->screen_file(), "scenes/setting_menu");
    EXPECT_EQ(focused_name(), "ReturnButton");
    // Escape closes the menu only; the title stays and gets its focus back.
    key(SDLK_ESCAPE);
    tree.step(FRAME);
    EXPECT_EQ(ui->child_count(), 0u);
    EXPECT_EQ(tree.current_screen_file(), "scenes/main_menu");
    EXPECT_EQ(focused_name(), "Setting");

    press("Setting");
    tree.step(FRAME);
    ASSERT_EQ(ui->child_count(), 1u);
    ui->child(0)->find_unique_as<Button>("ReturnButton")->pressed.emit();
    tree.step(FRAME);
    EXPECT_EQ(ui->child_count(), 0u);
    EXPECT_EQ(tree.current_screen_file(), "scenes/main_menu");
}

TEST_F(TitleTest, EmptyScreenPathsMakeTheirButtonsDoNothing) {
    open_title([](MainMenu& m) {
        m.set_setting_scene("");
        m.set_cg_scene("");
        m.set_audio_scene("");
        m.set_character_scene("");
    });
    for (char const* name : { "Setting", "CG", "Audio", "Character" })
        press(name);
    tree.step(FRAME);
    EXPECT_EQ(tree.current_screen_file(), "scenes/main_menu");
    EXPECT_EQ(ui->child_count(), 0u);
}

TEST_F(TitleTest, EachExtraSwitchesToItsScreenWhichLeadsBack) {
    struct Case {
        char const* button;
        char const* screen;
        char const* title;
        bool by_escape;
    };
    for (auto c : { Case { "CG", "scenes/cg_gallery", "CG画廊", false },
             Case { "Audio", "scenes/music_room", "音乐鉴赏", true },
             Case { "Character", "scenes/character_viewer", "角色鉴赏", false } }) {
        SCOPED_TRACE(c.button);
        open_title();
        press("Appreciate");
        press(c.button);
        tree.step(FRAME);
        ASSERT_EQ(tree.current_screen_file(), c.screen);
        EXPECT_EQ(unique<Label>("PlaceholderTitle")->text(), c.title);
        EXPECT_EQ(unique<Label>("ComingSoon")->text(), "敬请期待");
        EXPECT_EQ(focused_name(), "ReturnButton");
        // Escape and the button must lead back alike; Audio takes the Escape route and the other
        // two use the button.
        if (c.by_escape)
            key(SDLK_ESCAPE);
        else
            press("ReturnButton");
        tree.step(FRAME);
        EXPECT_EQ(tree.current_screen_file(), "scenes/main_menu");
        EXPECT_TRUE(unique("MainButtons")->is_visible_in_tree());
        // Coming back opens the title anew, so the focus is on Start, unlike the return from the
        // extras within the title, which puts it on Appreciate.
        EXPECT_EQ(focused_name(), "Start");
    }
}
