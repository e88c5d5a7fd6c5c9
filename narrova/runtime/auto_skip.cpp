/*
 * Decides from an event's kind and read state whether it may be passed over; the enabled flag and
 * the Ctrl permission are separate gates in front of the same kind_allows() rule.
 */
#include "narrova/runtime/auto_skip.h"

namespace narrova {

void AutoSkip::set_enabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (on_toggled)
        on_toggled(enabled);
}

bool AutoSkip::kind_allows(EventKind kind, bool read) const {
    switch (kind) {
    case EventKind::Text: return read || !m_stop_at_unread;
    case EventKind::Choice:
    case EventKind::Call:
    case EventKind::End: return false;
    default: return true;
    }
}

bool AutoSkip::can_skip(EventKind kind, bool read) const { return m_enabled && kind_allows(kind, read); }

bool AutoSkip::can_skip_held(EventKind kind, bool read) const { return m_hold_allowed && kind_allows(kind, read); }

bool AutoSkip::check(EventKind kind, bool read) {
    bool skip = can_skip(kind, read);
    // A Call or End refuses the skip too but leaves the flag on, so skipping can resume after a
    // call.
    if (m_enabled && !skip && (kind == EventKind::Text || kind == EventKind::Choice))
        set_enabled(false);
    return skip;
}

} // namespace narrova
