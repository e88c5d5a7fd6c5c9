// The game's command line:
//   xingye [--headless] [--user-dir DIR] [--script FILE] [--fixed-step]
//          [--size WxH] [--start TIMELINE] [--screen SCREEN]
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    bool headless { false };
    bool fixed_step { false };
    std::string user_dir;
    std::string script;
    std::string start_timeline;
    std::string screen;
    int width { 0 };
    int height { 0 };
};

// nullopt with a message in error when the arguments cannot be read.
std::optional<CommandLine> parse_command_line(std::vector<std::string> const& args, std::string& error);
std::string usage();

} // namespace app
