/*
 * Routes pointer and key events to controls and keeps track of which one is hovered, focused or
 * pressed, and of the tooltip. A pointer event refreshes the layouts, updates the hover, then goes
 * to the control holding a press or to the topmost one under the pointer, and climbs the parents
 * until one stops it. A key event starts at the focused control and may move the focus if no
 * control accepts it. Controls are remembered by weak references, and handlers report back through
 * the shared g_event_accepted flag.
 */
#include "engine/ui/gui.h"

#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/ui/control.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/label.h"
#include "engine/ui/layer.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/theme.h"

namespace engine {

namespace {

constexpr char const* attached_key = "engine.gui";
bool g_event_accepted = false;

int button_bit(MouseButton button) { return 1 << int(button); }

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

} // namespace

Gui& Gui::install(SceneTree& tree) {
    if (Gui* existing = of(tree))
        return *existing;
    auto gui = std::make_shared<Gui>(tree);
    Gui* raw = gui.get();
    tree.root()->set_attached(attached_key, gui);
    tree.set_gui_input_handler([raw](InputEvent const& event) { return raw->handle_input(event); });
    return *raw;
}

Gui* Gui::of(SceneTree const& tree) {
    Node* root = tree.root();
    if (!root)
        return nullptr;
    auto* held = root->attached<std::shared_ptr<Gui>>(attached_key);
    return held ? held->get() : nullptr;
}

Gui::Gui(SceneTree& tree) : m_tree(tree) {
    tree.process_frame.connect(tree.root(), [this] { tick_tooltip(); });
}

void Gui::accept_event() { g_event_accepted = true; }

// ---- State

namespace {
// A control that was freed or taken out of the tree counts as none, without its weak reference
// having to be reset.
Control* live(WeakRef<Control> const& ref) {
    Control* c = ref.get();
    return c && c->is_inside_tree() ? c : nullptr;
}
} // namespace

Control* Gui::focused() const { return live(m_focused); }
Control* Gui::hovered() const { return live(m_hovered); }
Control* Gui::pressed_control() const { return live(m_pressed); }

Control* Gui::control_at(Vec2 design_point) const {
    Control::flush_layouts(m_tree.root());
    return pick(design_point, false);
}

// Walks layers and items from last drawn to first, so the first hit is the topmost. It uses the
// layouts as they are, so callers flush them first. An ignoring control is passed over alone: its
// children are separate items and can still be hit.
Control* Gui::pick(Vec2 point, bool) const {
    auto layers = build_draw_list(m_tree.root());
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        for (auto item = layer->items.rbegin(); item != layer->items.rend(); ++item) {
            Control* c = item->control;
            if (c->mouse_filter() == MouseFilter::Ignore)
                continue;
            if (item->clip && !item->clip->has_point(point))
                continue;
            if (item->transform.determinant() == 0)
                continue;
            if (c->has_point(item->transform.affine_inverse().xform(point)))
                return c;
        }
    }
    return nullptr;
}

// ---- Input

bool Gui::handle_input(InputEvent const& incoming) {
    InputEvent event = incoming;
    if (event.is_touch()) {
        // A touch acts as the left button; its motion is not tracked separately.
        event = InputEvent::mouse_button(MouseButton::Left, incoming.pressed, incoming.position);
    }
    if (!event.is_pointer())
        return deliver_key(event);

    Control::flush_layouts(m_tree.root());
    // This comes before the button check so that a click arriving at a new position still ends
    // with the tooltip suppressed.
    if (event.position != m_pointer) {
        m_rest_since = m_tree.time();
        m_tooltip_suppressed = false;
    }
    if (event.is_mouse_button()) {
        // Clicked: no tooltip until the pointer moves again.
        hide_tooltip();
        m_tooltip_suppressed = true;
    }
    m_pointer = event.position;
    update_hover(event.position);

    if (event.is_mouse_motion()) {
        // While a control holds a press, motion goes to it even when the pointer has left it,
        // which keeps a drag going.
        if (Control* held = pressed_control())
            return deliver_pointer(held, event, false);
        return deliver_pointer(pick(event.position, false), event, false);
    }
    // Wheel events climb past Stop controls until one accepts them, so a button inside a scrolling
    // parent need not block the wheel.
    if (event.is_wheel())
        return deliver_pointer(pick(event.position, false), event, true);

    int bit = button_bit(event.button);
    if (event.pressed) {
        Control* target = pressed_control();
        if (!target) {
            target = pick(event.position, false);
            if (target && target->focus_mode() != FocusMode::None)
                target->grab_focus();
        }
        bool taken = deliver_pointer(target, event, false);
        m_pressed_buttons |= bit;
        return taken;
    }
    // A release goes where the press went.
    if (Control* held = pressed_control(); held && (m_pressed_buttons & bit)) {
        // The hold ends with the last button: after left and right go down, releasing left leaves
        // the right bit set and m_pressed in place. The release itself skips the parents and the
        // filter and always counts as handled.
        m_pressed_buttons &= ~bit;
        if (m_pressed_buttons == 0)
            m_pressed.reset();
        InputEvent local = event;
        local.position = held->to_local(event.position);
        held->gui_input(local);
        return true;
    }
    m_pressed_buttons &= ~bit;
    return deliver_pointer(pick(event.position, false), event, false);
}

bool Gui::deliver_pointer(Control* target, InputEvent const& event, bool bubble_always) {
    bool const is_press = event.is_mouse_button() && event.pressed && !event.is_wheel();
    WeakRef<Control> current(target);
    while (Control* c = current.get()) {
        // Read before gui_input runs, so the climb follows the parent the control had then, even
        // if the handler moves it.
        WeakRef<Control> parent(c->parent_control());
        if (c->mouse_filter() != MouseFilter::Ignore) {
            InputEvent local = event;
            local.position = c->to_local(event.position);
            g_event_accepted = false;
            c->gui_input(local);
            bool accepted = g_event_accepted;
            g_event_accepted = false;
            bool stops = accepted || (!bubble_always && c->mouse_filter() == MouseFilter::Stop);
            if (stops) {
                // The control that stopped the press becomes the holder, which may be an ancestor
                // of the one under the pointer; a press nobody stops sets no holder.
                if (is_press && current.get())
                    m_pressed = current;
                return true;
            }
        }
        current = parent;
    }
    return false;
}

bool Gui::deliver_key(InputEvent const& event) {
    if (event.is_key() && event.pressed) {
        hide_tooltip();
        m_tooltip_suppressed = true;
    }
    Control* f = focused();
    if (f && !f->is_visible_in_tree()) {
        set_focus(nullptr);
        f = nullptr;
    }
    WeakRef<Control> current(f);
    while (Control* c = current.get()) {
        WeakRef<Control> parent(c->parent_control());
        g_event_accepted = false;
        // Mouse filters play no part here; only accept_event stops a key, so a control that uses
        // the arrow keys itself must call it to keep the focus from moving.
        c->gui_input(event);
        bool accepted = g_event_accepted;
        g_event_accepted = false;
        if (accepted)
            return true;
        current = parent;
    }
    return navigate(event);
}

bool Gui::navigate(InputEvent const& event) {
    if (!event.is_key() || !event.pressed)
        return false;
    Control* f = focused();
    auto move_to = [&](Control* target) {
        if (!target)
            return false;
        set_focus(target);
        return true;
    };
    // Tested before ui_focus_next, so a key that matches both actions goes backwards while Shift
    // is held.
    if (event.is_action_pressed("ui_focus_prev", true) && (event.modifiers & MOD_SHIFT))
        return move_to(next_focusable(f, true));
    if (event.is_action_pressed("ui_focus_next", true))
        return move_to(next_focusable(f, false));
    if (!f)
        return false;
    struct Dir {
        char const* action;
        Vec2 direction;
    };
    static constexpr Dir dirs[] = { { "ui_left", { -1, 0 } }, { "ui_right", { 1, 0 } }, { "ui_up", { 0, -1 } },
        { "ui_down", { 0, 1 } } };
    for (auto const& d : dirs)
        if (event.is_action_pressed(d.action, true))
            return move_to(neighbour(f, d.direction));
    return false;
}

void Gui::update_hover(Vec2 point) {
    Control* now = pick(point, true);
    Control* before = hovered();
    if (now == before)
        return;
    m_hovered = WeakRef<Control>(now);
    hide_tooltip();
    if (before) {
        before->on_mouse_exit();
        before->mouse_exited.emit();
        before->queue_redraw();
    }
    // The exit handlers may have freed the new control, so the weak reference is asked again
    // before it is used.
    if (now && m_hovered.get()) {
        now->on_mouse_enter();
        now->mouse_entered.emit();
        now->queue_redraw();
    }
}

// ---- Focus

void Gui::set_focus(Control* control) {
    Control* before = focused();
    if (control == before)
        return;
    m_focused = WeakRef<Control>(control);
    if (before) {
        before->on_focus_exit();
        before->focus_exited.emit();
        before->queue_redraw();
    }
    if (control && m_focused.get()) {
        control->on_focus_enter();
        control->focus_entered.emit();
        control->queue_redraw();
    }
    // Sends what is focused now rather than the argument, as the callbacks may have moved the
    // focus again or removed the control.
    focus_changed.emit(focused());
}

std::vector<Control*> Gui::focusables() const {
    // The focusable controls of one layer: the focused control's, or the
    // topmost layer that has any.
    Control::flush_layouts(m_tree.root());
    auto layers = build_draw_list(m_tree.root());
    Control* f = focused();
    std::vector<Control*> topmost;
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        std::vector<Control*> list;
        bool has_focused = false;
        for (auto const& item : layer->items) {
            if (item.control == f)
                has_focused = true;
            // The focused control is listed even if the keyboard can't reach it, so that
            // next_focusable can start from its place.
            if (item.control->takes_focus_by_keyboard() || item.control == f)
                list.push_back(item.control);
        }
        if (has_focused)
            return list;
        if (topmost.empty() && !list.empty())
            topmost = std::move(list);
    }
    return topmost;
}

Control* Gui::next_focusable(Control* from, bool backwards) const {
    auto list = focusables();
    if (list.empty())
        return nullptr;
    auto it = std::find(list.begin(), list.end(), from);
    size_t n = list.size();
    // With no starting point the first step must land on an end: for n = 3, forwards starts at 2
    // and reaches (2 + 1) % 3 = 0, backwards starts at 0 and reaches (0 + 3 - 1) % 3 = 2.
    size_t start = it == list.end() ? (backwards ? 0 : n - 1) : size_t(it - list.begin());
    for (size_t step = 1; step <= n; ++step) {
        size_t i = backwards ? (start + n - step) % n : (start + step) % n;
        if (list[i] != from && list[i]->takes_focus_by_keyboard())
            return list[i];
    }
    return nullptr;
}

Control* Gui::neighbour(Control* from, Vec2 direction) const {
    if (!from)
        return nullptr;
    Vec2 origin = from->global_rect().center();
    Control* best = nullptr;
    float best_score = 0;
    for (Control* c : focusables()) {
        if (c == from || !c->takes_focus_by_keyboard())
            continue;
        Vec2 d = c->global_rect().center() - origin;
        float along = dot(d, direction);
        if (along <= 0.5f)
            continue;
        // Sideways distance counts double: moving right, a centre at (100, 0) scores 100 and one
        // at (40, 40) scores 40 + 2 * 40 = 120, so the farther but aligned control wins. A tie
        // keeps the earlier one in drawing order.
        float score = along + 2.0f * std::fabs(cross(d, direction));
        if (!best || score < best_score) {
            best = c;
            best_score = score;
        }
    }
    return best;
}

// ---- Tooltips

namespace {
constexpr int tooltip_layer_order = 1 << 20; // above every layer a game makes
} // namespace

Control* Gui::tooltip() const {
    Node* layer = m_tooltip_layer.get();
    if (!layer || layer->child_count() == 0)
        return nullptr;
    return dynamic_cast<Control*>(layer->child(0));
}

void Gui::tick_tooltip() {
    Control* owner = hovered();
    if (tooltip()) {
        if (owner != m_tooltip_owner.get() || !owner || !owner->is_visible_in_tree())
            hide_tooltip();
        return;
    }
    if (!owner || owner->tooltip_text().empty() || m_pressed_buttons != 0 || m_tooltip_suppressed)
        return;
    if (m_tree.time() - m_rest_since >= m_tooltip_delay)
        show_tooltip(owner);
}

void Gui::show_tooltip(Control* owner) {
    hide_tooltip();
    auto layer = std::make_unique<Layer>("TooltipLayer", tooltip_layer_order);
    auto* panel = layer->add_new_child<PanelContainer>();
    panel->set_name("Tooltip");
    // Panel and label both ignore the pointer; otherwise they could be picked above the owner,
    // take the hover and so close the tooltip.
    panel->set_mouse_filter(MouseFilter::Ignore);
    // The owner's look: its nearest theme, and a panel of the kind
    // "TooltipPanel" when that theme has one.
    for (Control* c = owner; c; c = c->parent_control())
        if (c->theme()) {
            // The tooltip's layer hangs under the root, not under the owner, so the owner's theme
            // has to be handed over.
            panel->set_theme(c->theme());
            break;
        }
    auto box = panel->theme_style_box("panel", "TooltipPanel");
    if (!box) {
        // Opaque, so that the text reads over anything.
        auto flat = std::make_shared<StyleBoxFlat>();
        flat->set_bg_color(Color(0.08f, 0.09f, 0.12f, 0.97f));
        flat->set_border_color(Color(1, 1, 1, 0.25f));
        flat->set_border_width_all(1);
        flat->set_corner_radius_all(6);
        flat->set_content_margin_all(10);
        box = flat;
    }
    panel->add_theme_style_override("panel", box);
    auto* label = panel->add_new_child<Label>("Text", owner->tooltip_text());
    label->set_mouse_filter(MouseFilter::Ignore);
    Node* added = m_tree.root()->add_child(std::move(layer));
    m_tooltip_layer = WeakRef<Node>(added);
    m_tooltip_owner = WeakRef<Control>(owner);
    // Beside the pointer, kept inside the design space.
    Vec2 size = panel->combined_minimum_size();
    Vec2 at = m_pointer + Vec2(16, 24);
    // With the pointer at (1900, 1000) and a size of 200 x 60, at starts as (1916, 1024): x is
    // clamped to 1920 - 200 = 1720, and since 1024 + 60 passes 1080 the tooltip goes above the
    // pointer, at 1000 - 8 - 60 = 932. One larger than the area starts at 0.
    at.x = std::clamp(at.x, 0.0f, std::max(0.0f, 1920.0f - size.x));
    at.y = at.y + size.y > 1080.0f ? std::max(0.0f, m_pointer.y - 8 - size.y) : at.y;
    panel->set_rect(Rect2(at, size));
    panel->queue_redraw();
}

void Gui::hide_tooltip() {
    m_tooltip_owner.reset();
    if (Node* layer = m_tooltip_layer.get()) {
        // Cleared before the layer is queued, so tooltip() gives null from here on, whenever the
        // free is carried out.
        m_tooltip_layer.reset();
        layer->queue_free();
        m_tree.request_draw();
    }
}

} // namespace engine
