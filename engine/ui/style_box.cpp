/*
 * Draws the backgrounds and frames of controls and builds them from parsed values. from_value()
 * picks the kind of box by its type name, fills in its settings and hands it back as a shared
 * StyleBox, whose draw() is then given the rectangle to cover. A flat box is painted back to front
 * as shadow, filling and border, with rounded fillings split into rectangles and small triangle
 * fans. A texture box goes through draw_nine_patch(), which NinePatchRect uses too. Arrays of four
 * are indexed left, top, right, bottom for sides and clockwise from the top-left for corners.
 */
#include "engine/ui/style_box.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/draw_context.h"

namespace engine {

Vec2 StyleBox::minimum_size() const {
    return { content_margin(Side::Left) + content_margin(Side::Right), content_margin(Side::Top) + content_margin(Side::Bottom) };
}

Rect2 StyleBox::content_rect(Rect2 const& rect) const {
    // Negative growth moves each edge inwards by its margin, so this is the area left inside the
    // space that minimum_size() adds up.
    return rect.grow_sides(-content_margin(Side::Left), -content_margin(Side::Top), -content_margin(Side::Right),
        -content_margin(Side::Bottom));
}

// ---- Flat

namespace {

// The outline of a rounded rectangle, clockwise from the top-left corner;
// every corner gives segments + 1 points, even a square one, so that an inner
// and an outer outline pair up point by point.
std::vector<Vec2> rounded_outline(Rect2 const& r, std::array<float, 4> radius, int segments) {
    // No radius may pass half the shorter side, or neighbouring corners would run into each other.
    // Thick borders can give the inner rectangle a negative size, and the inner max then keeps the
    // upper bound of the clamp from falling below 0.
    float limit = std::min(r.size.x, r.size.y) / 2;
    for (auto& value : radius) // whole pixels, as fill_rounded takes them
        value = std::round(std::clamp(value, 0.0f, std::max(0.0f, limit)));
    struct CornerArc {
        Vec2 center;
        float start;
    };
    float const pi = std::numbers::pi_v<float>;
    // Each corner sweeps a quarter turn from its start angle. With y pointing down, growing angles
    // run clockwise on screen: the top-left arc starts at pi, its leftmost point, and ends at 1.5
    // pi, its topmost.
    CornerArc const corners[4] = {
        { r.position + Vec2(radius[0], radius[0]), pi },
        { Vec2(r.end().x - radius[1], r.position.y + radius[1]), pi * 1.5f },
        { r.end() - Vec2(radius[2], radius[2]), 0 },
        { Vec2(r.position.x + radius[3], r.end().y - radius[3]), pi * 0.5f },
    };
    std::vector<Vec2> points;
    points.reserve(size_t(4 * (segments + 1)));
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= segments; ++i) {
            float a = corners[c].start + (pi / 2) * float(i) / float(segments);
            // A radius of 0 puts all of a corner's points on the same spot, which keeps the point
            // count equal for every shape.
            points.push_back(corners[c].center + Vec2(std::cos(a), std::sin(a)) * radius[size_t(c)]);
        }
    }
    return points;
}

// A rounded rectangle filled as up to five rectangles and a fan per corner.
// One polygon fan over the whole outline would be correct too, but the
// software renderer walks every triangle's bounding box pixel by pixel: a
// fan of a text box covers the box many times over (7 ms for a 1700 x 290
// box), while rectangles are plain fills and the corner fans stay r x r.
void fill_rounded(DrawContext& ctx, Rect2 const& r, std::array<float, 4> radius, int segments, Color color) {
    if (!r.has_area() || color.a <= 0)
        return;
    float limit = std::min(r.size.x, r.size.y) / 2;
    for (auto& value : radius) // whole pixels, so that the pieces meet without seams
        value = std::round(std::clamp(value, 0.0f, std::max(0.0f, limit)));
    float const L = r.position.x, T = r.position.y, R = r.end().x, B = r.end().y;
    float const tl = radius[0], tr = radius[1], br = radius[2], bl = radius[3];
    auto fill = [&](float x0, float y0, float x1, float y1) {
        // Pieces that come out empty or inverted are dropped. With equal radii on one side, for
        // example, the second strip there has no width.
        if (x1 > x0 && y1 > y0)
            ctx.fill_rect(Rect2(x0, y0, x1 - x0, y1 - y0), color);
    };
    // Middle column, full height; then two strips on each side.
    float left = std::max(tl, bl), right = std::max(tr, br);
    // The pieces are laid side by side rather than on top of each other, because a translucent
    // colour would show darker wherever two of them overlapped.
    fill(L + left, T, R - right, B);
    // With tl 4 and bl 10 in a box 50 high at the origin, this strip covers x 0 to 4, y 4 to 40,
    // and the next one x 4 to 10, y 0 to 40. What remains is the 4 x 4 and 10 x 10 corner squares,
    // which the fans round off.
    fill(L, T + tl, L + std::min(tl, bl), B - bl);
    if (tl <= bl)
        fill(L + tl, T, L + bl, B - bl);
    else
        fill(L + bl, T + tl, L + tl, B);
    // The right side mirrors the left, with tr and br in the place of tl and bl.
    fill(R - std::min(tr, br), T + tr, R, B - br);
    if (tr <= br)
        fill(R - br, T, R - tr, B - br);
    else
        fill(R - tr, T + tr, R - br, B);

    float const pi = std::numbers::pi_v<float>;
    struct CornerArc {
        Vec2 center;
        float start;
        float radius;
    };
    CornerArc const corners[4] = {
        { Vec2(L + tl, T + tl), pi, tl },
        { Vec2(R - tr, T + tr), pi * 1.5f, tr },
        { Vec2(R - br, B - br), 0, br },
        { Vec2(L + bl, B - bl), pi * 0.5f, bl },
    };
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    for (auto const& c : corners) {
        if (c.radius <= 0)
            continue;
        // All corners share one vertex list, so each fan's indices count from its own centre. The
        // arc points follow at centre + 1 onwards, and from the second point on each one closes a
        // triangle with the point before it.
        int centre = int(vertices.size());
        vertices.push_back(Vertex { c.center, color, {} });
        for (int i = 0; i <= segments; ++i) {
            float a = c.start + (pi / 2) * float(i) / float(segments);
            vertices.push_back(Vertex { c.center + Vec2(std::cos(a), std::sin(a)) * c.radius, color, {} });
            if (i > 0)
                indices.insert(indices.end(), { centre, centre + i, centre + i + 1 });
        }
    }
    if (!indices.empty())
        ctx.draw_triangles(vertices, indices);
}

// Fills the band between two outlines with two triangles per step. Both outlines must have the
// same number of points in the same order, which rounded_outline() gives when called with equal
// segments.
void fill_ring(DrawContext& ctx, std::vector<Vec2> const& outer, std::vector<Vec2> const& inner, Color color) {
    std::vector<Vertex> vertices;
    vertices.reserve(outer.size() * 2);
    for (size_t i = 0; i < outer.size(); ++i) {
        vertices.push_back(Vertex { outer[i], color, {} });
        vertices.push_back(Vertex { inner[i], color, {} });
    }
    std::vector<int> indices;
    int n = int(outer.size());
    for (int i = 0; i < n; ++i) {
        // Even indices are outer points and odd ones inner points. The modulo joins the last pair
        // back to the first, closing the ring.
        int a = 2 * i, b = 2 * i + 1, c = 2 * ((i + 1) % n), d = 2 * ((i + 1) % n) + 1;
        indices.insert(indices.end(), { a, c, b, b, c, d });
    }
    ctx.draw_triangles(vertices, indices);
}

} // namespace

void StyleBoxFlat::draw(DrawContext& ctx, Rect2 const& rect_in) const {
    // A rectangle with negative width or height is turned into the same area with positive sizes,
    // which the edge arithmetic below relies on.
    Rect2 rect = rect_in.abs();
    if (!rect.has_area())
        return;
    bool rounded = std::any_of(m_radius.begin(), m_radius.end(), [](float r) { return r > 0; });
    // A border with a fully transparent colour counts as none, so the background then fills the
    // whole rectangle instead of stopping at the border's inside.
    bool bordered = std::any_of(m_border.begin(), m_border.end(), [](float w) { return w > 0; }) && m_border_color.a > 0;

    if (m_shadow_size > 0 && m_shadow_color.a > 0) {
        // A soft shadow from a few rings fading outwards.
        int steps = std::clamp(int(m_shadow_size / 2), 1, 6);
        for (int i = steps; i >= 1; --i) {
            float grow = m_shadow_size * float(i) / float(steps);
            Color c = m_shadow_color;
            // The layers are filled shapes that overlap, so the shadow gets denser towards the
            // box. Each takes a share of the alpha: 4 layers at alpha 0.5 draw with 0.1 each.
            c.a *= 1.0f / float(steps + 1);
            Rect2 s(rect.position + m_shadow_offset, rect.size);
            s = s.grow(grow);
            std::array<float, 4> radius = m_radius;
            // Radii grow with the layer, so its corners stay concentric with those of the box.
            // Square corners get a rounded shadow this way.
            for (auto& r : radius)
                r += grow;
            fill_rounded(ctx, s, radius, std::max(1, m_corner_detail), c);
        }
    }

    Rect2 inner = rect.grow_sides(-m_border[0], -m_border[1], -m_border[2], -m_border[3]);
    if (!rounded) {
        if (m_draw_center && m_bg_color.a > 0)
            ctx.fill_rect(bordered ? inner : rect, m_bg_color);
        if (bordered) {
            // Top and bottom strips take the full width and the side strips only the height
            // between them, so no corner is painted twice in a translucent border colour.
            ctx.fill_rect(Rect2(rect.position, Vec2(rect.size.x, m_border[1])), m_border_color);
            ctx.fill_rect(Rect2(rect.position.x, rect.end().y - m_border[3], rect.size.x, m_border[3]), m_border_color);
            ctx.fill_rect(Rect2(rect.position.x, inner.position.y, m_border[0], inner.size.y), m_border_color);
            ctx.fill_rect(Rect2(inner.end().x, inner.position.y, m_border[2], inner.size.y), m_border_color);
        }
        return;
    }
    if (!bordered) {
        if (m_draw_center)
            fill_rounded(ctx, rect, m_radius, std::max(1, m_corner_detail), m_bg_color);
        return;
    }
    auto outer_points = rounded_outline(rect, m_radius, m_corner_detail);
    // The inner radius is the outer one less the thicker of the two borders that meet there, so
    // the band follows the curve. Radius 10 with borders of 2 and 4 gives 6; a border thicker than
    // the radius gives a square inner corner.
    std::array<float, 4> inner_radius {
        std::max(0.0f, m_radius[0] - std::max(m_border[0], m_border[1])),
        std::max(0.0f, m_radius[1] - std::max(m_border[2], m_border[1])),
        std::max(0.0f, m_radius[2] - std::max(m_border[2], m_border[3])),
        std::max(0.0f, m_radius[3] - std::max(m_border[0], m_border[3])),
    };
    auto inner_points = rounded_outline(inner, inner_radius, m_corner_detail);
    if (m_draw_center)
        fill_rounded(ctx, inner, inner_radius, std::max(1, m_corner_detail), m_bg_color);
    // Drawn after the filling, so the border lies on top where their edges meet.
    fill_ring(ctx, outer_points, inner_points, m_border_color);
}

// ---- Texture

void draw_nine_patch(DrawContext& ctx, Texture& texture, Rect2 const& rect, Rect2 const& source,
    std::array<float, 4> const& margins, Color modulate, bool draw_center) {
    if (texture.is_empty() || !rect.has_area())
        return;
    float const l = margins[0], t = margins[1], r = margins[2], b = margins[3];
    // Destination margins shrink when the rectangle is smaller than them.
    float sx = std::min(1.0f, rect.size.x / std::max(1.0f, l + r));
    // With top and bottom margins of 20 in a height of 30, the scale is 0.75 and both shrink to
    // 15, leaving no middle row. The max avoids dividing by zero when there are no margins.
    float sy = std::min(1.0f, rect.size.y / std::max(1.0f, t + b));
    float dl = l * sx, dr = r * sx, dt = t * sy, db = b * sy;
    // The source cuts keep the full margins and only the destination cuts are scaled, so in a
    // small rectangle the corners are squeezed rather than cropped.
    float const src_x[4] = { source.position.x, source.position.x + l, source.end().x - r, source.end().x };
    float const src_y[4] = { source.position.y, source.position.y + t, source.end().y - b, source.end().y };
    float const dst_x[4] = { rect.position.x, rect.position.x + dl, rect.end().x - dr, rect.end().x };
    float const dst_y[4] = { rect.position.y, rect.position.y + dt, rect.end().y - db, rect.end().y };
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !draw_center)
                continue;
            Rect2 src(src_x[col], src_y[row], src_x[col + 1] - src_x[col], src_y[row + 1] - src_y[row]);
            Rect2 dst(dst_x[col], dst_y[row], dst_x[col + 1] - dst_x[col], dst_y[row + 1] - dst_y[row]);
            // Skips cells without area, such as those of a zero margin or of a middle squeezed to
            // nothing.
            if (src.has_area() && dst.has_area())
                ctx.draw_texture_region(texture, dst, src, modulate);
        }
    }
}

void StyleBoxTexture::draw(DrawContext& ctx, Rect2 const& rect) const {
    if (!m_texture)
        return;
    // The margins used here are the texture's cut lines. The content margins, which place what is
    // inside the box, are separate.
    draw_nine_patch(ctx, *m_texture, rect.abs(), Rect2(Vec2(), m_texture->size()), m_margin, m_modulate, m_draw_center);
}

// ---- From JSON

namespace {

// A number or [l, t, r, b] (or [tl, tr, br, bl] for corners).
bool read_sides(Value const& v, std::array<float, 4>& out) {
    // One number applies to all four entries. When false is returned, out is untouched, so callers
    // can leave the box's own defaults alone.
    if (v.is_number()) {
        out.fill(float(v.as_real()));
        return true;
    }
    if (v.is_list() && v.as_list().size() == 4) {
        for (size_t i = 0; i < 4; ++i)
            out[i] = float(v.as_list()[i].as_real());
        return true;
    }
    return false;
}

std::optional<Color> read_color(Value const& v) {
    if (v.is_color())
        return v.as_color();
    if (v.is_text())
        return Color::parse(v.as_text());
    // Components are taken as given, without scaling, and a list of three gets alpha 1.
    if (v.is_list() && (v.as_list().size() == 3 || v.as_list().size() == 4)) {
        auto const& l = v.as_list();
        return Color(float(l[0].as_real()), float(l[1].as_real()), float(l[2].as_real()),
            l.size() == 4 ? float(l[3].as_real()) : 1.0f);
    }
    return std::nullopt;
}

} // namespace

// Builds a box from a dictionary. A value that is no dictionary or an unknown type is logged with
// where and gives null, so callers must check the result. A colour that cannot be read is passed
// over without a message, and the box keeps its default.
std::shared_ptr<StyleBox> StyleBox::from_value(Value const& value, std::string_view where) {
    if (!value.is_dict()) {
        log::error(std::string("style box in ") + std::string(where) + " is not an object");
        return nullptr;
    }
    std::string type = value["type"].as_text("flat");
    std::shared_ptr<StyleBox> box;
    if (type == "flat") {
        auto flat = std::make_shared<StyleBoxFlat>();
        if (auto c = read_color(value["bg_color"]))
            flat->set_bg_color(*c);
        if (auto c = read_color(value["border_color"]))
            flat->set_border_color(*c);
        // Shared by the two reads below, which is fine because a successful read overwrites all
        // four entries and a failed one skips the loop.
        std::array<float, 4> sides {};
        if (read_sides(value["border_width"], sides))
            for (int i = 0; i < 4; ++i)
                flat->set_border_width(Side(i), sides[size_t(i)]);
        if (read_sides(value["corner_radius"], sides))
            for (int i = 0; i < 4; ++i)
                flat->set_corner_radius(Corner(i), sides[size_t(i)]);
        if (value["corner_detail"].is_number())
            flat->set_corner_detail(int(value["corner_detail"].as_int()));
        if (auto c = read_color(value["shadow_color"]))
            flat->set_shadow_color(*c);
        // Passes 0 as the fallback size, and draw() paints no shadow at size 0, so a shadow colour
        // alone has no visible effect.
        flat->set_shadow_size(float(value["shadow_size"].as_real(0)));
        flat->set_shadow_offset(value["shadow_offset"].as_vec2());
        flat->set_draw_center(value["draw_center"].as_bool(true));
        box = flat;
    } else if (type == "texture") {
        auto tex = std::make_shared<StyleBoxTexture>();
        // Without a texture the box is still created: it draws nothing, but its content margins
        // still count.
        if (value["texture"].is_text())
            tex->set_texture(load_texture(value["texture"].as_text()));
        std::array<float, 4> sides {};
        if (read_sides(value["margin"], sides))
            for (int i = 0; i < 4; ++i)
                tex->set_margin(Side(i), sides[size_t(i)]);
        if (auto c = read_color(value["modulate"]))
            tex->set_modulate(*c);
        tex->set_draw_center(value["draw_center"].as_bool(true));
        box = tex;
    } else if (type == "empty") {
        box = std::make_shared<StyleBoxEmpty>();
    } else {
        log::error(std::string("unknown style box type \"") + type + "\" in " + std::string(where));
        return nullptr;
    }
    // Content margins belong to the base class, so they are read once here for every type, even
    // the empty box, which can then serve as pure padding.
    std::array<float, 4> margins {};
    if (read_sides(value["content_margin"], margins))
        for (int i = 0; i < 4; ++i)
            box->set_content_margin(Side(i), margins[size_t(i)]);
    return box;
}

} // namespace engine
