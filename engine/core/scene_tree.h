// The scene tree and its frame loop. One frame, in order:
//   1. input: each queued event goes to the input handlers (topmost layer
//      first, later nodes first within a layer), then to the GUI, then to the
//      unhandled-input handlers, until one marks it handled;
//   2. timers, then tasks whose delay has run out;
//   3. tweens;
//   4. tasks waiting for the next frame, the process_frame signal, then
//      process(delta) on every processing node in tree order;
//   5. end of frame: deferred calls, the pending screen switch, deferred frees,
//      dropping of tasks whose owner is gone;
//   6. drawing (skipped when nothing changed and nobody waits for a frame);
//   7. the frame_drawn signal and the tasks waiting for a drawn frame.
// docs/engine.md has the details.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"

namespace engine {

class Timer;
class Tween;

// What draws frames; the UI layer provides it, headless tests may leave it out.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    // Whether anything on screen changed since the last drawn frame.
    virtual bool needs_redraw() const = 0;
    virtual void draw_frame(SceneTree& tree) = 0;
};

// What the GUI does with an input event; returns true when a control took it.
using GuiInputHandler = std::function<bool(InputEvent const&)>;
// Loads a screen file by resource path; set up by the screen loader.
using ScreenFactory = std::function<std::unique_ptr<Node>(std::string const& path)>;

class SceneTree {
public:
    SceneTree();
    ~SceneTree();
    SceneTree(SceneTree const&) = delete;
    SceneTree& operator=(SceneTree const&) = delete;

    // The tree the frame loop runs (the most recently created one).
    static SceneTree* current();

    Node* root() const { return m_root.get(); }

    // ---- Global services: children of the root, created before the first
    // screen, found by name, alive until the tree ends.
    Node* add_service(std::unique_ptr<Node> service);
    template<typename T>
    T* add_service(std::unique_ptr<T> service) { return static_cast<T*>(add_service(std::unique_ptr<Node>(std::move(service)))); }
    Node* service(std::string_view name) const;
    template<typename T>
    T* service_as(std::string_view name) const { return dynamic_cast<T*>(service(name)); }
    std::vector<Node*> services() const;

    // ---- Screens
    Node* current_screen() const { return m_current_screen; }
    std::string current_screen_file() const;
    // Both switch at the end of the frame; the old screen is freed then.
    void change_screen(std::string path);
    void change_screen_to(std::unique_ptr<Node> screen);
    void set_screen_factory(ScreenFactory factory) { m_screen_factory = std::move(factory); }
    ScreenFactory const& screen_factory() const { return m_screen_factory; }

    // ---- The frame loop
    void step(double delta);
    void push_input(InputEvent event);
    // Dispatches one event now (phase 1 of a frame for one event).
    void dispatch_input(InputEvent const& event);
    void set_input_as_handled() { m_input_handled = true; }
    bool is_input_handled() const { return m_input_handled; }
    void set_gui_input_handler(GuiInputHandler handler) { m_gui_input = std::move(handler); }
    void call_deferred(std::function<void()> call);
    void queue_delete(Node* node);

    void set_paused(bool paused);
    bool is_paused() const { return m_paused; }

    double time() const { return m_time; }
    uint64_t frame_count() const { return m_frame; }
    double last_delta() const { return m_last_delta; }

    // ---- Drawing
    void set_renderer(FrameRenderer* renderer) { m_renderer = renderer; }
    FrameRenderer* renderer() const { return m_renderer; }
    // The next frame is drawn even if nothing changed.
    void request_draw() { m_draw_requested = true; }
    uint64_t drawn_frame_count() const { return m_drawn_frames; }

    // ---- Animations
    std::shared_ptr<Tween> create_tween();
    std::shared_ptr<Tween> create_tween_for(Node* bound);
    size_t running_tween_count() const;

    // ---- The window, as the platform reports it
    // The close button: quits unless auto-accept is off, in which case the
    // handlers of window_close_requested decide.
    void notify_close_request();
    void set_auto_accept_quit(bool accept) { m_auto_accept_quit = accept; }
    bool auto_accept_quit() const { return m_auto_accept_quit; }
    void notify_focus(bool focused);
    bool has_focus() const { return m_focused; }
    void notify_window_resized();

    // ---- Ending
    void quit(int exit_code = 0);
    bool quit_requested() const { return m_quit_requested; }
    int exit_code() const { return m_exit_code; }

    // ---- Events
    Signal<> process_frame;
    Signal<> frame_drawn;
    Signal<Node*> screen_changed;
    Signal<> window_close_requested;
    Signal<bool> window_focus_changed;
    Signal<> window_resized;
    Signal<Node*> node_added;
    Signal<Node*> node_removed;

    // ---- Used by the awaitables, timers and nodes
    void wait_next_frame(detail::WaitRef ref) { m_next_frame_waits.push_back(ref); }
    void wait_frame_drawn(detail::WaitRef ref) { m_frame_drawn_waits.push_back(ref); }
    void wait_delay(detail::WaitRef ref, ObjectId owner, double seconds);
    void timer_started(Timer* timer);
    // A one-shot delay of the tree: calls back after seconds of game time.
    // process_always keeps it running while the tree is paused.
    void create_delay(double seconds, std::function<void()> callback, bool process_always = true, Node const* owner = nullptr);
    void node_entered(Node* node);
    void node_exited(Node* node);

private:
    void dispatch_to_handlers(InputEvent const& event, bool unhandled);
    std::vector<Node*> input_handlers(bool unhandled) const;
    void run_timers(double delta);
    void run_delays(double delta);
    void run_tweens(double delta);
    void run_process(double delta);
    void end_of_frame();
    void switch_screen();
    void free_queued();
    void draw();

    struct DelayWait {
        detail::WaitRef ref;
        ObjectId owner;
        double remaining;
    };

    std::unique_ptr<Node> m_root;
    Node* m_current_screen { nullptr };
    std::unique_ptr<Node> m_pending_screen;
    std::string m_pending_screen_path;
    bool m_screen_change_pending { false };
    ScreenFactory m_screen_factory;

    std::vector<InputEvent> m_input_queue;
    GuiInputHandler m_gui_input;
    bool m_input_handled { false };

    std::vector<std::function<void()>> m_deferred;
    std::vector<ObjectId> m_delete_queue;
    std::vector<ObjectId> m_timers;
    std::vector<std::shared_ptr<Tween>> m_tweens;
    std::vector<detail::WaitRef> m_next_frame_waits;
    std::vector<detail::WaitRef> m_next_frame_due;
    std::vector<detail::WaitRef> m_frame_drawn_waits;
    std::vector<DelayWait> m_delays;
    struct TreeDelay {
        double remaining;
        std::function<void()> callback;
        bool process_always;
        ObjectId owner;
    };
    std::vector<TreeDelay> m_tree_delays;

    FrameRenderer* m_renderer { nullptr };
    bool m_draw_requested { true };
    uint64_t m_drawn_frames { 0 };

    bool m_paused { false };
    double m_time { 0 };
    double m_last_delta { 0 };
    uint64_t m_frame { 0 };
    bool m_quit_requested { false };
    bool m_auto_accept_quit { true };
    bool m_focused { true };
    int m_exit_code { 0 };
    SceneTree* m_previous_current { nullptr };
};

} // namespace engine
