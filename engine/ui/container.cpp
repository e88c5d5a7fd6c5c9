/*
 * Gathers layout requests and answers them with a single later pass. The tree, size and child
 * hooks call queue_sort, which marks the layout pending and defers one call; update_layout clears
 * the mark and runs sort_children, whether reached from that call or earlier from a flush. Derived
 * containers place their children through fit_child_in_rect.
 */
#include "engine/ui/container.h"

#include <cmath>

#include "engine/core/scene_tree.h"

namespace engine {

Container::Container() : Control("Container") { set_mouse_filter(MouseFilter::Pass); }
Container::Container(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Pass); }

void Container::queue_sort() {
    m_sort_pending = true;
    queue_redraw();
    // Outside the tree only the pending mark is set; enter_tree queues again. The second flag
    // keeps repeated requests down to one deferred call.
    if (!is_inside_tree() || m_deferred_queued)
        return;
    m_deferred_queued = true;
    // Held weakly because the container may be destroyed before the deferred call runs.
    WeakRef<Container> self(this);
    tree()->call_deferred([self] {
        if (auto* c = self.get()) {
            c->m_deferred_queued = false;
            c->update_layout();
        }
    });
}

void Container::update_layout() {
    if (!m_sort_pending)
        return;
    // Cleared first, so a request raised while sorting stays pending for another pass.
    m_sort_pending = false;
    sort_children();
}

void Container::fit_child_in_rect(Control& child, Rect2 const& rect) {
    Vec2 min = child.combined_minimum_size();
    Rect2 r = rect;
    int h = child.size_flags_horizontal();
    if (!(h & SIZE_FILL)) {
        // A child of minimum 40 in a slot of 100 keeps 40 and moves by 60 for the end or 30 for
        // the centre. Without a shrink flag it stays at the beginning.
        r.size.x = std::min(min.x, rect.size.x);
        if (h & SIZE_SHRINK_END)
            r.position.x += rect.size.x - r.size.x;
        else if (h & SIZE_SHRINK_CENTER)
            r.position.x += std::floor((rect.size.x - r.size.x) / 2);
    }
    int v = child.size_flags_vertical();
    if (!(v & SIZE_FILL)) {
        r.size.y = std::min(min.y, rect.size.y);
        if (v & SIZE_SHRINK_END)
            r.position.y += rect.size.y - r.size.y;
        else if (v & SIZE_SHRINK_CENTER)
            r.position.y += std::floor((rect.size.y - r.size.y) / 2);
    }
    child.set_rect(r);
}

std::vector<Control*> Container::layout_children() const {
    std::vector<Control*> out;
    for (size_t i = 0; i < child_count(); ++i)
        if (auto* c = dynamic_cast<Control*>(child(i)); c && c->visible())
            out.push_back(c);
    return out;
}

void Container::enter_tree() {
    Control::enter_tree();
    queue_sort();
}

void Container::size_changed() { queue_sort(); }

void Container::child_layout_changed(Control*) {
    queue_sort();
    update_minimum_size();
}

void Container::children_changed() {
    // The base hook asks for the redraw; a changed set of children also alters this container's
    // own minimum size.
    Control::children_changed();
    queue_sort();
    update_minimum_size();
}

} // namespace engine
