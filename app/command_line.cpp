/*
 * Turns the argument list into a CommandLine in one pass from left to right. A flag sets a bool,
 * an option takes the argument after it as its value, and the first argument that cannot be read
 * ends the pass with a message in error and no result. An option given twice keeps its last value.
 */
#include "app/command_line.h"

#include <charconv>

namespace app {

namespace {

// Both numbers must use up their side of the first x and be above zero: "1280x720" gives 1280 and
// 720, while "1280x720p", "x720" and "0x720" are refused.
bool parse_size(std::string const& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    return a.ec == std::errc() && a.ptr == text.data() + x && b.ec == std::errc() && b.ptr == text.data() + text.size() && w > 0 && h > 0;
}

} // namespace

std::string usage() {
    return "usage: xingye [--headless] [--user-dir DIR] [--script FILE] [--fixed-step] [--size WxH] [--start TIMELINE] [--screen SCREEN]";
}

std::optional<CommandLine> parse_command_line(std::vector<std::string> const& args, std::string& error) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        auto const& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Moves the loop's own index on, so the value is not read again as an option. Whatever
            // follows is taken: "--script --headless" names a script called "--headless".
            out = args[++i];
            return true;
        };
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--fixed-step") {
            cl.fixed_step = true;
        } else if (a == "--user-dir") {
            if (!value(cl.user_dir)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(cl.script)) return std::nullopt;
        } else if (a == "--start") {
            if (!value(cl.start_timeline)) return std::nullopt;
        } else if (a == "--screen") {
            if (!value(cl.screen)) return std::nullopt;
        } else if (a == "--size") {
            std::string size;
            if (!value(size)) return std::nullopt;
            if (!parse_size(size, cl.width, cl.height)) {
                error = "--size expects WxH, e.g. 1280x720, not " + size;
                return std::nullopt;
            }
        } else {
            error = "unknown argument " + a;
            return std::nullopt;
        }
    }
    return cl;
}

} // namespace app
