// Style boxes: the look of a panel or a button state. A flat box is a filled
// rectangle with borders, rounded corners and an optional shadow; a texture
// box stretches an image as a nine-patch. Both know the margins their content
// keeps from the edges.
#pragma once

#include <algorithm>
#include <array>
#include <memory>

#include "engine/core/value.h"
#include "engine/render/geometry.h"
#include "engine/render/texture.h"

namespace engine {

class DrawContext;

enum class Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };
enum class Corner { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };

class StyleBox {
public:
    virtual ~StyleBox() = default;

    virtual void draw(DrawContext& ctx, Rect2 const& rect) const = 0;

    // The space content keeps from each edge.
    float content_margin(Side side) const { return m_content_margin[size_t(side)]; }
    void set_content_margin(Side side, float margin) { m_content_margin[size_t(side)] = margin; }
    void set_content_margin_all(float margin) { m_content_margin.fill(margin); }
    Vec2 content_offset() const { return { content_margin(Side::Left), content_margin(Side::Top) }; }
    // Left + right, top + bottom.
    Vec2 minimum_size() const;
    Rect2 content_rect(Rect2 const& rect) const;

    // A style box from its JSON form:
    //   {"type": "flat", "bg_color": "#202020cc", "border_width": 2 | [l, t, r, b],
    //    "border_color": ..., "corner_radius": 8 | [tl, tr, br, bl], "corner_detail": 6,
    //    "content_margin": 12 | [l, t, r, b], "shadow_color": ..., "shadow_size": 4,
    //    "shadow_offset": [x, y], "draw_center": true}
    //   {"type": "texture", "texture": "assets/ui/frame.png", "margin": 16 | [l, t, r, b],
    //    "modulate": ..., "content_margin": ..., "draw_center": true}
    //   {"type": "empty", "content_margin": ...}
    // Null (with one error naming where) for anything else.
    static std::shared_ptr<StyleBox> from_value(Value const& value, std::string_view where);

private:
    std::array<float, 4> m_content_margin { 0, 0, 0, 0 };
};

// Draws nothing; only keeps content margins.
class StyleBoxEmpty final : public StyleBox {
public:
    void draw(DrawContext&, Rect2 const&) const override { }
};

class StyleBoxFlat final : public StyleBox {
public:
    void draw(DrawContext& ctx, Rect2 const& rect) const override;

    Color bg_color() const { return m_bg_color; }
    void set_bg_color(Color color) { m_bg_color = color; }
    bool draw_center() const { return m_draw_center; }
    void set_draw_center(bool draw) { m_draw_center = draw; }

    float border_width(Side side) const { return m_border[size_t(side)]; }
    void set_border_width(Side side, float width) { m_border[size_t(side)] = width; }
    void set_border_width_all(float width) { m_border.fill(width); }
    Color border_color() const { return m_border_color; }
    void set_border_color(Color color) { m_border_color = color; }

    float corner_radius(Corner corner) const { return m_radius[size_t(corner)]; }
    void set_corner_radius(Corner corner, float radius) { m_radius[size_t(corner)] = radius; }
    void set_corner_radius_all(float radius) { m_radius.fill(radius); }
    // Segments per rounded corner.
    int corner_detail() const { return m_corner_detail; }
    void set_corner_detail(int segments) { m_corner_detail = std::clamp(segments, 1, 64); }

    Color shadow_color() const { return m_shadow_color; }
    void set_shadow_color(Color color) { m_shadow_color = color; }
    float shadow_size() const { return m_shadow_size; }
    void set_shadow_size(float size) { m_shadow_size = size; }
    Vec2 shadow_offset() const { return m_shadow_offset; }
    void set_shadow_offset(Vec2 offset) { m_shadow_offset = offset; }

private:
    Color m_bg_color { 0.6f, 0.6f, 0.6f, 1 };
    bool m_draw_center { true };
    std::array<float, 4> m_border { 0, 0, 0, 0 };
    Color m_border_color { 0.8f, 0.8f, 0.8f, 1 };
    std::array<float, 4> m_radius { 0, 0, 0, 0 };
    int m_corner_detail { 6 };
    Color m_shadow_color { 0, 0, 0, 0.6f };
    float m_shadow_size { 0 };
    Vec2 m_shadow_offset;
};

class StyleBoxTexture final : public StyleBox {
public:
    void draw(DrawContext& ctx, Rect2 const& rect) const override;

    std::shared_ptr<Texture> const& texture() const { return m_texture; }
    void set_texture(std::shared_ptr<Texture> texture) { m_texture = std::move(texture); }
    // The nine-patch margins, in texture pixels.
    float margin(Side side) const { return m_margin[size_t(side)]; }
    void set_margin(Side side, float margin) { m_margin[size_t(side)] = margin; }
    void set_margin_all(float margin) { m_margin.fill(margin); }
    Color modulate() const { return m_modulate; }
    void set_modulate(Color color) { m_modulate = color; }
    bool draw_center() const { return m_draw_center; }
    void set_draw_center(bool draw) { m_draw_center = draw; }

private:
    std::shared_ptr<Texture> m_texture;
    std::array<float, 4> m_margin { 0, 0, 0, 0 };
    Color m_modulate;
    bool m_draw_center { true };
};

// Draws a texture as nine patches: corners unscaled, edges stretched along
// one axis, the centre along both. Shared with NinePatchRect.
void draw_nine_patch(DrawContext& ctx, Texture& texture, Rect2 const& rect, Rect2 const& source,
    std::array<float, 4> const& margins, Color modulate, bool draw_center);

} // namespace engine
