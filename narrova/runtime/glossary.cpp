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
    auto at = std::find_if(m_terms.begin(), m_terms.end(), [&](Term const& t) { return t.text.size() < term.size(); });
    m_terms.insert(at, { std::move(term), std::move(note) });
}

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
        size_t len = 1;
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            len = 4;
        else if (lead >= 0xE0)
            len = 3;
        else if (lead >= 0xC0)
            len = 2;
        len = std::min(len, text.size() - i);
        out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

std::optional<std::string> Glossary::note(std::string_view term) const {
    for (auto const& t : m_terms)
        if (t.text == term)
            return t.note;
    return std::nullopt;
}

} // namespace narrova
