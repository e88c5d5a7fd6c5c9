#include "engine/core/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

std::string format_number(double v) {
    // Shortest text that reads back as the same float, e.g. 0.5 and not 0.500000.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    std::string text(buffer, result.ptr);
    return text;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::optional<double> parse_double(std::string_view s) {
    s = trim(s);
    if (s.empty())
        return std::nullopt;
    double v = 0;
    auto result = std::from_chars(s.data(), s.data() + s.size(), v);
    if (result.ec != std::errc() || result.ptr != s.data() + s.size())
        return std::nullopt;
    return v;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

uint8_t to_byte(float component) {
    long v = std::lround(double(component) * 255.0);
    return uint8_t(std::clamp(v, 0L, 255L));
}

} // namespace

Color Color::from_rgba8(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    return { red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f };
}

std::optional<Color> Color::parse(std::string_view text) {
    text = trim(text);
    if (text.empty())
        return std::nullopt;
    if (text.front() == '(') {
        text.remove_prefix(1);
        if (!text.empty() && text.back() == ')')
            text.remove_suffix(1);
        std::vector<double> parts;
        while (true) {
            auto comma = text.find(',');
            auto part = parse_double(text.substr(0, comma));
            if (!part)
                return std::nullopt;
            parts.push_back(*part);
            if (comma == std::string_view::npos)
                break;
            text.remove_prefix(comma + 1);
        }
        if (parts.size() < 3 || parts.size() > 4)
            return std::nullopt;
        return Color(float(parts[0]), float(parts[1]), float(parts[2]), parts.size() == 4 ? float(parts[3]) : 1.0f);
    }
    if (text.front() == '#')
        text.remove_prefix(1);
    if (!std::all_of(text.begin(), text.end(), [](char c) { return hex_digit(c) >= 0; }))
        return std::nullopt;
    auto pair = [&](size_t i) { return uint8_t(hex_digit(text[i]) * 16 + hex_digit(text[i + 1])); };
    auto single = [&](size_t i) { return uint8_t(hex_digit(text[i]) * 17); };
    switch (text.size()) {
    case 3: return from_rgba8(single(0), single(1), single(2));
    case 4: return from_rgba8(single(0), single(1), single(2), single(3));
    case 6: return from_rgba8(pair(0), pair(2), pair(4));
    case 8: return from_rgba8(pair(0), pair(2), pair(4), pair(6));
    default: return std::nullopt;
    }
}

Color Color::lerp(Color const& to, float t) const {
    return { r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t };
}

std::string Color::to_text() const {
    return "(" + format_number(r) + ", " + format_number(g) + ", " + format_number(b) + ", " + format_number(a) + ")";
}

std::string Color::to_hex_rgb() const {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02x%02x%02x", to_byte(r), to_byte(g), to_byte(b));
    return buffer;
}

uint32_t Color::to_rgba8() const {
    return uint32_t(to_byte(r)) << 24 | uint32_t(to_byte(g)) << 16 | uint32_t(to_byte(b)) << 8 | to_byte(a);
}

float Vec2::length() const { return std::sqrt(x * x + y * y); }

std::string Vec2::to_text() const { return "(" + format_number(x) + ", " + format_number(y) + ")"; }

// ---- Dict ----

Dict::Dict(std::initializer_list<Entry> entries) {
    for (auto const& e : entries)
        set(e.first, e.second);
}

bool Dict::contains(std::string_view key) const { return find(key) != nullptr; }

Value const* Dict::find(std::string_view key) const {
    for (auto const& e : m_entries)
        if (e.first == key)
            return &e.second;
    return nullptr;
}

Value* Dict::find(std::string_view key) {
    for (auto& e : m_entries)
        if (e.first == key)
            return &e.second;
    return nullptr;
}

Value const& Dict::get(std::string_view key) const {
    auto const* v = find(key);
    return v ? *v : Value::null_value();
}

Value& Dict::operator[](std::string_view key) {
    if (auto* v = find(key))
        return *v;
    m_entries.emplace_back(std::string(key), Value());
    return m_entries.back().second;
}

void Dict::set(std::string_view key, Value value) { (*this)[key] = std::move(value); }

bool Dict::erase(std::string_view key) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](Entry const& e) { return e.first == key; });
    if (it == m_entries.end())
        return false;
    m_entries.erase(it);
    return true;
}

void Dict::clear() { m_entries.clear(); }

std::vector<std::string> Dict::keys() const {
    std::vector<std::string> out;
    out.reserve(m_entries.size());
    for (auto const& e : m_entries)
        out.push_back(e.first);
    return out;
}

bool Dict::operator==(Dict const& other) const {
    if (size() != other.size())
        return false;
    for (auto const& e : m_entries) {
        auto const* v = other.find(e.first);
        if (!v || !(*v == e.second))
            return false;
    }
    return true;
}

// ---- Value ----

std::string_view value_type_name(ValueType type) {
    switch (type) {
    case ValueType::Null: return "null";
    case ValueType::Bool: return "bool";
    case ValueType::Int: return "int";
    case ValueType::Real: return "real";
    case ValueType::Text: return "text";
    case ValueType::List: return "list";
    case ValueType::Dict: return "dict";
    case ValueType::Color: return "color";
    case ValueType::Vec2: return "vec2";
    }
    return "?";
}

Value::Value(Dict d) : m_data(std::make_shared<Dict>(std::move(d))) { }

// Lists and dictionaries are shared on the inside but copied as values:
// a copy never aliases the original.
Value::Value(Value const& other) { *this = other; }

Value& Value::operator=(Value const& other) {
    if (this == &other)
        return *this;
    if (auto const* l = std::get_if<std::shared_ptr<List>>(&other.m_data))
        m_data = std::make_shared<List>(**l);
    else if (auto const* d = std::get_if<std::shared_ptr<Dict>>(&other.m_data))
        m_data = std::make_shared<Dict>(**d);
    else
        m_data = other.m_data;
    return *this;
}

Value const& Value::null_value() {
    static Value const null;
    return null;
}

bool Value::as_bool(bool fallback) const {
    switch (type()) {
    case ValueType::Bool: return std::get<bool>(m_data);
    case ValueType::Int: return std::get<int64_t>(m_data) != 0;
    case ValueType::Real: return std::get<double>(m_data) != 0.0;
    default: return fallback;
    }
}

int64_t Value::as_int(int64_t fallback) const {
    switch (type()) {
    case ValueType::Int: return std::get<int64_t>(m_data);
    case ValueType::Real: {
        double d = std::get<double>(m_data);
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18)
            return fallback;
        return int64_t(d);
    }
    case ValueType::Bool: return std::get<bool>(m_data) ? 1 : 0;
    default: return fallback;
    }
}

double Value::as_real(double fallback) const {
    switch (type()) {
    case ValueType::Int: return double(std::get<int64_t>(m_data));
    case ValueType::Real: return std::get<double>(m_data);
    case ValueType::Bool: return std::get<bool>(m_data) ? 1.0 : 0.0;
    default: return fallback;
    }
}

std::string Value::as_text(std::string fallback) const {
    if (auto const* s = std::get_if<std::string>(&m_data))
        return *s;
    return fallback;
}

Color Value::as_color(Color fallback) const {
    if (auto const* c = std::get_if<Color>(&m_data))
        return *c;
    if (auto const* s = std::get_if<std::string>(&m_data))
        return Color::parse(*s).value_or(fallback);
    if (is_list()) {
        auto const& l = as_list();
        if ((l.size() == 3 || l.size() == 4) && std::all_of(l.begin(), l.end(), [](Value const& v) { return v.is_number(); }))
            return Color(float(l[0].as_real()), float(l[1].as_real()), float(l[2].as_real()), l.size() == 4 ? float(l[3].as_real()) : 1.0f);
    }
    return fallback;
}

Vec2 Value::as_vec2(Vec2 fallback) const {
    if (auto const* v = std::get_if<Vec2>(&m_data))
        return *v;
    if (is_list()) {
        auto const& l = as_list();
        if (l.size() == 2 && l[0].is_number() && l[1].is_number())
            return { float(l[0].as_real()), float(l[1].as_real()) };
    }
    if (auto const* s = std::get_if<std::string>(&m_data)) {
        std::string_view t = trim(*s);
        if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
            t = t.substr(1, t.size() - 2);
            auto comma = t.find(',');
            if (comma != std::string_view::npos) {
                auto x = parse_double(t.substr(0, comma));
                auto y = parse_double(t.substr(comma + 1));
                if (x && y)
                    return { float(*x), float(*y) };
            }
        }
    }
    if (is_number())
        return { float(as_real()), float(as_real()) };
    return fallback;
}

List const& Value::as_list() const {
    static List const empty;
    if (auto const* l = std::get_if<std::shared_ptr<List>>(&m_data))
        return **l;
    return empty;
}

Dict const& Value::as_dict() const {
    static Dict const empty;
    if (auto const* d = std::get_if<std::shared_ptr<Dict>>(&m_data))
        return **d;
    return empty;
}

List& Value::list() {
    if (!is_list())
        m_data = std::make_shared<List>();
    return *std::get<std::shared_ptr<List>>(m_data);
}

Dict& Value::dict() {
    if (!is_dict())
        m_data = std::make_shared<Dict>();
    return *std::get<std::shared_ptr<Dict>>(m_data);
}

Value const& Value::operator[](std::string_view key) const { return as_dict().get(key); }

bool Value::truthy() const {
    switch (type()) {
    case ValueType::Null: return false;
    case ValueType::Bool:
    case ValueType::Int:
    case ValueType::Real: return as_bool();
    case ValueType::Text: return !std::get<std::string>(m_data).empty();
    case ValueType::List: return !as_list().empty();
    case ValueType::Dict: return !as_dict().empty();
    case ValueType::Color:
    case ValueType::Vec2: return true;
    }
    return false;
}

std::string Value::to_display() const {
    switch (type()) {
    case ValueType::Null: return "null";
    case ValueType::Bool: return as_bool() ? "true" : "false";
    case ValueType::Int: return std::to_string(std::get<int64_t>(m_data));
    case ValueType::Real: return format_number(std::get<double>(m_data));
    case ValueType::Text: return std::get<std::string>(m_data);
    case ValueType::Color: return std::get<Color>(m_data).to_text();
    case ValueType::Vec2: return std::get<Vec2>(m_data).to_text();
    case ValueType::List:
    case ValueType::Dict: return dump_json(*this);
    }
    return {};
}

bool Value::operator==(Value const& other) const {
    if (is_number() && other.is_number()) {
        if (is_int() && other.is_int())
            return as_int() == other.as_int();
        return as_real() == other.as_real();
    }
    if (type() != other.type())
        return false;
    switch (type()) {
    case ValueType::Null: return true;
    case ValueType::Bool: return as_bool() == other.as_bool();
    case ValueType::Text: return std::get<std::string>(m_data) == std::get<std::string>(other.m_data);
    case ValueType::List: return as_list() == other.as_list();
    case ValueType::Dict: return as_dict() == other.as_dict();
    case ValueType::Color: return std::get<Color>(m_data) == std::get<Color>(other.m_data);
    case ValueType::Vec2: return std::get<Vec2>(m_data) == std::get<Vec2>(other.m_data);
    default: return false;
    }
}

// ---- JSON ----

nlohmann::ordered_json to_json(Value const& value) {
    switch (value.type()) {
    case ValueType::Null: return nullptr;
    case ValueType::Bool: return value.as_bool();
    case ValueType::Int: return value.as_int();
    case ValueType::Real: {
        double d = value.as_real();
        // JSON has no infinities or NaN; write them as null rather than an invalid file.
        if (!std::isfinite(d))
            return nullptr;
        return d;
    }
    case ValueType::Text: return value.as_text();
    case ValueType::Color: return value.as_color().to_text();
    case ValueType::Vec2: return value.as_vec2().to_text();
    case ValueType::List: {
        auto out = nlohmann::ordered_json::array();
        for (auto const& item : value.as_list())
            out.push_back(to_json(item));
        return out;
    }
    case ValueType::Dict: {
        auto out = nlohmann::ordered_json::object();
        for (auto const& [key, item] : value.as_dict())
            out[key] = to_json(item);
        return out;
    }
    }
    return nullptr;
}

template<typename Json>
static Value from_json_impl(Json const& json) {
    switch (json.type()) {
    case nlohmann::json::value_t::null: return {};
    case nlohmann::json::value_t::boolean: return json.template get<bool>();
    case nlohmann::json::value_t::number_integer: return json.template get<int64_t>();
    case nlohmann::json::value_t::number_unsigned: {
        auto u = json.template get<uint64_t>();
        if (u > uint64_t(INT64_MAX))
            return double(u);
        return int64_t(u);
    }
    case nlohmann::json::value_t::number_float: return json.template get<double>();
    case nlohmann::json::value_t::string: return json.template get<std::string>();
    case nlohmann::json::value_t::array: {
        List list;
        list.reserve(json.size());
        for (auto const& item : json)
            list.push_back(from_json_impl(item));
        return list;
    }
    case nlohmann::json::value_t::object: {
        Dict dict;
        for (auto it = json.begin(); it != json.end(); ++it)
            dict.set(it.key(), from_json_impl(it.value()));
        return dict;
    }
    default: return {};
    }
}

Value from_json(nlohmann::ordered_json const& json) { return from_json_impl(json); }
Value from_json(nlohmann::json const& json) { return from_json_impl(json); }

std::optional<Value> parse_json(std::string_view text) {
    auto json = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return from_json(json);
}

std::string dump_json(Value const& value, int indent, char indent_char, bool sort_keys) {
    // Replace invalid UTF-8 rather than throw: a broken byte in a story text must not lose a save.
    auto const handler = nlohmann::json::error_handler_t::replace;
    if (sort_keys) {
        nlohmann::json sorted = nlohmann::json::parse(to_json(value).dump(-1, ' ', false, handler));
        return sorted.dump(indent, indent_char, false, handler);
    }
    return to_json(value).dump(indent, indent_char, false, handler);
}

} // namespace engine
