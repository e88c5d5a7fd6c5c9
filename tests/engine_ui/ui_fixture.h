// A headless tree with the GUI and the renderer installed, for the UI suites.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "engine/render/render_device.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_renderer.h"

namespace xingye_test {

class UiTest : public testing::Test {
protected:
    void SetUp() override {
        device = engine::RenderDevice::create_headless(1920, 1080);
        // A fatal failure in SetUp() keeps the test body from running, and the next line
        // dereferences the device.
        ASSERT_TRUE(device);
        renderer = std::make_unique<engine::UiRenderer>(*device);
        renderer->set_clear_color(engine::Color(0, 0, 0, 1));
        tree.set_renderer(renderer.get());
        gui = &engine::Gui::install(tree);
    }

    template<typename T, typename... Args>
    T* add(Args&&... args) { return tree.root()->add_new_child<T>(std::forward<Args>(args)...); }

    // Time in the tests is simulated: 30 calls make half a second, however long they really take.
    void frame() { tree.step(1.0 / 60); }
    void click(engine::Vec2 at, engine::Vec2 release_at) {
        tree.push_input(engine::InputEvent::mouse_button(engine::MouseButton::Left, true, at));
        tree.push_input(engine::InputEvent::mouse_button(engine::MouseButton::Left, false, release_at));
        frame();
    }
    void click(engine::Vec2 at) { click(at, at); }
    void key(int32_t code, uint16_t mods = engine::MOD_NONE) {
        tree.push_input(engine::InputEvent::key(code, true, mods));
        tree.push_input(engine::InputEvent::key(code, false, mods));
        frame();
    }
    // Each call requests a draw and steps the tree, so it moves time on by 1/60 s and adds to
    // frames_drawn(). Changes made just before the call are in the picture it reads.
    engine::Color pixel(int x, int y) {
        renderer->request_capture();
        tree.request_draw();
        frame();
        return renderer->last_frame().color_at(x, y);
    }

    // The order of these members matters, since they are destroyed from the last to the first: the
    // tree goes before the renderer it points to, and the renderer before the device it was built
    // on.
    std::unique_ptr<engine::RenderDevice> device;
    std::unique_ptr<engine::UiRenderer> renderer;
    engine::SceneTree tree;
    engine::Gui* gui { nullptr };
};

// Colour channels within a tolerance of 2/255.
inline testing::AssertionResult near_color(engine::Color got, engine::Color want, float tolerance = 2.5f / 255) {
    auto close = [&](float a, float b) { return std::abs(a - b) <= tolerance; };
    // Alpha is left out of the comparison, so a wrong alpha in the captured image goes unnoticed
    // here.
    if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << got.to_text() << ", want " << want.to_text();
}

} // namespace xingye_test
