/*
 * Edits a number held in m_range through dragging, the wheel, keys or setters. Pointer positions
 * become values in set_value_from_x and pass through change, while wheel and arrow keys go through
 * step_value; both redraw and emit value_changed only if the range reports a change. Input and
 * drawing share track_start and track_length, so the grabber is drawn on the same scale that
 * presses are read from.
 */
#include "engine/ui/widgets/h_slider.h"

#include <SDL2/SDL_keycode.h>

#include "engine/ui/widgets/widget_look.h"

namespace engine {

HSlider::HSlider() : Control("HSlider") {
    set_focus_mode(FocusMode::All);
}

void HSlider::set_min_value(double min) {
    // Moving a bound can move the value too, so it is compared before and after and the signal
    // sent only for a real difference. The redraw is unconditional, since the grabber's place
    // depends on the bounds even when the value stays. The setters for the maximum and the step
    // work alike.
    double before = m_range.value();
    m_range.set_min(min);
    if (m_range.value() != before)
        value_changed.emit(m_range.value());
    queue_redraw();
}

void HSlider::set_max_value(double max) {
    double before = m_range.value();
    m_range.set_max(max);
    if (m_range.value() != before)
        value_changed.emit(m_range.value());
    queue_redraw();
}

void HSlider::set_step(double step) {
    double before = m_range.value();
    m_range.set_step(step);
    if (m_range.value() != before)
        value_changed.emit(m_range.value());
    queue_redraw();
}

void HSlider::set_value(double value) { change(value, true); }
void HSlider::set_value_no_signal(double value) { change(value, false); }

void HSlider::change(double value, bool emit) {
    if (!m_range.set_value(value))
        return;
    queue_redraw();
    if (emit)
        value_changed.emit(m_range.value());
}

void HSlider::step_value(int steps) {
    if (!m_range.step_by(steps))
        return;
    queue_redraw();
    value_changed.emit(value());
}

void HSlider::set_editable(bool editable) {
    m_editable = editable;
    // gui_input ignores the release while the slider is not editable, so a drag left on would
    // resume with the first motion after editing is allowed again. drag_ended is not emitted here.
    if (!editable)
        m_dragging = false;
    queue_redraw();
}

float HSlider::grabber_size() const {
    return float(look_constant(*this, "grabber_size", 24));
}

float HSlider::track_length() const {
    // The grabber's centre travels the width less one grabber: 176 for a slider 200 wide with the
    // default 24. Narrower than the grabber, the length is 0.
    return std::max(0.0f, size().x - grabber_size());
}

Vec2 HSlider::minimum_size() const {
    return { grabber_size() * 2, grabber_size() };
}

void HSlider::set_value_from_x(float x) {
    float length = track_length();
    // With a range of 0 to 10 and a length of 176, a press 44 past the start asks for 2.5. A zero
    // length selects the minimum and avoids dividing by zero.
    change(length > 0 ? m_range.min() + double((x - track_start()) / length) * (m_range.max() - m_range.min())
                      : m_range.min(), true);
}

void HSlider::gui_input(InputEvent const& event) {
    if (!m_editable)
        return;
    if (event.is_mouse_button()) {
        if (event.button == MouseButton::Left) {
            if (event.pressed) {
                m_dragging = true;
                // Taken before the press itself moves the value, so drag_ended also reports true
                // for a plain click that changed it.
                m_drag_start_value = value();
                drag_started.emit();
                set_value_from_x(event.position.x);
            } else if (m_dragging) {
                m_dragging = false;
                drag_ended.emit(value() != m_drag_start_value);
            }
            accept_event();
        } else if (m_scrollable && event.pressed && (event.button == MouseButton::WheelUp || event.button == MouseButton::WheelDown)) {
            // Wheel up raises the value by one step; the event is accepted even if the value could
            // not move further.
            step_value(event.button == MouseButton::WheelUp ? 1 : -1);
            accept_event();
        }
        return;
    }
    if (event.is_mouse_motion() && m_dragging) {
        set_value_from_x(event.position.x);
        accept_event();
        return;
    }
    if (event.is_key() && event.pressed) {
        if (event.is_action("ui_left") || event.is_action("ui_right")) {
            step_value(event.is_action("ui_right") ? 1 : -1);
            accept_event();
        } else if (event.keycode == SDLK_HOME || event.keycode == SDLK_END) {
            change(event.keycode == SDLK_HOME ? m_range.min() : m_range.max(), true);
            accept_event();
        }
    }
}

void HSlider::draw(DrawContext& ctx) {
    static auto const track = flat_box(Color(0.16f, 0.17f, 0.2f, 0.9f), 4, Color(1, 1, 1, 0.15f), 1, 0);
    static auto const fill = flat_box(Color(0.42f, 0.62f, 0.95f, 1), 4, Color(0, 0, 0, 0), 0, 0);
    static auto const grabber = flat_box(Color(0.95f, 0.95f, 0.97f, 1), 12, Color(0.25f, 0.45f, 0.85f, 1), 2, 0);
    static auto const grabber_focus = flat_box(Color(1, 1, 1, 1), 12, Color(1.0f, 0.8f, 0.35f, 1), 3, 0);
    float g = grabber_size();
    float h = std::min(size().y, 8.0f);
    float y = (size().y - h) * 0.5f;
    Rect2 track_rect(track_start(), y, track_length(), h);
    look_style(*this, "slider", track)->draw(ctx, track_rect);
    float cx = track_start() + float(ratio()) * track_length();
    // At the minimum the filled part has no width, so its box is skipped.
    if (cx > track_start())
        look_style(*this, "grabber_area", fill)->draw(ctx, Rect2(track_start(), y, cx - track_start(), h));
    auto const& knob = has_focus() ? look_style(*this, "grabber_focus", grabber_focus) : look_style(*this, "grabber", grabber);
    Rect2 knob_rect(cx - g * 0.5f, (size().y - g) * 0.5f, g, g);
    // Set after the track and fill are drawn, so only the grabber is faded to half its opacity.
    if (!m_editable)
        ctx.set_modulate(ctx.modulate() * Color(1, 1, 1, 0.5f));
    knob->draw(ctx, knob_rect);
}

} // namespace engine
