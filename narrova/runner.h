// The dialogue runner as a global service of the tree ("Narrova"): it plays
// timelines with the interpreter, reveals text letter by letter, follows the
// player's input (click, Enter, Space; Ctrl held skips), runs auto-advance and
// auto-skip, keeps the read-text record, and shows the dialogue screen on the
// current screen while a timeline runs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_playback.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"
#include "narrova/runtime/auto_advance.h"
#include "narrova/runtime/auto_skip.h"
#include "narrova/runtime/glossary.h"
#include "narrova/runtime/interpreter.h"
#include "narrova/runtime/read_tracker.h"
#include "narrova/screen/image_prefetch.h"
#include "narrova/timeline/character_book.h"
#include "narrova/timeline/timeline_library.h"

namespace narrova {

class DialogueScreen;

// Seconds per letter of the text reveal; 0 shows a line at once.
inline constexpr std::string_view LETTER_SPEED_SETTING = "narrova/text/letter_speed";
inline constexpr double DEFAULT_LETTER_SPEED = 0.02;

class Runner : public engine::Node {
public:
    static constexpr std::string_view SERVICE_NAME = "Narrova";
    // Newly read lines are written to the user data folder at the latest this
    // long after they were shown (and whenever a story ends or the game quits).
    static constexpr double READ_SAVE_INTERVAL = 30;
    // The runner service of a tree, or null when the game runs without one.
    static Runner* find(engine::SceneTree const* tree);

    Runner();
    ~Runner() override;

    std::string_view class_name() const override { return "NarrovaRunner"; }

    // ---- Timelines
    // Also switches auto-skip off: a new story never starts by skipping.
    bool start(std::string const& name, std::string const& label = {});
    // The running timeline's resource path, empty when none runs.
    std::string current_timeline() const;
    bool has_current_timeline() const { return m_interpreter->is_running(); }
    int current_event_index() const { return m_interpreter->current_event_index(); }
    // Goes on to the next event, as a click does once a line is fully shown.
    void next_event();
    // Ends the timeline; skip_end_effects leaves characters, background and
    // music as they are instead of clearing them.
    void end_timeline(bool skip_end_effects = false);
    bool choose(int index);

    // ---- The shared pause flag (last writer wins)
    bool is_paused() const { return m_interpreter->is_paused(); }
    void set_paused(bool paused);

    // ---- What is shown
    std::string const& text() const { return m_interpreter->text(); }
    ShownText const& shown_text() const { return m_interpreter->shown_text(); }
    // Letters of the current line revealed so far; -1 when all are.
    int revealed_characters() const { return m_revealed; }
    bool is_revealing() const { return m_revealed >= 0; }
    void finish_reveal();

    // ---- Player input
    // A click on the dialogue screen, Enter or Space: finishes the reveal of
    // the line, or goes on to the next event.
    void advance_by_player();
    // Set by a control that took the click, so the runner does not also
    // advance: the next advancing input only clears it again.
    bool input_consumed() const { return m_input_consumed; }
    void set_input_consumed(bool consumed) { m_input_consumed = consumed; }
    // The runner ignores the player's advancing input, Ctrl held included,
    // for that long (a longer block already running is kept).
    void block_input(double seconds);
    bool is_input_blocked() const { return m_block_input_remaining > 0; }

    // ---- Auto-advance and auto-skip
    AutoAdvance& auto_advance() { return m_auto_advance; }
    AutoSkip& auto_skip() { return m_auto_skip; }
    engine::Signal<bool> auto_advance_toggled;
    engine::Signal<bool> auto_skip_toggled;
    // How far auto-advance's wait for the shown line has run, 0-1; -1 while
    // it is not waiting (off, revealing, no line, paused at a choice...).
    double auto_advance_progress() const;

    // ---- History and glossary
    History& history() { return m_interpreter->history(); }
    engine::List const& history_simple() const { return m_interpreter->history().entries(); }
    bool is_history_enabled() const { return m_interpreter->history().is_enabled(); }
    void set_history_enabled(bool enabled) { m_interpreter->history().set_enabled(enabled); }
    // Requests only: the history screen, whoever shows it, answers them.
    void request_history_open() { history_open_requested.emit(); }
    void request_history_close() { history_close_requested.emit(); }
    engine::Signal<> history_open_requested;
    engine::Signal<> history_close_requested;
    Glossary& glossary() { return m_glossary; }

    // ---- Story data and state
    VariableStore& variables() { return m_interpreter->variables(); }
    engine::Dict get_full_state() const;
    // False (logged, nothing changed) for a state naming a missing timeline or
    // an event out of range. Switches auto-skip off, as starting does.
    // Taken by value: a caller done with the state hands it over without a copy.
    bool load_full_state(engine::Dict state);
    ReadTracker& read_tracker() { return m_read; }
    // Writes the read-text record now when it changed.
    void save_read_record();

    // ---- Audio
    // Channel name → settings with "audio_bus".
    engine::Dict const& audio_channel_defaults() const { return m_interpreter->audio_channel_defaults(); }
    // The "audio" entry of the state: channel → {"path", "settings_overrides"}.
    engine::Dict const& audio() const { return m_interpreter->audio(); }
    // Information of a started sound: "channel", "path", "settings".
    engine::Signal<engine::Dict> audio_started;
    // Whether a voice line is playing (auto-advance may wait for it to end).
    bool is_voice_playing() const;
    // A channel fading out after its screen is gone plays on here until it is silent.
    void keep_until_faded(std::unique_ptr<engine::AudioPlayback> playback);

    // ---- Dialogue styles
    // Builds the dialogue screen ahead, so the first line shows without a
    // stall: its screen file and images are loaded now, and the built screen
    // is the one the next story shows on. The images the opening of the
    // timeline `opening` shows (its backgrounds and characters) are decoded
    // meanwhile on a loader thread; a name that names no timeline is skipped.
    void preload_styles(std::string_view opening = "prologue");
    // Images the story will show soon, being decoded ahead (see ImagePrefetch).
    ImagePrefetch& prefetch() { return m_prefetch; }
    bool has_preloaded_style() const { return m_preloaded != nullptr; }
    // The style screen file the dialogue screen is built from.
    std::string const& style() const { return m_style; }
    void set_style(std::string style);
    DialogueScreen* dialogue_screen() const;

    // ---- Events
    engine::Signal<std::string> timeline_started;
    engine::Signal<> timeline_ended;
    engine::Signal<> text_shown;
    engine::Signal<> text_revealed;

    // Registers the runner's public operations ("Narrova.start", ...) for the
    // test driver; none of them is callable from timelines.
    void register_operations();

    Interpreter& interpreter() { return *m_interpreter; }
    TimelineLibrary& library() { return m_library; }
    CharacterBook& characters() { return m_characters; }

protected:
    void ready() override;
    void exit_tree() override;
    void process(double delta) override;
    void unhandled_input(engine::InputEvent const& event) override;

private:
    // Receives the interpreter's effects and shows them on the dialogue screen.
    class Host;
    friend class Host;

    DialogueScreen* ensure_screen();
    // A story goes on across a switch of screens (the title's Start switches
    // and starts in one frame; a load switches under a running story): its
    // dialogue screen, freed with the old screen, is built again on the new
    // one and shows what the story shows now.
    void follow_screen_change();
    // Timelines reach the operations a service marked as callable from them.
    void serve_timeline_operations();
    double letter_speed() const;
    // Asks for the images of the next events of a timeline, from `from` on.
    void look_ahead(Timeline const& timeline, int from);
    void look_ahead();
    bool skipping_held() const;
    bool player_busy_elsewhere() const;

    std::unique_ptr<Host> m_host;
    CharacterBook m_characters;
    TimelineLibrary m_library;
    std::unique_ptr<Interpreter> m_interpreter;
    Glossary m_glossary;
    ReadTracker m_read;
    AutoAdvance m_auto_advance;
    AutoSkip m_auto_skip;
    std::string m_style { "narrova/style/default" };
    engine::WeakRef<DialogueScreen> m_screen;
    std::unique_ptr<DialogueScreen> m_preloaded;
    std::vector<std::unique_ptr<engine::AudioPlayback>> m_fading;
    int m_revealed { -1 };
    double m_reveal_clock { 0 };
    double m_line_shown_for { 0 };
    double m_skip_clock { 0 };
    double m_block_input_remaining { 0 };
    double m_read_unsaved_for { 0 };
    bool m_input_consumed { false };
    // A state kept by the test driver's remember_state / restore_state.
    std::string m_remembered_state;
    // Last: its loader thread stops before anything else goes.
    ImagePrefetch m_prefetch;
};

} // namespace narrova
