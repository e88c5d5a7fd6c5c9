// The full state goes to save files through the engine's JSON text. It is
// written and read without a JSON tree in between, for speed; the text must
// stay exactly what the JSON library itself writes and reads.
#include <nlohmann/json.hpp>

#include "engine/core/value.h"
#include "tests/narrova_timeline/narrova_fixture.h"

using engine::Dict;
using engine::List;
using engine::Value;

namespace {

// Builds the expected text with the library alone. For sorted output the value is dumped and
// parsed again as nlohmann::json, whose objects order their keys, whereas ordered_json keeps
// insertion order. The replace handler swaps invalid UTF-8 for U+FFFD where the default would
// throw.
std::string library_dump(Value const& value, int indent, char indent_char, bool sort_keys) {
    auto const replace = nlohmann::json::error_handler_t::replace;
    if (sort_keys)
        return nlohmann::json::parse(engine::to_json(value).dump(-1, ' ', false, replace)).dump(indent, indent_char, false, replace);
    return engine::to_json(value).dump(indent, indent_char, false, replace);
}

// With exceptions turned off, a syntax error yields a discarded value, which becomes nullopt here.
// ordered_json preserves the order of keys for the comparison.
std::optional<Value> library_parse(std::string const& text) {
    auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return engine::from_json(json);
}

Value awkward_state() {
    // Covers the integer limits, negative zero, whole-valued doubles and sizes that need an
    // exponent. NaN and 1e308 * 10, which is infinity, have no JSON number and come out as null.
    List numbers { 0, -1, int64_t(INT64_MIN), int64_t(INT64_MAX), 0.1, -0.0, 1.0, 1e15, 1e16, 1e20, 1e-5, 1.5e-7, 123456789.125,
        -6.0, 1.0 / 3.0, std::nan(""), 1e308 * 10 };
    // The explicit length 8 keeps the bytes after the embedded zero. Later entries hold a
    // truncated, an overlong and a surrogate UTF-8 sequence.
    List texts { "", "plain", "引号\"与\\反斜杠", "换行\n制表\t回车\r", std::string("nul\0byte", 8), "\x01\x1f\x7f",
        "broken \xE5\xBF end", "\xF0\x9F\x8C\x9F star", "overlong \xC0\xAF", "surrogate \xED\xA0\x80", "/slash/" };
    // Keys are deliberately out of order: sorted by bytes they become Mid, alpha, zeta. The empty
    // containers test that no line break is put inside them.
    Dict nested { { "zeta", Dict {} }, { "alpha", List {} }, { "Mid", List { List {}, Dict { { "b", 1 }, { "a", true } } } } };
    return Dict { { "numbers", numbers }, { "texts", texts }, { "nested", nested }, { "colour", engine::Color(1, 0.5f, 0, 1) },
        { "vector", engine::Vec2(3, 4) }, { "null", Value() }, { "好感", Dict { { "苏墨遥", 3 } } } };
}

} // namespace

TEST(StateJson, TextIsByteForByteWhatTheJsonLibraryWrites) {
    Value const state = awkward_state();
    struct Form {
        int indent;
        char indent_char;
        bool sort_keys;
    };
    // An indent of -1 gives one line; 0 still breaks lines but adds no leading space.
    for (auto form : { Form { -1, ' ', false }, Form { 1, '\t', true }, Form { 2, ' ', false }, Form { 0, ' ', true } })
        EXPECT_EQ(engine::dump_json(state, form.indent, form.indent_char, form.sort_keys),
            library_dump(state, form.indent, form.indent_char, form.sort_keys))
            << "indent " << form.indent << " sorted " << form.sort_keys;
}

TEST(StateJson, ReadingGivesWhatTheJsonLibraryReads) {
    std::string const texts[] = {
        engine::dump_json(awkward_state(), 1, '\t', true),
        R"({"a": 1, "b": 2, "a": 3})",                       // a repeated key: the last value, the first place
        R"([18446744073709551615, -9223372036854775808, 1.0, 1e2, -0])",
        R"("\u00e9\ud83c\udf1f")",
        "  true  ",
    };
    for (auto const& text : texts) {
        auto ours = engine::parse_json(text);
        auto library = library_parse(text);
        ASSERT_TRUE(ours && library) << text;
        // Both results are written by the same function and compared as text, so key order and the
        // difference between 1 and 1.0 count too.
        EXPECT_EQ(engine::dump_json(*ours), engine::dump_json(*library)) << text;
    }
    // Includes text after a complete value, an unknown escape, and 1e400, which is too large for a
    // double and must fail rather than become infinity.
    for (char const* broken : { "", "{", "[1,]", "{\"a\" 1}", "1e400", "[1] 2", "\"\\x\"", "nul" })
        EXPECT_FALSE(engine::parse_json(broken)) << broken;
    // Nesting deeper than any file of ours is refused, not followed down.
    EXPECT_FALSE(engine::parse_json(std::string(100000, '[') + std::string(100000, ']')));
    // The limit must lie above 100 levels, so ordinary nesting still loads.
    EXPECT_TRUE(engine::parse_json(std::string(100, '[') + std::string(100, ']')));
}
