// libFuzzer target: screen files from any bytes. The file is built into
// nodes, entered into a tree with the GUI, fed a little input and drawn:
// whatever a screen file says (wrong kinds, huge or negative sizes, NaN,
// self-instancing, unknown types), loading and the first frames must neither
// crash, nor hang, nor build without bound.
//
//   CC=clang CXX=clang++ cmake -B build-fuzz -G Ninja -DXINGYE_FUZZ=ON -DXINGYE_TESTS=OFF
//   cmake --build build-fuzz -j8 --target fuzz_screen
//   build-fuzz/bin/fuzz_screen -dict=tools/fuzz/screen.dict -max_len=8192 CORPUS resources/scenes resources/dev
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <SDL_keycode.h>

#include "engine/core/class_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/screen_loader.h"
#include "engine/render/render_device.h"
#include "engine/ui/gui.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/widgets/register_widgets.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Nearly every input is a broken file with its error lines: keep stderr
    // for the fuzzer's own report (one step above Error silences the log).
    log::set_stderr_level(static_cast<LogLevel>(int(LogLevel::Error) + 1));
    register_core_classes();
    register_ui_classes();
    register_widget_classes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size > 64 * 1024)
        return 0;
    static std::unique_ptr<RenderDevice> device = RenderDevice::create_headless(480, 270);
    static UiRenderer renderer(*device);

    auto node = screen_loader::load_from_text(std::string_view(reinterpret_cast<char const*>(data), size), "fuzz");
    if (!node)
        return 0;
    SceneTree tree;
    Gui::install(tree);
    tree.set_renderer(&renderer);
    tree.root()->add_child(std::move(node));
    tree.step(1.0 / 60); // set-up, layout, the first frame

    Vec2 centre(960, 540);
    tree.push_input(InputEvent::mouse_motion(centre, {}));
    tree.push_input(InputEvent::mouse_button(MouseButton::Left, true, centre));
    tree.push_input(InputEvent::mouse_button(MouseButton::Left, false, centre));
    tree.push_input(InputEvent::mouse_button(MouseButton::WheelDown, true, centre));
    tree.push_input(InputEvent::key(SDLK_TAB, true));
    tree.push_input(InputEvent::key(SDLK_DOWN, true));
    tree.push_input(InputEvent::key(SDLK_RETURN, true));
    tree.step(1.0 / 60);
    renderer.request_capture();
    tree.request_draw();
    tree.step(1.0 / 60);
    return 0;
}
