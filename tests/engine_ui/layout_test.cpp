// Placement by anchors and offsets, and container layout.
#include "tests/engine_ui/ui_fixture.h"

#include "engine/ui/box_container.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/control.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"

using namespace engine;
using xingye_test::UiTest;

namespace {

// For BottomRight, x is 400 - 100 - 10 = 290 and y is 300 - 50 - 10 = 240. Centered axes ignore
// the margin: (400 - 100) / 2 = 150. Wide axes stretch and lose the margin on both sides: 400 - 20
// = 380.
struct PresetCase {
    LayoutPreset preset;
    Rect2 expected; // in a 400 x 300 parent, for a 100 x 50 child with a margin of 10
};

TEST(ControlLayout, PresetsPlaceTheChildInItsParent) {
    PresetCase const cases[] = {
        { LayoutPreset::TopLeft, { 10, 10, 100, 50 } },
        { LayoutPreset::TopRight, { 290, 10, 100, 50 } },
        { LayoutPreset::BottomLeft, { 10, 240, 100, 50 } },
        { LayoutPreset::BottomRight, { 290, 240, 100, 50 } },
        { LayoutPreset::Center, { 150, 125, 100, 50 } },
        { LayoutPreset::CenterTop, { 150, 10, 100, 50 } },
        { LayoutPreset::CenterRight, { 290, 125, 100, 50 } },
        { LayoutPreset::TopWide, { 10, 10, 380, 50 } },
        { LayoutPreset::LeftWide, { 10, 10, 100, 280 } },
        { LayoutPreset::HCenterWide, { 10, 125, 380, 50 } },
        { LayoutPreset::FullRect, { 10, 10, 380, 280 } },
    };
    for (auto const& c : cases) {
        Control parent;
        parent.set_size({ 400, 300 });
        auto* child = parent.add_new_child<Control>("Child");
        // The size is set before the preset because the axes that do not stretch keep it.
        child->set_size({ 100, 50 });
        child->set_anchors_preset(c.preset, 10);
        EXPECT_EQ(child->rect(), c.expected) << "preset " << int(c.preset);
        // The anchors follow the parent when it grows.
        parent.set_size({ 800, 600 });
        Vec2 grown = child->rect().end();
        // Only the far corner is checked here: it must stay inside the grown parent.
        EXPECT_LE(grown.x, 800) << "preset " << int(c.preset);
        EXPECT_LE(grown.y, 600) << "preset " << int(c.preset);
    }
}

TEST(ControlLayout, FullRectFollowsParentAndMinimumSizeWins) {
    Control parent;
    parent.set_size({ 200, 100 });
    auto* child = parent.add_new_child<Control>("Child");
    child->set_anchors_preset(LayoutPreset::FullRect);
    parent.set_size({ 640, 480 });
    EXPECT_EQ(child->rect(), Rect2(0, 0, 640, 480));
    child->set_custom_minimum_size({ 900, 10 });
    // The minimum width of 900 beats the parent's 640, while the minimum height of 10 is below 480
    // and changes nothing.
    EXPECT_EQ(child->size(), Vec2(900, 480));
    // Setting the position keeps the anchors: the size still follows the parent.
    child->set_custom_minimum_size({});
    child->set_position({ 20, 30 });
    parent.set_size({ 700, 500 });
    // Moving the child shifts all its edges by the same amount, so it keeps the full size of the
    // parent and reaches past it by (20, 30).
    EXPECT_EQ(child->rect(), Rect2(20, 30, 700, 500));
}

TEST(ControlLayout, GlobalRectFollowsRotationAboutThePivot) {
    Control parent;
    parent.set_position({ 100, 100 });
    auto* child = parent.add_new_child<Control>("Child");
    child->set_rect(Rect2(10, 0, 40, 20));
    child->set_pivot_offset({ 20, 10 });
    child->set_rotation_degrees(90);
    // The global rectangle is the upright box around the turned control, not its own unrotated
    // rectangle.
    Rect2 r = child->global_rect();
    // A 40 x 20 box turned a quarter about its centre (130, 110) is 20 x 40.
    EXPECT_NEAR(r.position.x, 120, 1e-3);
    EXPECT_NEAR(r.position.y, 90, 1e-3);
    EXPECT_NEAR(r.size.x, 20, 1e-3);
    EXPECT_NEAR(r.size.y, 40, 1e-3);
    child->set_scale({ 2, 2 });
    // The width of 40 now runs vertically, and a scale of 2 makes it 80.
    EXPECT_NEAR(child->global_rect().size.y, 80, 1e-3);
}

TEST_F(UiTest, VBoxSharesRoomAmongExpandingChildren) {
    auto* box = add<VBoxContainer>("Box");
    box->set_separation(10);
    box->set_rect(Rect2(0, 0, 300, 400));
    auto* fixed = box->add_new_child<Control>("Fixed");
    fixed->set_custom_minimum_size({ 50, 40 });
    auto* wide = box->add_new_child<Control>("Wide");
    wide->set_size_flags_vertical(SIZE_EXPAND_FILL);
    wide->set_stretch_ratio(3);
    auto* narrow = box->add_new_child<Control>("Narrow");
    // No ratio is set here, so this child counts as 1 against the 3 of Wide: 75 px against 225.
    narrow->set_size_flags_vertical(SIZE_EXPAND_FILL);
    auto* shrunk = box->add_new_child<Control>("Shrunk");
    shrunk->set_custom_minimum_size({ 60, 30 });
    shrunk->set_size_flags_horizontal(SIZE_SHRINK_CENTER);
    frame();
    // 400 - 40 - 30 - 3 * 10 = 300 shared 3 : 1.
    EXPECT_EQ(fixed->rect(), Rect2(0, 0, 300, 40));
    EXPECT_EQ(wide->rect(), Rect2(0, 50, 300, 225));
    EXPECT_EQ(narrow->rect(), Rect2(0, 285, 300, 75));
    // Centered across the box at (300 - 60) / 2 = 120. Its y is 285 + 75 + 10 = 370, which puts
    // its lower edge exactly at 400.
    EXPECT_EQ(shrunk->rect(), Rect2(120, 370, 60, 30));

    // Hiding a child and growing another's minimum re-lays out before drawing.
    narrow->hide();
    fixed->set_custom_minimum_size({ 50, 100 });
    frame();
    // The hidden child gives up both its share and its gap: 400 - 100 - 30 - 2 * 10 = 250, all for
    // Wide.
    EXPECT_EQ(wide->rect(), Rect2(0, 110, 300, 250));
    EXPECT_EQ(shrunk->position().y, 370);
    // The width is the largest minimum, 60 from Shrunk. The height is 100 + 30 plus two gaps of
    // 10; Wide has no minimum of its own but still counts for a gap.
    EXPECT_EQ(box->combined_minimum_size(), Vec2(60, 150));
}

TEST_F(UiTest, ContainersWithoutExpandAlignAndGridsUseColumns) {
    auto* row = add<HBoxContainer>("Row");
    row->set_separation(4);
    row->set_alignment(BoxAlignment::End);
    row->set_rect(Rect2(0, 0, 200, 20));
    for (int i = 0; i < 2; ++i)
        row->add_new_child<Control>("C")->set_custom_minimum_size({ 30, 10 });
    auto* grid = add<GridContainer>("Grid");
    grid->set_columns(2);
    grid->add_theme_constant_override("h_separation", 5);
    grid->add_theme_constant_override("v_separation", 5);
    // The grid gets only a position, so its size has to come from its contents.
    grid->set_position({ 0, 100 });
    Vec2 mins[] = { { 10, 10 }, { 40, 20 }, { 30, 5 } };
    for (Vec2 m : mins)
        grid->add_new_child<Control>("G")->set_custom_minimum_size(m);
    auto* margin = add<MarginContainer>("Margin");
    margin->set_margin_all(8);
    margin->set_rect(Rect2(500, 0, 100, 100));
    auto* inside = margin->add_new_child<Control>("Inside");
    frame();
    // The row uses 30 + 4 + 30 = 64 of 200 px, and aligning to the end puts the unused 136 in
    // front of the first child.
    EXPECT_EQ(static_cast<Control*>(row->child(0))->position(), Vec2(136, 0));
    EXPECT_EQ(static_cast<Control*>(row->child(1))->position(), Vec2(170, 0));
    // Columns take their widest cell, 30 and 40, and rows their tallest, 20 and 5. With one gap of
    // 5 each way that makes 75 x 30. The third child wraps to the second row at y = 20 + 5.
    EXPECT_EQ(grid->size(), Vec2(75, 30));
    EXPECT_EQ(static_cast<Control*>(grid->child(1))->rect(), Rect2(35, 0, 40, 20));
    EXPECT_EQ(static_cast<Control*>(grid->child(2))->rect(), Rect2(0, 25, 30, 5));
    // A margin of 8 on each side leaves 100 - 16 = 84.
    EXPECT_EQ(inside->rect(), Rect2(8, 8, 84, 84));
}

TEST_F(UiTest, LabelMinimumSizeFollowsItsText) {
    // The box is given no size, so its width can only come from the label, which the last check
    // relies on.
    auto* box = add<VBoxContainer>("Box");
    auto* label = box->add_new_child<Label>("L", "Hello");
    frame();
    Vec2 short_size = label->size();
    EXPECT_GT(short_size.x, 20);
    label->set_text("Hello, a much longer line 星夜絮语");
    // The new text reaches the sizes of the label and the box through layout, so a frame has to
    // run before they are read.
    frame();
    EXPECT_GT(label->size().x, short_size.x * 2);
    EXPECT_EQ(box->size().x, label->size().x);
}

} // namespace
