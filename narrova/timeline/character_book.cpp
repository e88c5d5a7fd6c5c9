/*
 * Reads characters from JSON into a list that find() searches by id or display name. load_file()
 * hands the text of a file to load_json(), which checks each entry against those already held
 * before add() stores it.
 */
#include "narrova/timeline/character_book.h"

#include "engine/core/log.h"
#include "engine/io/paths.h"

namespace narrova {

bool CharacterBook::load_file(std::filesystem::path const& path) {
    auto text = engine::paths::read_file(path);
    if (!text) {
        engine::log::error("narrova: cannot read the character file " + path.string());
        return false;
    }
    return load_json(*text, path.string());
}

bool CharacterBook::load_json(std::string_view json, std::string_view source_name) {
    auto parsed = engine::parse_json(json);
    auto const& list = parsed ? (*parsed)["characters"] : engine::Value::null_value();
    if (!list.is_list()) {
        engine::log::error("narrova: " + std::string(source_name) + ": expected an object with a \"characters\" list");
        return false;
    }
    // Counts skipped entries too, so the number in a message is the entry's zero-based place in
    // the list.
    size_t index = 0;
    for (auto const& entry : list.as_list()) {
        auto where = std::string(source_name) + ": character " + std::to_string(index++);
        auto id = entry["id"].as_text();
        if (id.empty()) {
            engine::log::error("narrova: " + where + " has no \"id\"");
            continue;
        }
        // find() also looks at display names, so an id equal to an earlier character's display
        // name is refused as well.
        if (find(id)) {
            engine::log::error("narrova: " + where + ": the id \"" + id + "\" is used twice");
            continue;
        }
        Character c;
        c.id = id;
        c.display_name = entry["name"].as_text(id);
        if (auto const& color = entry["color"]; !color.is_null()) {
            auto parsed_color = color.is_text() ? engine::Color::parse(color.as_text()) : std::nullopt;
            if (parsed_color)
                c.color = *parsed_color;
            else
                engine::log::warning("narrova: " + where + ": colour \"" + color.to_display() + "\" is not a colour");
        }
        c.portraits = entry["portraits"].as_dict();
        c.default_portrait = entry["default_portrait"].as_text();
        // Falls back to the first portrait in the dictionary's own iteration order.
        if (c.default_portrait.empty() && !c.portraits.empty())
            c.default_portrait = c.portraits.begin()->first;
        add(std::move(c));
    }
    return true;
}

// Does no duplicate check. Growing the vector can move its elements, so pointers from find() must
// not be kept across this call.
void CharacterBook::add(Character character) { m_characters.push_back(std::move(character)); }

Character const* CharacterBook::find(std::string_view id_or_name) const {
    for (auto const& c : m_characters)
        if (c.id == id_or_name)
            return &c;
    // A second pass, so that an id match wins even over an earlier character with that display
    // name.
    for (auto const& c : m_characters)
        if (c.display_name == id_or_name)
            return &c;
    return nullptr;
}

} // namespace narrova
