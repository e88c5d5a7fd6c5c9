/*
 * Keeps a list of tabs and the index of the current one, and reports changes through tab_changed.
 * Edits of the tabs end in tabs_changed(), which arranges the strip again; tab_at() is given a
 * position only, so hit tests rest on the latest arrangement. Clicks and arrow keys go through
 * set_current_tab(), which ignores an index that is out of range or already current.
 */
#include "engine/ui/widgets/tab_bar.h"

namespace engine {

TabBar::TabBar() : Control("TabBar") {
    set_focus_mode(FocusMode::All);
}

void TabBar::tabs_changed() {
    m_strip.arrange(*this, m_tabs);
    update_minimum_size();
    queue_redraw();
}

void TabBar::add_tab(std::string title) {
    m_tabs.push_back({ std::move(title) });
    if (m_current < 0) {
        m_current = 0;
        tab_changed.emit(0);
    }
    tabs_changed();
}

void TabBar::remove_tab(int index) {
    if (index < 0 || index >= tab_count())
        return;
    m_tabs.erase(m_tabs.begin() + index);
    // Tabs A, B, C with C current: removing A moves the index from 2 to 1 without a signal, since
    // C stays current; removing C instead gives index 1, now B, and emits it. Removing the only
    // tab gives -1.
    bool current_removed = index == m_current;
    if (index < m_current)
        --m_current;
    m_current = std::min(m_current, tab_count() - 1);
    tabs_changed();
    if (current_removed)
        tab_changed.emit(m_current);
}

void TabBar::clear_tabs() {
    bool had = m_current >= 0;
    m_tabs.clear();
    m_current = -1;
    tabs_changed();
    if (had)
        tab_changed.emit(-1);
}

std::string TabBar::tab_title(int index) const {
    return index >= 0 && index < tab_count() ? m_tabs[size_t(index)].title : std::string();
}

void TabBar::set_tab_title(int index, std::string title) {
    if (index < 0 || index >= tab_count())
        return;
    m_tabs[size_t(index)].title = std::move(title);
    tabs_changed();
}

bool TabBar::is_tab_disabled(int index) const {
    return index >= 0 && index < tab_count() && m_tabs[size_t(index)].disabled;
}

void TabBar::set_tab_disabled(int index, bool disabled) {
    if (index < 0 || index >= tab_count())
        return;
    m_tabs[size_t(index)].disabled = disabled;
    tabs_changed();
}

void TabBar::set_tab_hidden(int index, bool hidden) {
    if (index < 0 || index >= tab_count())
        return;
    m_tabs[size_t(index)].hidden = hidden;
    tabs_changed();
}

List TabBar::tab_titles() const {
    List out;
    for (auto const& tab : m_tabs)
        out.push_back(tab.title);
    return out;
}

void TabBar::set_tab_titles(List const& titles) {
    int before = m_current;
    m_tabs.clear();
    for (auto const& title : titles)
        m_tabs.push_back({ title.is_text() ? title.as_text() : title.to_display() });
    // The current tab is kept by index, not by title: index 4 with three new titles becomes 2, and
    // -1 becomes 0. The flags of the old tabs aren't carried over.
    m_current = m_tabs.empty() ? -1 : std::clamp(before, 0, tab_count() - 1);
    tabs_changed();
    if (m_current != before)
        tab_changed.emit(m_current);
}

void TabBar::set_current_tab(int index) {
    if (index < 0 || index >= tab_count() || index == m_current)
        return;
    m_current = index;
    queue_redraw();
    tab_changed.emit(index);
}

Vec2 TabBar::minimum_size() const {
    m_strip.arrange(*this, m_tabs);
    return { m_strip.width(), m_strip.height() };
}

void TabBar::gui_input(InputEvent const& event) {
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
        if (index >= 0 && !m_tabs[size_t(index)].disabled) {
            // Emitted first, so a handler still reads the previous current_tab(); should it remove
            // tabs, set_current_tab() checks the index again.
            tab_clicked.emit(index);
            set_current_tab(index);
        }
        accept_event();
        return;
    }
    if (event.is_key() && event.pressed && (event.is_action("ui_left") || event.is_action("ui_right"))) {
        int next = TabStrip::next_selectable(m_tabs, m_current, event.is_action("ui_right") ? 1 : -1);
        // A negative result means there is no tab to move to; the key is taken all the same.
        if (next >= 0)
            set_current_tab(next);
        accept_event();
    }
}

void TabBar::on_mouse_exit() {
    m_hovered = -1;
    queue_redraw();
}

void TabBar::draw(DrawContext& ctx) {
    m_strip.draw(ctx, *this, m_tabs, m_current, m_hovered);
}

} // namespace engine
