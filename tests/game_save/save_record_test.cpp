/*
 * Checks the plain functions that turn a game state into a save record and name its files, with no
 * scene tree or services running. The record tests put a fixed time and small dictionaries through
 * the builders and compare exact text, so a changed space or key order fails. The file tests cover
 * the ring index, read leniently and written compactly, and the file name of a slot.
 */
#include <gtest/gtest.h>

#include "engine/io/paths.h"
#include "game/save/save_files.h"
#include "game/save/save_record.h"
#include "tests/support/fixtures.h"

using engine::Dict;
using engine::List;
using engine::Value;

namespace {

// Friday, 7 March 2025, 14:05:09.
game::SaveTime const friday { 2025, 3, 7, 5, 14, 5, 9 };

} // namespace

TEST(SaveRecord, TimeStampsAndSlotNumbers) {
    EXPECT_EQ(game::save_timestamp(friday), "2025-3-7 周五  14:05:09");
    EXPECT_EQ(game::save_preview_timestamp(friday), "14:05:09\n2025-3-7 | 周五");
    // The weekday comes from the fourth field and is not worked out from the date: 31 December
    // 2026 is a Thursday, yet 0 must print 周日.
    game::SaveTime const midnight { 2026, 12, 31, 0, 0, 0, 0 };
    EXPECT_EQ(game::save_timestamp(midnight), "2026-12-31 周日  00:00:00");

    struct Row {
        int slot;
        char const* number;
    } const rows[] = { { 0, "No.000" }, { 7, "No.007" }, { 105, "No.105" }, { 119, "No.119" } };
    for (auto const& row : rows)
        EXPECT_EQ(game::save_number_text(row.slot), row.number);
}

// The shown text wins if anything is left after stripping; otherwise the last history entry alone
// is asked. With 行 followed by a plain string the result is empty, because earlier entries are not
// searched.
TEST(SaveRecord, PreviewTextFallsBackToTheLastHistoryLine) {
    auto history = [](List entries) { return Value(std::move(entries)); };
    struct Row {
        char const* name;
        Dict state;
        char const* preview;
    } const rows[] = {
        { "shown text, stripped", Dict { { "text", "  你好。\n" }, { "history_simple", history({ Dict { { "text", "旧" } } }) } }, "你好。" },
        { "blank text uses history", Dict { { "text", " \t" }, { "history_simple", history({ Dict { { "text", "早" } }, Dict { { "text", " 晚 " } } }) } }, "晚" },
        { "no text uses history", Dict { { "history_simple", history({ Dict { { "text", "行" } } }) } }, "行" },
        { "last entry not a dictionary", Dict { { "history_simple", history({ Dict { { "text", "行" } }, Value("x") }) } }, "" },
        { "empty history", Dict { { "text", "" }, { "history_simple", history({}) } }, "" },
        { "history not a list", Dict { { "history_simple", Dict { { "text", "行" } } } }, "" },
        { "nothing", Dict {}, "" },
    };
    for (auto const& row : rows)
        EXPECT_EQ(game::save_preview_text(row.state), row.preview) << row.name;
}

TEST(SaveRecord, RecordHoldsTheNineKeysAroundTheWholeState) {
    Dict state { { "current_timeline", "narrova/timeline/0-0Prologue.timeline" }, { "current_event_idx", 4 }, { "text", "台词" },
        { "zeta", Value(List { 1, 2 }) } };
    auto record = game::build_save_record(5, state, "/data/saves/save_005.png", friday);
    // Comparing the vectors checks the order as well: the record keeps its keys unsorted, and
    // sorting is left to record_text.
    EXPECT_EQ(record.keys(), (std::vector<std::string> { "version", "slot_id", "number", "screenshot_path", "timestamp",
                                 "preview_timestamp", "chapter_name", "preview_text", "narrova_state" }));
    EXPECT_EQ(record.get("version"), Value(1));
    EXPECT_EQ(record.get("slot_id"), Value(5));
    EXPECT_EQ(record.get("number"), Value("No.005"));
    EXPECT_EQ(record.get("chapter_name"), Value("第0章 星夜之前"));
    EXPECT_EQ(record.get("preview_text"), Value("台词"));
    EXPECT_EQ(record.get("narrova_state"), Value(state));

    // A path with no recognised chapter and a state with no path both get the placeholder title.
    EXPECT_EQ(game::build_save_record(1, Dict { { "current_timeline", "narrova/timeline/x.timeline" } }, "", friday).get("chapter_name"),
        Value("未知章节"));
    EXPECT_EQ(game::build_save_record(1, Dict {}, "", friday).get("chapter_name"), Value("未知章节"));

    // Tab-indented, keys sorted at every level.
    auto text = game::record_text(Dict { { "b", 1 }, { "a", Dict { { "y", 1 }, { "x", 2 } } } });
    EXPECT_EQ(text, "{\n\t\"a\": {\n\t\t\"x\": 2,\n\t\t\"y\": 1\n\t},\n\t\"b\": 1\n}");
}

TEST(SaveRecord, EventIndexComesBackAsAnInteger) {
    auto parsed = engine::parse_json(R"({"current_event_idx": 12.0, "text": "x"})");
    // If the parser already gave an integer for 12.0, there would be nothing to convert and the
    // checks below would prove nothing.
    ASSERT_TRUE(parsed && parsed->as_dict().get("current_event_idx").is_real());
    auto state = game::state_for_loading(parsed->as_dict());
    EXPECT_TRUE(state.get("current_event_idx").is_int());
    EXPECT_EQ(state.get("current_event_idx").as_int(), 12);
    EXPECT_EQ(game::state_for_loading(Dict { { "text", "x" } }).get("current_event_idx"), Value(0));
}

// In a ring of ten, 13 gives 3 and -21 gives 9, where a plain % would leave -1. A missing or
// broken file, a value of the wrong type and a number far too large give 0.
TEST(SaveFiles, IndexFilesWrapIntoTheRing) {
    xingye_test::TempDir dir;
    struct Row {
        char const* content; // null: no file
        int index;
    } const rows[] = {
        { nullptr, 0 }, { R"({"index":3})", 3 }, { R"({"index":13})", 3 }, { R"({"index":-1})", 9 }, { R"({"index":-21})", 9 },
        { R"({"index":3.0})", 3 }, { R"({"index":1e300})", 0 }, { R"({"index":"4"})", 0 }, { R"({})", 0 }, { R"([3])", 0 },
        { "{broken", 0 },
    };
    for (auto const& row : rows) {
        auto file = dir / "index.json";
        // The rows share one file name, so the old file goes first; a row with null content then
        // has no file wherever it stands in the table.
        std::filesystem::remove(file);
        if (row.content)
            dir.write("index.json", row.content);
        EXPECT_EQ(game::save_files::read_index(file, 10), row.index) << (row.content ? row.content : "(no file)");
    }
    game::save_files::write_index(dir / "out.json", 7);
    EXPECT_EQ(engine::paths::read_file(dir / "out.json").value_or(""), R"({"index":7})");
}

TEST(SaveFiles, OnlyValidSlotsNameFiles) {
    // Valid slots run from 0 to 119, so -1 and 120 lie just outside. The answer for a bad slot is
    // an empty path, not a clamped one.
    for (int slot : { -1, 120, 1000, -120 }) {
        EXPECT_TRUE(game::save_files::record_file(slot).empty()) << slot;
        EXPECT_TRUE(game::save_files::thumbnail_file(slot).empty()) << slot;
    }
    EXPECT_EQ(game::save_files::record_file(7).filename(), "save_007.json");
    EXPECT_EQ(game::save_files::thumbnail_file(119).filename(), "save_119.png");
}
