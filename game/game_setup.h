// What the game adds to the engine: its classes for the screen files, and its
// global services, created before the first screen.
#pragma once

#include <memory>

namespace engine {
class SceneTree;
}

namespace game {

class DisplayControl;
class FrameSource;

// What the application lends the services: the window as the settings see it,
// and the drawn frames the save service captures. Either may be null (tests).
struct GameHost {
    DisplayControl* display { nullptr };
    std::unique_ptr<FrameSource> frames;
};

void register_game_classes();
// SaveManager, Settings and UILayer, in that order, beside the dialogue runner.
void create_game_services(engine::SceneTree& tree, GameHost host);

} // namespace game
