#include "engine/render/lanczos.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// One RGBA pixel in floats, and two of them side by side. gcc and clang lower
// these to SSE (or AVX, in the clones below) registers.
typedef float f4 __attribute__((vector_size(16)));
typedef float f8 __attribute__((vector_size(32)));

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

// Premultiplied alpha, all four channels on the 0..255 scale, written to every
// step-th f4 of out (a slot of a row-pair buffer, or a plain row with step 1).
// Opaque rows (every screenshot) need only the conversion: the alpha test runs
// over whole pixels first, so the conversion loop has no branch in it. The
// compilers turn a byte-to-float conversion of four lanes into four scalar
// conversions, so x86 gets it spelled out (SSE2, which every x86-64 has).
void load_row(uint8_t const* src, int width, f4* out, size_t step) {
    uint32_t all = 0xffffffffu;
    for (int x = 0; x < width; ++x) {
        uint32_t word;
        std::memcpy(&word, src + size_t(x) * 4, 4);
        all &= word;
    }
    int x = 0;
#if defined(__SSE2__)
    __m128i const zero = _mm_setzero_si128();
    for (; x + 4 <= width; x += 4) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<__m128i const*>(src + size_t(x) * 4));
        __m128i lo = _mm_unpacklo_epi8(bytes, zero), hi = _mm_unpackhi_epi8(bytes, zero);
        out[size_t(x) * step] = f4(_mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
        out[size_t(x + 1) * step] = f4(_mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
        out[size_t(x + 2) * step] = f4(_mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
        out[size_t(x + 3) * step] = f4(_mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
    }
#endif
    for (; x < width; ++x) {
        uint8_t const* p = src + size_t(x) * 4;
        out[size_t(x) * step] = f4 { float(p[0]), float(p[1]), float(p[2]), float(p[3]) };
    }
    uint8_t alpha_and;
    std::memcpy(&alpha_and, reinterpret_cast<uint8_t const*>(&all) + 3, 1); // the A byte of every pixel, ANDed
    if (alpha_and == 255)
        return;
    for (int i = 0; i < width; ++i) {
        f4& v = out[size_t(i) * step];
        float a = v[3] * (1.0f / 255.0f);
        v *= f4 { a, a, a, 1.0f };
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

// Horizontal filter of four rows at once, stored as two buffers of row pairs
// (pixel x of rows 0 and 1 side by side, likewise rows 2 and 3): one
// broadcast weight serves all four, and AVX does two rows per instruction.
// Even and odd taps sum separately to keep more additions in flight.
__attribute__((target_clones("avx2", "default")))
void filter_rows(f8 const* pair01, f8 const* pair23, Taps const& taps, int width, f4* const out[4]) {
    for (int x = 0; x < width; ++x) {
        size_t first = size_t(taps.first[size_t(x)]);
        float const* w = &taps.weight[size_t(x) * size_t(taps.stride)];
        f8 const* p = pair01 + first;
        f8 const* q = pair23 + first;
        f8 a0 {}, a1 {}, b0 {}, b1 {};
        for (int k = 0; k < taps.stride; k += 2) {
            f8 wa = { w[k], w[k], w[k], w[k], w[k], w[k], w[k], w[k] };
            f8 wb = { w[k + 1], w[k + 1], w[k + 1], w[k + 1], w[k + 1], w[k + 1], w[k + 1], w[k + 1] };
            a0 += wa * p[k];
            a1 += wa * q[k];
            b0 += wb * p[k + 1];
            b1 += wb * q[k + 1];
        }
        f8 s01 = a0 + b0, s23 = a1 + b1;
        std::memcpy(&out[0][x], &s01, sizeof(f4));
        std::memcpy(&out[1][x], reinterpret_cast<char const*>(&s01) + sizeof(f4), sizeof(f4));
        std::memcpy(&out[2][x], &s23, sizeof(f4));
        std::memcpy(&out[3][x], reinterpret_cast<char const*>(&s23) + sizeof(f4), sizeof(f4));
    }
}

// Vertical filter of one output row: 'taps' rows of mid starting at base,
// summed into acc eight pixels at a time held in registers.
__attribute__((target_clones("avx2", "default")))
void filter_columns(f4 const* base, size_t row_stride, float const* w, int taps, int width, f4* acc) {
    constexpr int block = 4; // of f8: eight pixels
    f8 const* rows = reinterpret_cast<f8 const*>(base);
    size_t stride8 = row_stride / 2;
    int pairs = width / 2;
    int x = 0;
    for (; x + block <= pairs; x += block) {
        f8 a[block] {};
        for (int k = 0; k < taps; ++k) {
            f8 wk = { w[k], w[k], w[k], w[k], w[k], w[k], w[k], w[k] };
            f8 const* s = rows + size_t(k) * stride8 + size_t(x);
            for (int i = 0; i < block; ++i)
                a[i] += wk * s[i];
        }
        std::memcpy(acc + size_t(x) * 2, a, sizeof a);
    }
    for (int px = x * 2; px < width; ++px) {
        f4 a {};
        for (int k = 0; k < taps; ++k)
            a += w[k] * base[size_t(k) * row_stride + size_t(px)];
        acc[size_t(px)] = a;
    }
}

} // namespace

Image resample_lanczos(Image const& source, int width, int height) {
    if (source.is_empty() || width <= 0 || height <= 0)
        return {};
    int const sw = source.width(), sh = source.height();

    // Pass 1: source rows, premultiplied, filtered horizontally into mid.
    Taps const hx = cached_taps(sw, width);
    // Held as pixel pairs, with an even row length, so that every row is aligned for pass 2.
    size_t const mid_stride = size_t(width + (width & 1));
    std::vector<f8> mid_storage(mid_stride * size_t(sh) / 2 + 1);
    f4* mid = reinterpret_cast<f4*>(mid_storage.data());
    size_t const row_length = size_t(sw + hx.stride);
    std::vector<f8> pair01(row_length, f8 {}), pair23(row_length, f8 {});
    std::vector<f4> spare(static_cast<size_t>(width));
    for (int y = 0; y < sh; y += 4) {
        f4* out[4];
        for (int b = 0; b < 4; ++b) {
            bool real = y + b < sh;
            out[b] = real ? &mid[size_t(y + b) * mid_stride] : spare.data();
            if (!real)
                continue;
            if (sw == width) { // the kernel is the identity at scale 1
                load_row(source.pixel(0, y + b), sw, out[b], 1);
                continue;
            }
            f4* pairs = reinterpret_cast<f4*>((b < 2 ? pair01 : pair23).data()) + (b & 1);
            load_row(source.pixel(0, y + b), sw, pairs, 2);
        }
        if (sw != width)
            filter_rows(pair01.data(), pair23.data(), hx, width, out);
    }

    // Pass 2: each output row sums whole rows of mid.
    Taps const hy = cached_taps(sh, height);
    Image result(width, height);
    std::vector<f4> acc(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        int first = hy.first[size_t(y)];
        int taps = std::min(hy.stride, sh - first);
        filter_columns(&mid[size_t(first) * mid_stride], mid_stride, &hy.weight[size_t(y) * size_t(hy.stride)], taps,
            width, acc.data());
        unpremultiply_row(acc.data(), width, result.pixel(0, y));
    }
    return result;
}

} // namespace engine
