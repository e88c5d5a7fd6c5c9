// Terms of the story world with a short note each, read from a JSON object
// { "term": "note", ... } such as narrova/glossary.json. While enabled, shown
// text gets every term outside BBCode tags marked as
// [color=#RRGGBB][u]term[/u][/color]; the screen looks the note up when the
// player points at it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"

namespace narrova {

class Glossary {
public:
    bool load_file(std::filesystem::path const& path);
    bool load_json(std::string_view json, std::string_view source_name);
    void add(std::string term, std::string note);
    void clear() { m_terms.clear(); }

    bool is_enabled() const { return m_enabled; }
    void set_enabled(bool enabled) { m_enabled = enabled; }
    engine::Color color() const { return m_color; }
    void set_color(engine::Color color) { m_color = color; }

    // Longer terms win where terms overlap; text inside [tags] is left alone.
    std::string highlight(std::string_view text) const;
    std::optional<std::string> note(std::string_view term) const;
    size_t size() const { return m_terms.size(); }

    // A term as it stands in shown text: its characters [first, end), counted
    // in code points of the text without tags, as the text display counts them.
    struct Hit {
        std::string term;
        std::string note;
        int first { 0 };
        int end { 0 };
    };
    // The term covering the character at `index` of `parsed_text` (text without
    // tags), matched the way highlight() marks terms; none while disabled.
    std::optional<Hit> term_at(std::string_view parsed_text, int index) const;

private:
    struct Term {
        std::string text;
        std::string note;
    };

    std::vector<Term> m_terms; // longest first
    engine::Color m_color { engine::Color::from_rgba8(0xe8, 0xb8, 0x4a) };
    bool m_enabled { true };
};

} // namespace narrova
