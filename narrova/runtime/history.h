// The simple history: one dictionary per shown line, character entrance or
// exit and choice, oldest first, in the form the history screen and the save
// files use:
//   {"event_type": "Text" | "Character" | "Choice", "text", "character",
//    "character_color" (a colour), "all_choices" (option texts; an option that
//    could not be taken ends with "#disabled")}
#pragma once

#include <string>
#include <vector>

#include "engine/core/value.h"

namespace narrova {

class History {
public:
    static constexpr std::string_view DISABLED_SUFFIX = "#disabled";

    // While disabled nothing is recorded; what was recorded stays.
    bool is_enabled() const { return m_enabled; }
    void set_enabled(bool enabled) { m_enabled = enabled; }

    void add_text(std::string text, std::string character, engine::Color color);
    void add_character(std::string text, std::string character, engine::Color color);
    void add_choice(std::string taken, engine::List all_choices);

    engine::List const& entries() const { return m_entries; }
    void replace(engine::List entries) { m_entries = std::move(entries); }
    void clear() { m_entries.clear(); }

private:
    void add(std::string_view type, std::string text, std::string character, engine::Color color, engine::List choices);

    engine::List m_entries;
    bool m_enabled { true };
};

} // namespace narrova
