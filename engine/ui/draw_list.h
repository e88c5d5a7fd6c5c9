// The drawing walk: every visible control of the tree, grouped by layer,
// in the order they draw. The renderer draws it front to back and the Gui
// hit-tests it back to front, so both agree on what is on top.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/node.h"
#include "engine/render/geometry.h"

namespace engine {

class Control;
class Layer;

struct DrawItem {
    Control* control { nullptr };
    Transform2D transform;          // local to design space
    Color modulate;                 // inherited modulate, without self_modulate
    std::optional<Rect2> clip;      // design-space clip of the clipping ancestors
};

struct DrawLayer {
    Layer* layer { nullptr };       // null: layer 0 (nodes under no layer)
    int order { 0 };
    std::vector<DrawItem> items;    // drawing order
};

// Layers by order, lowest first (equal orders in tree order); hidden layers
// and hidden controls (with their children) are left out.
std::vector<DrawLayer> build_draw_list(Node* root);

} // namespace engine
