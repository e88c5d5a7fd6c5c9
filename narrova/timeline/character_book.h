// The characters a timeline can name: id, display name, colour and portraits
// by name, read from a JSON resource such as narrova/characters.json:
//
//   { "characters": [ { "id": "su_moyao", "name": "苏墨遥", "color": "#7fb2ff",
//                       "default_portrait": "normal",
//                       "portraits": { "normal": "assets/character/...png" } } ] }
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"

namespace narrova {

struct Character {
    std::string id;
    std::string display_name;
    engine::Color color;
    std::string default_portrait;
    engine::Dict portraits; // name → image path

    bool has_portrait(std::string_view name) const { return portraits.contains(name); }
    std::string portrait_path(std::string_view name) const { return portraits.get(name).as_text(); }
};

class CharacterBook {
public:
    // Loading logs one line per broken entry and keeps the good ones; false
    // when the file is missing or is not a character list at all.
    bool load_file(std::filesystem::path const& path);
    bool load_json(std::string_view json, std::string_view source_name);
    void add(Character character);
    void clear() { m_characters.clear(); }

    // By id first, then by display name.
    Character const* find(std::string_view id_or_name) const;
    std::vector<Character> const& all() const { return m_characters; }

private:
    std::vector<Character> m_characters;
};

} // namespace narrova
