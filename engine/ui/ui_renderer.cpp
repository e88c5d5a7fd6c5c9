/*
 * Turns the scene tree into device calls, one frame per draw_frame. Measuring comes first, then
 * layout, then the draw list, since each step uses the results of the one before.
 */
#include "engine/ui/ui_renderer.h"

#include "engine/ui/control.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/theme.h"

namespace engine {

bool UiRenderer::needs_redraw() const {
    if (Theme::change_count() != m_theme_count)
        return true;
    auto* tree = SceneTree::current();
    return tree && tree->running_tween_count() > 0;
}

void UiRenderer::restyle(Node* node) {
    // Fonts may have changed size: every control measures itself again.
    if (auto* c = dynamic_cast<Control*>(node))
        c->update_minimum_size();
    for (size_t i = 0; i < node->child_count(); ++i)
        restyle(node->child(i));
}

void UiRenderer::draw_frame(SceneTree& tree) {
    if (Theme::change_count() != m_theme_count) {
        // Stored before restyling, so a theme change made during the walk still differs and
        // triggers another pass.
        m_theme_count = Theme::change_count();
        restyle(tree.root());
    }
    Control::flush_layouts(tree.root());
    auto layers = build_draw_list(tree.root());

    m_device.begin_frame(m_clear);
    DrawContext ctx(m_device);
    for (auto const& layer : layers) {
        for (auto const& item : layer.items) {
            if (item.clip)
                m_device.push_clip(*item.clip);
            ctx.set_transform(item.transform);
            ctx.set_modulate(item.modulate * item.control->self_modulate());
            item.control->draw(ctx);
            if (item.clip)
                m_device.pop_clip();
        }
    }
    m_device.end_frame();
    // Pixels are read after end_frame, when the frame is complete; a single request is then used
    // up.
    if (m_capture_once || m_capture_always) {
        m_last_frame = m_device.read_pixels();
        m_capture_once = false;
    }
    ++m_frames;
}

} // namespace engine
