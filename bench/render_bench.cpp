// A dialogue screen drawn by the software renderer at 1920x1080: full-screen
// opaque background, three 720 px tall sprites, a translucent text box and
// ten buttons; first as bare drawing calls, then as the controls a screen is
// made of, with 80 CJK characters of text and the buttons' captions
// (target: median under 8 ms).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/render/render_device.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/panel.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/ui_renderer.h"

namespace {

using namespace engine;

Image background_image() {
    Image image(1920, 1080);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            auto* p = image.pixel(x, y);
            p[0] = uint8_t(x * 255 / 1920), p[1] = uint8_t(y * 255 / 1080), p[2] = uint8_t((x ^ y) & 255), p[3] = 255;
        }
    return image;
}

// A figure: an opaque ellipse with a soft edge on a transparent sheet.
Image sprite_image(int w, int h, uint8_t tint) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x - w / 2.0f) / (w / 2.0f), dy = (y - h / 2.0f) / (h / 2.0f);
            float d = std::sqrt(dx * dx + dy * dy);
            auto* p = image.pixel(x, y);
            p[0] = tint, p[1] = uint8_t(y * 255 / h), p[2] = 128;
            p[3] = uint8_t(std::clamp((1.0f - d) * 8.0f, 0.0f, 1.0f) * 255);
        }
    return image;
}

struct DialogueScreen {
    Texture background { background_image() };
    Texture sprites[3] { Texture(sprite_image(420, 720, 250)), Texture(sprite_image(420, 720, 150)),
        Texture(sprite_image(420, 720, 50)) };

    void draw(RenderDevice& device, float background_alpha = 1) {
        device.begin_frame(Color(0, 0, 0, 1));
        device.draw_texture(background, Transform2D(), Rect2(0, 0, 1920, 1080), Color(1, 1, 1, background_alpha));
        for (int i = 0; i < 3; ++i)
            device.draw_texture(sprites[i], Transform2D(), Rect2(250.0f + i * 520, 360, 420, 720));
        device.fill_rect(Transform2D(), Rect2(110, 760, 1700, 290), Color(0.05f, 0.05f, 0.1f, 0.75f));
        for (int i = 0; i < 10; ++i)
            device.fill_rect(Transform2D(), Rect2(120.0f + i * 170, 1000, 150, 40),
                i % 2 ? Color(1, 1, 1, 0.3f) : Color(0.2f, 0.3f, 0.6f, 1));
        device.end_frame();
    }
};

void BM_DialogueFrame(benchmark::State& state) {
    auto device = RenderDevice::create_headless(1920, 1080);
    DialogueScreen screen;
    screen.draw(*device); // uploads the textures
    for (auto _ : state)
        screen.draw(*device);
}
BENCHMARK(BM_DialogueFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A background cross-fade: the opaque layer drawn with alpha modulation.
void BM_DialogueFrameFadingBackground(benchmark::State& state) {
    auto device = RenderDevice::create_headless(1920, 1080);
    DialogueScreen screen;
    screen.draw(*device, 0.5f);
    for (auto _ : state)
        screen.draw(*device, 0.5f);
}
BENCHMARK(BM_DialogueFrameFadingBackground)->Unit(benchmark::kMillisecond);

// The same screen on a 1280x720 output: every texture is scaled.
void BM_DialogueFrameScaledOutput(benchmark::State& state) {
    auto device = RenderDevice::create_headless(1280, 720);
    DialogueScreen screen;
    screen.draw(*device);
    for (auto _ : state)
        screen.draw(*device);
}
BENCHMARK(BM_DialogueFrameScaledOutput)->Unit(benchmark::kMillisecond);

// The same screen built from controls and drawn through the UI renderer, as
// the game draws it: every frame is forced, nothing is skipped as unchanged.
void BM_DialogueScreenControls(benchmark::State& state) {
    auto device = RenderDevice::create_headless(1920, 1080);
    UiRenderer renderer(*device);
    SceneTree tree;
    tree.set_renderer(&renderer);
    Node* root = tree.root();
    auto* background = root->add_new_child<TextureRect>();
    background->set_texture(std::make_shared<Texture>(background_image()));
    background->set_rect(Rect2(0, 0, 1920, 1080));
    for (int i = 0; i < 3; ++i) {
        auto* sprite = root->add_new_child<TextureRect>();
        sprite->set_texture(std::make_shared<Texture>(sprite_image(420, 720, uint8_t(250 - 100 * i))));
        sprite->set_rect(Rect2(250.0f + i * 520, 360, 420, 720));
    }
    auto* box = root->add_new_child<Panel>();
    box->set_rect(Rect2(110, 760, 1700, 290));
    auto* text = box->add_new_child<RichTextLabel>();
    text->set_rect(Rect2(40, 30, 1620, 200));
    text->set_text("夜色渐深，街灯一盏盏亮起，晚风里带着一点初夏的凉意。我抱着书包，在天文社门口停下了脚步。"
                   "[color=#ffd76a]你也是来看星夜的吗？[/color]今晚的天空，据说很少见。她笑着回头，等我回答。");
    char const* captions[10] = { "自动", "快进", "历史", "快存", "快读", "存档", "读档", "设置", "隐藏", "标题" };
    for (int i = 0; i < 10; ++i) {
        auto* button = root->add_new_child<Button>("Button", captions[i]);
        button->set_rect(Rect2(120.0f + i * 170, 1000, 150, 40));
    }
    tree.step(1.0 / 60); // set-up, uploads and the glyphs of the first frame
    for (auto _ : state) {
        tree.request_draw();
        tree.step(1.0 / 60);
    }
}
BENCHMARK(BM_DialogueScreenControls)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadPixels(benchmark::State& state) {
    auto device = RenderDevice::create_headless(1920, 1080);
    DialogueScreen screen;
    screen.draw(*device);
    for (auto _ : state)
        benchmark::DoNotOptimize(device->read_pixels());
}
BENCHMARK(BM_ReadPixels)->Unit(benchmark::kMillisecond);

} // namespace
