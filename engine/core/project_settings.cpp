/*
 * Stores named values in one table shared by the whole process.
 */
#include "engine/core/project_settings.h"

namespace engine {

ProjectSettings& ProjectSettings::instance() {
    static ProjectSettings settings;
    return settings;
}

// A missing name yields the shared null value, so the reference always has a target.
Value const& ProjectSettings::get(std::string_view name) const {
    auto it = m_values.find(std::string(name));
    return it == m_values.end() ? Value::null_value() : it->second;
}

// A name set to a null value still counts as present, so that null is returned and not the
// fallback.
Value ProjectSettings::get_or(std::string_view name, Value fallback) const {
    auto it = m_values.find(std::string(name));
    return it == m_values.end() ? fallback : it->second;
}

void ProjectSettings::set(std::string_view name, Value value) { m_values[std::string(name)] = std::move(value); }

bool ProjectSettings::has(std::string_view name) const { return m_values.contains(std::string(name)); }

void ProjectSettings::clear(std::string_view name) { m_values.erase(std::string(name)); }

} // namespace engine
