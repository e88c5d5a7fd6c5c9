/*
 * Plays a timeline by executing its events one after another until one of them has to wait for the
 * player, for time or for an operation. run() is the loop and execute() handles one event;
 * advance(), choose(), update() and finish_call() each leave one kind of stop, move m_index and
 * enter run() again. m_status says which of them applies, and m_step_depth is above zero while a
 * step is running. Stage, background, audio and variables are kept here and reported to the host,
 * which may be null. Saving writes them to a dictionary, and loading executes the saved event
 * again.
 */
#include "narrova/runtime/interpreter.h"

#include <cmath>

#include "engine/core/log.h"
#include "narrova/runtime/glossary.h"
#include "narrova/runtime/read_tracker.h"
#include "narrova/runtime/text_interpolation.h"
#include "narrova/timeline/parser.h"

namespace narrova {

using engine::Dict;
using engine::List;
using engine::Value;

namespace {

// A timeline that runs this many events without stopping at a line, choice or
// wait is looping forever; it is ended rather than freezing the game.
constexpr int MAX_EVENTS_PER_STEP = 100000;
constexpr int STATE_VERSION = 1;
// Audio that a story's end stops fades out over this long.
constexpr double END_AUDIO_FADE = 0.5;

// Replaces the first placeholder only; "{name}" is 6 characters long, so "{name} enters" with
// "Ann" becomes "Ann enters". A format without it is returned unchanged.
std::string replace_name(std::string format, std::string const& name) {
    auto at = format.find("{name}");
    if (at != std::string::npos)
        format.replace(at, 6, name);
    return format;
}

Dict default_channels() {
    return Dict {
        { "music", Dict { { "audio_bus", "BGM" }, { "volume", 0.0 }, { "fade", 0.0 }, { "loop", true } } },
        { "voice", Dict { { "audio_bus", "Voice" }, { "volume", 0.0 }, { "fade", 0.0 }, { "loop", false } } },
        { "sound", Dict { { "audio_bus", "SE" }, { "volume", 0.0 }, { "fade", 0.0 }, { "loop", false } } },
    };
}

} // namespace

Interpreter::Interpreter(TimelineLibrary& library, RunnerHost* host)
    : m_library(library), m_host(host), m_channel_defaults(default_channels()) { }

// Returns a reference, so the idle case needs an empty string that outlives the call.
std::string const& Interpreter::current_timeline() const {
    static std::string const none;
    return m_timeline ? m_timeline->path : none;
}

// The pointer leads into the timeline currently held, so it should not be kept across a step that
// may leave that timeline.
Event const* Interpreter::current_event() const {
    if (!m_timeline || m_index < 0 || size_t(m_index) >= m_timeline->events.size())
        return nullptr;
    return &m_timeline->events[size_t(m_index)];
}

void Interpreter::set_character_history_texts(std::string joined, std::string left) {
    m_joined_text = std::move(joined);
    m_left_text = std::move(left);
}

// Registering a name a second time replaces the earlier operation.
void Interpreter::register_operation(std::string name, Operation operation) { m_operations[std::move(name)] = std::move(operation); }

void Interpreter::unregister_operation(std::string const& name) { m_operations.erase(name); }

// Asks the same two sources as apply_call(): the registered operations first, then the lookup
// function.
bool Interpreter::has_operation(std::string const& name) const {
    return m_operations.contains(name) || (m_lookup && m_lookup(name));
}

// Starts from the channel's defaults and lets each override replace its key. With the built-in
// music defaults, an override of volume -6 changes the volume and keeps the bus, fade and loop.
Dict Interpreter::channel_settings(std::string_view channel, Dict const& overrides) const {
    Dict settings = m_channel_defaults.get(channel).as_dict();
    for (auto const& [key, value] : overrides)
        settings.set(key, value);
    return settings;
}

std::vector<ShownPortrait> Interpreter::portraits() const {
    std::vector<ShownPortrait> out;
    for (auto const& [id, stage] : m_stage)
        out.push_back(shown_portrait(id, stage));
    // m_stage is walked in order of id and the sort is stable, so characters who share a position
    // keep that order: c at 0, then a and b at 1.
    std::stable_sort(out.begin(), out.end(), [](auto const& a, auto const& b) { return a.position < b.position; });
    return out;
}

ShownPortrait Interpreter::shown_portrait(std::string const& id, StagePortrait const& stage) const {
    // The image path stays empty when the character book does not know the id.
    ShownPortrait shown { id, stage.portrait, {}, stage.position };
    if (auto const* c = m_library.characters().find(id))
        shown.image = c->portrait_path(stage.portrait);
    return shown;
}

// A host callback or an operation runs while run() is still on the call stack. Starting,
// advancing, choosing or loading from there would change the timeline and the index under that
// loop, so such calls are turned away.
bool Interpreter::refuse_if_busy(std::string_view what) const {
    if (m_step_depth == 0)
        return false;
    engine::log::warning("narrova: " + std::string(what) + " is not possible while the runner is inside a step; ignored");
    return true;
}

void Interpreter::report(int line, std::string const& reason) const {
    engine::log::error("narrova: " + current_timeline() + ":" + std::to_string(line) + ": " + reason);
}

// ---- Playing ----

bool Interpreter::start(std::string_view name, std::string_view label) {
    if (refuse_if_busy("start"))
        return false;
    // The timeline and the label are both resolved before anything changes, so a failed start
    // leaves the current story as it was. A successful one keeps the stage, background, audio,
    // variables and history.
    auto timeline = m_library.get(name);
    if (!timeline)
        return false;
    int index = 0;
    if (!label.empty()) {
        auto at = timeline->label_index(std::string(label));
        if (!at) {
            engine::log::error("narrova: " + timeline->path + " has no label '" + std::string(label) + "'");
            return false;
        }
        index = *at;
    }
    m_choices.clear();
    m_shown = {};
    m_text.clear();
    enter(timeline, index);
    run();
    return true;
}

// Shared by start() and by jumps to another timeline. The three fields are set before the host is
// told, so a host that asks for the current timeline gets the new one. A jump therefore reports a
// new start without an end of the old timeline.
void Interpreter::enter(std::shared_ptr<Timeline const> timeline, int index) {
    m_timeline = std::move(timeline);
    m_index = index;
    m_status = Status::Running;
    if (m_host)
        m_host->timeline_started(m_timeline->path);
}

void Interpreter::advance() {
    if (refuse_if_busy("advance") || m_status != Status::ShowingText)
        return;
    // m_index still points at the line being shown, so it has to move on before run(), or the same
    // line would be shown again.
    m_status = Status::Running;
    ++m_index;
    run();
}

bool Interpreter::choose(int index) {
    if (refuse_if_busy("choose") || m_status != Status::AwaitingChoice)
        return false;
    if (index < 0 || size_t(index) >= m_choices.size()) {
        engine::log::warning("narrova: choice " + std::to_string(index) + " does not exist");
        return false;
    }
    if (!m_choices[size_t(index)].enabled) {
        engine::log::warning("narrova: the option \"" + m_choices[size_t(index)].text + "\" cannot be chosen");
        return false;
    }
    // The history keeps all options that were offered, not just the one taken. Those that could
    // not be taken get the suffix, so "Leave" is stored as "Leave#disabled".
    List all;
    for (auto const& c : m_choices)
        all.emplace_back(c.enabled ? c.text : c.text + std::string(History::DISABLED_SUFFIX));
    m_history.add_choice(m_choices[size_t(index)].text, std::move(all));
    // The target is an event index of its own, so it is not increased as after the other stops. It
    // must be read before the targets are cleared.
    m_index = m_choice_targets[size_t(index)];
    m_choices.clear();
    m_choice_targets.clear();
    m_status = Status::Running;
    run();
    return true;
}

void Interpreter::update(double delta_seconds) {
    // The negated comparison also turns away NaN, which would otherwise spoil the remaining time
    // for good.
    if (m_status != Status::Waiting || m_paused || m_step_depth > 0 || !(delta_seconds > 0))
        return;
    m_wait_remaining -= delta_seconds;
    if (m_wait_remaining > 0)
        return;
    // Time left over is dropped, not passed on: a step of 0.5 seconds that ends a wait with 0.1
    // left does not shorten a following wait by 0.4.
    m_wait_remaining = 0;
    m_status = Status::Running;
    ++m_index;
    run();
}

// Completes a suspended call. Outside an InCall status it does nothing, so finishing the same call
// twice does not skip an event.
void Interpreter::finish_call() {
    if (m_status != Status::InCall)
        return;
    m_status = Status::Running;
    ++m_index;
    // Called from inside the operation itself: the running step goes on.
    if (m_step_depth == 0)
        run();
}

// Clears what is on screen and playing, without telling the host. Variables, history and the
// position in the timeline are left to the callers.
void Interpreter::clear_scene() {
    m_stage.clear();
    m_background.clear();
    m_audio.clear();
    m_choices.clear();
    m_choice_targets.clear();
    m_shown = {};
    m_text.clear();
    m_wait_remaining = 0;
}

void Interpreter::end(bool with_effects) {
    if (!m_timeline)
        return;
    // Copied first, because clear_scene() empties the members and the host must still be told what
    // to take away.
    auto stage = m_stage;
    bool had_background = !m_background.empty();
    auto audio = m_audio;
    clear_scene();
    // The runner is already idle when the callbacks below begin. A host that calls end() from one
    // of them returns at the check above, so the end is not announced twice.
    m_timeline = nullptr;
    m_index = -1;
    m_status = Status::Idle;
    if (!m_host)
        return;
    if (with_effects) {
        for (auto const& [id, portrait] : stage)
            m_host->character_left(id);
        if (had_background)
            m_host->background_changed({}, {}, 0);
        for (auto const& [channel, info] : audio)
            m_host->audio_stopped(channel, END_AUDIO_FADE);
    }
    // Comes last, after characters, background and audio were taken away. The flag tells the host
    // whether those single notices were sent.
    m_host->timeline_ended(with_effects);
}

// end() keeps variables and history, so a later start() would carry them on; this drops them too.
void Interpreter::reset() {
    end(false);
    m_variables.clear();
    m_history.clear();
    m_paused = false;
}

void Interpreter::run() {
    ++m_step_depth;
    int budget = MAX_EVENTS_PER_STEP;
    // Both conditions are tested again after each event, since a callback or an operation may have
    // ended the story meanwhile.
    while (m_timeline && m_status == Status::Running) {
        // Reaching the index behind the last event is the normal way for a timeline without an End
        // event to finish.
        if (m_index < 0 || size_t(m_index) >= m_timeline->events.size()) {
            end(true);
            break;
        }
        // The budget belongs to one call of run() and is not renewed by a jump to another
        // timeline, so timelines that jump to each other in a circle are caught as well.
        if (--budget == 0) {
            report(m_timeline->events[size_t(m_index)].line,
                "ran " + std::to_string(MAX_EVENTS_PER_STEP) + " events without stopping (an endless loop?); the timeline is ended");
            end(false);
            break;
        }
        // Held here so that the event stays alive even when it ends or leaves its timeline.
        auto timeline = m_timeline;
        if (execute(timeline->events[size_t(m_index)]))
            break;
    }
    --m_step_depth;
}

// Runs one event; true when the runner stops there.
bool Interpreter::execute(Event const& event) {
    // Taken and cleared in one step, so only the first event after loading is treated as restored.
    bool restoring = std::exchange(m_restoring, false);
    switch (event.kind()) {
    case EventKind::Text: {
        // A line shown again after loading already has its history entry.
        show_text(*event.as<TextEvent>(), !restoring);
        // The host may have ended the story from within show_text(). The status is then Idle and
        // must not be overwritten.
        if (m_status == Status::Running)
            m_status = Status::ShowingText;
        return true;
    }
    case EventKind::Character:
        apply_character(*event.as<CharacterEvent>(), event.line);
        ++m_index;
        return false;
    case EventKind::Choice: {
        auto const& choice = *event.as<ChoiceEvent>();
        if (offer_choice(choice)) {
            m_status = Status::AwaitingChoice;
            if (m_host)
                m_host->show_choices(m_choices);
            return true;
        }
        // Waiting here would leave the player stuck, as choose() refuses disabled options.
        report(event.line, "no option of this choice can be taken; the story goes on after it");
        m_index = choice.end;
        return false;
    }
    case EventKind::Set:
        apply_set(*event.as<SetEvent>(), event.line);
        ++m_index;
        return false;
    case EventKind::Branch: {
        auto const& branch = *event.as<BranchEvent>();
        // A condition that holds continues with the event right after the branch; otherwise the
        // story goes to the else target.
        m_index = branch.condition->test(m_variables) ? m_index + 1 : branch.else_target;
        return false;
    }
    case EventKind::Jump:
        apply_jump(*event.as<JumpEvent>(), event.line);
        return false;
    case EventKind::Label:
        ++m_index;
        return false;
    case EventKind::Background: {
        auto const& bg = *event.as<BackgroundEvent>();
        m_background = bg.path;
        // The index moves before the host is called. If the host ends the story in the callback,
        // m_index becomes -1 and a later increment would disturb it.
        ++m_index;
        if (m_host)
            m_host->background_changed(bg.path, bg.transition, bg.duration);
        return false;
    }
    case EventKind::Audio: {
        auto const& audio = *event.as<AudioEvent>();
        // Only the overrides are stored, while the host gets them merged with the defaults. A
        // saved state thus records what the story asked for, not the channel defaults of that
        // moment.
        m_audio.set(audio.channel, Dict { { "path", audio.path }, { "settings_overrides", audio.overrides } });
        ++m_index;
        if (m_host)
            m_host->audio_started(audio.channel, audio.path, channel_settings(audio.channel, audio.overrides));
        return false;
    }
    case EventKind::StopAudio: {
        auto const& stop = *event.as<StopAudioEvent>();
        // An empty channel name stops everything that plays; a named channel that is not playing
        // gives no callback. The names are collected first because the entries are erased before
        // the host is told.
        std::vector<std::string> channels;
        if (stop.channel.empty())
            channels = m_audio.keys();
        else if (m_audio.contains(stop.channel))
            channels.push_back(stop.channel);
        for (auto const& channel : channels)
            m_audio.erase(channel);
        ++m_index;
        if (m_host)
            for (auto const& channel : channels)
                m_host->audio_stopped(channel, stop.fade);
        return false;
    }
    case EventKind::Wait: {
        double seconds = event.as<WaitEvent>()->seconds;
        // A restored wait goes on with the time it had left: with 2 of 5 seconds remaining it
        // waits 2. A saved value above the event's own length, such as 9, is ignored and the full
        // 5 seconds apply.
        if (restoring && m_wait_remaining > 0 && m_wait_remaining <= seconds)
            seconds = m_wait_remaining;
        // A wait without length does not stop the runner, nor does the host hear of it.
        if (seconds <= 0) {
            ++m_index;
            return false;
        }
        m_wait_remaining = seconds;
        m_status = Status::Waiting;
        if (m_host)
            m_host->wait_started(seconds);
        return true;
    }
    case EventKind::Call:
        return apply_call(*event.as<CallEvent>(), event.line);
    case EventKind::End:
        end(true);
        return true;
    }
    return true;
}

// Works out speaker, portrait and text, keeps them in m_shown and passes them to the host.
// m_timeline and m_index must still point at this event, because they are its key in the read
// tracker.
void Interpreter::show_text(TextEvent const& event, bool record) {
    ShownText shown;
    if (!event.speaker.empty()) {
        // An ad hoc speaker is not looked up, even if a character of that name exists; the name is
        // then shown as written, without a character colour.
        if (auto const* c = event.ad_hoc ? nullptr : m_library.characters().find(event.speaker)) {
            shown.speaker_id = c->id;
            shown.speaker_name = c->display_name;
            shown.speaker_color = c->color;
            shown.has_speaker_color = true;
        } else {
            shown.speaker_name = event.speaker;
        }
    }
    if (!shown.speaker_id.empty()) {
        if (auto it = m_stage.find(shown.speaker_id); it != m_stage.end()) {
            // A line can change the portrait of a speaker on stage, and the change lasts beyond
            // the line. For a speaker off stage the portrait belongs to this line alone.
            if (!event.portrait.empty() && it->second.portrait != event.portrait) {
                it->second.portrait = event.portrait;
                if (m_host)
                    m_host->character_updated(shown_portrait(it->first, it->second));
            }
            shown.portrait = it->second.portrait;
        } else {
            shown.portrait = event.portrait;
        }
    }
    // m_text stays free of glossary tags, because it also goes into the history and the saved
    // state; only the shown copy is highlighted.
    m_text = interpolate(event.text, m_variables);
    shown.text = m_glossary ? m_glossary->highlight(m_text) : m_text;
    if (m_read) {
        // Asked before marking, otherwise each line would count as read the first time it appears.
        shown.was_read = m_read->is_read(m_timeline->path, m_index);
        m_read->mark(m_timeline->path, m_index);
    }
    m_shown = std::move(shown);
    if (record)
        m_history.add_text(m_text, m_shown.speaker_name, m_shown.speaker_color);
    if (m_host)
        m_host->show_text(m_shown);
}

// An option whose condition fails is left out unless it is to be shown disabled. Choices and
// targets are filled in step, since positions shift: if the second of options A, B and C is left
// out, choose(1) means C and needs C's target.
bool Interpreter::offer_choice(ChoiceEvent const& event) {
    m_choices.clear();
    m_choice_targets.clear();
    bool any_enabled = false;
    for (auto const& option : event.options) {
        bool holds = !option.condition || option.condition->test(m_variables);
        if (!holds && !option.disabled_when_false)
            continue;
        bool enabled = holds && !option.always_disabled;
        any_enabled |= enabled;
        m_choices.push_back({ interpolate(option.text, m_variables), enabled });
        m_choice_targets.push_back(option.target);
    }
    // When disabled options are all that remain, the lists are emptied again so that no choice is
    // left open.
    if (!any_enabled) {
        m_choices.clear();
        m_choice_targets.clear();
        return false;
    }
    return true;
}

void Interpreter::apply_character(CharacterEvent const& event, int line) {
    auto const& book = m_library.characters();
    if (event.action == CharacterAction::Leave) {
        if (event.everyone) {
            // The ids are copied first because leave() erases from the map that would otherwise be
            // walked.
            std::vector<std::string> ids;
            for (auto const& [id, stage] : m_stage)
                ids.push_back(id);
            for (auto const& id : ids)
                leave(id);
        } else if (m_stage.contains(event.character)) {
            leave(event.character);
        } else {
            report(line, "leave: " + event.character + " is not on stage");
        }
        return;
    }
    auto const* c = book.find(event.character);
    if (!c) {
        report(line, "unknown character '" + event.character + "'");
        return;
    }
    auto it = m_stage.find(c->id);
    // Joining is recorded in the history only when the character was not on stage. A join for
    // someone already there falls through to the update below, which changes just the portrait or
    // position that is given.
    if (it == m_stage.end()) {
        if (event.action == CharacterAction::Update) {
            report(line, "update: " + c->display_name + " is not on stage");
            return;
        }
        // Without details, a character enters with the default portrait at position 1.
        StagePortrait stage { event.portrait.empty() ? c->default_portrait : event.portrait, event.position.value_or(1) };
        m_stage[c->id] = stage;
        m_history.add_character(replace_name(m_joined_text, c->display_name), c->display_name, c->color);
        if (m_host)
            m_host->character_joined(shown_portrait(c->id, stage));
        return;
    }
    if (!event.portrait.empty())
        it->second.portrait = event.portrait;
    if (event.position)
        it->second.position = *event.position;
    if (m_host)
        m_host->character_updated(shown_portrait(it->first, it->second));
}

void Interpreter::leave(std::string const& id) {
    m_stage.erase(id);
    // If the book does not know the id, the id itself serves as the name, so the departure is
    // still recorded and announced.
    auto const* c = m_library.characters().find(id);
    std::string name = c ? c->display_name : id;
    m_history.add_character(replace_name(m_left_text, name), name, c ? c->color : engine::Color());
    if (m_host)
        m_host->character_left(id);
}

void Interpreter::apply_set(SetEvent const& event, int line) {
    Value value = event.value->evaluate(m_variables);
    if (event.op == SetOp::Assign) {
        m_variables.set(event.name, std::move(value));
        return;
    }
    Value current = m_variables.get(event.name);
    // A variable not set yet counts as 0, so "+= 3" gives 3 and "-= 3" gives -3.
    if (current.is_null())
        current = int64_t(0);
    bool add = event.op == SetOp::Add;
    // Adding joins as soon as one side is text: 3 += " coins" gives "3 coins". Subtracting from or
    // with text is an error, and the variable keeps its value.
    if (add && (current.is_text() || value.is_text())) {
        m_variables.set(event.name, current.to_display() + value.to_display());
        return;
    }
    if (!current.is_number() || !value.is_number()) {
        report(line, "set " + event.name + (add ? " +=" : " -=") + ": needs numbers, not "
            + std::string(engine::value_type_name(current.type())) + " and " + std::string(engine::value_type_name(value.type())));
        return;
    }
    if (current.is_int() && value.is_int()) {
        // Signed overflow is undefined in C++, so the sum is formed unsigned and wraps:
        // 9223372036854775807 + 1 becomes -9223372036854775808. If either side is a real number,
        // the result is real too.
        uint64_t a = uint64_t(current.as_int()), b = uint64_t(value.as_int());
        m_variables.set(event.name, int64_t(add ? a + b : a - b));
    } else {
        m_variables.set(event.name, add ? current.as_real() + value.as_real() : current.as_real() - value.as_real());
    }
}

bool Interpreter::apply_call(CallEvent const& event, int line) {
    // Copied: the operation may unregister itself while it runs.
    Operation operation;
    if (auto it = m_operations.find(event.operation); it != m_operations.end())
        operation = it->second;
    else if (m_lookup)
        operation = m_lookup(event.operation);
    if (!operation) {
        report(line, "call: no operation named '" + event.operation + "' is registered; skipped");
        ++m_index;
        return false;
    }
    List arguments;
    for (auto const& arg : event.arguments)
        arguments.push_back(arg->evaluate(m_variables));
    // Serial and status are set before the operation runs, because it may call finish_call() or
    // end() itself.
    ++m_call_serial;
    m_status = Status::InCall;
    auto outcome = operation(arguments);
    // If the operation finished the call itself, the index has already moved and the loop goes on;
    // moving it again below would skip an event. If it ended the story, the runner stops.
    if (m_status != Status::InCall)
        return m_status != Status::Running; // ended, or finished from inside
    // m_index stays on this event until finish_call(). A state saved in the meantime therefore
    // runs the operation again when loaded.
    if (outcome == CallOutcome::Suspended)
        return true;
    m_status = Status::Running;
    ++m_index;
    return false;
}

// Without a timeline name the target is an index in the current timeline. A jump that cannot be
// resolved is reported and skipped, so the story goes on with the next event.
void Interpreter::apply_jump(JumpEvent const& event, int line) {
    if (event.timeline.empty()) {
        if (event.target >= 0) {
            m_index = event.target;
            return;
        }
        report(line, "jump: no label '" + event.label + "'; skipped");
        ++m_index;
        return;
    }
    auto timeline = m_library.get(event.timeline);
    if (!timeline) {
        report(line, "jump: no timeline '" + event.timeline + "'; skipped");
        ++m_index;
        return;
    }
    int index = 0;
    if (!event.label.empty()) {
        auto at = timeline->label_index(event.label);
        if (!at) {
            report(line, "jump: " + timeline->path + " has no label '" + event.label + "'; skipped");
            ++m_index;
            return;
        }
        index = *at;
    }
    enter(timeline, index);
    return;
}

// ---- Saving ----

Dict Interpreter::get_full_state() const {
    Dict portraits;
    for (auto const& [id, stage] : m_stage)
        portraits.set(id, Dict { { "portrait", stage.portrait }, { "position", stage.position } });
    Dict state;
    state.set("state_version", STATE_VERSION);
    state.set("current_timeline", current_timeline());
    // The index of the event where the runner stopped, not of the next one, so loading shows the
    // same line, offers the same choice or resumes the same wait.
    state.set("current_event_idx", m_timeline ? m_index : -1);
    state.set("text", m_text);
    state.set("speaker", m_shown.speaker_name);
    state.set("history_simple", m_history.entries());
    state.set("audio", m_audio);
    state.set("variables", m_variables.all());
    state.set("portraits", std::move(portraits));
    state.set("background", m_background);
    state.set("wait_remaining", m_status == Status::Waiting ? m_wait_remaining : 0.0);
    return state;
}

// Works in two halves: the first checks and converts into local variables, the second replaces the
// members. A refused state therefore leaves the running story untouched.
bool Interpreter::load_full_state(Dict state) {
    if (refuse_if_busy("load_full_state"))
        return false;
    auto refuse = [](std::string const& reason) {
        engine::log::error("narrova: cannot load the state: " + reason);
        return false;
    };
    auto const& timeline_value = state.get("current_timeline");
    if (!timeline_value.is_text() && !timeline_value.is_null())
        return refuse("\"current_timeline\" is not text");
    std::shared_ptr<Timeline const> timeline;
    // An empty or absent timeline name is valid: the scene is restored and the runner stays idle.
    int index = -1;
    if (auto path = timeline_value.as_text(); !path.empty()) {
        if (!m_library.exists(path) || !(timeline = m_library.get(path)))
            return refuse("no timeline \"" + path + "\"");
        auto const& idx = state.get("current_event_idx");
        double real = idx.as_real(-1);
        // With 10 events, 9 is accepted, while 10, -1 and 2.5 are refused. NaN fails the
        // comparison with its own floor.
        if (!idx.is_number() || real != std::floor(real) || real < 0 || real >= double(timeline->events.size()))
            return refuse("event index " + idx.to_display() + " is out of range for " + path + " ("
                + std::to_string(timeline->events.size()) + " events)");
        index = int(real);
    }
    auto kind_ok = [&](char const* key, bool (Value::*is)() const) {
        auto const& v = state.get(key);
        // An absent entry passes; only one with the wrong type refuses the whole state.
        return v.is_null() || (v.*is)();
    };
    if (!kind_ok("variables", &Value::is_dict) || !kind_ok("history_simple", &Value::is_list) || !kind_ok("audio", &Value::is_dict)
        || !kind_ok("portraits", &Value::is_dict) || !kind_ok("background", &Value::is_text))
        return refuse("an entry has the wrong type");

    // Texts from a save only ever name resources: a path that could leave the
    // resources, or a portrait the character does not have, is dropped.
    auto background = state.get("background").as_text();
    if (!background.empty() && !is_safe_resource_path(background)) {
        engine::log::warning("narrova: the state's background \"" + background + "\" is not a resource path; not shown");
        background.clear();
    }
    std::map<std::string, StagePortrait> stage;
    for (auto const& [id, info] : state.get("portraits").as_dict()) {
        auto const* character = m_library.characters().find(id);
        // m_stage is keyed by character id, so an entry found under any other key is dropped.
        if (!info.is_dict() || !character || character->id != id) {
            engine::log::warning("narrova: the state's portrait entry '" + id + "' names no known character; not shown");
            continue;
        }
        // A missing position becomes 1, and others are held within 0 to 15, so 20 becomes 15.
        int position = int(std::clamp<int64_t>(info["position"].as_int(1), 0, 15));
        auto portrait = info["portrait"].as_text();
        if (!character->has_portrait(portrait))
            portrait = character->default_portrait;
        stage[id] = { portrait, position };
    }
    Dict audio;
    for (auto const& [channel, info] : state.get("audio").as_dict()) {
        auto const& path = info["path"];
        if (!path.is_text() || !is_variable_name(channel) || !is_safe_resource_path(path.as_text())) {
            engine::log::warning("narrova: the state's audio channel '" + channel + "' is not a channel with a resource path; not played");
            continue;
        }
        audio.set(channel, Dict { { "path", path }, { "settings_overrides", info["settings_overrides"].as_dict() } });
    }

    // From here on nothing can refuse the state any more.
    clear_scene();
    ++m_call_serial; // a call still running belongs to the story being replaced
    auto take = [&state](std::string_view key) { return std::move(state[key]); };
    m_variables.replace_all(std::move(take("variables").dict()));
    m_history.replace(std::move(take("history_simple").list()));
    m_stage = std::move(stage);
    m_audio = std::move(audio);
    m_background = std::move(background);
    // Needed when the saved event is not a line: at a choice, for example, the text shown before
    // it remains available.
    m_text = state.get("text").as_text();
    m_shown.text = m_text;
    m_shown.speaker_name = state.get("speaker").as_text();
    // Negative values and NaN become 0 here; the check below does the same for infinity, which
    // would never run out.
    m_wait_remaining = std::max(0.0, state.get("wait_remaining").as_real());
    if (!std::isfinite(m_wait_remaining))
        m_wait_remaining = 0;
    m_timeline = timeline;
    m_index = index;
    m_status = timeline ? Status::Running : Status::Idle;
    // The host is told before run(), so it can rebuild the scene before the saved event reports
    // its line, choice or wait.
    if (m_host)
        m_host->state_restored();
    if (m_timeline) {
        m_restoring = true;
        run();
        m_restoring = false;
    }
    return true;
}

} // namespace narrova
