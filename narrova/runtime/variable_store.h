// The story's variables. A dotted name walks nested dictionaries:
// "Tarot.last_card_id" is the entry "last_card_id" of the dictionary "Tarot".
#pragma once

#include <string_view>

#include "engine/core/value.h"

namespace narrova {

class VariableStore {
public:
    // The value under a dotted name, or null when any step is missing.
    engine::Value get(std::string_view name) const;
    bool has(std::string_view name) const;
    // Creates the dictionaries on the way; a step that holds something other
    // than a dictionary is replaced by one. False (and nothing changed) for a
    // name that is not a valid variable name.
    bool set(std::string_view name, engine::Value value);
    bool erase(std::string_view name);
    void clear() { m_root.clear(); }

    engine::Dict const& all() const { return m_root; }
    void replace_all(engine::Dict variables) { m_root = std::move(variables); }

private:
    engine::Dict m_root;
};

} // namespace narrova
