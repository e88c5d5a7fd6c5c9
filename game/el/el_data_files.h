// Where the EL module keeps its data, in el/ of the user data folder: one
// working file for the running game, which the module's screens read and
// write, and one file per save slot holding a copy of it. Every file is a
// JSON object written atomically.
#pragma once

#include <filesystem>
#include <string_view>

#include "engine/core/value.h"

namespace game {

class ELDataFiles {
public:
    ELDataFiles() = delete;

    static constexpr int SLOT_COUNT = 120;

    // ---- Files
    static bool is_valid_slot(int slot) { return slot >= 0 && slot < SLOT_COUNT; }
    static std::filesystem::path folder();
    static std::filesystem::path working_file();
    // Only for a valid slot; an empty path otherwise.
    static std::filesystem::path slot_file(int slot);

    // ---- The running game's data
    // An empty dictionary when there is none yet, or when the file is damaged (logged).
    static engine::Dict read_working();
    static bool write_working(engine::Dict const& data);

    // ---- Shared by the services
    enum class ReadStatus { Ok, Missing, Damaged };
    struct ReadResult {
        ReadStatus status { ReadStatus::Missing };
        engine::Dict data;
    };
    // Damaged files are logged; a missing one is not.
    static ReadResult read_object(std::filesystem::path const& file);
    static bool write_object(std::filesystem::path const& file, engine::Dict const& data);
};

} // namespace game
