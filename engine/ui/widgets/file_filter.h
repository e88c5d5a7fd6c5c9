// File-name filters of a file dialog: "*.png, *.jpg ; 图片" is the patterns
// *.png and *.jpg described as 图片. Patterns use * (any run) and ? (one
// character) and match without regard to ASCII case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileFilter {
public:
    FileFilter() = default;
    FileFilter(std::vector<std::string> patterns, std::string description);

    // Patterns split at commas or blanks, then ';' and the description
    // (optional). nullopt when no pattern is given.
    static std::optional<FileFilter> parse(std::string_view text);

    std::vector<std::string> const& patterns() const { return m_patterns; }
    std::string const& description() const { return m_description; }
    // What a filter list shows: "图片 (*.png, *.jpg)", or the patterns alone.
    std::string label() const;
    bool matches(std::string_view file_name) const;

private:
    std::vector<std::string> m_patterns;
    std::string m_description;
};

// Glob matching of a whole name; ASCII letters compare case-insensitively.
bool glob_match(std::string_view pattern, std::string_view name);

} // namespace engine
