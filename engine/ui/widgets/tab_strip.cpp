/*
 * Measures, hit-tests and draws a row of tabs for an owner control, which passes the tabs in on
 * each call. arrange turns titles and style margins into one rectangle per tab, and tab_rect,
 * tab_at and draw then work from those stored rectangles. draw calls arrange itself only when the
 * number of tabs differs, so after a title or hidden flag changes the owner has to call arrange
 * first. next_selectable uses no stored layout and looks only at the tabs' flags.
 */
#include "engine/ui/widgets/tab_strip.h"

namespace engine {

namespace {

struct TabLooks {
    std::shared_ptr<StyleBox const> selected, unselected, hovered, disabled;
};

// The built-in boxes are made once and shared by all strips; look_style returns them only for
// slots the owner's themes leave empty.
TabLooks looks(Control const& owner) {
    static auto const selected = flat_box(Color(0.28f, 0.36f, 0.55f, 0.95f), 6, Color(0.5f, 0.65f, 1, 1), 1, 12);
    static auto const unselected = flat_box(Color(0.14f, 0.15f, 0.19f, 0.9f), 6, Color(1, 1, 1, 0.12f), 1, 12);
    static auto const hovered = flat_box(Color(0.2f, 0.23f, 0.3f, 0.95f), 6, Color(1, 1, 1, 0.25f), 1, 12);
    static auto const disabled = flat_box(Color(0.12f, 0.12f, 0.14f, 0.7f), 6, Color(1, 1, 1, 0.06f), 1, 12);
    return { look_style(owner, "tab_selected", selected), look_style(owner, "tab_unselected", unselected),
        look_style(owner, "tab_hovered", hovered), look_style(owner, "tab_disabled", disabled) };
}

} // namespace

void TabStrip::arrange(Control const& owner, std::vector<Tab> const& tabs) {
    TabLooks l = looks(owner);
    float separation = float(look_constant(owner, "h_separation", 4));
    m_texts.resize(tabs.size());
    m_rects.assign(tabs.size(), Rect2());
    m_height = 0;
    float x = 0;
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i].hidden) {
            m_rects[i] = Rect2(x, 0, 0, 0);
            continue;
        }
        auto const& layout = m_texts[i].layout_for(owner, tabs[i].title, Color());
        // The unselected box's margins size every tab, so a tab keeps its width when it is
        // selected, hovered or disabled.
        Vec2 margins = l.unselected->minimum_size();
        Vec2 size(layout.size.x + margins.x, layout.size.y + margins.y);
        m_rects[i] = Rect2(x, 0, size.x, size.y);
        m_height = std::max(m_height, size.y);
        x += size.x + separation;
    }
    // The tallest tab is known only after the first pass, so this second one gives all shown tabs
    // that height. Hidden tabs have width 0 and stay empty.
    for (auto& rect : m_rects)
        if (rect.size.x > 0)
            rect.size.y = m_height;
    // Each shown tab added a separation after itself, and the last one is taken off here. Widths
    // 50 and 60 with separation 4 end at x = 118, giving 114; with no shown tab the result is held
    // at 0.
    m_width = std::max(0.0f, x - separation);
}

Rect2 TabStrip::tab_rect(int index) const {
    return index >= 0 && index < int(m_rects.size()) ? m_rects[size_t(index)] : Rect2();
}

int TabStrip::tab_at(Vec2 point) const {
    for (size_t i = 0; i < m_rects.size(); ++i)
        if (m_rects[i].has_point(point))
            return int(i);
    return -1;
}

void TabStrip::draw(DrawContext& ctx, Control const& owner, std::vector<Tab> const& tabs, int current, int hovered) {
    if (m_rects.size() != tabs.size())
        arrange(owner, tabs);
    TabLooks l = looks(owner);
    Color normal = look_color(owner, "font_unselected_color", Color(0.8f, 0.82f, 0.86f, 1), "Button");
    Color chosen = look_color(owner, "font_selected_color", Color(1, 1, 1, 1));
    Color dim = look_color(owner, "font_disabled_color", Color(0.6f, 0.6f, 0.62f, 0.5f));
    for (size_t i = 0; i < tabs.size(); ++i) {
        Rect2 rect = m_rects[i];
        if (tabs[i].hidden || !rect.has_area())
            continue;
        int index = int(i);
        // Disabled wins over current, and current over hovered, so a disabled tab looks disabled
        // even while it is the current one.
        StyleBox const& box = tabs[i].disabled ? *l.disabled
            : index == current                 ? *l.selected
            : index == hovered                 ? *l.hovered
                                               : *l.unselected;
        box.draw(ctx, rect);
        Color color = tabs[i].disabled ? dim : index == current ? chosen : normal;
        auto const& layout = m_texts[i].layout_for(owner, tabs[i].title, color);
        ctx.draw_text(layout, rect.position + (rect.size - layout.size) * 0.5f);
    }
}

// The search starts beside from, leaves from itself out and does not wrap. With tab 1 disabled,
// from 0 and direction 1 it returns 2; from -1 with direction 1 begins at the first tab. The
// direction must not be 0.
int TabStrip::next_selectable(std::vector<Tab> const& tabs, int from, int direction) {
    for (int i = from + direction; i >= 0 && i < int(tabs.size()); i += direction)
        if (!tabs[size_t(i)].disabled && !tabs[size_t(i)].hidden)
            return i;
    return -1;
}

} // namespace engine
