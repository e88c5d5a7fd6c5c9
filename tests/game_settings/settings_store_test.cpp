// The settings dictionary: what the file gives at start-up, what a change
// raises and writes, the batch, the resets and the resolution pair.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "tests/game_settings/settings_fixture.h"

namespace settings_test {

using engine::Value;
using engine::ValueType;
using game::Settings;

TEST_F(SettingsTest, TableHasTheThirtyFourKeysInApplicationOrder) {
    auto const keys = Settings::DEFAULTS.keys();
    // A wrong count stops the test here, because front(), keys[1] and back() below need a list
    // with entries.
    ASSERT_EQ(keys.size(), 34u);
    EXPECT_EQ(keys.front(), "display_mode");
    EXPECT_EQ(keys[1], "resolution_x");
    EXPECT_EQ(keys.back(), "letter_speed");
    // Each volume key names a bus of the engine's audio layout.
    for (auto const& [key, bus] : Settings::AUDIO_BUS_NAMES) {
        EXPECT_TRUE(Settings::DEFAULTS.contains(key)) << key;
        EXPECT_GE(engine::AudioServer::bus_index(bus), 0) << bus;
    }
    EXPECT_TRUE(std::is_sorted(Settings::RESOLUTIONS.begin(), Settings::RESOLUTIONS.end(),
        [](auto a, auto b) { return a.width < b.width && a.height < b.height; }));
}

// Each row is a whole settings file and the value one key must have after start-up. A number is
// converted to the default's numeric type; a value of another kind is dropped, which leaves the
// default in place.
TEST_F(SettingsTest, LoadTakesOrDropsEachStoredValueByTheDefaultsType) {
    struct Row {
        char const* file;
        char const* key;
        Value expected;
    };
    // Traced by row: 50.0 becomes the integer 50, 30.7 is cut to 30, and 30 for a key with a float
    // default becomes 30.0. The text "50" is not parsed, 0 is not taken as false, and 1e300, too
    // large for an integer, leaves display_mode at 1. A key the table lacks is not loaded and
    // reads as null. A list at the top level or broken JSON leaves the defaults.
    Row const rows[] = {
        { R"({"master_volume": 50})", "master_volume", 50 },
        { R"({"master_volume": 50.0})", "master_volume", 50 },
        { R"({"master_volume": "50"})", "master_volume", 80 },
        { R"({"confirm_quit": 0})", "confirm_quit", true },
        { R"({"confirm_quit": false})", "confirm_quit", false },
        { R"({"font_size": 30.7})", "font_size", 30 },
        { R"({"font_size": null})", "font_size", 28 },
        { R"({"display_mode": 1e300})", "display_mode", 1 },
        { R"({"tarot_typewriter_speed": 30})", "tarot_typewriter_speed", 30.0 },
        { R"({"font_name": "Noto Mono"})", "font_name", "Noto Mono" },
        { R"({"font_name": 5})", "font_name", "[默认]" },
        { R"({"bgm_volume": [50]})", "bgm_volume", 80 },
        { R"({"retired_key": 5})", "retired_key", Value() },
        { R"([{"master_volume": 10}])", "master_volume", 80 },
        { R"({"master_volume": 10)", "master_volume", 80 },
        { "", "master_volume", 80 },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.file);
        write_settings_file(row.file);
        engine::LogCapture log;
        auto& s = start(true, false);
        Value const got = s.get_setting(row.key);
        EXPECT_EQ(got, row.expected);
        // The type is compared on its own, so a stored 50.0 that stayed a float would fail here
        // even if it compares equal to 50.
        EXPECT_EQ(got.type(), row.expected.type()) << got.to_display();
        EXPECT_EQ(s.settings().size(), 34u);
        // A loaded file is neither reported nor rewritten.
        EXPECT_EQ(log.count(engine::LogLevel::Error) + log.count(engine::LogLevel::Warning), 0u) << log.joined();
        EXPECT_TRUE(std::find(journal.begin(), journal.end(), "write") == journal.end());
        tree.reset();
        journal.clear();
    }
}

TEST_F(SettingsTest, FirstStartWritesNothingUntilTheFirstChange) {
    auto& s = start();
    EXPECT_FALSE(read_settings_file());
    s.set_setting("font_size", 32);
    auto file = read_settings_file();
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)["font_size"], Value(32));
    EXPECT_EQ(file->as_dict().size(), 34u);
    // Tab-indented.
    EXPECT_NE(engine::paths::read_file(user / "settings.json")->find("\n\t\"display_mode\": 1"), std::string::npos);
}

TEST_F(SettingsTest, GetSettingPrefersTheDictionaryThenTheCallersDefaultThenTheTable) {
    auto& s = start();
    EXPECT_EQ(s.get_setting("font_size", 99), Value(28));
    EXPECT_EQ(s.get_setting("not_a_key", 7), Value(7));
    EXPECT_TRUE(s.get_setting("not_a_key").is_null());
    // A stored null counts as a value: the caller's 99 stands in for an absent key, not for one
    // that holds null.
    s.set_setting("font_size", Value());
    EXPECT_TRUE(s.get_setting("font_size", 99).is_null());
}

TEST_F(SettingsTest, ChangeOrderForFontSizeAndDisplayMode) {
    auto& s = start();
    journal_events();
    journal.clear();

    s.set_setting("font_size", 32);
    // A font size change is raised twice, and the write comes after both.
    EXPECT_EQ(journal, (std::vector<std::string> { "changed font_size 32", "changed font_size 32", "write" }));

    journal.clear();
    s.set_setting("display_mode", 0);
    // The mode is applied before the signals go out, so a listener already finds the new mode in
    // force. The setting's own signal follows the general one, and the file is last.
    EXPECT_EQ(journal, (std::vector<std::string> { "mode 0", "changed display_mode 0", "display_mode_changed 0", "write" }));

    journal.clear();
    s.set_setting("auto_save_interval", 5);
    EXPECT_EQ(journal, (std::vector<std::string> { "changed auto_save_interval 5", "auto_save_interval_changed 5", "write" }));
}

TEST_F(SettingsTest, AnUnchangedValueRaisesAndWritesNothing) {
    auto& s = start();
    journal_events();
    journal.clear();
    // 28.0 equals the stored 28, so a change of numeric type alone is no change.
    s.set_setting("font_size", 28.0);
    s.set_setting("confirm_quit", true);
    s.reset_setting("master_volume");
    s.reset_setting("never_set");
    s.set_settings_batch({ { "fps_limit", 60 }, { "font_name", "[默认]" } });
    // The message is built only when the check fails, so front() is not reached on an empty
    // journal.
    EXPECT_TRUE(journal.empty()) << journal.front();
}

TEST_F(SettingsTest, KeysOutsideTheTableAreKeptForTheRunOnly) {
    auto& s = start();
    s.set_setting("mod_flag", "on");
    EXPECT_EQ(s.get_setting("mod_flag"), Value("on"));
    EXPECT_EQ((*read_settings_file())["mod_flag"], Value("on"));
    tree.reset();
    auto& again = start();
    // The key is still in the file from the first run, but loading passes over names the table
    // lacks.
    EXPECT_TRUE(again.get_setting("mod_flag").is_null());
}

TEST_F(SettingsTest, BatchAppliesAllAndRaisesOnlySettingsAppliedAndTheFontSize) {
    auto& s = start();
    journal_events();
    journal.clear();
    s.set_settings_batch({ { "display_mode", 0 }, { "resolution_x", 1600 }, { "resolution_y", 900 }, { "fps_limit", 30 } });
    // Both sizes read 1600x900, so the whole batch is stored before its first value is applied;
    // storing and applying key by key could show 1600x1080 in between. The font size is raised
    // though the batch does not hold it, and the other keys get no signal of their own.
    std::vector<std::string> const expected {
        "mode 0", "size 1600x900", "size 1600x900", "cap 30", "changed font_size 28", "applied", "write",
    };
    EXPECT_EQ(journal, expected);
}

TEST_F(SettingsTest, ResetAllGivesExactlyTheDefaults) {
    auto& s = start();
    s.set_setting("master_volume", 10);
    s.set_setting("confirm_quit", false);
    s.set_setting("mod_flag", 1);
    journal_events();
    journal.clear();

    s.reset_all_settings();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "applied"), 1);
    std::vector<std::string> changed;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(changed), [](auto const& l) { return l.starts_with("changed"); });
    EXPECT_EQ(changed, (std::vector<std::string> { "changed font_size 28" }));
    EXPECT_EQ(journal.back(), "write");
    // Equality with the whole table also shows that mod_flag was removed, not merely reset.
    EXPECT_EQ(s.settings(), Settings::DEFAULTS);
    EXPECT_EQ(*read_settings_file(), Value(Settings::DEFAULTS));
}

TEST_F(SettingsTest, SetResolutionWritesEvenWhenUnchangedAndRaisesNothing) {
    auto& s = start();
    journal_events();
    journal.clear();
    s.set_resolution({ 1920, 1080 });
    // Borderless (the default mode): stored and written, the window untouched.
    EXPECT_EQ(journal, (std::vector<std::string> { "write" }));

    s.set_setting("display_mode", 0);
    journal.clear();
    // In mode 0 the size does reach the window, so the same call now records it before the write.
    s.set_resolution({ 1280, 720 });
    EXPECT_EQ(journal, (std::vector<std::string> { "size 1280x720", "write" }));
    EXPECT_EQ(s.get_resolution(), (engine::Size2i { 1280, 720 }));
}

TEST_F(SettingsTest, AnUnwritableFileKeepsTheValuesForTheNextWrite) {
    auto& s = start();
    fail_writes = true;
    {
        engine::LogCapture log;
        s.set_setting("bgm_volume", 40);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Settings: 无法写入设置文件"));
    }
    EXPECT_EQ(s.get_setting("bgm_volume"), Value(40));
    EXPECT_FALSE(read_settings_file());

    fail_writes = false;
    s.set_setting("se_volume", 30);
    auto file = read_settings_file();
    ASSERT_TRUE(file);
    // A write puts out the whole dictionary, so 40 reaches the file along with the next change and
    // needs no retry of its own.
    EXPECT_EQ((*file)["bgm_volume"], Value(40));
    EXPECT_EQ((*file)["se_volume"], Value(30));
}

TEST_F(SettingsTest, OperationsReachTheServiceByNameWhileItLives) {
    start();
    auto call = [](std::string const& name, engine::List arguments) {
        auto const* op = engine::Operations::instance().find(name);
        // ASSERT cannot be used in a lambda that returns a value, so a missing operation is
        // recorded here and the if below avoids the null pointer.
        EXPECT_NE(op, nullptr) << name;
        Value result;
        if (op) {
            auto run = [&]() -> engine::Task<void> {
                auto task = op->run(arguments);
                result = co_await std::move(task);
            };
            // The result is read as soon as start() returns, so this helper suits operations that
            // finish without waiting for a frame.
            engine::start(run());
        }
        return result;
    };
    call("Settings.set_setting", { "font_size", 32 });
    EXPECT_EQ(call("Settings.get_setting", { "font_size" }), Value(32));
    call("Settings.set_resolution", { 1600, 900 });
    EXPECT_EQ(call("Settings.get_resolution", {}), Value(engine::List { 1600, 900 }));
    call("Settings.reset_all_settings", {});
    EXPECT_EQ(call("Settings.get_setting", { "font_size" }), Value(28));
    EXPECT_EQ(call("Settings.get_font_options", {}), Value(engine::List { "Noto Mono", "broken" }));

    tree.reset();
    // The names must go with the service, or a later call would reach a destroyed object.
    EXPECT_EQ(engine::Operations::instance().find("Settings.set_setting"), nullptr);
}

} // namespace settings_test
