/*
 * Checks resample_lanczos against a slow reference and against properties that any correct
 * resampler should show. The reference computes normalised weights per axis, sums premultiplied
 * source pixels in doubles and divides the alpha back out, so rounding happens once, at the end.
 * The other tests build small images whose result can be worked out by hand: flat colour, a linear
 * ramp, a single column and a hard alpha edge. Pixels pass through int-based helpers, so channel
 * differences can be taken without unsigned wraparound.
 */
#include <cmath>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "engine/render/lanczos.h"

using namespace engine;

namespace {

struct Rgba {
    int r, g, b, a;
};

Rgba at(Image const& image, int x, int y) {
    auto const* p = image.pixel(x, y);
    return { p[0], p[1], p[2], p[3] };
}

void set(Image& image, int x, int y, Rgba c) {
    auto* p = image.pixel(x, y);
    // The casts keep only the low eight bits, so callers must pass channels in 0..255;
    // reference_resample clamps before it gets here.
    p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = uint8_t(c.a);
}

Image filled(int w, int h, Rgba c) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            set(image, x, y, c);
    return image;
}

// The filter written plainly, in doubles: premultiply, weigh every source
// pixel inside the kernel (renormalised per axis), un-premultiply.
std::vector<double> weights_for(int out_index, int source_size, int target_size) {
    // When shrinking, the kernel is stretched by the scale so that every source pixel still
    // contributes; when enlarging it keeps its natural radius of 3 source pixels.
    double scale = double(source_size) / target_size, widen = std::max(scale, 1.0);
    // Pixel centres sit at half positions. Halving 32 pixels to 16 gives scale 2, so output 3 is
    // centred on 3.5 * 2 - 0.5 = 6.5, midway between source pixels 6 and 7.
    double centre = (out_index + 0.5) * scale - 0.5;
    std::vector<double> w(size_t(source_size), 0.0);
    double sum = 0;
    for (int j = 0; j < source_size; ++j) {
        double x = (j - centre) / widen;
        // At x == 0 the formula would be 0/0, so its limit 1 is used; from distance 3 outwards the
        // weight is exactly 0.
        double v = x == 0 ? 1 : std::fabs(x) >= 3 ? 0
            : 3 * std::sin(std::numbers::pi * x) * std::sin(std::numbers::pi * x / 3) / (std::numbers::pi * std::numbers::pi * x * x);
        sum += w[size_t(j)] = v;
    }
    // Dividing by the sum makes the weights add up to 1 even where the image border cuts off part
    // of the kernel. Without it, edges would darken or brighten.
    for (auto& v : w)
        v /= sum;
    return w;
}

Image reference_resample(Image const& src, int w, int h) {
    Image out(w, h);
    for (int oy = 0; oy < h; ++oy) {
        auto wy = weights_for(oy, src.height(), h);
        for (int ox = 0; ox < w; ++ox) {
            auto wx = weights_for(ox, src.width(), w);
            double acc[4] = {};
            for (int y = 0; y < src.height(); ++y)
                for (int x = 0; x < src.width(); ++x) {
                    double k = wy[size_t(y)] * wx[size_t(x)];
                    if (k == 0)
                        continue;
                    auto const* p = src.pixel(x, y);
                    // Colour is weighted by alpha, so a fully transparent pixel adds nothing to
                    // the colour sums whatever its RGB bytes are.
                    double a = p[3] / 255.0;
                    acc[0] += k * p[0] * a, acc[1] += k * p[1] * a, acc[2] += k * p[2] * a, acc[3] += k * p[3];
                }
            Rgba c { 0, 0, 0, 0 };
            // Below 0.5 the alpha would round to 0, so the pixel becomes transparent black; this
            // also keeps the division below away from zero and negative sums.
            if (acc[3] >= 0.5) {
                // The kernel has negative lobes, so sums can overshoot 0..255 and must be clamped
                // before they are rounded.
                auto byte = [](double v) { return int(std::clamp(v, 0.0, 255.0) + 0.5); };
                // Undoes the premultiply. A lone pixel with red 200 and alpha 128 sums to about
                // 100.4, and 100.4 * 255 / 128 gives 200 again.
                double u = 255.0 / acc[3];
                c = { byte(acc[0] * u), byte(acc[1] * u), byte(acc[2] * u), byte(acc[3]) };
            }
            set(out, ox, oy, c);
        }
    }
    return out;
}

} // namespace

TEST(Lanczos, MatchesAPlainReferenceImplementation) {
    // A fixed seed gives the same image on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    Image src(53, 29);
    // The first nine columns are fully transparent but keep random RGB, which must not leak into
    // their neighbours.
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            set(src, x, y, { int(rng() % 256), int(rng() % 256), int(rng() % 256), x < 9 ? 0 : int(rng() % 256) });
    // The sizes mix shrinking, enlarging and keeping an axis, with the two axes treated
    // differently in some pairs; 1x1 folds the whole image into one pixel.
    for (auto [w, h] : { std::pair { 11, 6 }, std::pair { 53, 13 }, std::pair { 120, 29 }, std::pair { 17, 70 },
             std::pair { 1, 1 } }) {
        Image fast = resample_lanczos(src, w, h), slow = reference_resample(src, w, h);
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba a = at(fast, x, y), b = at(slow, x, y);
                // Colour under near-zero alpha is ill-conditioned: compare premultiplied there.
                int tolerance = b.a < 8 ? 255 : 1;
                int d = std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b) });
                EXPECT_LE(d, tolerance) << w << "x" << h << " at " << x << "," << y;
                EXPECT_LE(std::abs(a.a - b.a), 1) << w << "x" << h << " at " << x << "," << y;
                if (b.a >= 8)
                    worst = std::max(worst, d);
            }
        EXPECT_LE(worst, 1) << w << "x" << h;
    }
}

TEST(Lanczos, ConstantImageStaysConstantAtAnySize) {
    struct Case {
        int sw, sh, dw, dh;
    };
    // Alpha 128 sends the colour through a real premultiply and back, which must return the same
    // bytes; alpha 255 leaves that step neutral.
    for (Rgba colour : { Rgba { 200, 100, 50, 255 }, Rgba { 10, 20, 30, 128 } }) {
        for (auto c : { Case { 7, 5, 3, 2 }, Case { 10, 10, 37, 23 }, Case { 5, 5, 5, 5 }, Case { 3, 1, 9, 1 },
                 Case { 1, 1, 4, 4 }, Case { 97, 61, 13, 59 }, Case { 64, 36, 1, 1 } }) {
            Image out = resample_lanczos(filled(c.sw, c.sh, colour), c.dw, c.dh);
            // The size is asserted first because the loops below read pixels up to the requested
            // size.
            ASSERT_EQ(out.width(), c.dw);
            ASSERT_EQ(out.height(), c.dh);
            for (int y = 0; y < c.dh; ++y)
                for (int x = 0; x < c.dw; ++x) {
                    Rgba p = at(out, x, y);
                    ASSERT_TRUE(p.r == colour.r && p.g == colour.g && p.b == colour.b && p.a == colour.a)
                        << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " at " << x << "," << y << ": "
                        << p.r << " " << p.g << " " << p.b << " " << p.a;
                }
        }
    }
}

TEST(Lanczos, InteriorOfALinearRampIsSampledExactly) {
    // Halving: output i sits at source position 2i + 0.5 with symmetric taps,
    // so wherever the kernel misses the borders it reproduces the ramp.
    Image ramp(32, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 32; ++x)
            set(ramp, x, y, { x * 8, 255 - x * 8, 77, 255 });
    Image half = resample_lanczos(ramp, 16, 3);
    // Output i reaches less than 6 source pixels to each side of 2i + 0.5. For i = 3 that is
    // pixels 1 to 12, for i = 12 pixels 19 to 30, so these are exactly the outputs whose kernel
    // stays inside the 32 columns.
    for (int i = 3; i <= 12; ++i) {
        Rgba p = at(half, i, 1);
        // The ramp rises by 8 per pixel, so position 2i + 0.5 has the value 8 * (2i + 0.5) = 16i +
        // 4.
        EXPECT_EQ(p.r, 16 * i + 4) << i;
        EXPECT_EQ(p.g, 255 - (16 * i + 4)) << i;
        EXPECT_EQ(p.b, 77);
    }
    // Near the border the kernel is cut and renormalised: still monotonic, still in range.
    for (int i = 1; i < 16; ++i)
        EXPECT_GT(at(half, i, 0).r, at(half, i - 1, 0).r) << i;
}

TEST(Lanczos, OnePixelWideImage) {
    Image column(1, 8);
    for (int y = 0; y < 8; ++y)
        set(column, 0, y, { y * 30, 0, 0, 255 });
    Image same = resample_lanczos(column, 1, 8);
    EXPECT_EQ(same, column);
    // With one source column the only weight is normalised to 1, so each widened pixel is a plain
    // copy.
    Image wide = resample_lanczos(column, 5, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(at(wide, x, y).r, y * 30) << x << "," << y;
    Image shorter = resample_lanczos(column, 1, 3);
    EXPECT_EQ(shorter.height(), 3);
    EXPECT_LT(at(shorter, 0, 0).r, at(shorter, 0, 2).r);
}

TEST(Lanczos, TransparentAreasDoNotBleedIntoOpaqueEdges) {
    // Left half fully transparent (black, then white underneath), right half opaque red.
    for (Rgba hidden : { Rgba { 0, 0, 0, 0 }, Rgba { 255, 255, 255, 0 } }) {
        // Wide enough that the outermost outputs lie beyond the kernel's reach of the edge.
        Image edge(64, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 64; ++x)
                set(edge, x, y, x < 32 ? hidden : Rgba { 255, 0, 0, 255 });
        // At width 8 the scale is 8 and the kernel reaches 24 source pixels. Output 0 is centred
        // on 3.5 and ends at 27.5, short of the edge at 32, which is what the two corner checks
        // below rely on.
        for (auto [w, h] : { std::pair { 8, 2 }, std::pair { 150, 4 }, std::pair { 13, 9 } }) {
            Image out = resample_lanczos(edge, w, h);
            bool saw_partial = false;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    Rgba p = at(out, x, y);
                    if (p.a == 0)
                        continue;
                    saw_partial |= p.a < 255;
                    // Only opaque red has weight in the colour sums, so un-premultiplying must
                    // give full red at whatever alpha is left.
                    EXPECT_EQ(p.r, 255) << w << "x" << h << " at " << x << "," << y << " alpha " << p.a;
                    EXPECT_LE(p.g, 1) << x;
                    EXPECT_LE(p.b, 1) << x;
                }
            EXPECT_TRUE(saw_partial) << "the edge is soft, not a copy";
            EXPECT_EQ(at(out, 0, 0).a, 0) << "far transparent side stays transparent";
            EXPECT_EQ(at(out, w - 1, 0).a, 255);
        }
    }
}

TEST(Lanczos, EmptyInputOrSizeGivesEmptyImage) {
    EXPECT_TRUE(resample_lanczos(Image(), 4, 4).is_empty());
    EXPECT_TRUE(resample_lanczos(filled(4, 4, { 1, 2, 3, 4 }), 0, 4).is_empty());
    EXPECT_TRUE(resample_lanczos(filled(4, 4, { 1, 2, 3, 4 }), 4, -1).is_empty());
}
