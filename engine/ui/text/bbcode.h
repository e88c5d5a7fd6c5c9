// The rich-text markup: [b] [i] [u] [s] [color=c] [bg_color=c]
// [outline_size=n] [outline_color=c] [font_size=n] [font=path] [left] [center]
// [right], and [lb] / [rb] for literal brackets. Whatever is not a well-formed
// known tag, and every closing tag with no open tag of its name, is text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"
#include "engine/ui/text/text_span.h"

namespace engine {

struct RichText {
    std::vector<TextSpan> spans;
    // The text as shown: every tag removed.
    std::string parsed_text;
};

// Adjacent runs with the same style are merged; empty runs are dropped.
// Malformed UTF-8 comes out as U+FFFD.
RichText parse_bbcode(std::string_view source, TextStyle const& base = {});
std::string bbcode_parsed_text(std::string_view source);

// Colour names (white, red, gold, ...) and #rgb / #rgba / #rrggbb / #rrggbbaa.
std::optional<Color> parse_text_color(std::string_view text);

// Font sizes a [font_size] tag accepts; others leave the tag as text.
inline constexpr int max_markup_font_size = 256;
inline constexpr int max_markup_outline_size = 32;

} // namespace engine
