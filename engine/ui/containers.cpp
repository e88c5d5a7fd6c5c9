// The layout containers: boxes, grid, margins, centring, panel.
#include <algorithm>
#include <cmath>

#include "engine/ui/box_container.h"
#include "engine/ui/center_container.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"

namespace engine {

namespace {
// These helpers let the box code serve both directions. For Vec2(30, 10) in a vertical box, along
// is 10 and across is 30; make is the inverse.
float along(Vec2 v, bool vertical) { return vertical ? v.y : v.x; }
float across(Vec2 v, bool vertical) { return vertical ? v.x : v.y; }
Vec2 make(float along_value, float across_value, bool vertical) {
    return vertical ? Vec2(across_value, along_value) : Vec2(along_value, across_value);
}
} // namespace

// ---- BoxContainer

BoxContainer::BoxContainer(bool vertical, std::string name) : Container(std::move(name)), m_vertical(vertical) { }

void BoxContainer::set_alignment(BoxAlignment alignment) {
    m_alignment = alignment;
    queue_sort();
}

Vec2 BoxContainer::minimum_size() const {
    auto kids = layout_children();
    float main = 0, cross = 0;
    for (auto* c : kids) {
        Vec2 m = c->combined_minimum_size();
        main += along(m, m_vertical);
        cross = std::max(cross, across(m, m_vertical));
    }
    // With no children, size() - 1 would wrap around to a huge unsigned value, hence the guard.
    if (kids.size() > 1)
        main += float(separation()) * float(kids.size() - 1);
    return make(main, cross, m_vertical);
}

void BoxContainer::sort_children() {
    auto kids = layout_children();
    if (kids.empty())
        return;
    float const sep = float(separation());
    float const length = along(size(), m_vertical);
    float const thickness = across(size(), m_vertical);

    // One child's share of the main axis. final starts at the minimum, and expand is cleared when
    // the child drops out of the sharing.
    struct Slot {
        Control* control;
        float min;
        float final;
        bool expand;
    };
    std::vector<Slot> slots;
    // Counts the separations and the minimums of children that do not expand, while total_min
    // counts the minimums of all children.
    float fixed = sep * float(kids.size() - 1);
    float total_min = fixed;
    float ratio_sum = 0;
    for (auto* c : kids) {
        float m = along(c->combined_minimum_size(), m_vertical);
        int flags = m_vertical ? c->size_flags_vertical() : c->size_flags_horizontal();
        bool expand = (flags & SIZE_EXPAND) != 0;
        slots.push_back({ c, m, m, expand });
        total_min += m;
        if (expand)
            ratio_sum += c->stretch_ratio();
        else
            fixed += m;
    }
    // Expanding children share what the others leave; one that would get less
    // than its minimum keeps its minimum and leaves the sharing.
    if (ratio_sum > 0) {
        // With length 300, no separation and two children of ratio 1 with minimums 200 and 20, the
        // first share is 150, below 200. That child is fixed at 200, and the other gets the
        // remaining 100.
        float room = length - fixed;
        bool again = true;
        while (again) {
            again = false;
            for (auto& s : slots) {
                if (!s.expand)
                    continue;
                float share = room * s.control->stretch_ratio() / ratio_sum;
                if (share < s.min) {
                    s.expand = false;
                    s.final = s.min;
                    room -= s.min;
                    ratio_sum -= s.control->stretch_ratio();
                    // The pass restarts because room and ratio_sum have changed, so a share that
                    // was large enough before may now be too small. Each restart removes one
                    // child, so the loop ends.
                    again = true;
                    break;
                }
            }
            // Nobody is left to share; going on would divide by zero.
            if (ratio_sum <= 0)
                break;
        }
        // Whole pixels, the rounding remainder to the last expanding child.
        float used = 0;
        Slot* last = nullptr;
        for (auto& s : slots) {
            if (!s.expand)
                continue;
            s.final = std::floor(room * s.control->stretch_ratio() / ratio_sum);
            used += s.final;
            last = &s;
        }
        // For a room of 100 and three equal ratios the floors give 33 each, and the last child
        // becomes 34, so the row ends exactly at the edge.
        if (last)
            last->final += room - used;
    }
    float pos = 0;
    // Alignment matters only when no expanding child takes up the free space. With length 300 and
    // total_min 100, the first child starts at 100 for Center and at 200 for End.
    if (ratio_sum <= 0) {
        float free = length - total_min;
        if (m_alignment == BoxAlignment::Center)
            pos = std::floor(free / 2);
        else if (m_alignment == BoxAlignment::End)
            pos = free;
    }
    for (auto& s : slots) {
        // Each slot spans the full thickness; the child's cross-axis flags are applied by
        // fit_child_in_rect.
        Rect2 r(make(pos, 0, m_vertical), make(s.final, thickness, m_vertical));
        fit_child_in_rect(*s.control, r);
        pos += s.final + sep;
    }
}

// ---- GridContainer

void GridContainer::set_columns(int columns) {
    // At least one column, because the column count is used as a divisor below.
    m_columns = std::max(1, columns);
    queue_sort();
    update_minimum_size();
}

Vec2 GridContainer::minimum_size() const {
    auto kids = layout_children();
    // An early return also keeps the size() - 1 terms below from wrapping around.
    if (kids.empty())
        return {};
    size_t cols = size_t(m_columns);
    // Rounds up: 7 children in 3 columns need 3 rows.
    size_t rows = (kids.size() + cols - 1) / cols;
    // With fewer children than columns, the empty columns get no width and no separation. Two
    // children in a grid of three columns count one gap.
    std::vector<float> widths(std::min(cols, kids.size()), 0), heights(rows, 0);
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 m = kids[i]->combined_minimum_size();
        widths[i % cols] = std::max(widths[i % cols], m.x);
        heights[i / cols] = std::max(heights[i / cols], m.y);
    }
    float w = float(theme_constant("h_separation")) * float(widths.size() - 1);
    float h = float(theme_constant("v_separation")) * float(rows - 1);
    for (float x : widths)
        w += x;
    for (float y : heights)
        h += y;
    return { w, h };
}

void GridContainer::sort_children() {
    auto kids = layout_children();
    if (kids.empty())
        return;
    // Only the occupied columns are sized, but cell indices below still use m_columns, so the
    // cells match those of minimum_size.
    size_t cols = std::min(size_t(m_columns), kids.size());
    size_t rows = (kids.size() + size_t(m_columns) - 1) / size_t(m_columns);
    std::vector<float> widths(cols, 0), heights(rows, 0);
    std::vector<bool> col_expand(cols, false), row_expand(rows, false);
    for (size_t i = 0; i < kids.size(); ++i) {
        Vec2 m = kids[i]->combined_minimum_size();
        size_t c = i % size_t(m_columns), r = i / size_t(m_columns);
        widths[c] = std::max(widths[c], m.x);
        heights[r] = std::max(heights[r], m.y);
        // One expanding child is enough to make its whole column or row expand.
        col_expand[c] = col_expand[c] || (kids[i]->size_flags_horizontal() & SIZE_EXPAND);
        row_expand[r] = row_expand[r] || (kids[i]->size_flags_vertical() & SIZE_EXPAND);
    }
    float hsep = float(theme_constant("h_separation")), vsep = float(theme_constant("v_separation"));
    // Splits the spare room evenly among expanding tracks; stretch ratios are not used. A room of
    // 100 over 3 tracks adds 33 to each and leaves one pixel unused. With no spare room the
    // lengths stay at their minimums.
    auto share = [](std::vector<float>& lengths, std::vector<bool> const& expand, float room) {
        size_t n = size_t(std::count(expand.begin(), expand.end(), true));
        if (n == 0 || room <= 0)
            return;
        float each = std::floor(room / float(n));
        for (size_t i = 0; i < lengths.size(); ++i)
            if (expand[i])
                lengths[i] += each;
    };
    float used_w = hsep * float(cols - 1), used_h = vsep * float(rows - 1);
    for (float w : widths)
        used_w += w;
    for (float h : heights)
        used_h += h;
    share(widths, col_expand, size().x - used_w);
    share(heights, row_expand, size().y - used_h);
    float y = 0;
    for (size_t r = 0; r < rows; ++r) {
        float x = 0;
        for (size_t c = 0; c < cols; ++c) {
            size_t i = r * size_t(m_columns) + c;
            // The last row may be only partly filled.
            if (i >= kids.size())
                break;
            fit_child_in_rect(*kids[i], Rect2(x, y, widths[c], heights[r]));
            x += widths[c] + hsep;
        }
        y += heights[r] + vsep;
    }
}

// ---- MarginContainer

namespace {
// Indexed by Side, so the order must match that enum.
constexpr char const* margin_names[4] = { "margin_left", "margin_top", "margin_right", "margin_bottom" };
}

int MarginContainer::margin(Side side) const { return theme_constant(margin_names[size_t(side)]); }

void MarginContainer::set_margin(Side side, int pixels) {
    // Margins are stored as theme constant overrides, so without one the theme supplies them. The
    // override call updates the minimum size itself, which leaves only the sort to queue.
    add_theme_constant_override(margin_names[size_t(side)], pixels);
    queue_sort();
}

void MarginContainer::set_margin_all(int pixels) {
    for (int i = 0; i < 4; ++i)
        set_margin(Side(i), pixels);
}

Vec2 MarginContainer::minimum_size() const {
    Vec2 m;
    // Children all share the same area, so the largest minimum on each axis counts, not the sum.
    for (auto* c : layout_children()) {
        Vec2 cm = c->combined_minimum_size();
        m = Vec2(std::max(m.x, cm.x), std::max(m.y, cm.y));
    }
    return m + Vec2(float(margin(Side::Left) + margin(Side::Right)), float(margin(Side::Top) + margin(Side::Bottom)));
}

void MarginContainer::sort_children() {
    // Negative growth moves the sides inwards: margins of 10 in a width of 200 leave 180, starting
    // at x = 10.
    Rect2 r = Rect2(Vec2(), size()).grow_sides(-float(margin(Side::Left)), -float(margin(Side::Top)),
        -float(margin(Side::Right)), -float(margin(Side::Bottom)));
    for (auto* c : layout_children())
        fit_child_in_rect(*c, r);
}

// ---- CenterContainer

Vec2 CenterContainer::minimum_size() const {
    Vec2 m;
    for (auto* c : layout_children()) {
        Vec2 cm = c->combined_minimum_size();
        m = Vec2(std::max(m.x, cm.x), std::max(m.y, cm.y));
    }
    return m;
}

void CenterContainer::sort_children() {
    for (auto* c : layout_children()) {
        Vec2 m = c->combined_minimum_size();
        Vec2 at((size().x - m.x) / 2, (size().y - m.y) / 2);
        // Rounded down to whole pixels: a child 35 wide in 100 starts at 32, not 32.5. The
        // rectangle is set directly, bypassing the flag handling of fit_child_in_rect.
        c->set_rect(Rect2(Vec2(std::floor(at.x), std::floor(at.y)), m));
    }
}

// ---- PanelContainer

PanelContainer::PanelContainer() : Container("PanelContainer") { set_mouse_filter(MouseFilter::Stop); }
// Replaces the Pass filter that the Container constructor has just set.
PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) { set_mouse_filter(MouseFilter::Stop); }

Vec2 PanelContainer::minimum_size() const {
    Vec2 m;
    for (auto* c : layout_children()) {
        Vec2 cm = c->combined_minimum_size();
        m = Vec2(std::max(m.x, cm.x), std::max(m.y, cm.y));
    }
    // The box's own minimum is added around the children; without a box the panel has no padding.
    if (auto box = theme_style_box("panel"))
        m += box->minimum_size();
    return m;
}

void PanelContainer::sort_children() {
    Rect2 r(Vec2(), size());
    // The box that enlarged the minimum size is used here too, so the room it added is what
    // separates the children from the edge.
    if (auto box = theme_style_box("panel"))
        r = box->content_rect(r);
    for (auto* c : layout_children())
        fit_child_in_rect(*c, r);
}

void PanelContainer::draw(DrawContext& ctx) {
    if (auto box = theme_style_box("panel"))
        box->draw(ctx, Rect2(Vec2(), size()));
}

} // namespace engine
