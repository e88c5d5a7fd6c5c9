// The player's side of the runner: the letter reveal, advancing by click,
// Enter and Space, the input-consumed flag, input blocking and the pause flag.
#include "engine/core/log.h"
#include "tests/narrova_runner/runner_fixture.h"

using namespace narrova;
using engine::ProjectSettings;

namespace {

using RunnerInput = narrova_test::RunnerServiceTest;

} // namespace

TEST_F(RunnerInput, LettersAppearAtTheProjectIntervalAndAClickFinishesThenAdvances) {
    ProjectSettings::instance().set(LETTER_SPEED_SETTING, 0.1);
    write_timeline("1-1Reveal", "一二三四五六七八九十\n第二行。\nend\n");
    ASSERT_TRUE(runner->start("1-1Reveal"));
    frame();
    auto* label = screen()->dialog_text();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->visible_characters(), 0);
    seconds(0.35);
    EXPECT_EQ(label->visible_characters(), 3) << "one letter each 0.1 s";
    EXPECT_TRUE(runner->is_revealing());
    click();
    EXPECT_FALSE(runner->is_revealing()) << "the first click shows the whole line";
    EXPECT_EQ(label->visible_characters(), -1);
    EXPECT_EQ(runner->text(), "一二三四五六七八九十");
    click();
    EXPECT_EQ(runner->text(), "第二行。") << "the next click goes on";

    // An interval of 0 shows each line at once.
    ProjectSettings::instance().set(LETTER_SPEED_SETTING, 0.0);
    ASSERT_TRUE(runner->start("1-1Reveal"));
    frame();
    EXPECT_FALSE(runner->is_revealing());
    EXPECT_EQ(screen()->dialog_text()->visible_characters(), -1);
}

TEST_F(RunnerInput, EnterSpaceAndClicksEachAdvanceOneLine) {
    write_timeline("1-1Keys", "一\n二\n三\n四\nend\n");
    ASSERT_TRUE(runner->start("1-1Keys"));
    frame();
    press(SDLK_RETURN);
    EXPECT_EQ(runner->text(), "二");
    press(SDLK_SPACE);
    EXPECT_EQ(runner->text(), "三");
    click();
    EXPECT_EQ(runner->text(), "四");
    press(SDLK_ESCAPE);
    EXPECT_EQ(runner->text(), "四") << "other keys do nothing";
}

TEST_F(RunnerInput, AConsumedInputIsSwallowedOnceAndABlockLastsItsSeconds) {
    write_timeline("1-1Block", "一\n二\n三\n四\n五\nend\n");
    ASSERT_TRUE(runner->start("1-1Block"));
    frame();

    runner->set_input_consumed(true);
    press(SDLK_RETURN);
    EXPECT_EQ(runner->text(), "一") << "a control took this input";
    EXPECT_FALSE(runner->input_consumed()) << "the flag is spent by the input it stood for";
    press(SDLK_RETURN);
    EXPECT_EQ(runner->text(), "二");

    // Ctrl would skip these lines (unread text allowed) if it were not blocked.
    runner->auto_skip().set_stop_at_unread(false);
    runner->block_input(1.0);
    runner->block_input(0.2); // a shorter block does not cut the running one
    key(SDLK_LCTRL, true);
    seconds(0.5);
    click();
    press(SDLK_RETURN);
    EXPECT_EQ(runner->text(), "二") << "clicks, keys and Ctrl held are all ignored for 1 s";
    key(SDLK_LCTRL, false);
    seconds(0.5);
    EXPECT_FALSE(runner->is_input_blocked());
    click();
    EXPECT_EQ(runner->text(), "三");
}

TEST_F(RunnerInput, ThePauseFlagIsOneFlagAndHoldsInputRevealAndWaits) {
    ProjectSettings::instance().set(LETTER_SPEED_SETTING, 0.1);
    write_timeline("1-1Pause", "一二三四五\nwait 1\n六\nend\n");
    ASSERT_TRUE(runner->start("1-1Pause"));
    frame();
    // Last writer wins: two sets and one clear leave it clear.
    runner->set_paused(true);
    runner->set_paused(true);
    runner->set_paused(false);
    EXPECT_FALSE(runner->is_paused());

    runner->set_paused(true);
    seconds(1);
    EXPECT_EQ(screen()->dialog_text()->visible_characters(), 0) << "the reveal stands still";
    click();
    press(SDLK_RETURN);
    EXPECT_TRUE(runner->is_revealing()) << "no input reaches a paused story";
    runner->set_paused(false);
    click();
    click();
    EXPECT_EQ(runner->interpreter().status(), Interpreter::Status::Waiting);
    runner->set_paused(true);
    seconds(2);
    EXPECT_EQ(runner->interpreter().status(), Interpreter::Status::Waiting) << "a wait stands still too";
    runner->set_paused(false);
    tree->set_paused(true); // the game as a whole, while its window is in the background
    seconds(2);
    EXPECT_EQ(runner->interpreter().status(), Interpreter::Status::Waiting) << "the story's clock stands still with the game's";
    tree->set_paused(false);
    seconds(1.05);
    EXPECT_EQ(runner->text(), "六");
}
