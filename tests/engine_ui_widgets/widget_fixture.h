// A headless tree with the GUI and the renderer, and the widget classes registered.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/class_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/render/render_device.h"
#include "engine/ui/gui.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/widgets/register_widgets.h"

namespace xingye_test {

// Gives each test its own device, renderer, tree and GUI. Helpers push input into the tree and
// then step it, so a test can check the result as soon as a helper returns.
class WidgetTest : public testing::Test {
protected:
    void SetUp() override {
        // The class registry outlives a single test, so the static makes registration run once per
        // process.
        static bool registered = [] {
            engine::register_core_classes();
            engine::register_ui_classes();
            engine::register_widget_classes();
            return true;
        }();
        (void)registered;
        device = engine::RenderDevice::create_headless(1920, 1080);
        // A fatal failure here leaves SetUp before the device is dereferenced, and gtest then
        // skips the test body.
        ASSERT_TRUE(device);
        renderer = std::make_unique<engine::UiRenderer>(*device);
        tree.set_renderer(renderer.get());
        gui = &engine::Gui::install(tree);
    }

    template<typename T, typename... Args>
    T* add(engine::Rect2 rect, Args&&... args) {
        // The control belongs to the tree. The returned pointer is borrowed and valid while the
        // control stays there.
        T* control = tree.root()->add_new_child<T>(std::forward<Args>(args)...);
        control->set_rect(rect);
        return control;
    }

    // A fixed step keeps timing independent of the clock: 60 calls are 1 s.
    void frame() { tree.step(1.0 / 60); }
    void press(engine::Vec2 at, bool down, engine::MouseButton button = engine::MouseButton::Left) {
        tree.push_input(engine::InputEvent::mouse_button(button, down, at));
        frame();
    }
    void click(engine::Vec2 at) {
        // Press and release are both queued before the one frame, so that a click costs a single
        // step.
        tree.push_input(engine::InputEvent::mouse_button(engine::MouseButton::Left, true, at));
        tree.push_input(engine::InputEvent::mouse_button(engine::MouseButton::Left, false, at));
        frame();
    }
    void move(engine::Vec2 from, engine::Vec2 to, int held = 1) {
        tree.push_input(engine::InputEvent::mouse_motion(to, to - from, held));
        frame();
    }
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 4) {
        press(from, true);
        // Each motion starts where the last one ended and gets its own frame. From y 350 to 150 in
        // 4 steps the pointer stops at 300, 250, 200 and 150.
        for (int i = 1; i <= steps; ++i)
            move(from.lerp(to, float(i - 1) / float(steps)), from.lerp(to, float(i) / float(steps)));
        press(to, false);
    }
    void wheel(engine::Vec2 at, bool up, int steps = 1) {
        auto button = up ? engine::MouseButton::WheelUp : engine::MouseButton::WheelDown;
        // Each notch is a press and release of a wheel button, and all notches share one frame.
        for (int i = 0; i < steps; ++i) {
            tree.push_input(engine::InputEvent::mouse_button(button, true, at));
            tree.push_input(engine::InputEvent::mouse_button(button, false, at));
        }
        frame();
    }
    void key(int32_t code, uint16_t mods = engine::MOD_NONE) {
        tree.push_input(engine::InputEvent::key(code, true, mods));
        tree.push_input(engine::InputEvent::key(code, false, mods));
        frame();
    }

    // Members are destroyed in reverse order, so the tree goes before the renderer it points to,
    // and the renderer before its device. Keep this order.
    std::unique_ptr<engine::RenderDevice> device;
    std::unique_ptr<engine::UiRenderer> renderer;
    engine::SceneTree tree;
    engine::Gui* gui { nullptr };
};

} // namespace xingye_test
