#include "engine/core/tween.h"

#include <algorithm>

#include "engine/core/class_registry.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"

namespace engine {

Value interpolate(Value const& from, Value const& to, double weight) {
    if (from.is_number() && to.is_number())
        return from.as_real() + (to.as_real() - from.as_real()) * weight;
    if (from.is_vec2() && to.is_vec2())
        return from.as_vec2().lerp(to.as_vec2(), float(weight));
    if (from.is_color() && to.is_color())
        return from.as_color().lerp(to.as_color(), float(weight));
    return weight >= 1.0 ? to : from;
}

Value add_values(Value const& a, Value const& b) {
    if (a.is_number() && b.is_number())
        return a.as_real() + b.as_real();
    if (a.is_vec2() && b.is_vec2())
        return a.as_vec2() + b.as_vec2();
    if (a.is_color() && b.is_color()) {
        Color x = a.as_color(), y = b.as_color();
        return Color(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a);
    }
    return b;
}

// ---- Tweeners

PropertyTweener::PropertyTweener(Object* target, std::string property, Value final_value, double duration)
    : m_target(target ? target->object_id() : NO_OBJECT), m_property(std::move(property)), m_final(std::move(final_value)),
      m_duration(std::max(0.0, duration)) { }

void PropertyTweener::start() {
    Tweener::start();
    Object* target = object_from_id(m_target);
    if (!target) {
        m_finished = true;
        return;
    }
    auto current = get_property(*target, m_property);
    if (!current) {
        log::error("Tween: " + std::string(target->class_name()) + " has no property \"" + m_property + "\"");
        m_finished = true;
        return;
    }
    m_initial = m_from ? *m_from : *current;
    // A whole-number property animates through reals.
    if (m_initial.is_int())
        m_initial = m_initial.as_real();
    m_end = m_relative ? add_values(m_initial, m_final) : m_final;
}

double PropertyTweener::step(double delta) {
    if (m_finished)
        return delta;
    Object* target = object_from_id(m_target);
    if (!target) {
        // The target is gone: nothing to animate, the step goes on without it.
        m_finished = true;
        return delta;
    }
    m_elapsed += delta;
    double const active = m_elapsed - m_delay;
    if (active < 0)
        return -1;
    double const t = m_duration > 0 ? std::min(active / m_duration, 1.0) : 1.0;
    set_property(*target, m_property, interpolate(m_initial, m_end, ease(m_trans, m_ease, t)));
    if (active < m_duration)
        return -1;
    m_finished = true;
    return active - m_duration;
}

MethodTweener::MethodTweener(std::function<void(Value const&)> method, Value from, Value to, double duration)
    : m_method(std::move(method)), m_from(std::move(from)), m_to(std::move(to)), m_duration(std::max(0.0, duration)) { }

double MethodTweener::step(double delta) {
    if (m_finished)
        return delta;
    m_elapsed += delta;
    double const active = m_elapsed - m_delay;
    if (active < 0)
        return -1;
    double const t = m_duration > 0 ? std::min(active / m_duration, 1.0) : 1.0;
    m_method(interpolate(m_from, m_to, ease(m_trans, m_ease, t)));
    if (active < m_duration)
        return -1;
    m_finished = true;
    return active - m_duration;
}

double IntervalTweener::step(double delta) {
    if (m_finished)
        return delta;
    m_elapsed += delta;
    if (m_elapsed < m_duration)
        return -1;
    m_finished = true;
    return m_elapsed - m_duration;
}

double CallbackTweener::step(double delta) {
    if (m_finished)
        return delta;
    m_elapsed += delta;
    if (m_elapsed < m_delay)
        return -1;
    m_finished = true;
    if (m_callback)
        m_callback();
    return m_elapsed - m_delay;
}

// ---- Tween

Tween::Tween(SceneTree* tree, Node* bound) : m_tree(tree) {
    if (bound) {
        m_bound = bound->object_id();
        m_has_bound = true;
    }
}

std::vector<std::unique_ptr<Tweener>>& Tween::group_for_new() {
    bool const join = !m_steps.empty() && !m_chain_next && (m_parallel || m_join_next);
    m_join_next = false;
    m_chain_next = false;
    if (!join)
        m_steps.emplace_back();
    return m_steps.back();
}

PropertyTweener& Tween::tween_property(Object* target, std::string property, Value final_value, double duration) {
    auto& t = append(std::make_unique<PropertyTweener>(target, std::move(property), std::move(final_value), duration));
    t.set_trans(m_default_trans).set_ease(m_default_ease);
    return t;
}

MethodTweener& Tween::tween_method(std::function<void(Value const&)> method, Value from, Value to, double duration) {
    auto& t = append(std::make_unique<MethodTweener>(std::move(method), std::move(from), std::move(to), duration));
    t.set_trans(m_default_trans).set_ease(m_default_ease);
    return t;
}

MethodTweener& Tween::tween_method(std::function<void(double)> method, double from, double to, double duration) {
    return tween_method([method = std::move(method)](Value const& v) { method(v.as_real()); }, Value(from), Value(to), duration);
}

IntervalTweener& Tween::tween_interval(double duration) { return append(std::make_unique<IntervalTweener>(duration)); }

CallbackTweener& Tween::tween_callback(std::function<void()> callback) {
    return append(std::make_unique<CallbackTweener>(std::move(callback)));
}

void Tween::kill() { m_valid = false; }

bool Tween::should_process() const {
    if (!m_tree)
        return false;
    switch (m_pause_mode) {
    case PauseMode::Process: return true;
    case PauseMode::Stop: return !m_tree->is_paused();
    case PauseMode::Bound:
        if (m_has_bound) {
            auto const* node = dynamic_cast<Node const*>(object_from_id(m_bound));
            return node && node->can_process();
        }
        return !m_tree->is_paused();
    }
    return true;
}

void Tween::start_step(size_t index) {
    for (auto& t : m_steps[index]) {
        t->m_finished = false;
        t->start();
    }
    m_step_started = true;
}

bool Tween::advance(double delta) {
    if (!m_valid || m_done)
        return false;
    if (m_has_bound && !is_instance_valid(m_bound)) {
        m_valid = false;
        return false;
    }
    if (m_paused)
        return true;
    if (m_steps.empty()) {
        m_done = true;
        finished.emit();
        return false;
    }
    delta *= m_speed;
    m_total_elapsed += delta;
    m_started = true;
    // Guards against a loop of zero duration spinning forever in one frame.
    int empty_loops = 0;
    while (m_valid && !m_done) {
        if (!m_step_started)
            start_step(m_current);
        double leftover = delta;
        bool all_done = true;
        for (size_t i = 0; i < m_steps[m_current].size(); ++i) {
            double rest = m_steps[m_current][i]->step(delta);
            if (!m_valid)
                return false; // a callback killed the tween
            if (rest < 0)
                all_done = false;
            else
                leftover = std::min(leftover, rest);
        }
        if (!all_done)
            return true;
        step_finished.emit(int(m_current));
        delta = leftover;
        m_step_started = false;
        if (++m_current < m_steps.size())
            continue;
        m_current = 0;
        ++m_loops_done;
        loop_finished.emit(m_loops_done - 1);
        if (m_loops > 0 && m_loops_done >= m_loops) {
            m_done = true;
            finished.emit();
            return false;
        }
        if (delta <= 0 && ++empty_loops > 1)
            return true;
    }
    return m_valid && !m_done;
}

} // namespace engine
