// The running program: window, drawing, audio, the tree with its services,
// the first screen and the frame loop.
#pragma once

#include <memory>

#include "app/command_line.h"

namespace app {

// Runs the game until it quits; returns the process exit status.
int run_game(CommandLine const& options);

} // namespace app
