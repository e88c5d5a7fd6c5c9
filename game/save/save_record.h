// The JSON record of one save slot, built around the dialogue runner's full
// state together with the texts the save/load menu shows.
#pragma once

#include <string>

#include "engine/core/value.h"

namespace game {

// The local date and time a record is stamped with.
struct SaveTime {
    int year { 1970 };
    int month { 1 };   // 1-12
    int day { 1 };     // 1-31
    int weekday { 4 }; // 0 is Sunday
    int hour { 0 };
    int minute { 0 };
    int second { 0 };

    static SaveTime now();
};

inline constexpr int SAVE_VERSION = 1;

// "No." and the slot in three digits: No.007, No.105.
std::string save_number_text(int slot_id);
// For the slot list: "2026-3-7 周五  14:05:09" (two spaces before the time).
std::string save_timestamp(SaveTime const& time);
// For the preview pane: "14:05:09\n2026-3-7 | 周五".
std::string save_preview_timestamp(SaveTime const& time);
// The state's shown text, else the last history line's, white space stripped.
std::string save_preview_text(engine::Dict const& state);

// The nine keys: version, slot_id, number, screenshot_path, timestamp,
// preview_timestamp, chapter_name, preview_text and narrova_state.
engine::Dict build_save_record(int slot_id, engine::Dict state, std::string screenshot_path, SaveTime const& time);
// Tab-indented with sorted keys, the stored state included.
std::string record_text(engine::Dict const& record);

// A stored state made ready for the runner: "current_event_idx" read back
// from JSON becomes an integer again (0 when missing).
engine::Dict state_for_loading(engine::Dict state);

} // namespace game
