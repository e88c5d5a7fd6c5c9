// The model of a file-open dialog: a current folder, its entries (folders
// first, then the files the current filter lets through, each group in name
// order, hidden entries left out) and navigation. With a root set, navigation
// never leaves it (a dialog over the game's resources).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/paths.h"
#include "engine/ui/widgets/file_filter.h"

namespace engine {

class FileBrowser {
public:
    // ---- Folder and navigation
    std::filesystem::path const& folder() const { return m_folder; }
    // A folder that does not exist logs one warning and lists nothing.
    void set_folder(std::filesystem::path folder);
    // Into a sub-folder of the current folder by its entry name.
    bool enter(std::string const& name);
    // To the parent folder; false at the root or the file system's top.
    bool go_up();
    bool can_go_up() const;
    std::filesystem::path const& root() const { return m_root; }
    // Empty: the whole file system.
    void set_root(std::filesystem::path root);
    // Reads the folder again.
    void refresh();

    // ---- Filters
    void add_filter(FileFilter filter);
    // Parses "*.png, *.jpg ; 图片"; a text without patterns logs a warning.
    bool add_filter(std::string_view text);
    void clear_filters();
    std::vector<FileFilter> const& filters() const { return m_filters; }
    // The filter in use; -1 (or no filters) lets every file through.
    int filter_index() const { return m_filter_index; }
    void set_filter_index(int index);

    // ---- Entries
    std::vector<paths::DirEntry> const& entries() const { return m_entries; }
    std::filesystem::path path_of(std::string const& name) const { return m_folder / name; }
    bool accepts(std::string_view file_name) const;

private:
    bool inside_root(std::filesystem::path const& folder) const;

    std::filesystem::path m_folder;
    std::filesystem::path m_root;
    std::vector<FileFilter> m_filters;
    int m_filter_index { -1 };
    std::vector<paths::DirEntry> m_entries;
};

} // namespace engine
