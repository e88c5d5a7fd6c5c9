// What each setting does to the running game: the formulas, the window, the
// dialogue runner's knobs, the audio buses and the auto-save period.
#include <cmath>
#include <limits>

#include "game/settings/setting_formulas.h"
#include "tests/game_settings/settings_fixture.h"

namespace settings_test {

using engine::Value;

TEST(SettingFormulas, AutoAdvanceMultiplier) {
    struct Row {
        double speed, multiplier;
    };
    // From 40 up the rows fit sqrt((100 - speed) / 60): 70 gives sqrt(0.5) = 0.7071. Below 40 they
    // fit 1 + 2 * ((40 - speed) / 39)^2: 20 gives 1 + 2 * 0.263 = 1.526. Above 100 the result is
    // held at 0, where the root would have no real value.
    Row const rows[] = {
        { 1, 3.0 }, { 10, 2.1834 }, { 20, 1.526 }, { 30, 1.1315 }, { 40, 1.0 }, { 50, 0.9129 },
        { 70, 0.7071 }, { 90, 0.4082 }, { 100, 0.0 }, { 120, 0.0 },
    };
    for (auto const& row : rows)
        EXPECT_NEAR(game::auto_advance_multiplier(row.speed), row.multiplier, 5e-4) << "speed " << row.speed;
    // Both branches meet at 40.
    EXPECT_NEAR(game::auto_advance_multiplier(39.999), game::auto_advance_multiplier(40.001), 1e-3);
}

TEST(SettingFormulas, LetterIntervalFromTextSpeed) {
    struct Row {
        double speed, interval;
    };
    // The interval is the base times 25 / speed: 0.025 * 25 / 50 = 0.0125. Speed 101 lies past the
    // end of that curve and means no delay at all.
    Row const rows[] = {
        { 1, 0.625 }, { 10, 0.0625 }, { 25, 0.025 }, { 50, 0.0125 }, { 100, 0.00625 }, { 101, 0.0 },
        // Below 1 the speed is held at 1: no division by zero, no negative interval.
        { 0, 0.625 }, { -5, 0.625 }, { 0.5, 0.625 },
    };
    for (auto const& row : rows)
        EXPECT_NEAR(game::letter_interval(row.speed, 0.025), row.interval, 1e-9) << "speed " << row.speed;
}

TEST(SettingFormulas, VolumePercentToDecibels) {
    struct Row {
        double percent;
        float db;
    };
    // The values follow 20 * log10(percent / 100), so 50 gives 20 * log10(0.5) = -6.0206.
    Row const rows[] = { { 100, 0.0f }, { 80, -1.9382f }, { 50, -6.0206f }, { 10, -20.0f } };
    for (auto const& row : rows)
        EXPECT_NEAR(game::volume_percent_to_db(row.percent), row.db, 1e-3) << row.percent << "%";
    // Zero and negative percentages are both full silence. The comparison is exact because the
    // difference of two infinities is not a number, which EXPECT_NEAR would reject.
    for (double silent : { 0.0, -3.0 })
        EXPECT_EQ(game::volume_percent_to_db(silent), -std::numeric_limits<float>::infinity()) << silent << "%";
}

TEST_F(SettingsTest, StartUpAppliesEverythingAtTheEndOfTheFirstFrame) {
    // Starts without running a frame, so the checks before step() see the state in which nothing
    // has been applied yet.
    auto& s = start(true, false);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(runner->auto_skip().is_enabled());
    step();
    // Borderless by default, so the stored size leaves the window alone.
    EXPECT_EQ(journal, (std::vector<std::string> { "mode 1", "cap 60" }));
    EXPECT_TRUE(runner->auto_skip().is_enabled());
    EXPECT_FALSE(runner->auto_skip().stops_at_unread());
    EXPECT_TRUE(runner->auto_advance().waits_for_voice());
    // The expected numbers follow from the formula tests above: 0.9129 belongs to an auto speed of
    // 50, 0.025 to a text speed of 25 and -1.9382 dB to a volume of 80 percent.
    EXPECT_NEAR(runner->auto_advance().delay_multiplier(), 0.9129, 5e-4);
    EXPECT_NEAR(engine::ProjectSettings::instance().get(narrova::LETTER_SPEED_SETTING).as_real(), 0.025, 1e-12);
    for (int bus = 0; bus < 5; ++bus)
        EXPECT_NEAR(audio.bus_volume_db(bus), -1.9382f, 1e-3) << engine::AudioServer::bus_name(bus);
    EXPECT_EQ(s.get_setting("font_path"), Value(""));
}

TEST_F(SettingsTest, WindowSizeFollowsOnlyInWindowedMode) {
    auto& s = start();
    journal.clear();
    s.set_setting("resolution_x", 1280);
    // The window is still borderless here, so the new width is only stored and written.
    EXPECT_TRUE(journal == (std::vector<std::string> { "write" }));

    journal.clear();
    s.set_setting("display_mode", 0);
    s.set_setting("resolution_y", 720);
    // Switching to windowed mode does not resize by itself. The size is requested with the next
    // resolution change and uses the width stored earlier. The window is changed before the file
    // is written.
    EXPECT_EQ(journal, (std::vector<std::string> { "mode 0", "write", "size 1280x720", "write" }));

    journal.clear();
    // An unknown number and a number given as text are both stored, hence two writes, but neither
    // reaches the window.
    s.set_setting("display_mode", 4);
    s.set_setting("display_mode", "2");
    EXPECT_EQ(journal, (std::vector<std::string> { "write", "write" }));
    EXPECT_EQ(display.mode, engine::WindowMode::Windowed);

    s.set_setting("display_mode", 3);
    EXPECT_EQ(display.mode, engine::WindowMode::Maximized);
    s.set_setting("fps_limit", 144);
    EXPECT_EQ(display.frame_cap, 144);
}

TEST_F(SettingsTest, SkipPolicySetsTheRunnersAutoSkip) {
    auto& s = start();
    auto& skip = runner->auto_skip();
    struct Row {
        Value policy;
        bool enabled, stops_at_unread, ctrl_may_skip;
    };
    // The rows depend on their order. Policy 2 leaves the stop flag alone, so it reads true after
    // policy 1 and false after policy 0. Unknown policies come once after a disabled state and
    // once after an enabled one, to show that they keep either.
    Row const rows[] = {
        { 1, true, true, true },
        { 2, false, true, false }, // switched off, its stop flag left as it was; Ctrl no longer skips
        { 0, true, false, true },
        { 2, false, false, false },
        { 9, false, false, false }, // unknown: nothing changes
        { 1, true, true, true },
        { 5, true, true, true },
    };
    for (auto const& row : rows) {
        s.set_setting("skip_allow", row.policy);
        EXPECT_EQ(skip.is_enabled(), row.enabled) << "policy " << row.policy.to_display();
        EXPECT_EQ(skip.stops_at_unread(), row.stops_at_unread) << "policy " << row.policy.to_display();
        EXPECT_EQ(skip.hold_allowed(), row.ctrl_may_skip) << "policy " << row.policy.to_display();
    }
}

TEST_F(SettingsTest, RunnerKnobsFollowTheirSettings) {
    auto& s = start();
    s.set_setting("auto_mode_speed", 100);
    EXPECT_EQ(runner->auto_advance().delay_multiplier(), 0.0);
    s.set_setting("auto_mode_speed", 1);
    EXPECT_NEAR(runner->auto_advance().delay_multiplier(), 3.0, 1e-12);
    s.set_setting("auto_mode_wait_voice", false);
    EXPECT_FALSE(runner->auto_advance().waits_for_voice());
    s.set_setting("enable_term_highlight", false);
    EXPECT_FALSE(runner->glossary().is_enabled());

    // The fallback of -1 keeps a value that is not a number from passing as the 0.0 expected
    // below.
    auto letter = [] { return engine::ProjectSettings::instance().get(narrova::LETTER_SPEED_SETTING).as_real(-1); };
    s.set_setting("text_display_speed", 101);
    EXPECT_EQ(letter(), 0.0);
    s.set_setting("text_display_speed", 100);
    EXPECT_NEAR(letter(), 0.00625, 1e-12);
    s.set_setting("text_display_speed", 0);
    EXPECT_NEAR(letter(), 0.625, 1e-12);
    // The table's base interval, never the stored one.
    s.set_setting("letter_speed", 1.0);
    // Had the stored letter_speed of 1.0 been the base, speed 25 would give 1.0 instead of 0.025.
    s.set_setting("text_display_speed", 25);
    EXPECT_NEAR(letter(), 0.025, 1e-12);
}

TEST_F(SettingsTest, WithoutARunnerTheTextSpeedIsLeftAlone) {
    // No runner is added. SetUp has cleared the letter speed, so finding it set would mean that
    // this service wrote it. The highlight setting must be accepted without a runner too.
    auto& s = start(false);
    s.set_setting("text_display_speed", 50);
    s.set_setting("enable_term_highlight", false);
    EXPECT_FALSE(engine::ProjectSettings::instance().has(narrova::LETTER_SPEED_SETTING));
}

TEST_F(SettingsTest, VolumesSetTheirBusesInDecibels) {
    auto& s = start();
    s.set_setting("master_volume", 100);
    s.set_setting("bgm_volume", 50);
    s.set_setting("voice_volume", 0);
    EXPECT_NEAR(audio.bus_volume_db(engine::AudioServer::bus_index("Master")), 0.0f, 1e-4);
    EXPECT_NEAR(audio.bus_volume_db(engine::AudioServer::bus_index("BGM")), -6.0206f, 1e-3);
    EXPECT_EQ(audio.bus_volume_db(engine::AudioServer::bus_index("Voice")), -std::numeric_limits<float>::infinity());
    // The Music bus belongs to no setting.
    EXPECT_EQ(audio.bus_volume_db(engine::AudioServer::bus_index("Music")), 0.0f);
}

TEST_F(SettingsTest, AutoSaveIntervalDrivesTheSavePeriod) {
    write_settings_file(R"({"auto_save_interval": 5})");
    // Has to be set before start(), which then adds the save service ahead of the settings.
    with_save_service = true;
    auto& s = start();
    ASSERT_NE(save, nullptr);
    // The setting counts minutes and the save service seconds: 5 * 60 = 300. Zero stays zero.
    EXPECT_EQ(save->auto_save_interval(), 300.0);
    // Connected only after start-up, so the journal holds nothing but the two changes below.
    journal_events();
    journal.clear();
    s.set_setting("auto_save_interval", 0); // "关闭"
    EXPECT_EQ(save->auto_save_interval(), 0.0);
    s.set_setting("auto_save_interval", 60);
    EXPECT_EQ(save->auto_save_interval(), 3600.0);
    // For each change the general event comes first, then the specific one, and the file is
    // written last.
    EXPECT_EQ(journal, (std::vector<std::string> {
        "changed auto_save_interval 0", "auto_save_interval_changed 0", "write",
        "changed auto_save_interval 60", "auto_save_interval_changed 60", "write" }));
    s.reset_all_settings();
    // The default is 15 minutes, 15 * 60 = 900, and a reset must reach the save service as well as
    // the stored value.
    EXPECT_EQ(save->auto_save_interval(), 900.0);
}

} // namespace settings_test
