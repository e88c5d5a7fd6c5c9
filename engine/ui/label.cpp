/*
 * Keeps one cached TextLayout that drawing, measuring and character counting share. Changes to
 * text, horizontal alignment, wrapping or spacing pass through text_changed(), which drops the
 * cache and asks for a new minimum size and a redraw; vertical alignment and the visible count
 * matter only in draw(), so they just queue a redraw. layout() rebuilds on demand, also when the
 * theme stamp or the wrap width differs from the cached one.
 */
#include "engine/ui/label.h"

#include <cmath>

namespace engine {

namespace {
TextAlignment text_alignment(HorizontalAlignment a) {
    switch (a) {
    case HorizontalAlignment::Center: return TextAlignment::Center;
    case HorizontalAlignment::Right: return TextAlignment::Right;
    default: return TextAlignment::Left;
    }
}
} // namespace

Label::Label() : Control("Label") { set_mouse_filter(MouseFilter::Ignore); }

Label::Label(std::string name, std::string text) : Control(std::move(name)), m_text(std::move(text)) {
    set_mouse_filter(MouseFilter::Ignore);
}

void Label::text_changed() {
    m_layout_valid = false;
    update_minimum_size();
    queue_redraw();
}

void Label::set_text(std::string text) {
    if (text == m_text)
        return;
    m_text = std::move(text);
    text_changed();
}

void Label::set_horizontal_alignment(HorizontalAlignment alignment) {
    m_h_align = alignment;
    text_changed();
}

void Label::set_vertical_alignment(VerticalAlignment alignment) {
    m_v_align = alignment;
    queue_redraw();
}

void Label::set_autowrap(bool wrap) {
    if (wrap == m_autowrap)
        return;
    m_autowrap = wrap;
    text_changed();
}

void Label::set_line_spacing(float spacing) {
    m_line_spacing = spacing;
    text_changed();
}

void Label::set_visible_characters(int count) {
    // Negative counts collapse to -1, so setting -5 while all characters show is no change.
    if (count < 0)
        count = -1;
    if (count == m_visible_characters)
        return;
    m_visible_characters = count;
    queue_redraw();
}

int Label::character_count() const { return layout().character_count; }

float Label::visible_ratio() const {
    int total = character_count();
    if (m_visible_characters < 0 || total == 0)
        return 1.0f;
    return std::min(1.0f, float(m_visible_characters) / float(total));
}

void Label::set_visible_ratio(float ratio) {
    if (ratio >= 1.0f) {
        set_visible_characters(-1);
        return;
    }
    // Rounds down: 0.5 of 5 characters shows 2, and visible_ratio() then reads 0.4. The count is
    // fixed here and does not follow later text changes.
    set_visible_characters(int(std::floor(std::max(0.0f, ratio) * float(character_count()))));
}

TextLayout const& Label::layout() const {
    float width = m_autowrap ? size().x : 0;
    uint64_t stamp = theme_stamp();
    if (m_layout_valid && stamp == m_layout_stamp && width == m_layout_width)
        return m_layout;
    TextStyle style;
    style.face = theme_font("font");
    style.font_size = theme_font_size("font_size");
    style.color = theme_color("font_color");
    style.outline_size = theme_constant("outline_size");
    style.outline_color = theme_color("font_outline_color");
    LayoutOptions options;
    options.width = std::max(0.0f, width);
    // Width 0 is what an unwrapped label passes, so a wrapping label without a size yet uses 1.
    if (m_autowrap && options.width < 1)
        options.width = 1;
    options.alignment = text_alignment(m_h_align);
    options.line_spacing = float(theme_constant("line_spacing")) + m_line_spacing;
    m_layout = layout_text(plain_spans(m_text, style), options);
    m_layout_valid = true;
    m_layout_stamp = stamp;
    // Keeps the width before clamping, since the check at the top compares the raw size.
    m_layout_width = width;
    return m_layout;
}

Vec2 Label::minimum_size() const {
    if (m_text.empty())
        return { 0, 0 };
    TextLayout const& l = layout();
    // Width 0 lets a container narrow a wrapped label; the height is that of the current width.
    if (m_autowrap)
        return { 0, std::ceil(l.size.y) };
    return { std::ceil(l.size.x), std::ceil(l.size.y) };
}

void Label::size_changed() {
    if (m_autowrap) {
        // The wrapped height depends on the width.
        float before = m_layout.size.y;
        // Only a change in whole pixels is reported: 36.2 to 36.8 both round up to 37 and ask for
        // nothing.
        if (std::ceil(layout().size.y) != std::ceil(before))
            update_minimum_size();
    }
}

void Label::draw(DrawContext& ctx) {
    if (m_text.empty())
        return;
    TextLayout const& l = layout();
    Vec2 box = size();
    Vec2 origin;
    // A wrapped layout already placed each line within the label's width.
    float free_x = m_autowrap ? 0.0f : box.x - l.size.x;
    if (m_h_align == HorizontalAlignment::Center)
        origin.x = std::floor(free_x / 2);
    else if (m_h_align == HorizontalAlignment::Right)
        origin.x = free_x;
    // Negative when the text is taller than the box: -5 centred gives floor(-2.5) = -3,
    // overhanging both edges.
    float free_y = box.y - l.size.y;
    if (m_v_align == VerticalAlignment::Center)
        origin.y = std::floor(free_y / 2);
    else if (m_v_align == VerticalAlignment::Bottom)
        origin.y = free_y;
    ctx.draw_text(l, origin, m_visible_characters);
}

} // namespace engine
