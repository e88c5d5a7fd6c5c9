/*
 * Turns filter text into glob patterns with an optional description and tests file names against
 * them. parse produces the filter, label joins its parts for display, and matches accepts a name
 * as soon as one pattern fits. The matching itself is done by glob_match, a loop with a single
 * retry point instead of recursion.
 */
#include "engine/ui/widgets/file_filter.h"

namespace engine {

namespace {

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string_view trimmed(std::string_view text) {
    auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

FileFilter::FileFilter(std::vector<std::string> patterns, std::string description)
    : m_patterns(std::move(patterns)), m_description(std::move(description)) { }

std::optional<FileFilter> FileFilter::parse(std::string_view text) {
    std::string_view pattern_part = text;
    std::string_view description;
    // Only the first ';' separates; later ones stay in the description.
    if (auto semicolon = text.find(';'); semicolon != std::string_view::npos) {
        pattern_part = text.substr(0, semicolon);
        description = trimmed(text.substr(semicolon + 1));
    }
    std::vector<std::string> patterns;
    std::string current;
    for (char c : pattern_part) {
        if (c == ',' || c == ' ' || c == '\t') {
            // A comma followed by a blank ends a pattern only once, because the second separator
            // finds nothing collected.
            if (!current.empty())
                patterns.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is emptied before the next
            // pattern is collected.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        patterns.push_back(std::move(current));
    if (patterns.empty())
        return std::nullopt;
    return FileFilter(std::move(patterns), std::string(description));
}

std::string FileFilter::label() const {
    std::string joined;
    for (auto const& pattern : m_patterns) {
        if (!joined.empty())
            joined += ", ";
        joined += pattern;
    }
    return m_description.empty() ? joined : m_description + " (" + joined + ")";
}

bool FileFilter::matches(std::string_view file_name) const {
    for (auto const& pattern : m_patterns)
        if (glob_match(pattern, file_name))
            return true;
    return false;
}

bool glob_match(std::string_view pattern, std::string_view name) {
    // Greedy matching with one backtrack point: the last '*' seen.
    size_t p = 0, n = 0;
    size_t star = std::string_view::npos, star_n = 0;
    while (n < name.size()) {
        // Tested before the literal comparison, or a '*' in the file name would use up the
        // wildcard as a plain character.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_n = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            // One character, which in UTF-8 may be several bytes.
            ++p;
            ++n;
            while (n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
                ++n;
        } else if (p < pattern.size() && ascii_lower(pattern[p]) == ascii_lower(name[n])) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            // Lets the last '*' take one more byte and retries what follows it. For "*.png" and
            // "a.b.png" the first dot matches but "b" is not "p", so the star grows until it
            // covers "a.b" and the rest fits.
            p = star + 1;
            n = ++star_n;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the pattern may only be stars, which match nothing:
    // "a*" accepts "a", while "a?" does not.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace engine
