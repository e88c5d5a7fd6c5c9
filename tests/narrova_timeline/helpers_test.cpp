/*
 * Exercises the parts that sit around the interpreter: glossary marking and lookup, the timing of
 * automatic advance, the rules for skipping, and the character book. Most are driven directly with
 * plain values, such as elapsed seconds or an event kind with a read flag, so no story has to run.
 * One glossary test does play a line through an interpreter, to compare the marked text that is
 * shown with the plain text that is kept.
 */
#include "engine/core/log.h"
#include "narrova/runtime/auto_advance.h"
#include "narrova/runtime/auto_skip.h"
#include "narrova/runtime/glossary.h"
#include "narrova/runtime/interpreter.h"
#include "narrova/timeline/character_book.h"
#include "tests/narrova_timeline/narrova_fixture.h"

using namespace narrova;
using engine::LogCapture;

TEST(Glossary, MarksTermsOutsideTagsLongestFirst) {
    LogCapture log;
    Glossary glossary;
    // A broken entry does not fail the load: it is skipped with a warning and the two good ones
    // are kept.
    ASSERT_TRUE(glossary.load_file(narrova_test::timelines_dir() / "glossary.json"));
    EXPECT_EQ(glossary.size(), 2u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "skipped the entry \"bad\""));
    // The colour is written into the tags that highlight produces, so ff, 00, 80 comes back as
    // #ff0080 in the rows below.
    glossary.set_color(engine::Color::from_rgba8(0xff, 0x00, 0x80));
    struct Row {
        char const* text;
        char const* expected;
    };
    // The longer term wins where two begin at the same character, and a term is marked at each
    // place it occurs. Text inside a closed tag is left alone, since marking the url value would
    // break the tag; a bracket that never closes counts as ordinary text.
    Row const rows[] = {
        { "一副塔罗牌", "一副[color=#ff0080][u]塔罗牌[/u][/color]" },
        { "塔罗与塔罗", "[color=#ff0080][u]塔罗[/u][/color]与[color=#ff0080][u]塔罗[/u][/color]" },
        { "[url=塔罗]看[/url]", "[url=塔罗]看[/url]" },
        { "没有术语", "没有术语" },
        { "[未闭合 塔罗", "[未闭合 [color=#ff0080][u]塔罗[/u][/color]" },
    };
    for (auto const& row : rows)
        EXPECT_EQ(glossary.highlight(row.text), row.expected) << row.text;
    EXPECT_EQ(glossary.note("塔罗牌"), std::optional<std::string>("七十八张一副。"));
    EXPECT_EQ(glossary.note("星星"), std::nullopt);
    glossary.set_enabled(false);
    EXPECT_EQ(glossary.highlight("塔罗"), "塔罗");
}

TEST(Glossary, TermAtFindsTheMarkedTermUnderACharacter) {
    Glossary glossary;
    glossary.add("塔罗", "短");
    glossary.add("塔罗牌", "长");
    glossary.add("ab", "拉丁");
    // Indices are code points of the text without tags: "抽塔罗牌和塔罗ab".
    std::string const text = "抽塔罗牌和塔罗ab";
    struct Row {
        int index;
        char const* term; // empty: none
        int first, end;
    };
    // Ranges are half open: 塔罗牌 covers 1 to 3 and ends at 4, so index 4 has no term. 塔罗 and ab
    // touch at 7, which belongs to ab. An index before the start or past the last character finds
    // nothing.
    Row const rows[] = {
        { 0, "", 0, 0 }, { 1, "塔罗牌", 1, 4 }, { 3, "塔罗牌", 1, 4 }, { 4, "", 0, 0 }, { 5, "塔罗", 5, 7 },
        { 7, "ab", 7, 9 }, { 8, "ab", 7, 9 }, { 9, "", 0, 0 }, { -1, "", 0, 0 },
    };
    for (auto const& row : rows) {
        auto hit = glossary.term_at(text, row.index);
        if (!*row.term) {
            EXPECT_FALSE(hit) << row.index;
            continue;
        }
        // Stops here on a miss, because the checks below dereference the hit.
        ASSERT_TRUE(hit) << row.index;
        EXPECT_EQ(hit->term, row.term) << row.index;
        EXPECT_EQ(hit->first, row.first) << row.index;
        EXPECT_EQ(hit->end, row.end) << row.index;
    }
    EXPECT_EQ(glossary.term_at(text, 2)->note, "长");
    glossary.set_enabled(false);
    EXPECT_FALSE(glossary.term_at(text, 2)) << "no note while the glossary is off";
}

TEST(Glossary, ShownTextIsMarkedButHistoryAndStateStayPlain) {
    narrova::CharacterBook book;
    narrova::TimelineLibrary library(narrova_test::timelines_dir(), &book);
    library.add_source("g", "抽一张塔罗。\n");
    Glossary glossary;
    glossary.add("塔罗", "牌");
    Interpreter runner(library);
    // Set before start, since start already shows the first line.
    runner.set_glossary(&glossary);
    runner.start("g");
    EXPECT_NE(runner.shown_text().text.find("[u]塔罗[/u]"), std::string::npos);
    // The marks exist only in the shown text; text() and the history keep the line without tags,
    // so neither depends on the glossary in use.
    EXPECT_EQ(runner.text(), "抽一张塔罗。");
    EXPECT_EQ(runner.history().entries().back()["text"], engine::Value("抽一张塔罗。"));
}

TEST(AutoAdvance, DelayGrowsWithVisibleTextAndScales) {
    AutoAdvance autoplay;
    autoplay.set_base_delay(1.0);
    autoplay.set_per_character_delay(0.1);
    // Tags do not count, but punctuation and spaces do: two characters, a comma, a space and two
    // letters make 6. The delay is then 1.0 + 6 * 0.1 = 1.6 seconds.
    EXPECT_EQ(count_visible_characters("[b]你好[/b], ok"), 6u);
    EXPECT_DOUBLE_EQ(autoplay.delay_for("[b]你好[/b], ok"), 1.6);
    autoplay.set_delay_multiplier(0.5);
    // The multiplier scales the base as well: (1.0 + 2 * 0.1) * 0.5 = 0.6.
    EXPECT_DOUBLE_EQ(autoplay.delay_for("你好"), 0.6);
    autoplay.set_delay_multiplier(-3);
    EXPECT_DOUBLE_EQ(autoplay.delay_for("你好"), 0.0) << "a negative multiplier means no waiting";
    autoplay.set_delay_multiplier(1.0);

    std::vector<bool> toggles;
    autoplay.on_toggled = [&](bool on) { toggles.push_back(on); };
    EXPECT_FALSE(autoplay.is_due(10, "你好", false)) << "off until switched on";
    autoplay.set_enabled(true);
    // Switching on twice reports one toggle, as the list at the end shows.
    autoplay.set_enabled(true);
    EXPECT_FALSE(autoplay.is_due(1.1, "你好", false));
    // The delay for two characters is 1.2 seconds, and reaching it exactly is enough. The last
    // argument, a voice still playing, holds the line back only after set_wait_for_voice(true).
    EXPECT_TRUE(autoplay.is_due(1.2, "你好", false));
    EXPECT_TRUE(autoplay.is_due(1.2, "你好", true));
    autoplay.set_wait_for_voice(true);
    EXPECT_FALSE(autoplay.is_due(1.2, "你好", true));
    autoplay.set_enabled(false);
    EXPECT_EQ(toggles, (std::vector<bool> { true, false }));
}

TEST(AutoSkip, StopsAtUnreadTextAndChoices) {
    AutoSkip skip;
    std::vector<bool> toggles;
    skip.on_toggled = [&](bool on) { toggles.push_back(on); };
    EXPECT_FALSE(skip.can_skip(EventKind::Text, true));
    skip.set_enabled(true);
    struct Row {
        EventKind kind;
        bool read;
        bool stop_at_unread;
        bool skip;
    };
    // Only unread text depends on the stop setting; a wait is skipped though unread, and a choice
    // or call is refused even when read and with the stop setting off.
    Row const rows[] = {
        { EventKind::Text, true, true, true }, { EventKind::Text, false, true, false }, { EventKind::Text, false, false, true },
        { EventKind::Wait, false, true, true }, { EventKind::Choice, true, false, false }, { EventKind::Call, true, false, false },
    };
    for (auto const& row : rows) {
        skip.set_stop_at_unread(row.stop_at_unread);
        // can_skip only answers: the refusals in this table leave skipping switched on for the
        // rows after them.
        EXPECT_EQ(skip.can_skip(row.kind, row.read), row.skip) << event_kind_name(row.kind) << " read=" << row.read;
    }
    skip.set_stop_at_unread(true);
    // check gives the same answer as can_skip but also switches skipping off when the answer is
    // no, which is what adds each false to the toggles.
    EXPECT_TRUE(skip.check(EventKind::Text, true));
    EXPECT_TRUE(skip.is_enabled());
    EXPECT_FALSE(skip.check(EventKind::Text, false));
    EXPECT_FALSE(skip.is_enabled()) << "skipping switches itself off at unread text";
    skip.set_enabled(true);
    EXPECT_FALSE(skip.check(EventKind::Choice, true));
    EXPECT_FALSE(skip.is_enabled());
    EXPECT_EQ(toggles, (std::vector<bool> { true, false, true, false }));

    // Holding Ctrl follows the same rule without the switch, unless forbidden.
    EXPECT_FALSE(skip.is_enabled());
    EXPECT_TRUE(skip.can_skip_held(EventKind::Text, true));
    EXPECT_FALSE(skip.can_skip_held(EventKind::Text, false));
    EXPECT_FALSE(skip.can_skip_held(EventKind::Choice, true));
    skip.set_hold_allowed(false);
    EXPECT_FALSE(skip.can_skip_held(EventKind::Text, true));
}

TEST(CharacterBook, BrokenEntriesAreReportedAndSkipped) {
    LogCapture log;
    CharacterBook book;
    // Loading succeeds although three of the four entries have a problem, so the return value
    // alone does not tell whether all were accepted. Entries are numbered from 0 in the messages:
    // character 1 is the second one.
    EXPECT_TRUE(book.load_json(R"({"characters": [
        {"id": "a", "name": "甲", "color": "#ff0000"},
        {"name": "无 id"},
        {"id": "a", "name": "重复"},
        {"id": "b", "color": "purple-ish", "portraits": {"x": "p/x.png"}}
    ]})", "chars.json"));
    ASSERT_EQ(book.all().size(), 2u);
    // The first holder of an id is kept, so "a" is still 甲, and find accepts a display name as
    // well as an id.
    EXPECT_EQ(book.find("甲")->id, "a");
    // Without a name the id is displayed, and without a stated default the only portrait is used.
    // The bad colour costs a warning, not the entry.
    EXPECT_EQ(book.find("b")->display_name, "b");
    EXPECT_EQ(book.find("b")->default_portrait, "x");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "chars.json: character 1 has no \"id\""));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "the id \"a\" is used twice"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "colour \"purple-ish\" is not a colour"));
    // Valid JSON whose root is a list is still refused.
    EXPECT_FALSE(book.load_json("[1, 2]", "list.json"));
    EXPECT_FALSE(book.load_file("/nonexistent/characters.json"));
}
