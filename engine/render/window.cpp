/*
 * Creates the SDL window with its drawing device, switches between window modes and paces frames.
 * Creation starts the video subsystem, then makes the window, then the device, and destruction
 * runs in the reverse order. Mode changes go through SDL's full-screen and maximize requests, or
 * through a borderless window sized to the display when no window manager is found. Headless
 * windows pass their size on to the device after changes. The frame limiter is independent of the
 * window and keeps one deadline that moves forward by a period per frame.
 */
#include "engine/render/window.h"

#include <algorithm>
#include <thread>

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

std::unique_ptr<Window> Window::create(WindowOptions const& options) {
    // SDL reads the driver hint when video starts, so it has to be set before the init call. If
    // video is already running, the hint is left alone and the current driver is used.
    if (options.headless && !SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::error(std::string("Window: cannot start the video system: ") + SDL_GetError());
        return nullptr;
    }
    auto window = std::unique_ptr<Window>(new Window());
    window->m_headless = options.headless;
    uint32_t flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.headless)
        flags |= SDL_WINDOW_HIDDEN;
    int w = std::max(options.size.width, 1), h = std::max(options.size.height, 1);
    window->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window->m_window) {
        log::error(std::string("Window: cannot create the window: ") + SDL_GetError());
        // The destructor stops the video subsystem only when a window exists, so this path has to
        // balance the init itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    window->m_device = options.headless ? RenderDevice::create_headless(w, h)
                                        : RenderDevice::create_for_window(window->m_window);
    if (!window->m_device)
        return nullptr; // the destructor closes the window; the device logged why
    return window;
}

Window::~Window() {
    // The device goes first because its renderer draws into the window. Left to member
    // destruction, it would outlive the window, since members are destroyed after this body.
    m_device.reset();
    if (m_window) {
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Looks for window borders up to ten times, 10 ms apart, so the first call can block for about 100
// ms. The answer is remembered and later calls return at once. Headless windows skip the search
// and report the default, true.
bool Window::window_manager_present() {
    if (m_window_manager_known || m_headless)
        return m_window_manager;
    m_window_manager_known = true;
    // A window manager decorates a bordered window; give it a moment to do so.
    for (int attempt = 0; attempt < 10; ++attempt) {
        SDL_PumpEvents();
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0)
            return m_window_manager = true; // the platform cannot tell: trust it
        if (top || left || bottom || right)
            return m_window_manager = true;
        SDL_Delay(10);
    }
    log::info("Window: no window manager; full screen covers the display with a borderless window");
    return m_window_manager = false;
}

void Window::cover_display() {
    // The bounds carry the display's position as well as its size: a second monitor may start at x
    // = 1920, not 0. A failed display lookup gives a negative index, which max turns into the
    // first display.
    SDL_Rect bounds {};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(m_window), 0), &bounds) != 0)
        return;
    SDL_SetWindowBordered(m_window, SDL_FALSE);
    SDL_SetWindowPosition(m_window, bounds.x, bounds.y);
    SDL_SetWindowSize(m_window, bounds.w, bounds.h);
}

void Window::set_mode(WindowMode mode) {
    // The order of the tests matters: the slow border search runs only when a real window asks to
    // leave windowed mode. Maximized counts as covering too.
    bool const covering = mode != WindowMode::Windowed && !m_headless && !window_manager_present();
    if (covering) {
        // Saved only when leaving windowed mode. Going from one covering mode to another would
        // otherwise overwrite it with the display's size.
        if (m_mode == WindowMode::Windowed)
            m_windowed_size = size();
        cover_display();
        m_mode = mode;
        return;
    }
    switch (mode) {
    case WindowMode::Windowed:
        SDL_SetWindowFullscreen(m_window, 0);
        SDL_RestoreWindow(m_window);
        SDL_SetWindowBordered(m_window, SDL_TRUE);
        // m_window_manager is false only after a search found none, which means the window was
        // resized by cover_display and must get its saved size back by hand.
        if (!m_window_manager && m_mode != WindowMode::Windowed) {
            SDL_SetWindowSize(m_window, m_windowed_size.width, m_windowed_size.height);
            SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        break;
    case WindowMode::BorderlessFullscreen:
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        break;
    case WindowMode::ExclusiveFullscreen: {
        // Keep the desktop's resolution: switching the monitor's mode is slow and upsets other windows.
        SDL_DisplayMode desktop {};
        if (SDL_GetDesktopDisplayMode(std::max(SDL_GetWindowDisplayIndex(m_window), 0), &desktop) == 0)
            SDL_SetWindowDisplayMode(m_window, &desktop);
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN);
        break;
    }
    case WindowMode::Maximized:
        SDL_SetWindowFullscreen(m_window, 0);
        SDL_SetWindowBordered(m_window, SDL_TRUE);
        SDL_MaximizeWindow(m_window);
        break;
    }
    m_mode = mode;
    sync_headless_output();
}

Size2i Window::size() const {
    Size2i s;
    SDL_GetWindowSize(m_window, &s.width, &s.height);
    return s;
}

void Window::set_size(Size2i size) {
    SDL_SetWindowSize(m_window, std::max(size.width, 1), std::max(size.height, 1));
    sync_headless_output();
}

Size2i Window::minimum_size() const {
    Size2i s;
    SDL_GetWindowMinimumSize(m_window, &s.width, &s.height);
    return s;
}

void Window::set_minimum_size(Size2i size) {
    SDL_SetWindowMinimumSize(m_window, std::max(size.width, 1), std::max(size.height, 1));
    // A larger minimum can make SDL grow the window, so the headless surface has to follow here as
    // well.
    sync_headless_output();
}

Size2i Window::screen_size() const {
    SDL_DisplayMode mode {};
    if (SDL_GetDesktopDisplayMode(std::max(SDL_GetWindowDisplayIndex(m_window), 0), &mode) != 0)
        return size();
    return { mode.w, mode.h };
}

std::string Window::title() const { return SDL_GetWindowTitle(m_window); }

void Window::set_title(std::string_view title) { SDL_SetWindowTitle(m_window, std::string(title).c_str()); }

void Window::show() {
    if (!m_headless)
        SDL_ShowWindow(m_window);
}

uint32_t Window::sdl_id() const { return SDL_GetWindowID(m_window); }

void Window::sync_headless_output() {
    if (m_headless) {
        Size2i s = size();
        m_device->set_output_size(s.width, s.height);
    }
}

// --- FrameLimiter ----------------------------------------------------------------

void FrameLimiter::set_target_fps(int fps) {
    m_fps = std::max(fps, 0);
    // The division is done in floating point; as integers, 1 / 60 would give a period of zero.
    m_period = m_fps > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / m_fps))
                         : Clock::duration::zero();
    // The old deadline belongs to the old period, so the next wait() starts a new schedule without
    // sleeping.
    m_started = false;
}

void FrameLimiter::set_clock(std::function<Clock::time_point()> now, std::function<void(Clock::time_point)> sleep_until) {
    m_now = std::move(now);
    m_sleep_until = std::move(sleep_until);
    m_started = false;
}

// At 50 fps the period is 20 ms. A first call at 0 ms sets the deadline to 20 and returns; a call
// at 12 sleeps until 20 and sets 40; a call at 45 is late, returns at once and sets 65.
void FrameLimiter::wait() {
    if (m_fps <= 0)
        return;
    auto now = m_now();
    if (!m_started) {
        m_started = true;
        m_next = now + m_period;
        return;
    }
    if (now >= m_next) {
        // Late: this frame ends now, the next one gets a full period.
        m_next = now + m_period;
        return;
    }
    auto target = m_next;
    if (m_sleep_until)
        m_sleep_until(target);
    else
        std::this_thread::sleep_until(target);
    // Counted from the deadline, not from the time of waking, so small oversleeps don't add up and
    // lower the frame rate.
    m_next = target + m_period;
}

} // namespace engine
