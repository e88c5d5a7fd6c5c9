/*
 * Checks rectangle and 2D transform arithmetic, with y growing downwards, against values worked
 * out by hand and against identities such as a transform followed by its inverse. Results that
 * pass through rotation are compared with a small tolerance; whole-number rectangles are compared
 * exactly.
 */
#include <numbers>

#include <gtest/gtest.h>

#include "engine/render/geometry.h"

using namespace engine;

namespace {

void expect_near(Vec2 actual, Vec2 expected, char const* what) {
    // The tolerance is absolute. Near 1000, the largest coordinate used, neighbouring floats are
    // about 0.00006 apart, which leaves room for several rounding steps.
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

constexpr float quarter_turn = std::numbers::pi_v<float> / 2;

} // namespace

TEST(Rect2, IntersectionMergeAndPoints) {
    Rect2 a(0, 0, 100, 50), b(80, 20, 40, 100);
    // b spans 80 to 120 across and 20 to 120 down; a ends at 100 and 50, which leaves 20 x 30.
    EXPECT_EQ(a.intersection(b), Rect2(80, 20, 20, 30));
    EXPECT_FALSE(a.intersection(Rect2(200, 0, 10, 10)).has_area());
    EXPECT_EQ(a.merge(b), Rect2(0, 0, 120, 120));
    EXPECT_TRUE(a.has_point(Vec2(0, 0)));
    EXPECT_FALSE(a.has_point(Vec2(100, 10))) << "the right edge is outside";
    EXPECT_EQ(a.grow(5), Rect2(-5, -5, 110, 60));
    // A negative size puts the position at the far corner: 10 - 4 = 6 and 10 - 6 = 4 give the near
    // one.
    EXPECT_EQ(Rect2(10, 10, -4, -6).abs(), Rect2(6, 4, 4, 6));
}

TEST(Transform2D, PlacementRotatesAndScalesAboutThePivot) {
    // A 100x40 control at (300, 200), pivot at its centre, a quarter turn clockwise, scale 2.
    auto t = Transform2D::from_placement(Vec2(300, 200), quarter_turn, Vec2(2, 2), Vec2(50, 20));
    expect_near(t.xform(Vec2(50, 20)), Vec2(350, 220), "the pivot stays in place");
    // This point lies 50 to the right of the pivot; doubled and turned, that is 100 below it, so y
    // = 220 + 100.
    expect_near(t.xform(Vec2(100, 20)), Vec2(350, 320), "+x turns to +y (down)");
    expect_near(t.xform(Vec2(50, 0)), Vec2(390, 220), "-y turns to +x");
    auto plain = Transform2D::from_placement(Vec2(7, 9), 0, Vec2(1, 1), Vec2(30, 30));
    expect_near(plain.xform(Vec2(1, 2)), Vec2(8, 11), "no rotation or scale is a translation");
}

TEST(Transform2D, CompositionAppliesTheRightFactorFirst) {
    auto move = Transform2D::translated(Vec2(10, 0));
    auto grow = Transform2D::scaled(Vec2(3, 3));
    // (1, 1) becomes (3, 3) and then (13, 3). In the other order it becomes (11, 1) and then (33,
    // 3).
    expect_near((move * grow).xform(Vec2(1, 1)), Vec2(13, 3), "scale then move");
    expect_near((grow * move).xform(Vec2(1, 1)), Vec2(33, 3), "move then scale");
    auto parent = Transform2D::from_placement(Vec2(100, 50), 0.3f, Vec2(1.5f, 0.5f), Vec2(10, 10));
    auto child = Transform2D::from_placement(Vec2(20, 5), -1.1f, Vec2(1, 2), Vec2(3, 4));
    Vec2 p(7, -2);
    expect_near((parent * child).xform(p), parent.xform(child.xform(p)), "hierarchy");
}

TEST(Transform2D, AffineInverseUndoesTheTransform) {
    // The negative y scale mirrors as well as stretches, so the inverse is also tried with a
    // negative determinant.
    auto t = Transform2D::from_placement(Vec2(-40, 75), 2.2f, Vec2(0.25f, -3), Vec2(12, 8));
    auto inv = t.affine_inverse();
    for (Vec2 p : { Vec2(0, 0), Vec2(13, -7), Vec2(1000, 400) })
        expect_near(inv.xform(t.xform(p)), p, "round trip");
    // A zero scale flattens the x axis, so no inverse exists.
    EXPECT_EQ(Transform2D::scaled(Vec2(0, 1)).affine_inverse(), Transform2D()) << "singular gives identity";
}

TEST(Transform2D, RectangleBoundsAfterRotation) {
    auto t = Transform2D::from_placement(Vec2(0, 0), quarter_turn / 2, Vec2(1, 1), Vec2(50, 50));
    Rect2 bounds = t.xform(Rect2(0, 0, 100, 100));
    // Turned by 45 degrees about its centre (50, 50), the square reaches 70.7 each way, so its
    // bounds start at -20.7 and are 141.4 wide.
    float half_diagonal = 50 * std::numbers::sqrt2_v<float>;
    EXPECT_NEAR(bounds.position.x, 50 - half_diagonal, 1e-3f);
    EXPECT_NEAR(bounds.size.x, 2 * half_diagonal, 1e-3f);
    EXPECT_NEAR(bounds.size.y, 2 * half_diagonal, 1e-3f);
}
