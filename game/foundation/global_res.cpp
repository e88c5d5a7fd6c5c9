/*
 * Answers three text lookups from fixed tables and small parsers, holding no state that changes.
 * Names come from constant arrays, with an empty or placeholder text when nothing matches. Colours
 * go through color_to_hex, which tries one notation after another: the Color(...) form is parsed
 * strictly and falls back to white as a whole, while the bare bracket form is parsed leniently,
 * number by number. Both end in hex_rgb, which turns channels from 0 to 1 into digits.
 */
#include "game/foundation/global_res.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace game {

namespace {

constexpr std::array<std::string_view, 7> WEEKDAY_NAMES { "周日", "周一", "周二", "周三", "周四", "周五", "周六" };

constexpr std::string_view UNKNOWN_CHAPTER = "未知章节";

// Keys are the runner's timeline identities. Chapter timelines read
// "<chapter>-<section>Words"; the last three belong to no chapter.
constexpr std::array<GlobalRes::ChapterEntry, GlobalRes::CHAPTER_COUNT> CHAPTERS { {
    { "narrova/timeline/0-0Prologue.timeline", "第0章 星夜之前" },

    { "narrova/timeline/1-1FirstMeeting.timeline", "第1章 初遇" },
    { "narrova/timeline/1-2RooftopStars.timeline", "第1章 天台星光" },
    { "narrova/timeline/1-3ClubRoom.timeline", "第1章 社团教室" },
    { "narrova/timeline/1-4RainyAfternoon.timeline", "第1章 雨后午后" },
    { "narrova/timeline/1-5TarotReading.timeline", "第1章 塔罗占卜" },
    { "narrova/timeline/1-6NightWatch.timeline", "第1章 守夜" },

    { "narrova/timeline/2-1NewSemester.timeline", "第2章 新学期" },
    { "narrova/timeline/2-2LibraryEncounter.timeline", "第2章 图书馆的邂逅" },
    { "narrova/timeline/2-3OldTelescope.timeline", "第2章 旧望远镜" },
    { "narrova/timeline/2-4PromiseUnderStars.timeline", "第2章 星下之约" },

    { "narrova/timeline/3-1SummerFestival.timeline", "第3章 夏日祭" },
    { "narrova/timeline/3-2Fireworks.timeline", "第3章 烟火" },
    { "narrova/timeline/3-3LostStar.timeline", "第3章 迷失的星" },
    { "narrova/timeline/3-4Confession.timeline", "第3章 心事" },
    { "narrova/timeline/3-5MidnightTrain.timeline", "第3章 午夜列车" },

    { "narrova/timeline/4-1AutumnWind.timeline", "第4章 秋风" },
    { "narrova/timeline/4-2Observatory.timeline", "第4章 天文台" },
    { "narrova/timeline/4-3Misunderstanding.timeline", "第4章 误会" },
    { "narrova/timeline/4-4LetterFromAfar.timeline", "第4章 远方来信" },
    { "narrova/timeline/4-5Reconciliation.timeline", "第4章 和好" },

    { "narrova/timeline/5-1FirstSnow.timeline", "第5章 初雪" },
    { "narrova/timeline/5-2WinterCamp.timeline", "第5章 冬令营" },
    { "narrova/timeline/5-3FrozenLake.timeline", "第5章 冰湖" },
    { "narrova/timeline/5-4Aurora.timeline", "第5章 极光" },
    { "narrova/timeline/5-5SilentNight.timeline", "第5章 静夜" },

    { "narrova/timeline/6-1SpringReturns.timeline", "第6章 春归" },
    { "narrova/timeline/6-2CherryBlossoms.timeline", "第6章 樱花" },
    { "narrova/timeline/6-3HiddenCard.timeline", "第6章 隐藏的牌" },
    { "narrova/timeline/6-4Crossroads.timeline", "第6章 十字路口" },

    { "narrova/timeline/7-1GraduationEve.timeline", "第7章 毕业前夕" },
    { "narrova/timeline/7-2Farewell.timeline", "第7章 告别" },
    { "narrova/timeline/7-3MeteorShower.timeline", "第7章 流星雨" },
    { "narrova/timeline/7-4Wishes.timeline", "第7章 心愿" },
    { "narrova/timeline/7-5LastNight.timeline", "第7章 最后一夜" },

    { "narrova/timeline/8-1Reunion.timeline", "第8章 重逢" },
    { "narrova/timeline/8-2StarryWhispers.timeline", "第8章 星夜絮语" },
    { "narrova/timeline/8-3Tomorrow.timeline", "第8章 明天" },

    { "narrova/timeline/Ending.timeline", "星空下的约定" },
    { "narrova/timeline/Epilogue.timeline", "尾声" },
    { "narrova/timeline/DemoEnd.timeline", "试玩版结束" },
} };

// The result is a view into the caller's text, so it lives no longer than that text does.
std::string_view trim(std::string_view s) {
    auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && is_space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_space(s.back()))
        s.remove_suffix(1);
    return s;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Empty parts are kept: "1,,2" gives three parts and an empty text gives one, so the callers'
// counts reflect the commas written.
std::vector<std::string_view> split_commas(std::string_view s) {
    std::vector<std::string_view> parts;
    for (;;) {
        auto comma = s.find(',');
        parts.push_back(s.substr(0, comma));
        if (comma == std::string_view::npos)
            return parts;
        s.remove_prefix(comma + 1);
    }
}

// The whole part must be a number.
std::optional<double> strict_number(std::string_view text) {
    text = trim(text);
    // from_chars accepts a leading minus but no plus, so the plus is taken off first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test rejects trailing text such as "0.5x", and isfinite rejects "inf" and "nan",
    // which from_chars parses as numbers.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The number the part starts with, 0 when it starts with none.
double lenient_number(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    // "0.5abc" gives 0.5 here because the stop position is ignored; "abc", "inf" and an
    // out-of-range number give 0.
    return ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

std::string hex_rgb(double r, double g, double b) {
    // Clamping after rounding keeps each channel at two digits: 0.5 becomes 127.5, rounds to 128
    // and prints as 80, while 1.2 becomes 306 and is held at ff.
    auto byte = [](double c) { return int(std::clamp(std::round(c * 255.0), 0.0, 255.0)); };
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02x%02x%02x", byte(r), byte(g), byte(b));
    return buffer;
}

} // namespace

std::string GlobalRes::_weekday_name(int weekday) {
    if (weekday < 0 || weekday >= int(WEEKDAY_NAMES.size()))
        return {};
    return std::string(WEEKDAY_NAMES[size_t(weekday)]);
}

std::array<GlobalRes::ChapterEntry, GlobalRes::CHAPTER_COUNT> const& GlobalRes::chapter_table() { return CHAPTERS; }

std::string GlobalRes::get_chapter_name(std::string_view timeline_path) {
    // Compares whole paths exactly and in table order, so a path that differs in case or folder
    // gets the placeholder title.
    for (auto const& entry : CHAPTERS)
        if (entry.timeline_path == timeline_path)
            return std::string(entry.title);
    return std::string(UNKNOWN_CHAPTER);
}

std::string GlobalRes::color_to_hex(std::string_view color_str) {
    constexpr std::string_view white = "FFFFFF";
    // What follows the sign is returned unchanged, so "#1A2b3C" gives "1A2b3C" with its case kept.
    if (color_str.starts_with('#'))
        return std::string(color_str.substr(1));
    // The empty text needs its own test, as all_of is true for an empty range; it ends up as
    // white.
    if (!color_str.empty() && std::all_of(color_str.begin(), color_str.end(), is_hex_digit))
        return std::string(color_str);

    if (color_str.starts_with("Color(")) {
        auto inner = trim(color_str.substr(6));
        if (!inner.ends_with(')'))
            return std::string(white);
        inner.remove_suffix(1);
        auto parts = split_commas(inner);
        if (parts.size() != 3 && parts.size() != 4)
            return std::string(white);
        double rgb[3] {};
        // The fourth part must be a number too, or the whole colour turns white, but its value is
        // not used: "Color(1, 0.5, 0, 0.3)" gives "ff8000".
        for (size_t i = 0; i < parts.size(); ++i) {
            auto value = strict_number(parts[i]);
            if (!value)
                return std::string(white);
            if (i < 3)
                rgb[i] = *value;
        }
        return hex_rgb(rgb[0], rgb[1], rgb[2]);
    }

    if (color_str.starts_with('(')) {
        auto inner = color_str.substr(1);
        // The closing bracket is optional here: "(1, 0.5, x" still gives "ff8000", the unreadable
        // third part counting as 0.
        if (inner.ends_with(')'))
            inner.remove_suffix(1);
        auto parts = split_commas(inner);
        // Fewer than three parts fall through to white; anything after the third is ignored.
        if (parts.size() >= 3)
            return hex_rgb(lenient_number(parts[0]), lenient_number(parts[1]), lenient_number(parts[2]));
    }
    return std::string(white);
}

} // namespace game
