// Project-wide settings by name ("narrova/text/letter_speed"): knobs that one
// part of the program sets and another reads when it needs them.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/value.h"

namespace engine {

class ProjectSettings {
public:
    static ProjectSettings& instance();

    Value const& get(std::string_view name) const;
    Value get_or(std::string_view name, Value fallback) const;
    void set(std::string_view name, Value value);
    bool has(std::string_view name) const;
    void clear(std::string_view name);

private:
    std::unordered_map<std::string, Value> m_values;
};

} // namespace engine
