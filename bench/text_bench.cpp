// Text costs that a dialogue frame pays: the first layout of a box full of
// glyphs never seen before (target: 300 CJK glyphs under 20 ms), and laying
// out again a box whose glyphs are cached.
#include <benchmark/benchmark.h>

#include "engine/ui/text/bbcode.h"
#include "engine/ui/text/text_layout.h"
#include "engine/ui/text/utf8.h"

using namespace engine;

namespace {

TextStyle dialogue_style() {
    TextStyle style;
    style.font_size = 28;
    return style;
}

void BM_FirstLayout300NewCjkGlyphs(benchmark::State& state) {
    TextStyle style = dialogue_style();
    default_font(style.font_size); // the face is open before the first line is shown
    char32_t next = 0x4E00;
    for (auto _ : state) {
        state.PauseTiming();
        // New characters every round, and an empty atlas: nothing is cached.
        std::u32string text;
        for (int i = 0; i < 300; ++i) {
            text.push_back(next++);
            if (next > 0x9FA5)
                next = 0x4E00;
        }
        auto spans = plain_spans(utf8::from_utf32(text), style);
        auto cache = std::make_unique<GlyphCache>();
        cache->set_max_render_threads(int(state.range(0)));
        LayoutOptions options;
        options.width = 1200;
        options.glyphs = cache.get();
        state.ResumeTiming();

        TextLayout layout = layout_text(spans, options);
        benchmark::DoNotOptimize(layout.glyph_quads.data());

        state.PauseTiming();
        cache.reset();
        state.ResumeTiming();
    }
}
// The argument is the number of render threads; 4 is the shipped setting.
BENCHMARK(BM_FirstLayout300NewCjkGlyphs)->Unit(benchmark::kMillisecond)->Iterations(30)->Arg(4)->Arg(1);

void BM_Relayout80CharacterBoxCached(benchmark::State& state) {
    RichText rich = parse_bbcode("他说：「这条路[color=#ffd76a]一直[/color]走下去，就能看见星星。」[b]可是[/b]没有人回头，"
                                 "只有风从山谷里吹过来，带着青草和泥土的气味。Starry night, 星夜絮语……",
                                 dialogue_style());
    LayoutOptions options;
    options.width = 900;
    layout_text(rich.spans, options);
    for (auto _ : state) {
        TextLayout layout = layout_text(rich.spans, options);
        benchmark::DoNotOptimize(layout.glyph_quads.data());
    }
    state.counters["chars"] = double(utf8::length(rich.parsed_text));
}
BENCHMARK(BM_Relayout80CharacterBoxCached)->Unit(benchmark::kMicrosecond);

void BM_ParseMarkup(benchmark::State& state) {
    std::string const source = "[color=#fff1b8][outline_size=6][outline_color=#ffd76a]星夜[/outline_color][/outline_size][/color]"
                               "絮语，[b]名称[/b]：[color=#7bd88f]值[/color] [u]下划线[/u][s]删除[/s]";
    for (auto _ : state)
        benchmark::DoNotOptimize(parse_bbcode(source));
}
BENCHMARK(BM_ParseMarkup)->Unit(benchmark::kMicrosecond);

void BM_LyricPrefixWidths(benchmark::State& state) {
    FontRef font = default_font(30);
    std::string const line = "夜空中最亮的星，能否听清那仰望的人心底的孤独和叹息";
    prefix_widths(line, *font);
    for (auto _ : state)
        benchmark::DoNotOptimize(prefix_widths(line, *font));
}
BENCHMARK(BM_LyricPrefixWidths)->Unit(benchmark::kMicrosecond);

} // namespace
