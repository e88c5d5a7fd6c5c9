// A bar filled to a value's share of its range, with an optional percentage.
// It reports the pointer events it gets (input_received), so a player can
// make it seek on click and drag.
#pragma once

#include "engine/core/signal.h"
#include "engine/ui/control.h"
#include "engine/ui/widgets/range_model.h"
#include "engine/ui/widgets/widget_look.h"

namespace engine {

enum class FillMode { LeftToRight = 0, RightToLeft = 1, TopToBottom = 2, BottomToTop = 3 };

class ProgressBar : public Control {
public:
    ProgressBar();
    std::string_view class_name() const override { return "ProgressBar"; }

    double min_value() const { return m_range.min(); }
    void set_min_value(double min);
    double max_value() const { return m_range.max(); }
    void set_max_value(double max);
    // 0 by default: a progress bar shows any value.
    double step() const { return m_range.step(); }
    void set_step(double step);
    double value() const { return m_range.value(); }
    void set_value(double value);
    double ratio() const { return m_range.ratio(); }

    bool show_percentage() const { return m_show_percentage; }
    void set_show_percentage(bool show);
    FillMode fill_mode() const { return m_fill_mode; }
    void set_fill_mode(FillMode mode);

    Signal<double> value_changed;
    // Every pointer and key event that reaches the bar, in local coordinates.
    Signal<InputEvent const&> input_received;

    Vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;
    void gui_input(InputEvent const& event) override;

private:
    std::string percentage_text() const;

    RangeModel m_range { 0, 100, 0, 0 };
    bool m_show_percentage { true };
    FillMode m_fill_mode { FillMode::LeftToRight };
    mutable CachedText m_text;
};

} // namespace engine
