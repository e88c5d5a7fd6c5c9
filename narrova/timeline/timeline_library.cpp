/*
 * Finds timelines by name and parses them on first use. A name is resolved to a resource path, the
 * key of m_entries, and the entry there holds either text handed in or a file on disk, plus its
 * cached parse. The folder is scanned once, by the first lookup or listing; a rescan drops the
 * file entries and all parses, so the next lookup starts afresh.
 */
#include "narrova/timeline/timeline_library.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "narrova/timeline/parser.h"

namespace narrova {

namespace {

// Changes only A-Z, so names with other letters, such as accented ones, must match their case
// exactly.
std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

std::string_view stem_of(std::string_view path) {
    auto slash = path.rfind('/');
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    if (path.ends_with(TimelineLibrary::EXTENSION))
        path.remove_suffix(TimelineLibrary::EXTENSION.size());
    return path;
}

// "0-0Prologue" → "Prologue"; names without the number prefix give nothing.
std::string_view words_after_number(std::string_view stem) {
    // For "0-0Prologue", i goes to 1 after the first number, 2 after the dash and 3 after the
    // second number, which leaves "Prologue".
    size_t i = 0;
    auto digits = [&] {
        size_t start = i;
        while (i < stem.size() && stem[i] >= '0' && stem[i] <= '9')
            ++i;
        return i > start;
    };
    if (!digits() || i >= stem.size() || stem[i] != '-')
        return {};
    ++i;
    if (!digits())
        return {};
    return stem.substr(i);
}

} // namespace

TimelineLibrary::TimelineLibrary(std::filesystem::path folder, CharacterBook const* characters)
    : m_folder(std::move(folder)), m_characters(characters) { }

TimelineLibrary::TimelineLibrary() = default;

CharacterBook const& TimelineLibrary::characters() const {
    // Static, so the returned reference stays valid when no book was given.
    static CharacterBook const none;
    return m_characters ? *m_characters : none;
}

// Folders in `file_name` are dropped. Adding the same stem again replaces the text and discards
// the old parse.
void TimelineLibrary::add_source(std::string_view file_name, std::string source) {
    std::string path = std::string(RESOURCE_FOLDER) + std::string(stem_of(file_name)) + std::string(EXTENSION);
    auto& entry = m_entries[path];
    entry.path = path;
    entry.source = std::move(source);
    entry.from_source = true;
    entry.parsed.reset();
}

void TimelineLibrary::rescan() {
    // Text that was handed in has no file to be found again, so it must survive. Timelines already
    // returned by get() live on through their shared pointers.
    std::erase_if(m_entries, [](auto const& item) { return !item.second.from_source; });
    for (auto& [path, entry] : m_entries)
        entry.parsed.reset();
    m_scanned = false;
}

void TimelineLibrary::ensure_scanned() const {
    if (m_scanned)
        return;
    m_scanned = true;
    scan_folder(m_folder.empty() ? engine::paths::resource(RESOURCE_FOLDER) : m_folder, "", 0);
}

void TimelineLibrary::scan_folder(std::filesystem::path const& dir, std::string const& prefix, int depth) const {
    // The top folder is depth 0, so files up to eight folders down are found; the limit also
    // bounds the recursion.
    if (depth > 8)
        return;
    for (auto const& item : engine::paths::list_dir(dir)) {
        if (item.is_dir) {
            scan_folder(dir / item.name, prefix + item.name + "/", depth + 1);
            continue;
        }
        if (!std::string_view(item.name).ends_with(EXTENSION))
            continue;
        // The key starts with the resource folder even when m_folder lies elsewhere, so a
        // timeline's identity doesn't depend on where it was read.
        std::string path = std::string(RESOURCE_FOLDER) + prefix + item.name;
        // An entry added as text wins over a file with the same path.
        if (m_entries.contains(path))
            continue;
        auto& entry = m_entries[path];
        entry.path = path;
        entry.file = dir / item.name;
    }
}

// Tries the full path, then the exact stem, then the stem without regard to case, and last the
// words after the number; a looser rule runs only if the stricter ones found nothing.
std::string TimelineLibrary::resolve_quiet(std::string_view name) const {
    ensure_scanned();
    if (name.empty())
        return {};
    if (auto it = m_entries.find(std::string(name)); it != m_entries.end())
        return it->first;
    for (auto const& [path, entry] : m_entries)
        if (stem_of(path) == name)
            return path;
    auto lower = lower_ascii(name);
    std::vector<std::string> matches;
    for (auto const& [path, entry] : m_entries)
        if (lower_ascii(stem_of(path)) == lower)
            matches.push_back(path);
    if (matches.empty())
        for (auto const& [path, entry] : m_entries)
            if (auto words = words_after_number(stem_of(path)); !words.empty() && lower_ascii(words) == lower)
                matches.push_back(path);
    // With "0-0Intro" and "1-0Intro", "intro" fits both and gives an empty result rather than an
    // arbitrary pick.
    return matches.size() == 1 ? matches.front() : std::string();
}

std::string TimelineLibrary::resolve(std::string_view name) const {
    auto path = resolve_quiet(name);
    if (path.empty())
        engine::log::error("narrova: no timeline named \"" + std::string(name) + "\" (or the name fits several)");
    return path;
}

std::shared_ptr<Timeline const> TimelineLibrary::get(std::string_view name) {
    auto path = resolve(name);
    if (path.empty())
        return nullptr;
    auto& entry = m_entries[path];
    // A failed read leaves `parsed` null, so the next call tries the file again.
    if (!entry.parsed) {
        std::string text;
        if (entry.from_source) {
            text = entry.source;
        } else if (auto file = engine::paths::read_file(entry.file)) {
            text = std::move(*file);
        } else {
            engine::log::error("narrova: cannot read " + entry.file.string());
            return nullptr;
        }
        entry.parsed = std::make_shared<Timeline const>(parse_timeline(text, path, characters()));
    }
    return entry.parsed;
}

std::vector<std::string> TimelineLibrary::paths() const {
    ensure_scanned();
    std::vector<std::string> out;
    for (auto const& [path, entry] : m_entries)
        out.push_back(path);
    return out;
}

} // namespace narrova
