#include "engine/render/lanczos.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine {

namespace {

// Four floats in one SSE/NEON register; gcc and clang both lower this well.
typedef float f4 __attribute__((vector_size(16)));

constexpr int lobes = 3;

double lanczos(double x) {
    if (x == 0)
        return 1;
    if (x <= -lobes || x >= lobes)
        return 0;
    double px = std::numbers::pi * x;
    return lobes * std::sin(px) * std::sin(px / lobes) / (px * px);
}

// Weights of one pass: output i reads source[first[i] + k] * weight[i * stride + k]
// for k < stride. The stride is a multiple of four and padded with zero weights,
// so the inner loops run branch-free with four independent sums.
struct Taps {
    int stride { 0 };
    std::vector<int> first;
    std::vector<float> weight;
};

Taps make_taps(int source_size, int target_size) {
    double scale = double(source_size) / target_size;
    double widen = std::max(scale, 1.0);
    double support = lobes * widen;
    Taps taps;
    int widest = int(std::ceil(support)) * 2 + 1;
    taps.stride = (std::min(widest, source_size) + 3) & ~3;
    taps.first.resize(size_t(target_size));
    taps.weight.assign(size_t(target_size) * size_t(taps.stride), 0.0f);
    std::vector<double> w(size_t(taps.stride));
    for (int i = 0; i < target_size; ++i) {
        double centre = (i + 0.5) * scale - 0.5;
        int lo = std::max(int(std::ceil(centre - support)), 0);
        int hi = std::min(int(std::floor(centre + support)), source_size - 1);
        hi = std::min(hi, lo + taps.stride - 1);
        double sum = 0;
        for (int j = lo; j <= hi; ++j)
            sum += w[size_t(j - lo)] = lanczos((j - centre) / widen);
        // The source index the padding may reach stays inside the padded row.
        taps.first[size_t(i)] = lo;
        float* out = &taps.weight[size_t(i) * size_t(taps.stride)];
        if (std::fabs(sum) < 1e-9) { // cannot happen for a = 3, but never divide by zero
            out[0] = 1;
            continue;
        }
        for (int j = lo; j <= hi; ++j)
            out[j - lo] = float(w[size_t(j - lo)] / sum);
    }
    return taps;
}

// Premultiplied alpha, all four channels on the 0..255 scale.
void premultiply_row(uint8_t const* src, int width, f4* out) {
    for (int x = 0; x < width; ++x) {
        uint8_t const* p = src + x * 4;
        float a = p[3] * (1.0f / 255.0f);
        out[x] = f4 { p[0] * a, p[1] * a, p[2] * a, float(p[3]) };
    }
}

uint8_t to_byte(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

void unpremultiply_row(f4 const* in, int width, uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        f4 v = in[x];
        uint8_t* p = out + x * 4;
        if (v[3] < 0.5f) { // rounds to fully transparent: colour is meaningless
            p[0] = p[1] = p[2] = p[3] = 0;
            continue;
        }
        float k = 255.0f / v[3];
        p[0] = to_byte(v[0] * k);
        p[1] = to_byte(v[1] * k);
        p[2] = to_byte(v[2] * k);
        p[3] = to_byte(v[3]);
    }
}

} // namespace

Image resample_lanczos(Image const& source, int width, int height) {
    if (source.is_empty() || width <= 0 || height <= 0)
        return {};
    int const sw = source.width(), sh = source.height();

    // Pass 1: each source row, premultiplied, filtered horizontally into mid.
    Taps const hx = make_taps(sw, width);
    std::vector<f4> mid(size_t(width) * size_t(sh));
    std::vector<f4> row(size_t(sw + hx.stride), f4 {});
    for (int y = 0; y < sh; ++y) {
        f4* dst = &mid[size_t(y) * size_t(width)];
        premultiply_row(source.pixel(0, y), sw, row.data());
        if (sw == width) { // the kernel is the identity at scale 1
            std::copy_n(row.data(), size_t(sw), dst);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            f4 const* s = &row[size_t(hx.first[size_t(x)])];
            float const* w = &hx.weight[size_t(x) * size_t(hx.stride)];
            f4 a0 {}, a1 {}, a2 {}, a3 {};
            for (int k = 0; k < hx.stride; k += 4) {
                a0 += w[k] * s[k];
                a1 += w[k + 1] * s[k + 1];
                a2 += w[k + 2] * s[k + 2];
                a3 += w[k + 3] * s[k + 3];
            }
            dst[x] = (a0 + a1) + (a2 + a3);
        }
    }

    // Pass 2: each output row sums whole rows of mid, which vectorises along x.
    Taps const hy = make_taps(sh, height);
    Image out(width, height);
    std::vector<f4> acc(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::fill(acc.begin(), acc.end(), f4 {});
        int first = hy.first[size_t(y)];
        float const* w = &hy.weight[size_t(y) * size_t(hy.stride)];
        for (int k = 0; k < hy.stride && first + k < sh; ++k) {
            float wk = w[k];
            if (wk == 0)
                continue;
            f4 const* src = &mid[size_t(first + k) * size_t(width)];
            for (int x = 0; x < width; ++x)
                acc[size_t(x)] += wk * src[x];
        }
        unpremultiply_row(acc.data(), width, out.pixel(0, y));
    }
    return out;
}

} // namespace engine
