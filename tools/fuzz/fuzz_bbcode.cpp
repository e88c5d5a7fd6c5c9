// Markup from timelines and saves goes straight into rich-text labels: parsing
// and laying out any byte string must neither crash nor break the layout's
// own invariants.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/ui/text/bbcode.h"
#include "engine/ui/text/text_layout.h"
#include "engine/ui/text/utf8.h"

using namespace engine;

namespace {

// A trap ends the process at once, so the fuzzer keeps the input as a crash; unlike assert, it
// still fires in builds with NDEBUG.
void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool quiet = [] {
        log::set_stderr_level(LogLevel::Error);
        return true;
    }();
    (void)quiet;
    // Shared by all inputs, so glyphs build up from run to run. Clearing happens only before a
    // layout, because the quads checked below refer to the cache's current pages.
    static GlyphCache glyphs(512);
    if (size > 4096)
        return 0;
    // Random code points fill pages fast; start over now and then.
    if (glyphs.glyph_count() > 4000)
        glyphs.clear();

    std::string_view source(reinterpret_cast<char const*>(data), size);
    TextStyle base;
    base.font_size = 18;
    RichText rich = parse_bbcode(source, base);
    std::string joined;
    for (auto const& span : rich.spans)
        joined += span.text;
    // The layout gets the spans but is measured against parsed_text below, so the two must hold
    // the same bytes in the same order.
    check(joined == rich.parsed_text);

    for (float width : { 0.0f, 160.0f }) {
        LayoutOptions options;
        options.width = width;
        options.glyphs = &glyphs;
        options.alignment = TextAlignment::Center;
        TextLayout layout = layout_text(rich.spans, options);
        int count = layout.character_count;
        // parsed_text is the same for both widths, so wrapping may neither add nor drop a
        // character.
        check(size_t(count) == utf8::length(rich.parsed_text));
        check(layout.chars.size() == size_t(count));
        int next_line_start = 0;
        for (auto const& line : layout.lines) {
            // Lines are half-open ranges without gaps or overlaps: 5 characters may split into
            // [0,3) and [3,5). An empty line is allowed.
            check(line.first_char == next_line_start && line.end_char >= line.first_char);
            next_line_start = line.end_char;
        }
        // Catches a lost tail; without lines, count must be 0.
        check(next_line_start == count);
        for (auto const* quads : { &layout.glyph_quads, &layout.outline_quads }) {
            for (auto const& quad : *quads) {
                check(quad.char_index >= 0 && quad.char_index < count);
                check(quad.page >= 0 && quad.page < glyphs.page_count());
            }
        }
        for (auto const* bars : { &layout.backgrounds, &layout.decorations }) {
            for (auto const& bar : *bars) {
                check(bar.first_char < bar.end_char && bar.end_char <= count);
                // The result is dropped, as the call only has to survive. With count 5 it gets 2,
                // inside a bar over [1,4).
                layout.visible_part(bar, count / 2);
            }
        }
    }
    return 0;
}
