// Save thumbnails: a full-HD frame shrunk to 384x216 with Lanczos, then PNG-encoded.
#include <benchmark/benchmark.h>

#include "engine/render/image_codec.h"
#include "engine/render/lanczos.h"

namespace {

// Gradients, stripes and noise: about as hard to filter and compress as a game frame.
engine::Image busy_image(int w, int h) {
    engine::Image image(w, h);
    uint32_t state = 2463534242u;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            int noise = int(state & 31) - 16;
            auto* p = image.pixel(x, y);
            p[0] = uint8_t(std::clamp(x * 255 / w + noise, 0, 255));
            p[1] = uint8_t(std::clamp(y * 255 / h + noise, 0, 255));
            p[2] = uint8_t(((x / 24 + y / 24) % 2) ? 200 : 40);
            p[3] = 255;
        }
    return image;
}

void BM_LanczosFullHdToThumbnail(benchmark::State& state) {
    engine::Image frame = busy_image(1920, 1080);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::resample_lanczos(frame, 384, 216));
}
BENCHMARK(BM_LanczosFullHdToThumbnail)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LanczosUpscale(benchmark::State& state) {
    engine::Image small = busy_image(480, 270);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::resample_lanczos(small, 1920, 1080));
}
BENCHMARK(BM_LanczosUpscale)->Unit(benchmark::kMillisecond);

// The argument is the zlib level: 1 is what saves use, 6 is zlib's default for comparison.
void BM_EncodePngThumbnail(benchmark::State& state) {
    engine::Image thumbnail = engine::resample_lanczos(busy_image(1920, 1080), 384, 216);
    size_t bytes = 0;
    for (auto _ : state)
        bytes = engine::encode_png(thumbnail, int(state.range(0))).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_EncodePngThumbnail)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_DecodePngThumbnail(benchmark::State& state) {
    auto bytes = engine::encode_png(engine::resample_lanczos(busy_image(1920, 1080), 384, 216));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::decode_image(bytes));
}
BENCHMARK(BM_DecodePngThumbnail)->Unit(benchmark::kMillisecond);

} // namespace
