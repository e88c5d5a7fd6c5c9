/*
 * Presents a dialogue: it hands text, choices, portraits and backgrounds to layers among its child
 * nodes, and plays audio on named channels kept in m_channels. create() builds the screen from a
 * style file and ties it to a Runner, to which left clicks and chosen answers are sent back.
 * Layers are looked up by type at each call rather than stored, so a style may leave some out.
 * Settings can arrive before the screen is ready; they are stored and applied in ready().
 * timeline_ended() closes the cycle by stopping the audio or handing it to the runner, then
 * queueing the screen to be freed.
 */
#include "narrova/dialogue_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_stream.h"
#include "engine/core/log.h"
#include "engine/io/screen_loader.h"
#include "narrova/runner.h"
#include "narrova/screen/background_layer.h"
#include "narrova/screen/choice_layer.h"
#include "narrova/screen/layout_layer.h"
#include "narrova/screen/name_label.h"
#include "narrova/screen/portrait_layer.h"

namespace narrova {

using namespace engine;

namespace {

// The limits the timeline language allows, also for settings from a save.
constexpr double MIN_VOLUME_DB = -80;
constexpr double MAX_VOLUME_DB = 24;
constexpr double MAX_FADE_SECONDS = 3600;
constexpr double END_FADE_SECONDS = 0.5;

// NaN and infinity give the fallback, since std::clamp would let NaN through. With the volume
// limits, 40 becomes 24, but infinity becomes the fallback 0. The fallback itself is not clamped.
double clamped(Value const& value, double fallback, double low, double high) {
    double v = value.as_real(fallback);
    return std::isfinite(v) ? std::clamp(v, low, high) : fallback;
}

} // namespace

std::unique_ptr<DialogueScreen> DialogueScreen::create(std::string const& style, Runner& runner) {
    auto node = screen_loader::load(style);
    if (!node) {
        log::error("DialogueScreen: cannot build the dialogue style " + style);
        return nullptr;
    }
    auto* screen = dynamic_cast<DialogueScreen*>(node.get());
    if (!screen) {
        log::error("DialogueScreen: the style " + style + " is a " + std::string(node->class_name()) + ", not a DialogueScreen");
        return nullptr;
    }
    // Up to here node owns the loaded tree, so the failed cast above frees it on return. Now
    // ownership moves to a pointer of the derived type; without the release both would delete the
    // same object.
    node.release();
    std::unique_ptr<DialogueScreen> owned(screen);
    // Assigned only after the load, as the constructor takes no runner; the input and choice
    // handlers therefore test m_runner before using it.
    owned->m_runner = &runner;
    return owned;
}

DialogueScreen::DialogueScreen() : Control("DialogueScreen") {
    set_anchors_preset(LayoutPreset::FullRect);
}

DialogueScreen::~DialogueScreen() = default;

void DialogueScreen::gui_input(InputEvent const& event) {
    if (event.is_mouse_button() && event.pressed && event.button == MouseButton::Left && m_runner) {
        m_runner->advance_by_player();
        // The event is accepted only when the click was passed to the runner; other input is left
        // unaccepted here.
        accept_event();
    }
}

void DialogueScreen::set_global_settings_value(Value settings) {
    m_global_settings = settings.as_dict();
    // Before ready() the value is only stored; ready() applies the overrides once for everything
    // set so far.
    if (is_ready())
        apply_overrides();
}

void DialogueScreen::set_global_setting(std::string_view key, Value value) {
    m_global_settings.set(key, std::move(value));
    if (is_ready())
        apply_overrides();
}

void DialogueScreen::ready() {
    // The signal is connected once, to the choice layer present at this moment; one added later
    // would not report its choices to the runner.
    if (auto* choices = find_layer<ChoiceLayer>())
        choices->chosen.connect(this, [this](int index) {
            if (m_runner)
                m_runner->choose(index);
        });
    apply_overrides();
}

void DialogueScreen::apply_overrides() {
    for (auto* layer : layers())
        layer->apply_overrides();
}

// Only direct children count, in child order; a layer nested deeper is not found.
std::vector<LayoutLayer*> DialogueScreen::layers() const {
    std::vector<LayoutLayer*> out;
    for (Node* child : children())
        if (auto* layer = dynamic_cast<LayoutLayer*>(child))
            out.push_back(layer);
    return out;
}

// Gives the first direct child of that type, or null, so with two layers of one kind the later one
// is ignored. Callers must check the result.
template<typename T>
T* DialogueScreen::find_layer() const {
    for (Node* child : children())
        if (auto* layer = dynamic_cast<T*>(child))
            return layer;
    return nullptr;
}

Node* DialogueScreen::find_in_layers(std::string_view unique_name) const {
    // The style's own unique names first; a layer instanced from a screen
    // file of its own keeps its unique names inside it.
    if (Node* found = find_unique(unique_name))
        return found;
    for (Node* child : children())
        if (child->is_screen_root())
            if (Node* found = child->find_unique(unique_name))
                return found;
    return nullptr;
}

// Null both when no node has that name and when the node is of another type, because dynamic_cast
// passes null through.
RichTextLabel* DialogueScreen::dialog_text() const { return dynamic_cast<RichTextLabel*>(find_in_layers("DialogText")); }

Label* DialogueScreen::name_label() const { return dynamic_cast<Label*>(find_in_layers("NameLabel")); }

void DialogueScreen::timeline_started(std::string const&) { }

void DialogueScreen::timeline_ended(bool with_effects) {
    for (auto& [name, playback] : m_channels) {
        // A playback already fading keeps its own fade instead of starting a new one. Without
        // effects, a runner or a playing sound, the channel is stopped at once.
        if (with_effects && playback->is_playing() && m_runner) {
            if (!playback->is_fading())
                playback->fade_out(END_FADE_SECONDS);
            m_runner->keep_until_faded(std::move(playback));
        } else {
            playback->stop();
        }
    }
    // Entries handed over above may now be null, so the map is emptied before anything can
    // dereference them. Sounds meant to outlast the screen must have left m_channels by now, since
    // the map is destroyed with it.
    m_channels.clear();
    queue_free();
}

void DialogueScreen::show_text(ShownText const& text, int revealed) {
    if (auto* name = name_label()) {
        if (auto* speaker = dynamic_cast<NameLabel*>(name)) {
            speaker->show_speaker(text.speaker_name, text.speaker_color, text.has_speaker_color);
        } else {
            // A plain Label can show only the name, so the speaker's colour is dropped, and a line
            // without a speaker hides the label.
            name->set_text(text.speaker_name);
            name->set_visible(!text.speaker_name.empty());
        }
    }
    if (auto* label = dialog_text()) {
        label->set_text(text.text);
        label->set_visible_characters(revealed);
    }
}

void DialogueScreen::set_revealed_characters(int revealed) {
    if (auto* label = dialog_text())
        label->set_visible_characters(revealed);
}

void DialogueScreen::show_choices(std::vector<ShownChoice> const& choices) {
    // The only missing layer that is logged: without it the player has nothing to choose from,
    // while the other calls just do nothing.
    if (auto* layer = find_layer<ChoiceLayer>())
        layer->show_choices(choices);
    else
        log::error("DialogueScreen: the style has no choice layer; the choice cannot be shown");
}

void DialogueScreen::hide_choices() {
    if (auto* layer = find_layer<ChoiceLayer>())
        layer->hide_choices();
}

void DialogueScreen::set_portrait(ShownPortrait const& portrait, bool joined) {
    if (auto* layer = find_layer<PortraitLayer>())
        layer->set_portrait(portrait, joined);
}

void DialogueScreen::remove_portrait(std::string const& character) {
    if (auto* layer = find_layer<PortraitLayer>())
        layer->remove_portrait(character, true);
}

void DialogueScreen::change_background(std::string const& path, std::string const& transition, double duration) {
    if (auto* layer = find_layer<BackgroundLayer>())
        layer->change(path, transition, duration);
}

std::string DialogueScreen::background() const {
    auto* layer = find_layer<BackgroundLayer>();
    return layer ? layer->current() : std::string();
}

std::vector<std::string> DialogueScreen::portrait_characters() const {
    auto* layer = find_layer<PortraitLayer>();
    return layer ? layer->characters() : std::vector<std::string> {};
}

void DialogueScreen::play_audio(std::string const& channel, std::string const& path, Dict const& settings) {
    // A reference into the map, so the new playback is stored in the channel's own entry. A
    // channel has one playback, reused for each sound: a new sound replaces the old one. The other
    // methods dereference entries unchecked, so none may stay null.
    auto& playback = m_channels[channel];
    if (!playback)
        playback = std::make_unique<AudioPlayback>();
    playback->stop();
    playback->set_stream(AudioStream::from_resource(path));
    playback->set_bus(settings.get("audio_bus").as_text("Master"));
    playback->set_volume_db(float(clamped(settings.get("volume"), 0.0, MIN_VOLUME_DB, MAX_VOLUME_DB)));
    playback->set_looping(settings.get("loop").as_bool(false));
    // A missing fade means 0; -2 is also raised to 0, and 5000 is cut to 3600 seconds.
    playback->play(0.0, clamped(settings.get("fade"), 0.0, 0.0, MAX_FADE_SECONDS));
}

void DialogueScreen::stop_audio(std::string const& channel, double fade) {
    // find instead of [], which would add a null entry for an unknown channel.
    auto it = m_channels.find(channel);
    if (it == m_channels.end())
        return;
    if (fade > 0)
        it->second->fade_out(fade);
    else
        it->second->stop();
}

bool DialogueScreen::is_channel_playing(std::string const& channel) const {
    auto it = m_channels.find(channel);
    return it != m_channels.end() && it->second->is_playing();
}

bool DialogueScreen::is_voice_playing() const {
    // Voices are recognised by their bus, not by the channel name, so one started on any channel
    // with audio_bus "Voice" counts.
    return std::any_of(m_channels.begin(), m_channels.end(),
        [](auto const& item) { return item.second->bus() == "Voice" && item.second->is_playing(); });
}

void DialogueScreen::restore_from(Interpreter const& interpreter) {
    if (auto* layer = find_layer<BackgroundLayer>())
        layer->set_background(interpreter.background());
    if (auto* layer = find_layer<PortraitLayer>()) {
        // Cleared first, or characters missing from the restored state would stay on screen.
        layer->clear();
        for (auto const& portrait : interpreter.portraits())
            layer->set_portrait(portrait, false);
    }
    hide_choices();
    // Channels absent from the interpreter's state must fall silent too. The playbacks are stopped
    // but stay in the map, and play_audio uses them again.
    for (auto& [name, playback] : m_channels)
        playback->stop();
    for (auto const& [channel, info] : interpreter.audio()) {
        Dict settings = interpreter.channel_settings(channel, info["settings_overrides"].as_dict());
        // Set after the channel's settings are combined with its overrides, so that neither can
        // bring a fade back: restored audio starts without fading in.
        settings.set("fade", 0.0);
        play_audio(channel, info["path"].as_text(), settings);
    }
}

} // namespace narrova
