#include "engine/core/timer.h"

#include "engine/core/scene_tree.h"

namespace engine {

void Timer::start(double seconds) {
    if (seconds > 0)
        m_wait_time = seconds;
    m_time_left = m_wait_time;
    m_running = true;
    if (auto* t = tree())
        t->timer_started(this);
}

void Timer::stop() { m_running = false; }

void Timer::enter_tree() {
    if (m_running)
        tree()->timer_started(this);
}

void Timer::ready() {
    if (m_autostart && !m_running)
        start();
}

void Timer::tick(double delta) {
    if (!m_running || m_paused || !can_process())
        return;
    m_time_left -= delta;
    if (m_time_left > 0)
        return;
    if (m_one_shot) {
        m_running = false;
        m_time_left = 0;
    } else {
        // Keep the period exact across frames, but never fire twice in one frame.
        m_time_left += m_wait_time;
        if (m_time_left <= 0)
            m_time_left = m_wait_time;
    }
    timeout.emit();
}

} // namespace engine
