// Finds timelines by name and keeps each parsed once.
//
// A name resolves, in this order, to: a timeline's resource path
// ("narrova/timeline/0-0Prologue.timeline"); its file name without extension
// ("0-0Prologue"), also with other letter case; or the words after its
// "chapter-section" number prefix ("prologue" names 0-0Prologue), when only
// one timeline has them. Only files found in the folder can ever be named, so
// a name from a timeline or a save never becomes a path by itself.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "narrova/timeline/character_book.h"
#include "narrova/timeline/timeline.h"

namespace narrova {

class TimelineLibrary {
public:
    static constexpr std::string_view EXTENSION = ".timeline";
    static constexpr std::string_view RESOURCE_FOLDER = "narrova/timeline/";

    // `folder` holds the .timeline files (sub-folders included); their
    // identities are RESOURCE_FOLDER + the path inside `folder`.
    explicit TimelineLibrary(std::filesystem::path folder, CharacterBook const* characters = nullptr);
    // The resources' narrova/timeline folder, looked up on first use.
    TimelineLibrary();

    void set_characters(CharacterBook const* characters) { m_characters = characters; }
    CharacterBook const& characters() const;

    // Registers a timeline from text (tests, tools); it shadows a file of the same name.
    void add_source(std::string_view file_name, std::string source);
    // Forgets parsed timelines and lists the folder again.
    void rescan();

    // The identity of the timeline a name resolves to; empty (and logged) when none.
    std::string resolve(std::string_view name) const;
    bool exists(std::string_view name) const { return !resolve_quiet(name).empty(); }
    // Parses on first use. Null (and logged) when the name names no timeline.
    // Shared so that a runner keeps its timeline alive across a rescan.
    std::shared_ptr<Timeline const> get(std::string_view name);
    std::vector<std::string> paths() const;

private:
    struct Entry {
        std::string path;  // identity
        std::filesystem::path file;
        std::string source; // set for registered sources
        bool from_source { false };
        std::shared_ptr<Timeline const> parsed;
    };

    std::string resolve_quiet(std::string_view name) const;
    // The folder is listed on first use, not at construction, so a library
    // can be made before the resources root is set.
    void ensure_scanned() const;
    void scan_folder(std::filesystem::path const& dir, std::string const& prefix, int depth) const;

    std::filesystem::path m_folder; // empty: the resources' folder
    CharacterBook const* m_characters { nullptr };
    mutable std::map<std::string, Entry> m_entries; // by identity
    mutable bool m_scanned { false };
};

} // namespace narrova
