/*
 * Keeps terms with their notes and finds them in shown text. load_file() hands the file's text to
 * load_json(), which passes each usable entry to add(), and add() keeps the list sorted by byte
 * length. highlight() and term_at() scan from left to right and take the first term that matches,
 * so the longest match wins only as long as that order holds.
 */
#include "narrova/runtime/glossary.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/io/paths.h"

namespace narrova {

bool Glossary::load_file(std::filesystem::path const& path) {
    auto text = engine::paths::read_file(path);
    if (!text) {
        engine::log::error("narrova: cannot read the glossary " + path.string());
        return false;
    }
    return load_json(*text, path.string());
}

// Merges into the terms already present instead of clearing them first. An unusable entry is
// skipped with a warning and the result is still true; only text that is not a JSON object gives
// false.
bool Glossary::load_json(std::string_view json, std::string_view source_name) {
    auto parsed = engine::parse_json(json);
    if (!parsed || !parsed->is_dict()) {
        engine::log::error("narrova: " + std::string(source_name) + ": the glossary must be a JSON object of term → note");
        return false;
    }
    for (auto const& [term, note] : parsed->as_dict()) {
        if (term.empty() || !note.is_text()) {
            engine::log::warning("narrova: " + std::string(source_name) + ": skipped the entry \"" + term + "\" (the note must be text)");
            continue;
        }
        add(term, note.as_text());
    }
    return true;
}

void Glossary::add(std::string term, std::string note) {
    if (term.empty())
        return;
    auto same = std::find_if(m_terms.begin(), m_terms.end(), [&](Term const& t) { return t.text == term; });
    if (same != m_terms.end()) {
        same->note = std::move(note);
        return;
    }
    // Inserts before the first shorter term, so terms of equal length stay in the order they were
    // added. With "dragon" and "elf" stored, "orcs" goes between them.
    auto at = std::find_if(m_terms.begin(), m_terms.end(), [&](Term const& t) { return t.text.size() < term.size(); });
    m_terms.insert(at, { std::move(term), std::move(note) });
}

namespace {

// Bytes of the UTF-8 character that starts with this byte (1 for a stray byte).
size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

int code_points(std::string_view s) {
    int n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

} // namespace

std::string Glossary::highlight(std::string_view text) const {
    if (!m_enabled || m_terms.empty())
        return std::string(text);
    std::string const open = "[color=#" + m_color.to_hex_rgb() + "][u]";
    std::string const close = "[/u][/color]";
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '[') {
            auto end = text.find(']', i);
            // An unclosed '[' is treated as plain text, so the rest of the line is still searched.
            if (end != std::string_view::npos) {
                out.append(text.substr(i, end - i + 1));
                i = end + 1;
                continue;
            }
        }
        bool matched = false;
        for (auto const& term : m_terms) {
            if (text.substr(i, term.text.size()) == term.text) {
                out += open;
                out += term.text;
                out += close;
                i += term.text.size();
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        // Copy one whole UTF-8 character so that a term never starts mid-character.
        size_t len = std::min(utf8_length(static_cast<unsigned char>(text[i])), text.size() - i);
        out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

// The index counts code points while the scan moves in bytes, so `at` and `i` advance together. In
// "the elf king" with the term "elf", the term is found when `at` is 4: index 5 returns the range
// [4, 7), while index 7 lies behind it and gives nothing.
std::optional<Glossary::Hit> Glossary::term_at(std::string_view text, int index) const {
    if (!m_enabled || m_terms.empty() || index < 0)
        return std::nullopt;
    int at = 0; // code point index of text[i]
    size_t i = 0;
    while (i < text.size() && at <= index) {
        Term const* found = nullptr;
        for (auto const& term : m_terms)
            if (text.substr(i, term.text.size()) == term.text) {
                found = &term;
                break;
            }
        if (found) {
            int const length = code_points(found->text);
            if (index < at + length)
                return Hit { found->text, found->note, at, at + length };
            i += found->text.size();
            at += length;
            continue;
        }
        // The minimum keeps `i` inside the text when its last character is cut short.
        i += std::min(utf8_length(static_cast<unsigned char>(text[i])), text.size() - i);
        ++at;
    }
    return std::nullopt;
}

std::optional<std::string> Glossary::note(std::string_view term) const {
    for (auto const& t : m_terms)
        if (t.text == term)
            return t.note;
    return std::nullopt;
}

} // namespace narrova
