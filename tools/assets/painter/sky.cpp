/*
 * Paints a night sky in layers: an opaque gradient with haze, then a glowing band, then stars. The
 * band's glow and its extra stars go through the same curved coordinates, so they stay aligned.
 * Noise and random draws derive from the style's seed. The moon is painted separately over
 * whatever the canvas holds, so it comes after the sky, while the ridge function only returns a
 * closed outline for its caller to fill.
 */
#include "sky.h"

#include <algorithm>

namespace paint {

namespace {

// One draw picks the colour through cumulative limits: 30% blue, 42% near white, 18% cream and 10%
// orange.
Rgba star_colour(Rng& rng) {
    double t = rng.uniform();
    if (t < 0.30) return hex("#b9cbff");
    if (t < 0.72) return hex("#f4f6ff");
    if (t < 0.90) return hex("#fff1d6");
    return hex("#ffd2a8");
}

// Coordinates along a bowed line. The sine offset is zero at both ends and equals bend at u = 0.5,
// and coords subtracts what point adds, so the two are inverses. The end points must differ,
// because the direction is divided by length.
struct Band {
    Vec from, t, n;
    double length, bend, width;
    Band(SkyStyle const& s) : from(s.band_from), bend(s.band_bend), width(s.band_width) {
        Vec d = s.band_to - s.band_from;
        length = d.len();
        t = d * (1.0 / length);
        n = { -t.y, t.x };
    }
    // Position along the band (0..1) and signed distance across it.
    void coords(Vec p, double& u, double& v) const {
        Vec q = p - from;
        u = (q.x * t.x + q.y * t.y) / length;
        v = q.x * n.x + q.y * n.y - bend * std::sin(3.14159265 * u);
    }
    Vec point(double u, double v) const {
        double vv = v + bend * std::sin(3.14159265 * u);
        return from + t * (u * length) + n * vv;
    }
};

} // namespace

void paint_sky(Canvas& canvas, SkyStyle const& s) {
    double const hy = s.horizon_y;
    canvas.shade([&](double x, double y) {
        double f = std::clamp(y / hy, 0.0, 1.2);
        Rgba c = f < s.middle_at ? mix(s.zenith, s.middle, smoothstep(0, 1, f / s.middle_at))
                                 : mix(s.middle, s.horizon, smoothstep(0, 1, (f - s.middle_at) / (1 - s.middle_at)));
        // Haze is strongest at the horizon and drops by a factor of e per haze_height pixels above
        // it. The max holds it at full strength below.
        double haze = s.haze_strength * std::exp(-std::max(0.0, hy - y) / s.haze_height);
        c = mix(c, s.haze, std::min(1.0, haze));
        // A faint, large-scale airglow so the sky is not a flat gradient.
        double glow = fbm(x / 700.0, y / 500.0, 3, s.seed + 77) - 0.5;
        c = scale_rgb(c, 1.0 + glow * 0.18);
        c.a = 1;
        return c;
    });

    Band band(s);
    if (s.milky_way) {
        // A separate layer lets the blur soften the band without touching the gradient. Stars are
        // drawn later and stay sharp.
        Canvas layer(canvas.width(), canvas.height());
        double const w = s.band_width;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                double u, v;
                band.coords({ x + 0.5, y + 0.5 }, u, v);
                // At 7 widths the wide term is down to exp(-49 / 4.8), about 0.00004, so the
                // costly noise can be skipped unseen.
                if (std::abs(v) > 7.0 * w || u < -0.3 || u > 1.3) continue;
                double core = std::exp(-(v * v) / (w * w));
                double wide = std::exp(-(v * v) / (4.8 * w * w));
                double ul = u * band.length;
                // Noise is sampled in pixels along the band, so its grain doesn't stretch with
                // band length. The 240 to 120 ratio draws clouds out lengthwise.
                double clouds = smoothstep(0.28, 0.78, fbm(ul / 240.0, v / 120.0, 6, s.seed + 11));
                double mottle = fbm(x / 38.0, y / 38.0, 4, s.seed + 23);
                double lane = 0.22 * w * std::sin(u * 5.3 + 1.0) + (fbm(ul / 300.0, 0.5, 3, s.seed + 5) - 0.5) * w * 0.6;
                // The dark lane wanders around the centreline and removes up to 80% of the light
                // below.
                double dust = std::exp(-((v - lane) * (v - lane)) / (0.09 * w * w))
                    * smoothstep(0.3, 0.7, fbm(ul / 110.0, v / 55.0, 5, s.seed + 31));
                double bright = s.band_strength
                    * (0.075 * wide + 0.30 * core * clouds * (0.55 + 0.45 * mottle)) * (1.0 - 0.8 * dust);
                double horizon_fade = smoothstep(hy + 30, hy - 160, y);
                bright *= horizon_fade;
                // A faint violet halo around the band keeps its edges soft.
                double halo = s.band_strength * 0.06 * std::exp(-(v * v) / (5.0 * w * w)) * horizon_fade
                    * smoothstep(-0.3, 0.0, u) * smoothstep(1.3, 1.0, u);
                if (halo > 1e-4) layer.blend_pixel(x, y, hex("#7a62c8"), halo, Blend::Add);
                // Tested after the halo, so dim pixels still receive it.
                if (bright <= 0.0005) continue;
                double warm = clamp01(core * clouds * 1.3);
                Rgba c = mix(mix(hex("#6f7fd6"), hex("#a58ad8"), smoothstep(0.2, 0.8, mottle)), hex("#f8dcd8"), warm);
                layer.blend_pixel(x, y, c, std::min(1.0, bright), Blend::Add);
            }
        layer.blur(1.2);
        canvas.draw(layer, 1.0, Blend::Screen);
    }

    Rng rng(s.seed * 7 + 3);
    auto draw_star = [&](Vec p, double b) {
        if (p.y > hy - 2) return;
        double fade = smoothstep(hy - 4, hy - 220, p.y) * 0.75 + 0.25 * smoothstep(hy, hy - 30, p.y);
        if (s.quiet_radius > 0) {
            double d = (p - s.quiet_centre).len() / s.quiet_radius;
            fade *= 0.25 + 0.75 * smoothstep(0.55, 1.0, d);
        }
        b *= fade * s.star_gain;
        // Rejected stars return before drawing a colour. Changing the gain, horizon or quiet area
        // can therefore shift the random sequence and move all later stars.
        if (b < 0.01) return;
        Rgba c = star_colour(rng);
        double r = 0.55 + 0.75 * b;
        canvas.glow(p, r, c, std::min(1.0, 0.35 + 1.1 * b));
        if (b > 0.7) canvas.glow(p, 3.0 + 5.0 * b, c, 0.03 + 0.06 * b);
        if (b > 0.96) {
            // A few of the brightest get thin spikes, faint, as a lens would draw them.
            for (int k = 0; k < 2; ++k) {
                double len = 14 + 16 * b;
                for (int i = -int(len); i <= int(len); ++i) {
                    double f = std::exp(-std::abs(double(i)) / (len * 0.35)) * 0.35 * b;
                    int px = int(p.x) + (k == 0 ? i : 0), py = int(p.y) + (k == 1 ? i : 0);
                    canvas.blend_pixel(px, py, c, f, Blend::Add);
                }
            }
        }
    };
    for (int i = 0; i < s.stars; ++i) {
        // Braces guarantee that x is drawn before y, which keeps the layout repeatable.
        Vec p { rng.uniform() * canvas.width(), rng.uniform() * hy };
        // The fifth power makes most stars faint: a draw of 0.5 gives 0.03, and only draws above
        // about 0.992 pass the 0.96 spike limit before fading and gain.
        double b = std::pow(rng.uniform(), 5.0);
        draw_star(p, b);
    }
    if (s.milky_way) {
        // The band is where most of the faint stars are.
        int extra = int(s.stars * 0.9);
        for (int i = 0; i < extra; ++i) {
            double u = rng.range(-0.05, 1.05), v = rng.normal() * s.band_width * 0.75;
            // Capped at 0.8, so band stars get no spikes unless star_gain exceeds 1.2.
            double b = std::pow(rng.uniform(), 7.0) * 0.8;
            draw_star(band.point(u, v), b);
        }
    }
}

void paint_moon(Canvas& canvas, Vec c, double r, double phase, Rgba tint) {
    canvas.glow(c, r * 5.0, tint, 0.10);
    canvas.glow(c, r * 1.8, tint, 0.22);
    Path disc;
    disc.ellipse(c, r, r);
    Mask lit = rasterize(disc, canvas.width(), canvas.height());
    if (phase > 0) {
        // The shadowed part: the same disc moved aside.
        Path shade;
        // The shadow moves left and up as phase grows. Just above 0 it hides nearly the whole
        // disc, at 0.5 it leaves a crescent at the lower right, and near 1 it clears the disc.
        shade.ellipse({ c.x - r * phase * 2.0, c.y - r * phase * 0.6 }, r * 1.02, r * 1.02);
        lit.subtract(rasterize(shade, canvas.width(), canvas.height()));
    }
    canvas.fill_mask(lit, [&](double x, double y) {
        double m = fbm(x / (r * 0.45), y / (r * 0.45), 4, 991);
        return mix(tint, hex("#fffdf4"), 0.55 + 0.35 * m);
    });
}

// Samples run past both sides and the base lies below the canvas, so no closing edge shows. step
// must be positive or the loop never ends.
Path ridge(int width, int height, std::function<double(double)> const& top, double step) {
    std::vector<Vec> pts;
    for (double x = -step; x <= width + step; x += step) pts.push_back({ x, top(x) });
    pts.push_back({ width + step, double(height + 2) });
    pts.push_back({ -step, double(height + 2) });
    Path p;
    p.polygon(pts);
    return p;
}

} // namespace paint
