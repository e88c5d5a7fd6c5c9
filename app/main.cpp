/*
 * Hands the parsed arguments to the game and returns its status. Help is recognised only as the
 * first argument and returns 0; arguments that cannot be read print the usage to stderr and return
 * 2.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_app.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s\n", app::usage().c_str());
        return 0;
    }
    std::string error;
    auto options = app::parse_command_line(args, error);
    if (!options) {
        std::fprintf(stderr, "xingye: %s\n%s\n", error.c_str(), app::usage().c_str());
        return 2;
    }
    return app::run_game(*options);
}
