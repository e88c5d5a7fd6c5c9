/*
 * Lays out styled text as quads and bars. layout_text() opens the fonts of each span, Shaper
 * decodes the text into one Item per code point and fetches its glyphs, and break_lines() gives
 * each item its x and returns the line ranges. layout_text() then measures the lines and, in a
 * second pass, aligns them and emits the output. Items hold plain pointers to fonts and cached
 * glyphs, so the font references must outlive them and the glyph cache must not be cleared during
 * a layout. prefix_widths() uses the same Shaper without breaking lines.
 */
#include "engine/ui/text/text_layout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/ui/text/utf8.h"

namespace engine {

namespace {

bool in(char32_t ch, std::u32string_view set) {
    return set.find(ch) != std::u32string_view::npos;
}

// Closing punctuation, small kana, iteration and prolonged-sound marks,
// ellipses and dashes: a line never starts with these.
constexpr std::u32string_view line_start_prohibited =
    U"。，、．！？；：）」』】》〉〕〗〙〛｝］〞”’…‥—–·・～〜ー々ゝゞヽヾ"
    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
    U"!),.:;?]}%％°′″℃｡､｣";
// Opening brackets and quotes: a line never ends with these.
constexpr std::u32string_view line_end_prohibited = U"（「『【《〈〔〖〘〚｛［〝“‘([{￥＄$£｢";

// Spaces may hang past the wrap width and do not count at the end of a line. A newline is not one
// of them; it is handled on its own.
bool is_space(char32_t ch) {
    return ch == U' ' || ch == U'\t' || ch == 0x3000 || ch == 0xA0;
}

// break_lines() fills in x, Shaper the other fields. The index of an item is also its character
// index in the layout.
struct Item {
    char32_t ch { 0 };
    int span { 0 };
    Font const* font { nullptr };
    Glyph const* glyph { nullptr };
    Glyph const* outline { nullptr };
    float x { 0 };       // pen position within its line
    float advance { 0 };
};

struct SpanFonts {
    FontRef main;
    FontRef outline;
    FontRef fallback; // the default font, for characters the main font lacks
};

// Turns text into positioned items: picks fonts, fetches glyphs (rendering
// the missing ones in one batch) and applies kerning.
class Shaper {
public:
    explicit Shaper(GlyphCache& glyphs) : m_glyphs(glyphs) { }

    void add_span(std::string_view text, int span, SpanFonts const& fonts) {
        for (size_t pos = 0; pos < text.size();) {
            Item item;
            item.ch = utf8::decode(text, pos);
            item.span = span;
            item.font = fonts.main.get();
            // Blanks stay in the main font, so their width comes from it. If neither font has a
            // character, the main font keeps it too.
            bool drawable = item.ch > 0x20 && !is_space(item.ch) && item.ch != 0x7F;
            if (drawable && fonts.fallback && fonts.fallback != fonts.main && !fonts.main->has_glyph(item.ch)
                && fonts.fallback->has_glyph(item.ch))
                item.font = fonts.fallback.get();
            m_items.push_back(item);
            m_outline_fonts.push_back(fonts.outline.get());
        }
    }

    std::vector<Item>& shape() {
        // One batch per font, so a page of new text renders in one go.
        std::unordered_map<Font const*, std::vector<char32_t>> wanted;
        for (size_t i = 0; i < m_items.size(); ++i) {
            char32_t ch = glyph_char(m_items[i].ch);
            wanted[m_items[i].font].push_back(ch);
            if (Font const* outline = outline_font(i))
                wanted[outline].push_back(ch);
        }
        for (auto& [font, chars] : wanted)
            m_glyphs.prepare(*font, chars);
        for (size_t i = 0; i < m_items.size(); ++i) {
            Item& item = m_items[i];
            char32_t ch = glyph_char(item.ch);
            // Keeping the address works because the cache does not move its entries when later
            // glyphs are added.
            item.glyph = &m_glyphs.glyph(*item.font, ch);
            if (Font const* outline = outline_font(i))
                item.outline = &m_glyphs.glyph(*outline, ch);
            // A tab is four spaces wide wherever it falls, with no tab stops: a 5 px space gives
            // 20 px.
            if (item.ch == U'\n' || item.ch == U'\r')
                item.advance = 0;
            else if (item.ch == U'\t')
                item.advance = item.glyph->advance * 4;
            else
                item.advance = item.glyph->advance;
        }
        return m_items;
    }

    // Kerning between two neighbours set in the same font. CJK faces carry
    // no pair kerning worth the lookup.
    static float kerning(Item const& left, Item const& right) {
        if (left.font != right.font || left.ch >= 0x2E80 || right.ch >= 0x2E80 || left.ch < 0x21 || right.ch < 0x21)
            return 0;
        return float(left.font->kerning(left.ch, right.ch));
    }

private:
    // Tabs take the width of spaces; line breaks draw nothing.
    static char32_t glyph_char(char32_t ch) { return ch == U'\t' ? U' ' : ch; }
    // The outline variant is a separate Font, so the match is made by path rather than by address.
    Font const* outline_font(size_t i) const {
        Font const* outline = m_outline_fonts[i];
        // A character taken from the fallback font is outlined in that font too.
        if (outline && m_items[i].font->path() != outline->path())
            return nullptr;
        return outline;
    }

    GlyphCache& m_glyphs;
    std::vector<Item> m_items;
    std::vector<Font const*> m_outline_fonts;
};

SpanFonts fonts_for(TextStyle const& style) {
    SpanFonts fonts;
    FontStyle font_style_value = font_style(style.bold, style.italic);
    fonts.main = open_font(style.face, style.font_size, font_style_value);
    if (style.outline_size > 0)
        fonts.outline = open_font(style.face, style.font_size, font_style_value, style.outline_size);
    fonts.fallback = default_font(style.font_size, font_style_value);
    return fonts;
}

// Half open: the characters [begin, end), with a newline belonging to the line it ends.
struct LineRange {
    int begin { 0 };
    int end { 0 };
};

// Greedy line breaking. A break before item i is allowed unless i is a space,
// i may not start a line or i-1 may not end one; it is a good break after a
// space or next to a CJK character. Overflow breaks at the last good break,
// else at the last allowed one, else the line runs long.
std::vector<LineRange> break_lines(std::vector<Item>& items, float width) {
    // A break can lie several items back. The loop then resumes there, and the items after it get
    // a new x counted from the new line's start.
    std::vector<LineRange> lines;
    int const count = int(items.size());
    int line_start = 0;
    int i = 0;
    float pen = 0;
    int last_good = -1;
    int last_allowed = -1;
    auto start_line = [&](int at) {
        line_start = at;
        i = at;
        pen = 0;
        last_good = last_allowed = -1;
    };
    while (i < count) {
        Item& item = items[size_t(i)];
        if (item.ch == U'\n') {
            item.x = pen;
            lines.push_back({ line_start, i + 1 });
            start_line(i + 1);
            continue;
        }
        float x = pen;
        // The first item of a line stays on it however wide it is, so each pass makes progress. It
        // gets no kerning, as its neighbour is on another line.
        if (i > line_start) {
            Item const& prev = items[size_t(i - 1)];
            x += Shaper::kerning(prev, item);
            bool allowed = !is_space(item.ch) && !is_line_start_prohibited(item.ch) && !is_line_end_prohibited(prev.ch);
            if (allowed) {
                last_allowed = i;
                if (is_space(prev.ch) || is_cjk(prev.ch) || is_cjk(item.ch))
                    last_good = i;
            }
            // The 0.01 absorbs rounding in the summed advances. With width 50 and 10 px per
            // character, the d of "abc def" ends at exactly 50 and fits; the e would end at 60, so
            // the line breaks at item 4, after the space.
            if (width > 0 && !is_space(item.ch) && x + item.advance > width + 0.01f) {
                // Inside a long Latin word there is no good break, so the last allowed one is
                // used, usually right before the item that overflows. With -1 in both, the test
                // below fails and the item is placed past the width.
                int at = last_good > line_start ? last_good : last_allowed;
                if (at > line_start) {
                    lines.push_back({ line_start, at });
                    start_line(at);
                    continue;
                }
            }
        }
        item.x = x;
        pen = x + item.advance;
        ++i;
    }
    // A final newline opens one more, empty line: "a\n" gives [0, 2) and [2, 2). Without text
    // there are no lines at all.
    bool ends_with_newline = count > 0 && items.back().ch == U'\n';
    if (line_start < count || ends_with_newline)
        lines.push_back({ line_start, count });
    return lines;
}

// Joins the cells of neighbouring characters into one bar, so that a run of equal style yields a
// single TextBar. Characters must arrive in index order.
class BarBuilder {
public:
    explicit BarBuilder(std::vector<TextBar>& out) : m_out(out) { }

    void add(TextRect rect, Color color, int char_index, int line) {
        // The line is compared separately because a TextBar does not record it, and the last
        // character of one line and the first of the next can have consecutive indices.
        if (!m_out.empty() && m_line == line && m_out.back().color == color && m_out.back().rect.y == rect.y
            && m_out.back().rect.height == rect.height && m_out.back().end_char == char_index) {
            TextBar& bar = m_out.back();
            bar.rect.width = std::max(bar.rect.width, rect.right() - bar.rect.x);
            bar.end_char = char_index + 1;
            return;
        }
        m_out.push_back({ rect, color, char_index, char_index + 1 });
        m_line = line;
    }

private:
    std::vector<TextBar>& m_out;
    int m_line { -1 };
};

GlyphQuad make_quad(Glyph const& glyph, float pen_x, float baseline, Color color, int char_index) {
    GlyphQuad quad;
    quad.page = glyph.page;
    quad.source_x = glyph.x;
    quad.source_y = glyph.y;
    quad.source_width = glyph.width;
    quad.source_height = glyph.height;
    // The target has the size of the source, so glyphs are placed unscaled. y grows downwards: a
    // baseline of 20 and an offset_y of -15 put the top at 5.
    quad.dest = { pen_x + float(glyph.offset_x), baseline + float(glyph.offset_y), float(glyph.width), float(glyph.height) };
    quad.color = color;
    quad.char_index = char_index;
    return quad;
}

} // namespace

// Covers kana, Hangul, CJK punctuation and fullwidth forms as well as ideographs, so break_lines()
// prefers breaks next to these too.
bool is_cjk(char32_t ch) {
    return (ch >= 0x2E80 && ch <= 0x2FDF) || (ch >= 0x3000 && ch <= 0x30FF) || (ch >= 0x3100 && ch <= 0x31FF)
        || (ch >= 0x3200 && ch <= 0x4DBF) || (ch >= 0x4E00 && ch <= 0x9FFF) || (ch >= 0xA000 && ch <= 0xA4CF)
        || (ch >= 0xAC00 && ch <= 0xD7AF) || (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFE30 && ch <= 0xFE4F)
        || (ch >= 0xFF00 && ch <= 0xFFEF) || (ch >= 0x20000 && ch <= 0x3FFFF);
}

bool is_line_start_prohibited(char32_t ch) {
    return in(ch, line_start_prohibited);
}

bool is_line_end_prohibited(char32_t ch) {
    return in(ch, line_end_prohibited);
}

TextLayout layout_text(std::vector<TextSpan> const& spans, LayoutOptions const& options) {
    GlyphCache& glyphs = options.glyphs ? *options.glyphs : GlyphCache::shared();
    TextLayout layout;
    Shaper shaper(glyphs);
    std::vector<SpanFonts> span_fonts;
    span_fonts.reserve(spans.size());
    for (size_t s = 0; s < spans.size(); ++s) {
        span_fonts.push_back(fonts_for(spans[s].style));
        shaper.add_span(spans[s].text, int(s), span_fonts.back());
    }
    std::vector<Item>& items = shaper.shape();
    layout.character_count = int(items.size());
    if (items.empty())
        return layout;

    std::vector<LineRange> ranges = break_lines(items, std::max(0.0f, options.width));

    // Vertical metrics and width of each line.
    float content_width = 0;
    float y = 0;
    for (size_t l = 0; l < ranges.size(); ++l) {
        auto [begin, end] = ranges[l];
        // An empty line takes the metrics of the character before it.
        int metrics_from = begin < end ? begin : std::max(0, begin - 1);
        int ascent = 0, descent = 0, skip = 0;
        float width = 0;
        // In "a\n" the last line is [2, 2), so the loop runs once, for the newline at index 1, and
        // takes its font.
        for (int i = metrics_from; i < std::max(end, metrics_from + 1); ++i) {
            Font const& font = *items[size_t(i)].font;
            ascent = std::max(ascent, font.ascent());
            // Descents are negative below the baseline, hence min() here and the subtraction in
            // the height: ascent 20, descent -5 and skip 24 give 25.
            descent = std::min(descent, font.descent());
            skip = std::max(skip, font.line_skip());
            // Trailing spaces do not extend the width, while spaces between words are covered by
            // the word after them.
            if (i < end && !is_space(items[size_t(i)].ch) && items[size_t(i)].ch != U'\n')
                width = std::max(width, items[size_t(i)].x + items[size_t(i)].advance);
        }
        LayoutLine line;
        line.first_char = begin;
        line.end_char = end;
        line.width = width;
        line.height = float(std::max(skip, ascent - descent));
        line.y = y;
        line.baseline = y + float(ascent);
        y += line.height + (l + 1 < ranges.size() ? options.line_spacing : 0.0f);
        content_width = std::max(content_width, width);
        layout.lines.push_back(line);
    }
    layout.size = Vec2(content_width, y);

    float box_width = options.width > 0 ? options.width : content_width;
    // The offset turns negative when the text is taller than the box: centring 80 px in 50 gives
    // -15, so it sticks out equally at both ends.
    float offset_y = 0;
    if (options.height > 0 && options.vertical_alignment != VerticalAlignment::Top)
        offset_y = std::round(options.vertical_alignment == VerticalAlignment::Center ? (options.height - y) * 0.5f : options.height - y);

    layout.chars.resize(items.size());
    BarBuilder backgrounds(layout.backgrounds);
    BarBuilder underlines(layout.decorations);
    // Strikes are gathered apart, because they have to follow every underline in decorations.
    std::vector<TextBar> strikes;
    BarBuilder strike_bars(strikes);
    for (size_t l = 0; l < layout.lines.size(); ++l) {
        LayoutLine& line = layout.lines[l];
        line.y += offset_y;
        line.baseline += offset_y;
        // The span of a line's first character decides for the whole line, even if later spans on
        // it differ.
        TextAlignment alignment = options.alignment;
        if (line.first_char < line.end_char)
            alignment = spans[size_t(items[size_t(line.first_char)].span)].style.alignment.value_or(options.alignment);
        // A 151 px line in a 200 px box leaves 49, and centring rounds 24.5 to 25.
        float free = box_width - line.width;
        // Whole pixels keep glyph edges sharp.
        line.x = alignment == TextAlignment::Left ? 0.0f : std::round(alignment == TextAlignment::Center ? free * 0.5f : free);

        for (int i = line.first_char; i < line.end_char; ++i) {
            Item const& item = items[size_t(i)];
            TextStyle const& style = spans[size_t(item.span)].style;
            float pen_x = line.x + item.x;
            // Newlines get a box as well, so chars can be indexed by character number.
            layout.chars[size_t(i)] = { int(l), pen_x, item.advance };
            if (item.ch == U'\n')
                continue;
            // A background reaches the next character's pen, so kerning leaves no gaps.
            float cell = item.advance;
            // With an advance of 12 and kerning of -1 the cell is 11.
            if (i + 1 < line.end_char && items[size_t(i + 1)].ch != U'\n')
                cell = items[size_t(i + 1)].x - item.x;
            if (style.background)
                backgrounds.add({ pen_x, line.y, cell, line.height }, *style.background, i, int(l));
            if (item.outline && item.outline->has_bitmap())
                layout.outline_quads.push_back(make_quad(*item.outline, pen_x, line.baseline, style.outline_color, i));
            if (item.glyph->has_bitmap())
                layout.glyph_quads.push_back(make_quad(*item.glyph, pen_x, line.baseline, style.color, i));
            Font const& font = *item.font;
            float thickness = std::round(font.line_thickness());
            if (style.underline)
                underlines.add({ pen_x, std::round(line.baseline + font.underline_offset()), cell, thickness }, style.color, i, int(l));
            if (style.strike)
                strike_bars.add({ pen_x, std::round(line.baseline + font.strike_offset()), cell, thickness }, style.color, i, int(l));
        }
    }
    layout.decorations.insert(layout.decorations.end(), strikes.begin(), strikes.end());
    return layout;
}

std::optional<TextRect> TextLayout::visible_part(TextBar const& bar, int visible_characters) const {
    if (visible_characters < 0 || visible_characters >= bar.end_char)
        return bar.rect;
    if (visible_characters <= bar.first_char)
        return std::nullopt;
    // The index is in range, since visible_characters lies between 1 and end_char - 1 here. For a
    // bar over [4, 10) and 6 visible characters, the bar ends at the right edge of character 5.
    CharBox const& last = chars[size_t(visible_characters - 1)];
    TextRect rect = bar.rect;
    rect.width = std::max(0.0f, last.x + last.advance - rect.x);
    return rect;
}

std::vector<float> prefix_widths(std::string_view text, Font const& font, GlyphCache* glyphs) {
    GlyphCache& cache = glyphs ? *glyphs : GlyphCache::shared();
    Shaper shaper(cache);
    SpanFonts fonts;
    // The Font is owned by the font cache; borrow it without taking ownership.
    fonts.main = FontRef(FontRef(), &font);
    FontRef fallback = default_font(font.size(), font.style());
    if (fallback.get() != &font)
        fonts.fallback = fallback;
    shaper.add_span(text, 0, fonts);
    std::vector<Item>& items = shaper.shape();
    std::vector<float> widths;
    widths.reserve(items.size());
    float pen = 0;
    // Kerning counts towards the right-hand character: advances 10 and 12 with kerning -1 give 10
    // and 21.
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            pen += Shaper::kerning(items[i - 1], items[i]);
        pen += items[i].advance;
        widths.push_back(pen);
    }
    return widths;
}

float measure_prefix_width(std::string_view text, Font const& font, int k, GlyphCache* glyphs) {
    if (k <= 0)
        return 0;
    // The whole text is shaped on each call, so a caller that needs several prefixes does better
    // with one call to prefix_widths().
    auto widths = prefix_widths(text, font, glyphs);
    if (widths.empty())
        return 0;
    return widths[size_t(std::min<size_t>(size_t(k), widths.size()) - 1)];
}

} // namespace engine
