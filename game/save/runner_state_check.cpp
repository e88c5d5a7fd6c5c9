/*
 * Tests a saved state against the runner's library and the expected value types without loading
 * it, and returns the first reason for refusal as text.
 */
#include "game/save/runner_state_check.h"

#include <cmath>

#include "narrova/runner.h"

namespace game {

std::string why_runner_refuses(narrova::Runner& runner, engine::Dict const& state) {
    auto const& timeline = state.get("current_timeline");
    if (!timeline.is_text() && !timeline.is_null())
        return "\"current_timeline\" is not text";
    if (auto path = timeline.as_text(); !path.empty()) {
        auto& library = runner.library();
        // Stays null unless the path exists, so a missing timeline and one that get cannot deliver
        // end in the same refusal.
        decltype(library.get(path)) parsed;
        if (library.exists(path))
            parsed = library.get(path);
        if (!parsed)
            return "no timeline \"" + path + "\"";
        auto const& index = state.get("current_event_idx");
        double const at = index.as_real(-1);
        // An index that is missing or not a number is refused. With 12 events 11 passes, while 12
        // and 2.5 do not.
        if (!index.is_number() || at != std::floor(at) || at < 0 || at >= double(parsed->events.size()))
            return "event " + index.to_display() + " is out of range for " + path;
    }
    struct Kind {
        char const* key;
        bool (engine::Value::*is)() const;
    };
    for (auto [key, is] : { Kind { "variables", &engine::Value::is_dict }, Kind { "history_simple", &engine::Value::is_list },
             Kind { "audio", &engine::Value::is_dict }, Kind { "portraits", &engine::Value::is_dict },
             Kind { "background", &engine::Value::is_text } }) {
        auto const& v = state.get(key);
        // An absent key passes; only a value of another type is refused.
        if (!v.is_null() && !(v.*is)())
            return std::string("\"") + key + "\" has the wrong type";
    }
    return {};
}

} // namespace game
