// The window as the settings service sees it: its mode, its size, the
// screen's size and the frame-rate cap. The window and its frame limiter
// belong to the application, which hands Settings an implementation of this
// interface; tests hand it a fake that records the calls.
#pragma once

#include "engine/render/geometry.h"
#include "engine/render/window.h"

namespace game {

class DisplayControl {
public:
    virtual ~DisplayControl() = default;

    virtual engine::WindowMode window_mode() const = 0;
    virtual void set_window_mode(engine::WindowMode mode) = 0;

    // The client area, in window units.
    virtual engine::Size2i window_size() const = 0;
    virtual void set_window_size(engine::Size2i size) = 0;
    // The desktop size of the display the window is on.
    virtual engine::Size2i screen_size() const = 0;

    // Frames per second; 0 means no cap.
    virtual void set_frame_cap(int fps) = 0;
};

} // namespace game
