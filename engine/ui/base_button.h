// What every button shares: pressing with the pointer (the action happens on
// release inside the button), toggling, disabling, exclusive groups, and the
// accept action when focused.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/control.h"

namespace engine {

class BaseButton;

// Toggle buttons of which at most one is pressed: pressing one releases the others.
class ButtonGroup {
public:
    BaseButton* pressed_button() const;
    std::vector<BaseButton*> buttons() const;

    Signal<BaseButton*> pressed;

private:
    friend class BaseButton;
    std::vector<WeakRef<BaseButton>> m_buttons;
};

class BaseButton : public Control {
public:
    enum class DrawMode { Normal, Hover, Pressed, Disabled, HoverPressed };

    BaseButton();
    explicit BaseButton(std::string name);
    ~BaseButton() override;

    std::string_view class_name() const override { return "BaseButton"; }

    bool disabled() const { return m_disabled; }
    bool takes_focus_by_keyboard() const override { return !m_disabled && Control::takes_focus_by_keyboard(); }
    void set_disabled(bool disabled);
    bool toggle_mode() const { return m_toggle_mode; }
    void set_toggle_mode(bool toggle);
    // The toggled state (toggle mode) or whether the pointer holds it down.
    bool button_pressed() const { return m_toggle_mode ? m_pressed : m_pressing; }
    // Changes the toggled state; emits toggled when it changed.
    void set_pressed(bool pressed);
    // The same without any signal.
    void set_pressed_no_signal(bool pressed);

    std::shared_ptr<ButtonGroup> const& button_group() const { return m_group; }
    void set_button_group(std::shared_ptr<ButtonGroup> group);

    DrawMode draw_mode() const;

    // Emitted on activation (after toggled in toggle mode).
    Signal<> pressed;
    Signal<bool> toggled;
    Signal<> button_down;
    Signal<> button_up;

    void gui_input(InputEvent const& event) override;

protected:
    void on_mouse_enter() override { queue_redraw(); }
    void on_mouse_exit() override { queue_redraw(); }
    void visibility_flag_changed() override;

private:
    void activate();
    void release_group_others();

    bool m_disabled { false };
    bool m_toggle_mode { false };
    bool m_pressed { false };
    bool m_pressing { false };
    std::shared_ptr<ButtonGroup> m_group;
};

} // namespace engine
