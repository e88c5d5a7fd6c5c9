// Pointer routing, buttons, focus and hover through the Gui.
#include <SDL2/SDL_keycode.h>

#include "tests/engine_ui/ui_fixture.h"

#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/layer.h"

using namespace engine;
using xingye_test::UiTest;

namespace {

// Records the local positions of the pointer events it gets; accepts them when asked.
class Probe : public Control {
public:
    explicit Probe(std::string name, bool accept = false) : Control(std::move(name)), m_accept(accept) { }
    // Without accept_event the event may travel on to the parent, which is how the tests observe
    // bubbling.
    void gui_input(InputEvent const& event) override {
        if (event.is_pointer())
            events.push_back(event.position);
        if (m_accept)
            accept_event();
    }
    std::vector<Vec2> events;

private:
    bool m_accept;
};

TEST_F(UiTest, PointerGoesToTheTopmostControlThatTakesIt) {
    auto* back = add<Probe>("Back");
    back->set_rect(Rect2(0, 0, 400, 400));
    auto* pass = back->add_new_child<Probe>("Pass");
    pass->set_rect(Rect2(100, 100, 100, 100));
    pass->set_mouse_filter(MouseFilter::Pass);
    auto* ignore = pass->add_new_child<Probe>("Ignore");
    ignore->set_rect(Rect2(0, 0, 100, 100));
    ignore->set_mouse_filter(MouseFilter::Ignore);
    // The layer is a sibling of Back with a higher number, and its control overlaps the area of
    // Back, so number and area compete for the same point.
    auto* top = add<Layer>("Top", 5);
    auto* overlay = top->add_new_child<Probe>("Overlay");
    overlay->set_rect(Rect2(300, 300, 50, 50));
    frame();

    struct Case {
        Vec2 at;
        Control* expected;
    };
    Case const cases[] = {
        { { 150, 150 }, pass },    // Ignore is looked through
        { { 50, 50 }, back },
        { { 320, 320 }, overlay }, // a higher layer wins over tree order
        { { 500, 500 }, nullptr },
    };
    for (auto const& c : cases)
        EXPECT_EQ(gui->control_at(c.at), c.expected) << c.at.to_text();

    // Pass handles the press, then its parent gets it too; local positions each.
    tree.push_input(InputEvent::mouse_button(MouseButton::Left, true, { 150, 160 }));
    frame();
    // Pass sits at (100, 100), so the press at (150, 160) is (50, 60) for it. Back starts at the
    // origin and sees the position unchanged.
    ASSERT_EQ(pass->events.size(), 1u);
    EXPECT_EQ(pass->events[0], Vec2(50, 60));
    ASSERT_EQ(back->events.size(), 1u);
    EXPECT_EQ(back->events[0], Vec2(150, 160));
    EXPECT_TRUE(ignore->events.empty());

    // A hidden layer takes nothing.
    top->set_visible(false);
    // No frame runs between hiding the layer and this lookup, so visibility must take effect at
    // once. The point still lies inside Back.
    EXPECT_EQ(gui->control_at({ 320, 320 }), back);
}

TEST_F(UiTest, ReleaseGoesToThePressedControlAndWheelBubbles) {
    auto* parent = add<Probe>("Parent", true);
    parent->set_rect(Rect2(0, 0, 400, 400));
    auto* child = parent->add_new_child<Probe>("Child");
    child->set_rect(Rect2(0, 0, 100, 100));
    frame();
    // Pressed over the child and released over the parent alone. The child gets both events
    // because the press ties the release to it, and the parent gets neither.
    click({ 50, 50 }, { 300, 300 });
    EXPECT_EQ(child->events.size(), 2u);
    EXPECT_TRUE(parent->events.empty());
    // The child (Stop) does not accept wheel steps: they reach the parent.
    tree.push_input(InputEvent::mouse_button(MouseButton::WheelDown, true, { 50, 50 }));
    frame();
    // Press, release and now the wheel step: the child sees the wheel event first, and it then
    // goes on to the parent.
    EXPECT_EQ(child->events.size(), 3u);
    EXPECT_EQ(parent->events.size(), 1u);
}

TEST_F(UiTest, ButtonActsOnReleaseInside) {
    auto* button = add<Button>("B", "OK");
    button->set_rect(Rect2(100, 100, 200, 60));
    int pressed = 0, downs = 0;
    button->pressed.connect([&] { ++pressed; });
    button->button_down.connect([&] { ++downs; });
    frame();
    click({ 150, 120 });
    EXPECT_EQ(pressed, 1);
    // The press counts as a button_down, but the release outside cancels the action, so downs
    // reaches 2 while pressed stays at 1.
    click({ 150, 120 }, { 600, 600 });
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(downs, 2);
    button->set_disabled(true);
    click({ 150, 120 });
    EXPECT_EQ(pressed, 1);
}

TEST_F(UiTest, ToggleButtonsAndGroups) {
    auto group = std::make_shared<ButtonGroup>();
    auto* a = add<Button>("A", "A");
    auto* b = add<Button>("B", "B");
    a->set_rect(Rect2(0, 0, 100, 50));
    b->set_rect(Rect2(200, 0, 100, 50));
    // Neither button is given toggle mode explicitly; joining a group is enough to make them hold
    // their pressed state.
    a->set_button_group(group);
    b->set_button_group(group);
    std::vector<bool> a_toggles;
    a->toggled.connect([&](bool on) { a_toggles.push_back(on); });
    frame();

    click({ 50, 25 });
    EXPECT_TRUE(a->button_pressed());
    click({ 250, 25 });
    EXPECT_TRUE(b->button_pressed());
    EXPECT_FALSE(a->button_pressed());
    // The second entry comes from clicking b: the group releases a, and that release emits toggled
    // as well.
    EXPECT_EQ(a_toggles, (std::vector<bool> { true, false }));
    EXPECT_EQ(group->pressed_button(), b);

    // Setting the state silently still keeps the group exclusive, so b is released, but a emits
    // nothing and its list stays at two entries.
    a->set_pressed_no_signal(true);
    EXPECT_TRUE(a->button_pressed());
    EXPECT_FALSE(b->button_pressed());
    EXPECT_EQ(a_toggles.size(), 2u);

    auto* solo = add<Button>("Solo", "S");
    solo->set_toggle_mode(true);
    solo->set_rect(Rect2(0, 200, 100, 50));
    int solo_pressed = 0;
    solo->pressed.connect([&] { ++solo_pressed; });
    frame();
    click({ 50, 225 });
    // The first click turns the button on and the second off. Outside a group a button can be
    // released by clicking it, and pressed fires both times.
    click({ 50, 225 });
    EXPECT_FALSE(solo->button_pressed());
    EXPECT_EQ(solo_pressed, 2);
}

TEST_F(UiTest, FocusMovesWithTabAndArrowsAndAcceptPresses) {
    // A 2 x 2 grid of buttons; Tab goes in tree order, arrows by geometry.
    Button* b[4];
    Vec2 const at[4] = { { 0, 0 }, { 300, 0 }, { 0, 200 }, { 300, 200 } };
    for (int i = 0; i < 4; ++i) {
        b[i] = add<Button>("B" + std::to_string(i), "按钮");
        b[i]->set_rect(Rect2(at[i], Vec2(200, 80)));
    }
    // It is last in tree order and to the right of b[1], so Tab and the arrows would both have a
    // chance to land on it.
    auto* no_focus = add<Button>("NoFocus", "x");
    no_focus->set_focus_mode(FocusMode::None);
    no_focus->set_rect(Rect2(600, 0, 100, 80));
    int accepted = 0;
    b[3]->pressed.connect([&] { ++accepted; });
    frame();

    key(SDLK_TAB);
    EXPECT_EQ(gui->focused(), b[0]);
    key(SDLK_TAB);
    EXPECT_TRUE(b[1]->has_focus());
    // From b[1] at (300, 0) the button straight below is b[3] at (300, 200), although b[2] comes
    // next in tree order.
    key(SDLK_DOWN);
    EXPECT_EQ(gui->focused(), b[3]);
    key(SDLK_LEFT);
    EXPECT_EQ(gui->focused(), b[2]);
    key(SDLK_RIGHT);
    // Right has moved focus from b[2] to b[3], so Return must press the button whose signal is
    // counted.
    key(SDLK_RETURN);
    EXPECT_EQ(accepted, 1);
    key(SDLK_TAB); // wraps, skipping the unfocusable button
    EXPECT_EQ(gui->focused(), b[0]);
    key(SDLK_TAB, MOD_SHIFT);
    EXPECT_EQ(gui->focused(), b[3]);

    int exits = 0;
    b[3]->focus_exited.connect([&] { ++exits; });
    // Hiding the focused button drops the focus immediately and reports it once; focus does not
    // jump to another button.
    b[3]->hide();
    EXPECT_EQ(gui->focused(), nullptr);
    EXPECT_EQ(exits, 1);

    // A disabled button is passed over by Tab and by the arrows.
    b[3]->show();
    b[1]->set_disabled(true);
    b[0]->grab_focus();
    key(SDLK_TAB);
    EXPECT_EQ(gui->focused(), b[2]);
    key(SDLK_UP);
    EXPECT_EQ(gui->focused(), b[0]);
    // b[1] is the nearest button to the right but is disabled, and NoFocus takes no focus, so the
    // search goes on to b[3] in the lower row.
    key(SDLK_RIGHT);
    EXPECT_EQ(gui->focused(), b[3]);
}

TEST_F(UiTest, HoverEntersAndExits) {
    auto* a = add<ColorRect>("A");
    a->set_rect(Rect2(0, 0, 100, 100));
    auto* b = add<ColorRect>("B");
    b->set_rect(Rect2(200, 0, 100, 100));
    std::vector<std::string> log;
    a->mouse_entered.connect([&] { log.push_back("a+"); });
    a->mouse_exited.connect([&] { log.push_back("a-"); });
    b->mouse_entered.connect([&] { log.push_back("b+"); });
    frame();
    // All three motions are queued before one frame, so each must be handled in turn. The second
    // stays inside a and adds no entry; the third leaves a before it enters b.
    for (Vec2 p : { Vec2(50, 50), Vec2(60, 50), Vec2(250, 50) })
        tree.push_input(InputEvent::mouse_motion(p, {}));
    frame();
    EXPECT_EQ(log, (std::vector<std::string> { "a+", "a-", "b+" }));
    EXPECT_EQ(gui->hovered(), b);
}

} // namespace
