// Reads SDL's event queue and turns it into what the tree understands:
// input events in design-space coordinates, and the window's close, focus
// and size notifications.
#pragma once

namespace engine {

class SceneTree;
class Window;

class PlatformEvents {
public:
    PlatformEvents(SceneTree& tree, Window& window) : m_tree(tree), m_window(window) { }

    // Drains the queue into the tree. Returns false once SDL asks the program to end.
    bool poll();

private:
    SceneTree& m_tree;
    Window& m_window;
};

} // namespace engine
