/*
 * Flattens the node tree into per-layer lists of visible controls, each with its transform, tint
 * and clip already worked out. Walk goes depth first, carrying the parent's values down and
 * appending to the layer it is in; build_draw_list then sorts items by z and layers by order. Both
 * sorts are stable, so ties keep tree order.
 */
#include "engine/ui/draw_list.h"

#include <algorithm>

#include "engine/ui/control.h"
#include "engine/ui/layer.h"

namespace engine {

namespace {

struct Entry {
    DrawItem item;
    int z;
};

struct Walk {
    std::vector<std::pair<DrawLayer, std::vector<Entry>>> layers;

    void visit_layer(Layer* layer, Node* start) {
        // An index, not a reference: a Layer found deeper in the tree grows the vector and may
        // move its elements.
        size_t index = layers.size();
        layers.push_back({ DrawLayer { layer, layer ? layer->order() : 0, {} }, {} });
        visit_children(index, start, Transform2D(), Color(), std::nullopt, 0);
    }

    void visit_children(size_t layer, Node* node, Transform2D const& xform, Color modulate,
        std::optional<Rect2> const& clip, int z) {
        for (size_t i = 0; i < node->child_count(); ++i)
            visit(layer, node->child(i), xform, modulate, clip, z);
    }

    void visit(size_t layer, Node* node, Transform2D const& parent_xform, Color parent_modulate,
        std::optional<Rect2> const& parent_clip, int parent_z) {
        // A nested layer starts from identity, untinted and unclipped, whatever control it sits
        // under.
        if (auto* l = dynamic_cast<Layer*>(node)) {
            if (l->visible())
                visit_layer(l, l);
            return;
        }
        auto* control = dynamic_cast<Control*>(node);
        if (!control) {
            // A plain node starts its control children afresh: no transform, tint or clip.
            visit_children(layer, node, Transform2D(), Color(), std::nullopt, 0);
            return;
        }
        if (!control->visible())
            return;
        Transform2D xform = parent_xform * control->local_transform();
        Color modulate = parent_modulate * control->modulate();
        // z adds up down the tree: a child with -1 under a parent at 2 gets 1 and draws before
        // that parent.
        int z = parent_z + control->z_order();
        // The item takes the parent's clip; the control's own clip_rect cuts only its children.
        layers[layer].second.push_back({ DrawItem { control, xform, modulate, parent_clip }, z });
        std::optional<Rect2> clip = parent_clip;
        if (control->clip_contents()) {
            Rect2 own = xform.xform(control->clip_rect());
            clip = clip ? clip->intersection(own) : own;
        }
        visit_children(layer, node, xform, modulate, clip, z);
    }
};

} // namespace

std::vector<DrawLayer> build_draw_list(Node* root) {
    Walk walk;
    // Only what hangs under root is listed, not root itself.
    if (root)
        walk.visit_layer(nullptr, root);
    std::vector<DrawLayer> out;
    out.reserve(walk.layers.size());
    for (auto& [layer, entries] : walk.layers) {
        std::stable_sort(entries.begin(), entries.end(), [](Entry const& a, Entry const& b) { return a.z < b.z; });
        layer.items.reserve(entries.size());
        for (auto& e : entries)
            layer.items.push_back(e.item);
        out.push_back(std::move(layer));
    }
    std::stable_sort(out.begin(), out.end(), [](DrawLayer const& a, DrawLayer const& b) { return a.order < b.order; });
    return out;
}

} // namespace engine
