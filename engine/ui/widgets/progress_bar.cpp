/*
 * Shows a RangeModel's value as a partly filled bar. The setters pass the number to the model,
 * which bounds it, and value_changed goes out only when the stored value really moved. draw()
 * reads the ratio afresh and paints the background, the filled part and the text in that order,
 * each over the last.
 */
#include "engine/ui/widgets/progress_bar.h"

#include <cmath>

namespace engine {

ProgressBar::ProgressBar() : Control("ProgressBar") {
    set_mouse_filter(MouseFilter::Pass);
}

// Redraws even when the value stays, because the filled share depends on the bounds: 50 is half of
// 0..100 but none of 50..100.
void ProgressBar::set_min_value(double min) {
    if (m_range.set_min(min))
        value_changed.emit(value());
    queue_redraw();
}

void ProgressBar::set_max_value(double max) {
    if (m_range.set_max(max))
        value_changed.emit(value());
    queue_redraw();
}

void ProgressBar::set_step(double step) {
    if (m_range.set_step(step))
        value_changed.emit(value());
    queue_redraw();
}

void ProgressBar::set_value(double value) {
    if (!m_range.set_value(value))
        return;
    queue_redraw();
    value_changed.emit(m_range.value());
}

void ProgressBar::set_show_percentage(bool show) {
    m_show_percentage = show;
    update_minimum_size();
    queue_redraw();
}

void ProgressBar::set_fill_mode(FillMode mode) {
    m_fill_mode = mode;
    queue_redraw();
}

std::string ProgressBar::percentage_text() const {
    // Rounds down, so 99.6 reads 99%. The tiny addend makes up for floating-point error: 0.29 *
    // 100 comes out just under 29 and would read 28%.
    return std::to_string(int(std::floor(ratio() * 100 + 1e-9))) + "%";
}

Vec2 ProgressBar::minimum_size() const {
    if (!m_show_percentage)
        return { 0, 4 };
    // Measured with the longest text, so the minimum size doesn't change as the value does.
    auto const& layout = m_text.layout_for(*this, "100%", Color());
    return { layout.size.x + 8, layout.size.y + 4 };
}

void ProgressBar::gui_input(InputEvent const& event) {
    input_received.emit(event);
}

void ProgressBar::draw(DrawContext& ctx) {
    static auto const background = flat_box(Color(0.12f, 0.13f, 0.16f, 0.85f), 5, Color(1, 1, 1, 0.18f), 1, 0);
    static auto const fill = flat_box(Color(0.42f, 0.62f, 0.95f, 1), 5, Color(0, 0, 0, 0), 0, 0);
    Rect2 whole({}, size());
    look_style(*this, "background", background)->draw(ctx, whole);
    float r = float(ratio());
    if (r > 0) {
        Rect2 part = whole;
        switch (m_fill_mode) {
        case FillMode::LeftToRight: part.size.x *= r; break;
        // The start moves before the size shrinks, as it needs the full width: 200 wide at ratio
        // 0.25 gives x 150 and width 50.
        case FillMode::RightToLeft: part.position.x += part.size.x * (1 - r); part.size.x *= r; break;
        case FillMode::TopToBottom: part.size.y *= r; break;
        case FillMode::BottomToTop: part.position.y += part.size.y * (1 - r); part.size.y *= r; break;
        }
        look_style(*this, "fill", fill)->draw(ctx, part);
    }
    if (m_show_percentage) {
        Color color = look_color(*this, "font_color", Color(0.95f, 0.95f, 0.95f, 1), "Label");
        auto const& layout = m_text.layout_for(*this, percentage_text(), color);
        ctx.draw_text(layout, (size() - layout.size) * 0.5f);
    }
}

} // namespace engine
