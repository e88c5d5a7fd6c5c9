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

// Thumbnails are made at the same sizes again and again; the tables cost
// thousands of sines, so the last few stay.
Taps cached_taps(int source_size, int target_size) {
    struct Entry {
        int source, target;
        Taps taps;
    };
    thread_local std::vector<Entry> recent;
    for (auto const& e : recent)
        if (e.source == source_size && e.target == target_size)
            return e.taps;
    if (recent.size() >= 4)
        recent.erase(recent.begin());
    recent.push_back({ source_size, target_size, make_taps(source_size, target_size) });
    return recent.back().taps;
}

// Premultiplied alpha, all four channels on the 0..255 scale. Opaque rows (every
// screenshot) need only the conversion, which the compiler vectorises.
void premultiply_row(uint8_t const* src, int width, f4* out) {
    float* f = reinterpret_cast<float*>(out);
    int n = width * 4;
    uint8_t opaque = 255;
    for (int i = 0; i < n; ++i)
        f[i] = float(src[i]);
    for (int i = 3; i < n; i += 4)
        opaque &= src[i];
    if (opaque == 255)
        return;
    for (int x = 0; x < width; ++x) {
        float a = out[x][3] * (1.0f / 255.0f);
        out[x] *= f4 { a, a, a, 1.0f };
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

    // Pass 1: source rows, premultiplied, filtered horizontally into mid. Four
    // rows go together: they share every weight, which is loaded once for all
    // four and gives four independent sums per output.
    Taps const hx = cached_taps(sw, width);
    std::vector<f4> mid(size_t(width) * size_t(sh));
    size_t const row_length = size_t(sw + hx.stride);
    constexpr int batch = 4;
    std::vector<f4> rows(row_length * batch, f4 {});
    std::vector<f4> spare(static_cast<size_t>(width));
    for (int y = 0; y < sh; y += batch) {
        f4 const* in[batch];
        f4* out[batch];
        for (int b = 0; b < batch; ++b) {
            f4* row = &rows[size_t(b) * row_length];
            bool real = y + b < sh;
            if (real)
                premultiply_row(source.pixel(0, y + b), sw, row);
            in[b] = row;
            out[b] = real ? &mid[size_t(y + b) * size_t(width)] : spare.data();
        }
        if (sw == width) { // the kernel is the identity at scale 1
            for (int b = 0; b < batch && y + b < sh; ++b)
                std::copy_n(in[b], size_t(sw), out[b]);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            size_t first = size_t(hx.first[size_t(x)]);
            float const* w = &hx.weight[size_t(x) * size_t(hx.stride)];
            f4 const *r0 = in[0] + first, *r1 = in[1] + first, *r2 = in[2] + first, *r3 = in[3] + first;
            // Two sums per row (even and odd taps) keep eight additions in flight.
            f4 a0 {}, a1 {}, a2 {}, a3 {}, b0 {}, b1 {}, b2 {}, b3 {};
            for (int k = 0; k < hx.stride; k += 2) {
                f4 wa = f4 { w[k], w[k], w[k], w[k] }, wb = f4 { w[k + 1], w[k + 1], w[k + 1], w[k + 1] };
                a0 += wa * r0[k];
                a1 += wa * r1[k];
                a2 += wa * r2[k];
                a3 += wa * r3[k];
                b0 += wb * r0[k + 1];
                b1 += wb * r1[k + 1];
                b2 += wb * r2[k + 1];
                b3 += wb * r3[k + 1];
            }
            out[0][x] = a0 + b0, out[1][x] = a1 + b1, out[2][x] = a2 + b2, out[3][x] = a3 + b3;
        }
    }

    // Pass 2: each output row sums rows of mid, eight pixels at a time held in registers.
    Taps const hy = cached_taps(sh, height);
    Image result(width, height);
    std::vector<f4> acc(static_cast<size_t>(width));
    constexpr int block = 8;
    for (int y = 0; y < height; ++y) {
        int first = hy.first[size_t(y)];
        int taps = std::min(hy.stride, sh - first);
        float const* w = &hy.weight[size_t(y) * size_t(hy.stride)];
        f4 const* base = &mid[size_t(first) * size_t(width)];
        int x0 = 0;
        for (; x0 + block <= width; x0 += block) {
            f4 a[block] {};
            for (int k = 0; k < taps; ++k) {
                f4 wk = f4 {} + w[k];
                f4 const* s = base + size_t(k) * size_t(width) + x0;
                for (int i = 0; i < block; ++i)
                    a[i] += wk * s[i];
            }
            std::copy_n(a, block, &acc[size_t(x0)]);
        }
        for (; x0 < width; ++x0) {
            f4 a {};
            for (int k = 0; k < taps; ++k)
                a += w[k] * base[size_t(k) * size_t(width) + size_t(x0)];
            acc[size_t(x0)] = a;
        }
        unpremultiply_row(acc.data(), width, result.pixel(0, y));
    }
    return result;
}

} // namespace engine
