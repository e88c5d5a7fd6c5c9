// Extra interface fonts from a folder: every font file below it, named by its
// family, one entry per name, sorted for the settings screen's list.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace game {

struct FontRecord {
    std::string name; // the family name, or the file name without extension
    std::string path;
    bool operator==(FontRecord const&) const = default;
};

// Walks the folder depth first in listing order (hidden entries skipped),
// taking files ending in .ttf, .otf, .ttc or .otc in any letter case. A
// missing or unreadable folder gives nothing.
std::vector<FontRecord> scan_font_directory(std::filesystem::path const& dir);

// The family name stored in the file; the file name without its extension
// when the file does not open as a font or names no family.
std::string font_name_of_file(std::filesystem::path const& file);

// Keeps the first record of each name compared without letter case, then
// sorts by name as the bytes compare (so "Zeta" comes before "alpha").
std::vector<FontRecord> deduplicate_and_sort_fonts(std::vector<FontRecord> records);

} // namespace game
