// The auto-save period follows the settings service's "auto_save_interval"
// (minutes × 60 s, 0 stops the timer); without that service it is 300 s.
#include <gtest/gtest.h>

#include "engine/core/timer.h"
#include "save_fixture.h"

using engine::Dict;
using engine::Value;
using Where = save_test::SaveTest::SettingsService;

namespace {

// Adds access to the timer that the save service runs for auto saves, so that tests can compare
// the remaining time as well as the reported interval.
class AutoSaveSettingsTest : public save_test::SaveTest {
protected:
    // Looks the timer up by node name under the current save service, so the reference is good
    // until the next restart() and has to be fetched again after it.
    engine::Timer& timer() {
        auto* t = dynamic_cast<engine::Timer*>(saves->get_node("AutoSaveTimer"));
        EXPECT_NE(t, nullptr);
        return *t;
    }
};

} // namespace

TEST_F(AutoSaveSettingsTest, WithoutSettingsThePeriodIsTheFixedOne) {
    EXPECT_EQ(saves->auto_save_interval(), 300.0);
    EXPECT_TRUE(saves->is_auto_save_running());
    EXPECT_DOUBLE_EQ(timer().wait_time(), 300.0);
}

TEST_F(AutoSaveSettingsTest, PeriodFollowsEveryWayTheSettingChanges) {
    // As in the game: the settings service comes right after the save service
    // and applies its values at the end of the start-up frame.
    restart(Where::AfterSaves);
    // SetUp opens the tree without a settings service; the restart above is what fills this
    // pointer.
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(saves->auto_save_interval(), 15 * 60.0) << "the default of 15 minutes";

    // The rows run in order on the same services, each starting from the value the row before it
    // left. The resets therefore follow a 10 and a 30, so going back to 15 minutes (900 s) is a
    // real change.
    struct Row {
        char const* how;
        std::function<void(game::Settings&)> change;
        double seconds;
        bool running;
    } const rows[] = {
        { "set_setting 5", [](game::Settings& s) { s.set_setting("auto_save_interval", 5); }, 300, true },
        { "set_setting 0 (off)", [](game::Settings& s) { s.set_setting("auto_save_interval", 0); }, 0, false },
        { "set_setting 60", [](game::Settings& s) { s.set_setting("auto_save_interval", 60); }, 3600, true },
        { "a batch", [](game::Settings& s) { s.set_settings_batch(Dict { { "auto_save_interval", 10 } }); }, 600, true },
        { "reset_setting", [](game::Settings& s) { s.reset_setting("auto_save_interval"); }, 900, true },
        { "set_setting 30", [](game::Settings& s) { s.set_setting("auto_save_interval", 30); }, 1800, true },
        { "reset_all_settings", [](game::Settings& s) { s.reset_all_settings(); }, 900, true },
    };
    for (auto const& row : rows) {
        row.change(*settings);
        // At once, without waiting for a frame.
        EXPECT_EQ(saves->auto_save_interval(), row.seconds) << row.how;
        EXPECT_EQ(saves->is_auto_save_running(), row.running) << row.how;
        // After a 0 the timer is stopped, so there is no remaining time to compare.
        if (row.running) {
            EXPECT_DOUBLE_EQ(timer().time_left(), row.seconds) << row.how << ": a new period starts";
        }
    }
}

TEST_F(AutoSaveSettingsTest, StoredSettingIsTakenAtStartUpWhicheverServiceComesFirst) {
    for (Where where : { Where::AfterSaves, Where::BeforeSaves }) {
        // Written anew for each order, so that the 0 set at the end of one round cannot decide the
        // next: the user folder outlives a restart.
        user.write("settings.json", R"({"auto_save_interval": 5})");
        restart(where);
        EXPECT_EQ(saves->auto_save_interval(), 300.0) << int(where);
        // A later change must arrive too, whichever service was created first.
        settings->set_setting("auto_save_interval", 0);
        EXPECT_FALSE(saves->is_auto_save_running()) << int(where);
    }
}

TEST_F(AutoSaveSettingsTest, OtherChangesKeepTheRunningCount) {
    restart(Where::AfterSaves);
    // 600 frames of 1/60 s are 10 s, leaving about 890 of the 900 s; the bound of 891 allows for
    // rounding.
    step(600);
    double const left = timer().time_left();
    ASSERT_LT(left, 900.0 - 9.0);
    settings->set_settings_batch(Dict { { "bgm_volume", 40 } });
    settings->set_setting("font_size", 32);
    // No frame passes between the two readings, so the values must match; a restarted timer would
    // show 900 again.
    EXPECT_DOUBLE_EQ(timer().time_left(), left);
}

TEST_F(AutoSaveSettingsTest, OneMinuteSavesTheRunningStoryOnce) {
    restart(Where::AfterSaves);
    settings->set_setting("auto_save_interval", 1);
    story_at(3);
    // One minute is 3600 frames, so the tick is still ten frames away here and falls within the 30
    // allowed below.
    step(60 * 60 - 10);
    EXPECT_FALSE(saves->has_save(100));
    ASSERT_TRUE(step_until([&] { return saves->has_save(100); }, 30));
    EXPECT_EQ(saves->get_slot_info(100).get("preview_text"), Value("第3行。"));

    // Off: no further tick however long the story runs.
    settings->set_setting("auto_save_interval", 0);
    // 7800 frames are 130 s, enough for two more ticks if the timer were still running.
    step(60 * 130);
    EXPECT_EQ(saves->auto_save_index(), 1);
    EXPECT_FALSE(saves->has_save(101));
}
