// Auto-advance: after a line is fully shown, the runner goes on by itself
// once a delay has passed. The delay grows with the length of the line and is
// scaled by the player's speed setting (a multiplier of 0 means no waiting).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace narrova {

// Characters a reader sees: UTF-8 code points outside [BBCode] tags.
size_t count_visible_characters(std::string_view bbcode);

class AutoAdvance {
public:
    // The "until user input" switch: on until the player advances by hand or
    // switches it off. Every change is announced through on_toggled.
    bool is_enabled() const { return m_enabled; }
    void set_enabled(bool enabled);
    std::function<void(bool)> on_toggled;

    double base_delay() const { return m_base_delay; }
    void set_base_delay(double seconds);
    double per_character_delay() const { return m_per_character_delay; }
    void set_per_character_delay(double seconds);
    double delay_multiplier() const { return m_multiplier; }
    void set_delay_multiplier(double multiplier);
    // When set, a line with its voice still playing waits for the voice to end.
    bool waits_for_voice() const { return m_wait_for_voice; }
    void set_wait_for_voice(bool wait) { m_wait_for_voice = wait; }

    // (base + per character × visible characters) × multiplier, in seconds.
    double delay_for(std::string_view text) const;
    // Whether to go on, `elapsed` seconds after the line became fully visible.
    bool is_due(double elapsed, std::string_view text, bool voice_playing) const;

private:
    double m_base_delay { 1.0 };
    double m_per_character_delay { 0.08 };
    double m_multiplier { 1.0 };
    bool m_wait_for_voice { false };
    bool m_enabled { false };
};

} // namespace narrova
