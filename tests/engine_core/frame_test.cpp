#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "engine/core/class_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"

using namespace engine;

namespace {

constexpr double FRAME = 1.0 / 60;

struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
};

class Recorder : public Node {
public:
    // The three callbacks are switched on here; `layer` decides the place in the input order.
    Recorder(std::string name, Journal* journal, int layer = 0) : Node(std::move(name)), m_journal(journal), m_layer(layer) {
        set_process(true);
        set_process_input(true);
        set_process_unhandled_input(true);
    }
    int layer_order() const override { return m_layer; }
    void process(double) override { m_journal->add("process " + name()); }
    void input(InputEvent const& e) override {
        m_journal->add("input " + name());
        // The journal line comes first, so a node that takes the event still appears in it. Only
        // key events are taken.
        if (take_input && e.is_key())
            tree()->set_input_as_handled();
    }
    void unhandled_input(InputEvent const&) override { m_journal->add("unhandled " + name()); }
    bool take_input { false };

private:
    Journal* m_journal;
    int m_layer;
};

class RecordingRenderer : public FrameRenderer {
public:
    explicit RecordingRenderer(Journal* journal) : m_journal(journal) { }
    // The order test expects a "draw" although this answers false, so drawing in that step doesn't
    // depend on this answer.
    bool needs_redraw() const override { return false; }
    void draw_frame(SceneTree&) override { m_journal->add("draw"); }

private:
    Journal* m_journal;
};

} // namespace

TEST(Frame, PhasesRunInTheDocumentedOrder) {
    SceneTree tree;
    Journal j;
    RecordingRenderer renderer(&j);
    tree.set_renderer(&renderer);
    tree.set_screen_factory([&](std::string const& path) {
        j.add("load " + path);
        return std::make_unique<Node>("NextScreen");
    });
    auto* rec = tree.root()->add_new_child<Recorder>("R", &j);
    // Half a frame long and one-shot, so it fires exactly once within the single step below.
    auto* timer = tree.root()->add_new_child<Timer>(FRAME / 2, true);
    timer->timeout.connect([&] { j.add("timer"); });
    timer->start();
    auto tween = tree.create_tween();
    tween->tween_callback([&] { j.add("tween"); });
    // The coroutine reaches its captures through this lambda object, so the lambda needs a name
    // and must outlive the task. Calling a temporary lambda would leave them dangling.
    auto waiter = [&]() -> Task<> {
        co_await next_frame();
        j.add("task next_frame");
        co_await frame_drawn();
        j.add("task frame_drawn");
    };
    start(waiter());
    auto* doomed = tree.root()->add_new_child<Node>("Doomed");
    doomed->tree_exiting.connect([&] { j.add("free"); });
    doomed->queue_free();
    tree.call_deferred([&] { j.add("deferred"); });
    // This only queues the change: the factory runs inside the step, after the deferred calls. The
    // screen_changed handler connected next is therefore still in time.
    tree.change_screen("scenes/next");
    tree.screen_changed.connect([&](Node*) { j.add("screen switched"); });
    tree.frame_drawn.connect([&] { j.add("frame_drawn"); });
    tree.push_input(InputEvent::key(SDLK_a, true));
    // Drops whatever the set-up itself has logged, so the comparison covers the step alone.
    j.lines.clear();

    tree.step(FRAME);
    std::vector<std::string> expected {
        "input R", "unhandled R", "timer", "tween", "task next_frame", "process R",
        "deferred", "load scenes/next", "screen switched", "free", "draw", "frame_drawn", "task frame_drawn",
    };
    EXPECT_EQ(j.lines, expected);
    (void)rec;
}

TEST(Frame, InputGoesToTheTopmostLayerFirstAndStopsWhenHandled) {
    SceneTree tree;
    Journal j;
    tree.root()->add_new_child<Recorder>("Low", &j, 0);
    auto* top = tree.root()->add_new_child<Recorder>("Top", &j, 1000);
    // The nodes are added as Low, Top, Mid, so the expected order can come only from their layers,
    // not from the tree.
    tree.root()->add_new_child<Recorder>("Mid", &j, 100);
    bool gui_saw = false;
    // The GUI stands between the two input passes. Its false means "not handled", which lets the
    // unhandled pass follow.
    tree.set_gui_input_handler([&](InputEvent const&) {
        gui_saw = true;
        j.add("gui");
        return false;
    });
    tree.dispatch_input(InputEvent::key(SDLK_a, true));
    EXPECT_EQ(j.lines, (std::vector<std::string> { "input Top", "input Mid", "input Low", "gui", "unhandled Top", "unhandled Mid", "unhandled Low" }));

    j.lines.clear();
    gui_saw = false;
    top->take_input = true;
    tree.dispatch_input(InputEvent::key(SDLK_a, true));
    // Once the top node takes the event, the lower layers, the GUI and the unhandled pass are all
    // skipped.
    EXPECT_EQ(j.lines, (std::vector<std::string> { "input Top" }));
    EXPECT_FALSE(gui_saw);
}

TEST(Frame, PauseStopsPausableNodesAndTimers) {
    SceneTree tree;
    Journal j;
    auto* pausable = tree.root()->add_new_child<Recorder>("P", &j);
    auto* always = tree.root()->add_new_child<Recorder>("A", &j);
    always->set_process_mode(ProcessMode::Always);
    // The timer is a child of the pausable node and stops along with it.
    auto* timer = pausable->add_new_child<Timer>(FRAME * 1.4);
    int timeouts = 0;
    timer->timeout.connect([&] { ++timeouts; });
    timer->start();
    tree.set_paused(true);
    for (int i = 0; i < 5; ++i)
        tree.step(FRAME);
    EXPECT_EQ(timeouts, 0);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "process P"), 0);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "process A"), 5);
    tree.set_paused(false);
    // Timeouts fall due at 1.4, 2.8, 4.2 and 5.6 frames and so fire in steps 2, 3, 5 and 6. The
    // overshoot has to be carried over: restarting from zero would fire every second step, 3 times
    // in all.
    for (int i = 0; i < 6; ++i)
        tree.step(FRAME);
    EXPECT_EQ(timeouts, 4); // every 1.4 frames, never twice in one frame
}

TEST(Frame, TimersOneShotRepeatStopAndRestart) {
    SceneTree tree;
    auto* once = tree.root()->add_new_child<Timer>(0.1, true);
    auto* repeat = tree.root()->add_new_child<Timer>(0.1);
    int once_count = 0, repeat_count = 0;
    once->timeout.connect([&] { ++once_count; });
    repeat->timeout.connect([&] { ++repeat_count; });
    once->start();
    repeat->start();
    // 0.1 s is 6 frames, so the repeating timer fires at 6, 12, 18, 24 and 30. The 31st step
    // leaves room for rounding in the summed frame times.
    for (int i = 0; i < 31; ++i)
        tree.step(FRAME);
    EXPECT_EQ(once_count, 1);
    EXPECT_TRUE(once->is_stopped());
    EXPECT_EQ(repeat_count, 5);
    repeat->stop();
    for (int i = 0; i < 12; ++i)
        tree.step(FRAME);
    EXPECT_EQ(repeat_count, 5);
    // A time given to start() replaces the wait time for good. 0.05 s is 3 frames, so 4 steps
    // bring one timeout and not yet a second.
    repeat->start(0.05);
    for (int i = 0; i < 4; ++i)
        tree.step(FRAME);
    EXPECT_EQ(repeat_count, 6);
    EXPECT_DOUBLE_EQ(repeat->wait_time(), 0.05);
}

TEST(Frame, TreeDelaysAndServices) {
    SceneTree tree;
    auto* service = tree.add_service(std::make_unique<Node>("SaveManager"));
    tree.change_screen_to(std::make_unique<Node>("Title"));
    tree.step(FRAME);
    EXPECT_EQ(tree.service("SaveManager"), service);
    // A screen is not found as a service, even though both hang under the root.
    EXPECT_EQ(tree.service("Title"), nullptr);
    EXPECT_EQ(tree.current_screen()->name(), "Title");
    // A screen switch keeps the services.
    tree.change_screen_to(std::make_unique<Node>("Game"));
    tree.step(FRAME);
    EXPECT_EQ(tree.service("SaveManager"), service);
    // The service and the new screen: the old screen has been removed, not just hidden.
    EXPECT_EQ(tree.root()->child_count(), 2u);

    int fired = 0;
    // With false the delay stands still during a pause. The 10 paused steps last 0.17 s, far more
    // than its 0.05 s, and must not count.
    tree.create_delay(0.05, [&] { ++fired; }, false);
    tree.set_paused(true);
    for (int i = 0; i < 10; ++i)
        tree.step(FRAME);
    EXPECT_EQ(fired, 0);
    tree.set_paused(false);
    for (int i = 0; i < 4; ++i)
        tree.step(FRAME);
    EXPECT_EQ(fired, 1);
}

TEST(Frame, FailedScreenLoadKeepsTheCurrentScreen) {
    SceneTree tree;
    tree.change_screen_to(std::make_unique<Node>("Title"));
    tree.step(FRAME);
    // A factory reports a failed load by returning null; the old screen may be dropped only after
    // a new one exists.
    tree.set_screen_factory([](std::string const&) { return std::unique_ptr<Node>(); });
    tree.change_screen("scenes/missing");
    tree.step(FRAME);
    ASSERT_NE(tree.current_screen(), nullptr);
    EXPECT_EQ(tree.current_screen()->name(), "Title");
}
