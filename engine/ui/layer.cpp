/*
 * Stores a layer's order and visibility, requesting a redraw on real changes when in a tree, and
 * finds a node's layer.
 */
#include "engine/ui/layer.h"

#include "engine/core/scene_tree.h"

namespace engine {

void Layer::set_order(int order) {
    if (order == m_order)
        return;
    m_order = order;
    if (auto* t = tree())
        t->request_draw();
}

void Layer::set_visible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    visibility_changed.emit();
    if (auto* t = tree())
        t->request_draw();
}

// Starts at the parent, so a Layer passed in yields its enclosing layer, not itself.
Layer* layer_of(Node const* node) {
    for (Node* n = node ? node->parent() : nullptr; n; n = n->parent())
        if (auto* l = dynamic_cast<Layer*>(n))
            return l;
    return nullptr;
}

} // namespace engine
