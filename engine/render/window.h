// The game's window and the frame-rate cap. Events are read by the core's
// input layer; this class only owns the SDL window and its drawing device.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/geometry.h"
#include "engine/render/render_device.h"

struct SDL_Window;

namespace engine {

enum class WindowMode { Windowed, BorderlessFullscreen, ExclusiveFullscreen, Maximized };

struct WindowOptions {
    std::string title;
    Size2i size { 1280, 720 };
    // Dummy video driver, a hidden window, drawing into memory.
    bool headless { false };
    bool resizable { true };
};

class Window {
public:
    // Null (with the reason logged) when no window can be made.
    static std::unique_ptr<Window> create(WindowOptions const& options);
    ~Window();
    Window(Window const&) = delete;
    Window& operator=(Window const&) = delete;

    RenderDevice& device() { return *m_device; }
    bool is_headless() const { return m_headless; }

    WindowMode mode() const { return m_mode; }
    void set_mode(WindowMode mode);

    // The client area in window units.
    Size2i size() const;
    void set_size(Size2i size);
    Size2i minimum_size() const;
    void set_minimum_size(Size2i size);
    // The desktop size of the display the window is on.
    Size2i screen_size() const;

    std::string title() const;
    void set_title(std::string_view title);
    void show();

    // For routing SDL's window events to this window.
    uint32_t sdl_id() const;
    SDL_Window* sdl_window() const { return m_window; }

private:
    Window() = default;
    // A headless device draws into its own surface, which follows the window's size.
    void sync_headless_output();
    // A bare X server without a window manager honours no full-screen or
    // maximize request, yet SDL reports the new size at once, so the frame
    // would be drawn for a size the window never gets. There the window is
    // made borderless and sized to the display itself.
    bool window_manager_present();
    void cover_display();

    bool m_window_manager_known { false };
    bool m_window_manager { true };
    Size2i m_windowed_size { 1280, 720 };

    SDL_Window* m_window { nullptr };
    std::unique_ptr<RenderDevice> m_device;
    WindowMode m_mode { WindowMode::Windowed };
    bool m_headless { false };
};

// Caps the frame rate: call wait() once a frame, after presenting. It sleeps
// whatever is left of the frame's share of a second; a target of 0 means
// unlimited. A frame that ran late starts a new schedule instead of making
// the next frames hurry to catch up.
class FrameLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameLimiter(int target_fps = 0) { set_target_fps(target_fps); }

    int target_fps() const { return m_fps; }
    void set_target_fps(int fps);
    void wait();

    // A clock and a sleep of their own, for tests.
    void set_clock(std::function<Clock::time_point()> now, std::function<void(Clock::time_point)> sleep_until);

private:
    int m_fps { 0 };
    Clock::duration m_period {};
    Clock::time_point m_next {};
    bool m_started { false };
    std::function<Clock::time_point()> m_now { [] { return Clock::now(); } };
    std::function<void(Clock::time_point)> m_sleep_until;
};

} // namespace engine
