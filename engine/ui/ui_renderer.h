// Draws the scene tree's controls each frame on a drawing device: every
// visible layer by order, its controls in tree order (or by z_order), each
// with its full transform, tint and the clips of its ancestors.
//
// Idle frames cost nothing: needs_redraw() is false until something asks for
// a frame (queue_redraw, input, nodes entering or leaving, a theme change) or
// a tween runs. Pending container layouts run right before drawing.
#pragma once

#include <cstdint>

#include "engine/core/scene_tree.h"
#include "engine/render/image.h"
#include "engine/render/render_device.h"

namespace engine {

class UiRenderer : public FrameRenderer {
public:
    explicit UiRenderer(RenderDevice& device) : m_device(device) { }

    bool needs_redraw() const override;
    void draw_frame(SceneTree& tree) override;

    RenderDevice& device() { return m_device; }
    // The design area's background.
    Color clear_color() const { return m_clear; }
    void set_clear_color(Color color) { m_clear = color; }

    // The frame drawn next is read back into last_frame() (once), or every
    // frame while always-capture is on.
    void request_capture() { m_capture_once = true; }
    void set_always_capture(bool on) { m_capture_always = on; }
    bool always_capture() const { return m_capture_always; }
    Image const& last_frame() const { return m_last_frame; }
    uint64_t frames_drawn() const { return m_frames; }

private:
    void restyle(Node* root);

    RenderDevice& m_device;
    Color m_clear { 0, 0, 0, 1 };
    bool m_capture_once { false };
    bool m_capture_always { false };
    Image m_last_frame;
    uint64_t m_frames { 0 };
    uint64_t m_theme_count { 0 };
};

} // namespace engine
