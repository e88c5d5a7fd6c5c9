// What a control draws with: the drawing device plus the control's place on
// screen (its global transform) and the colour it is tinted with (its
// inherited modulate times its self_modulate). Every coordinate a control
// passes is in its own local space, (0, 0) being its top-left corner.
#pragma once

#include <span>
#include <vector>

#include "engine/core/value.h"
#include "engine/render/geometry.h"
#include "engine/render/render_device.h"
#include "engine/render/texture.h"
#include "engine/ui/text/glyph_cache.h"
#include "engine/ui/text/text_layout.h"

namespace engine {

class DrawContext {
public:
    explicit DrawContext(RenderDevice& device) : m_device(device) { }

    RenderDevice& device() { return m_device; }

    // ---- Place and tint, set by the renderer before a control draws
    Transform2D const& transform() const { return m_transform; }
    void set_transform(Transform2D const& xform) { m_transform = xform; }
    Color modulate() const { return m_modulate; }
    void set_modulate(Color color) { m_modulate = color; }

    // ---- Shapes
    void fill_rect(Rect2 const& rect, Color color);
    // An outline drawn inside the rectangle.
    void draw_rect_outline(Rect2 const& rect, Color color, float width = 1);
    void draw_line(Vec2 from, Vec2 to, Color color, float width = 1);
    // A convex polygon, filled.
    void fill_polygon(std::span<Vec2 const> points, Color color);
    void draw_triangles(std::span<Vertex const> vertices, std::span<int const> indices = {}, Texture* texture = nullptr);

    // ---- Images
    void draw_texture(Texture& texture, Rect2 const& dst, Color modulate = Color());
    void draw_texture_region(Texture& texture, Rect2 const& dst, Rect2 const& src, Color modulate = Color());

    // ---- Text: a layout drawn with its top-left corner at origin. Only the
    // first visible_characters characters show (all when negative).
    void draw_text(TextLayout const& layout, Vec2 origin, int visible_characters = -1, Color modulate = Color(),
        GlyphCache* glyphs = nullptr);

    // ---- Clipping to a local rectangle (its axis-aligned bounds on screen);
    // nested clips intersect.
    void push_clip(Rect2 const& rect);
    void pop_clip();

private:
    RenderDevice& m_device;
    Transform2D m_transform;
    Color m_modulate;
};

// The atlas pages of a glyph cache as textures, uploaded again whenever a
// page grows. One set per cache for the whole run.
Texture& glyph_page_texture(GlyphCache& cache, int page);

} // namespace engine
