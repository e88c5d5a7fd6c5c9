// BBCode markup helpers for rich-text labels.
#include "game/tool/tool.h"

#include "engine/core/log.h"
#include "engine/ui/rich_text_label.h"

namespace game {

namespace {

// Plain, case-sensitive matching; the search goes on after the inserted
// closing tag, so occurrences never overlap and a tag that happens to hold
// the target is never searched again.
std::string wrap_all(std::string_view text, std::string_view target, std::string_view open, std::string_view close) {
    std::string out(text);
    size_t from = 0;
    // target must not be empty: find would then match at every position, including the end of the
    // growing text, and the loop would not finish. rich_text_apply_effect returns early for that
    // case.
    while (true) {
        size_t at = out.find(target, from);
        if (at == std::string::npos)
            break;
        // The closing tag goes in first, because inserting the opening one would shift the end of
        // the match. For "a cat" with "cat" in [b], at is 2: "[/b]" goes in at 5, "[b]" at 2, and
        // from becomes 2+3+3+4 = 12, the end of the new text.
        out.insert(at + target.size(), close);
        out.insert(at, open);
        from = at + open.size() + target.size() + close.size();
    }
    return out;
}

} // namespace

// The match is exact and case-sensitive. The pointer leads into the static RICH_EFFECTS table, so
// it stays valid and must not be freed.
Tool::RichEffect const* Tool::find_rich_effect(std::string_view name) {
    for (auto const& effect : RICH_EFFECTS)
        if (effect.name == name)
            return &effect;
    return nullptr;
}

std::string Tool::rich_text_apply_effect(std::string_view text, std::string_view target, std::string_view effect) {
    if (text.empty() || target.empty())
        return std::string(text);
    RichEffect const* tags = find_rich_effect(effect);
    if (!tags) {
        // Exactly one bar makes a custom pair: "<|>" wraps in "<" and ">", while "a|b|c" falls
        // through to the warning and "focus". Table names are looked up first.
        auto bar = effect.find('|');
        if (bar != std::string_view::npos && effect.find('|', bar + 1) == std::string_view::npos)
            return wrap_all(text, target, effect.substr(0, bar), effect.substr(bar + 1));
        engine::log::warning("Tool.rich_text_apply_effect: 未知效果 '" + std::string(effect) + "'，使用 focus");
        tags = find_rich_effect("focus");
    }
    // Every present table entry has both tags; this guard matters only for an entry added with one
    // left empty, which would leave the text unmarked.
    if (tags->open.empty() || tags->close.empty())
        return std::string(text);
    return wrap_all(text, target, tags->open, tags->close);
}

std::string Tool::rich_label_apply_effect(engine::RichTextLabel* label, std::string_view target, std::string_view effect,
                                          bool replace_mode) {
    if (!label)
        return {};
    std::string result = rich_text_apply_effect(label->text(), target, effect);
    if (replace_mode)
        label->set_text(result);
    return result;
}

std::string Tool::rich_text_bold_value(std::string_view prefix, std::string_view value) {
    std::string out(prefix);
    out += "[b]";
    out += value;
    out += "[/b]";
    return out;
}

std::string Tool::rich_text_colored_value(std::string_view prefix, std::string_view value, std::string_view color_hex) {
    std::string out(prefix);
    out += "[b][color=";
    out += color_hex;
    out += "]";
    out += value;
    out += "[/color][/b]";
    return out;
}

std::string Tool::rich_text_bold_after_colon(std::string_view text) {
    constexpr std::string_view FULL_WIDTH = "：";
    size_t full = text.find(FULL_WIDTH);
    size_t ascii = text.find(':');
    size_t end = std::string_view::npos;
    // The earlier of the two colons wins. The full-width one takes several bytes in UTF-8, so its
    // whole size is skipped; adding 1 would cut the character apart.
    if (full != std::string_view::npos && (ascii == std::string_view::npos || full < ascii))
        end = full + FULL_WIDTH.size();
    else if (ascii != std::string_view::npos)
        end = ascii + 1;
    if (end == std::string_view::npos)
        return rich_text_bold_value("", text);
    // "HP: 10" has its colon at 2, so end is 3 and the result is "HP:[b] 10[/b]", with the space
    // inside the bold part. Text that ends in its colon gets an empty bold pair.
    return rich_text_bold_value(text.substr(0, end), text.substr(end));
}

} // namespace game
