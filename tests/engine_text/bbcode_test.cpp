/*
 * Checks how parse_bbcode turns markup into styled spans, how colour texts are read and how the
 * UTF-8 helpers treat broken bytes. The main test is a table: each row gives an input, the visible
 * text and the expected spans. A span's style is written as a change to the base style, so a row
 * names only what its tags alter. Markup that is not understood has to survive as visible text.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/ui/text/bbcode.h"
#include "engine/ui/text/utf8.h"

using namespace engine;

namespace {

using Change = std::function<void(TextStyle&)>;

// The change is applied to a copy of the base style, so every field it leaves alone must come out
// of the parser unchanged.
struct ExpectedSpan {
    std::string text;
    Change change;
};

struct Row {
    std::string input;
    std::string parsed;
    std::vector<ExpectedSpan> spans;
};

Change none = [](TextStyle&) { };
Change bold = [](TextStyle& s) { s.bold = true; };
Change italic = [](TextStyle& s) { s.italic = true; };
Change bold_italic = [](TextStyle& s) { s.bold = s.italic = true; };
// The text must be a valid colour, since the parse result is dereferenced without a check.
Color hex(char const* text) { return *Color::parse(text); }

TEST(BbcodeTest, ParsesTagsIntoSpansAndKeepsEverythingElseAsText) {
    // Spans are split only where the style changes. A rejected tag therefore stays in one span
    // with the text around it, and "[lb]b[rb]" gives the single span "[b]", whose brackets are not
    // read again as a tag.
    std::vector<Row> const rows {
        { "plain", "plain", { { "plain", none } } },
        { "[b]bold[/b] text", "bold text", { { "bold", bold }, { " text", none } } },
        { "[b][i]x[/i][/b]", "x", { { "x", bold_italic } } },
        { "[color=red]r[/color]", "r", { { "r", [](TextStyle& s) { s.color = Color(1, 0, 0); } } } },
        { "[color=#ff000080]r[/color]", "r", { { "r", [](TextStyle& s) { s.color = hex("#ff000080"); } } } },
        { "[color=#abc]r", "r", { { "r", [](TextStyle& s) { s.color = hex("#aabbcc"); } } } },
        { "[bg_color=#ffd76a33]h[/bg_color]", "h", { { "h", [](TextStyle& s) { s.background = hex("#ffd76a33"); } } } },
        { "[color=#fff1b8][outline_size=6][outline_color=#ffd76a]glow[/outline_color][/outline_size][/color]!", "glow!",
          { { "glow",
              [](TextStyle& s) {
                  s.color = hex("#fff1b8");
                  s.outline_size = 6;
                  s.outline_color = hex("#ffd76a");
              } },
            { "!", none } } },
        { "[font_size=40]big[/font_size]", "big", { { "big", [](TextStyle& s) { s.font_size = 40; } } } },
        { "[u]u[/u][s]s[/s]", "us", { { "u", [](TextStyle& s) { s.underline = true; } }, { "s", [](TextStyle& s) { s.strike = true; } } } },
        { "[center]c[/center]\n[right]r", "c\nr",
          { { "c", [](TextStyle& s) { s.alignment = TextAlignment::Center; } }, { "\n", none },
            { "r", [](TextStyle& s) { s.alignment = TextAlignment::Right; } } } },
        { "星[color=red]夜[/color]絮语", "星夜絮语", { { "星", none }, { "夜", [](TextStyle& s) { s.color = Color(1, 0, 0); } }, { "絮语", none } } },
        // Unknown and malformed tags stay as they were written.
        { "[foo]x[/foo]", "[foo]x[/foo]", { { "[foo]x[/foo]", none } } },
        { "[color=nope]x[/color]", "[color=nope]x[/color]", { { "[color=nope]x[/color]", none } } },
        { "[font_size=abc]x[font_size=0]y", "[font_size=abc]x[font_size=0]y", { { "[font_size=abc]x[font_size=0]y", none } } },
        { "[b=1]x[color]y", "[b=1]x[color]y", { { "[b=1]x[color]y", none } } },
        { "[font=/etc/passwd]x[font=../x.ttf]", "[font=/etc/passwd]x[font=../x.ttf]", { { "[font=/etc/passwd]x[font=../x.ttf]", none } } },
        { "[b", "[b", { { "[b", none } } },
        { "a[b]b]", "ab]", { { "a", none }, { "b]", bold } } },
        { "[[b]x[/b]", "[x", { { "[", none }, { "x", bold } } },
        { "[lb]b[rb]", "[b]", { { "[b]", none } } },
        // Unbalanced closers are text; an unclosed tag runs to the end.
        { "x[/b]", "x[/b]", { { "x[/b]", none } } },
        { "[b]a[/i]b", "a[/i]b", { { "a[/i]b", bold } } },
        // Closing an outer tag keeps the inner one open.
        { "[b][i]x[/b]y[/i]z", "xyz", { { "x", bold_italic }, { "y", italic }, { "z", none } } },
        // Malformed UTF-8 split by a tag still counts as the characters it shows.
        { "\xCE[b]\xB7[/b]", "\uFFFD\uFFFD", { { "\uFFFD", none }, { "\uFFFD", bold } } },
        { "", "", {} },
    };
    TextStyle base;
    // A size that differs from the 40 used in the table, so the font_size row shows a real change.
    base.font_size = 20;
    for (auto const& row : rows) {
        SCOPED_TRACE("input: " + row.input);
        RichText rich = parse_bbcode(row.input, base);
        EXPECT_EQ(rich.parsed_text, row.parsed);
        // The text-only function must agree with the full parser on every row, including the one
        // where a tag separates bytes CE and B7: joined they would form one Greek letter, split
        // they count as two replacement characters.
        EXPECT_EQ(bbcode_parsed_text(row.input), row.parsed);
        // Asserted, not just expected, because the loop indexes rich.spans by the row's count.
        ASSERT_EQ(rich.spans.size(), row.spans.size());
        for (size_t i = 0; i < row.spans.size(); ++i) {
            TextStyle expected = base;
            row.spans[i].change(expected);
            EXPECT_EQ(rich.spans[i].text, row.spans[i].text) << "span " << i;
            EXPECT_TRUE(rich.spans[i].style == expected) << "span " << i << " style differs";
        }
    }
}

TEST(BbcodeTest, FontTagNamesAResourceFile) {
    RichText rich = parse_bbcode("[font=assets/fonts/x.ttf]a[/font]b");
    ASSERT_EQ(rich.spans.size(), 2u);
    // Only the end of the path is compared, which leaves open what directory is put in front of
    // it. The text after the closing tag must be back on the default face.
    EXPECT_TRUE(rich.spans[0].style.face.path.ends_with("assets/fonts/x.ttf"));
    EXPECT_TRUE(rich.spans[1].style.face.is_default());
}

TEST(BbcodeTest, ColorTexts) {
    struct ColorRow {
        char const* text;
        std::optional<Color> expected;
    };
    // Names match regardless of case, as "Red" shows. Wrong digit counts, non-hex digits, unknown
    // names and empty text give no value instead of a fallback colour.
    std::vector<ColorRow> const rows {
        { "white", Color(1, 1, 1) }, { "Red", Color(1, 0, 0) }, { "transparent", Color(0, 0, 0, 0) },
        { "#000", Color(0, 0, 0) }, { "#7ec8ff", hex("#7ec8ff") }, { "#ffd76a33", hex("#ffd76a33") },
        { "#12", std::nullopt }, { "#ggg", std::nullopt }, { "nope", std::nullopt }, { "", std::nullopt }, { "#", std::nullopt },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parse_text_color(row.text), row.expected);
    }
}

TEST(Utf8Test, CountsCodePointsAndSurvivesBrokenBytes) {
    // Four Chinese characters of three bytes each plus two ASCII letters make 14 bytes but 6 code
    // points.
    EXPECT_EQ(utf8::length("星夜絮语ab"), 6u);
    EXPECT_EQ(utf8::length("\xE6\x98"), 2u); // truncated sequence: one replacement per byte
    // FF cannot occur in UTF-8; it becomes one replacement character, and decoding picks up again
    // at the very next byte, so the z is kept.
    EXPECT_EQ(utf8::to_utf32("a\xFFz"), (std::u32string { U'a', utf8::replacement_character, U'z' }));
    // The emoji lies above U+FFFF and needs the four-byte form, while the two characters before it
    // take three bytes each.
    EXPECT_EQ(utf8::from_utf32(U"说话😀"), "说话😀");
}

} // namespace
