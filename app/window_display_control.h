// The real window and frame limiter behind the settings' view of the display.
// A fixed-step run (the test driver) keeps its own pace: it records the frame
// cap but never sleeps for it.
#pragma once

#include "engine/render/window.h"
#include "game/settings/display_control.h"

namespace app {

class WindowDisplayControl final : public game::DisplayControl {
public:
    WindowDisplayControl(engine::Window& window, engine::FrameLimiter& limiter, bool fixed_step)
        : m_window(window), m_limiter(limiter), m_fixed_step(fixed_step) { }

    engine::WindowMode window_mode() const override { return m_window.mode(); }
    void set_window_mode(engine::WindowMode mode) override { m_window.set_mode(mode); }
    engine::Size2i window_size() const override { return m_window.size(); }
    void set_window_size(engine::Size2i size) override { m_window.set_size(size); }
    engine::Size2i screen_size() const override { return m_window.screen_size(); }
    void set_frame_cap(int fps) override {
        m_frame_cap = fps;
        if (!m_fixed_step)
            m_limiter.set_target_fps(fps);
    }
    int frame_cap() const { return m_frame_cap; }

private:
    engine::Window& m_window;
    engine::FrameLimiter& m_limiter;
    bool m_fixed_step;
    int m_frame_cap { 0 };
};

} // namespace app
