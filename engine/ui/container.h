// A control that places its child controls itself. A layout is queued when a
// child's minimum size, visibility or size flags change, or the container's
// own size; it runs at the end of the frame, and always before the frame is
// drawn or hit-tested (Control::flush_layouts).
#pragma once

#include <vector>

#include "engine/ui/control.h"

namespace engine {

class Container : public Control {
public:
    Container();
    explicit Container(std::string name);

    std::string_view class_name() const override { return "Container"; }

    void queue_sort();
    bool is_sort_pending() const { return m_sort_pending; }
    // Lays out now when a layout is pending.
    void update_layout() override;

    // Places a child in a rectangle of the container's space, following its
    // size flags (fill, or shrink to its minimum at the begin, centre or end).
    static void fit_child_in_rect(Control& child, Rect2 const& rect);

protected:
    // Places the children; called by update_layout.
    virtual void sort_children() { }
    // The children that take part: visible controls.
    std::vector<Control*> layout_children() const;

    void enter_tree() override;
    void size_changed() override;
    void child_layout_changed(Control* child) override;
    void children_changed() override;

private:
    bool m_sort_pending { false };
    bool m_deferred_queued { false };
};

} // namespace engine
