// The GUI's share of input: pointer events go to the control under the
// pointer (topmost layer first; within a layer the last-drawn control first),
// keys to the focused control. Installed into a tree, it lives as long as the
// tree's root.
//
// Pointer routing: controls with mouse filter Ignore are looked through. The
// control found gets the event; unless it accepts it, a Pass control hands it
// on to its parent control, a Stop control keeps it. A press goes to the
// control under the pointer and its release (and the motion in between) to
// that same control. Wheel steps bubble up the parents until one accepts them.
// Keys go to the focused control and bubble up its parents; what none accepts
// moves focus: ui_focus_next / ui_focus_prev (Tab order: tree order) and the
// arrow actions (nearest focusable control in that direction).
//
// Tooltips: when the pointer rests on a control with a tooltip_text for
// tooltip_delay seconds, the text shows in a small panel beside the pointer,
// on a layer above everything; moving off the control, a press or a key
// takes it away (after a press or key, until the pointer moves again).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/render/geometry.h"

namespace engine {

class Control;
class Node;
class SceneTree;

class Gui {
public:
    // Installs a Gui as the tree's GUI input handler (once; later calls give the same one).
    static Gui& install(SceneTree& tree);
    // The tree's Gui, or null when none is installed.
    static Gui* of(SceneTree const& tree);

    explicit Gui(SceneTree& tree);
    Gui(Gui const&) = delete;
    Gui& operator=(Gui const&) = delete;

    // Handles one event; true when a control took it.
    bool handle_input(InputEvent const& event);

    // ---- State
    Control* focused() const;
    Control* hovered() const;
    // The control holding the pointer since a press, until the release.
    Control* pressed_control() const;
    // The control that would get a pointer event at a design-space point.
    Control* control_at(Vec2 design_point) const;
    Vec2 pointer_position() const { return m_pointer; }

    // ---- Focus
    void set_focus(Control* control);
    // The next / previous focusable control in Tab order (wrapping); null if none.
    Control* next_focusable(Control* from, bool backwards = false) const;
    // The nearest focusable control in a direction (unit vector on screen).
    Control* neighbour(Control* from, Vec2 direction) const;

    // Marks the event being delivered as taken (Control::accept_event).
    static void accept_event();

    // ---- Tooltips
    double tooltip_delay() const { return m_tooltip_delay; }
    void set_tooltip_delay(double seconds) { m_tooltip_delay = seconds; }
    // The tooltip panel while one shows, else null.
    Control* tooltip() const;

    Signal<Control*> focus_changed;

private:
    // The topmost control under a point that takes pointer events.
    Control* pick(Vec2 point, bool for_hover) const;
    bool deliver_pointer(Control* target, InputEvent const& event, bool bubble_always);
    bool deliver_key(InputEvent const& event);
    bool navigate(InputEvent const& event);
    void update_hover(Vec2 point);
    std::vector<Control*> focusables() const;
    // Once a frame: shows the tooltip when the pointer has rested long enough.
    void tick_tooltip();
    void show_tooltip(Control* owner);
    void hide_tooltip();

    SceneTree& m_tree;
    WeakRef<Control> m_focused;
    WeakRef<Control> m_hovered;
    WeakRef<Control> m_pressed;
    int m_pressed_buttons { 0 };
    Vec2 m_pointer;

    double m_tooltip_delay { 0.5 };
    double m_rest_since { 0 };     // tree time of the pointer's last move
    bool m_tooltip_suppressed { false }; // after a press or key, until the pointer moves
    WeakRef<Control> m_tooltip_owner;
    WeakRef<Node> m_tooltip_layer;
};

} // namespace engine
