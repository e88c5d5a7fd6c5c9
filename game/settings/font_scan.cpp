/*
 * Lists the font files below a folder as name and path records, and separately reduces such a list
 * to one record per name. The scan opens each font file for its name and keeps duplicates in the
 * order found. That order decides which file survives deduplicate_and_sort_fonts.
 */
#include "game/settings/font_scan.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "engine/io/paths.h"
#include "engine/ui/text/font.h"

namespace game {

namespace fs = std::filesystem;

namespace {

std::string lower_ascii(std::string text) {
    // The cast matters: tolower is undefined for negative values, which non-ASCII bytes give where
    // char is signed.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool is_font_file(fs::path const& file) {
    auto const ext = lower_ascii(file.extension().string());
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".otc";
}

// A linked folder may point back up the tree; nobody nests fonts this deep.
constexpr int MAX_DEPTH = 16;

void scan_into(fs::path const& dir, int depth, std::vector<FontRecord>& out) {
    for (auto const& entry : engine::paths::list_dir(dir)) {
        fs::path const path = dir / entry.name;
        if (entry.is_dir) {
            // The root is depth 0, so folders at depth 16 are still listed and deeper ones are
            // not.
            if (depth < MAX_DEPTH)
                scan_into(path, depth + 1, out);
        } else if (is_font_file(path)) {
            out.push_back({ font_name_of_file(path), path.string() });
        }
    }
}

} // namespace

std::vector<FontRecord> scan_font_directory(fs::path const& dir) {
    std::vector<FontRecord> records;
    scan_into(dir, 0, records);
    return records;
}

std::string font_name_of_file(fs::path const& file) {
    if (auto family = engine::font_family_name(file); family && !family->empty())
        return *family;
    return file.stem().string();
}

std::vector<FontRecord> deduplicate_and_sort_fonts(std::vector<FontRecord> records) {
    // Holds lowered names only: after "Arial", "ARIAL" fails to insert and the first spelling
    // stays.
    std::unordered_set<std::string> seen;
    std::vector<FontRecord> kept;
    for (auto& record : records)
        if (seen.insert(lower_ascii(record.name)).second)
            kept.push_back(std::move(record));
    std::stable_sort(kept.begin(), kept.end(), [](FontRecord const& a, FontRecord const& b) { return a.name < b.name; });
    return kept;
}

} // namespace game
