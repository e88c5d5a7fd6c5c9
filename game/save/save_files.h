// The files of the save slots, in saves/ of the user data folder:
// save_NNN.png (thumbnail), save_NNN.json (record) and the two rotation
// index files. A slot id is checked before it ever names a file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/value.h"

namespace game::save_files {

inline constexpr int MAX_SLOTS = 120;

bool is_valid_slot(int slot_id);

std::filesystem::path save_dir();
// Only for valid slots; an empty path otherwise.
std::filesystem::path record_file(int slot_id);
std::filesystem::path thumbnail_file(int slot_id);
// A new version of a file is written beside it under this name and renamed
// over it once the whole save has succeeded.
std::filesystem::path staging_file(std::filesystem::path const& file);
std::filesystem::path auto_index_file();
std::filesystem::path quick_index_file();

// "save_%03d" + extension.
std::string slot_file_name(int slot_id, char const* extension);

// Removes staging files and temporaries left behind by an interrupted save.
void remove_leftovers();

// A missing file gives nothing silently; an unreadable one logs
// "SaveManager: 无法读取 <path>", a broken one a warning; both give nothing.
std::optional<engine::Value> read_json(std::filesystem::path const& file);

// A rotation index from its file: 0 when missing or unreadable, otherwise
// "index" brought into 0-9 (wrapping, never negative).
int read_index(std::filesystem::path const& file, int count);
// Compact {"index":N}; a failure is logged by the writer and otherwise ignored.
void write_index(std::filesystem::path const& file, int index);

} // namespace game::save_files
