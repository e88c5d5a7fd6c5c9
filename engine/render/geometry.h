// Rectangles and 2D affine transforms in design-space units.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/value.h"

namespace engine {

// A size in whole pixels (an output, a window, a display).
struct Size2i {
    int width { 0 };
    int height { 0 };
    bool operator==(Size2i const&) const = default;
};

// An axis-aligned rectangle: top-left position and size. A negative size is
// allowed while building; abs() turns it into the same area with a positive one.
struct Rect2 {
    Vec2 position;
    Vec2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vec2 pos, Vec2 sz) : position(pos), size(sz) { }
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) { }

    constexpr Vec2 end() const { return position + size; }
    constexpr Vec2 center() const { return position + size * 0.5f; }
    constexpr float area() const { return size.x * size.y; }
    constexpr bool has_area() const { return size.x > 0 && size.y > 0; }

    // Half-open: the left and top edges belong to the rectangle, the right and bottom do not.
    constexpr bool has_point(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    constexpr bool intersects(Rect2 const& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x
            && position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    constexpr bool encloses(Rect2 const& o) const {
        return o.position.x >= position.x && o.position.y >= position.y
            && o.position.x + o.size.x <= position.x + size.x && o.position.y + o.size.y <= position.y + size.y;
    }
    // The common area; an empty rectangle (zero size) when they do not overlap.
    Rect2 intersection(Rect2 const& o) const {
        float x0 = std::max(position.x, o.position.x), y0 = std::max(position.y, o.position.y);
        float x1 = std::min(position.x + size.x, o.position.x + o.size.x);
        float y1 = std::min(position.y + size.y, o.position.y + o.size.y);
        if (x1 <= x0 || y1 <= y0)
            return Rect2(x0, y0, 0, 0);
        return Rect2(x0, y0, x1 - x0, y1 - y0);
    }
    // The smallest rectangle holding both.
    Rect2 merge(Rect2 const& o) const {
        float x0 = std::min(position.x, o.position.x), y0 = std::min(position.y, o.position.y);
        float x1 = std::max(position.x + size.x, o.position.x + o.size.x);
        float y1 = std::max(position.y + size.y, o.position.y + o.size.y);
        return Rect2(x0, y0, x1 - x0, y1 - y0);
    }
    Rect2 expand(Vec2 p) const { return merge(Rect2(p, Vec2())); }
    constexpr Rect2 grow(float by) const { return grow_sides(by, by, by, by); }
    constexpr Rect2 grow_sides(float left, float top, float right, float bottom) const {
        return Rect2(position.x - left, position.y - top, size.x + left + right, size.y + top + bottom);
    }
    Rect2 abs() const {
        return Rect2(std::min(position.x, position.x + size.x), std::min(position.y, position.y + size.y),
            std::fabs(size.x), std::fabs(size.y));
    }

    bool operator==(Rect2 const&) const = default;
};

// A 2x3 affine transform: x and y are the images of the unit axes, origin the
// image of (0, 0). xform(p) = x * p.x + y * p.y + origin.
struct Transform2D {
    Vec2 x { 1, 0 };
    Vec2 y { 0, 1 };
    Vec2 origin;

    constexpr Transform2D() = default;
    constexpr Transform2D(Vec2 x_axis, Vec2 y_axis, Vec2 org) : x(x_axis), y(y_axis), origin(org) { }

    static constexpr Transform2D identity() { return {}; }
    static constexpr Transform2D translated(Vec2 offset) { return { { 1, 0 }, { 0, 1 }, offset }; }
    static constexpr Transform2D scaled(Vec2 scale) { return { { scale.x, 0 }, { 0, scale.y }, {} }; }
    // Clockwise on screen (y points down), in radians.
    static Transform2D rotated(float radians) {
        float c = std::cos(radians), s = std::sin(radians);
        return { { c, s }, { -s, c }, {} };
    }
    // How a UI control places its local rectangle: local p maps to
    // position + pivot + R(rotation) * S(scale) * (p - pivot).
    static Transform2D from_placement(Vec2 position, float rotation, Vec2 scale, Vec2 pivot) {
        float c = std::cos(rotation), s = std::sin(rotation);
        Transform2D t { Vec2(c * scale.x, s * scale.x), Vec2(-s * scale.y, c * scale.y), {} };
        t.origin = position + pivot - t.basis_xform(pivot);
        return t;
    }

    constexpr Vec2 xform(Vec2 p) const { return basis_xform(p) + origin; }
    constexpr Vec2 basis_xform(Vec2 p) const { return { x.x * p.x + y.x * p.y, x.y * p.x + y.y * p.y }; }
    // The axis-aligned bounds of a transformed rectangle.
    Rect2 xform(Rect2 const& r) const {
        Rect2 out(xform(r.position), Vec2());
        out = out.expand(xform(r.position + Vec2(r.size.x, 0)));
        out = out.expand(xform(r.position + Vec2(0, r.size.y)));
        return out.expand(xform(r.end()));
    }

    // (a * b)(p) == a(b(p)): b is applied first.
    constexpr Transform2D operator*(Transform2D const& b) const {
        return { basis_xform(b.x), basis_xform(b.y), xform(b.origin) };
    }
    Transform2D& operator*=(Transform2D const& b) { return *this = *this * b; }

    constexpr float determinant() const { return x.x * y.y - x.y * y.x; }
    // The inverse of a general affine transform; identity when it is singular.
    Transform2D affine_inverse() const {
        float det = determinant();
        if (det == 0)
            return {};
        float inv = 1.0f / det;
        Transform2D t { Vec2(y.y * inv, -x.y * inv), Vec2(-y.x * inv, x.x * inv), {} };
        t.origin = -t.basis_xform(origin);
        return t;
    }

    // Rotation angle of the x axis, and the lengths of both axes.
    float rotation() const { return std::atan2(x.y, x.x); }
    Vec2 scale() const { return { x.length(), y.length() }; }
    // No rotation or shear: a rectangle stays an axis-aligned rectangle.
    constexpr bool is_axis_aligned() const { return x.y == 0 && y.x == 0; }

    bool operator==(Transform2D const&) const = default;
};

} // namespace engine
