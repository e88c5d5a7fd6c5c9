// Rich-text layout: spans in, lines and ready-to-draw quads out. The result is
// CPU-side data; a control draws its quads from the glyph cache's pages.
//
// Lines wrap at spaces in Latin text and between any two CJK characters, but
// never so that a line starts with closing punctuation (。，、！？ ...) or ends
// with opening punctuation (（「『 ...). A word longer than the width breaks
// where it must.
//
// Every character of the parsed text (code points; a newline counts as one)
// has an index, and every quad and rectangle carries the indices it shows, so
// a typewriter reveal changes visible_characters without laying out again.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/value.h"
#include "engine/ui/text/font.h"
#include "engine/ui/text/glyph_cache.h"
#include "engine/ui/text/text_span.h"

namespace engine {

enum class VerticalAlignment { Top, Center, Bottom };

struct LayoutOptions {
    float width { 0 };  // wrap width in pixels; 0: no wrapping
    float height { 0 }; // box height for vertical alignment; 0: as tall as the text
    TextAlignment alignment { TextAlignment::Left };
    VerticalAlignment vertical_alignment { VerticalAlignment::Top };
    float line_spacing { 0 }; // extra pixels between lines
    GlyphCache* glyphs { nullptr }; // null: GlyphCache::shared()
};

struct TextRect {
    float x { 0 };
    float y { 0 };
    float width { 0 };
    float height { 0 };

    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool operator==(TextRect const&) const = default;
};

struct GlyphQuad {
    int page { 0 };
    // Source rectangle in the page, in pixels.
    int source_x { 0 };
    int source_y { 0 };
    int source_width { 0 };
    int source_height { 0 };
    TextRect dest;
    Color color;
    int char_index { 0 };

    bool is_visible(int visible_characters) const { return visible_characters < 0 || char_index < visible_characters; }
};

// A background, underline or strike-through bar over the characters
// [first_char, end_char) of one line.
struct TextBar {
    TextRect rect;
    Color color;
    int first_char { 0 };
    int end_char { 0 };
};

struct LayoutLine {
    int first_char { 0 };
    int end_char { 0 }; // one past the last character, the line's newline included
    float x { 0 };      // left of the first character after alignment
    float y { 0 };      // top of the line
    float width { 0 };  // without trailing spaces
    float height { 0 };
    float baseline { 0 }; // y of the baseline
};

// Where each parsed character sits: the pen position and advance, on its line.
struct CharBox {
    int line { 0 };
    float x { 0 };
    float advance { 0 };
};

struct TextLayout {
    std::vector<LayoutLine> lines;
    // Drawing order: backgrounds, outlines, glyphs, then underline and strike bars.
    std::vector<TextBar> backgrounds;
    std::vector<GlyphQuad> outline_quads;
    std::vector<GlyphQuad> glyph_quads;
    std::vector<TextBar> decorations;
    std::vector<CharBox> chars;
    Vec2 size;               // width of the widest line (or the wrap width), total height
    int character_count { 0 };

    // The part of a bar that covers visible characters; nullopt when none does.
    std::optional<TextRect> visible_part(TextBar const& bar, int visible_characters) const;
};

TextLayout layout_text(std::vector<TextSpan> const& spans, LayoutOptions const& options = {});

// Width of the first k characters of a plain text set on one line (k is
// clamped to the text's length), the way layout_text places them.
float measure_prefix_width(std::string_view text, Font const& font, int k, GlyphCache* glyphs = nullptr);
// All prefix widths at once: entry k-1 is the width of the first k characters.
std::vector<float> prefix_widths(std::string_view text, Font const& font, GlyphCache* glyphs = nullptr);

// The line-breaking classes, exposed for the markup tools and tests.
bool is_cjk(char32_t ch);
bool is_line_start_prohibited(char32_t ch);
bool is_line_end_prohibited(char32_t ch);

} // namespace engine
