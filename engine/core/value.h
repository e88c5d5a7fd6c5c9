// A dynamically typed value: settings, story variables, the dialogue runner's
// state and the properties of screen files all travel as Values.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct Color {
    float r { 1 };
    float g { 1 };
    float b { 1 };
    float a { 1 };

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) { }

    static Color from_rgba8(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255);
    // Accepts "#rgb", "#rrggbb", "#rrggbbaa" (with or without '#') and "(r, g, b[, a])".
    static std::optional<Color> parse(std::string_view text);

    Color lerp(Color const& to, float t) const;
    Color operator*(Color const& other) const { return { r * other.r, g * other.g, b * other.b, a * other.a }; }
    bool operator==(Color const&) const = default;

    // "(r, g, b, a)": the form colours take in JSON files.
    std::string to_text() const;
    // Six lower-case hex digits, alpha dropped.
    std::string to_hex_rgb() const;
    uint32_t to_rgba8() const;
};

struct Vec2 {
    float x { 0 };
    float y { 0 };

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) { }

    constexpr Vec2 operator+(Vec2 o) const { return { x + o.x, y + o.y }; }
    constexpr Vec2 operator-(Vec2 o) const { return { x - o.x, y - o.y }; }
    constexpr Vec2 operator*(float s) const { return { x * s, y * s }; }
    constexpr Vec2 operator*(Vec2 o) const { return { x * o.x, y * o.y }; }
    constexpr Vec2 operator/(float s) const { return { x / s, y / s }; }
    constexpr Vec2 operator-() const { return { -x, -y }; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    bool operator==(Vec2 const&) const = default;
    float length() const;
    Vec2 lerp(Vec2 to, float t) const { return { x + (to.x - x) * t, y + (to.y - y) * t }; }
    std::string to_text() const;
};

class Value;
using List = std::vector<Value>;

class Dict;

enum class ValueType { Null, Bool, Int, Real, Text, List, Dict, Color, Vec2 };
std::string_view value_type_name(ValueType type);

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) { }
    Value(bool b) : m_data(b) { }
    Value(int i) : m_data(int64_t(i)) { }
    Value(int64_t i) : m_data(i) { }
    Value(double d) : m_data(d) { }
    Value(float f) : m_data(double(f)) { }
    Value(char const* s) : m_data(std::string(s)) { }
    Value(std::string s) : m_data(std::move(s)) { }
    Value(std::string_view s) : m_data(std::string(s)) { }
    Value(List l) : m_data(std::make_shared<List>(std::move(l))) { }
    Value(Dict d);
    Value(Color c) : m_data(c) { }
    Value(Vec2 v) : m_data(v) { }

    Value(Value const& other);
    Value(Value&&) noexcept = default;
    Value& operator=(Value const& other);
    Value& operator=(Value&&) noexcept = default;

    ValueType type() const { return ValueType(m_data.index()); }
    bool is_null() const { return type() == ValueType::Null; }
    bool is_bool() const { return type() == ValueType::Bool; }
    bool is_int() const { return type() == ValueType::Int; }
    bool is_real() const { return type() == ValueType::Real; }
    bool is_number() const { return is_int() || is_real(); }
    bool is_text() const { return type() == ValueType::Text; }
    bool is_list() const { return type() == ValueType::List; }
    bool is_dict() const { return type() == ValueType::Dict; }
    bool is_color() const { return type() == ValueType::Color; }
    bool is_vec2() const { return type() == ValueType::Vec2; }

    // Lenient readers: never throw; a value of another kind gives the fallback.
    // Numbers convert between integer and real; a real converts to an integer
    // by truncation toward zero, as a stored 3.0 must read back as slot 3.
    bool as_bool(bool fallback = false) const;
    int64_t as_int(int64_t fallback = 0) const;
    double as_real(double fallback = 0.0) const;
    std::string as_text(std::string fallback = {}) const;
    Color as_color(Color fallback = {}) const;
    Vec2 as_vec2(Vec2 fallback = {}) const;
    List const& as_list() const;
    Dict const& as_dict() const;
    // Mutable access; turns the value into an empty list or dictionary first
    // when it holds something else.
    List& list();
    Dict& dict();

    // Dictionary shortcut: the entry under key, or null when absent or not a dictionary.
    Value const& operator[](std::string_view key) const;

    // Truth as conditions see it: false, 0, empty text/list/dict and null are false.
    bool truthy() const;
    // A short human-readable form (texts unquoted), for logs and the test driver.
    std::string to_display() const;

    bool operator==(Value const& other) const;

    static Value const& null_value();

private:
    std::variant<std::monostate, bool, int64_t, double, std::string,
                 std::shared_ptr<List>, std::shared_ptr<Dict>, Color, Vec2> m_data;
};

// A dictionary that keeps insertion order, as the saved files and the
// settings table need it.
class Dict {
public:
    using Entry = std::pair<std::string, Value>;

    Dict() = default;
    Dict(std::initializer_list<Entry> entries);

    bool contains(std::string_view key) const;
    Value const* find(std::string_view key) const;
    Value* find(std::string_view key);
    // The value under key, or a null value.
    Value const& get(std::string_view key) const;
    Value& operator[](std::string_view key);
    void set(std::string_view key, Value value);
    bool erase(std::string_view key);
    void clear();

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }
    std::vector<std::string> keys() const;

    bool operator==(Dict const& other) const;

private:
    std::vector<Entry> m_entries;
};

// JSON round trips. Colours and vectors are written as text "(r, g, b, a)" and
// "(x, y)" since JSON has no such types; reading never turns text back into
// them. Dictionaries keep their order; JSON numbers without a fraction or
// exponent read as integers.
nlohmann::ordered_json to_json(Value const& value);
Value from_json(nlohmann::ordered_json const& json);
Value from_json(nlohmann::json const& json);

// Text I/O. parse_json never throws: broken text gives nullopt.
std::optional<Value> parse_json(std::string_view text);
// indent < 0 gives compact output; sort_keys orders dictionary keys.
std::string dump_json(Value const& value, int indent = -1, char indent_char = ' ', bool sort_keys = false);

} // namespace engine
