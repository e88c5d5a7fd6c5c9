// A timer node: counts down wait_time and announces timeout; repeats unless
// one_shot. It stands still while the tree is paused unless its process
// mode says otherwise.
#pragma once

#include "engine/core/node.h"

namespace engine {

class Timer : public Node {
public:
    Timer() = default;
    explicit Timer(double wait_time, bool one_shot = false) : m_wait_time(wait_time), m_one_shot(one_shot) { }

    std::string_view class_name() const override { return "Timer"; }

    double wait_time() const { return m_wait_time; }
    void set_wait_time(double seconds) { m_wait_time = seconds; }
    bool one_shot() const { return m_one_shot; }
    void set_one_shot(bool one_shot) { m_one_shot = one_shot; }
    bool autostart() const { return m_autostart; }
    void set_autostart(bool autostart) { m_autostart = autostart; }

    // Starts (or restarts) counting; a positive time also becomes the wait time.
    void start(double seconds = -1);
    void stop();
    bool is_stopped() const { return !m_running; }
    double time_left() const { return m_running ? m_time_left : 0.0; }
    // A paused timer keeps its time left.
    void set_paused(bool paused) { m_paused = paused; }
    bool is_paused() const { return m_paused; }

    Signal<> timeout;

    // Called by the tree once a frame.
    void tick(double delta);

protected:
    void enter_tree() override;
    void ready() override;

private:
    double m_wait_time { 1.0 };
    double m_time_left { 0.0 };
    bool m_one_shot { false };
    bool m_autostart { false };
    bool m_running { false };
    bool m_paused { false };
};

} // namespace engine
