// Tooltips: shown only after the pointer rests, beside it and inside the
// design space, never in the pointer's way, gone when the pointer leaves or
// presses.
#include "tests/engine_ui/ui_fixture.h"

#include "engine/ui/button.h"
#include "engine/ui/label.h"

using namespace engine;
using xingye_test::UiTest;

namespace {

TEST_F(UiTest, TooltipShowsAfterTheDelayAndGoesWithThePointer) {
    auto* start = add<Button>("Start", "开始");
    start->set_rect(Rect2(100, 100, 200, 60));
    start->set_tooltip_text("开始新的故事 Start a new story");
    auto* corner = add<Button>("Corner", "角落");
    corner->set_rect(Rect2(1800, 1030, 120, 50));
    corner->set_tooltip_text("右下角的提示 A tip in the corner");
    auto* plain = add<Button>("Plain", "无");
    plain->set_rect(Rect2(600, 100, 200, 60));
    gui->set_tooltip_delay(0.5);

    tree.push_input(InputEvent::mouse_motion({ 150, 120 }, {}));
    for (int i = 0; i < 20; ++i) // 1/3 s
        frame();
    EXPECT_EQ(gui->tooltip(), nullptr);
    for (int i = 0; i < 15; ++i)
        frame();
    Control* tip = gui->tooltip();
    ASSERT_NE(tip, nullptr);
    auto* text = dynamic_cast<Label*>(tip->find_child("Text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "开始新的故事 Start a new story");
    Rect2 r = tip->global_rect();
    EXPECT_GT(r.position.x, 150);
    EXPECT_GT(r.position.y, 120);
    // It takes no pointer input: the button under it still gets the pointer.
    ASSERT_LT(r.position.y, 150);
    EXPECT_EQ(gui->control_at({ r.position.x + 4, 150 }), start);

    // A press takes it away, and it does not come back while the pointer stays.
    tree.push_input(InputEvent::mouse_button(MouseButton::Left, true, { 150, 120 }));
    tree.push_input(InputEvent::mouse_button(MouseButton::Left, false, { 150, 120 }));
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(gui->tooltip(), nullptr);

    // Onto a control without a tooltip: nothing, however long.
    tree.push_input(InputEvent::mouse_motion({ 700, 120 }, {}));
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(gui->tooltip(), nullptr);

    // In the corner the panel turns back into the design space.
    tree.push_input(InputEvent::mouse_motion({ 1900, 1060 }, {}));
    for (int i = 0; i < 40; ++i)
        frame();
    tip = gui->tooltip();
    ASSERT_NE(tip, nullptr);
    Rect2 inside = tip->global_rect();
    EXPECT_TRUE(Rect2(0, 0, 1920, 1080).encloses(inside))
        << inside.position.x << ", " << inside.position.y << " size " << inside.size.x << " x " << inside.size.y;

    // Leaving the control hides it at once.
    tree.push_input(InputEvent::mouse_motion({ 1000, 600 }, {}));
    frame();
    EXPECT_EQ(gui->tooltip(), nullptr);
}

} // namespace
