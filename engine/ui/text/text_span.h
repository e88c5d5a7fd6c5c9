// A run of text with one look: what the rich-text parser produces and what
// layout consumes. Plain labels make a single span.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"
#include "engine/ui/text/font.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

struct TextStyle {
    FontFace face;
    int font_size { 28 };
    bool bold { false };
    bool italic { false };
    bool underline { false };
    bool strike { false };
    Color color { 1, 1, 1, 1 };
    std::optional<Color> background;
    int outline_size { 0 };
    Color outline_color { 0, 0, 0, 1 };
    // Set by [left] [center] [right]; otherwise the layout's own alignment.
    std::optional<TextAlignment> alignment;

    bool operator==(TextStyle const&) const = default;
};

struct TextSpan {
    std::string text;
    TextStyle style;

    bool operator==(TextSpan const&) const = default;
};

inline std::vector<TextSpan> plain_spans(std::string_view text, TextStyle const& style = {}) {
    return { TextSpan { std::string(text), style } };
}

} // namespace engine
