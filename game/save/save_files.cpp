/*
 * Maps slot ids to paths in the save folder and reads and writes the small JSON files there. The
 * record and thumbnail paths are empty for an id outside the range, and the readers turn trouble
 * into an empty result or index 0, so callers handle a missing value.
 */
#include "game/save/save_files.h"

#include <cstdio>
#include <fstream>

#include "engine/core/log.h"
#include "engine/io/atomic_file.h"
#include "engine/io/paths.h"

namespace game::save_files {

namespace fs = std::filesystem;

bool is_valid_slot(int slot_id) { return slot_id >= 0 && slot_id < MAX_SLOTS; }

fs::path save_dir() { return engine::paths::user_file("saves"); }

std::string slot_file_name(int slot_id, char const* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "save_%03d%s", slot_id, extension);
    return name;
}

fs::path record_file(int slot_id) { return is_valid_slot(slot_id) ? save_dir() / slot_file_name(slot_id, ".json") : fs::path(); }

fs::path thumbnail_file(int slot_id) { return is_valid_slot(slot_id) ? save_dir() / slot_file_name(slot_id, ".png") : fs::path(); }

// Appends to the whole name, so save_007.json and save_007.png get different staging files, and
// stays in the same folder, where a rename can replace the target in one step.
fs::path staging_file(fs::path const& file) {
    auto staged = file;
    staged += ".new";
    return staged;
}

fs::path auto_index_file() { return save_dir() / "auto_save_index.json"; }

fs::path quick_index_file() { return save_dir() / "quick_save_index.json"; }

void remove_leftovers() {
    for (auto const& entry : engine::paths::list_dir(save_dir())) {
        std::string_view name = entry.name;
        if (entry.is_dir || !name.starts_with("save_"))
            continue;
        if (name.ends_with(".new") || name.ends_with(".tmp")) {
            // An error on one file is dropped so that the sweep goes on to the next.
            std::error_code ec;
            fs::remove(save_dir() / entry.name, ec);
        }
    }
}

std::optional<engine::Value> read_json(fs::path const& file) {
    std::error_code ec;
    if (!fs::exists(file, ec))
        return std::nullopt;
    auto text = engine::paths::read_file(file);
    if (!text) {
        engine::log::error("SaveManager: 无法读取 " + file.string());
        return std::nullopt;
    }
    auto value = engine::parse_json(*text);
    if (!value)
        engine::log::warning("SaveManager: 文件内容无法解析 " + file.string());
    return value;
}

int read_index(fs::path const& file, int count) {
    auto value = read_json(file);
    if (!value || !value->is_dict())
        return 0;
    auto const& index = (*value)["index"];
    int64_t const raw = index.is_number() ? index.as_int() : 0;
    // The remainder keeps the sign of raw, hence the second step: with a count of 10, 23 gives 3
    // and -3 gives -3 + 10 = 7. The count must be above zero.
    return int(((raw % count) + count) % count);
}

void write_index(fs::path const& file, int index) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    engine::write_file_atomic(file, engine::dump_json(engine::Value(engine::Dict { { "index", index } })));
}

} // namespace game::save_files
