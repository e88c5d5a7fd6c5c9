#include "cg.h"

#include "characters.h"
#include "scenes.h"
#include "sky.h"

#include <algorithm>

namespace paint {

namespace {

constexpr int W = 1920, H = 1080;

// A falling star: a bright head and a tail that thins out behind it.
void meteor(Canvas& c, Vec head, Vec tail, double strength) {
    Canvas layer(W, H);
    int const n = 160;
    for (int i = 0; i <= n; ++i) {
        double t = double(i) / n;
        Vec p = head + (tail - head) * t;
        double k = std::pow(1.0 - t, 1.6) * strength;
        layer.glow(p, 1.2 + 1.6 * (1.0 - t), hex("#eef4ff"), k * 0.6);
    }
    layer.glow(head, 9, hex("#cfe0ff"), 0.25 * strength);
    c.draw(layer, 1.0, Blend::Screen);
}

void vignette(Canvas& c, double strength) {
    c.shade([&](double x, double y) {
        double dx = (x - W * 0.5) / (W * 0.6), dy = (y - H * 0.5) / (H * 0.62);
        double k = smoothstep(0.55, 1.25, std::sqrt(dx * dx + dy * dy)) * strength;
        return with_alpha(hex("#02030a"), k);
    });
}

// The figure takes on the colour of the scene's light before it is laid in.
void place(Canvas& scene, Canvas figure, Rgba light, int x, int y) {
    figure.shade([&](double, double) { return light; }, 1, Blend::Multiply);
    scene.draw(figure, 1.0, Blend::Normal, x, y);
}

void bokeh(Canvas& c, uint32_t seed, int count, Rgba a, Rgba b, double y_min) {
    Rng rng(seed);
    Canvas layer(W, H);
    for (int i = 0; i < count; ++i) {
        Vec p { rng.range(-40, W + 40), rng.range(y_min, H + 40) };
        double r = rng.range(18, 70);
        Path disc;
        disc.ellipse(p, r, r);
        Mask m = rasterize(disc, W, H);
        m.blur(2.5);
        // Brighter rim, softer middle: how an out-of-focus lamp looks.
        Path inner;
        inner.ellipse(p, r * 0.8, r * 0.8);
        Mask core = rasterize(inner, W, H);
        core.blur(r * 0.25);
        Rgba col = mix(a, b, rng.uniform());
        double k = rng.range(0.3, 0.55);
        for (size_t j = 0; j < m.v.size(); ++j) m.v[j] = std::max(0.0f, m.v[j] - 0.45f * core.v[j]);
        layer.fill_mask(m, with_alpha(col, k), nullptr, Blend::Add);
    }
    c.draw(layer, 1.0, Blend::Screen);
}

void petals(Canvas& c, uint32_t seed, int count) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        Vec p { rng.range(0, W), rng.range(0, H) };
        double r = rng.range(7, 16), a = rng.range(0, 3.14159);
        Path petal;
        petal.ellipse(p, r, r * 0.55, a);
        Mask m = rasterize(petal, W, H);
        // Nearer petals are larger and out of focus.
        if (r > 13) m.blur(2.0);
        c.fill_mask(m, with_alpha(mix(hex("#ffb3c4"), hex("#ff7f9a"), rng.uniform()), rng.range(0.55, 0.9)));
    }
}

} // namespace

std::vector<CgImage> paint_cgs() {
    std::vector<CgImage> out;
    CharacterLook const& su = character_look("su_moyao");
    CharacterLook const& qi = character_look("qi_man");
    CharacterLook const& gu = character_look("gu_wantang");

    // 苏墨遥 on the rooftop under the milky way; the variant adds a shower of meteors.
    {
        Canvas base = paint_rooftop(TimeOfDay::Night);
        for (int v = 0; v < 2; ++v) {
            Canvas cg = base;
            meteor(cg, { 760, 150 }, { 1080, 20 }, 1.0);
            if (v == 1) {
                Rng rng(77);
                for (int i = 0; i < 7; ++i) {
                    Vec h { rng.range(200, 1300), rng.range(60, 420) };
                    double len = rng.range(120, 260);
                    meteor(cg, h, h + Vec { len * 0.9, -len * 0.45 }, rng.range(0.5, 0.9));
                }
            }
            Canvas fig = paint_character(su, su.costumes[0], v == 0 ? "smile" : "shy", 1.55);
            place(cg, std::move(fig), hex("#d6dcf4"), 1130, 60);
            vignette(cg, 0.55);
            out.push_back({ v == 0 ? "cg_a1" : "cg_a1b", std::move(cg) });
        }
    }
    // 祁蔓 on the lit street, the lamps behind her out of focus.
    {
        Canvas cg = paint_street(TimeOfDay::Night);
        cg.blur(5.0);
        bokeh(cg, 5, 14, hex("#ffb860"), hex("#ff7f98"), 0);
        Canvas fig = paint_character(qi, qi.costumes[1], "smile", 1.6);
        place(cg, std::move(fig), hex("#ffe9d8"), 190, 40);
        bokeh(cg, 9, 6, hex("#ffc880"), hex("#ffb0a0"), 720);
        vignette(cg, 0.5);
        out.push_back({ "cg_b1", std::move(cg) });
    }
    // 顾晚棠 on the observatory's hill, begonia petals in the night wind.
    {
        Canvas cg = paint_title_night();
        Canvas fig = paint_character(gu, gu.costumes[1], "smile", 1.6);
        place(cg, std::move(fig), hex("#d2d4f0"), 560, 40);
        petals(cg, 3, 38);
        vignette(cg, 0.5);
        out.push_back({ "cg_c1", std::move(cg) });
    }
    return out;
}

} // namespace paint
