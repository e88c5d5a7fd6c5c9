#include "engine/core/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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

namespace {

// "(a, b, ...)": appended to one string, which also keeps GCC 12's -O3 overflow warning quiet.
std::string parenthesized(std::initializer_list<float> numbers) {
    std::string text = "(";
    for (float n : numbers) {
        if (text.size() > 1)
            text += ", ";
        text += format_number(n);
    }
    text += ')';
    return text;
}

} // namespace

std::string Color::to_text() const { return parenthesized({ r, g, b, a }); }

std::string Color::to_hex_rgb() const {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02x%02x%02x", to_byte(r), to_byte(g), to_byte(b));
    return buffer;
}

uint32_t Color::to_rgba8() const {
    return uint32_t(to_byte(r)) << 24 | uint32_t(to_byte(g)) << 16 | uint32_t(to_byte(b)) << 8 | to_byte(a);
}

float Vec2::length() const { return std::sqrt(x * x + y * y); }

std::string Vec2::to_text() const { return parenthesized({ x, y }); }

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

namespace {

// Values are read from and written to JSON text directly: going through the
// JSON library's own tree cost more than the text itself (a story state with
// a long history holds tens of thousands of values and is read and written
// with every save and load).

// Deeper nesting than any file of ours is broken or hostile input; it is
// refused rather than risk the stack further on.
constexpr size_t MAX_JSON_DEPTH = 512;

// The bytes of the well-formed UTF-8 character at s[i] (lead byte >= 0x80), or 0.
size_t utf8_length(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    auto cont = [&](size_t k, unsigned low = 0x80, unsigned high = 0xBF) { return byte(k) >= low && byte(k) <= high; };
    unsigned c = byte(0);
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF)
        return cont(1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) && cont(2) ? 3 : 0;
    if (c >= 0xF0 && c <= 0xF4)
        return cont(1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

// A strict JSON reader (RFC 8259, as the JSON library reads it: a UTF-8
// byte order mark skipped, no comments, strings checked for well-formed
// UTF-8, integers that do not fit read as reals, reals that overflow refused).
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : m_s(text) { }

    std::optional<Value> read() {
        if (m_s.starts_with("\xEF\xBB\xBF"))
            m_i = 3;
        Value value;
        skip_blanks();
        if (!read_value(value, 0))
            return std::nullopt;
        skip_blanks();
        if (m_i != m_s.size())
            return std::nullopt;
        return value;
    }

private:
    bool at_end() const { return m_i >= m_s.size(); }
    unsigned char peek() const { return static_cast<unsigned char>(m_s[m_i]); }

    void skip_blanks() {
        while (!at_end()) {
            char c = m_s[m_i];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_i;
        }
    }

    bool read_word(std::string_view word) {
        if (m_s.substr(m_i, word.size()) != word)
            return false;
        m_i += word.size();
        return true;
    }

    bool read_value(Value& out, size_t depth) {
        if (at_end())
            return false;
        switch (m_s[m_i]) {
        case '{': return read_object(out, depth + 1);
        case '[': return read_array(out, depth + 1);
        case '"': {
            std::string text;
            if (!read_string(text))
                return false;
            out = Value(std::move(text));
            return true;
        }
        case 't': out = Value(true); return read_word("true");
        case 'f': out = Value(false); return read_word("false");
        case 'n': out = Value(); return read_word("null");
        default: return read_number(out);
        }
    }

    bool read_object(Value& out, size_t depth) {
        if (depth > MAX_JSON_DEPTH)
            return false;
        ++m_i;
        Dict dict;
        skip_blanks();
        if (!at_end() && m_s[m_i] == '}') {
            ++m_i;
            out = Value(std::move(dict));
            return true;
        }
        std::string key;
        while (true) {
            skip_blanks();
            if (at_end() || m_s[m_i] != '"' || !read_string(key))
                return false;
            skip_blanks();
            if (at_end() || m_s[m_i] != ':')
                return false;
            ++m_i;
            skip_blanks();
            Value item;
            if (!read_value(item, depth))
                return false;
            // A repeated key keeps its first place and takes the last value.
            dict.set(key, std::move(item));
            skip_blanks();
            if (at_end())
                return false;
            if (m_s[m_i] == ',') {
                ++m_i;
                continue;
            }
            if (m_s[m_i] != '}')
                return false;
            ++m_i;
            out = Value(std::move(dict));
            return true;
        }
    }

    bool read_array(Value& out, size_t depth) {
        if (depth > MAX_JSON_DEPTH)
            return false;
        ++m_i;
        List list;
        skip_blanks();
        if (!at_end() && m_s[m_i] == ']') {
            ++m_i;
            out = Value(std::move(list));
            return true;
        }
        while (true) {
            skip_blanks();
            Value item;
            if (!read_value(item, depth))
                return false;
            list.push_back(std::move(item));
            skip_blanks();
            if (at_end())
                return false;
            if (m_s[m_i] == ',') {
                ++m_i;
                continue;
            }
            if (m_s[m_i] != ']')
                return false;
            ++m_i;
            out = Value(std::move(list));
            return true;
        }
    }

    bool read_hex4(uint32_t& out) {
        if (m_i + 4 > m_s.size())
            return false;
        out = 0;
        for (int k = 0; k < 4; ++k) {
            char c = m_s[m_i++];
            uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = uint32_t(c - 'A' + 10);
            else
                return false;
            out = out * 16 + digit;
        }
        return true;
    }

    static void append_utf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    size_t utf8_length_at() const { return utf8_length(m_s, m_i); }

    bool read_string(std::string& out) {
        out.clear();
        ++m_i; // the opening quote
        while (true) {
            // Plain bytes and well-formed characters are taken in one run.
            size_t run = m_i;
            while (!at_end()) {
                unsigned char c = peek();
                if (c < 0x80) {
                    if (c < 0x20 || c == '"' || c == '\\')
                        break;
                    ++m_i;
                    continue;
                }
                size_t length = utf8_length_at();
                if (length == 0)
                    return false;
                m_i += length;
            }
            out.append(m_s.substr(run, m_i - run));
            if (at_end())
                return false;
            unsigned char c = peek();
            if (c == '"') {
                ++m_i;
                return true;
            }
            if (c < 0x20)
                return false;
            // A backslash escape.
            if (++m_i >= m_s.size())
                return false;
            char e = m_s[m_i++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t cp;
                if (!read_hex4(cp))
                    return false;
                if (cp >= 0xDC00 && cp <= 0xDFFF)
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t low;
                    if (!read_word("\\u") || !read_hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                append_utf8(out, cp);
                break;
            }
            default: return false;
            }
        }
    }

    bool read_number(Value& out) {
        size_t const start = m_i;
        auto digits = [&] {
            size_t from = m_i;
            while (!at_end() && m_s[m_i] >= '0' && m_s[m_i] <= '9')
                ++m_i;
            return m_i - from;
        };
        bool const negative = !at_end() && m_s[m_i] == '-';
        if (negative)
            ++m_i;
        if (at_end())
            return false;
        if (m_s[m_i] == '0')
            ++m_i;
        else if (digits() == 0)
            return false;
        bool integer = true;
        bool negative_exponent = false;
        if (!at_end() && m_s[m_i] == '.') {
            ++m_i;
            integer = false;
            if (digits() == 0)
                return false;
        }
        if (!at_end() && (m_s[m_i] == 'e' || m_s[m_i] == 'E')) {
            ++m_i;
            integer = false;
            if (!at_end() && (m_s[m_i] == '+' || m_s[m_i] == '-'))
                negative_exponent = m_s[m_i++] == '-';
            if (digits() == 0)
                return false;
        }
        char const* first = m_s.data() + start;
        char const* last = m_s.data() + m_i;
        if (integer) {
            if (negative) {
                int64_t v = 0;
                if (auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last) {
                    out = Value(v);
                    return true;
                }
            } else {
                uint64_t v = 0;
                if (auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last) {
                    out = v > uint64_t(INT64_MAX) ? Value(double(v)) : Value(int64_t(v));
                    return true;
                }
            }
            // Too big for an integer: read as a real, as the JSON library does.
        }
        double d = 0;
        auto r = std::from_chars(first, last, d);
        if (r.ec == std::errc::result_out_of_range) {
            // Above the largest real it is refused; below the smallest normal
            // one it reads as the C library reads it (a subnormal, or zero).
            if (!negative_exponent)
                return false;
            d = std::strtod(std::string(first, last).c_str(), nullptr);
        } else if (r.ec != std::errc() || r.ptr != last || !std::isfinite(d)) {
            return false;
        }
        out = Value(d);
        return true;
    }

    std::string_view m_s;
    size_t m_i { 0 };
};

// Writes JSON text exactly as nlohmann's serializer does (same escapes,
// separators, indentation and number forms), so files do not change.
class JsonWriter {
public:
    JsonWriter(int indent, char indent_char, bool sort_keys) : m_indent(indent), m_indent_char(indent_char), m_sort(sort_keys) { }

    std::string take() { return std::move(m_out); }

    void write(Value const& value, int depth) {
        switch (value.type()) {
        case ValueType::Null: m_out += "null"; return;
        case ValueType::Bool: m_out += value.as_bool() ? "true" : "false"; return;
        case ValueType::Int: {
            char buffer[24];
            auto r = std::to_chars(buffer, buffer + sizeof buffer, value.as_int());
            m_out.append(buffer, r.ptr);
            return;
        }
        case ValueType::Real: {
            double d = value.as_real();
            // JSON has no infinities or NaN; write them as null rather than an invalid file.
            if (!std::isfinite(d)) {
                m_out += "null";
                return;
            }
            char buffer[64];
            char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, d);
            m_out.append(buffer, end);
            return;
        }
        case ValueType::Text: write_string(value.as_text()); return;
        case ValueType::Color: write_string(value.as_color().to_text()); return;
        case ValueType::Vec2: write_string(value.as_vec2().to_text()); return;
        case ValueType::List: write_list(value.as_list(), depth); return;
        case ValueType::Dict: write_dict(value.as_dict(), depth); return;
        }
    }

private:
    void newline(int depth) {
        m_out += '\n';
        m_out.append(size_t(m_indent) * size_t(depth), m_indent_char);
    }

    void write_list(List const& list, int depth) {
        if (list.empty()) {
            m_out += "[]";
            return;
        }
        m_out += '[';
        bool first = true;
        for (auto const& item : list) {
            if (!first)
                m_out += ',';
            first = false;
            if (m_indent >= 0)
                newline(depth + 1);
            write(item, depth + 1);
        }
        if (m_indent >= 0)
            newline(depth);
        m_out += ']';
    }

    void write_dict(Dict const& dict, int depth) {
        if (dict.empty()) {
            m_out += "{}";
            return;
        }
        m_out += '{';
        bool first = true;
        auto write_entry = [&](Dict::Entry const& entry) {
            if (!first)
                m_out += ',';
            first = false;
            if (m_indent >= 0)
                newline(depth + 1);
            write_string(entry.first);
            m_out += m_indent >= 0 ? ": " : ":";
            write(entry.second, depth + 1);
        };
        if (m_sort) {
            std::vector<Dict::Entry const*> entries;
            entries.reserve(dict.size());
            for (auto const& entry : dict)
                entries.push_back(&entry);
            std::sort(entries.begin(), entries.end(), [](auto const* a, auto const* b) { return a->first < b->first; });
            for (auto const* entry : entries)
                write_entry(*entry);
        } else {
            for (auto const& entry : dict)
                write_entry(entry);
        }
        if (m_indent >= 0)
            newline(depth);
        m_out += '}';
    }

    void write_string(std::string_view s) {
        size_t const mark = m_out.size();
        m_out += '"';
        size_t plain = 0; // start of the run of bytes written as they are
        size_t i = 0;
        while (i < s.size()) {
            auto c = static_cast<unsigned char>(s[i]);
            if (c >= 0x80) {
                size_t length = utf8_length(s, i);
                if (length == 0) {
                    // Broken bytes are replaced the way the serializer does it:
                    // a broken byte in a story text must not lose a save.
                    m_out.resize(mark);
                    m_out += nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                    return;
                }
                i += length;
                continue;
            }
            if (c >= 0x20 && c != '"' && c != '\\') {
                ++i;
                continue;
            }
            m_out.append(s.substr(plain, i - plain));
            plain = ++i;
            switch (c) {
            case '"': m_out += "\\\""; break;
            case '\\': m_out += "\\\\"; break;
            case '\b': m_out += "\\b"; break;
            case '\f': m_out += "\\f"; break;
            case '\n': m_out += "\\n"; break;
            case '\r': m_out += "\\r"; break;
            case '\t': m_out += "\\t"; break;
            default: {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", unsigned(c));
                m_out += buffer;
            }
            }
        }
        m_out.append(s.substr(plain));
        m_out += '"';
    }

    std::string m_out;
    int m_indent;
    char m_indent_char;
    bool m_sort;
};

} // namespace

std::optional<Value> parse_json(std::string_view text) { return JsonReader(text).read(); }

std::string dump_json(Value const& value, int indent, char indent_char, bool sort_keys) {
    JsonWriter writer(indent, indent_char, sort_keys);
    writer.write(value, 0);
    return writer.take();
}

} // namespace engine
