/*
 * Builds one dictionary for each recorded event and appends it to the list; the public methods
 * differ only in the type name and in the fields they leave empty.
 */
#include "narrova/runtime/history.h"

namespace narrova {

void History::add(std::string_view type, std::string text, std::string character, engine::Color color, engine::List choices) {
    if (!m_enabled)
        return;
    engine::Dict entry;
    // Each entry built here gets all five keys whatever its type, so a reader need not test for a
    // missing one.
    entry.set("event_type", type);
    entry.set("text", std::move(text));
    entry.set("character", std::move(character));
    entry.set("character_color", color);
    entry.set("all_choices", std::move(choices));
    m_entries.emplace_back(std::move(entry));
}

void History::add_text(std::string text, std::string character, engine::Color color) {
    add("Text", std::move(text), std::move(character), color, {});
}

void History::add_character(std::string text, std::string character, engine::Color color) {
    add("Character", std::move(text), std::move(character), color, {});
}

void History::add_choice(std::string taken, engine::List all_choices) {
    add("Choice", std::move(taken), {}, engine::Color(), std::move(all_choices));
}

} // namespace narrova
