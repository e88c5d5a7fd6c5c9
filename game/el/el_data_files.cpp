/*
 * Builds the paths of the working and slot files and moves dictionaries to and from them as JSON.
 * Reading and writing both pass through read_object and write_object, which log their own errors
 * and report the outcome by status or bool.
 */
#include "game/el/el_data_files.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/io/atomic_file.h"
#include "engine/io/paths.h"

namespace game {

namespace fs = std::filesystem;

fs::path ELDataFiles::folder() { return engine::paths::user_file("el"); }

fs::path ELDataFiles::working_file() { return folder() / "el_working.json"; }

fs::path ELDataFiles::slot_file(int slot) {
    if (!is_valid_slot(slot))
        return {};
    char name[32];
    // Slot 7 gives el_slot_007.json. Valid slots have at most three digits, so the 16 characters
    // fit the buffer.
    std::snprintf(name, sizeof name, "el_slot_%03d.json", slot);
    return folder() / name;
}

engine::Dict ELDataFiles::read_working() { return read_object(working_file()).data; }

bool ELDataFiles::write_working(engine::Dict const& data) { return write_object(working_file(), data); }

ELDataFiles::ReadResult ELDataFiles::read_object(fs::path const& file) {
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be checked counts as Missing, the
    // default status.
    if (!fs::exists(file, ec))
        return {};
    auto text = engine::paths::read_file(file);
    if (!text) {
        engine::log::error("EL: 无法读取 " + file.string());
        return { ReadStatus::Damaged, {} };
    }
    auto value = engine::parse_json(*text);
    // Valid JSON whose top level is not an object, such as an array, is Damaged too.
    if (!value || !value->is_dict()) {
        engine::log::error("EL: 数据文件损坏 " + file.string());
        return { ReadStatus::Damaged, {} };
    }
    return { ReadStatus::Ok, value->as_dict() };
}

bool ELDataFiles::write_object(fs::path const& file, engine::Dict const& data) {
    std::error_code ec;
    // A folder that already exists is not an error, so this can run before every write.
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        engine::log::error("EL: 无法创建目录 " + file.parent_path().string() + ": " + ec.message());
        return false;
    }
    return engine::write_file_atomic(file, engine::dump_json(engine::Value(data), 1, '\t', true));
}

} // namespace game
