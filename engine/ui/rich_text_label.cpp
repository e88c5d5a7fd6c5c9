/*
 * Shows marked-up or plain text wrapped to the control's width, and scrolls it when it is taller
 * than the control. Everything that measures or draws goes through layout(), which caches its
 * result and rebuilds it on demand. Setters that affect the shaping of the text drop that cache
 * through text_changed(), while the visible-character cap and the scroll offset only ask for a
 * redraw. Scroll changes pass through set_scroll_offset(), which keeps the offset within the
 * content; set_text() alone resets it to 0 directly.
 */
#include "engine/ui/rich_text_label.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/text/bbcode.h"

namespace engine {

RichTextLabel::RichTextLabel() : Control("RichTextLabel") { set_mouse_filter(MouseFilter::Pass); }
RichTextLabel::RichTextLabel(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Pass); }

void RichTextLabel::text_changed() {
    // Cleared before update_minimum_size(), because minimum_size() reads layout() and would
    // otherwise measure the old text.
    m_layout_valid = false;
    if (m_fit_content)
        update_minimum_size();
    queue_redraw();
}

void RichTextLabel::set_text(std::string text) {
    if (text == m_text)
        return;
    m_text = std::move(text);
    m_scroll = 0;
    text_changed();
}

void RichTextLabel::set_bbcode_enabled(bool enabled) {
    m_bbcode = enabled;
    text_changed();
}

std::string RichTextLabel::get_parsed_text() const { return m_bbcode ? bbcode_parsed_text(m_text) : m_text; }

void RichTextLabel::set_visible_characters(int count) {
    // Every negative count becomes -1, which means no cap, so going from -1 to -5 counts as no
    // change.
    count = count < 0 ? -1 : count;
    if (count == m_visible_characters)
        return;
    m_visible_characters = count;
    queue_redraw();
}

float RichTextLabel::visible_ratio() const {
    int total = character_count();
    if (m_visible_characters < 0 || total == 0)
        return 1.0f;
    return std::min(1.0f, float(m_visible_characters) / float(total));
}

void RichTextLabel::set_visible_ratio(float ratio) {
    // A full ratio is stored as -1 rather than as a count, so longer text set later still shows
    // whole. Below that the count rounds down: 0.5 of 25 characters gives 12.
    if (ratio >= 1.0f)
        set_visible_characters(-1);
    else
        set_visible_characters(int(std::floor(std::max(0.0f, ratio) * float(character_count()))));
}

void RichTextLabel::set_horizontal_alignment(HorizontalAlignment alignment) {
    m_h_align = alignment;
    text_changed();
}

void RichTextLabel::set_line_spacing(float spacing) {
    m_line_spacing = spacing;
    text_changed();
}

void RichTextLabel::set_fit_content(bool fit) {
    m_fit_content = fit;
    update_minimum_size();
}

void RichTextLabel::set_scroll_active(bool active) {
    m_scroll_active = active;
    set_scroll_offset(m_scroll);
}

void RichTextLabel::set_scroll_offset(float offset) {
    // Content 500 high in a control 200 high allows offsets 0 to 300; content that fits allows
    // only 0.
    float max_scroll = std::max(0.0f, content_height() - size().y);
    float clamped = std::clamp(offset, 0.0f, max_scroll);
    if (clamped == m_scroll)
        return;
    m_scroll = clamped;
    queue_redraw();
}

TextLayout const& RichTextLabel::layout() const {
    float width = std::max(1.0f, size().x);
    uint64_t stamp = theme_stamp();
    // Text, alignment and spacing are not compared here, so their setters must clear
    // m_layout_valid. The returned reference is to a member that the next rebuild overwrites.
    if (m_layout_valid && stamp == m_layout_stamp && width == m_layout_width)
        return m_layout;
    TextStyle base;
    base.face = theme_font("normal_font");
    // A variant is recorded only when it differs from the normal face. The index counts too, since
    // one font file can hold several faces.
    if (auto bold = theme_font("bold_font"); bold.path != base.face.path || bold.index != base.face.index) {
        base.face.bold_path = bold.path;
        base.face.bold_index = bold.index;
    }
    if (auto italic = theme_font("italics_font"); italic.path != base.face.path || italic.index != base.face.index) {
        base.face.italic_path = italic.path;
        base.face.italic_index = italic.index;
    }
    if (auto bi = theme_font("bold_italics_font"); bi.path != base.face.path || bi.index != base.face.index) {
        base.face.bold_italic_path = bi.path;
        base.face.bold_italic_index = bi.index;
    }
    base.font_size = theme_font_size("normal_font_size");
    base.color = theme_color("default_color");
    base.outline_size = theme_constant("outline_size");
    base.outline_color = theme_color("font_outline_color");
    LayoutOptions options;
    options.width = width;
    options.line_spacing = float(theme_constant("line_separation")) + m_line_spacing;
    options.alignment = m_h_align == HorizontalAlignment::Center ? TextAlignment::Center
        : m_h_align == HorizontalAlignment::Right                ? TextAlignment::Right
                                                                 : TextAlignment::Left;
    auto spans = m_bbcode ? parse_bbcode(m_text, base).spans : plain_spans(m_text, base);
    m_layout = layout_text(spans, options);
    m_layout_valid = true;
    m_layout_stamp = stamp;
    m_layout_width = width;
    return m_layout;
}

Vec2 RichTextLabel::minimum_size() const {
    if (!m_fit_content || m_text.empty())
        return {};
    return { 0, std::ceil(layout().size.y) };
}

void RichTextLabel::size_changed() {
    if (m_fit_content) {
        // Read before layout() runs, which may rewrap the text and overwrite m_layout. Comparing
        // rounded-up heights skips the update when 40.2 becomes 40.8, as both ask for 41.
        float before = m_layout.size.y;
        if (std::ceil(layout().size.y) != std::ceil(before))
            update_minimum_size();
    }
    // The control's height and the wrapped content may both have changed, so the old offset is
    // clamped again.
    set_scroll_offset(m_scroll);
}

void RichTextLabel::draw(DrawContext& ctx) {
    if (m_text.empty())
        return;
    if (auto box = theme_style_box("normal"))
        box->draw(ctx, Rect2(Vec2(), size()));
    bool clip = !m_fit_content;
    if (clip)
        ctx.push_clip(Rect2(Vec2(), size()));
    ctx.draw_text(layout(), Vec2(0, -m_scroll), m_visible_characters);
    if (clip)
        ctx.pop_clip();
}

void RichTextLabel::gui_input(InputEvent const& event) {
    if (!m_scroll_active || !event.is_wheel() || !event.pressed)
        return;
    float step = float(theme_font_size("normal_font_size")) * 3;
    float before = m_scroll;
    if (event.button == MouseButton::WheelUp)
        set_scroll_offset(m_scroll - step);
    else if (event.button == MouseButton::WheelDown)
        set_scroll_offset(m_scroll + step);
    // A wheel step that moves nothing, as at either end of the text, leaves the event unaccepted.
    if (m_scroll != before)
        accept_event();
}

} // namespace engine
