#include "narrova/runner.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "engine/core/project_settings.h"
#include "engine/io/paths.h"
#include "engine/ui/gui.h"
#include "narrova/dialogue_screen.h"

namespace narrova {

using namespace engine;

// The interpreter's effects go to the dialogue screen, which the runner
// makes on the current screen the first time it has something to show.
class Runner::Host final : public RunnerHost {
public:
    explicit Host(Runner& runner) : m_runner(runner) { }

    void timeline_started(std::string const& path) override {
        if (auto* screen = m_runner.ensure_screen())
            screen->timeline_started(path);
        m_runner.timeline_started.emit(path);
    }
    void timeline_ended(bool with_effects) override {
        m_runner.m_revealed = -1;
        if (auto* screen = m_runner.dialogue_screen())
            screen->timeline_ended(with_effects);
        m_runner.m_screen.reset();
        m_runner.save_read_record();
        m_runner.timeline_ended.emit();
    }
    void show_text(ShownText const& text) override {
        m_runner.m_line_shown_for = 0;
        m_runner.m_reveal_clock = 0;
        m_runner.m_skip_clock = 0;
        m_runner.m_revealed = m_runner.letter_speed() > 0 ? 0 : -1;
        if (auto* screen = m_runner.ensure_screen())
            screen->show_text(text, m_runner.m_revealed);
        m_runner.look_ahead();
        m_runner.text_shown.emit();
        if (m_runner.m_revealed < 0)
            m_runner.text_revealed.emit();
    }
    void show_choices(std::vector<ShownChoice> const& choices) override {
        // A choice needs the player: skipping stops here.
        m_runner.m_auto_skip.check(EventKind::Choice, false);
        if (auto* screen = m_runner.ensure_screen())
            screen->show_choices(choices);
        m_runner.look_ahead();
    }
    void character_joined(ShownPortrait const& portrait) override {
        if (auto* screen = m_runner.ensure_screen())
            screen->set_portrait(portrait, true);
    }
    void character_updated(ShownPortrait const& portrait) override {
        if (auto* screen = m_runner.ensure_screen())
            screen->set_portrait(portrait, false);
    }
    void character_left(std::string const& character) override {
        if (auto* screen = m_runner.dialogue_screen())
            screen->remove_portrait(character);
    }
    void background_changed(std::string const& path, std::string const& transition, double duration) override {
        if (auto* screen = m_runner.ensure_screen())
            screen->change_background(path, transition, duration);
    }
    void audio_started(std::string const& channel, std::string const& path, Dict const& settings) override {
        if (auto* screen = m_runner.ensure_screen())
            screen->play_audio(channel, path, settings);
        m_runner.audio_started.emit(Dict { { "channel", channel }, { "path", path }, { "settings", settings } });
    }
    void audio_stopped(std::string const& channel, double fade) override {
        if (auto* screen = m_runner.dialogue_screen())
            screen->stop_audio(channel, fade);
    }
    void state_restored() override {
        if (auto* screen = m_runner.ensure_screen())
            screen->restore_from(*m_runner.m_interpreter);
    }

private:
    Runner& m_runner;
};

Runner* Runner::find(SceneTree const* tree) {
    return tree ? tree->service_as<Runner>(SERVICE_NAME) : nullptr;
}

Runner::Runner()
    : Node(std::string(SERVICE_NAME)), m_host(std::make_unique<Host>(*this)),
      m_interpreter(std::make_unique<Interpreter>(m_library, m_host.get())) {
    set_process(true);
    set_process_unhandled_input(true);
    // Runs always, so that its bookkeeping (input blocks, the read record,
    // images decoded ahead) goes on; the story's own clock stands still
    // while its pause flag is set or the game is paused as a whole.
    set_process_mode(ProcessMode::Always);
    m_auto_advance.on_toggled = [this](bool on) { auto_advance_toggled.emit(on); };
    m_auto_skip.on_toggled = [this](bool on) { auto_skip_toggled.emit(on); };
    serve_timeline_operations();
}

Runner::~Runner() = default;

void Runner::ready() {
    std::error_code ec;
    auto characters = paths::resource("narrova/characters.json");
    if (std::filesystem::exists(characters, ec))
        m_characters.load_file(characters);
    m_library.set_characters(&m_characters);
    auto glossary = paths::resource("narrova/glossary.json");
    if (std::filesystem::exists(glossary, ec))
        m_glossary.load_file(glossary);
    m_interpreter->set_glossary(&m_glossary);
    m_read.load();
    m_interpreter->set_read_tracker(&m_read);
    register_operations();
    if (auto* t = tree())
        t->screen_changed.connect(this, [this](Node*) { follow_screen_change(); });
}

void Runner::follow_screen_change() {
    if (!m_interpreter->is_running())
        return;
    if (auto* screen = m_screen.get(); screen && !screen->is_queued_for_deletion())
        return;
    auto* screen = ensure_screen();
    if (!screen)
        return;
    screen->restore_from(*m_interpreter);
    auto const status = m_interpreter->status();
    if (!m_interpreter->shown_text().text.empty() || status == Interpreter::Status::ShowingText)
        screen->show_text(m_interpreter->shown_text(), m_revealed);
    if (status == Interpreter::Status::AwaitingChoice)
        screen->show_choices(m_interpreter->shown_choices());
}

void Runner::exit_tree() {
    save_read_record();
    // The operations reach this runner by pointer; none may outlive it.
    Operations::instance().remove_service("Narrova");
}

void Runner::save_read_record() {
    m_read_unsaved_for = 0;
    if (m_read.is_dirty())
        m_read.save();
}

bool Runner::start(std::string const& name, std::string const& label) {
    m_auto_skip.set_enabled(false);
    // A pause left over from an ended story (its history open, a mini-game
    // that never finished) would freeze the new one at its first line. It is
    // cleared before the first events run: one of them may pause on purpose.
    if (!m_interpreter->is_running() && m_library.exists(name))
        set_paused(false);
    return m_interpreter->start(name, label);
}

std::string Runner::current_timeline() const { return m_interpreter->current_timeline(); }

void Runner::next_event() {
    m_revealed = -1;
    m_interpreter->advance();
}

void Runner::end_timeline(bool skip_end_effects) { m_interpreter->end(!skip_end_effects); }

bool Runner::choose(int index) {
    if (auto* screen = dialogue_screen())
        screen->hide_choices();
    return m_interpreter->choose(index);
}

void Runner::set_paused(bool paused) { m_interpreter->set_paused(paused); }

void Runner::finish_reveal() {
    if (m_revealed < 0)
        return;
    m_revealed = -1;
    if (auto* screen = dialogue_screen())
        screen->set_revealed_characters(-1);
    text_revealed.emit();
}

void Runner::block_input(double seconds) {
    if (std::isfinite(seconds))
        m_block_input_remaining = std::max(m_block_input_remaining, seconds);
}

Dict Runner::get_full_state() const { return m_interpreter->get_full_state(); }

bool Runner::load_full_state(Dict state) {
    if (!m_interpreter->load_full_state(std::move(state)))
        return false;
    m_auto_skip.set_enabled(false);
    return true;
}

void Runner::serve_timeline_operations() {
    // Looked up at each call, so a service registered (or gone) after the
    // story began is seen as it is now.
    m_interpreter->set_operation_lookup([this](std::string const& name) -> Operation {
        auto const* op = Operations::instance().find(name);
        if (!op || !op->callable_from_timeline)
            return nullptr;
        return [this, name](List const& arguments) {
            auto const* current = Operations::instance().find(name);
            if (!current)
                return CallOutcome::Done;
            // The story waits at the call until the operation has ended; one
            // that ends at once lets the story go straight on.
            enum { Running, EndedAtOnce, Waiting };
            auto phase = std::make_shared<int>(Running);
            auto run = [](Runner* runner, Task<Value> task, std::shared_ptr<int> phase, uint64_t call) -> Task<> {
                co_await std::move(task);
                if (*phase != Waiting)
                    *phase = EndedAtOnce;
                else if (runner->m_interpreter->call_serial() == call)
                    runner->m_interpreter->finish_call();
            };
            engine::start(run(this, current->run(arguments), phase, m_interpreter->call_serial()), this);
            if (*phase == EndedAtOnce)
                return CallOutcome::Done;
            *phase = Waiting;
            return CallOutcome::Suspended;
        };
    });
}

void Runner::register_operations() {
    auto& ops = Operations::instance();
    auto text_at = [](List const& a, size_t i) { return i < a.size() ? a[i].as_text() : std::string(); };
    auto flag_at = [](List const& a, size_t i) { return i < a.size() && a[i].truthy(); };
    ops.add_sync("Narrova.start", [this, text_at](List const& a) { return Value(start(text_at(a, 0), text_at(a, 1))); });
    ops.add_sync("Narrova.next_event", [this](List const&) { next_event(); return Value(); });
    ops.add_sync("Narrova.advance_by_player", [this](List const&) { advance_by_player(); return Value(); });
    ops.add_sync("Narrova.choose", [this](List const& a) { return Value(choose(a.empty() ? -1 : int(a[0].as_int(-1)))); });
    ops.add_sync("Narrova.end_timeline", [this, flag_at](List const& a) { end_timeline(flag_at(a, 0)); return Value(); });
    ops.add_sync("Narrova.current_timeline", [this](List const&) { return Value(current_timeline()); });
    ops.add_sync("Narrova.current_event_idx", [this](List const&) { return Value(current_event_index()); });
    ops.add_sync("Narrova.is_paused", [this](List const&) { return Value(is_paused()); });
    ops.add_sync("Narrova.set_paused", [this, flag_at](List const& a) { set_paused(flag_at(a, 0)); return Value(); });
    ops.add_sync("Narrova.set_input_consumed", [this, flag_at](List const& a) { set_input_consumed(flag_at(a, 0)); return Value(); });
    ops.add_sync("Narrova.block_input", [this](List const& a) { block_input(a.empty() ? 0.0 : a[0].as_real()); return Value(); });
    ops.add_sync("Narrova.set_auto_advance", [this, flag_at](List const& a) { m_auto_advance.set_enabled(flag_at(a, 0)); return Value(); });
    ops.add_sync("Narrova.set_auto_skip", [this, flag_at](List const& a) { m_auto_skip.set_enabled(flag_at(a, 0)); return Value(); });
    ops.add_sync("Narrova.open_history", [this](List const&) { request_history_open(); return Value(); });
    ops.add_sync("Narrova.close_history", [this](List const&) { request_history_close(); return Value(); });
    ops.add_sync("Narrova.set_glossary_enabled", [this, flag_at](List const& a) { m_glossary.set_enabled(flag_at(a, 0)); return Value(); });
    ops.add_sync("Narrova.preload_styles", [this](List const&) { preload_styles(); return Value(); });
    ops.add_sync("Narrova.get_variable", [this, text_at](List const& a) { return variables().get(text_at(a, 0)); });
    ops.add_sync("Narrova.set_variable", [this, text_at](List const& a) {
        return Value(a.size() >= 2 && variables().set(text_at(a, 0), a[1]));
    });
    // The full state through JSON and back, as a save file would carry it.
    ops.add_sync("Narrova.remember_state", [this](List const&) {
        m_remembered_state = dump_json(Value(get_full_state()));
        return Value(true);
    });
    ops.add_sync("Narrova.restore_state", [this](List const&) {
        auto state = parse_json(m_remembered_state);
        return Value(state && state->is_dict() && load_full_state(std::move(state->dict())));
    });
}

void Runner::set_style(std::string style) {
    if (style == m_style)
        return;
    m_style = std::move(style);
    m_preloaded.reset();
}

void Runner::preload_styles(std::string_view opening) {
    if (!m_preloaded) {
        // Building reads the screen file into the loader's cache and every
        // image it names into the texture cache.
        m_preloaded = DialogueScreen::create(m_style, *this);
    }
    if (!opening.empty() && m_library.exists(opening))
        if (auto timeline = m_library.get(opening))
            look_ahead(*timeline, 0);
}

namespace {
// How far ahead of the shown line images are decoded: a stretch of story
// that takes a player well over the time one image takes.
constexpr int LOOK_AHEAD_EVENTS = 40;
} // namespace

void Runner::look_ahead(Timeline const& timeline, int from) {
    auto portrait_image = [this](std::string const& character, std::string const& portrait) {
        auto const* c = m_characters.find(character);
        if (c)
            m_prefetch.want(c->portrait_path(portrait.empty() ? c->default_portrait : portrait));
    };
    int const end = std::min<int>(int(timeline.events.size()), std::max(0, from) + LOOK_AHEAD_EVENTS);
    for (int i = std::max(0, from); i < end; ++i) {
        auto const& event = timeline.events[size_t(i)];
        if (auto const* bg = event.as<BackgroundEvent>())
            m_prefetch.want(bg->path);
        else if (auto const* who = event.as<CharacterEvent>(); who && who->action != CharacterAction::Leave)
            portrait_image(who->character, who->portrait);
        else if (auto const* line = event.as<TextEvent>(); line && !line->ad_hoc && !line->portrait.empty())
            portrait_image(line->speaker, line->portrait);
    }
}

void Runner::look_ahead() {
    if (!m_interpreter->is_running())
        return;
    if (auto timeline = m_library.get(m_interpreter->current_timeline()))
        look_ahead(*timeline, m_interpreter->current_event_index() + 1);
}

DialogueScreen* Runner::dialogue_screen() const { return m_screen.get(); }

DialogueScreen* Runner::ensure_screen() {
    // A screen queued for freeing (its story just ended) is no place for a new one.
    if (auto* screen = m_screen.get(); screen && !screen->is_queued_for_deletion())
        return screen;
    m_screen.reset();
    auto* t = tree();
    if (!t)
        return nullptr;
    auto screen = m_preloaded ? std::move(m_preloaded) : DialogueScreen::create(m_style, *this);
    if (!screen)
        return nullptr;
    Node* parent = t->current_screen() ? t->current_screen() : t->root();
    if (parent->is_queued_for_deletion())
        parent = t->root();
    m_screen = static_cast<DialogueScreen*>(parent->add_child(std::move(screen)));
    return m_screen.get();
}

bool Runner::is_voice_playing() const {
    auto* screen = dialogue_screen();
    return screen && screen->is_voice_playing();
}

void Runner::keep_until_faded(std::unique_ptr<AudioPlayback> playback) {
    if (playback && playback->is_playing())
        m_fading.push_back(std::move(playback));
}

double Runner::letter_speed() const {
    double speed = ProjectSettings::instance().get_or(LETTER_SPEED_SETTING, DEFAULT_LETTER_SPEED).as_real(DEFAULT_LETTER_SPEED);
    return std::isfinite(speed) && speed > 0 ? speed : 0.0;
}

double Runner::auto_advance_progress() const {
    if (!m_auto_advance.is_enabled() || !m_interpreter->is_running() || m_interpreter->is_paused()
        || m_interpreter->status() != Interpreter::Status::ShowingText || is_revealing())
        return -1;
    double delay = m_auto_advance.delay_for(m_interpreter->text());
    return delay > 0 ? std::clamp(m_line_shown_for / delay, 0.0, 1.0) : 1.0;
}

void Runner::advance_by_player() {
    if (m_input_consumed) {
        m_input_consumed = false;
        return;
    }
    if (!m_interpreter->is_running() || m_interpreter->is_paused() || is_input_blocked())
        return;
    if (m_interpreter->status() != Interpreter::Status::ShowingText)
        return;
    if (is_revealing()) {
        finish_reveal();
        return;
    }
    // Advancing by hand ends the "until user input" auto-advance.
    m_auto_advance.set_enabled(false);
    next_event();
}

void Runner::unhandled_input(InputEvent const& event) {
    // Clicks reach the runner through the dialogue screen, which the GUI
    // gives only the clicks no control above it took.
    if (!event.is_action_pressed("ui_accept"))
        return;
    if (!m_interpreter->is_running())
        return;
    advance_by_player();
    if (auto* t = tree())
        t->set_input_as_handled();
}

bool Runner::skipping_held() const {
    return !is_input_blocked() && !player_busy_elsewhere()
        && (InputState::instance().is_key_pressed(SDLK_LCTRL) || InputState::instance().is_key_pressed(SDLK_RCTRL));
}

bool Runner::player_busy_elsewhere() const {
    // A shown control outside the dialogue screen holding the keyboard focus (a
    // menu or a question above the story) means the keys are meant for it: the
    // story behind must not run on under a held Ctrl.
    auto* gui = tree() ? Gui::of(*tree()) : nullptr;
    Control* focused = gui ? gui->focused() : nullptr;
    if (!focused || !focused->is_visible_in_tree())
        return false;
    DialogueScreen* screen = dialogue_screen();
    return !screen || !screen->is_ancestor_of(focused);
}

void Runner::process(double delta) {
    if (m_block_input_remaining > 0)
        m_block_input_remaining = std::max(0.0, m_block_input_remaining - delta);
    std::erase_if(m_fading, [](auto const& playback) { return !playback->is_playing(); });
    m_prefetch.deliver();
    if (m_read.is_dirty() && (m_read_unsaved_for += delta) >= READ_SAVE_INTERVAL)
        save_read_record();
    if (!m_interpreter->is_running() || m_interpreter->is_paused())
        return;
    // The game paused as a whole (in the background) holds the story's clock too.
    if (auto* t = tree(); t && t->is_paused())
        return;

    auto const status = m_interpreter->status();
    bool const held = skipping_held();
    if (status == Interpreter::Status::Waiting) {
        // Skipping passes over waits too.
        if (m_auto_skip.can_skip(EventKind::Wait, true) || (held && m_auto_skip.can_skip_held(EventKind::Wait, true)))
            m_interpreter->update(m_interpreter->wait_remaining());
        else
            m_interpreter->update(delta);
        return;
    }
    if (status != Interpreter::Status::ShowingText)
        return;

    bool const was_read = m_interpreter->shown_text().was_read;
    bool const skipping = (m_auto_skip.is_enabled() && m_auto_skip.check(EventKind::Text, was_read))
        || (held && m_auto_skip.can_skip_held(EventKind::Text, was_read));
    if (skipping) {
        // A skipped line shows whole at once, for a moment.
        finish_reveal();
        m_skip_clock += delta;
        if (m_skip_clock >= m_auto_skip.seconds_per_event()) {
            m_skip_clock = 0;
            next_event();
        }
        return;
    }

    if (m_revealed >= 0) {
        double speed = letter_speed();
        m_reveal_clock += delta;
        // Counted as the text display counts them, when there is one.
        auto* label = dialogue_screen() ? dialogue_screen()->dialog_text() : nullptr;
        int total = label ? label->character_count() : int(count_visible_characters(m_interpreter->shown_text().text));
        int shown = speed > 0 ? int(m_reveal_clock / speed) : total;
        if (shown >= total) {
            finish_reveal();
        } else if (shown != m_revealed) {
            m_revealed = shown;
            if (auto* screen = dialogue_screen())
                screen->set_revealed_characters(shown);
        }
        if (m_revealed >= 0)
            return;
    }

    // A voice still playing holds the count back while the flag says to wait for it.
    if (m_auto_advance.waits_for_voice() && is_voice_playing())
        return;
    m_line_shown_for += delta;
    if (m_auto_advance.is_enabled() && m_auto_advance.is_due(m_line_shown_for, m_interpreter->text(), false))
        next_event();
}

} // namespace narrova
