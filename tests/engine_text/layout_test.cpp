/*
 * Checks text layout from spans or BBCode down to lines, glyph quads and bars: where lines may
 * break, how they are aligned and spaced, how a partial reveal trims them, and how glyphs are
 * cached. Most tests go through layout_plain and then line_texts, which turns the character ranges
 * of the lines back into strings that can be compared. Positions in a layout are code point
 * indexes into the parsed text, with the end exclusive. Widths are compared with
 * measure_prefix_width, which must agree with the layout.
 */
#include <gtest/gtest.h>

#include "engine/ui/text/bbcode.h"
#include "engine/ui/text/text_layout.h"
#include "engine/ui/text/utf8.h"

using namespace engine;

namespace {

constexpr int size = 20;

TextStyle style_of_size(int font_size) {
    TextStyle style;
    style.font_size = font_size;
    return style;
}

// Lays out unmarked text at the shared size of 20 px. The tests pass a width of 0 when only
// newlines should break lines.
TextLayout layout_plain(std::string_view text, float width, TextAlignment alignment = TextAlignment::Left) {
    LayoutOptions options;
    options.width = width;
    options.alignment = alignment;
    return layout_text(plain_spans(text, style_of_size(size)), options);
}

// The characters of each line, trailing spaces and the newline left out.
std::vector<std::u32string> line_texts(TextLayout const& layout, std::string_view text) {
    // Line ranges count code points, not bytes, so the UTF-8 text has to be converted before it
    // can be cut by them.
    std::u32string chars = utf8::to_utf32(text);
    std::vector<std::u32string> lines;
    for (auto const& line : layout.lines) {
        std::u32string part = chars.substr(size_t(line.first_char), size_t(line.end_char - line.first_char));
        // A line keeps the space or newline it broke at inside its range. Stripping them lets the
        // expected strings show only what is seen, and a line holding just a newline comes out
        // empty.
        while (!part.empty() && (part.back() == U' ' || part.back() == U'\n'))
            part.pop_back();
        lines.push_back(part);
    }
    return lines;
}

std::string joined(std::vector<std::u32string> const& lines) {
    std::string out;
    for (auto const& line : lines)
        out += (out.empty() ? "" : "|") + utf8::from_utf32(line);
    return out;
}

TEST(CjkLineBreakTest, ProhibitedPunctuationNeverStartsOrEndsALine) {
    // Ideographs and full-width punctuation are one em wide: 100 px holds five.
    struct Row {
        char const* text;
        char const* lines;
    };
    // In the second row five ideographs would fit, but the full stop that follows may not start a
    // line, so 五 moves down with it and four remain. In the fourth row the opening bracket would
    // be fifth and may not end a line, so it moves down itself.
    std::vector<Row> const rows {
        { "一二三四五六七八", "一二三四五|六七八" },
        { "一二三四五。六七", "一二三四|五。六七" },
        { "一二三四五，」六", "一二三四|五，」六" },
        { "一二三四「五六」", "一二三四|「五六」" },
        { "一二三四（五）六七八九十", "一二三四|（五）六七|八九十" },
        { "你好，世界！这是一个测试。", "你好，世|界！这是一|个测试。" },
        { "第一行\n第二行很长很长的", "第一行|第二行很长|很长的" },
        { "。。。。。。。", "。。。。。。。" }, // nowhere to break: the line runs long rather than start with 。
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(joined(line_texts(layout_plain(row.text, 100), row.text)), row.lines);
    }
}

TEST(CjkLineBreakTest, RulesHoldAtEveryWidth) {
    // The text has no spaces or newlines, so line_texts strips nothing and the lines can be
    // compared with it unchanged once they are put together again.
    std::string const text = "他说：「今天的风很大，（我们）还是早点回去吧！」她点点头，没有说话……"
                             "过了一会儿，她才问：“你明天还来吗？”我说：《星夜》会再见。";
    // The narrowest width holds two ideographs of 20 px and the widest twenty. The text is longer
    // than that, so it wraps at each width tried.
    for (float width = 45; width <= 400; width += 7) {
        SCOPED_TRACE("width " + std::to_string(width));
        TextLayout layout = layout_plain(text, width);
        auto lines = line_texts(layout, text);
        ASSERT_GT(lines.size(), 1u);
        std::u32string all;
        for (size_t l = 0; l < lines.size(); ++l) {
            ASSERT_FALSE(lines[l].empty());
            // The first line starts where the text starts and the last ends where it ends, so
            // neither of those two edges is a break that the rules govern.
            if (l > 0) {
                EXPECT_FALSE(is_line_start_prohibited(lines[l].front())) << utf8::from_utf32(lines[l]);
            }
            if (l + 1 < lines.size()) {
                EXPECT_FALSE(is_line_end_prohibited(lines[l].back())) << utf8::from_utf32(lines[l]);
            }
            all += lines[l];
        }
        EXPECT_EQ(utf8::from_utf32(all), text); // nothing lost or repeated
    }
}

TEST(LatinWrapTest, BreaksAtSpacesGreedily) {
    std::string const text = "The quick brown fox jumps over the lazy dog and keeps on running far away";
    FontRef font = open_font({}, size);
    for (float width : { 120.0f, 180.0f, 260.0f }) {
        SCOPED_TRACE("width " + std::to_string(width));
        TextLayout layout = layout_plain(text, width);
        auto lines = line_texts(layout, text);
        ASSERT_GT(lines.size(), 1u);
        std::string rebuilt;
        for (size_t l = 0; l < lines.size(); ++l) {
            std::string line = utf8::from_utf32(lines[l]);
            // One space is put back for the one stripped at each break. A word cut in two would
            // gain a space here and the final comparison would fail.
            rebuilt += (l ? " " : "") + line;
            EXPECT_LE(layout.lines[l].width, width);
            EXPECT_NE(line.front(), ' ');
            if (l + 1 < lines.size()) {
                // Greedy: the next word would not have fitted.
                std::string next_word = utf8::from_utf32(lines[l + 1]).substr(0, utf8::from_utf32(lines[l + 1]).find(' '));
                std::string longer = line + " " + next_word;
                // The prefix length is counted in code points, so passing the full length measures
                // the entire string.
                EXPECT_GT(measure_prefix_width(longer, *font, int(utf8::length(longer))), width) << longer;
            }
        }
        EXPECT_EQ(rebuilt, text); // words are never split
    }
}

TEST(LatinWrapTest, AWordLongerThanTheLineBreaksInside) {
    std::string const text = "a supercalifragilisticexpialidocious word";
    TextLayout layout = layout_plain(text, 90);
    auto lines = line_texts(layout, text);
    ASSERT_GE(lines.size(), 4u);
    // The long word moves to a fresh line before it is broken, which leaves the first line with
    // nothing but the single letter.
    EXPECT_EQ(utf8::from_utf32(lines.front()), "a");
    for (auto const& line : layout.lines)
        EXPECT_LE(line.width, 90.0f);
}

TEST(LayoutTest, AlignmentAndExplicitLines) {
    TextLayout left = layout_plain("ab\nabcd", 0);
    ASSERT_EQ(left.lines.size(), 2u);
    EXPECT_EQ(left.lines[0].x, 0);
    EXPECT_GT(left.lines[1].y, left.lines[0].y);
    // With no width limit the block is as wide as its longest line, here the second.
    EXPECT_FLOAT_EQ(left.size.x, left.lines[1].width);
    EXPECT_FLOAT_EQ(left.size.y, left.lines[0].height + left.lines[1].height);

    TextLayout right = layout_plain("ab\nabcd", 200, TextAlignment::Right);
    EXPECT_FLOAT_EQ(right.lines[0].x + right.lines[0].width, 200);
    TextLayout center = layout_plain("ab", 200, TextAlignment::Center);
    // The tolerance of half a pixel leaves room for an x that is rounded to a whole pixel.
    EXPECT_NEAR(center.lines[0].x, (200 - center.lines[0].width) / 2, 0.5);

    // A [right] tag aligns its own line only.
    RichText rich = parse_bbcode("[right]r[/right]\nl", style_of_size(size));
    LayoutOptions options;
    options.width = 200;
    options.line_spacing = 6;
    TextLayout mixed = layout_text(rich.spans, options);
    ASSERT_EQ(mixed.lines.size(), 2u);
    EXPECT_FLOAT_EQ(mixed.lines[0].x + mixed.lines[0].width, 200);
    EXPECT_EQ(mixed.lines[1].x, 0);
    // Line spacing is added between lines: the second line starts 6 px below the bottom of the
    // first.
    EXPECT_FLOAT_EQ(mixed.lines[1].y, mixed.lines[0].height + 6);

    // A trailing newline opens an empty last line.
    EXPECT_EQ(layout_plain("a\n", 0).lines.size(), 2u);
    // Empty text has no lines at all, unlike text that ends in a newline.
    EXPECT_TRUE(layout_plain("", 0).lines.empty());
}

TEST(LayoutTest, VisibleCharactersCountParsedCodePoints) {
    RichText rich = parse_bbcode("[b]ab[/b] c\n[u]说话[/u]", style_of_size(size));
    TextLayout layout = layout_text(rich.spans);
    ASSERT_EQ(layout.character_count, 7); // a b space c newline 说 话
    // The space and the newline count as characters but have no quads, so seven characters give
    // five.
    ASSERT_EQ(layout.glyph_quads.size(), 5u);
    // The argument is how many characters are revealed, not how many glyphs. A negative number or
    // one past the end reveals everything.
    auto shown = [&](int visible) {
        return std::count_if(layout.glyph_quads.begin(), layout.glyph_quads.end(), [&](GlyphQuad const& q) { return q.is_visible(visible); });
    };
    EXPECT_EQ(shown(0), 0);
    EXPECT_EQ(shown(2), 2);
    EXPECT_EQ(shown(3), 2); // the space draws nothing
    // Five characters reach through the newline: a, b, space, c and newline, of which three have
    // quads.
    EXPECT_EQ(shown(5), 3);
    EXPECT_EQ(shown(6), 4);
    EXPECT_EQ(shown(-1), 5);
    EXPECT_EQ(shown(100), 5);

    // The underline under 说话 is one bar that a reveal trims character by character.
    ASSERT_EQ(layout.decorations.size(), 1u);
    TextBar const& bar = layout.decorations[0];
    EXPECT_EQ(bar.first_char, 5);
    EXPECT_EQ(bar.end_char, 7);
    // The bar starts at character 5, and five revealed characters are 0 to 4, so no part of it
    // shows yet.
    EXPECT_FALSE(layout.visible_part(bar, 5));
    auto half = layout.visible_part(bar, 6);
    ASSERT_TRUE(half);
    // Six revealed characters include 说 but not 话, so the bar is cut to the advance of the first.
    EXPECT_FLOAT_EQ(half->width, layout.chars[5].advance);
    EXPECT_EQ(layout.visible_part(bar, -1), bar.rect);
}

TEST(LayoutTest, OutlinesBackgroundsAndSizesFollowTheMarkup) {
    // Tags do not count as characters: 字 is 0, a is 1, b is 2 and 大 is 3. The indexes below rely
    // on this.
    RichText rich = parse_bbcode("[outline_size=3][outline_color=black]字[/outline_color][/outline_size]"
                                 "[bg_color=#ff000080]ab[/bg_color][font_size=40]大[/font_size]",
                                 style_of_size(size));
    TextLayout layout = layout_text(rich.spans);
    ASSERT_EQ(layout.outline_quads.size(), 1u);
    GlyphQuad const& outline = layout.outline_quads[0];
    GlyphQuad const& glyph = layout.glyph_quads[0];
    EXPECT_EQ(outline.char_index, 0);
    EXPECT_EQ(outline.color, Color(0, 0, 0));
    // The stroke surrounds the glyph on every side.
    EXPECT_LT(outline.dest.x, glyph.dest.x);
    EXPECT_LT(outline.dest.y, glyph.dest.y);
    EXPECT_GT(outline.dest.right(), glyph.dest.right());
    EXPECT_GT(outline.dest.bottom(), glyph.dest.bottom());

    ASSERT_EQ(layout.backgrounds.size(), 1u);
    EXPECT_EQ(layout.backgrounds[0].first_char, 1);
    EXPECT_EQ(layout.backgrounds[0].end_char, 3);
    EXPECT_FLOAT_EQ(layout.backgrounds[0].rect.x, layout.chars[1].x);
    // The background ends where the next character begins, so it spans the full advances of a and
    // b and not just their ink.
    EXPECT_FLOAT_EQ(layout.backgrounds[0].rect.right(), layout.chars[3].x);

    // The font size doubles from 20 to 40, but the two ideographs differ in shape, so their ink
    // heights are only required to differ by a factor of 1.6.
    EXPECT_GT(layout.glyph_quads.back().dest.height, glyph.dest.height * 1.6f);
    EXPECT_FLOAT_EQ(layout.chars[3].advance, 40);
}

TEST(PrefixWidthTest, MonotonicAndEqualToTheLineWidthAtFullLength) {
    FontRef font = open_font({}, 30);
    // Pairs such as AV, Wa and Ty are drawn closer together in many fonts. Each longer prefix must
    // still be wider than the one before.
    for (std::string text : { "星夜絮语，夜空中最亮的星", "Starry night, AV Wa Ty.", "混合 mixed 文字" }) {
        SCOPED_TRACE(text);
        int length = int(utf8::length(text));
        float previous = 0;
        EXPECT_EQ(measure_prefix_width(text, *font, 0), 0);
        for (int k = 1; k <= length; ++k) {
            float width = measure_prefix_width(text, *font, k);
            EXPECT_GT(width, previous) << "k = " << k;
            previous = width;
        }
        TextStyle style = style_of_size(30);
        EXPECT_FLOAT_EQ(previous, layout_text(plain_spans(text, style)).size.x);
        // A count past the end is treated as the full length.
        EXPECT_FLOAT_EQ(measure_prefix_width(text, *font, length + 5), previous);
        // Entry k - 1 holds the width of the first k characters. There is no entry for the empty
        // prefix, so the size equals the length and the last entry is the full width.
        auto all = prefix_widths(text, *font);
        ASSERT_EQ(int(all.size()), length);
        EXPECT_FLOAT_EQ(all.back(), previous);
    }
}

TEST(GlyphCacheTest, LayoutAndMeasuringReuseRenderedGlyphs) {
    GlyphCache cache(256);
    LayoutOptions options;
    options.glyphs = &cache;
    options.width = 120;
    std::string const text = "夜空中最亮的星，能否听清 Starry";
    layout_text(plain_spans(text, style_of_size(24)), options);
    uint64_t renders = cache.render_count();
    // Equal counts mean that no glyph was rendered twice, though the text repeats some characters.
    EXPECT_EQ(renders, cache.glyph_count());
    std::vector<uint64_t> versions;
    for (int p = 0; p < cache.page_count(); ++p)
        versions.push_back(cache.page_version(p));

    TextLayout again = layout_text(plain_spans(text, style_of_size(24)), options);
    // Measuring at the same face and size must find its glyphs in the cache and render none.
    measure_prefix_width(text, *open_font({}, 24), 5, &cache);
    EXPECT_EQ(cache.render_count(), renders);
    for (int p = 0; p < cache.page_count(); ++p)
        EXPECT_EQ(cache.page_version(p), versions[size_t(p)]);

    // Every quad's source lies inside its page, and pages fill as glyphs arrive.
    for (auto const& quad : again.glyph_quads) {
        ASSERT_LT(quad.page, cache.page_count());
        EXPECT_LE(quad.source_x + quad.source_width, cache.page_size());
        EXPECT_LE(quad.source_y + quad.source_height, cache.page_size());
    }
    std::u32string many;
    // If each of these 200 ideographs took a 24 px square they would need 115,200 pixels, while
    // one 256 px page has 65,536.
    for (char32_t ch = 0x4E00; ch < 0x4E00 + 200; ++ch)
        many.push_back(ch);
    layout_text(plain_spans(utf8::from_utf32(many), style_of_size(24)), options);
    EXPECT_GT(cache.page_count(), 1); // 256 px pages overflow
    EXPECT_EQ(cache.render_count(), cache.glyph_count());
}

} // namespace
