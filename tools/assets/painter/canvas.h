// A small float RGBA canvas for painting the game's art: anti-aliased path
// filling, soft masks, blurs and PNG output. Colours are sRGB in 0..1; pixels
// are stored premultiplied so that layers blur and composite without fringes.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace paint {

struct Vec {
    double x { 0 }, y { 0 };
    Vec operator+(Vec o) const { return { x + o.x, y + o.y }; }
    Vec operator-(Vec o) const { return { x - o.x, y - o.y }; }
    Vec operator*(double s) const { return { x * s, y * s }; }
    double len() const { return std::sqrt(x * x + y * y); }
};

struct Rgba {
    float r { 0 }, g { 0 }, b { 0 }, a { 1 };
};

Rgba hex(char const* text, float alpha = 1.0f);
Rgba mix(Rgba a, Rgba b, double t);
Rgba with_alpha(Rgba c, double a);
Rgba scale_rgb(Rgba c, double s);

double clamp01(double v);
double smoothstep(double e0, double e1, double x);
double lerp(double a, double b, double t);

// Deterministic randomness: the same seed paints the same picture.
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) { }
    uint64_t next();
    double uniform(); // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double normal();
};

// Smooth value noise in about [0, 1] and its fractal sum.
double noise2(double x, double y, uint32_t seed);
double fbm(double x, double y, int octaves, uint32_t seed);

struct Affine {
    double a { 1 }, b { 0 }, c { 0 }, d { 1 }, tx { 0 }, ty { 0 }; // x' = a x + c y + tx
    Vec apply(Vec p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    static Affine translate(double x, double y) { return { 1, 0, 0, 1, x, y }; }
    static Affine scale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
    static Affine rotate(double radians);
    Affine then(Affine const& next) const; // this first, then next
};

class Path {
public:
    Path& move_to(Vec p);
    Path& line_to(Vec p);
    Path& quad_to(Vec c, Vec p);
    Path& cubic_to(Vec c1, Vec c2, Vec p);
    Path& close();
    Path& ellipse(Vec centre, double rx, double ry, double rotation = 0);
    Path& rect(double x, double y, double w, double h);
    Path& polygon(std::vector<Vec> const& points);
    Path& append(Path const& other);
    Path transformed(Affine const& m) const;
    std::vector<std::vector<Vec>> const& contours() const { return m_contours; }
    bool empty() const { return m_contours.empty(); }

private:
    std::vector<std::vector<Vec>> m_contours;
    Vec m_last;
};

// A polyline widened into a filled outline; the width runs from w0 at the
// first point to w1 at the last, so a stroke can taper into a point.
Path stroke(std::vector<Vec> const& points, double w0, double w1, double w_mid = -1);
std::vector<Vec> cubic_points(Vec p0, Vec c1, Vec c2, Vec p1, int steps = 32);

// Coverage 0..1 per pixel.
struct Mask {
    int w { 0 }, h { 0 };
    std::vector<float> v;
    Mask() = default;
    Mask(int width, int height, float fill = 0) : w(width), h(height), v(size_t(width) * height, fill) { }
    float at(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : v[size_t(y) * w + x]; }
    void multiply(Mask const& o);
    void subtract(Mask const& o);
    void add(Mask const& o);
    void invert();
    Mask shifted(int dx, int dy) const;
    void blur(double radius);
};

Mask rasterize(Path const& path, int w, int h);

using Shader = std::function<Rgba(double x, double y)>;

enum class Blend { Normal, Add, Screen, Multiply };

class Canvas {
public:
    Canvas(int w, int h, Rgba fill = { 0, 0, 0, 0 });
    int width() const { return m_w; }
    int height() const { return m_h; }

    // Straight colour in, composited over what is there.
    void blend_pixel(int x, int y, Rgba c, double coverage, Blend mode = Blend::Normal);
    void fill(Path const& path, Rgba colour, Mask const* clip = nullptr, Blend mode = Blend::Normal);
    void fill(Path const& path, Shader const& shader, Mask const* clip = nullptr, Blend mode = Blend::Normal);
    void fill_mask(Mask const& mask, Rgba colour, Mask const* clip = nullptr, Blend mode = Blend::Normal);
    void fill_mask(Mask const& mask, Shader const& shader, Mask const* clip = nullptr, Blend mode = Blend::Normal);
    // The shader over every pixel, averaged over n × n samples per pixel.
    void shade(Shader const& shader, int n = 1, Blend mode = Blend::Normal, Mask const* clip = nullptr);
    // The layer's pixel (0, 0) goes to (dx, dy).
    void draw(Canvas const& layer, double opacity = 1, Blend mode = Blend::Normal, int dx = 0, int dy = 0);
    // A soft round dot (gaussian falloff), added or laid over.
    void glow(Vec centre, double radius, Rgba colour, double strength, Blend mode = Blend::Add);
    void blur(double radius);
    Mask alpha() const;
    void multiply_alpha(Mask const& m);

    Rgba get(int x, int y) const; // straight colour
    Canvas resized(int w, int h) const; // area average
    Canvas cropped(int x, int y, int w, int h) const;

    // 8 bit, dithered so that slow night gradients do not band.
    bool write_png(std::string const& path, bool with_alpha, double dither = 1.0) const;

private:
    int m_w, m_h;
    std::vector<float> m_px; // premultiplied r, g, b, a
};

} // namespace paint
