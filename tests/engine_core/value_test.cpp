/*
 * Pins down how Value converts between its kinds, how it goes to and from JSON, and how Color
 * reads and writes text. Bad input is expected to give a fallback, a null value or an empty
 * optional. Tables of rows pair inputs with results, and SCOPED_TRACE names the row that fails.
 */
#include <gtest/gtest.h>

#include "engine/core/value.h"

using namespace engine;

TEST(Value, JsonRoundTripKeepsTypesAndOrder) {
    Dict d;
    // With zeta ahead of alpha, sorting in either the dump or the parser would show up in the
    // comparisons below.
    d.set("zeta", 1);
    d.set("alpha", 2.5);
    d.set("text", "星夜");
    d.set("list", List { true, nullptr, "x" });
    d.set("nested", Dict { { "b", 1 }, { "a", 2 } });
    Value v(d);
    auto text = dump_json(v);
    EXPECT_EQ(text, R"({"zeta":1,"alpha":2.5,"text":"星夜","list":[true,null,"x"],"nested":{"b":1,"a":2}})");
    auto back = parse_json(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, v);
    EXPECT_EQ(back->as_dict().keys(), (std::vector<std::string> { "zeta", "alpha", "text", "list", "nested" }));
}

TEST(Value, SortedTabIndentedDump) {
    Value v(Dict { { "b", 1 }, { "a", Dict { { "y", 1 }, { "x", 2 } } } });
    EXPECT_EQ(dump_json(v, 1, '\t', true), "{\n\t\"a\": {\n\t\t\"x\": 2,\n\t\t\"y\": 1\n\t},\n\t\"b\": 1\n}");
}

TEST(Value, ColoursAreWrittenAsText) {
    // JSON has no colour type, so the value comes back as text and becomes a colour only when
    // as_color parses it.
    Value v(Color(1, 0.5f, 0, 1));
    EXPECT_EQ(dump_json(v), "\"(1, 0.5, 0, 1)\"");
    auto back = parse_json(dump_json(v));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->is_text());
    EXPECT_EQ(back->as_color(), Color(1, 0.5f, 0, 1));
}

TEST(Value, LenientReadersNeverThrow) {
    struct Row {
        Value value;
        int64_t as_int;
        double as_real;
        std::string as_text;
        bool as_bool;
    };
    // A result of -1, -1.0, "fb" or false is the fallback passed below. Reals truncate towards
    // zero (-3.9 gives -3), 1e300 does not fit an int64_t, and the text "50" is not read as a
    // number.
    Row rows[] = {
        { Value(), -1, -1.0, "fb", false },
        { Value(3.9), 3, 3.9, "fb", true },
        { Value(-3.9), -3, -3.9, "fb", true },
        { Value(int64_t(7)), 7, 7.0, "fb", true },
        { Value("50"), -1, -1.0, "50", false },
        { Value(List {}), -1, -1.0, "fb", false },
        { Value(1e300), -1, 1e300, "fb", true },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.value.to_display());
        EXPECT_EQ(row.value.as_int(-1), row.as_int);
        EXPECT_EQ(row.value.as_real(-1.0), row.as_real);
        EXPECT_EQ(row.value.as_text("fb"), row.as_text);
        EXPECT_EQ(row.value.as_bool(false), row.as_bool);
    }
    EXPECT_TRUE(Value(42)["missing"].is_null());
    EXPECT_TRUE(Value(42).as_list().empty());
}

TEST(Value, BrokenJsonGivesNothing) {
    for (auto text : { "", "{", "[1,", "nul", "{\"a\":}", "\xff" })
        EXPECT_FALSE(parse_json(text)) << text;
}

TEST(Value, CopiesDoNotAlias) {
    Value a(List { 1, 2 });
    Value b = a;
    b.list().push_back(3);
    EXPECT_EQ(a.as_list().size(), 2u);
    EXPECT_EQ(b.as_list().size(), 3u);
}

TEST(Color, ParsesTextForms) {
    struct Row {
        char const* text;
        std::optional<Color> expected;
    };
    // Six hex digits mean full opacity and eight carry alpha last, with the # optional. A
    // bracketed form needs three or four numbers.
    Row rows[] = {
        { "#ff8000", Color::from_rgba8(255, 128, 0) },
        { "ff800080", Color::from_rgba8(255, 128, 0, 128) },
        { "(1, 0.5, 0, 1)", Color(1, 0.5f, 0, 1) },
        { "(0.2,0.4,0.6)", Color(0.2f, 0.4f, 0.6f, 1) },
        { "(1, 0)", std::nullopt },
        { "red", std::nullopt },
        { "#12345", std::nullopt },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Color::parse(row.text), row.expected);
    }
    // 0.5 * 255 = 127.5, which rounds up to 128, hex 80.
    EXPECT_EQ(Color(1, 0.5f, 0).to_hex_rgb(), "ff8000");
}
