// Auto-advance and auto-skip on the runner service: the delay and its
// multiplier, waiting for a voice line, skipping read text only, Ctrl held,
// and the read-text record kept across runs.
#include "engine/core/log.h"
#include "tests/narrova_runner/runner_fixture.h"

using namespace narrova;

namespace {

using RunnerAuto = narrova_test::RunnerServiceTest;

// The options have no body, so either pick goes on to 四. The 5 s wait shows whether skipping also
// cuts a wait short, and the choice is where skipping has to end.
constexpr char const* SKIP_TIMELINE = "一\n二\nwait 5\n三\nchoice\n    - 甲\n    - 乙\n四\nend\n";

} // namespace

TEST_F(RunnerAuto, AutoAdvanceWaitsTheScaledDelayUntilThePlayerAdvancesByHand) {
    write_timeline("1-1Auto", "一二三四五\n六\n七\nend\n");
    std::vector<bool> toggles;
    runner->auto_advance_toggled.connect([&](bool on) { toggles.push_back(on); });
    auto& autoplay = runner->auto_advance();
    autoplay.set_base_delay(1.0);
    autoplay.set_per_character_delay(0.1);
    autoplay.set_delay_multiplier(0.5); // (1 + 5 × 0.1) × 0.5 = 0.75 s for the first line
    ASSERT_TRUE(runner->start("1-1Auto"));
    EXPECT_EQ(runner->auto_advance_progress(), -1) << "not counting while off";
    autoplay.set_enabled(true);
    // 0.7 s is 42 frames, which leaves 0.05 s of the 0.75 s delay. One frame is about 0.022 of the
    // progress, so the 0.03 tolerance allows for being one frame off.
    seconds(0.7);
    EXPECT_EQ(runner->text(), "一二三四五");
    EXPECT_NEAR(runner->auto_advance_progress(), 0.7 / 0.75, 0.03);
    // 48 frames make 0.8 s, just past the first delay. 六 then gets (1 + 1 × 0.1) × 0.5 = 0.55 s of
    // its own, so it is still up when Return is pressed.
    seconds(0.1);
    EXPECT_EQ(runner->text(), "六");
    press(SDLK_RETURN);
    EXPECT_EQ(runner->text(), "七");
    EXPECT_FALSE(autoplay.is_enabled()) << "advancing by hand ends \"until user input\"";
    // Far longer than the 0.55 s that 七 would get, so a line that stays put means the switch
    // really is off.
    seconds(5);
    EXPECT_EQ(runner->text(), "七");
    EXPECT_EQ(toggles, (std::vector<bool> { true, false }));
}

TEST_F(RunnerAuto, AutoAdvanceWaitsForAPlayingVoiceWhenItsFlagIsOn) {
    write_timeline("1-1Voice", "voice assets/voice/tone.ogg loop\n她说了一句话。\n下一句。\nend\n");
    auto& autoplay = runner->auto_advance();
    autoplay.set_base_delay(0.2);
    // With nothing added per character, both lines have the same delay whatever their length.
    autoplay.set_per_character_delay(0);
    autoplay.set_wait_for_voice(true);
    autoplay.set_enabled(true);
    ASSERT_TRUE(runner->start("1-1Voice"));
    seconds(3);
    ASSERT_TRUE(runner->is_voice_playing()) << "the looping voice plays on (dummy audio driver)";
    EXPECT_EQ(runner->text(), "她说了一句话。") << "held while the voice plays";
    screen()->stop_audio("voice", 0);
    // 6 frames are short of the 0.2 s delay, and the 9 that follow bring it to 0.25 s. Had the
    // delay run from the line's appearance, the 3 s above would have used it up and the line would
    // change here.
    seconds(0.1);
    EXPECT_EQ(runner->text(), "她说了一句话。") << "the delay runs from the voice's end";
    seconds(0.15);
    EXPECT_EQ(runner->text(), "下一句。");

    autoplay.set_wait_for_voice(false);
    autoplay.set_enabled(true);
    ASSERT_TRUE(runner->start("1-1Voice"));
    seconds(0.25);
    EXPECT_TRUE(runner->is_voice_playing());
    EXPECT_EQ(runner->text(), "下一句。") << "without the flag the voice is not waited for";
}

TEST_F(RunnerAuto, AutoSkipPassesOnlyReadTextKeptAcrossRunsAndStopsAtChoices) {
    write_timeline("1-1Skip", SKIP_TIMELINE);
    std::vector<bool> toggles;
    runner->auto_skip_toggled.connect([&](bool on) { toggles.push_back(on); });
    auto& skip = runner->auto_skip();
    ASSERT_TRUE(runner->start("1-1Skip"));
    skip.set_enabled(true);
    frame(10);
    EXPECT_EQ(runner->text(), "一") << "nothing is read yet: skipping stops at once";
    EXPECT_FALSE(skip.is_enabled());
    EXPECT_EQ(toggles, (std::vector<bool> { true, false }));

    // Read it all by hand; the record is written when the story ends.
    click();
    click();
    // The second click left 二 and entered the 5 s wait. 5.1 s is 306 frames, enough to reach 三,
    // and the click after it opens the choice.
    seconds(5.1);
    click();
    ASSERT_TRUE(runner->choose(0));
    frame();
    click();
    EXPECT_FALSE(runner->has_current_timeline());
    EXPECT_TRUE(std::filesystem::exists(user / "narrova_read.json"));

    // The read record has to come back from the user folder, as the old runner is destroyed here.
    // Its signal connection and the reference `skip` go with it, which is why both are taken anew
    // from the new runner.
    close();
    open();
    toggles.clear();
    runner->auto_skip_toggled.connect([&](bool on) { toggles.push_back(on); });
    runner->auto_skip().set_enabled(true);
    ASSERT_TRUE(runner->start("1-1Skip"));
    EXPECT_FALSE(runner->auto_skip().is_enabled()) << "a new story never starts by skipping";
    runner->auto_skip().set_enabled(true);
    seconds(0.5);
    EXPECT_EQ(runner->interpreter().status(), Interpreter::Status::AwaitingChoice)
        << "three read lines and the 5 s wait passed in half a second";
    EXPECT_EQ(runner->text(), "三");
    EXPECT_FALSE(runner->auto_skip().is_enabled()) << "a choice needs the player";
    // On by hand, off by the start, on by hand again, off by the choice.
    EXPECT_EQ(toggles, (std::vector<bool> { true, false, true, false }));
}

TEST_F(RunnerAuto, HoldingCtrlSkipsReadTextWhileItIsAllowed) {
    write_timeline("1-1Skip", SKIP_TIMELINE);
    ASSERT_TRUE(runner->start("1-1Skip"));
    // The key stays down over the frames that follow, until the release further down.
    key(SDLK_LCTRL, true);
    seconds(0.5);
    EXPECT_EQ(runner->text(), "一") << "unread text is not skipped while it stops at unread";
    runner->auto_skip().set_stop_at_unread(false);
    seconds(0.5);
    EXPECT_EQ(runner->interpreter().status(), Interpreter::Status::AwaitingChoice) << "with unread text allowed it runs on";
    EXPECT_FALSE(runner->auto_skip().is_enabled()) << "holding Ctrl is not the auto-skip switch";
    key(SDLK_LCTRL, false);

    ASSERT_TRUE(runner->start("1-1Skip"));
    runner->auto_skip().set_hold_allowed(false);
    key(SDLK_LCTRL, true);
    seconds(0.5);
    EXPECT_EQ(runner->text(), "一") << "a skip policy can forbid it";
    // Ctrl is still down, so the permission takes effect without a new key press.
    runner->auto_skip().set_hold_allowed(true);
    seconds(0.1);
    EXPECT_NE(runner->text(), "一");
    key(SDLK_LCTRL, false);
}

TEST_F(RunnerAuto, LoadingAStateSwitchesSkippingOff) {
    write_timeline("1-1Skip", SKIP_TIMELINE);
    ASSERT_TRUE(runner->start("1-1Skip"));
    // Taken while 一 is shown, so this is the line the load must return to.
    auto state = runner->get_full_state();
    // The start-up skip policy switches auto-skip on before any story runs.
    runner->auto_skip().set_stop_at_unread(false);
    runner->auto_skip().set_enabled(true);
    ASSERT_TRUE(runner->load_full_state(state));
    EXPECT_FALSE(runner->auto_skip().is_enabled());
    // Unread text is allowed here, so a skip still running would have left 一 well within these 60
    // frames.
    seconds(1);
    EXPECT_EQ(runner->text(), "一");
}
