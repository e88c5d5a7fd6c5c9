// Whether the dialogue runner will take a stored state, asked before a load
// switches the screen, so that a refused state leaves the game as it was.
#pragma once

#include <string>

#include "engine/core/value.h"

namespace narrova {
class Runner;
}

namespace game {

// Empty when the runner would load the state; otherwise why not.
std::string why_runner_refuses(narrova::Runner& runner, engine::Dict const& state);

} // namespace game
