// Tweens: animations of properties over time, built from steps that run in
// sequence (or in parallel within a step), with intervals, callbacks and
// loops. A tween bound to a node runs only while the node can process and
// ends silently, without `finished`, when the node is freed.
//
//     auto tween = panel->create_tween();
//     tween->tween_property(panel, "position:x", 192.0, 0.4).set_trans(Transition::Back).set_ease(Ease::Out);
//     tween->tween_interval(1.6);
//     tween->tween_property(panel, "position:x", 0.0, 0.4);
//     co_await tween->finished;
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/easing.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/core/value.h"

namespace engine {

class Node;
class SceneTree;

class Tweener {
public:
    virtual ~Tweener() = default;
    virtual void start() { m_elapsed = 0; }
    // Advances by delta; returns the part of delta left over once finished,
    // or a negative number while still running.
    virtual double step(double delta) = 0;
    bool finished() const { return m_finished; }

protected:
    double m_elapsed { 0 };
    bool m_finished { false };
    friend class Tween;
};

class PropertyTweener : public Tweener {
public:
    PropertyTweener(Object* target, std::string property, Value final_value, double duration);

    PropertyTweener& set_trans(Transition t) { m_trans = t; return *this; }
    PropertyTweener& set_ease(Ease e) { m_ease = e; return *this; }
    PropertyTweener& set_delay(double seconds) { m_delay = seconds; return *this; }
    // Start from this value instead of the property's value when the step starts.
    PropertyTweener& from(Value initial) { m_from = std::move(initial); return *this; }
    PropertyTweener& from_current() { m_from.reset(); return *this; }
    // The final value is added to the start value.
    PropertyTweener& as_relative() { m_relative = true; return *this; }

    void start() override;
    double step(double delta) override;

private:
    ObjectId m_target;
    std::string m_property;
    Value m_final;
    Value m_initial;
    Value m_end;
    std::optional<Value> m_from;
    double m_duration;
    double m_delay { 0 };
    Transition m_trans { Transition::Linear };
    Ease m_ease { Ease::InOut };
    bool m_relative { false };
    friend class Tween;
};

class MethodTweener : public Tweener {
public:
    MethodTweener(std::function<void(Value const&)> method, Value from, Value to, double duration);
    MethodTweener& set_trans(Transition t) { m_trans = t; return *this; }
    MethodTweener& set_ease(Ease e) { m_ease = e; return *this; }
    MethodTweener& set_delay(double seconds) { m_delay = seconds; return *this; }
    double step(double delta) override;

private:
    std::function<void(Value const&)> m_method;
    Value m_from;
    Value m_to;
    double m_duration;
    double m_delay { 0 };
    Transition m_trans { Transition::Linear };
    Ease m_ease { Ease::InOut };
    friend class Tween;
};

class IntervalTweener : public Tweener {
public:
    explicit IntervalTweener(double duration) : m_duration(duration) { }
    double step(double delta) override;

private:
    double m_duration;
};

class CallbackTweener : public Tweener {
public:
    explicit CallbackTweener(std::function<void()> callback) : m_callback(std::move(callback)) { }
    CallbackTweener& set_delay(double seconds) { m_delay = seconds; return *this; }
    double step(double delta) override;

private:
    std::function<void()> m_callback;
    double m_delay { 0 };
};

class Tween : public Object {
public:
    enum class PauseMode { Bound, Stop, Process };

    Tween(SceneTree* tree, Node* bound);

    std::string_view class_name() const override { return "Tween"; }

    // ---- Building
    PropertyTweener& tween_property(Object* target, std::string property, Value final_value, double duration);
    MethodTweener& tween_method(std::function<void(Value const&)> method, Value from, Value to, double duration);
    MethodTweener& tween_method(std::function<void(double)> method, double from, double to, double duration);
    IntervalTweener& tween_interval(double duration);
    CallbackTweener& tween_callback(std::function<void()> callback);
    // All following tweeners run together in one step.
    Tween& set_parallel(bool parallel = true) { m_parallel = parallel; return *this; }
    // The next tweener joins the previous one's step.
    Tween& parallel() { m_join_next = true; return *this; }
    // The next tweener starts a new step even in parallel mode.
    Tween& chain() { m_chain_next = true; return *this; }
    // 0 loops forever.
    Tween& set_loops(int loops = 0) { m_loops = loops; return *this; }
    // Defaults for the property and method tweeners added after this.
    Tween& set_trans(Transition t) { m_default_trans = t; return *this; }
    Tween& set_ease(Ease e) { m_default_ease = e; return *this; }
    Tween& set_speed_scale(double scale) { m_speed = scale; return *this; }
    Tween& set_pause_mode(PauseMode mode) { m_pause_mode = mode; return *this; }

    // ---- Running
    void kill();
    void pause() { m_paused = true; }
    void play() { m_paused = false; }
    bool is_running() const { return is_valid() && !m_paused; }
    // False once finished, killed or bound to a node that is gone.
    bool is_valid() const { return m_valid && !m_done && (!m_has_bound || is_instance_valid(m_bound)); }
    int loops_done() const { return m_loops_done; }
    double elapsed() const { return m_total_elapsed; }

    // Advances the tween; false once it has ended (finished, killed or lost its node).
    bool advance(double delta);
    // Whether the tween should advance this frame, given pausing.
    bool should_process() const;

    Signal<> finished;
    Signal<int> loop_finished;
    Signal<int> step_finished;

private:
    std::vector<std::unique_ptr<Tweener>>& group_for_new();
    template<typename T>
    T& append(std::unique_ptr<T> tweener) {
        T& ref = *tweener;
        group_for_new().push_back(std::move(tweener));
        return ref;
    }
    void start_step(size_t index);

    SceneTree* m_tree;
    ObjectId m_bound { NO_OBJECT };
    bool m_has_bound { false };
    std::vector<std::vector<std::unique_ptr<Tweener>>> m_steps;
    size_t m_current { 0 };
    bool m_started { false };
    bool m_step_started { false };
    bool m_parallel { false };
    bool m_join_next { false };
    bool m_chain_next { false };
    int m_loops { 1 };
    int m_loops_done { 0 };
    double m_speed { 1.0 };
    double m_total_elapsed { 0 };
    Transition m_default_trans { Transition::Linear };
    Ease m_default_ease { Ease::InOut };
    PauseMode m_pause_mode { PauseMode::Bound };
    bool m_valid { true };
    bool m_paused { false };
    bool m_done { false };
};

// Interpolates numbers, vectors and colours; other values jump at the end.
Value interpolate(Value const& from, Value const& to, double weight);
Value add_values(Value const& a, Value const& b);

} // namespace engine
