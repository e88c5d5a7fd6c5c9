/*
 * Turns drawing calls in a control's local space into render device calls, adding the current
 * transform and tint on the way. Rectangles, textures and text have the tint multiplied into their
 * colour here, while triangle calls hand it to the device as a separate argument. Text is drawn as
 * quads from atlas pages, which glyph_page_texture keeps as textures and uploads again when a page
 * changes.
 */
#include "engine/ui/draw_context.h"

#include <cmath>
#include <unordered_map>

namespace engine {

void DrawContext::fill_rect(Rect2 const& rect, Color color) {
    m_device.fill_rect(m_transform, rect, color * m_modulate);
}

void DrawContext::draw_rect_outline(Rect2 const& rect, Color color, float width) {
    Rect2 r = rect.abs();
    // A width over half the shorter side is cut down so that opposite strips can't overlap: a 10 x
    // 4 rectangle with width 3 gets w = 2, and the side strips then have height 4 - 2 * 2 = 0.
    float w = std::min({ width, r.size.x / 2, r.size.y / 2 });
    if (w <= 0)
        return;
    fill_rect(Rect2(r.position, Vec2(r.size.x, w)), color);
    fill_rect(Rect2(r.position.x, r.end().y - w, r.size.x, w), color);
    // The side strips leave out the corners already covered above and below, where a translucent
    // colour would otherwise blend twice.
    fill_rect(Rect2(r.position.x, r.position.y + w, w, r.size.y - 2 * w), color);
    fill_rect(Rect2(r.end().x - w, r.position.y + w, w, r.size.y - 2 * w), color);
}

void DrawContext::draw_line(Vec2 from, Vec2 to, Color color, float width) {
    Vec2 d = to - from;
    float len = d.length();
    if (len <= 0)
        return;
    // Normal to the line, half a width long: from (0, 0) to (10, 0) with width 2 it is (0, 1), so
    // the corners are (0, 1), (10, 1), (10, -1) and (0, -1).
    Vec2 n = Vec2(-d.y, d.x) * (width / 2 / len);
    Vec2 points[4] = { from + n, to + n, to - n, from - n };
    fill_polygon(points, color);
}

void DrawContext::fill_polygon(std::span<Vec2 const> points, Color color) {
    if (points.size() < 3)
        return;
    std::vector<Vertex> vertices;
    vertices.reserve(points.size());
    for (Vec2 p : points)
        vertices.push_back(Vertex { p, color, {} });
    std::vector<int> indices;
    indices.reserve((points.size() - 2) * 3);
    // A fan around point 0, which is why the outline must be convex: five points give 0 1 2, 0 2 3
    // and 0 3 4, nine indices.
    for (int i = 1; i + 1 < int(points.size()); ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
    m_device.draw_triangles(m_transform, vertices, indices, nullptr, m_modulate);
}

void DrawContext::draw_triangles(std::span<Vertex const> vertices, std::span<int const> indices, Texture* texture) {
    m_device.draw_triangles(m_transform, vertices, indices, texture, m_modulate);
}

void DrawContext::draw_texture(Texture& texture, Rect2 const& dst, Color modulate) {
    m_device.draw_texture(texture, m_transform, dst, modulate * m_modulate);
}

void DrawContext::draw_texture_region(Texture& texture, Rect2 const& dst, Rect2 const& src, Color modulate) {
    m_device.draw_texture(texture, src, m_transform, dst, modulate * m_modulate);
}

void DrawContext::draw_text(TextLayout const& layout, Vec2 origin, int visible, Color modulate, GlyphCache* glyphs) {
    GlyphCache& cache = glyphs ? *glyphs : GlyphCache::shared();
    Color tint = modulate * m_modulate;
    auto bar = [&](TextBar const& b) {
        if (auto part = layout.visible_part(b, visible))
            m_device.fill_rect(m_transform, Rect2(origin.x + part->x, origin.y + part->y, part->width, part->height),
                b.color * tint);
    };
    auto quad = [&](GlyphQuad const& q) {
        // glyph_page_texture doesn't check its page index, so it is checked here; the layout's
        // page numbers must belong to this same cache.
        if (!q.is_visible(visible) || q.page < 0 || q.page >= cache.page_count())
            return;
        Texture& page = glyph_page_texture(cache, q.page);
        m_device.draw_texture(page, Rect2(float(q.source_x), float(q.source_y), float(q.source_width), float(q.source_height)),
            m_transform, Rect2(origin.x + q.dest.x, origin.y + q.dest.y, q.dest.width, q.dest.height), q.color * tint);
    };
    // Each pass finishes before the next, so the outline of one glyph can't cover the face of its
    // neighbour.
    for (auto const& b : layout.backgrounds)
        bar(b);
    for (auto const& q : layout.outline_quads)
        quad(q);
    for (auto const& q : layout.glyph_quads)
        quad(q);
    for (auto const& b : layout.decorations)
        bar(b);
}

void DrawContext::push_clip(Rect2 const& rect) { m_device.push_clip(m_transform, rect); }
void DrawContext::pop_clip() { m_device.pop_clip(); }

Texture& glyph_page_texture(GlyphCache& cache, int page) {
    struct PageTexture {
        std::unique_ptr<Texture> texture;
        uint64_t version { 0 };
    };
    static std::unordered_map<GlyphCache const*, std::vector<PageTexture>> pages;
    auto& list = pages[&cache];
    if (list.size() > size_t(cache.page_count()))
        list.clear(); // the cache was cleared
    while (list.size() < size_t(cache.page_count()))
        list.push_back(PageTexture { std::make_unique<Texture>(), 0 });
    auto& entry = list[size_t(page)];
    if (entry.version != cache.page_version(page)) {
        entry.texture->set_image(cache.page(page));
        entry.version = cache.page_version(page);
    }
    return *entry.texture;
}

} // namespace engine
