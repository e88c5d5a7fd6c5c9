/*
 * Shows one child through a clipped viewport and moves it by negative offsets. Wheel, content
 * drag, bar drag and focus all end in set_scroll_vertical() and set_scroll_horizontal(), which
 * clamp, place the content and emit scrolled. sort_children() decides the bars, the viewport and
 * the content size that the axes are built from, so the limits of the offsets are those of the
 * last layout. Bar presses are handled in input(), the wheel and content drags in gui_input();
 * both share m_drag, which tells which gesture is under way.
 */
#include "engine/ui/widgets/scroll_container.h"

#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/ui/gui.h"
#include "engine/ui/widgets/widget_look.h"

namespace engine {

ScrollContainer::ScrollContainer() : Container("ScrollContainer") {
    set_clip_contents(true);
}

// Hidden children are skipped, so the first visible control is what scrolls; null when there is
// none.
Control* ScrollContainer::content() const {
    for (Node* child : children())
        if (auto* control = dynamic_cast<Control*>(child); control && control->visible())
            return control;
    return nullptr;
}

float ScrollContainer::bar_thickness() const {
    return float(look_constant(*this, "bar_thickness", 12));
}

// Rounded down so that a whole-pixel offset can't pass the end: content 300.5 in a view of 200
// allows 100.
int ScrollContainer::max_scroll_vertical() const { return int(std::floor(axis_v().max_offset())); }
int ScrollContainer::max_scroll_horizontal() const { return int(std::floor(axis_h().max_offset())); }

void ScrollContainer::set_scroll_vertical(int offset) {
    if (m_mode_v == ScrollMode::Disabled)
        offset = 0;
    if (!m_laid_out) {
        // Stored without a signal; sort_children() emits scrolled later only if clamping alters
        // the value.
        m_scroll_v = std::max(0, offset);
        return;
    }
    offset = std::clamp(offset, 0, max_scroll_vertical());
    if (offset == m_scroll_v)
        return;
    m_scroll_v = offset;
    place_content();
    scrolled.emit();
}

void ScrollContainer::set_scroll_horizontal(int offset) {
    if (m_mode_h == ScrollMode::Disabled)
        offset = 0;
    if (!m_laid_out) {
        m_scroll_h = std::max(0, offset);
        return;
    }
    offset = std::clamp(offset, 0, max_scroll_horizontal());
    if (offset == m_scroll_h)
        return;
    m_scroll_h = offset;
    place_content();
    scrolled.emit();
}

void ScrollContainer::set_vertical_scroll_mode(ScrollMode mode) {
    // The offset is left alone until the sort: a disabled axis then gets content as long as the
    // viewport, so its offset clamps to 0.
    m_mode_v = mode;
    queue_sort();
}

void ScrollContainer::set_horizontal_scroll_mode(ScrollMode mode) {
    m_mode_h = mode;
    queue_sort();
}

Rect2 ScrollContainer::vertical_bar_rect() const {
    if (!m_bar_v)
        return {};
    float t = bar_thickness();
    // The bar is as long as the viewport, not the container, which leaves the corner free when
    // both bars show.
    return { size().x - t, 0, t, m_viewport.y };
}

Rect2 ScrollContainer::horizontal_bar_rect() const {
    if (!m_bar_h)
        return {};
    float t = bar_thickness();
    return { 0, size().y - t, m_viewport.x, t };
}

Vec2 ScrollContainer::minimum_size() const {
    // Scrolling axes need no room for the content; fixed ones need all of it.
    Vec2 min;
    if (Control* c = content()) {
        Vec2 m = c->combined_minimum_size();
        if (m_mode_h == ScrollMode::Disabled)
            min.x = m.x;
        if (m_mode_v == ScrollMode::Disabled)
            min.y = m.y;
    }
    return min;
}

void ScrollContainer::sort_children() {
    Control* c = content();
    Vec2 min = c ? c->combined_minimum_size() : Vec2();
    float t = bar_thickness();
    auto wants_bar = [](ScrollMode mode, float need, float room) {
        return mode == ScrollMode::ShowAlways || (mode == ScrollMode::Auto && need > room);
    };
    // A bar on one axis narrows the other; two passes settle both.
    m_bar_v = m_bar_h = false;
    // For a container of 200 by 100, bars of 12 and content of 195 by 150, both modes Auto: the
    // first pass finds only the vertical bar, which leaves 188 of width, so the second adds the
    // horizontal one and the viewport ends as 188 by 88.
    for (int pass = 0; pass < 2; ++pass) {
        m_viewport = Vec2(size().x - (m_bar_v ? t : 0), size().y - (m_bar_h ? t : 0));
        m_bar_v = wants_bar(m_mode_v, min.y, m_viewport.y);
        m_bar_h = wants_bar(m_mode_h, min.x, m_viewport.x);
    }
    // Computed again from the final bars, since the second pass may have changed them after it set
    // the viewport; a container thinner than a bar gets 0 rather than a negative size.
    m_viewport = Vec2(std::max(0.0f, size().x - (m_bar_v ? t : 0)), std::max(0.0f, size().y - (m_bar_h ? t : 0)));
    m_content_size = Vec2(m_mode_h == ScrollMode::Disabled ? m_viewport.x : std::max(min.x, m_viewport.x),
        m_mode_v == ScrollMode::Disabled ? m_viewport.y : std::max(min.y, m_viewport.y));
    // With no content ever laid out, the requested offset must survive, so the clamp below is
    // skipped. After a first layout, losing the content makes both limits 0 and resets the
    // offsets.
    if (c)
        m_laid_out = true;
    else if (!m_laid_out)
        return;
    int v = std::clamp(m_scroll_v, 0, max_scroll_vertical());
    int h = std::clamp(m_scroll_h, 0, max_scroll_horizontal());
    bool moved = v != m_scroll_v || h != m_scroll_h;
    m_scroll_v = v;
    m_scroll_h = h;
    place_content();
    if (moved)
        scrolled.emit();
}

void ScrollContainer::place_content() {
    if (Control* c = content())
        c->set_rect(Rect2(Vec2(-float(m_scroll_h), -float(m_scroll_v)), m_content_size));
    queue_redraw();
}

bool ScrollContainer::scroll_by(Vec2 delta) {
    int v = m_scroll_v, h = m_scroll_h;
    // Each axis emits scrolled for itself, so a diagonal delta can emit it twice.
    set_scroll_vertical(int(std::lround(float(m_scroll_v) + delta.y)));
    set_scroll_horizontal(int(std::lround(float(m_scroll_h) + delta.x)));
    return v != m_scroll_v || h != m_scroll_h;
}

void ScrollContainer::ensure_control_visible(Control* control) {
    Control* c = content();
    if (!control || !c || !c->is_ancestor_of(control))
        return;
    // The positions and sizes read below must be current, so the layout is brought up to date
    // first.
    update_layout();
    // The control's bounds in the container's space.
    Rect2 r = global_transform().affine_inverse().xform(control->global_rect());
    ScrollAxis v = axis_v(), h = axis_h();
    // Adding the offsets turns positions in the view into positions in the content. With offset
    // 100 and a view of 200, a control at 180 that is 40 high spans 280 to 320, so the offset
    // becomes 120.
    double top = r.position.y + m_scroll_v, left = r.position.x + m_scroll_h;
    set_scroll_vertical(int(std::lround(v.offset_to_show(m_scroll_v, top, top + r.size.y))));
    set_scroll_horizontal(int(std::lround(h.offset_to_show(m_scroll_h, left, left + r.size.x))));
}

void ScrollContainer::enter_tree() {
    Container::enter_tree();
    // The bars are read before the GUI: content wider than the view lies
    // under the vertical bar and would take its presses.
    set_process_input(true);
    if (Gui* gui = tree() ? Gui::of(*tree()) : nullptr)
        m_focus_connection = gui->focus_changed.connect(this, [this](Control* focused) { focus_moved(focused); });
}

void ScrollContainer::exit_tree() {
    m_focus_connection.disconnect();
    Container::exit_tree();
}

bool ScrollContainer::begin_bar_drag(Vec2 local) {
    Rect2 vbar = vertical_bar_rect(), hbar = horizontal_bar_rect();
    if (vbar.has_point(local)) {
        auto g = axis_v().grabber(m_scroll_v, vbar.size.y);
        float y = local.y - vbar.position.y;
        // Content 1000 in a view of 200 gives a grabber of 40; a press at 100 with the offset at 0
        // moves its start to 80, offset 400.
        if (y < g.start || y >= g.start + g.length) // a press beside the grabber centres it there
            set_scroll_vertical(int(std::lround(axis_v().offset_for_grabber(y - g.length * 0.5f, vbar.size.y))));
        // Measured after the jump, so the first motion doesn't shift the grabber; near the ends of
        // the track, where it can't be centred, the pointer's real distance is kept.
        m_grab_offset = y - axis_v().grabber(m_scroll_v, vbar.size.y).start;
        m_drag = Drag::VerticalBar;
        return true;
    }
    if (hbar.has_point(local)) {
        auto g = axis_h().grabber(m_scroll_h, hbar.size.x);
        float x = local.x - hbar.position.x;
        if (x < g.start || x >= g.start + g.length)
            set_scroll_horizontal(int(std::lround(axis_h().offset_for_grabber(x - g.length * 0.5f, hbar.size.x))));
        m_grab_offset = x - axis_h().grabber(m_scroll_h, hbar.size.x).start;
        m_drag = Drag::HorizontalBar;
        return true;
    }
    return false;
}

void ScrollContainer::drag_bar(Vec2 local) {
    if (m_drag == Drag::VerticalBar) {
        Rect2 bar = vertical_bar_rect();
        float start = local.y - bar.position.y - m_grab_offset;
        set_scroll_vertical(int(std::lround(axis_v().offset_for_grabber(start, bar.size.y))));
    } else if (m_drag == Drag::HorizontalBar) {
        Rect2 bar = horizontal_bar_rect();
        float start = local.x - bar.position.x - m_grab_offset;
        set_scroll_horizontal(int(std::lround(axis_h().offset_for_grabber(start, bar.size.x))));
    }
}

void ScrollContainer::input(InputEvent const& event) {
    if (!event.is_pointer() || event.is_touch() || !tree())
        return;
    // A bar drag in progress is served before any hit test, so it goes on when the pointer leaves
    // the bar.
    bool on_bar = m_drag == Drag::VerticalBar || m_drag == Drag::HorizontalBar;
    if (on_bar) {
        if (event.is_mouse_motion())
            drag_bar(to_local(event.position));
        else if (event.is_mouse_button() && event.button == MouseButton::Left && !event.pressed)
            m_drag = Drag::None;
        else
            return;
        tree()->set_input_as_handled();
        return;
    }
    if (!event.is_mouse_button() || event.button != MouseButton::Left || !event.pressed || !is_visible_in_tree())
        return;
    // Only when the bar is what the pointer is on: not under a popup or a dialog.
    Gui* gui = Gui::of(*tree());
    Control* hit = gui ? gui->control_at(event.position) : nullptr;
    // The hit may be a control of the content that reaches under the bar, so descendants count as
    // well.
    if (!hit || (hit != this && !is_ancestor_of(hit)))
        return;
    if (begin_bar_drag(to_local(event.position)))
        tree()->set_input_as_handled();
}

void ScrollContainer::focus_moved(Control* focused) {
    // Focus may move to a control outside this container or to none at all; both are ignored.
    if (m_follow_focus && focused && is_ancestor_of(focused))
        ensure_control_visible(focused);
}

void ScrollContainer::gui_input(InputEvent const& event) {
    input_received.emit(event);
    if (event.is_wheel()) {
        if (!event.pressed)
            return;
        Vec2 delta;
        float step = float(m_scroll_step);
        bool sideways = (event.modifiers & MOD_SHIFT) != 0;
        switch (event.button) {
        case MouseButton::WheelUp: delta = sideways ? Vec2(-step, 0) : Vec2(0, -step); break;
        case MouseButton::WheelDown: delta = sideways ? Vec2(step, 0) : Vec2(0, step); break;
        case MouseButton::WheelLeft: delta = Vec2(-step, 0); break;
        case MouseButton::WheelRight: delta = Vec2(step, 0); break;
        default: break;
        }
        // Only a step that moves is taken, so an outer list scrolls at the end of an inner one.
        if (scroll_by(delta))
            accept_event();
        return;
    }
    if (event.is_mouse_button() && event.button == MouseButton::Left) {
        if (event.pressed) {
            m_drag_origin = event.position;
            m_drag_scroll = Vec2(float(m_scroll_h), float(m_scroll_v));
            // A press only arms the drag; it becomes Content once the pointer has moved as far as
            // the deadzone, so a plain click emits neither scroll_started nor scroll_ended.
            m_drag = m_drag_to_scroll ? Drag::Pending : Drag::None;
            accept_event();
        } else {
            if (m_drag == Drag::Content)
                scroll_ended.emit();
            m_drag = Drag::None;
            accept_event();
        }
        return;
    }
    if (event.is_mouse_motion() && m_drag != Drag::None) {
        Vec2 moved = event.position - m_drag_origin;
        switch (m_drag) {
        case Drag::Pending:
            if (moved.length() < float(m_deadzone))
                break;
            m_drag = Drag::Content;
            scroll_started.emit();
            [[fallthrough]];
        case Drag::Content:
            // Counted from the press, not from the last motion, so rounding doesn't add up. Press
            // at offset 100, move the pointer up by 30, and the offset is 130. The distance
            // covered within the deadzone is included.
            set_scroll_vertical(int(std::lround(m_drag_scroll.y - moved.y)));
            set_scroll_horizontal(int(std::lround(m_drag_scroll.x - moved.x)));
            break;
        case Drag::VerticalBar:
        case Drag::HorizontalBar:
        case Drag::None: break;
        }
        accept_event();
    }
}

void ScrollContainer::draw(DrawContext& ctx) {
    static auto const track = flat_box(Color(0, 0, 0, 0.25f), 5, Color(0, 0, 0, 0), 0, 0);
    static auto const grabber = flat_box(Color(0.75f, 0.78f, 0.85f, 0.7f), 5, Color(0, 0, 0, 0), 0, 0);
    auto const& track_box = look_style(*this, "scroll", track);
    auto const& grab_box = look_style(*this, "grabber", grabber);
    if (m_bar_v) {
        Rect2 bar = vertical_bar_rect();
        track_box->draw(ctx, bar);
        auto g = axis_v().grabber(m_scroll_v, bar.size.y);
        // The vertical bar starts at y 0, so the grabber's start needs no shift; 2 pixels are left
        // free on each side.
        grab_box->draw(ctx, Rect2(bar.position.x + 2, g.start, bar.size.x - 4, g.length));
    }
    if (m_bar_h) {
        Rect2 bar = horizontal_bar_rect();
        track_box->draw(ctx, bar);
        auto g = axis_h().grabber(m_scroll_h, bar.size.x);
        grab_box->draw(ctx, Rect2(g.start, bar.position.y + 2, g.length, bar.size.y - 4));
    }
}

} // namespace engine
