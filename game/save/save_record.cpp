/*
 * Turns the runner's state and a local time into the record stored for a slot, and prepares a
 * stored state for the runner again. The record builder draws the menu's texts from small
 * formatting helpers and from the state itself, then takes the state over whole. Nothing here
 * touches files or keeps data between calls.
 */
#include "game/save/save_record.h"

#include <cstdio>
#include <ctime>

#include "game/foundation/global_res.h"

namespace game {

namespace {

// Trims bytes up to 0x20, control characters included. The cast matters where char is signed:
// UTF-8 bytes from 0x80 up would be negative and Chinese text would be eaten as space. The result
// points into the caller's string.
std::string_view strip(std::string_view s) {
    auto is_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!s.empty() && is_space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_space(s.back()))
        s.remove_suffix(1);
    return s;
}

// Null becomes an empty string, so that it counts as no text instead of being displayed.
std::string text_form(engine::Value const& value) { return value.is_null() ? std::string() : value.to_display(); }

std::string date_text(SaveTime const& t) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%d-%d-%d", t.year, t.month, t.day);
    return buffer;
}

std::string clock_text(SaveTime const& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buffer;
}

} // namespace

SaveTime SaveTime::now() {
    std::time_t const seconds = std::time(nullptr);
    std::tm local {};
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0: 126 and 2 become 2026 and 3. Its weekday
    // already starts at Sunday as 0.
    return { local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday, local.tm_hour, local.tm_min, local.tm_sec };
}

std::string save_number_text(int slot_id) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "No.%03d", slot_id);
    return buffer;
}

std::string save_timestamp(SaveTime const& time) {
    return date_text(time) + " " + GlobalRes::_weekday_name(time.weekday) + "  " + clock_text(time);
}

std::string save_preview_timestamp(SaveTime const& time) {
    return clock_text(time) + "\n" + date_text(time) + " | " + GlobalRes::_weekday_name(time.weekday);
}

std::string save_preview_text(engine::Dict const& state) {
    if (auto const* text = state.find("text")) {
        // Copied into a string at once, because the stripped view points into a temporary. Text of
        // white space alone falls through to the history.
        auto shown = std::string(strip(text_form(*text)));
        if (!shown.empty())
            return shown;
    }
    auto const& history = state.get("history_simple");
    if (history.is_list() && !history.as_list().empty() && history.as_list().back().is_dict())
        return std::string(strip(text_form(history.as_list().back()["text"])));
    return {};
}

engine::Dict build_save_record(int slot_id, engine::Dict state, std::string screenshot_path, SaveTime const& time) {
    // A reference into state, so the chapter and the preview must both be worked out before state
    // is moved into the record below.
    auto const& timeline = state.get("current_timeline");
    std::string chapter = GlobalRes::get_chapter_name(timeline.is_null() ? std::string() : text_form(timeline));
    std::string preview = save_preview_text(state);
    engine::Dict record;
    record.set("version", SAVE_VERSION);
    record.set("slot_id", slot_id);
    record.set("number", save_number_text(slot_id));
    record.set("screenshot_path", std::move(screenshot_path));
    record.set("timestamp", save_timestamp(time));
    record.set("preview_timestamp", save_preview_timestamp(time));
    record.set("chapter_name", std::move(chapter));
    record.set("preview_text", std::move(preview));
    // Moved in: the state can hold a long history.
    record.set("narrova_state", engine::Value(std::move(state)));
    return record;
}

std::string record_text(engine::Dict const& record) { return engine::dump_json(engine::Value(record), 1, '\t', true); }

engine::Dict state_for_loading(engine::Dict state) {
    // Other keys pass through as they are.
    state.set("current_event_idx", engine::Value(state.get("current_event_idx").as_int(0)));
    return state;
}

} // namespace game
