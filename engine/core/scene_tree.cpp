/*
 * Runs the program frame by frame over one node tree. A step advances the clock, dispatches queued
 * input, runs timers, delays, tweens and node processing, then settles deferred calls, the screen
 * change and deletions, and draws last. Handlers may add or free nodes at almost any point, so
 * input, timers and processing go over copied lists and check object ids before use. Screen
 * changes and deletions are only recorded when asked for and take effect at the end of the frame.
 */
#include "engine/core/scene_tree.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"

namespace engine {

namespace {
SceneTree* g_current = nullptr;

// The root: a plain node that knows it is the top of the tree.
class RootNode final : public Node {
public:
    // Absolute paths begin with this name, as in /root/Music.
    RootNode() : Node("root") { set_screen_root(true); }
    std::string_view class_name() const override { return "Node"; }
};
} // namespace

// The previous current tree is remembered so that the destructor can put it back. The root has no
// parent whose add_child would run its enter and ready passes, so they are started here.
SceneTree::SceneTree() : m_root(std::make_unique<RootNode>()), m_previous_current(g_current) {
    g_current = this;
    m_root->propagate_enter(this);
    m_root->propagate_ready();
}

SceneTree::~SceneTree() {
    // Tasks go before nodes: their frames may hold links into the tree.
    detail::drop_all_tasks();
    m_tweens.clear();
    // The exit pass runs before the root is freed, so exit handlers still find the tree in place.
    m_root->propagate_exit();
    m_pending_screen.reset();
    m_root.reset();
    if (g_current == this)
        g_current = m_previous_current;
}

SceneTree* SceneTree::current() { return g_current; }

// ---- Services

Node* SceneTree::add_service(std::unique_ptr<Node> service) {
    if (!service)
        return nullptr;
    // add_child would give a duplicate a numbered name, and lookups by name would then miss it. A
    // clash is refused instead, and the node passed in is destroyed.
    if (this->service(service->name())) {
        log::error("SceneTree: a service named " + service->name() + " already exists");
        return nullptr;
    }
    // Services sit before the current screen, so they process and draw under it.
    Node* raw = m_root->add_child(std::move(service));
    // add_child has appended the service after the screen. Moving it to the screen's index pushes
    // the screen up by one: A, Screen, B becomes A, B, Screen.
    if (m_current_screen)
        m_root->move_child(raw, m_current_screen->index_in_parent());
    return raw;
}

Node* SceneTree::service(std::string_view name) const {
    Node* n = m_root->find_child(name);
    // The current screen is also a child of the root, but does not count as a service.
    return n && n != m_current_screen ? n : nullptr;
}

std::vector<Node*> SceneTree::services() const {
    std::vector<Node*> out;
    for (Node* n : m_root->children())
        if (n != m_current_screen)
            out.push_back(n);
    return out;
}

// ---- Screens

std::string SceneTree::current_screen_file() const { return m_current_screen ? m_current_screen->screen_file() : std::string(); }

// Records the request for switch_screen. Each of the two change functions clears what the other
// one stored, so the last call in a frame wins.
void SceneTree::change_screen(std::string path) {
    m_pending_screen.reset();
    m_pending_screen_path = std::move(path);
    m_screen_change_pending = true;
}

// A null screen is accepted: it closes the current screen and leaves none open.
void SceneTree::change_screen_to(std::unique_ptr<Node> screen) {
    m_pending_screen = std::move(screen);
    m_pending_screen_path.clear();
    m_screen_change_pending = true;
}

void SceneTree::switch_screen() {
    if (!m_screen_change_pending)
        return;
    // Cleared before any handler can run, so a change requested during the switch is kept for the
    // next frame.
    m_screen_change_pending = false;
    std::unique_ptr<Node> next = std::move(m_pending_screen);
    if (!m_pending_screen_path.empty()) {
        if (!m_screen_factory) {
            log::error("SceneTree: cannot open " + m_pending_screen_path + ": no screen loader");
            return;
        }
        next = m_screen_factory(m_pending_screen_path);
        if (!next) {
            // The loader has logged why; the current screen stays.
            return;
        }
        // A screen file also makes the node a screen root, so its unique names stay its own even
        // if the loader set nothing.
        if (next->screen_file().empty())
            next->set_screen_file(m_pending_screen_path);
    }
    // The new screen is already built, so a failed load has left the old one untouched. The old
    // one is freed before the new one is added, so a name used by both needs no suffix.
    if (m_current_screen) {
        Node* old = m_current_screen;
        m_current_screen = nullptr;
        auto owned = m_root->remove_child(old);
        owned.reset();
    }
    if (next) {
        // The pointer is set once add_child returns, so while the new screen's enter and ready
        // handlers run there is still no current screen.
        m_current_screen = m_root->add_child(std::move(next));
        screen_changed.emit(m_current_screen);
    }
}

// ---- Frame loop

void SceneTree::push_input(InputEvent event) { m_input_queue.push_back(std::move(event)); }

void SceneTree::call_deferred(std::function<void()> call) { m_deferred.push_back(std::move(call)); }

// Stored by id, so a node that is freed earlier by other means is simply not found later.
void SceneTree::queue_delete(Node* node) { m_delete_queue.push_back(node->object_id()); }

void SceneTree::set_paused(bool paused) { m_paused = paused; }

void SceneTree::notify_close_request() {
    window_close_requested.emit();
    // Read after the signal, so a handler that changes the setting still decides this request.
    if (m_auto_accept_quit)
        quit();
}

void SceneTree::notify_focus(bool focused) {
    if (focused == m_focused)
        return;
    m_focused = focused;
    window_focus_changed.emit(focused);
}

void SceneTree::notify_window_resized() {
    m_draw_requested = true;
    window_resized.emit();
}

// Sets the request and the code only; a step in progress runs to its end.
void SceneTree::quit(int exit_code) {
    m_quit_requested = true;
    m_exit_code = exit_code;
}

void SceneTree::step(double delta) {
    ++m_frame;
    m_last_delta = delta;
    m_time += delta;
    // Tasks that wait for the next frame: those waiting when this frame
    // begins; a task that waits again during this frame resumes next frame.
    m_next_frame_due = std::move(m_next_frame_waits);
    // A moved-from vector has no guaranteed content, so it is cleared before it is used again. The
    // other queues here follow the same pattern.
    m_next_frame_waits.clear();

    // Events pushed by a handler land in the emptied queue and wait for the next step.
    auto events = std::move(m_input_queue);
    m_input_queue.clear();
    for (auto const& event : events)
        dispatch_input(event);

    run_timers(delta);
    run_delays(delta);
    run_tweens(delta);
    run_process(delta);
    // Settling before drawing means that the frame shows the new screen and not the nodes just
    // freed.
    end_of_frame();
    draw();
}

std::vector<Node*> SceneTree::input_handlers(bool unhandled) const {
    // Tree order, then reversed: the node drawn last (on top) hears first.
    std::vector<Node*> nodes;
    std::vector<Node*> stack { m_root.get() };
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (unhandled ? n->is_processing_unhandled_input() : n->is_processing_input())
            nodes.push_back(n);
        // Pushed last to first, so children are popped in their own order. A root R with children
        // A and B, where A holds A1, is visited as R, A, A1, B and heard as B, A1, A, R.
        for (size_t i = n->child_count(); i-- > 0;)
            stack.push_back(n->child(i));
    }
    std::reverse(nodes.begin(), nodes.end());
    // The stable sort keeps that reversed order among nodes on the same layer.
    std::stable_sort(nodes.begin(), nodes.end(), [](Node* a, Node* b) { return a->layer_order() > b->layer_order(); });
    return nodes;
}

void SceneTree::dispatch_to_handlers(InputEvent const& event, bool unhandled) {
    auto nodes = input_handlers(unhandled);
    // Ids are copied before the first handler runs; later a pointer may refer to a freed node and
    // could not be asked for its id.
    std::vector<ObjectId> ids;
    ids.reserve(nodes.size());
    for (Node* n : nodes)
        ids.push_back(n->object_id());
    for (size_t i = 0; i < nodes.size() && !m_input_handled; ++i) {
        // A handler may free others; only the living hear the event.
        if (!is_instance_valid(ids[i]) || !nodes[i]->is_inside_tree() || !nodes[i]->can_process())
            continue;
        if (unhandled)
            nodes[i]->unhandled_input(event);
        else
            nodes[i]->input(event);
    }
}

// Offers the event to the input handlers, then to the GUI, then to the unhandled-input handlers,
// and stops at the first stage that takes it. InputState is updated first, so handlers read a
// state that includes this event.
void SceneTree::dispatch_input(InputEvent const& event) {
    InputState::instance().update(event);
    m_input_handled = false;
    m_draw_requested = true;
    dispatch_to_handlers(event, false);
    if (!m_input_handled && m_gui_input && m_gui_input(event))
        m_input_handled = true;
    if (!m_input_handled)
        dispatch_to_handlers(event, true);
    m_input_handled = false;
}

void SceneTree::timer_started(Timer* timer) {
    auto id = timer->object_id();
    // A restarted timer may still be listed; a second entry would tick it twice in a frame.
    if (std::find(m_timers.begin(), m_timers.end(), id) == m_timers.end())
        m_timers.push_back(id);
}

void SceneTree::create_delay(double seconds, std::function<void()> callback, bool process_always, Node const* owner) {
    m_tree_delays.push_back({ seconds, std::move(callback), process_always, owner ? owner->object_id() : NO_OBJECT });
}

void SceneTree::run_timers(double delta) {
    // A copy, because a tick may start other timers and so change m_timers.
    auto timers = m_timers;
    for (ObjectId id : timers) {
        auto* timer = dynamic_cast<Timer*>(object_from_id(id));
        if (timer && timer->is_inside_tree())
            timer->tick(delta);
    }
    // Each id is looked up afresh, since a tick may have freed timers. Stopped timers and those
    // outside the tree drop out until timer_started lists them again.
    std::erase_if(m_timers, [](ObjectId id) {
        auto* timer = dynamic_cast<Timer*>(object_from_id(id));
        return !timer || timer->is_stopped() || !timer->is_inside_tree();
    });

    // Tree delays: index loop, a callback may add new ones (they start next frame).
    size_t const count = m_tree_delays.size();
    std::vector<std::function<void()>> due;
    for (size_t i = 0; i < count; ++i) {
        auto& d = m_tree_delays[i];
        // A delay whose owner is gone does not fire; its empty callback marks it for removal
        // below.
        if (d.owner != NO_OBJECT && !is_instance_valid(d.owner)) {
            d.remaining = -1e300;
            d.callback = nullptr;
            continue;
        }
        if (!d.process_always && m_paused)
            continue;
        d.remaining -= delta;
        // At steps of 0.02, a delay of 0.05 falls to 0.03, 0.01 and -0.01 and fires in the third.
        if (d.remaining <= 0) {
            due.push_back(std::move(d.callback));
            d.callback = nullptr;
        }
    }
    // The list is tidied before the callbacks run, so they can add delays without disturbing the
    // loop above.
    std::erase_if(m_tree_delays, [](TreeDelay const& d) { return !d.callback; });
    for (auto& callback : due)
        if (callback)
            callback();
}

void SceneTree::wait_delay(detail::WaitRef ref, ObjectId owner, double seconds) { m_delays.push_back({ ref, owner, seconds }); }

void SceneTree::run_delays(double delta) {
    std::vector<detail::WaitRef> due;
    size_t const count = m_delays.size();
    for (size_t i = 0; i < count; ++i) {
        auto& d = m_delays[i];
        // The waiting task no longer exists. An emptied ref is what marks an entry for the erase
        // below.
        if (!detail::resolve(d.ref)) {
            d.remaining = -1;
            d.ref = {};
            continue;
        }
        // The wait stands still while its owner node cannot process, for example during a pause.
        // With no owner, or one that has been freed, time keeps running.
        bool runs = true;
        if (d.owner != NO_OBJECT)
            if (auto const* node = dynamic_cast<Node const*>(object_from_id(d.owner)))
                runs = node->can_process();
        if (runs)
            d.remaining -= delta;
        if (d.remaining <= 0) {
            due.push_back(d.ref);
            d.ref = {};
        }
    }
    // Tasks resume after the erase, so one that waits again appends to a settled list.
    std::erase_if(m_delays, [](DelayWait const& d) { return d.ref.slot == 0; });
    for (auto ref : due)
        detail::resume_waiting(ref);
}

std::shared_ptr<Tween> SceneTree::create_tween() { return create_tween_for(nullptr); }

std::shared_ptr<Tween> SceneTree::create_tween_for(Node* bound) {
    auto tween = std::make_shared<Tween>(this, bound);
    m_tweens.push_back(tween);
    return tween;
}

size_t SceneTree::running_tween_count() const {
    return size_t(std::count_if(m_tweens.begin(), m_tweens.end(), [](auto const& t) { return t->is_running(); }));
}

void SceneTree::run_tweens(double delta) {
    // Tweens created while stepping start next frame.
    size_t const count = m_tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // The copied pointer keeps the tween alive even if advance creates tweens and the vector
        // reallocates.
        auto tween = m_tweens[i];
        if (!tween->is_valid())
            continue;
        if (!tween->should_process())
            continue;
        tween->advance(delta);
        m_draw_requested = true;
    }
    std::erase_if(m_tweens, [](auto const& t) { return !t->is_valid(); });
}

void SceneTree::run_process(double delta) {
    // These waits were set aside at the start of step. They resume before process_frame is emitted
    // and before any node is processed.
    auto waits = std::move(m_next_frame_due);
    m_next_frame_due.clear();
    for (auto ref : waits)
        detail::resume_waiting(ref);
    process_frame.emit();

    // Collected after the resumed tasks and the signal, so nodes they add are processed in this
    // frame; nodes added by process itself start in the next.
    std::vector<Node*> nodes;
    std::vector<Node*> stack { m_root.get() };
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->is_processing())
            nodes.push_back(n);
        for (size_t i = n->child_count(); i-- > 0;)
            stack.push_back(n->child(i));
    }
    std::vector<ObjectId> ids;
    ids.reserve(nodes.size());
    for (Node* n : nodes)
        ids.push_back(n->object_id());
    for (size_t i = 0; i < nodes.size(); ++i)
        if (is_instance_valid(ids[i]) && nodes[i]->is_inside_tree() && nodes[i]->can_process())
            nodes[i]->process(delta);
}

void SceneTree::end_of_frame() {
    // Deferred calls may defer more; those run in this same pass, up to a bound.
    for (int round = 0; round < 16 && !m_deferred.empty(); ++round) {
        // Each round takes the whole queue. Calls left after 16 rounds stay queued for the next
        // frame, so a call that keeps deferring itself cannot hang this one.
        auto calls = std::move(m_deferred);
        m_deferred.clear();
        for (auto& call : calls)
            call();
    }
    // Switching first lets free_queued also handle nodes that the old screen's exit handlers
    // queued.
    switch_screen();
    free_queued();
    detail::sweep_dead_tasks();
}

void SceneTree::free_queued() {
    // Exit handlers may queue further nodes; they are freed in later rounds, and any left over
    // wait for the next frame.
    for (int round = 0; round < 16 && !m_delete_queue.empty(); ++round) {
        auto queue = std::move(m_delete_queue);
        m_delete_queue.clear();
        for (ObjectId id : queue) {
            auto* node = dynamic_cast<Node*>(object_from_id(id));
            if (!node)
                continue;
            if (node == m_current_screen)
                m_current_screen = nullptr;
            // A node without a parent has been detached since it was queued and belongs to whoever
            // took it, so it is left alone.
            if (Node* parent = node->parent()) {
                auto owned = parent->remove_child(node);
                owned.reset();
            }
        }
    }
}

void SceneTree::draw() {
    // A task waiting for a drawn frame forces a draw even if nothing has changed.
    bool const must = !m_frame_drawn_waits.empty() || m_draw_requested;
    if (m_renderer) {
        if (must || m_renderer->needs_redraw()) {
            m_renderer->draw_frame(*this);
            ++m_drawn_frames;
        }
    } else {
        // Without a renderer every step counts as drawn, so the counter still advances.
        ++m_drawn_frames;
    }
    // Cleared before the signal and the resumed tasks, so a redraw they request holds for the next
    // frame.
    m_draw_requested = false;
    frame_drawn.emit();
    auto waits = std::move(m_frame_drawn_waits);
    m_frame_drawn_waits.clear();
    for (auto ref : waits)
        detail::resume_waiting(ref);
}

void SceneTree::node_entered(Node* node) {
    m_draw_requested = true;
    node_added.emit(node);
}

void SceneTree::node_exited(Node* node) {
    m_draw_requested = true;
    // Covers a screen that leaves by another way than switch_screen, such as a direct
    // remove_child, and so avoids a stale pointer.
    if (node == m_current_screen)
        m_current_screen = nullptr;
    node_removed.emit(node);
}

} // namespace engine
