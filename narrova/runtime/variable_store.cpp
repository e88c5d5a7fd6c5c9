/*
 * Resolves dotted variable names by peeling off one word at a time and stepping from m_root into
 * nested dictionaries. Reading and erasing stop at the first step that is missing or not a
 * dictionary, while writing builds the steps it needs.
 */
#include "narrova/runtime/variable_store.h"

#include "narrova/timeline/expression.h"

namespace narrova {

using engine::Dict;
using engine::Value;

namespace {

// Splits off the first word of a dotted name.
std::pair<std::string_view, std::string_view> split_first(std::string_view name) {
    auto dot = name.find('.');
    if (dot == std::string_view::npos)
        return { name, {} };
    return { name.substr(0, dot), name.substr(dot + 1) };
}

// Only the last word may name a value of another kind. For "Tarot.last_card_id" the first pass
// enters "Tarot" and the second returns its entry.
Value const* find_path(Dict const& root, std::string_view name) {
    Dict const* dict = &root;
    while (true) {
        auto [head, rest] = split_first(name);
        auto const* v = dict->find(head);
        if (!v || rest.empty())
            return v;
        if (!v->is_dict())
            return nullptr;
        dict = &v->as_dict();
        name = rest;
    }
}

} // namespace

Value VariableStore::get(std::string_view name) const {
    auto const* v = find_path(m_root, name);
    return v ? *v : Value();
}

bool VariableStore::has(std::string_view name) const { return find_path(m_root, name) != nullptr; }

bool VariableStore::set(std::string_view name, Value value) {
    // Checked before the walk, because the walk itself creates and replaces dictionaries.
    if (!is_variable_name(name))
        return false;
    Dict* dict = &m_root;
    while (true) {
        auto [head, rest] = split_first(name);
        if (rest.empty()) {
            dict->set(head, std::move(value));
            return true;
        }
        dict = &(*dict)[head].dict();
        name = rest;
    }
}

// Removes only the last entry; a dictionary left empty by it stays in place.
bool VariableStore::erase(std::string_view name) {
    Dict* dict = &m_root;
    while (true) {
        auto [head, rest] = split_first(name);
        if (rest.empty())
            return dict->erase(head);
        auto* v = dict->find(head);
        if (!v || !v->is_dict())
            return false;
        dict = &v->dict();
        name = rest;
    }
}

} // namespace narrova
