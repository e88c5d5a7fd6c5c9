// Flat style boxes as drawn: a rounded box is filled in pieces, which must
// meet without seams (a translucent fill would show an overlap twice as dark
// and a gap as background), and its corners must stay round.
#include <cmath>

#include "tests/engine_ui/ui_fixture.h"

#include "engine/ui/panel.h"
#include "engine/ui/style_box.h"

using namespace engine;
using xingye_test::near_color;
using xingye_test::UiTest;

namespace {

// Signed distance of a point (pixel centre) from a rounded rectangle's edge,
// negative inside; radii as StyleBoxFlat's corners (tl, tr, br, bl).
float rounded_distance(Vec2 p, Rect2 r, std::array<float, 4> radius) {
    // Each arc's centre lies one radius in from the two edges that meet there. For a box at (40,
    // 100) with radius 20, the top left centre is (60, 120).
    Vec2 centres[4] = { { r.position.x + radius[0], r.position.y + radius[0] },
        { r.end().x - radius[1], r.position.y + radius[1] }, { r.end().x - radius[2], r.end().y - radius[2] },
        { r.position.x + radius[3], r.end().y - radius[3] } };
    // These flags say which way each corner faces. A point belongs to a corner only if it lies
    // beyond that centre on both axes; otherwise the straight edges decide.
    bool left[4] = { true, false, false, true }, top[4] = { true, true, false, false };
    for (int c = 0; c < 4; ++c) {
        Vec2 k = centres[c];
        bool in_corner = (left[c] ? p.x < k.x : p.x > k.x) && (top[c] ? p.y < k.y : p.y > k.y);
        // A square corner has no arc, so radius 0 falls through to the straight-edge distance
        // below.
        if (in_corner && radius[size_t(c)] > 0)
            return std::hypot(p.x - k.x, p.y - k.y) - radius[size_t(c)];
    }
    // Each axis gives a negative value inside the box, and the larger one is the nearest edge: 10
    // px in from the left and 50 px below the top gives max(-10, -50) = -10.
    float dx = std::max(r.position.x - p.x, p.x - r.end().x);
    float dy = std::max(r.position.y - p.y, p.y - r.end().y);
    return std::max(dx, dy);
}

// One box to draw. The radii are in the order tl, tr, br, bl, and a border of 0 leaves the border
// colour and widths unset.
struct RoundedCase {
    char const* what;
    std::array<float, 4> radius;
    float border;
};

TEST_F(UiTest, RoundedBoxesBlendEveryPixelOnce) {
    RoundedCase const cases[] = {
        { "equal corners", { 20, 20, 20, 20 }, 0 },
        { "mixed corners, larger below on the left", { 8, 30, 0, 24 }, 0 },
        { "mixed corners, larger above on the left", { 30, 6, 18, 4 }, 0 },
        { "bordered", { 24, 24, 24, 24 }, 4 },
    };
    Color const fill(1, 1, 1, 0.5f);   // on black: grey 0.5 where drawn once
    Color const edge(1, 0, 0, 1);
    std::vector<Rect2> rects;
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto box = std::make_shared<StyleBoxFlat>();
        box->set_bg_color(fill);
        for (int c = 0; c < 4; ++c)
            box->set_corner_radius(Corner(c), cases[i].radius[size_t(c)]);
        if (cases[i].border > 0) {
            box->set_border_color(edge);
            for (int s = 0; s < 4; ++s)
                box->set_border_width(Side(s), cases[i].border);
        }
        auto* panel = add<Panel>("Box" + std::to_string(i));
        panel->add_theme_style_override("panel", box);
        // Boxes are 400 wide and start 460 apart, which leaves 60 px of background between them.
        // The 4 px margin scanned around one box therefore stays clear of its neighbours.
        rects.push_back(Rect2(40.0f + 460.0f * float(i), 100, 400, 160));
        panel->set_rect(rects.back());
    }
    renderer->request_capture();
    tree.request_draw();
    frame();
    Image const& shot = renderer->last_frame();
    ASSERT_FALSE(shot.is_empty());

    for (size_t i = 0; i < std::size(cases); ++i) {
        Rect2 outer = rects[i];
        float b = cases[i].border;
        Rect2 inner = outer.grow(-b);
        std::array<float, 4> inner_radius;
        // The border's inner edge curves with the outer radius less the border width, here 24 - 4
        // = 20, and not below 0. Without a border the inner shape equals the outer one.
        for (size_t c = 0; c < 4; ++c)
            inner_radius[c] = std::max(0.0f, cases[i].radius[c] - b);
        int wrong = 0;
        std::string first;
        for (int y = int(outer.position.y) - 4; y < int(outer.end().y) + 4; ++y) {
            for (int x = int(outer.position.x) - 4; x < int(outer.end().x) + 4; ++x) {
                Vec2 p(float(x) + 0.5f, float(y) + 0.5f);
                float d_outer = rounded_distance(p, outer, cases[i].radius);
                float d_inner = rounded_distance(p, inner, inner_radius);
                // Pixels within 1.5 px of an edge are skipped and the rest have one exact colour.
                // Half-transparent white drawn once on black gives 0.5; drawn twice it would give
                // 0.75, and a gap would give 0.
                Color want;
                if (d_outer > 1.5f)
                    want = Color(0, 0, 0);
                else if (d_inner < -1.5f)
                    want = Color(0.5f, 0.5f, 0.5f);
                else if (b > 0 && d_outer < -1.5f && d_inner > 1.5f)
                    want = edge;
                else
                    continue; // on an edge: anti-aliasing is not promised
                if (!near_color(shot.color_at(x, y), want, 3.0f / 255)) {
                    // Every mismatch is counted but only the first is described, so a broken box
                    // gives one readable failure instead of thousands.
                    if (wrong++ == 0)
                        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                            shot.color_at(x, y).to_text() + ", want " + want.to_text();
                }
            }
        }
        EXPECT_EQ(wrong, 0) << cases[i].what << ": first at " << first;
    }
}

} // namespace
