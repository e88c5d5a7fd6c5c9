// The window's close button and focus as the settings service answers them.
#include <SDL_keycode.h>

#include "engine/core/class_registry.h"
#include "engine/core/log.h"
#include "engine/io/screen_loader.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/register_ui.h"
#include "game/game_setup.h"
#include "game/shell/confirm_dialog.h"
#include "game/shell/ui_layer.h"
#include "tests/game_settings/settings_fixture.h"

namespace settings_test {

namespace {

// Stands in for the overlay layer's question: records the question and
// resumes the asker when the test answers.
struct FakeConfirm {
    // Emitting this is the test's way to answer; until then the asker stays suspended.
    engine::Signal<bool> answer;
    std::vector<std::string> questions;

    engine::Task<bool> ask(std::string question) {
        questions.push_back(std::move(question));
        // The wait here can last over as many frames as the test steps.
        bool const yes = co_await answer;
        co_return yes;
    }
    game::Settings::ConfirmFunction function() {
        // The returned function holds a pointer to this object, so the FakeConfirm has to outlive
        // each question asked through it.
        return [this](std::string question) { return ask(std::move(question)); };
    }
};

} // namespace

TEST_F(SettingsTest, CloseRequestWithoutConfirmQuitQuitsAtTheEndOfTheFrame) {
    auto& s = start();
    // Automatic quitting has to be off, or the tree would quit before the service can ask.
    EXPECT_FALSE(tree->auto_accept_quit());
    s.set_setting("confirm_quit", false);
    tree->notify_close_request();
    // The request alone changes nothing yet; the quit shows after the next step.
    EXPECT_FALSE(tree->quit_requested());
    step();
    EXPECT_TRUE(tree->quit_requested());
}

TEST_F(SettingsTest, CloseRequestAsksOnceAndQuitsOnlyOnYes) {
    FakeConfirm confirm;
    auto& s = start();
    s.set_confirm(confirm.function());

    tree->notify_close_request();
    step();
    ASSERT_EQ(confirm.questions, (std::vector<std::string> { "确定要退出游戏吗？" }));
    EXPECT_TRUE(s.is_quitting());

    // A second request while the question is open does nothing.
    tree->notify_close_request();
    step();
    EXPECT_EQ(confirm.questions.size(), 1u);

    confirm.answer.emit(false);
    step();
    EXPECT_FALSE(s.is_quitting());
    EXPECT_FALSE(tree->quit_requested());

    // After a no, the next request asks again.
    tree->notify_close_request();
    // Two requests in one frame still make one question, so the count goes from 1 to 2, not 3.
    tree->notify_close_request();
    step();
    EXPECT_EQ(confirm.questions.size(), 2u);
    confirm.answer.emit(true);
    // No step lies between the answer and this check: emit() resumes the waiting task, which asks
    // for the quit directly.
    EXPECT_TRUE(tree->quit_requested());
    EXPECT_FALSE(s.is_quitting());
}

TEST_F(SettingsTest, CloseRequestAsksThroughTheOverlayLayerWhenNothingElseIsWired) {
    engine::register_core_classes();
    engine::register_ui_classes();
    game::register_game_classes();
    // The real dialog screen is copied in, because the layer opens it from the test's own
    // resources.
    resources.write("scenes/confirm_dialog.json",
        *engine::paths::read_file(std::filesystem::path(XINGYE_SOURCE_RESOURCES) / "scenes/confirm_dialog.json"));
    auto& s = start(true, false);
    engine::screen_loader::install(*tree);
    engine::Gui::install(*tree);
    // No set_confirm() call is made here, so the service has to find this layer on its own.
    auto* layer = tree->add_service(std::make_unique<game::UILayer>());
    step();
    auto open_dialogs = [&] {
        std::vector<game::ConfirmDialog*> dialogs;
        // An answered dialog can stay a child until it is freed, so those queued for deletion are
        // not counted as open.
        for (engine::Node* child : layer->children())
            if (auto* d = dynamic_cast<game::ConfirmDialog*>(child); d && !d->is_queued_for_deletion())
                dialogs.push_back(d);
        return dialogs;
    };
    auto press = [&](SDL_Keycode key) {
        tree->push_input(engine::InputEvent::key(key, true));
        tree->push_input(engine::InputEvent::key(key, false));
        step();
        step();
    };

    tree->notify_close_request();
    step();
    tree->notify_close_request();
    step();
    auto dialogs = open_dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->find_unique_as<engine::Label>("MessageLabel")->text(), "确定要退出游戏吗？");
    EXPECT_TRUE(s.is_quitting());

    press(SDLK_ESCAPE);
    EXPECT_TRUE(open_dialogs().empty());
    EXPECT_FALSE(s.is_quitting());
    EXPECT_FALSE(tree->quit_requested());

    tree->notify_close_request();
    step();
    ASSERT_EQ(open_dialogs().size(), 1u);
    press(SDLK_RETURN);
    EXPECT_TRUE(tree->quit_requested());
}

// confirm_quit is on by default, so a question is due but there is nothing to show it. The service
// then quits instead of leaving a window that cannot be closed.
TEST_F(SettingsTest, CloseRequestWithNoDialogWiredQuitsWithAWarning) {
    start();
    engine::LogCapture log;
    tree->notify_close_request();
    step();
    EXPECT_TRUE(tree->quit_requested());
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u);
}

TEST_F(SettingsTest, LosingFocusPausesOnlyWhenAskedAndGainingItAlwaysResumes) {
    auto& s = start();
    // The setting is off by default, so losing focus leaves the game running.
    tree->notify_focus(false);
    EXPECT_FALSE(tree->is_paused());
    tree->notify_focus(true);

    s.set_setting("pause_when_background", true);
    tree->notify_focus(false);
    EXPECT_TRUE(tree->is_paused());
    // The service itself keeps running while the game stands still.
    EXPECT_TRUE(s.can_process());
    tree->notify_focus(true);
    EXPECT_FALSE(tree->is_paused());

    // Whoever paused the game, coming back resumes it, whatever the setting says now.
    s.set_setting("pause_when_background", false);
    tree->notify_focus(false);
    tree->set_paused(true);
    tree->notify_focus(true);
    EXPECT_FALSE(tree->is_paused());
}

TEST_F(SettingsTest, FocusIsHandledWhileTheQuitQuestionIsOpen) {
    FakeConfirm confirm;
    auto& s = start();
    s.set_confirm(confirm.function());
    s.set_setting("pause_when_background", true);
    tree->notify_close_request();
    step();
    // The question is now waiting for an answer that this test never gives. Focus changes must get
    // through all the same, and must leave the question pending.
    ASSERT_TRUE(s.is_quitting());
    tree->notify_focus(false);
    EXPECT_TRUE(tree->is_paused());
    tree->notify_focus(true);
    EXPECT_FALSE(tree->is_paused());
    EXPECT_TRUE(s.is_quitting());
}

} // namespace settings_test
