/*
 * Runs the condition language, the variable store and the filling of variables into text against
 * small tables of inputs and expected results. A condition passes through two stages: parsing
 * yields either an expression or a reason, and testing a parsed expression against a store yields
 * a bool. The condition table and the interpolation test read the same sample variables, built
 * afresh for each, while the broken expressions need no store because they already fail in
 * parsing.
 */
#include "narrova/timeline/expression.h"

#include "narrova/runtime/text_interpolation.h"
#include "narrova/runtime/variable_store.h"

#include "engine/core/log.h"
#include "tests/support/fixtures.h"

using namespace narrova;
using engine::Value;

namespace {

VariableStore story() {
    VariableStore v;
    v.set("好感.苏墨遥", 3);
    v.set("Tarot.last_card_id", "major_00");
    v.set("Tarot.last_upright", true);
    v.set("ratio", 0.5);
    v.set("name", "墨遥");
    v.set("zero", 0);
    return v;
}

} // namespace

TEST(TimelineConditions, Table) {
    struct Row {
        char const* condition;
        bool expected;
    };
    // Mixed types have fixed answers: an integer equals the same real (3 == 3.0), but ordering
    // text against a number is false both ways, so name < 3 and name >= 3 both fail. An unset name
    // reads as null, and so does a division by zero.
    Row const rows[] = {
        { "好感.苏墨遥 == 3", true }, { "好感.苏墨遥 != 3", false }, { "好感.苏墨遥 < 3", false },
        { "好感.苏墨遥 <= 3", true }, { "好感.苏墨遥 > 2", true }, { "好感.苏墨遥 >= 4", false },
        { "好感.苏墨遥 == 3.0", true }, { "ratio < 1", true }, { "ratio > 0.25 and ratio < 0.75", true },
        { "Tarot.last_card_id == \"major_00\"", true }, { "Tarot.last_card_id == 'major_01'", false },
        { "Tarot.last_upright", true }, { "Tarot.last_upright == true", true }, { "not Tarot.last_upright", false },
        { "!zero", true }, { "zero or name", true }, { "zero || false", false }, { "zero && true", false },
        { "missing", false }, { "missing == null", true }, { "not missing.deeper", true },
        { "\"b\" > \"a\"", true }, { "name < 3", false }, { "name >= 3", false },
        { "(好感.苏墨遥 + 1) * 2 == 8", true }, { "好感.苏墨遥 - 5 == -2", true }, { "7 % 4 == 3", true },
        { "1 / 0 == null", true }, { "name + 1 == \"墨遥1\"", true }, { "not (zero or false) and 好感.苏墨遥 > 1", true },
        { "true and false or true", true }, { "-ratio == -0.5", true },
    };
    auto vars = story();
    for (auto const& row : rows) {
        std::string error;
        auto expr = Expression::parse(row.condition, error);
        // Leaves the test before the dereference below if parsing failed, and prints the parser's
        // reason.
        ASSERT_TRUE(expr) << row.condition << ": " << error;
        EXPECT_EQ(expr->test(vars), row.expected) << row.condition;
    }
}

TEST(TimelineConditions, BrokenExpressionsGiveAReason) {
    struct Row {
        char const* text;
        char const* reason;
    };
    // Reasons are matched as substrings, so the wording around them can change without touching
    // this table.
    Row const rows[] = {
        { "", "ends too early" }, { "a ==", "ends too early" }, { "(a", "missing ')'" }, { "a b", "unexpected 'b'" },
        { "\"open", "unterminated text" }, { "a $ b", "unexpected character" }, { "and a", "needs a value" },
        { "1 < 2 < 3", "do not chain" }, { "1.2.3", "bad number" },
    };
    for (auto const& row : rows) {
        std::string error;
        EXPECT_FALSE(Expression::parse(row.text, error)) << row.text;
        EXPECT_NE(error.find(row.reason), std::string::npos) << row.text << " gave: " << error;
    }
    // Deep nesting and long chains are refused instead of recursing without bound.
    std::string error;
    // The brackets balance, so depth is the only ground for refusing this text.
    std::string deep(500, '(');
    deep += '1';
    deep.append(500, ')');
    EXPECT_FALSE(Expression::parse(deep, error));
    // 2001 ones joined by 2000 plus signs, with no bracket at all: a limit that counted only
    // brackets would let this through.
    std::string chain = "1";
    for (int i = 0; i < 2000; ++i)
        chain += " + 1";
    EXPECT_FALSE(Expression::parse(chain, error));
}

TEST(VariableStore, DottedNamesWalkNestedDictionaries) {
    VariableStore v;
    EXPECT_TRUE(v.set("Tarot.last_card_id", "major_00"));
    EXPECT_TRUE(v.set("Tarot.last_flags", engine::Dict { { "lucky", true } }));
    EXPECT_EQ(v.get("Tarot.last_card_id"), Value("major_00"));
    EXPECT_EQ(v.get("Tarot.last_flags.lucky"), Value(true));
    EXPECT_TRUE(v.get("Tarot")["last_card_id"] == Value("major_00"));
    EXPECT_TRUE(v.get("Tarot.missing").is_null());
    // Walking on through a plain value reads as null, whereas the write further down replaces that
    // value.
    EXPECT_TRUE(v.get("Tarot.last_card_id.deeper").is_null());
    // A step that holds a plain value becomes a dictionary when written through.
    EXPECT_TRUE(v.set("Tarot.last_card_id.x", 1));
    EXPECT_EQ(v.get("Tarot.last_card_id.x"), Value(1));
    // Each step of a name must be non-empty and must not begin with a digit; a refused set returns
    // false.
    EXPECT_FALSE(v.set("", 1));
    EXPECT_FALSE(v.set("a..b", 1));
    EXPECT_FALSE(v.set(".a", 1));
    EXPECT_FALSE(v.set("1a", 1));
    // Erasing one entry leaves its parent in place, here still holding last_card_id.
    EXPECT_TRUE(v.erase("Tarot.last_flags"));
    EXPECT_FALSE(v.has("Tarot.last_flags"));
    EXPECT_TRUE(v.has("Tarot"));
}

TEST(TextInterpolation, FillsVariablesAndKeepsUnknownReferences) {
    auto vars = story();
    engine::LogCapture log;
    // Spaces just inside the braces are ignored, so both references resolve.
    EXPECT_EQ(interpolate("你抽到了{Tarot.last_card_id}，好感{ 好感.苏墨遥 }。", vars), "你抽到了major_00，好感3。");
    EXPECT_EQ(interpolate("[color=#fff]{name}[/color]", vars), "[color=#fff]墨遥[/color]");
    EXPECT_EQ(interpolate("{{name}} 与 }}", vars), "{name} 与 }");
    EXPECT_EQ(interpolate("{不存在}", vars), "{不存在}");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "{不存在}"));
    // A space inside the name makes this no reference, and a brace left open is kept as text.
    EXPECT_EQ(interpolate("{ 不是 名字 }{", vars), "{ 不是 名字 }{");
}
