/*
 * Draws vector shapes and procedural shading into a float image and writes it as PNG. A Path holds
 * contours as point lists; rasterize turns it into a Mask of coverage, and the fill methods push
 * that coverage, optionally cut by a clip mask, through blend_pixel. Canvas pixels are stored
 * premultiplied, while Rgba values passed in or returned by get are straight, so code that touches
 * the pixel array directly must scale all four channels together. Blurs of masks and canvases
 * share one routine. The noise functions depend only on their arguments, whereas Rng advances a
 * state with each draw.
 */
#include "canvas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <png.h>

namespace paint {

namespace {

// Any other character counts as 0, so a malformed colour gives a wrong shade, not an error.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// Gives a grid point a fixed value from 0 up to but not including 1. y is hashed before x is mixed
// in, so swapping the coordinates gives a different value. Negative coordinates wrap to unsigned,
// which is well defined.
double lattice(int x, int y, uint32_t seed) {
    uint32_t h = hash32(uint32_t(x) * 0x8da6b343u ^ hash32(uint32_t(y) * 0xd8163841u ^ seed));
    return double(h) / 4294967296.0;
}

// Three box passes approximate a gaussian of the given sigma.
void box_pass(std::vector<float>& data, int w, int h, int channels, int r, bool horizontal) {
    if (r <= 0) return;
    int const n = horizontal ? w : h;
    int const lines = horizontal ? h : w;
    // Each line is copied out first, because the running sum below still subtracts old input
    // values that writing in place would have replaced.
    std::vector<float> line(size_t(n) * channels), out(size_t(n) * channels);
    float const inv = 1.0f / float(2 * r + 1);
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < n; ++i) {
            size_t idx = horizontal ? (size_t(l) * w + i) : (size_t(i) * w + l);
            for (int c = 0; c < channels; ++c) line[size_t(i) * channels + c] = data[idx * channels + c];
        }
        for (int c = 0; c < channels; ++c) {
            // Summed in double so that rounding from the repeated adding and subtracting does not
            // build up along a long line.
            double sum = 0;
            for (int i = -r; i <= r; ++i)
                if (i >= 0 && i < n) sum += line[size_t(i) * channels + c];
            for (int i = 0; i < n; ++i) {
                out[size_t(i) * channels + c] = float(sum) * inv;
                // Moves the window from i to i + 1: the sample entering on the right is added, the
                // one leaving on the left removed. The cost per pixel therefore does not depend on
                // r.
                int add = i + r + 1, sub = i - r;
                if (add < n) sum += line[size_t(add) * channels + c];
                if (sub >= 0) sum -= line[size_t(sub) * channels + c];
            }
        }
        for (int i = 0; i < n; ++i) {
            size_t idx = horizontal ? (size_t(l) * w + i) : (size_t(i) * w + l);
            for (int c = 0; c < channels; ++c) data[idx * channels + c] = out[size_t(i) * channels + c];
        }
    }
}

void gaussian(std::vector<float>& data, int w, int h, int channels, double sigma) {
    if (sigma <= 0.3) return;
    // Box radius for three passes: variance of a box of width 2r+1 is ((2r+1)^2-1)/12.
    double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    // For sigma 2, ideal is sqrt(17), about 4.12, and r rounds from 1.56 to 2. The lower bound
    // matters for sigma below about 0.87, where r would round to 0 and box_pass would do nothing.
    int r = std::max(1, int(std::lround((ideal - 1.0) / 2.0)));
    for (int pass = 0; pass < 3; ++pass) {
        box_pass(data, w, h, channels, r, true);
        box_pass(data, w, h, channels, r, false);
    }
}

void add_span(std::vector<float>& acc, double xa, double xb, float weight) {
    int const w = int(acc.size());
    xa = std::clamp(xa, 0.0, double(w));
    xb = std::clamp(xb, 0.0, double(w));
    if (xb <= xa) return;
    int ia = int(xa), ib = int(xb);
    // Both ends in one pixel: the general path below would add two partial covers that do not
    // belong together.
    if (ia == ib) {
        acc[size_t(std::min(ia, w - 1))] += float(xb - xa) * weight;
        return;
    }
    acc[size_t(ia)] += float(ia + 1 - xa) * weight;
    for (int i = ia + 1; i < ib; ++i) acc[size_t(i)] += weight;
    // A span that reaches the right border has ib equal to w, one past the last element.
    if (ib < w) acc[size_t(ib)] += float(xb - ib) * weight;
}

} // namespace

// Expects six hex digits after an optional '#', and takes alpha from the argument, not the text.
// "#ff8000" gives 1, about 0.502 and 0.
Rgba hex(char const* text, float alpha) {
    if (*text == '#') ++text;
    auto byte = [&](int i) { return float(hex_digit(text[i]) * 16 + hex_digit(text[i + 1])) / 255.0f; };
    return { byte(0), byte(2), byte(4), alpha };
}

// t is not clamped, so values outside 0 to 1 extrapolate.
Rgba mix(Rgba a, Rgba b, double t) {
    float f = float(t);
    return { a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f };
}

Rgba with_alpha(Rgba c, double a) { return { c.r, c.g, c.b, float(a) }; }
Rgba scale_rgb(Rgba c, double s) { return { float(c.r * s), float(c.g * s), float(c.b * s), c.a }; }
double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
double lerp(double a, double b, double t) { return a + (b - a) * t; }

// The edges must differ, since their distance is the divisor. With e0 above e1 the ramp runs
// downwards. For edges 0 and 10, x = 2.5 gives t = 0.25 and a result of 0.15625.
double smoothstep(double e0, double e1, double x) {
    double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// A xorshift generator with a final multiplication. The state must not be zero, because shifts and
// xors would keep it at zero for good.
uint64_t Rng::next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1Dull;
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so 1.0 is never
// returned.
double Rng::uniform() { return double(next() >> 11) / 9007199254740992.0; }

// Box-Muller transform. It uses up two draws per call, which matters for repeatable sequences. The
// lower bound on u avoids log(0) and limits results to about 7.4 either side of zero.
double Rng::normal() {
    double u = std::max(uniform(), 1e-12), v = uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
}

double noise2(double x, double y, uint32_t seed) {
    // floor, not a plain cast, so cells stay even across zero: x = -0.25 lies in cell -1 at
    // fraction 0.75.
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    double fx = x - xi, fy = y - yi;
    // This fade curve has zero slope and zero curvature at both ends, so neighbouring cells join
    // without visible creases.
    double ux = fx * fx * fx * (fx * (fx * 6 - 15) + 10);
    double uy = fy * fy * fy * (fy * (fy * 6 - 15) + 10);
    double a = lattice(xi, yi, seed), b = lattice(xi + 1, yi, seed);
    double c = lattice(xi, yi + 1, seed), d = lattice(xi + 1, yi + 1, seed);
    return lerp(lerp(a, b, ux), lerp(c, d, ux), uy);
}

// Sums octaves of halving strength and divides by the total, so the result keeps the 0 to 1 range
// of noise2. Three octaves give a total of 0.875. At least one octave is needed, or the divisor is
// zero.
double fbm(double x, double y, int octaves, uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise2(x, y, seed + uint32_t(i) * 1013u);
        norm += amp;
        // Rotate each octave a little so the lattice does not line up.
        double nx = x * 1.6 - y * 1.2 + 17.3, ny = x * 1.2 + y * 1.6 - 9.1;
        // Assigned only after both new values are computed, since each needs the old x and y. The
        // factors 1.6 and 1.2 form a vector of length 2, so every octave is also twice as fine.
        x = nx;
        y = ny;
        amp *= 0.5;
    }
    return sum / norm;
}

Affine Affine::rotate(double r) { return { std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0 }; }

// The result applies this transform first and n second. A shift by 5 followed by a doubling moves
// by 10; in the opposite order the shift stays 5.
Affine Affine::then(Affine const& n) const {
    return { n.a * a + n.c * b, n.b * a + n.d * b, n.a * c + n.c * d, n.b * c + n.d * d, n.a * tx + n.c * ty + n.tx,
        n.b * tx + n.d * ty + n.ty };
}

Path& Path::move_to(Vec p) {
    m_contours.push_back({ p });
    m_last = p;
    return *this;
}

Path& Path::line_to(Vec p) {
    // Without a contour yet, the line starts at the current pen position.
    if (m_contours.empty()) m_contours.push_back({ m_last });
    m_contours.back().push_back(p);
    m_last = p;
    return *this;
}

Path& Path::quad_to(Vec c, Vec p) {
    Vec p0 = m_last;
    // Raises the quadratic curve to a cubic. Control points two thirds of the way towards c give
    // exactly the same curve.
    return cubic_to(p0 + (c - p0) * (2.0 / 3.0), p + (c - p) * (2.0 / 3.0), p);
}

Path& Path::cubic_to(Vec c1, Vec c2, Vec p) {
    auto pts = cubic_points(m_last, c1, c2, p);
    // Starts at 1 because point 0 is the pen position, which the contour already ends with or
    // which line_to supplies.
    for (size_t i = 1; i < pts.size(); ++i) line_to(pts[i]);
    return *this;
}

Path& Path::close() {
    // Adds no edge, as rasterize joins the last point to the first in any case. Only the pen
    // moves, and the contour stays open for further points.
    if (!m_contours.empty() && !m_contours.back().empty()) m_last = m_contours.back().front();
    return *this;
}

Path& Path::ellipse(Vec c, double rx, double ry, double rot) {
    // The number of sides grows with size: radii of 50 and 50 give 80, and small shapes still get
    // 24.
    int const n = std::clamp(int((rx + ry) * 0.8), 24, 256);
    std::vector<Vec> pts;
    double cr = std::cos(rot), sr = std::sin(rot);
    for (int i = 0; i < n; ++i) {
        double t = 6.283185307179586 * i / n;
        double x = rx * std::cos(t), y = ry * std::sin(t);
        pts.push_back({ c.x + x * cr - y * sr, c.y + x * sr + y * cr });
    }
    // A complete contour that does not move the pen. Call move_to before drawing lines after it,
    // or they would be appended to the ellipse; rect and polygon behave the same way.
    m_contours.push_back(pts);
    return *this;
}

Path& Path::rect(double x, double y, double w, double h) {
    m_contours.push_back({ { x, y }, { x + w, y }, { x + w, y + h }, { x, y + h } });
    return *this;
}

Path& Path::polygon(std::vector<Vec> const& points) {
    m_contours.push_back(points);
    return *this;
}

Path& Path::append(Path const& other) {
    for (auto const& c : other.m_contours) m_contours.push_back(c);
    return *this;
}

// Maps the contours only. The pen position is not carried over, so start with move_to when adding
// to the result.
Path Path::transformed(Affine const& m) const {
    Path out;
    for (auto const& c : m_contours) {
        std::vector<Vec> pts;
        pts.reserve(c.size());
        for (Vec p : c) pts.push_back(m.apply(p));
        out.m_contours.push_back(std::move(pts));
    }
    return out;
}

// Returns steps + 1 points including both ends; steps must be at least 1.
std::vector<Vec> cubic_points(Vec p0, Vec c1, Vec c2, Vec p1, int steps) {
    std::vector<Vec> pts;
    for (int i = 0; i <= steps; ++i) {
        double t = double(i) / steps, u = 1 - t;
        pts.push_back(p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p1 * (t * t * t));
    }
    return pts;
}

// Builds a ribbon around the polyline as one closed outline. Fewer than two points have no
// direction, so the path stays empty.
Path stroke(std::vector<Vec> const& pts, double w0, double w1, double w_mid) {
    Path path;
    if (pts.size() < 2) return path;
    // Width follows the distance travelled, not the point index, so unevenly spaced points still
    // taper evenly.
    std::vector<double> along(pts.size(), 0.0);
    for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + (pts[i] - pts[i - 1]).len();
    double total = std::max(along.back(), 1e-9);
    std::vector<Vec> left, right;
    for (size_t i = 0; i < pts.size(); ++i) {
        // Inner points use the direction between their two neighbours, the ends use their single
        // segment. The floor on the length below keeps coinciding points from dividing by zero.
        Vec dir = (i + 1 < pts.size() ? pts[i + 1] : pts[i]) - (i > 0 ? pts[i - 1] : pts[i]);
        double l = std::max(dir.len(), 1e-9);
        Vec n { -dir.y / l, dir.x / l };
        double t = along[i] / total;
        double w;
        // A negative w_mid switches to a straight taper. Otherwise the sine is 0 at both ends and
        // 1 in the middle, so the width runs from w0 to w_mid to w1, and the two halves meet at
        // w_mid.
        if (w_mid >= 0)
            w = t < 0.5 ? lerp(w0, w_mid, std::sin(t * 3.14159265)) : lerp(w1, w_mid, std::sin(t * 3.14159265));
        else
            w = lerp(w0, w1, t);
        left.push_back(pts[i] + n * (w * 0.5));
        right.push_back(pts[i] - n * (w * 0.5));
    }
    // Down the left side and back up the right one, which makes the points run round the stroke in
    // a single ring.
    std::vector<Vec> outline = left;
    for (size_t i = right.size(); i-- > 0;) outline.push_back(right[i]);
    path.polygon(outline);
    return path;
}

// The other mask must have the same size, here as in subtract and add: values are paired by index
// alone.
void Mask::multiply(Mask const& o) {
    for (size_t i = 0; i < v.size(); ++i) v[i] *= o.v[i];
}
void Mask::subtract(Mask const& o) {
    for (size_t i = 0; i < v.size(); ++i) v[i] = std::max(0.0f, v[i] - o.v[i]);
}
void Mask::add(Mask const& o) {
    for (size_t i = 0; i < v.size(); ++i) v[i] = std::min(1.0f, v[i] + o.v[i]);
}
void Mask::invert() {
    for (auto& x : v) x = 1.0f - x;
}
// Each pixel is fetched from the opposite offset, so positive dx and dy move the shape right and
// down.
Mask Mask::shifted(int dx, int dy) const {
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.v[size_t(y) * w + x] = at(x - dx, y - dy);
    return m;
}
void Mask::blur(double radius) { gaussian(v, w, h, 1, radius); }

// Works row by row with six sample lines per pixel row. Coverage is exact across x, through
// add_span, and in steps of one sixth down y.
Mask rasterize(Path const& path, int w, int h) {
    Mask m(w, h);
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    double ymin = 1e30, ymax = -1e30;
    for (auto const& c : path.contours()) {
        for (size_t i = 0; i < c.size(); ++i) {
            Vec a = c[i], b = c[(i + 1) % c.size()];
            // Horizontal edges never cross a sample line, and their zero height would be a divisor
            // below. The modulo above closes each contour.
            if (a.y == b.y) continue;
            int dir = a.y < b.y ? 1 : -1;
            // Edges are stored top to bottom; dir remembers the original direction for the winding
            // count.
            if (dir < 0) std::swap(a, b);
            edges.push_back({ a.x, a.y, b.x, b.y, dir });
            ymin = std::min(ymin, a.y);
            ymax = std::max(ymax, b.y);
        }
    }
    if (edges.empty()) return m;
    // Sorted by top end, so the scan can stop at the first edge that starts below the sample line.
    std::sort(edges.begin(), edges.end(), [](Edge const& a, Edge const& b) { return a.y0 < b.y0; });
    int const sub = 6;
    int y_first = std::max(0, int(std::floor(ymin))), y_last = std::min(h - 1, int(std::ceil(ymax)));
    std::vector<float> acc(static_cast<size_t>(w));
    std::vector<std::pair<double, int>> xs;
    for (int y = y_first; y <= y_last; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        bool any = false;
        for (int s = 0; s < sub; ++s) {
            // Sample lines sit at the centres of the sixths: for y = 10 they run from about 10.083
            // to 10.917.
            double sy = y + (s + 0.5) / sub;
            xs.clear();
            for (auto const& e : edges) {
                if (e.y0 > sy) break;
                // An edge includes its top end but not its bottom one, so a vertex shared by two
                // edges running the same way is crossed once, not twice.
                if (sy >= e.y1) continue;
                double t = (sy - e.y0) / (e.y1 - e.y0);
                xs.push_back({ e.x0 + (e.x1 - e.x0) * t, e.dir });
            }
            if (xs.size() < 2) continue;
            std::sort(xs.begin(), xs.end());
            int wind = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                wind += xs[i].second;
                // Non-zero winding rule: overlapping contours of the same direction stay filled,
                // while an inner contour of the opposite direction cuts a hole.
                if (wind != 0) {
                    add_span(acc, xs[i].first, xs[i + 1].first, 1.0f / sub);
                    any = true;
                }
            }
        }
        if (!any) continue;
        // Six weights of one sixth can add up to slightly more than 1 through rounding.
        for (int x = 0; x < w; ++x) m.v[size_t(y) * w + x] = std::min(1.0f, acc[size_t(x)]);
    }
    return m;
}

Canvas::Canvas(int w, int h, Rgba fill) : m_w(w), m_h(h), m_px(size_t(w) * h * 4) {
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        m_px[i * 4 + 0] = fill.r * fill.a;
        m_px[i * 4 + 1] = fill.g * fill.a;
        m_px[i * 4 + 2] = fill.b * fill.a;
        m_px[i * 4 + 3] = fill.a;
    }
}

// Takes a straight colour, with coverage scaling its alpha. Positions off the canvas are ignored,
// so callers need not clip.
void Canvas::blend_pixel(int x, int y, Rgba c, double coverage, Blend mode) {
    if (x < 0 || y < 0 || x >= m_w || y >= m_h) return;
    float a = float(c.a * coverage);
    if (a <= 0) return;
    float* p = &m_px[(size_t(y) * m_w + x) * 4];
    switch (mode) {
    case Blend::Normal:
        p[0] = c.r * a + p[0] * (1 - a);
        p[1] = c.g * a + p[1] * (1 - a);
        p[2] = c.b * a + p[2] * (1 - a);
        p[3] = a + p[3] * (1 - a);
        break;
    case Blend::Add:
        // Colour may rise above 1 here and is kept that way until it is written out; only alpha is
        // limited.
        p[0] += c.r * a;
        p[1] += c.g * a;
        p[2] += c.b * a;
        p[3] = std::min(1.0f, a + p[3] * (1 - a));
        break;
    case Blend::Screen:
        // Limiting the old value to 1 keeps the factor from going negative, which would darken
        // pixels that Add has already pushed above 1.
        p[0] += c.r * a * (1 - std::min(1.0f, p[0]));
        p[1] += c.g * a * (1 - std::min(1.0f, p[1]));
        p[2] += c.b * a * (1 - std::min(1.0f, p[2]));
        p[3] = a + p[3] * (1 - a);
        break;
    case Blend::Multiply:
        // Fades the factor towards 1 as alpha drops: alpha 0.5 with a channel of 0.2 multiplies by
        // 0.6. The canvas alpha is left alone.
        p[0] *= 1 - a + a * c.r;
        p[1] *= 1 - a + a * c.g;
        p[2] *= 1 - a + a * c.b;
        break;
    }
}

void Canvas::fill(Path const& path, Rgba colour, Mask const* clip, Blend mode) {
    fill_mask(rasterize(path, m_w, m_h), colour, clip, mode);
}

void Canvas::fill(Path const& path, Shader const& shader, Mask const* clip, Blend mode) {
    fill_mask(rasterize(path, m_w, m_h), shader, clip, mode);
}

// mask and clip are indexed with the canvas width, so both must have the size of the canvas.
void Canvas::fill_mask(Mask const& mask, Rgba colour, Mask const* clip, Blend mode) {
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) {
            float cov = mask.v[size_t(y) * m_w + x];
            if (clip) cov *= clip->v[size_t(y) * m_w + x];
            if (cov > 0) blend_pixel(x, y, colour, cov, mode);
        }
}

void Canvas::fill_mask(Mask const& mask, Shader const& shader, Mask const* clip, Blend mode) {
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) {
            float cov = mask.v[size_t(y) * m_w + x];
            if (clip) cov *= clip->v[size_t(y) * m_w + x];
            // The shader is called only where coverage remains, in canvas coordinates at the pixel
            // centre.
            if (cov > 0) blend_pixel(x, y, shader(x + 0.5, y + 0.5), cov, mode);
        }
}

void Canvas::shade(Shader const& shader, int n, Blend mode, Mask const* clip) {
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) {
            float cov = clip ? clip->v[size_t(y) * m_w + x] : 1.0f;
            if (cov <= 0) continue;
            if (n <= 1) {
                blend_pixel(x, y, shader(x + 0.5, y + 0.5), cov, mode);
                continue;
            }
            double r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    Rgba c = shader(x + (i + 0.5) / n, y + (j + 0.5) / n);
                    // Colours are weighted by their alpha, so transparent samples do not tint the
                    // average. With n = 2, one opaque red sample and three clear ones give pure
                    // red at alpha 0.25.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            if (a <= 0) continue;
            blend_pixel(x, y, { float(r / a), float(g / a), float(b / a), float(a / (n * n)) }, cov, mode);
        }
}

void Canvas::draw(Canvas const& layer, double opacity, Blend mode, int dx, int dy) {
    float const o = float(opacity);
    for (int ly = 0; ly < layer.m_h; ++ly)
        for (int lx = 0; lx < layer.m_w; ++lx) {
            int x = lx + dx, y = ly + dy;
            if (x < 0 || y < 0 || x >= m_w || y >= m_h) continue;
            float const* s = &layer.m_px[(size_t(ly) * layer.m_w + lx) * 4];
            float* d = &m_px[(size_t(y) * m_w + x) * 4];
            // The layer is premultiplied already, so opacity scales its alpha and its colours
            // alike.
            float sa = s[3] * o;
            float sr = s[0] * o, sg = s[1] * o, sb = s[2] * o;
            switch (mode) {
            case Blend::Normal:
                d[0] = sr + d[0] * (1 - sa);
                d[1] = sg + d[1] * (1 - sa);
                d[2] = sb + d[2] * (1 - sa);
                d[3] = sa + d[3] * (1 - sa);
                break;
            case Blend::Add:
                d[0] += sr;
                d[1] += sg;
                d[2] += sb;
                d[3] = std::min(1.0f, sa + d[3] * (1 - sa));
                break;
            case Blend::Screen:
                d[0] += sr * (1 - std::min(1.0f, d[0]));
                d[1] += sg * (1 - std::min(1.0f, d[1]));
                d[2] += sb * (1 - std::min(1.0f, d[2]));
                d[3] = sa + d[3] * (1 - sa);
                break;
            case Blend::Multiply:
                if (s[3] > 0) {
                    d[0] *= 1 - sa + sr / s[3] * o;
                    d[1] *= 1 - sa + sg / s[3] * o;
                    d[2] *= 1 - sa + sb / s[3] * o;
                }
                break;
            }
        }
}

void Canvas::glow(Vec c, double radius, Rgba colour, double strength, Blend mode) {
    // radius acts as the sigma of the falloff. At three radii the value is down to about 1.1
    // percent of strength, which is where the square is cut off. A strength above 1 gives a flat,
    // fully covered centre.
    int const reach = int(std::ceil(radius * 3));
    int x0 = std::max(0, int(c.x) - reach), x1 = std::min(m_w - 1, int(c.x) + reach);
    int y0 = std::max(0, int(c.y) - reach), y1 = std::min(m_h - 1, int(c.y) + reach);
    double const inv = 1.0 / (2 * radius * radius);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double dx = x + 0.5 - c.x, dy = y + 0.5 - c.y;
            double v = strength * std::exp(-(dx * dx + dy * dy) * inv);
            if (v > 1e-4) blend_pixel(x, y, colour, std::min(v, 1.0), mode);
        }
}

// Blurring premultiplied values keeps the colour of clear pixels out of the result. The borders
// fade towards transparent, as samples outside count as zero.
void Canvas::blur(double radius) { gaussian(m_px, m_w, m_h, 4, radius); }

Mask Canvas::alpha() const {
    Mask m(m_w, m_h);
    for (size_t i = 0; i < m.v.size(); ++i) m.v[i] = m_px[i * 4 + 3];
    return m;
}

void Canvas::multiply_alpha(Mask const& m) {
    // Colour is scaled together with alpha, or the pixels would no longer be premultiplied.
    for (size_t i = 0; i < m.v.size(); ++i)
        for (int c = 0; c < 4; ++c) m_px[i * 4 + c] *= m.v[i];
}

Rgba Canvas::get(int x, int y) const {
    // Positions outside read the nearest border pixel. The colour is divided by alpha on return,
    // with fully clear pixels handled first to avoid dividing by zero.
    x = std::clamp(x, 0, m_w - 1);
    y = std::clamp(y, 0, m_h - 1);
    float const* p = &m_px[(size_t(y) * m_w + x) * 4];
    if (p[3] <= 0) return { 0, 0, 0, 0 };
    return { p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3] };
}

Canvas Canvas::resized(int w, int h) const {
    // Separable area averaging: every source pixel counts by how much of it
    // falls inside the destination pixel.
    auto weights = [](int src, int dst) {
        std::vector<std::vector<std::pair<int, float>>> table(static_cast<size_t>(dst));
        // From 3 pixels to 2 the scale is 1.5: the first target takes pixel 0 at 2/3 and pixel 1
        // at 1/3, so its weights add up to 1. When enlarging from 2 to 4, each target lies within
        // one source pixel and simply repeats it.
        double scale = double(src) / dst;
        for (int i = 0; i < dst; ++i) {
            double a = i * scale, b = (i + 1) * scale;
            for (int s = int(a); s < std::min(src, int(std::ceil(b))); ++s) {
                double cover = std::min(b, double(s + 1)) - std::max(a, double(s));
                if (cover > 0) table[size_t(i)].push_back({ s, float(cover / scale) });
            }
        }
        return table;
    };
    auto wx = weights(m_w, w), wy = weights(m_h, h);
    // Holds the result of the horizontal pass, with the new width but still the old height; the
    // second pass then averages its rows.
    std::vector<float> tmp(size_t(w) * m_h * 4, 0.0f);
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < w; ++x)
            for (auto [s, f] : wx[size_t(x)])
                for (int c = 0; c < 4; ++c) tmp[(size_t(y) * w + x) * 4 + c] += m_px[(size_t(y) * m_w + s) * 4 + c] * f;
    Canvas out(w, h);
    for (int y = 0; y < h; ++y)
        for (auto [s, f] : wy[size_t(y)])
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) out.m_px[(size_t(y) * w + x) * 4 + c] += tmp[(size_t(s) * w + x) * 4 + c] * f;
    return out;
}

Canvas Canvas::cropped(int x0, int y0, int w, int h) const {
    Canvas out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = x + x0, sy = y + y0;
            // Parts of the rectangle outside the source keep the fill the new canvas started with.
            if (sx < 0 || sy < 0 || sx >= m_w || sy >= m_h) continue;
            std::memcpy(&out.m_px[(size_t(y) * w + x) * 4], &m_px[(size_t(sy) * m_w + sx) * 4], 4 * sizeof(float));
        }
    return out;
}

bool Canvas::write_png(std::string const& path, bool with_alpha, double dither) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "painter: cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, where setjmp then returns non-zero. The
    // branch releases the structures and closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    int const channels = with_alpha ? 4 : 3;
    png_set_IHDR(png, info, uint32_t(m_w), uint32_t(m_h), 8, with_alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(m_w) * channels);
    for (int y = 0; y < m_h; ++y) {
        for (int x = 0; x < m_w; ++x) {
            float const* p = &m_px[(size_t(y) * m_w + x) * 4];
            float a = std::clamp(p[3], 0.0f, 1.0f);
            // Ordered dither: it hides the steps of slow gradients and, being a
            // repeating pattern, costs far less in the file than random noise.
            static int const bayer[4][4] = { { 0, 8, 2, 10 }, { 12, 4, 14, 6 }, { 3, 11, 1, 9 }, { 15, 7, 13, 5 } };
            // The offset is measured in 8-bit steps, as it is added after the scaling by 255. At
            // dither 1 it runs from -0.75 to 0.75, and at 0 it vanishes.
            double n = ((bayer[y & 3][x & 3] + 0.5) / 16.0 - 0.5) * dither * 1.6;
            uint8_t* o = &row[size_t(x) * channels];
            if (with_alpha) {
                int ai = int(std::lround(a * 255.0));
                // Pixels whose alpha rounds to 0 are written as plain zeros, so no invisible
                // colour or dither pattern ends up in the file.
                if (ai == 0) {
                    o[0] = o[1] = o[2] = o[3] = 0;
                    continue;
                }
                for (int c = 0; c < 3; ++c) {
                    // PNG stores straight colour, so the premultiplication is undone here. The
                    // clamp that follows catches channels raised above 1 by Add.
                    double v = p[c] / std::max(p[3], 1e-6f);
                    o[c] = uint8_t(std::clamp(std::lround(v * 255.0 + n), 0l, 255l));
                }
                o[3] = uint8_t(ai);
            } else {
                // Without an alpha channel the premultiplied values are written as they are, which
                // equals the picture laid over black.
                for (int c = 0; c < 3; ++c) o[c] = uint8_t(std::clamp(std::lround(p[c] * 255.0 + n), 0l, 255l));
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

} // namespace paint
