// Driver operations that report what the player gets rather than what was
// asked for: the window as the window system has it, the frame rate the loop
// really keeps, and the level of an audio bus's output. Checks in a real
// window use them (docs/settings.md); nothing in the game calls them, and
// timelines cannot reach them.
//
//     call Diagnostics.window              {"mode", "size", "screen", "frame_cap", "fullscreen", "maximized", "borderless"}
//     call Diagnostics.frame_rate 3        {"fps", "drawn_fps"} over 3 s of wall-clock time
//     call Diagnostics.play /tmp/tone.wav BGM
//     call Diagnostics.bus_level BGM       {"peak", "rms", "db"} of the last mixed block
#pragma once

#include <memory>

#include "engine/core/node.h"
#include "engine/core/task.h"
#include "engine/core/value.h"

namespace engine {
class AudioPlayback;
class Window;
} // namespace engine

namespace app {

class WindowDisplayControl;

class Diagnostics final : public engine::Node {
public:
    Diagnostics(engine::Window& window, WindowDisplayControl const& display);
    ~Diagnostics() override;
    std::string_view class_name() const override { return "Diagnostics"; }

    engine::Value window_info() const;
    engine::Task<engine::Value> frame_rate(double seconds);

protected:
    void ready() override;
    void exit_tree() override;

private:
    engine::Window& m_window;
    WindowDisplayControl const& m_display;
    std::unique_ptr<engine::AudioPlayback> m_player;
};

} // namespace app
