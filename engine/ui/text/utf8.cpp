/*
 * Converts between UTF-8 bytes and code points, replacing whatever is malformed with U+FFFD
 * instead of failing. The counting and UTF-32 conversions step through the text with decode, so
 * they agree on where characters begin. The way back goes through append, one code point at a
 * time.
 */
#include "engine/ui/text/utf8.h"

namespace engine::utf8 {

char32_t decode(std::string_view text, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return replacement_character;
    }
    // All bytes of the sequence must lie inside the text: at pos 3 with two extra bytes, index 5
    // must exist, so a size of 5 is cut short.
    if (pos + size_t(extra) >= text.size()) {
        ++pos;
        return replacement_character;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char next = byte(pos + size_t(i));
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: C3
        // 41 gives U+FFFD, then A.
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return replacement_character;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (next & 0x3F);
    }
    pos += size_t(extra) + 1;
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return replacement_character;
    return cp;
}

size_t length(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count)
        decode(text, pos);
    return count;
}

std::u32string to_utf32(std::string_view text) {
    std::u32string out;
    // Each code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();)
        out.push_back(decode(text, pos));
    return out;
}

void append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = replacement_character;
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

std::string from_utf32(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text)
        append(out, cp);
    return out;
}

} // namespace engine::utf8
