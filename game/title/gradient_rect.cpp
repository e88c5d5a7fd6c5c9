#include "game/title/gradient_rect.h"

#include <array>

namespace game {

using namespace engine;

GradientRect::GradientRect() : Control("GradientRect") {
    // A backdrop: clicks go through to whatever lies behind it.
    set_mouse_filter(MouseFilter::Ignore);
}

void GradientRect::set_top_color(Color color) {
    m_top = color;
    queue_redraw();
}

void GradientRect::set_bottom_color(Color color) {
    m_bottom = color;
    queue_redraw();
}

void GradientRect::draw(DrawContext& ctx) {
    Vec2 s = size();
    // Axis-aligned and untextured: safe for the software renderer at any size.
    std::array<Vertex, 4> const quad { {
        { Vec2(0, 0), m_top, {} },
        { Vec2(s.x, 0), m_top, {} },
        { Vec2(s.x, s.y), m_bottom, {} },
        { Vec2(0, s.y), m_bottom, {} },
    } };
    static constexpr std::array<int, 6> indices { 0, 1, 2, 0, 2, 3 };
    ctx.draw_triangles(quad, indices);
}

} // namespace game
