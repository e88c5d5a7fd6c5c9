// The BBCode helpers, as one table of calls and the markup they must give.
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/rich_text_label.h"
#include "game/tool/tool.h"

using namespace engine;
using game::Tool;

namespace {

std::string const UNKNOWN_WARNING = "Tool.rich_text_apply_effect: 未知效果 '%s'，使用 focus";

std::string warning_for(std::string const& effect) {
    std::string text = UNKNOWN_WARNING;
    text.replace(text.find("%s"), 2, effect);
    return text;
}

struct Case {
    char const* what;
    std::function<std::string()> call;
    std::string expected;
    char const* warned_effect { nullptr }; // the effect named in the warning, when one is due
};

std::string apply(char const* text, char const* target, char const* effect) { return Tool::rich_text_apply_effect(text, target, effect); }

// A label whose text the call may replace; the row checks both.
std::string on_label(char const* text, char const* target, char const* effect, bool replace) {
    RichTextLabel label;
    label.set_text(text);
    auto result = Tool::rich_label_apply_effect(&label, target, effect, replace);
    return result + " | " + label.text();
}

Case const CASES[] = {
    // ---- rich_text_apply_effect
    { "every occurrence", [] { return apply("abcab", "ab", "bold"); }, "[b]ab[/b]c[b]ab[/b]" },
    { "custom pair", [] { return apply("abcab", "ab", "((|))"); }, "((ab))c((ab))" },
    { "unknown name falls back to focus", [] { return apply("abc", "b", "sparkle"); }, "a[color=#ffd76a]b[/color]c", "sparkle" },
    { "three parts are no pair", [] { return apply("abc", "b", "[b]|[i]|x"); }, "a[color=#ffd76a]b[/color]c", "[b]|[i]|x" },
    { "empty effect", [] { return apply("abc", "b", ""); }, "a[color=#ffd76a]b[/color]c", "" },
    { "default is focus", [] { return Tool::rich_text_apply_effect("星夜", "夜"); }, "星[color=#ffd76a]夜[/color]" },
    { "empty text", [] { return apply("", "ab", "bold"); }, "" },
    { "empty target", [] { return apply("abc", "", "bold"); }, "abc" },
    { "no occurrence", [] { return apply("abc", "x", "bold"); }, "abc" },
    { "case-sensitive", [] { return apply("AbAB", "ab", "bold"); }, "AbAB" },
    { "occurrences never overlap", [] { return apply("aaa", "aa", "italic"); }, "[i]aa[/i]a" },
    // The closing tag holds the target: the search must go on after it, not inside it.
    { "target inside the inserted tags", [] { return apply("bb", "b", "bold"); }, "[b]b[/b][b]b[/b]" },
    { "target inside existing tags", [] { return apply("b[b]x", "b", "bold"); }, "[b]b[/b][[b]b[/b]]x" },
    { "multi-tag effect", [] { return apply("名称：值", "值", "key"); }, "名称：[color=#ff9f43][b]值[/b][/color]" },
    { "glow", [] { return apply("光", "光", "glow"); },
      "[color=#fff1b8][outline_size=6][outline_color=#ffd76a]光[/outline_color][/outline_size][/color]" },
    { "highlight", [] { return apply("ab", "a", "highlight"); }, "[bg_color=#ffd76a33]a[/bg_color]b" },

    // ---- rich_label_apply_effect
    { "label kept", [] { return on_label("abc", "b", "warn", false); }, "a[color=#ff6b6b]b[/color]c | abc" },
    { "label replaced", [] { return on_label("abc", "b", "warn", true); },
      "a[color=#ff6b6b]b[/color]c | a[color=#ff6b6b]b[/color]c" },
    { "no label", [] { return Tool::rich_label_apply_effect(nullptr, "b", "warn", true); }, "" },

    // ---- the small formatters
    { "bold value", [] { return Tool::rich_text_bold_value("星座: ", "--"); }, "星座: [b]--[/b]" },
    { "bold value, empty", [] { return Tool::rich_text_bold_value("关键词: ", ""); }, "关键词: [b][/b]" },
    { "coloured value", [] { return Tool::rich_text_colored_value("元素: ", "火", "#ff8000"); },
      "元素: [b][color=#ff8000]火[/color][/b]" },
    { "after full-width colon", [] { return Tool::rich_text_bold_after_colon("名称：值"); }, "名称：[b]值[/b]" },
    { "no colon", [] { return Tool::rich_text_bold_after_colon("abc"); }, "[b]abc[/b]" },
    { "ASCII colon first", [] { return Tool::rich_text_bold_after_colon("a:b：c"); }, "a:[b]b：c[/b]" },
    { "full-width colon first", [] { return Tool::rich_text_bold_after_colon("a：b:c"); }, "a：[b]b:c[/b]" },
    { "colon last", [] { return Tool::rich_text_bold_after_colon("名称："); }, "名称：[b][/b]" },
    { "empty", [] { return Tool::rich_text_bold_after_colon(""); }, "[b][/b]" },
    { "the tarot reading's comment", [] { return Tool::rich_text_bold_after_colon("[b]顾晚棠的看法：[/b]……"); },
      "[b]顾晚棠的看法：[b][/b]……[/b]" },
};

TEST(ToolRichText, HelpersGiveTheirMarkup) {
    for (auto const& c : CASES) {
        LogCapture log;
        EXPECT_EQ(c.call(), c.expected) << c.what;
        if (c.warned_effect) {
            ASSERT_EQ(log.lines().size(), 1u) << c.what;
            EXPECT_EQ(log.lines()[0].level, LogLevel::Warning) << c.what;
            EXPECT_EQ(log.lines()[0].text, warning_for(c.warned_effect)) << c.what;
        } else {
            EXPECT_TRUE(log.lines().empty()) << c.what << ": " << log.joined();
        }
    }
}

} // namespace
