// Pages with a row of tabs above them: every child control is a page, shown
// while its tab is current. A tab's title is the page's name unless
// tab_titles (or set_tab_title) gives one.
#pragma once

#include "engine/core/signal.h"
#include "engine/ui/container.h"
#include "engine/ui/widgets/tab_strip.h"

namespace engine {

class TabContainer : public Container {
public:
    TabContainer();
    std::string_view class_name() const override { return "TabContainer"; }

    // ---- Tabs
    int tab_count() const { return int(pages().size()); }
    Control* tab_control(int index) const;
    std::string tab_title(int index) const;
    void set_tab_title(int index, std::string title);
    // Titles by page index; an empty or missing entry uses the page's name.
    List tab_titles() const;
    void set_tab_titles(List const& titles);
    bool is_tab_disabled(int index) const;
    void set_tab_disabled(int index, bool disabled);

    // ---- Current tab; -1 without pages
    int current_tab() const;
    // Emits tab_changed when the tab changes; an index out of range is ignored.
    void set_current_tab(int index);
    Control* current_tab_control() const { return tab_control(current_tab()); }

    Signal<int> tab_changed;

    Vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;
    void gui_input(InputEvent const& event) override;
    void on_mouse_exit() override;

protected:
    void sort_children() override;
    void children_changed() override;

private:
    std::vector<Control*> pages() const;
    std::vector<Tab> tabs() const;
    StyleBox const& panel() const;
    void show_current_page();

    std::vector<std::string> m_titles;
    std::vector<bool> m_disabled;
    int m_current { 0 };
    int m_hovered { -1 };
    mutable TabStrip m_strip;
};

} // namespace engine
