// The row of tabs that TabBar and TabContainer share: measuring, hit-testing
// and drawing the tabs in their owner's looks (tab_selected, tab_unselected,
// tab_hovered, tab_disabled; font colours of the same names).
#pragma once

#include <string>
#include <vector>

#include "engine/render/geometry.h"
#include "engine/ui/control.h"
#include "engine/ui/widgets/widget_look.h"

namespace engine {

struct Tab {
    std::string title;
    bool disabled { false };
    bool hidden { false };
};

class TabStrip {
public:
    // Lays the tabs out from the left; hidden tabs get an empty rectangle.
    void arrange(Control const& owner, std::vector<Tab> const& tabs);
    float height() const { return m_height; }
    float width() const { return m_width; }
    Rect2 tab_rect(int index) const;
    // The tab under a point of the strip, -1 for none (disabled tabs included).
    int tab_at(Vec2 point) const;
    void draw(DrawContext& ctx, Control const& owner, std::vector<Tab> const& tabs, int current, int hovered);

    // The next tab from `from` in a direction that can be picked, or -1.
    static int next_selectable(std::vector<Tab> const& tabs, int from, int direction);

private:
    std::vector<Rect2> m_rects;
    std::vector<CachedText> m_texts;
    float m_height { 0 };
    float m_width { 0 };
};

} // namespace engine
