/*
 * Copies EL data between the one working file of the running game and the file of a slot, through
 * ELDataFiles for both reading and writing. Each operation first passes its id through
 * refuse_slot, so an invalid slot ends in a logged error and false before a path is built.
 */
#include "game/el/save_manager_extensions.h"

#include <filesystem>

#include "engine/core/log.h"
#include "game/el/el_data_files.h"

namespace game {

namespace {

bool refuse_slot(char const* operation, int slot_id) {
    if (ELDataFiles::is_valid_slot(slot_id))
        return false;
    engine::log::error(std::string("EL: ") + operation + " 无效槽位 " + std::to_string(slot_id));
    return true;
}

} // namespace

bool SaveManagerExtensions::SaveELJson(int slot_id) {
    if (refuse_slot("SaveELJson", slot_id))
        return false;
    // A damaged working file is logged by the read and stored as empty data,
    // so that it cannot block every save of the game.
    auto working = ELDataFiles::read_object(ELDataFiles::working_file());
    return ELDataFiles::write_object(ELDataFiles::slot_file(slot_id), working.data);
}

bool SaveManagerExtensions::LoadELJson(int slot_id) {
    if (refuse_slot("LoadELJson", slot_id))
        return false;
    auto stored = ELDataFiles::read_object(ELDataFiles::slot_file(slot_id));
    switch (stored.status) {
    case ELDataFiles::ReadStatus::Damaged:
        return false;
    // Writing an empty object replaces what the previous game left in the working file; returning
    // early would carry its data into the loaded one.
    case ELDataFiles::ReadStatus::Missing:
        engine::log::warning("EL: 槽位 " + std::to_string(slot_id) + " 没有 EL 数据，从空数据开始");
        return ELDataFiles::write_working({});
    case ELDataFiles::ReadStatus::Ok:
        break;
    }
    return ELDataFiles::write_working(stored.data);
}

bool SaveManagerExtensions::RemoveELJson(int slot_id) {
    if (refuse_slot("RemoveELJson", slot_id))
        return false;
    std::error_code ec;
    // False covers a file that was not there as well as one that could not be removed; the error
    // code keeps the call from throwing.
    return std::filesystem::remove(ELDataFiles::slot_file(slot_id), ec);
}

} // namespace game
