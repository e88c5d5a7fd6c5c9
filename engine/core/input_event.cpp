/*
 * Builds input events, matches them against named actions and tracks what is held down. An event
 * asks the shared InputMap whether one of an action's bindings fits it. InputState is fed through
 * update, and answers action queries by turning each held key back into a key event for the same
 * map. Its answers are therefore only as current as the last event passed to update.
 */
#include "engine/core/input_event.h"

#include <SDL_keyboard.h>
#include <algorithm>

namespace engine {

InputEvent InputEvent::key(int32_t keycode, bool pressed, uint16_t modifiers, bool echo) {
    InputEvent e;
    e.type = Type::Key;
    e.keycode = keycode;
    e.pressed = pressed;
    e.modifiers = modifiers;
    e.echo = echo;
    return e;
}

InputEvent InputEvent::mouse_button(MouseButton button, bool pressed, Vec2 position, bool double_click) {
    InputEvent e;
    e.type = Type::MouseButton;
    e.button = button;
    e.pressed = pressed;
    e.position = position;
    e.double_click = double_click;
    return e;
}

InputEvent InputEvent::mouse_motion(Vec2 position, Vec2 relative, int button_mask) {
    InputEvent e;
    e.type = Type::MouseMotion;
    e.position = position;
    e.relative = relative;
    e.button_mask = button_mask;
    return e;
}

InputEvent InputEvent::touch(int finger, bool pressed, Vec2 position) {
    InputEvent e;
    e.type = Type::Touch;
    e.finger = finger;
    e.pressed = pressed;
    e.position = position;
    return e;
}

bool InputEvent::is_action(std::string_view action) const { return InputMap::instance().matches(action, *this); }

bool InputEvent::is_action_pressed(std::string_view action, bool allow_echo) const {
    // Only the key factory sets echo, so allow_echo makes no difference to mouse events built
    // here. The cheap flags are tested before the map is searched.
    return pressed && (allow_echo || !echo) && is_action(action);
}

// Motion events also have pressed false, so they are ruled out by type. A release is matched with
// its own modifiers: if Shift is let go first, a Tab release without the shift bit does not match
// ui_focus_prev.
bool InputEvent::is_action_released(std::string_view action) const { return !pressed && type != Type::MouseMotion && is_action(action); }

std::string InputEvent::describe() const {
    switch (type) {
    case Type::Key: return "key " + key_name(keycode) + (pressed ? " down" : " up") + (echo ? " echo" : "");
    case Type::MouseButton:
        return "mouse " + std::to_string(int(button)) + (pressed ? " down at " : " up at ") + position.to_text();
    case Type::MouseMotion: return "motion to " + position.to_text();
    case Type::Touch: return "touch " + std::to_string(finger) + (pressed ? " down at " : " up at ") + position.to_text();
    }
    return "event";
}

// ---- InputMap ----

InputMap::InputMap() { load_defaults(); }

InputMap& InputMap::instance() {
    // The constructor loads the default bindings, so they are in place from the first call.
    static InputMap map;
    return map;
}

void InputMap::load_defaults() {
    // Drops every action, including ones added by the game, before the defaults are bound again.
    m_actions.clear();
    bind_key("ui_accept", SDLK_RETURN);
    bind_key("ui_accept", SDLK_KP_ENTER);
    // Space is bound to both ui_accept and ui_select, so one press matches two actions.
    bind_key("ui_accept", SDLK_SPACE);
    bind_key("ui_select", SDLK_SPACE);
    bind_key("ui_cancel", SDLK_ESCAPE);
    bind_key("ui_left", SDLK_LEFT);
    bind_key("ui_right", SDLK_RIGHT);
    bind_key("ui_up", SDLK_UP);
    bind_key("ui_down", SDLK_DOWN);
    bind_key("ui_page_up", SDLK_PAGEUP);
    bind_key("ui_page_down", SDLK_PAGEDOWN);
    bind_key("ui_home", SDLK_HOME);
    bind_key("ui_end", SDLK_END);
    bind_key("ui_focus_next", SDLK_TAB);
    bind_key("ui_focus_prev", SDLK_TAB, MOD_SHIFT);
}

void InputMap::add_action(std::string name) {
    // An action that already exists keeps its bindings, and names stay unique, which lets lookups
    // stop at the first match.
    if (!has_action(name))
        m_actions.emplace_back(std::move(name), std::vector<Binding> {});
}

// The pointer refers into the vector, so it must not be kept across a call that adds an action. An
// unknown name gives null.
static std::vector<InputMap::Binding>* find_bindings(std::vector<std::pair<std::string, std::vector<InputMap::Binding>>>& actions, std::string_view name) {
    for (auto& [action, bindings] : actions)
        if (action == name)
            return &bindings;
    return nullptr;
}

void InputMap::bind_key(std::string_view action, int32_t keycode, uint16_t modifiers) {
    // Creating the action first guarantees that find_bindings returns a pointer, which the next
    // line uses without a check.
    add_action(std::string(action));
    find_bindings(m_actions, action)->push_back({ InputEvent::Type::Key, keycode, MouseButton::None, modifiers });
}

void InputMap::bind_mouse_button(std::string_view action, MouseButton button) {
    add_action(std::string(action));
    find_bindings(m_actions, action)->push_back({ InputEvent::Type::MouseButton, 0, button, MOD_NONE });
}

void InputMap::clear_action(std::string_view action) {
    // The action itself stays: has_action is still true, but nothing matches it until something is
    // bound again.
    if (auto* bindings = find_bindings(m_actions, action))
        bindings->clear();
}

bool InputMap::has_action(std::string_view action) const {
    return std::any_of(m_actions.begin(), m_actions.end(), [&](auto const& a) { return a.first == action; });
}

static bool binding_matches(InputMap::Binding const& b, InputEvent const& e) {
    if (b.type != e.type)
        return false;
    if (e.is_key())
        // Modifiers a binding names must be held; others are ignored, so
        // Shift+Tab matches ui_focus_prev and ui_focus_next (check prev first).
        return b.keycode == e.keycode && (e.modifiers & b.modifiers) == b.modifiers;
    if (e.is_mouse_button())
        return b.button == e.button;
    // Touch and motion events end here, so they match no action whatever is bound.
    return false;
}

bool InputMap::matches(std::string_view action, InputEvent const& event) const {
    for (auto const& [name, bindings] : m_actions)
        if (name == action)
            return std::any_of(bindings.begin(), bindings.end(), [&](Binding const& b) { return binding_matches(b, event); });
    return false;
}

// Names come in the order the actions were added. With the defaults, Shift+Tab lists ui_focus_next
// before ui_focus_prev, so a caller that takes the first name gets the less specific one.
std::vector<std::string> InputMap::actions_for(InputEvent const& event) const {
    std::vector<std::string> out;
    for (auto const& [name, bindings] : m_actions)
        if (std::any_of(bindings.begin(), bindings.end(), [&](Binding const& b) { return binding_matches(b, event); }))
            out.push_back(name);
    return out;
}

// ---- InputState ----

InputState& InputState::instance() {
    static InputState state;
    return state;
}

void InputState::update(InputEvent const& event) {
    switch (event.type) {
    case InputEvent::Type::Key:
        if (event.pressed) {
            // Repeated presses of a held key are stored once, so the list holds distinct keys in
            // the order they went down.
            if (!is_key_pressed(event.keycode))
                m_keys.push_back(event.keycode);
        } else {
            std::erase(m_keys, event.keycode);
        }
        break;
    case InputEvent::Type::MouseButton:
        m_mouse = event.position;
        // Wheel steps move the pointer position but are never recorded as held buttons.
        if (!event.is_wheel()) {
            // The bit is the enum value itself, so Left (1) is 2, Middle (2) is 4 and Right (3) is
            // 8. is_mouse_button_pressed uses the same shift.
            int bit = 1 << int(event.button);
            m_buttons = event.pressed ? (m_buttons | bit) : (m_buttons & ~bit);
        }
        break;
    case InputEvent::Type::MouseMotion:
    // A touch moves the pointer position too, but sets no button bit.
    case InputEvent::Type::Touch: m_mouse = event.position; break;
    }
}

// Forgets held keys and buttons, while the last pointer position is kept.
void InputState::reset() {
    m_keys.clear();
    m_buttons = 0;
}

bool InputState::is_key_pressed(int32_t keycode) const { return std::find(m_keys.begin(), m_keys.end(), keycode) != m_keys.end(); }

bool InputState::is_mouse_button_pressed(MouseButton button) const { return m_buttons & (1 << int(button)); }

bool InputState::is_action_pressed(std::string_view action) const {
    // Only held keys are tried, so an action bound just to a mouse button is never reported here.
    // With Tab and left Shift held, the rebuilt Tab event carries MOD_SHIFT and matches
    // ui_focus_prev as well as ui_focus_next.
    for (auto key : m_keys)
        if (InputMap::instance().matches(action, InputEvent::key(key, true, modifiers())))
            return true;
    return false;
}

// Worked out from the held keys rather than from the modifiers of the last event. Left and right
// keys give the same bit, so releasing one while the other is down keeps it set.
uint16_t InputState::modifiers() const {
    uint16_t m = MOD_NONE;
    for (auto key : m_keys) {
        if (key == SDLK_LCTRL || key == SDLK_RCTRL) m |= MOD_CTRL;
        if (key == SDLK_LSHIFT || key == SDLK_RSHIFT) m |= MOD_SHIFT;
        if (key == SDLK_LALT || key == SDLK_RALT) m |= MOD_ALT;
    }
    return m;
}

int32_t key_from_name(std::string_view name) {
    // SDL needs a null-terminated string, which a string_view does not promise.
    std::string n(name);
    if (n == "space")
        n = "Space";
    int32_t key = SDL_GetKeyFromName(n.c_str());
    // A name SDL does not know gives 0.
    return key == SDLK_UNKNOWN ? 0 : key;
}

std::string key_name(int32_t keycode) {
    char const* n = SDL_GetKeyName(keycode);
    // SDL returns an empty name for keys it cannot name, and the number then keeps them apart in
    // messages. The text is copied into the result, so callers do not depend on SDL's buffer.
    return n && *n ? n : "key" + std::to_string(keycode);
}

} // namespace engine
