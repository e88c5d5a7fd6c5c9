// Plays timelines: walks a timeline's events, keeps what the story shows
// (text, speaker, portraits, background, audio channels), the variables and
// the history, and hands every visible effect to a RunnerHost.
//
// The runner stops at lines (until advance()), choices (until choose()),
// waits (until update() has counted the time down) and operations that
// suspend (until finish_call()). Everything else runs through at once.
//
// Re-entrancy: a registered operation or host method may call end(),
// set_paused() and the variable store while the runner is inside a step;
// start(), advance(), choose() and load_full_state() are refused (and
// logged) until the step is over.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"
#include "narrova/runtime/history.h"
#include "narrova/runtime/runner_host.h"
#include "narrova/runtime/variable_store.h"
#include "narrova/timeline/timeline.h"
#include "narrova/timeline/timeline_library.h"

namespace narrova {

class Glossary;
class ReadTracker;

// An operation timelines may call by name. Returning Suspended keeps the
// runner at the call until finish_call().
enum class CallOutcome { Done, Suspended };
using Operation = std::function<CallOutcome(engine::List const& arguments)>;
// Asked for names registered nowhere else, so that a service registry (the
// engine's operations marked callable from timelines) can serve calls without
// copying every name in. Gives null for a name it does not allow.
using OperationLookup = std::function<Operation(std::string const& name)>;

class Interpreter {
public:
    // Running: inside a step (seen only by operations and host methods).
    enum class Status { Idle, Running, ShowingText, AwaitingChoice, Waiting, InCall };

    explicit Interpreter(TimelineLibrary& library, RunnerHost* host = nullptr);

    void set_host(RunnerHost* host) { m_host = host; }
    void set_read_tracker(ReadTracker* tracker) { m_read = tracker; }
    void set_glossary(Glossary const* glossary) { m_glossary = glossary; }

    // ---- Playing ----
    // Starts a timeline by name (see TimelineLibrary), at a label when given.
    bool start(std::string_view name, std::string_view label = {});
    // From a shown line on to the next stop. Ignored at choices, waits and calls.
    void advance();
    // Takes an option of the shown choices (index into shown_choices()).
    bool choose(int index);
    // Counts waits down; a paused runner stands still.
    void update(double delta_seconds);
    // A suspended operation has ended; the story goes on after the call.
    void finish_call();
    // Counts the calls made so far, so that a suspended operation that ends
    // after the story has moved on (a state loaded, another call begun)
    // can tell that its call is no longer the one waiting.
    uint64_t call_serial() const { return m_call_serial; }
    // Stops the story. With effects the host hears every character leave, the
    // background clear and each channel stop before timeline_ended.
    void end(bool with_effects = true);
    // end() without effects, and forget variables and history too: a new game.
    void reset();

    bool is_running() const { return m_timeline != nullptr; }
    Status status() const { return m_status; }
    // The running timeline's identity, "narrova/timeline/0-0Prologue.timeline"; empty when idle.
    std::string const& current_timeline() const;
    int current_event_index() const { return m_index; }
    Event const* current_event() const;

    // One shared flag: whoever sets it last wins. Waits stand still while it
    // is set; input-driven advancing is the screen's to hold back.
    bool is_paused() const { return m_paused; }
    void set_paused(bool paused) { m_paused = paused; }

    // ---- What is shown ----
    // The line as handed to the host (glossary terms marked).
    ShownText const& shown_text() const { return m_shown; }
    // The line with its variables filled in but without glossary marks: what
    // the history, the full state and save previews hold.
    std::string const& text() const { return m_text; }
    std::vector<ShownChoice> const& shown_choices() const { return m_choices; }
    // Characters on stage, ordered by position.
    std::vector<ShownPortrait> portraits() const;
    std::string const& background() const { return m_background; }
    // Channel name → {"path", "settings_overrides"} for every channel playing.
    engine::Dict const& audio() const { return m_audio; }
    double wait_remaining() const { return m_wait_remaining; }

    // Channel name → settings ("audio_bus", "volume" dB, "fade" s, "loop").
    // By default: music → BGM (looping), voice → Voice, sound → SE.
    engine::Dict const& audio_channel_defaults() const { return m_channel_defaults; }
    void set_audio_channel_defaults(engine::Dict defaults) { m_channel_defaults = std::move(defaults); }
    // The defaults of a channel with its overrides laid over them.
    engine::Dict channel_settings(std::string_view channel, engine::Dict const& overrides) const;

    // ---- Story data ----
    VariableStore& variables() { return m_variables; }
    VariableStore const& variables() const { return m_variables; }
    History& history() { return m_history; }
    History const& history() const { return m_history; }
    // History text of entrances and exits; "{name}" is the display name.
    void set_character_history_texts(std::string joined, std::string left);

    // ---- Operations timelines may call ----
    void register_operation(std::string name, Operation operation);
    void unregister_operation(std::string const& name);
    void set_operation_lookup(OperationLookup lookup) { m_lookup = std::move(lookup); }
    bool has_operation(std::string const& name) const;

    // ---- Saving ----
    // "current_timeline", "current_event_idx", "text", "speaker",
    // "history_simple", "audio", "variables", "portraits", "background",
    // "wait_remaining", "state_version".
    engine::Dict get_full_state() const;
    // Validates first: a missing timeline or an event index out of range is
    // logged and changes nothing. Then restores everything, tells the host,
    // and shows the current event again (without a second history entry).
    // Taken by value: a caller done with the state hands it over without a copy.
    bool load_full_state(engine::Dict state);

private:
    struct StagePortrait {
        std::string portrait;
        int position { 1 };
    };

    void run();
    bool execute(Event const& event);
    void enter(std::shared_ptr<Timeline const> timeline, int index);
    void show_text(TextEvent const& event, bool record);
    bool offer_choice(ChoiceEvent const& event);
    void apply_character(CharacterEvent const& event, int line);
    void apply_set(SetEvent const& event, int line);
    bool apply_call(CallEvent const& event, int line);
    void apply_jump(JumpEvent const& event, int line);
    void leave(std::string const& id);
    ShownPortrait shown_portrait(std::string const& id, StagePortrait const& stage) const;
    bool refuse_if_busy(std::string_view what) const;
    void report(int line, std::string const& reason) const;
    void clear_scene();

    TimelineLibrary& m_library;
    RunnerHost* m_host { nullptr };
    ReadTracker* m_read { nullptr };
    Glossary const* m_glossary { nullptr };

    std::shared_ptr<Timeline const> m_timeline;
    int m_index { -1 };
    Status m_status { Status::Idle };
    bool m_paused { false };
    int m_step_depth { 0 };
    uint64_t m_call_serial { 0 };
    // Set while load_full_state shows the current event again.
    bool m_restoring { false };

    ShownText m_shown;
    std::string m_text;
    std::vector<ShownChoice> m_choices;
    std::vector<int> m_choice_targets;
    std::map<std::string, StagePortrait> m_stage;
    std::string m_background;
    engine::Dict m_audio;
    engine::Dict m_channel_defaults;
    double m_wait_remaining { 0 };

    VariableStore m_variables;
    History m_history;
    std::string m_joined_text { "{name} 登场" };
    std::string m_left_text { "{name} 退场" };
    std::map<std::string, Operation> m_operations;
    OperationLookup m_lookup;
};

} // namespace narrova
