/*
 * Drains SDL's event queue and forwards what it recognises to the scene tree, either as input
 * events or as window notifications. Pointer positions pass through to_design first, so the tree
 * receives design-space coordinates whatever the window size or pixel density. A close request
 * does not stop the loop by itself: the tree is told, and poll's result follows the tree's
 * quit_requested().
 */
#include "engine/render/platform_events.h"

#include <SDL.h>

#include "engine/core/scene_tree.h"
#include "engine/render/window.h"

namespace engine {

namespace {

// SDL's KMOD masks combine the left and right key, so either Shift sets the same bit here.
uint16_t modifiers_of(Uint16 sdl) {
    uint16_t m = MOD_NONE;
    if (sdl & KMOD_SHIFT) m |= MOD_SHIFT;
    if (sdl & KMOD_CTRL) m |= MOD_CTRL;
    if (sdl & KMOD_ALT) m |= MOD_ALT;
    if (sdl & KMOD_GUI) m |= MOD_META;
    return m;
}

// Window coordinates to design space: window units may differ from output
// pixels (high-DPI), so scale first, then undo the letterbox mapping.
Vec2 to_design(Window& window, int x, int y) {
    // With a 1000x500 window on a 2000x1000 output both factors are 2, so a click at (100, 50)
    // reaches output_to_design as (200, 100). A window side of zero takes factor 1 instead of
    // dividing by zero.
    auto& device = window.device();
    Size2i win = window.size();
    Size2i out = device.output_size();
    float sx = win.width > 0 ? float(out.width) / float(win.width) : 1.0f;
    float sy = win.height > 0 ? float(out.height) / float(win.height) : 1.0f;
    return device.output_to_design(Vec2(float(x) * sx, float(y) * sy));
}

// Buttons without a counterpart, such as the side buttons, become None, which poll drops.
MouseButton button_of(Uint8 sdl) {
    switch (sdl) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    default: return MouseButton::None;
    }
}

} // namespace

bool PlatformEvents::poll() {
    bool keep_running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: m_tree.notify_close_request(); break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != m_window.sdl_id())
                break;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: m_tree.notify_close_request(); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: m_tree.notify_focus(true); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: m_tree.notify_focus(false); break;
            // SDL sends SIZE_CHANGED for resizes by the user and by the program alike; handling
            // RESIZED as well would notify twice.
            case SDL_WINDOWEVENT_SIZE_CHANGED: m_tree.notify_window_resized(); break;
            // Uncovered, not resized: only the picture has to come back.
            case SDL_WINDOWEVENT_EXPOSED: m_tree.request_draw(); break;
            default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            m_tree.push_input(InputEvent::key(e.key.keysym.sym, e.type == SDL_KEYDOWN, modifiers_of(e.key.keysym.mod), e.key.repeat != 0));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID)
                break; // touches arrive as touch events
            auto button = button_of(e.button.button);
            if (button != MouseButton::None)
                m_tree.push_input(InputEvent::mouse_button(button, e.type == SDL_MOUSEBUTTONDOWN, to_design(m_window, e.button.x, e.button.y), e.button.clicks >= 2));
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;
            Vec2 at = to_design(m_window, e.motion.x, e.motion.y);
            // Both ends of the motion are mapped and then subtracted, so the letterbox offset
            // cancels out. Mapping xrel and yrel directly would add that offset to the movement.
            Vec2 before = to_design(m_window, e.motion.x - e.motion.xrel, e.motion.y - e.motion.yrel);
            int mask = 0;
            if (e.motion.state & SDL_BUTTON_LMASK) mask |= 1 << int(MouseButton::Left);
            if (e.motion.state & SDL_BUTTON_MMASK) mask |= 1 << int(MouseButton::Middle);
            if (e.motion.state & SDL_BUTTON_RMASK) mask |= 1 << int(MouseButton::Right);
            m_tree.push_input(InputEvent::mouse_motion(at, at - before, mask));
            break;
        }
        case SDL_MOUSEWHEEL: {
            // Each wheel step is a press and a release of a wheel "button".
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            Vec2 at = to_design(m_window, mx, my);
            // A flipped wheel reports reversed values, so negating them restores the usual sign:
            // positive y is up, positive x is right. A y of -2 pushes two press and release pairs
            // of WheelDown; 0 pushes nothing.
            int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            int dx = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.x : e.wheel.x;
            auto push_steps = [&](int steps, MouseButton positive, MouseButton negative) {
                for (int i = 0; i < std::abs(steps); ++i) {
                    auto b = steps > 0 ? positive : negative;
                    m_tree.push_input(InputEvent::mouse_button(b, true, at));
                    m_tree.push_input(InputEvent::mouse_button(b, false, at));
                }
            };
            push_steps(dy, MouseButton::WheelUp, MouseButton::WheelDown);
            push_steps(dx, MouseButton::WheelRight, MouseButton::WheelLeft);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            Size2i win = m_window.size();
            // SDL gives finger positions as fractions of the window: 0.5 across an 800-wide window
            // becomes x = 400 before the mapping.
            m_tree.push_input(InputEvent::touch(int(e.tfinger.fingerId), e.type == SDL_FINGERDOWN,
                to_design(m_window, int(e.tfinger.x * float(win.width)), int(e.tfinger.y * float(win.height)))));
            break;
        }
        default: break;
        }
        if (m_tree.quit_requested())
            keep_running = false;
    }
    // The loop keeps delivering queued events after a quit request; this second test covers a
    // request made while the queue was empty.
    return keep_running && !m_tree.quit_requested();
}

} // namespace engine
