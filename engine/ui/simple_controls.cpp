// ColorRect, Panel, TextureRect and NinePatchRect: controls that only draw.
#include <algorithm>
#include <cmath>

#include "engine/ui/color_rect.h"
#include "engine/ui/nine_patch_rect.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_rect.h"

namespace engine {

void ColorRect::set_color(Color color) {
    // Setting the same colour again costs no redraw.
    if (color == m_color)
        return;
    m_color = color;
    queue_redraw();
}

void Panel::draw(DrawContext& ctx) {
    // Without a "panel" style box in the theme the panel draws nothing.
    if (auto box = theme_style_box("panel"))
        box->draw(ctx, Rect2(Vec2(), size()));
}

// ---- TextureRect

void TextureRect::set_texture(std::shared_ptr<Texture> texture) {
    m_texture = std::move(texture);
    update_minimum_size();
    queue_redraw();
}

void TextureRect::set_texture_path(std::string const& path) {
    m_texture_path = path;
    // An empty path clears the texture instead of trying to load one.
    set_texture(path.empty() ? nullptr : load_texture(path));
}

void TextureRect::set_stretch_mode(StretchMode mode) {
    m_stretch = mode;
    queue_redraw();
}

void TextureRect::set_expand(bool expand) {
    m_expand = expand;
    update_minimum_size();
}

void TextureRect::set_flip_h(bool flip) {
    m_flip_h = flip;
    queue_redraw();
}

void TextureRect::set_flip_v(bool flip) {
    m_flip_v = flip;
    queue_redraw();
}

Vec2 TextureRect::minimum_size() const {
    // With expand on, the texture puts no lower limit on the control's size, so the control can be
    // smaller than its image.
    if (m_expand || !m_texture)
        return {};
    return m_texture->size();
}

void TextureRect::draw(DrawContext& ctx) {
    // The modes below need a real size: a zero width or height would divide by zero in the aspect
    // modes and keep the tile loops from advancing.
    if (!m_texture || m_texture->is_empty())
        return;
    Vec2 box = size();
    Vec2 tex = m_texture->size();
    Rect2 src(Vec2(), tex);
    Rect2 dst(Vec2(), box);
    // Mirrors by moving the origin to the opposite edge and negating the size, so x 10, width 30
    // becomes x 40, width -30 and still covers the same area.
    auto flipped = [&](Rect2 r) {
        if (m_flip_h)
            r = Rect2(r.position.x + r.size.x, r.position.y, -r.size.x, r.size.y);
        if (m_flip_v)
            r = Rect2(r.position.x, r.position.y + r.size.y, r.size.x, -r.size.y);
        return r;
    };
    switch (m_stretch) {
    case StretchMode::Scale:
        break;
    case StretchMode::Tile: {
        // The last column and row of tiles usually reach past the control, so the clip cuts them
        // off.
        ctx.push_clip(dst);
        for (float y = 0; y < box.y; y += tex.y)
            for (float x = 0; x < box.x; x += tex.x)
                ctx.draw_texture(*m_texture, flipped(Rect2(Vec2(x, y), tex)));
        ctx.pop_clip();
        return;
    }
    case StretchMode::Keep:
        dst = Rect2(Vec2(), tex);
        break;
    case StretchMode::KeepCentered:
        // Rounded down to whole pixels: a 50 wide texture in a 101 wide box starts at 25, not
        // 25.5. A texture larger than the box gets a negative start and sticks out on both sides,
        // as this mode sets no clip.
        dst = Rect2(Vec2(std::floor((box.x - tex.x) / 2), std::floor((box.y - tex.y) / 2)), tex);
        break;
    case StretchMode::KeepAspect:
    case StretchMode::KeepAspectCentered: {
        // The smaller scale makes the whole texture fit. A 50 x 50 texture in a 200 x 100 box gets
        // scale 2 and size 100 x 100, placed at x 50 when centred and at x 0 otherwise.
        float s = std::min(box.x / tex.x, box.y / tex.y);
        Vec2 fit = tex * s;
        Vec2 at = m_stretch == StretchMode::KeepAspectCentered ? (box - fit) * 0.5f : Vec2();
        dst = Rect2(at, fit);
        break;
    }
    case StretchMode::KeepAspectCovered: {
        // The larger scale fills the box, and the excess is cut from the source instead of being
        // drawn outside. A 100 x 100 texture in a 200 x 100 box gets scale 2, so the 100 x 50 part
        // starting at y 25 is shown.
        float s = std::max(box.x / tex.x, box.y / tex.y);
        Vec2 seen = box / s; // the part of the texture that shows
        src = Rect2((tex - seen) * 0.5f, seen);
        break;
    }
    }
    ctx.draw_texture_region(*m_texture, flipped(dst), src);
}

// ---- NinePatchRect

void NinePatchRect::set_texture(std::shared_ptr<Texture> texture) {
    m_texture = std::move(texture);
    update_minimum_size();
    queue_redraw();
}

void NinePatchRect::set_texture_path(std::string const& path) {
    m_texture_path = path;
    set_texture(path.empty() ? nullptr : load_texture(path));
}

void NinePatchRect::set_patch_margin(Side side, float margin) {
    m_margins[size_t(side)] = margin;
    update_minimum_size();
    queue_redraw();
}

void NinePatchRect::set_region_rect(Rect2 const& region) {
    m_region = region;
    queue_redraw();
}

void NinePatchRect::set_draw_center(bool draw) {
    m_draw_center = draw;
    queue_redraw();
}

Vec2 NinePatchRect::minimum_size() const {
    // Margins are indexed left, top, right, bottom. The sum leaves room for the unscaled corners,
    // with nothing for the middle.
    return { m_margins[0] + m_margins[2], m_margins[1] + m_margins[3] };
}

void NinePatchRect::draw(DrawContext& ctx) {
    if (!m_texture)
        return;
    // A region without area stands for the whole texture.
    Rect2 source = m_region.has_area() ? m_region : Rect2(Vec2(), m_texture->size());
    draw_nine_patch(ctx, *m_texture, Rect2(Vec2(), size()), source, m_margins, Color(), m_draw_center);
}

} // namespace engine
