// Which lines the player has seen, across runs: a set of (timeline, event
// index). Skipping "read text only" asks it; the runner marks a line the
// moment it is shown.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace narrova {

class ReadTracker {
public:
    static constexpr std::string_view DEFAULT_FILE = "narrova_read.json";

    void mark(std::string_view timeline, int event_index);
    bool is_read(std::string_view timeline, int event_index) const;
    size_t count() const;
    void clear();

    // The file in the user data folder.
    static std::filesystem::path default_file();
    // A missing file is an empty record; a broken one is logged and ignored.
    bool load(std::filesystem::path const& file = default_file());
    // Writes atomically and only when something changed since the last load or save.
    bool save(std::filesystem::path const& file = default_file());
    bool is_dirty() const { return m_dirty; }

private:
    std::unordered_map<std::string, std::vector<bool>> m_read;
    bool m_dirty { false };
};

} // namespace narrova
