// Input events as the tree dispatches them. Positions are in the 1920 × 1080
// design space. Key codes are SDL key codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"

namespace engine {

enum class MouseButton : int {
    None = 0,
    Left = 1,
    Middle = 2,
    Right = 3,
    WheelUp = 4,
    WheelDown = 5,
    WheelLeft = 6,
    WheelRight = 7,
};

enum KeyModifier : uint16_t {
    MOD_NONE = 0,
    MOD_SHIFT = 1,
    MOD_CTRL = 2,
    MOD_ALT = 4,
    MOD_META = 8,
};

struct InputEvent {
    enum class Type { Key, MouseButton, MouseMotion, Touch };

    Type type { Type::Key };
    bool pressed { false };
    // Key
    int32_t keycode { 0 };
    bool echo { false };
    uint16_t modifiers { MOD_NONE };
    // Mouse and touch
    MouseButton button { MouseButton::None };
    Vec2 position;
    Vec2 relative;
    int button_mask { 0 };
    bool double_click { false };
    int finger { 0 };

    static InputEvent key(int32_t keycode, bool pressed, uint16_t modifiers = MOD_NONE, bool echo = false);
    static InputEvent mouse_button(MouseButton button, bool pressed, Vec2 position, bool double_click = false);
    static InputEvent mouse_motion(Vec2 position, Vec2 relative, int button_mask = 0);
    static InputEvent touch(int finger, bool pressed, Vec2 position);

    bool is_key() const { return type == Type::Key; }
    bool is_mouse_button() const { return type == Type::MouseButton; }
    bool is_mouse_motion() const { return type == Type::MouseMotion; }
    bool is_touch() const { return type == Type::Touch; }
    bool is_pointer() const { return type != Type::Key; }
    bool is_wheel() const { return is_mouse_button() && int(button) >= int(MouseButton::WheelUp); }

    // Whether the event matches a named action (ui_accept, ui_cancel, ...).
    bool is_action(std::string_view action) const;
    // Pressed and, for keys, not an echo unless allow_echo.
    bool is_action_pressed(std::string_view action, bool allow_echo = false) const;
    bool is_action_released(std::string_view action) const;

    std::string describe() const;
};

// Named actions and the events that trigger them.
class InputMap {
public:
    struct Binding {
        InputEvent::Type type;
        int32_t keycode { 0 };
        MouseButton button { MouseButton::None };
        uint16_t modifiers { MOD_NONE };
    };

    static InputMap& instance();

    void add_action(std::string name);
    void bind_key(std::string_view action, int32_t keycode, uint16_t modifiers = MOD_NONE);
    void bind_mouse_button(std::string_view action, MouseButton button);
    void clear_action(std::string_view action);
    bool has_action(std::string_view action) const;
    bool matches(std::string_view action, InputEvent const& event) const;
    std::vector<std::string> actions_for(InputEvent const& event) const;
    void load_defaults();

private:
    InputMap();
    std::vector<std::pair<std::string, std::vector<Binding>>> m_actions;
};

// What is held down right now; kept up to date as events are dispatched.
class InputState {
public:
    static InputState& instance();

    void update(InputEvent const& event);
    void reset();
    bool is_key_pressed(int32_t keycode) const;
    bool is_mouse_button_pressed(MouseButton button) const;
    bool is_action_pressed(std::string_view action) const;
    uint16_t modifiers() const;
    Vec2 mouse_position() const { return m_mouse; }

private:
    std::vector<int32_t> m_keys;
    int m_buttons { 0 };
    Vec2 m_mouse;
};

// SDL key names ("Return", "Escape", "Left", "A", "Space"), case-insensitive.
int32_t key_from_name(std::string_view name);
std::string key_name(int32_t keycode);

} // namespace engine
