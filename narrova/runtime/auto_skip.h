// Auto-skip: the runner passes over lines quickly. With "stop at unread" set
// it stops (and switches itself off) at the first line never shown before;
// it always stops at a choice, which needs the player.
//
// Holding Ctrl skips too, for as long as it is held, under the same
// read/unread rule. That is a permission of its own, not the enabled flag:
// the runner switches the flag off whenever skipping has to stop (a choice,
// unread text, a new story), and holding Ctrl must keep working after that.
#pragma once

#include <functional>

#include "narrova/timeline/timeline.h"

namespace narrova {

class AutoSkip {
public:
    bool is_enabled() const { return m_enabled; }
    // Announced through on_toggled whenever the flag changes.
    void set_enabled(bool enabled);
    std::function<void(bool)> on_toggled;

    bool stops_at_unread() const { return m_stop_at_unread; }
    void set_stop_at_unread(bool stop) { m_stop_at_unread = stop; }
    // Time each skipped line stays on screen.
    double seconds_per_event() const { return m_seconds_per_event; }
    void set_seconds_per_event(double seconds) { m_seconds_per_event = seconds > 0 ? seconds : 0; }

    // Whether holding Ctrl may skip at all (a skip policy can forbid it).
    bool hold_allowed() const { return m_hold_allowed; }
    void set_hold_allowed(bool allowed) { m_hold_allowed = allowed; }

    // Whether an event of this kind, read before or not, may be passed over now.
    bool can_skip(EventKind kind, bool read) const;
    // The same for skipping by holding Ctrl, whether or not the flag is on.
    bool can_skip_held(EventKind kind, bool read) const;
    // can_skip; when skipping has to stop at this event, also switches off.
    bool check(EventKind kind, bool read);

private:
    bool kind_allows(EventKind kind, bool read) const;

    double m_seconds_per_event { 0.05 };
    bool m_enabled { false };
    bool m_stop_at_unread { true };
    bool m_hold_allowed { true };
};

} // namespace narrova
