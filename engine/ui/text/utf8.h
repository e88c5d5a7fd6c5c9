// UTF-8 decoding for text layout. Texts count characters as Unicode code
// points; a malformed byte decodes as U+FFFD and counts as one character, so
// every text has a well-defined length.
#pragma once

#include <string>
#include <string_view>

namespace engine::utf8 {

inline constexpr char32_t replacement_character = 0xFFFD;

// Decodes the code point at `pos` and moves `pos` past it. `pos` must be
// below text.size().
char32_t decode(std::string_view text, size_t& pos);

// Number of code points.
size_t length(std::string_view text);

std::u32string to_utf32(std::string_view text);
void append(std::string& out, char32_t code_point);
std::string from_utf32(std::u32string_view text);

} // namespace engine::utf8
