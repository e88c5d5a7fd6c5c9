// Where things live: the game's resources, the player's data and the folder
// of the executable.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::paths {

namespace fs = std::filesystem;

// The resources folder: an installed "resources" folder beside the executable
// (or ../share/xingye/resources) when present, else the source tree's.
fs::path resources_root();
void set_resources_root(fs::path root);
// True when the resources come from an installed tree rather than the sources.
bool is_installed_run();

// A resource path ("scenes/main_menu", "assets/music/") to a file path.
fs::path resource(std::string_view resource_path);
// Finds a resource given without extension by trying the extensions in order.
std::optional<fs::path> find_resource(std::string_view resource_path, std::initializer_list<std::string_view> extensions);

// The player's data folder: $XINGYE_USER_DIR when set, else
// $XDG_DATA_HOME/xingye or ~/.local/share/xingye. Created on first use.
fs::path user_dir();
void set_user_dir(fs::path dir);
fs::path user_file(std::string_view relative);

// The folder of the running executable (fonts/ and screenshots/ live beside it).
fs::path executable_dir();
void set_executable_dir(fs::path dir);

struct DirEntry {
    std::string name;
    bool is_dir { false };
};
// The entries of a folder in the file system's order, hidden entries (a
// leading '.') skipped. A missing folder gives an empty list.
std::vector<DirEntry> list_dir(fs::path const& dir);

// Whole-file reads; nullopt when the file cannot be read.
std::optional<std::string> read_file(fs::path const& path);

} // namespace engine::paths
