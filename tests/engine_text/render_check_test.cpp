// Composes a laid-out paragraph from the atlas into an image, the way a
// drawing device will, and writes it to /tmp/text_check.png for a look.
#include <cmath>

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "engine/ui/text/bbcode.h"
#include "engine/ui/text/text_layout.h"

using namespace engine;

namespace {

// Puts a color over the existing pixel with straight alpha, scaled by coverage. Half coverage of
// an opaque color over an opaque pixel gives a = 0.5 and out_a = 1, so each channel is the average
// of the two. The early return for zero alpha also keeps the division by out_a from dividing by
// zero.
void blend(Image& target, int x, int y, Color color, float coverage) {
    Color under = target.color_at(x, y);
    float a = color.a * coverage;
    if (a <= 0)
        return;
    float out_a = a + under.a * (1 - a);
    auto mix = [&](float top, float bottom) { return (top * a + bottom * under.a * (1 - a)) / out_a; };
    target.set_color_at(x, y, Color(mix(color.r, under.r), mix(color.g, under.g), mix(color.b, under.b), out_a));
}

// Widens the rectangle to whole pixels and fills them at full coverage. An x range from 10.2 to
// 12.5 paints columns 10, 11 and 12.
void fill(Image& target, TextRect rect, Color color) {
    for (int y = int(std::floor(rect.y)); y < int(std::ceil(rect.bottom())); ++y)
        for (int x = int(std::floor(rect.x)); x < int(std::ceil(rect.right())); ++x)
            blend(target, x, y, color, 1);
}

// Copies the atlas area pixel for pixel without scaling. The page supplies only coverage through
// its alpha; the color comes from the quad, so one cached glyph can serve many colors.
void draw(Image& target, GlyphQuad const& quad, GlyphCache const& cache, Vec2 origin) {
    Image const& page = cache.page(quad.page);
    for (int y = 0; y < quad.source_height; ++y) {
        for (int x = 0; x < quad.source_width; ++x) {
            float coverage = page.color_at(quad.source_x + x, quad.source_y + y).a;
            blend(target, int(origin.x + quad.dest.x) + x, int(origin.y + quad.dest.y) + y, quad.color, coverage);
        }
    }
}

// The order of the loops is the stacking order: backgrounds, outlines, glyphs, then decorations.
// Outlines drawn after the glyphs would cover their edges. The layout starts at (20, 20), so
// callers add 40 to its size for an even border. A negative visible count draws everything.
Image compose(TextLayout const& layout, GlyphCache const& cache, int width, int height, int visible = -1) {
    Image image(width, height, Color(0.12f, 0.13f, 0.18f, 1));
    Vec2 origin(20, 20);
    auto shift = [&](TextRect r) { return TextRect { r.x + origin.x, r.y + origin.y, r.width, r.height }; };
    for (auto const& bar : layout.backgrounds)
        if (auto part = layout.visible_part(bar, visible))
            fill(image, shift(*part), bar.color);
    for (auto const& quad : layout.outline_quads)
        if (quad.is_visible(visible))
            draw(image, quad, cache, origin);
    for (auto const& quad : layout.glyph_quads)
        if (quad.is_visible(visible))
            draw(image, quad, cache, origin);
    for (auto const& bar : layout.decorations)
        if (auto part = layout.visible_part(bar, visible))
            fill(image, shift(*part), bar.color);
    return image;
}

bool save_png(Image const& image, char const* path) {
    // The surface borrows the pixels of the image instead of copying them, so the image must
    // outlive it. The cast is needed because SDL takes a mutable pointer, though saving only
    // reads.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.data()), image.width(), image.height(), 32,
                                                              image.pitch(), SDL_PIXELFORMAT_RGBA32);
    bool ok = surface && IMG_SavePNG(surface, path) == 0;
    // Freeing the surface leaves the borrowed pixels alone, and SDL accepts null here if creation
    // failed.
    SDL_FreeSurface(surface);
    return ok;
}

TEST(TextRenderCheck, ChineseParagraphComposesFromTheAtlas) {
    GlyphCache cache;
    TextStyle base;
    base.font_size = 32;
    RichText rich = parse_bbcode(
        "他说：「这条路一直走下去，就能看见星星。」[color=#ffd76a]直到[/color]骨头里都觉得冷，"
        "[b]可是[/b][u]没有人[/u]回头。[outline_size=3][outline_color=#c03030]说这话[/outline_color][/outline_size]的人"
        "[bg_color=#7ec8ff55]还在那里[/bg_color]等着……\n[i]Starry night[/i], [s]struck[/s] 星夜絮语",
        base);
    LayoutOptions options;
    options.width = 560;
    options.glyphs = &cache;
    options.line_spacing = 4;
    TextLayout layout = layout_text(rich.spans, options);
    ASSERT_GT(layout.lines.size(), 3u);

    // 600 is the layout width of 560 plus the 20 px border on both sides.
    Image image = compose(layout, cache, 600, int(layout.size.y) + 40);
    ASSERT_TRUE(save_png(image, "/tmp/text_check.png"));
    // Glyph pixels reached the image.
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += image.color_at(x, y).r > 0.8f;
    EXPECT_GT(lit, 2000);

    // A partial reveal draws strictly less.
    Image partial = compose(layout, cache, 600, int(layout.size.y) + 40, 10);
    EXPECT_NE(partial, image);
}

} // namespace
