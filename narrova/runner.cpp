#include "narrova/runner.h"

#include <SDL_keycode.h>

#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "engine/core/project_settings.h"
#include "engine/io/paths.h"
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
        m_runner.timeline_ended.emit();
    }
    void show_text(ShownText const& text) override {
        m_runner.m_line_shown_for = 0;
        m_runner.m_reveal_clock = 0;
        m_runner.m_skip_clock = 0;
        m_runner.m_revealed = m_runner.letter_speed() > 0 ? 0 : -1;
        if (auto* screen = m_runner.ensure_screen())
            screen->show_text(text, m_runner.m_revealed);
        m_runner.text_shown.emit();
        if (m_runner.m_revealed < 0)
            m_runner.text_revealed.emit();
    }
    void show_choices(std::vector<ShownChoice> const& choices) override {
        // A choice needs the player: skipping stops here.
        m_runner.m_auto_skip.check(EventKind::Choice, false);
        if (auto* screen = m_runner.ensure_screen())
            screen->show_choices(choices);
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
    // The runner's own pausing is its pause flag; the tree's pause must not
    // freeze a story shown under a paused menu's dialog.
    set_process_mode(ProcessMode::Always);
    m_auto_advance.on_toggled = [this](bool on) { auto_advance_toggled.emit(on); };
    m_auto_skip.on_toggled = [this](bool on) { auto_skip_toggled.emit(on); };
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
}

void Runner::exit_tree() {
    if (m_read.is_dirty())
        m_read.save();
}

bool Runner::start(std::string const& name, std::string const& label) {
    m_auto_skip.set_enabled(false);
    bridge_timeline_operations();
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

void Runner::block_input(double seconds) { m_block_input_remaining = std::max(m_block_input_remaining, seconds); }

Dict Runner::get_full_state() const { return m_interpreter->get_full_state(); }

bool Runner::load_full_state(Dict const& state) {
    bridge_timeline_operations();
    return m_interpreter->load_full_state(state);
}

void Runner::bridge_timeline_operations() {
    for (auto const& name : Operations::instance().names()) {
        auto const* op = Operations::instance().find(name);
        if (!op || !op->callable_from_timeline || m_interpreter->has_operation(name))
            continue;
        m_interpreter->register_operation(name, [this, name](List const& arguments) {
            auto const* current = Operations::instance().find(name);
            if (!current)
                return CallOutcome::Done;
            // The story waits at the call until the operation has ended; one
            // that ends at once lets the story go straight on.
            enum { Running, EndedAtOnce, Waiting };
            auto phase = std::make_shared<int>(Running);
            auto run = [](Runner* runner, Task<Value> task, std::shared_ptr<int> phase) -> Task<> {
                co_await std::move(task);
                if (*phase == Waiting)
                    runner->m_interpreter->finish_call();
                else
                    *phase = EndedAtOnce;
            };
            engine::start(run(this, current->run(arguments), phase), this);
            if (*phase == EndedAtOnce)
                return CallOutcome::Done;
            *phase = Waiting;
            return CallOutcome::Suspended;
        });
    }
}

void Runner::register_operations() {
    auto& ops = Operations::instance();
    ops.add_sync("Narrova.start", [this](List const& a) { return Value(start(a.empty() ? std::string() : a[0].as_text(), a.size() > 1 ? a[1].as_text() : std::string())); });
    ops.add_sync("Narrova.next_event", [this](List const&) { next_event(); return Value(); });
    ops.add_sync("Narrova.choose", [this](List const& a) { return Value(choose(a.empty() ? -1 : int(a[0].as_int(-1)))); });
    ops.add_sync("Narrova.end_timeline", [this](List const& a) { end_timeline(!a.empty() && a[0].as_bool()); return Value(); });
    ops.add_sync("Narrova.set_paused", [this](List const& a) { set_paused(!a.empty() && a[0].as_bool()); return Value(); });
    ops.add_sync("Narrova.current_timeline", [this](List const&) { return Value(current_timeline()); });
    ops.add_sync("Narrova.set_variable", [this](List const& a) {
        if (a.size() < 2)
            return Value(false);
        variables().set(a[0].as_text(), a[1]);
        return Value(true);
    });
    // The full state through JSON and back, as a save file would carry it.
    ops.add_sync("Narrova.remember_state", [this](List const&) {
        m_remembered_state = dump_json(Value(get_full_state()));
        return Value(true);
    });
    ops.add_sync("Narrova.restore_state", [this](List const&) {
        auto state = parse_json(m_remembered_state);
        return Value(state && state->is_dict() && load_full_state(state->as_dict()));
    });
}

void Runner::preload_styles() { DialogueScreen::preload(m_style); }

DialogueScreen* Runner::dialogue_screen() const { return m_screen.get(); }

DialogueScreen* Runner::ensure_screen() {
    if (auto* screen = m_screen.get())
        return screen;
    auto* t = tree();
    if (!t)
        return nullptr;
    auto screen = DialogueScreen::create(m_style, *this);
    if (!screen)
        return nullptr;
    Node* parent = t->current_screen() ? t->current_screen() : t->root();
    m_screen = static_cast<DialogueScreen*>(parent->add_child(std::move(screen)));
    return m_screen.get();
}

double Runner::letter_speed() const {
    return ProjectSettings::instance().get_or(LETTER_SPEED_SETTING, DEFAULT_LETTER_SPEED).as_real(DEFAULT_LETTER_SPEED);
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

void Runner::process(double delta) {
    if (m_block_input_remaining > 0)
        m_block_input_remaining = std::max(0.0, m_block_input_remaining - delta);
    if (!m_interpreter->is_running())
        return;
    m_interpreter->update(delta);
    if (m_interpreter->is_paused() || m_interpreter->status() != Interpreter::Status::ShowingText)
        return;

    if (m_revealed >= 0) {
        double speed = letter_speed();
        m_reveal_clock += delta;
        int total = int(count_visible_characters(m_interpreter->shown_text().text));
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

    m_line_shown_for += delta;
    bool const ctrl_held = InputState::instance().is_key_pressed(SDLK_LCTRL) || InputState::instance().is_key_pressed(SDLK_RCTRL);
    bool const was_read = m_interpreter->shown_text().was_read;
    if ((m_auto_skip.is_enabled() && m_auto_skip.check(EventKind::Text, was_read)) ||
        (ctrl_held && m_auto_skip.can_skip(EventKind::Text, was_read))) {
        m_skip_clock += delta;
        if (m_skip_clock >= m_auto_skip.seconds_per_event()) {
            m_skip_clock = 0;
            next_event();
        }
        return;
    }
    if (m_auto_advance.is_enabled() && m_auto_advance.is_due(m_line_shown_for, m_interpreter->text(), false))
        next_event();
}

} // namespace narrova
