// A horizontal slider over a RangeModel: drag the grabber or click the track
// to set the value, turn the wheel over it or press the arrow keys while it
// has focus to step it.
#pragma once

#include "engine/core/signal.h"
#include "engine/ui/control.h"
#include "engine/ui/widgets/range_model.h"

namespace engine {

class HSlider : public Control {
public:
    HSlider();
    std::string_view class_name() const override { return "HSlider"; }

    // ---- Range
    double min_value() const { return m_range.min(); }
    void set_min_value(double min);
    double max_value() const { return m_range.max(); }
    void set_max_value(double max);
    double step() const { return m_range.step(); }
    void set_step(double step);
    double value() const { return m_range.value(); }
    // Emits value_changed when the stored value changes.
    void set_value(double value);
    void set_value_no_signal(double value);
    // Steps up (positive) or down, emitting value_changed on a change.
    void step_value(int steps);
    double ratio() const { return m_range.ratio(); }

    // ---- Behaviour
    // Off: the player cannot change the value (code still can).
    bool editable() const { return m_editable; }
    void set_editable(bool editable);
    // Off: the wheel passes on to the parents (a scrolled list keeps scrolling).
    bool scrollable() const { return m_scrollable; }
    void set_scrollable(bool scrollable) { m_scrollable = scrollable; }
    bool is_dragging() const { return m_dragging; }

    // ---- Events
    Signal<double> value_changed;
    Signal<> drag_started;
    // True when the drag changed the value.
    Signal<bool> drag_ended;

    Vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;
    void gui_input(InputEvent const& event) override;

private:
    float grabber_size() const;
    // The track's usable span: grabber centres run from its start to its end.
    float track_start() const { return grabber_size() * 0.5f; }
    float track_length() const;
    void set_value_from_x(float x);
    void change(double value, bool emit);

    RangeModel m_range { 0, 100, 1, 0 };
    bool m_editable { true };
    bool m_scrollable { true };
    bool m_dragging { false };
    double m_drag_start_value { 0 };
};

} // namespace engine
