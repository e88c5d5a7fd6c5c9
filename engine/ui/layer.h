// A drawing layer: the nodes below it draw together, above every layer of a
// lower order and below every layer of a higher one; input reaches the higher
// layers first. Nodes under no layer draw on layer 0. A layer inside another
// layer is still its own layer, placed by its own order.
#pragma once

#include "engine/core/node.h"

namespace engine {

class Layer : public Node {
public:
    Layer() : Node("Layer") { }
    explicit Layer(std::string name, int order = 1) : Node(std::move(name)), m_order(order) { }

    std::string_view class_name() const override { return "Layer"; }

    // Higher on top.
    int order() const { return m_order; }
    void set_order(int order);
    int layer_order() const override { return m_order; }

    // A hidden layer draws nothing and takes no pointer input.
    bool visible() const { return m_visible; }
    void set_visible(bool visible);

    Signal<> visibility_changed;

private:
    int m_order { 1 };
    bool m_visible { true };
};

// The layer a node draws on: the nearest Layer above it, or null (layer 0).
Layer* layer_of(Node const* node);

} // namespace engine
