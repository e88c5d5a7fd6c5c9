/*
 * Draws small scenes on a headless RenderDevice and reads the pixels back to check placement,
 * blending, clipping, texture orientation and texture updates. Each test follows the same path:
 * begin_frame clears to a colour, draw calls add to it, and the fixture's frame() ends the frame
 * and returns its pixels. Sample points are mostly given in 1920x1080 design coordinates and
 * mapped through the device's own transform, so they hold for other output sizes too. Exact
 * comparison is used where a solid colour is expected, and a tolerance where blending or rotation
 * may round.
 */
#include <numbers>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "engine/render/render_device.h"
#include "tests/support/fixtures.h"

using namespace engine;

namespace {

constexpr Color blue(0, 0, 1, 1);
constexpr Color red(1, 0, 0, 1);
constexpr Color green(0, 1, 0, 1);
constexpr float pi = std::numbers::pi_v<float>;

struct Rgb {
    int r, g, b;
    bool operator==(Rgb const&) const = default;
};

std::ostream& operator<<(std::ostream& os, Rgb const& c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

// Output 960x720 (4:3): the design space maps at scale 1/2 with 90 px bars above and below.
class HeadlessDevice : public testing::Test {
protected:
    void SetUp() override {
        device = RenderDevice::create_headless(960, 720);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use device
        // without checking it.
        ASSERT_TRUE(device);
    }
    // A design-space point of the last frame.
    Rgb design_pixel(Image const& frame, float x, float y) const {
        Vec2 p = device->design_to_output().xform(Vec2(x, y));
        return output_pixel(frame, int(p.x), int(p.y));
    }
    static Rgb output_pixel(Image const& frame, int x, int y) {
        auto const* p = frame.pixel(x, y);
        return { p[0], p[1], p[2] };
    }
    // Call once per begin_frame; it closes the frame before reading, so nothing more can be drawn
    // into that one.
    Image frame() {
        device->end_frame();
        return device->read_pixels();
    }
    std::unique_ptr<RenderDevice> device;
};

// For an odd width the right part gets the extra column: w = 5 gives 2 left and 3 right.
Texture halves(int w, int h, Color left, Color right) {
    Image image(w, h, left);
    image.blit(Image(w - w / 2, h, right), w / 2, 0);
    return Texture(std::move(image));
}

// The default tolerance of 2 per channel absorbs the rounding of 8-bit blending.
void expect_close(Rgb actual, Rgb expected, char const* what, int tolerance = 2) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what << " " << actual;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what << " " << actual;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what << " " << actual;
}

} // namespace

TEST_F(HeadlessDevice, FilledRectLandsInTheLetterboxedDesignSpace) {
    EXPECT_EQ(device->viewport(), Rect2(0, 90, 960, 540));
    device->begin_frame(blue);
    // Halved and moved down by the bar, this rect covers output x 50..149 and y 140..189. The
    // checks below hit its first and last pixels and the first ones past them, so an error of one
    // pixel shows.
    device->fill_rect(Transform2D(), Rect2(100, 100, 200, 100), red);
    Image out = frame();
    ASSERT_EQ(out.width(), 960);
    ASSERT_EQ(out.height(), 720);
    EXPECT_EQ(output_pixel(out, 10, 10), Rgb(0, 0, 0)) << "top bar";
    EXPECT_EQ(output_pixel(out, 500, 715), Rgb(0, 0, 0)) << "bottom bar";
    EXPECT_EQ(output_pixel(out, 0, 90), Rgb(0, 0, 255)) << "first design row";
    EXPECT_EQ(output_pixel(out, 50, 140), Rgb(255, 0, 0)) << "the rect's top-left corner";
    EXPECT_EQ(output_pixel(out, 149, 189), Rgb(255, 0, 0)) << "its last pixel";
    EXPECT_EQ(output_pixel(out, 150, 140), Rgb(0, 0, 255)) << "right of it";
    EXPECT_EQ(output_pixel(out, 50, 190), Rgb(0, 0, 255)) << "below it";
    // The inverse mapping takes the bar off before scaling: (140 - 90) * 2 = 100.
    EXPECT_EQ(device->output_to_design(Vec2(50, 140)), Vec2(100, 100));
}

TEST_F(HeadlessDevice, ModulateAndBlendModes) {
    Texture white(Image(8, 8, Color(1, 1, 1, 1)));
    Texture grey(Image(8, 8, Color(0.5f, 0.5f, 0.5f, 1)));
    Texture half_alpha(Image(8, 8, Color(0, 1, 0, 0.5f)));
    device->begin_frame(blue);
    device->draw_texture(white, Transform2D(), Rect2(0, 0, 100, 100), Color(1, 0, 0, 0.5f));
    // Add keeps the blue already there, so red over blue gives (255, 0, 255).
    device->fill_rect(Transform2D(), Rect2(200, 0, 100, 100), Color(1, 0, 0, 1), BlendMode::Add);
    // Mod multiplies what is already in the target, so this opaque base has to be drawn before the
    // grey: about 199 * 0.5 gives 100.
    device->fill_rect(Transform2D(), Rect2(400, 0, 100, 100), Color(0.78f, 0.4f, 0.2f, 1));
    device->draw_texture(grey, Transform2D(), Rect2(400, 0, 100, 100), Color(), BlendMode::Mod);
    // The two alphas multiply to 0.25, so green ends near 64 and the blue background near 191.
    device->draw_texture(half_alpha, Transform2D(), Rect2(600, 0, 100, 100), Color(1, 1, 1, 0.5f));
    device->draw_texture(white, Transform2D(), Rect2(800, 0, 100, 100), Color(0, 0, 0, 0)); // invisible
    Image out = frame();
    expect_close(design_pixel(out, 50, 50), { 128, 0, 127 }, "alpha-modulated white");
    expect_close(design_pixel(out, 250, 50), { 255, 0, 255 }, "added red");
    expect_close(design_pixel(out, 450, 50), { 100, 51, 26 }, "multiplied by grey");
    expect_close(design_pixel(out, 650, 50), { 0, 64, 191 }, "texture alpha times modulate alpha", 3);
    expect_close(design_pixel(out, 850, 50), { 0, 0, 255 }, "zero alpha draws nothing");
}

TEST_F(HeadlessDevice, RotatedQuadsCoverTheirCentreAndNotTheirOldCorners) {
    // A 200x200 square turned 45 degrees about its centre at design (960, 540): a diamond.
    auto diamond = Transform2D::from_placement(Vec2(860, 440), pi / 4, Vec2(1, 1), Vec2(100, 100));
    Texture opaque(Image(64, 64, red));
    Texture translucent(Image(64, 64, Color(1, 0, 0, 0.999f)));
    // The same shape is drawn as a plain fill, with an opaque texture and with a nearly opaque
    // one, and all three must cover the same pixels.
    for (int variant = 0; variant < 3; ++variant) {
        device->begin_frame(blue);
        if (variant == 0)
            device->fill_rect(diamond, Rect2(0, 0, 200, 200), red);
        else
            device->draw_texture(variant == 1 ? opaque : translucent, diamond, Rect2(0, 0, 200, 200));
        Image out = frame();
        expect_close(design_pixel(out, 960, 540), { 255, 0, 0 }, "centre");
        // The diamond reaches 100 * sqrt(2), about 141, from its centre. This point is 120 above
        // it and so inside; (870, 450) is off by 90 on both axes, and 90 + 90 exceeds 141, so it
        // is outside.
        expect_close(design_pixel(out, 960, 420), { 255, 0, 0 }, "inside the top point");
        expect_close(design_pixel(out, 870, 450), { 0, 0, 255 }, "old top-left corner, now outside");
        expect_close(design_pixel(out, 1050, 630), { 0, 0, 255 }, "old bottom-right corner, now outside");
    }
}

TEST_F(HeadlessDevice, RotationAndMirrorKeepTheTextureOrientation) {
    Texture tex = halves(64, 64, red, green);
    // Each case fills in only the pair of colours its rotation branch compares; the other pair
    // stays {} and is not looked at.
    struct Case {
        char const* name;
        float rotation;
        Vec2 scale;
        Rgb above, below, left, right;
    };
    // Clockwise quarter turn: the texture's left half goes up, the right half down.
    for (auto const& c : { Case { "quarter turn", pi / 2, Vec2(1, 1), { 255, 0, 0 }, { 0, 255, 0 }, {}, {} },
             Case { "mirrored, quarter turn", pi / 2, Vec2(-1, 1), { 0, 255, 0 }, { 255, 0, 0 }, {}, {} },
             Case { "half turn, scaled", pi, Vec2(1.5f, 0.5f), {}, {}, { 0, 255, 0 }, { 255, 0, 0 } },
             Case { "mirrored, no turn", 0, Vec2(-1, 1), {}, {}, { 0, 255, 0 }, { 255, 0, 0 } } }) {
        // Scale acts before rotation. Mirroring puts red on the right, and the clockwise quarter
        // turn then carries it to the bottom; in the opposite order red would end up on top.
        auto xf = Transform2D::from_placement(Vec2(860, 440), c.rotation, c.scale, Vec2(100, 100));
        device->begin_frame(blue);
        device->draw_texture(tex, xf, Rect2(0, 0, 200, 200));
        Image out = frame();
        // After a quarter turn the seam between the halves is horizontal, so samples go above and
        // below it, otherwise left and right. The exact float comparison works because the cases
        // store this same pi / 2.
        if (c.rotation == pi / 2) {
            expect_close(design_pixel(out, 960, 480), c.above, c.name, 3);
            expect_close(design_pixel(out, 960, 600), c.below, c.name, 3);
        } else {
            expect_close(design_pixel(out, 910, 540), c.left, c.name, 3);
            expect_close(design_pixel(out, 1010, 540), c.right, c.name, 3);
        }
    }
}

TEST_F(HeadlessDevice, NestedClipsIntersect) {
    device->begin_frame(blue);
    device->push_clip(Rect2(0, 0, 1000, 1000));
    // The effective clip is the overlap, 500..1000 on both axes, so the full-screen red fill shows
    // only there.
    device->push_clip(Rect2(500, 500, 1000, 1000));
    device->fill_rect(Transform2D(), Rect2(0, 0, 1920, 1080), red);
    device->pop_clip();
    // Popping must bring back the outer clip alone: this green square lies inside it but outside
    // the inner one.
    device->fill_rect(Transform2D(), Rect2(0, 0, 100, 100), green);
    // The stack has to be empty here. The next clip starts near x = 1279, and an outer clip ending
    // at 1000 would leave nothing of it.
    device->pop_clip();
    // A turned rectangle clips to its bounds: here the square 860..1060 grown to the diamond's box.
    device->push_clip(Transform2D::from_placement(Vec2(1300, 100), pi / 4, Vec2(1, 1), Vec2(50, 50)),
        Rect2(0, 0, 100, 100));
    device->fill_rect(Transform2D(), Rect2(0, 0, 1920, 1080), green);
    device->pop_clip();
    Image out = frame();
    EXPECT_EQ(design_pixel(out, 750, 750), Rgb(255, 0, 0));
    EXPECT_EQ(design_pixel(out, 400, 750), Rgb(0, 0, 255)) << "outside the inner clip";
    EXPECT_EQ(design_pixel(out, 1200, 750), Rgb(0, 0, 255)) << "outside the outer clip";
    EXPECT_EQ(design_pixel(out, 50, 50), Rgb(0, 255, 0)) << "the outer clip alone";
    // The turned 100x100 square is centred on (1350, 150) with a half diagonal of about 70.7, so
    // its bounds start near x = 1279. The point at 1282 is inside and the one at 1274 is outside.
    EXPECT_EQ(design_pixel(out, 1300 + 50 - 68, 150), Rgb(0, 255, 0)) << "inside the bounds of the turned rect";
    EXPECT_EQ(design_pixel(out, 1300 + 50 - 76, 150), Rgb(0, 0, 255)) << "beyond them";
}

TEST_F(HeadlessDevice, TextureRegionsScaleAndFlip) {
    Image quad(2, 2);
    quad.set_color_at(0, 0, red);
    quad.set_color_at(1, 0, green);
    quad.set_color_at(0, 1, blue);
    quad.set_color_at(1, 1, Color(1, 1, 1, 1));
    Texture tex(std::move(quad));
    device->begin_frame(Color(0, 0, 0, 1));
    device->draw_texture(tex, Transform2D(), Rect2(0, 0, 400, 400));
    // Only the top right texel is selected, so the whole target must be green with no red from its
    // neighbour.
    device->draw_texture(tex, Rect2(1, 0, 1, 1), Transform2D(), Rect2(500, 0, 100, 100));
    // The mirror maps x to 1200 - x, so the red sampled at 60 moves to 1140 and the green at 340
    // to 860.
    device->draw_texture(tex, Transform2D::translated(Vec2(1200, 0)) * Transform2D::scaled(Vec2(-1, 1)),
        Rect2(0, 0, 400, 400));
    Image out = frame();
    // The 400 px target has its texel centres at 100 and 300; sampling at 60 and 340 stays clear
    // of the span between them, where filtering could mix colours.
    EXPECT_EQ(design_pixel(out, 60, 60), Rgb(255, 0, 0));
    EXPECT_EQ(design_pixel(out, 340, 60), Rgb(0, 255, 0));
    EXPECT_EQ(design_pixel(out, 60, 340), Rgb(0, 0, 255));
    EXPECT_EQ(design_pixel(out, 340, 340), Rgb(255, 255, 255));
    EXPECT_EQ(design_pixel(out, 550, 50), Rgb(0, 255, 0)) << "the source region alone";
    EXPECT_EQ(design_pixel(out, 1140, 60), Rgb(255, 0, 0)) << "mirrored: red on the right";
    EXPECT_EQ(design_pixel(out, 860, 60), Rgb(0, 255, 0));
}

TEST_F(HeadlessDevice, LargeTurnedTrianglesAndShearDrawSafely) {
    // Unsplit, this full-screen textured quad turned by 1 degree crashes the software renderer.
    Texture background = halves(1920, 1080, red, green);
    auto turn = Transform2D::from_placement(Vec2(), pi / 180, Vec2(1, 1), Vec2(960, 540));
    std::vector<Vertex> quad {
        { Vec2(0, 0), Color(), Vec2(0, 0) },
        { Vec2(1920, 0), Color(), Vec2(1, 0) },
        { Vec2(1920, 1080), Color(), Vec2(1, 1) },
        { Vec2(0, 1080), Color(), Vec2(0, 1) },
    };
    int const indices[] = { 0, 1, 2, 0, 2, 3 };
    // Swaps in a device whose output equals the design size, so one design unit is one pixel. The
    // fixture's old device ends up in the temporary and is destroyed with this statement.
    RenderDevice::create_headless(1920, 1080).swap(device);
    device->begin_frame(blue);
    device->draw_triangles(turn, quad, indices, &background);
    Image out = frame();
    expect_close(design_pixel(out, 480, 540), { 255, 0, 0 }, "left half");
    expect_close(design_pixel(out, 1440, 540), { 0, 255, 0 }, "right half");

    // Sheared sprites go through triangles too; the texture's modulation is reset afterwards.
    Texture sprite = halves(600, 1400, red, green);
    // The second axis (0.5, 1) pushes each row right by half its y: (x, y) lands on (200 + x + y /
    // 2, y).
    Transform2D shear { Vec2(1, 0), Vec2(0.5f, 1), Vec2(200, 0) };
    device->begin_frame(blue);
    device->draw_texture(sprite, shear, Rect2(0, 0, 600, 1000), Color(1, 1, 1, 0.5f));
    device->draw_texture(sprite, Transform2D(), Rect2(1200, 0, 600, 1000));
    out = frame();
    // At y = 500 the shear adds 250, so this is sprite column 150, in the red half. Half alpha
    // over blue gives (128, 0, 127).
    expect_close(design_pixel(out, 200 + 250 + 150, 500), { 128, 0, 127 }, "sheared, half alpha", 3);
    expect_close(design_pixel(out, 1350, 500), { 255, 0, 0 }, "later copy is not modulated");
}

TEST_F(HeadlessDevice, ChangedImagesUploadAgainAndSurviveAResize) {
    Texture tex(Image(4, 4, red));
    device->begin_frame(blue);
    device->draw_texture(tex, Transform2D(), Rect2(0, 0, 100, 100));
    EXPECT_EQ(design_pixel(frame(), 50, 50), Rgb(255, 0, 0));

    // The texture has already been drawn once, so this shows that replaced pixels win over those
    // used in the previous frame.
    tex.set_image(Image(4, 4, green));
    device->begin_frame(blue);
    device->draw_texture(tex, Transform2D(), Rect2(0, 0, 100, 100));
    EXPECT_EQ(design_pixel(frame(), 50, 50), Rgb(0, 255, 0));

    // Editing in place is followed by mark_changed before the next draw; set_image above needs no
    // such call.
    tex.image_for_edit().fill(Color(1, 1, 1, 0.5f));
    tex.mark_changed();
    device->set_output_size(1280, 720);
    EXPECT_EQ(device->output_size(), Size2i(1280, 720));
    // 1280x720 has the shape of the design space, so the bars disappear and the scale becomes 2/3.
    EXPECT_EQ(device->viewport(), Rect2(0, 0, 1280, 720));
    device->begin_frame(Color(0, 0, 0, 1));
    device->draw_texture(tex, Transform2D(), Rect2(0, 0, 100, 100));
    Image out = frame();
    ASSERT_EQ(out.width(), 1280);
    expect_close(design_pixel(out, 50, 50), { 128, 128, 128 }, "after resize");
}

TEST_F(HeadlessDevice, MissingTextureIsLoggedOnceAndDrawsNothing) {
    xingye_test::TempDir resources;
    paths::set_resources_root(resources.path());
    // The capture has to exist before the first load, whose error it counts.
    LogCapture log;
    auto first = load_texture("assets/bg/missing.png");
    auto second = load_texture("assets/bg/missing.png");
    // The failed load is remembered: the second call returns the same texture and logs nothing
    // more.
    EXPECT_EQ(first, second);
    EXPECT_EQ(log.count(LogLevel::Error), 1u) << log.joined();
    EXPECT_TRUE(log.contains("missing.png"));
    device->begin_frame(blue);
    device->draw_texture(*first, Transform2D(), Rect2(0, 0, 500, 500));
    // The triangle is red and covers (100, 100), as the rect above does, so blue there proves that
    // both draw paths skip the missing texture.
    std::vector<Vertex> tri { { Vec2(0, 0), red, {} }, { Vec2(500, 0), red, {} }, { Vec2(0, 500), red, {} } };
    device->draw_triangles(Transform2D(), tri, {}, first.get());
    EXPECT_EQ(design_pixel(frame(), 100, 100), Rgb(0, 0, 255));
    // Drops the remembered failure so that it does not carry over into later tests.
    clear_texture_cache();
}
