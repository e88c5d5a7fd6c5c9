/*
 * Shows one child control at a time under a strip of tabs, where a page's index among the child
 * controls is its tab's number. Titles and disabled flags live in separate vectors that may be
 * shorter or longer than the page list; tabs() merges them with the pages for layout, drawing and
 * key steps. The page shown follows from current_tab(), which show_current_page() applies after a
 * switch and when the children change.
 */
#include "engine/ui/widgets/tab_container.h"

#include "engine/ui/widgets/widget_look.h"

namespace engine {

TabContainer::TabContainer() : Container("TabContainer") {
    set_focus_mode(FocusMode::All);
}

// Hidden pages are included: the container hides all but the current one itself, and skipping them
// would renumber the tabs.
std::vector<Control*> TabContainer::pages() const {
    std::vector<Control*> out;
    for (Node* child : children())
        if (auto* control = dynamic_cast<Control*>(child))
            out.push_back(control);
    return out;
}

Control* TabContainer::tab_control(int index) const {
    auto all = pages();
    return index >= 0 && index < int(all.size()) ? all[size_t(index)] : nullptr;
}

std::string TabContainer::tab_title(int index) const {
    if (index >= 0 && index < int(m_titles.size()) && !m_titles[size_t(index)].empty())
        return m_titles[size_t(index)];
    Control* page = tab_control(index);
    return page ? page->name() : std::string();
}

void TabContainer::set_tab_title(int index, std::string title) {
    if (index < 0)
        return;
    // A title may come before its page. Setting index 2 first makes three entries, and the empty
    // ones 0 and 1 fall back to the page names in tab_title().
    if (index >= int(m_titles.size()))
        m_titles.resize(size_t(index) + 1);
    m_titles[size_t(index)] = std::move(title);
    update_minimum_size();
    queue_sort();
    queue_redraw();
}

List TabContainer::tab_titles() const {
    List out;
    // Gaps come out as empty texts; the page names that tab_title() would show aren't filled in.
    for (auto const& title : m_titles)
        out.push_back(title);
    return out;
}

void TabContainer::set_tab_titles(List const& titles) {
    m_titles.clear();
    for (auto const& title : titles)
        m_titles.push_back(title.is_text() ? title.as_text() : title.to_display());
    update_minimum_size();
    queue_sort();
    queue_redraw();
}

bool TabContainer::is_tab_disabled(int index) const {
    return index >= 0 && index < int(m_disabled.size()) && m_disabled[size_t(index)];
}

void TabContainer::set_tab_disabled(int index, bool disabled) {
    if (index < 0)
        return;
    if (index >= int(m_disabled.size()))
        m_disabled.resize(size_t(index) + 1, false);
    m_disabled[size_t(index)] = disabled;
    queue_redraw();
}

int TabContainer::current_tab() const {
    int count = tab_count();
    // m_current is kept as it was set and clamped on reading: a 2 with two pages left reads as 1.
    return count == 0 ? -1 : std::clamp(m_current, 0, count - 1);
}

void TabContainer::set_current_tab(int index) {
    if (index < 0 || index >= tab_count() || index == current_tab())
        return;
    m_current = index;
    show_current_page();
    queue_redraw();
    tab_changed.emit(index);
}

std::vector<Tab> TabContainer::tabs() const {
    std::vector<Tab> out;
    int count = tab_count();
    for (int i = 0; i < count; ++i)
        out.push_back({ tab_title(i), is_tab_disabled(i), false });
    return out;
}

StyleBox const& TabContainer::panel() const {
    static auto const builtin = flat_box(Color(0.1f, 0.11f, 0.14f, 0.85f), 6, Color(1, 1, 1, 0.12f), 1, 16);
    return *look_style(*this, "panel", builtin, "Panel");
}

void TabContainer::show_current_page() {
    int current = current_tab();
    auto all = pages();
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->set_visible(int(i) == current);
}

void TabContainer::children_changed() {
    Container::children_changed();
    show_current_page();
    update_minimum_size();
}

Vec2 TabContainer::minimum_size() const {
    m_strip.arrange(*this, tabs());
    Vec2 page;
    // Hidden pages count too, so the minimum doesn't depend on which tab is current. Pages of 100
    // by 50 and 80 by 120 need 100 by 120, plus the panel's margins and the strip's height.
    for (Control* child : pages()) {
        Vec2 m = child->combined_minimum_size();
        page = Vec2(std::max(page.x, m.x), std::max(page.y, m.y));
    }
    Vec2 margins = panel().minimum_size();
    return { std::max(m_strip.width(), page.x + margins.x), m_strip.height() + page.y + margins.y };
}

void TabContainer::sort_children() {
    m_strip.arrange(*this, tabs());
    Rect2 body(0, m_strip.height(), size().x, std::max(0.0f, size().y - m_strip.height()));
    Rect2 content = panel().content_rect(body);
    // Hidden pages get the same rect, so a page already has its place when its tab is chosen.
    for (Control* page : pages())
        fit_child_in_rect(*page, content);
}

void TabContainer::gui_input(InputEvent const& event) {
    if (event.is_mouse_motion()) {
        int over = m_strip.tab_at(event.position);
        if (over != m_hovered) {
            m_hovered = over;
            queue_redraw();
        }
        return;
    }
    if (event.is_mouse_button() && event.button == MouseButton::Left && event.pressed) {
        int index = m_strip.tab_at(event.position);
        if (index >= 0 && !is_tab_disabled(index))
            set_current_tab(index);
        // A press on a disabled tab is taken without effect; one beside the tabs is not accepted
        // here.
        if (index >= 0)
            accept_event();
        return;
    }
    if (event.is_key() && event.pressed && has_focus() && (event.is_action("ui_left") || event.is_action("ui_right"))) {
        int next = TabStrip::next_selectable(tabs(), current_tab(), event.is_action("ui_right") ? 1 : -1);
        if (next >= 0)
            set_current_tab(next);
        accept_event();
    }
}

void TabContainer::on_mouse_exit() {
    m_hovered = -1;
    queue_redraw();
}

void TabContainer::draw(DrawContext& ctx) {
    auto all_tabs = tabs();
    // Arranged again here because the tabs are built anew from the pages, whose names may have
    // changed since the last layout.
    m_strip.arrange(*this, all_tabs);
    panel().draw(ctx, Rect2(0, m_strip.height(), size().x, std::max(0.0f, size().y - m_strip.height())));
    m_strip.draw(ctx, *this, all_tabs, current_tab(), m_hovered);
}

} // namespace engine
