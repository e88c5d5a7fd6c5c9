// What the interpreter asks of whoever shows the story. The dialogue screen
// implements it; tests record the calls. Every method has an empty default so
// a host overrides only what it shows.
#pragma once

#include <string>
#include <vector>

#include "engine/core/value.h"

namespace narrova {

struct ShownText {
    std::string speaker_id;   // character id, or empty for narration and ad-hoc speakers
    std::string speaker_name; // display name; empty for narration
    engine::Color speaker_color;
    // False for narration and for speakers without a definition, who take the
    // name label's own colour.
    bool has_speaker_color { false };
    std::string portrait;     // portrait name the line asks for, if any
    std::string text;         // variables filled in, glossary marked, BBCode kept
    bool was_read { false };  // seen in an earlier run (before this showing)
};

struct ShownPortrait {
    std::string character; // id
    std::string portrait;  // portrait name
    std::string image;     // the portrait's image path from the character book
    int position { 1 };
};

struct ShownChoice {
    std::string text;
    bool enabled { true };
};

class RunnerHost {
public:
    virtual ~RunnerHost() = default;

    virtual void timeline_started(std::string const& /*path*/) { }
    // with_effects: the screen may animate characters, background and audio out.
    virtual void timeline_ended(bool /*with_effects*/) { }

    virtual void show_text(ShownText const&) { }
    virtual void show_choices(std::vector<ShownChoice> const&) { }

    virtual void character_joined(ShownPortrait const&) { }
    virtual void character_updated(ShownPortrait const&) { }
    virtual void character_left(std::string const& /*character*/) { }
    // An empty path clears the background.
    virtual void background_changed(std::string const& /*path*/, std::string const& /*transition*/, double /*duration*/) { }
    // settings: the channel's defaults with the line's overrides laid over them.
    virtual void audio_started(std::string const& /*channel*/, std::string const& /*path*/, engine::Dict const& /*settings*/) { }
    virtual void audio_stopped(std::string const& /*channel*/, double /*fade*/) { }
    virtual void wait_started(double /*seconds*/) { }

    // After load_full_state: rebuild portraits, background and audio from the
    // interpreter's getters, without transitions. The current event is
    // shown again right after.
    virtual void state_restored() { }
};

} // namespace narrova
