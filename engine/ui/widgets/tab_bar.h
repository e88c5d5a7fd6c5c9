// A row of tabs, one of them current. Clicking a tab or pressing the arrow
// keys while the bar has focus picks a tab; disabled tabs cannot be picked.
#pragma once

#include "engine/core/signal.h"
#include "engine/ui/control.h"
#include "engine/ui/widgets/tab_strip.h"

namespace engine {

class TabBar : public Control {
public:
    TabBar();
    std::string_view class_name() const override { return "TabBar"; }

    // ---- Tabs
    void add_tab(std::string title);
    void remove_tab(int index);
    void clear_tabs();
    int tab_count() const { return int(m_tabs.size()); }
    std::string tab_title(int index) const;
    void set_tab_title(int index, std::string title);
    bool is_tab_disabled(int index) const;
    void set_tab_disabled(int index, bool disabled);
    void set_tab_hidden(int index, bool hidden);
    // The titles as a list of texts (the screen file's "tabs").
    List tab_titles() const;
    void set_tab_titles(List const& titles);

    // ---- Current tab; -1 without tabs
    int current_tab() const { return m_current; }
    // Emits tab_changed when the tab changes; an index out of range is ignored.
    void set_current_tab(int index);

    Signal<int> tab_changed;
    // A press on a tab, also on the current one.
    Signal<int> tab_clicked;

    Vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;
    void gui_input(InputEvent const& event) override;
    void on_mouse_exit() override;

private:
    void tabs_changed();

    std::vector<Tab> m_tabs;
    int m_current { -1 };
    int m_hovered { -1 };
    mutable TabStrip m_strip;
};

} // namespace engine
