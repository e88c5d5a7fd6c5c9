/*
 * Checks the lookups of GlobalRes against fixed expectations: weekday names, chapter titles by
 * timeline path, and colour texts turned into hex digits. The tests call static functions without
 * a fixture and do not depend on each other's order. Input that a lookup does not know gets a
 * fallback value, not an error: an empty weekday, "未知章节" or "FFFFFF".
 */
#include <map>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "game/foundation/global_res.h"

using game::GlobalRes;

TEST(GlobalRes, WeekdayNamesAndOutOfRange) {
    struct Row {
        int weekday;
        char const* name;
    } const rows[] = {
        { 0, "周日" }, { 1, "周一" }, { 2, "周二" }, { 3, "周三" }, { 4, "周四" }, { 5, "周五" }, { 6, "周六" },
        { 7, "" }, { -1, "" },
    };
    // The week starts with Sunday at 0; 7 and -1 lie just past either end and must not wrap round
    // to a day.
    for (auto const& row : rows)
        EXPECT_EQ(GlobalRes::_weekday_name(row.weekday), row.name) << "weekday " << row.weekday;
}

TEST(GlobalRes, ChapterTableHasTheChapterFormAndCount) {
    // Chapter timelines "<c>-<s>Words" titled "第<c>章 <title>"; three without chapter and a bare title.
    std::regex const chapter_key(R"(narrova/timeline/(\d)-(\d)[A-Z][A-Za-z]*\.timeline)");
    // Allows no digits or hyphen, so a misspelt chapter path such as "1-2words" matches neither
    // pattern and fails the test.
    std::regex const other_key(R"(narrova/timeline/[A-Z][A-Za-z]*\.timeline)");
    std::map<int, int> sections;
    std::set<std::string_view> keys;
    int others = 0;
    for (auto const& entry : GlobalRes::chapter_table()) {
        std::string key(entry.timeline_path);
        std::string title(entry.title);
        // The set holds views, so it takes the table's own text; the local key is gone after each
        // pass.
        EXPECT_TRUE(keys.insert(entry.timeline_path).second) << "duplicate " << key;
        EXPECT_EQ(GlobalRes::get_chapter_name(key), title);
        std::smatch m;
        if (std::regex_match(key, m, chapter_key)) {
            std::string const prefix = "第" + m[1].str() + "章 ";
            // The size check demands a title after the prefix: "第1章 " alone would not do.
            EXPECT_TRUE(title.starts_with(prefix) && title.size() > prefix.size()) << key << " → " << title;
            ++sections[std::stoi(m[1].str())];
        } else {
            EXPECT_TRUE(std::regex_match(key, other_key)) << key;
            EXPECT_FALSE(title.empty() || title.starts_with("第")) << key << " → " << title;
            ++others;
        }
    }
    EXPECT_EQ(keys.size(), 41u);
    // The sections add up to 38, which with the three others makes the 41 keys above.
    EXPECT_EQ(sections, (std::map<int, int> { { 0, 1 }, { 1, 6 }, { 2, 4 }, { 3, 5 }, { 4, 5 }, { 5, 5 }, { 6, 4 }, { 7, 5 }, { 8, 3 } }));
    EXPECT_EQ(others, 3);
    EXPECT_EQ(GlobalRes::get_chapter_name("narrova/timeline/0-0Prologue.timeline"), "第0章 星夜之前");
}

TEST(GlobalRes, UnknownTimelinesHaveNoChapter) {
    // The path must match in full: without folder and extension, or with a small p, it is unknown.
    for (char const* path : { "", "0-0Prologue", "narrova/timeline/9-9Nowhere.timeline", "narrova/timeline/0-0prologue.timeline" })
        EXPECT_EQ(GlobalRes::get_chapter_name(path), "未知章节") << path;
}

TEST(GlobalRes, ColorTextToHex) {
    struct Row {
        char const* text;
        char const* hex;
    } const rows[] = {
        { "#FFAA00", "FFAA00" },
        { "ff8800", "ff8800" },
        { "#80ff8040", "80ff8040" },   // alpha pair kept
        { "ABC", "ABC" },              // length kept
        { "(1, 0.5, 0, 1)", "ff8000" },
        { "(1, 0.5, 0)", "ff8000" },   // alpha optional
        { "( 0.2 ,0.4, 0.6 , 0.5 )", "336699" },
        { "(2, -1, 0.5, 1)", "ff0080" }, // clamped
        { "Color(0, 0, 0, 1)", "000000" },
        { "Color(1, 0.5, 0, 1)", "ff8000" },
        { "Color(1, x, 0, 1)", "FFFFFF" },
        { "Color(1, 0)", "FFFFFF" },
        { "(1, 0)", "FFFFFF" },
        { "red", "FFFFFF" },
        { "", "FFFFFF" },
    };
    // Components are scaled by 255 and rounded: 0.5 gives 127.5, then 128, hex 80; 0.2 gives 51,
    // hex 33. Hex input keeps its letter case, computed digits are lower case, and the alpha of a
    // bracketed colour is dropped.
    for (auto const& row : rows)
        EXPECT_EQ(GlobalRes::color_to_hex(row.text), row.hex) << "text " << row.text;
}
