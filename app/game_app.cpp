/*
 * Builds the game from the command line and drives it until it quits. The environment and the
 * script come first, then the classes, the window, the audio, the tree with its services and the
 * first screen. Each turn of the loop polls events, steps the tree by a time delta, polls the
 * audio and waits for the limiter. Scripts and start timelines run as coroutines that make
 * progress inside those steps. The exit status comes from the tree, or from the script's failures
 * if the game quits before the script ends.
 */
#include "app/game_app.h"

#include <SDL.h>
#include <chrono>
#include <cstdlib>

#include "app/diagnostics.h"
#include "app/script_runner.h"
#include "app/window_display_control.h"
#include "engine/audio/audio_server.h"
#include "engine/core/class_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/paths.h"
#include "engine/io/screen_loader.h"
#include "engine/render/platform_events.h"
#include "engine/render/window.h"
#include "engine/ui/gui.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/widgets/register_widgets.h"
#include "game/game_setup.h"
#include "game/save/frame_source.h"
#include "narrova/register_narrova.h"
#include "narrova/runner.h"

namespace app {

using namespace engine;

namespace {

constexpr char const* TITLE_SCREEN = "scenes/main_menu";
constexpr char const* GAME_SCREEN = "scenes/game_scene";
constexpr double FIXED_STEP = 1.0 / 60.0;

// Must run before the window and the audio are created, since SDL reads these variables when it
// starts its drivers. A last argument of 1 replaces a value already in the environment, while 0
// lets that value win.
void prepare_environment(CommandLine const& options) {
    if (options.headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Ctrl+C and SIGTERM end the program as they end any other; left to SDL they
    // would arrive as a close request and wait on the quit question.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
    // The software renderer under X11 is much faster without framebuffer acceleration.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    // The directory is set before the log is opened, because the log file lies in it.
    if (!options.user_dir.empty())
        paths::set_user_dir(options.user_dir);
    log::open_file((paths::user_dir() / "xingye.log").string());
}

} // namespace

int run_game(CommandLine const& options) {
    prepare_environment(options);

    std::optional<std::vector<ScriptRunner::Line>> script;
    if (!options.script.empty()) {
        std::string error;
        // Read before a window opens, so a script that cannot be read ends the run with status 2
        // and nothing shown. A window that cannot be opened gives 1.
        script = ScriptRunner::read(options.script, error);
        if (!script) {
            std::fprintf(stderr, "xingye: %s\n", error.c_str());
            return 2;
        }
    }

    register_core_classes();
    register_ui_classes();
    register_widget_classes();
    narrova::register_narrova_classes();
    game::register_game_classes();

    WindowOptions window_options;
    window_options.title = "星夜絮语";
    window_options.headless = options.headless;
    // Testing the width is enough, since the parser accepts a size only when both numbers are
    // positive. Without --size a headless run gets 1920x1080 and a visible one keeps the default
    // of WindowOptions.
    if (options.width > 0)
        window_options.size = { options.width, options.height };
    else if (options.headless)
        window_options.size = { 1920, 1080 };
    auto window = Window::create(window_options);
    if (!window) {
        std::fprintf(stderr, "xingye: no window could be opened (see the log)\n");
        return 1;
    }

    AudioServer audio;
    SceneTree tree;
    screen_loader::install(tree);
    Gui::install(tree);
    UiRenderer renderer(window->device());
    tree.set_renderer(&renderer);

    FrameLimiter limiter(options.fixed_step ? 0 : 60);
    WindowDisplayControl display(*window, limiter, options.fixed_step);
    auto* story = tree.add_service(std::make_unique<narrova::Runner>());
    game::GameHost host;
    host.display = &display;
    // Both callbacks hold the renderer by reference, so they may be called only while it exists.
    host.frames = std::make_unique<game::CallbackFrameSource>([&renderer] { renderer.request_capture(); },
                                                              [&renderer] { return renderer.last_frame(); });
    game::create_game_services(tree, std::move(host));
    tree.add_service(std::make_unique<Diagnostics>(*window, display));

    ScriptRunner* runner = nullptr;
    if (script) {
        runner = tree.add_service(std::make_unique<ScriptRunner>(std::move(*script), &renderer));
        // A variable that is not there gives nullopt, so the script can report a missing name
        // instead of comparing an empty value.
        runner->read_variable = [story](std::string const& name) -> std::optional<Value> {
            if (!story->variables().has(name))
                return std::nullopt;
            return story->variables().get(name);
        };
        // The script's first act is to wait for a frame, so no command runs before the first
        // screen has been asked for below.
        start(runner->run(), runner);
    }

    if (!options.start_timeline.empty()) {
        // Writers and tests go straight to the story: the game screen first, the timeline once it is set up.
        tree.change_screen(GAME_SCREEN);
        // The lambda captures nothing on purpose: captures would live in the lambda object, which
        // is gone when this block ends, while parameters are kept in the coroutine's own frame.
        // The name is taken by value for the same reason.
        auto begin = [](narrova::Runner* story, SceneTree* tree, std::string name) -> Task<> {
            co_await tree->screen_changed;
            if (!story->start(name))
                log::error("xingye: cannot start the timeline " + name);
        };
        start(begin(story, &tree, options.start_timeline), story);
    } else {
        tree.change_screen(options.screen.empty() ? TITLE_SCREEN : options.screen);
    }
    window->show();

    PlatformEvents events(tree, *window);
    auto last = std::chrono::steady_clock::now();
    while (true) {
        if (!events.poll())
            break;
        double delta = FIXED_STEP;
        if (!options.fixed_step) {
            auto now = std::chrono::steady_clock::now();
            // Caps the step, so a stall of 3 s moves the game on by 0.25 s and not by one huge
            // jump.
            delta = std::min(0.25, std::chrono::duration<double>(now - last).count());
            last = now;
        }
        tree.step(delta);
        audio.poll();
        if (tree.quit_requested())
            break;
        limiter.wait();
    }

    int status = tree.exit_code();
    // Covers a game that ends in the middle of a script: with two failures so far the status
    // becomes 1. A finished script has already set its own exit code, and a code other than 0 is
    // kept as it is.
    if (runner && !runner->finished() && status == 0) {
        // The game quit by itself (the Quit button): every check so far held.
        status = runner->failures() == 0 ? 0 : 1;
    }
    return status;
}

} // namespace app
