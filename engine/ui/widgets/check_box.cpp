/*
 * Draws a toggle button as a square indicator with optional text to its right. Measuring and
 * drawing share indicator_size, the h_separation gap and the cached label layout, so a change to
 * one must be matched in the other. The checked state comes from the button base through
 * button_pressed().
 */
#include "engine/ui/widgets/check_box.h"

namespace engine {

CheckBox::CheckBox() {
    set_name("CheckBox");
    set_toggle_mode(true);
    set_focus_mode(FocusMode::All);
}

Vec2 CheckBox::indicator_size() const {
    float edge = float(look_constant(*this, "check_size", 28));
    return { edge, edge };
}

// Disabled wins over hovered, so a disabled box does not light up under the pointer.
Color CheckBox::text_color() const {
    if (disabled())
        return look_color(*this, "font_disabled_color", Color(0.6f, 0.6f, 0.62f, 0.6f), "Button");
    if (is_hovered())
        return look_color(*this, "font_hover_color", Color(1, 1, 1, 1), "Button");
    return look_color(*this, "font_color", Color(0.92f, 0.92f, 0.94f, 1), "Button");
}

Vec2 CheckBox::minimum_size() const {
    Vec2 indicator = indicator_size();
    if (text().empty())
        return indicator;
    // Only the size is used here, so any colour will do. With a 28 indicator, gap 10 and text 100
    // by 20, the result is 138 by 28.
    auto const& layout = m_label.layout_for(*this, text(), Color());
    float gap = float(look_constant(*this, "h_separation", 10));
    return { indicator.x + gap + layout.size.x, std::max(indicator.y, layout.size.y) };
}

void CheckBox::draw(DrawContext& ctx) {
    Rect2 whole({}, size());
    static auto const hover = flat_box(Color(1, 1, 1, 0.06f), 6, Color(0, 0, 0, 0), 0, 0);
    if (is_hovered() && !disabled())
        look_style(*this, "hover", hover)->draw(ctx, whole);
    Vec2 indicator = indicator_size();
    // Centred vertically: at height 40, a 28 indicator starts at y 6.
    Rect2 box(0, (size().y - indicator.y) * 0.5f, indicator.x, indicator.y);
    Color tint = ctx.modulate();
    if (disabled())
        ctx.set_modulate(tint * Color(1, 1, 1, 0.5f));
    draw_indicator(ctx, box);
    // Restored before the text, which has its own disabled colour and would otherwise be faded
    // twice.
    ctx.set_modulate(tint);
    if (!text().empty()) {
        auto const& layout = m_label.layout_for(*this, text(), text_color());
        float gap = float(look_constant(*this, "h_separation", 10));
        ctx.draw_text(layout, Vec2(indicator.x + gap, (size().y - layout.size.y) * 0.5f));
    }
    if (has_focus()) {
        static auto const focus = flat_box(Color(0, 0, 0, 0), 6, Color(1.0f, 0.8f, 0.35f, 0.9f), 2, 0);
        look_style(*this, "focus", focus)->draw(ctx, whole);
    }
}

void CheckBox::draw_indicator(DrawContext& ctx, Rect2 const& rect) {
    static auto const off = flat_box(Color(0.1f, 0.11f, 0.14f, 0.9f), 5, Color(0.8f, 0.82f, 0.88f, 0.9f), 2, 0);
    static auto const on = flat_box(widget_accent, 5, widget_accent, 2, 0);
    bool checked = button_pressed();
    look_style(*this, checked ? "checked" : "unchecked", checked ? on : off)->draw(ctx, rect);
    if (checked) {
        Color mark = look_color(*this, "check_color", Color(1, 1, 1, 1));
        float w = rect.size.x, h = rect.size.y;
        Vec2 o = rect.position;
        // One ninth of the width but at least 2: about 3.1 at width 28.
        float thickness = std::max(2.0f, w / 9);
        // The tick is two strokes meeting at (0.43, 0.72) of the box; fractions let it scale with
        // the indicator.
        ctx.draw_line(o + Vec2(w * 0.22f, h * 0.52f), o + Vec2(w * 0.43f, h * 0.72f), mark, thickness);
        ctx.draw_line(o + Vec2(w * 0.43f, h * 0.72f), o + Vec2(w * 0.78f, h * 0.3f), mark, thickness);
    }
}

} // namespace engine
