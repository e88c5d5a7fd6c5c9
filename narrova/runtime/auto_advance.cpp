/*
 * Turns a line's visible length into a waiting time and compares it with the time already passed.
 * The setters clean their input, delay_for() computes the delay, and is_due() weighs it against
 * the switch and the voice. No clock is kept here: the caller supplies the elapsed time.
 */
#include "narrova/runtime/auto_advance.h"

#include <cmath>

namespace narrova {

namespace {

double non_negative(double v) { return std::isfinite(v) && v > 0 ? v : 0.0; }

} // namespace

size_t count_visible_characters(std::string_view bbcode) {
    size_t count = 0;
    for (size_t i = 0; i < bbcode.size(); ++i) {
        if (bbcode[i] == '[') {
            // A '[' with no ']' after it counts as an ordinary character: "[b]Hi[/b]" gives 2,
            // "a[b" gives 3.
            auto end = bbcode.find(']', i);
            if (end != std::string_view::npos) {
                i = end;
                continue;
            }
        }
        // Count lead bytes only: continuation bytes are 10xxxxxx.
        if ((static_cast<unsigned char>(bbcode[i]) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

void AutoAdvance::set_enabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (on_toggled)
        on_toggled(enabled);
}

void AutoAdvance::set_base_delay(double seconds) { m_base_delay = non_negative(seconds); }
void AutoAdvance::set_per_character_delay(double seconds) { m_per_character_delay = non_negative(seconds); }
void AutoAdvance::set_delay_multiplier(double multiplier) { m_multiplier = non_negative(multiplier); }

// With the default settings, 25 visible characters give (1.0 + 0.08 × 25) × 1.0 = 3 seconds.
double AutoAdvance::delay_for(std::string_view text) const {
    return (m_base_delay + m_per_character_delay * double(count_visible_characters(text))) * m_multiplier;
}

bool AutoAdvance::is_due(double elapsed, std::string_view text, bool voice_playing) const {
    if (!m_enabled || (m_wait_for_voice && voice_playing))
        return false;
    return elapsed >= delay_for(text);
}

} // namespace narrova
