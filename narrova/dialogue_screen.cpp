#include "narrova/dialogue_screen.h"

#include "engine/audio/audio_stream.h"
#include "engine/core/log.h"
#include "engine/io/screen_loader.h"
#include "narrova/runner.h"
#include "narrova/screen/background_layer.h"
#include "narrova/screen/choice_layer.h"
#include "narrova/screen/portrait_layer.h"
#include "narrova/screen/text_box_layer.h"

namespace narrova {

using namespace engine;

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
    node.release();
    std::unique_ptr<DialogueScreen> owned(screen);
    owned->m_runner = &runner;
    return owned;
}

void DialogueScreen::preload(std::string const& style) {
    // Building once fills the screen-file cache and the texture cache.
    if (auto built = screen_loader::load(style))
        built.reset();
}

DialogueScreen::DialogueScreen() : Control("DialogueScreen") {
    set_anchors_preset(LayoutPreset::FullRect);
}

void DialogueScreen::gui_input(InputEvent const& event) {
    if (event.is_mouse_button() && event.pressed && event.button == MouseButton::Left && m_runner) {
        m_runner->advance_by_player();
        accept_event();
    }
}

DialogueScreen::~DialogueScreen() = default;

void DialogueScreen::set_global_settings_value(Value settings) {
    m_global_settings = settings.as_dict();
    if (is_ready())
        apply_overrides();
}

void DialogueScreen::set_global_setting(std::string_view key, Value value) {
    m_global_settings.set(key, std::move(value));
    if (is_ready())
        apply_overrides();
}

void DialogueScreen::ready() {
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

std::vector<LayoutLayer*> DialogueScreen::layers() const {
    std::vector<LayoutLayer*> out;
    for (Node* child : children())
        if (auto* layer = dynamic_cast<LayoutLayer*>(child))
            out.push_back(layer);
    return out;
}

template<typename T>
T* DialogueScreen::find_layer() const {
    for (Node* child : children())
        if (auto* layer = dynamic_cast<T*>(child))
            return layer;
    return nullptr;
}

TextBoxLayer* DialogueScreen::text_box() const { return find_layer<TextBoxLayer>(); }

void DialogueScreen::timeline_started(std::string const&) { }

void DialogueScreen::timeline_ended(bool with_effects) {
    for (auto& [name, playback] : m_channels)
        if (with_effects)
            playback->fade_out(0.5);
    queue_free();
}

void DialogueScreen::show_text(ShownText const& text, int revealed) {
    if (auto* box = text_box())
        box->show_text(text, revealed);
}

void DialogueScreen::set_revealed_characters(int revealed) {
    if (auto* box = text_box())
        box->set_revealed_characters(revealed);
}

void DialogueScreen::show_choices(std::vector<ShownChoice> const& choices) {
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
    auto& playback = m_channels[channel];
    if (!playback)
        playback = std::make_unique<AudioPlayback>();
    playback->stop();
    playback->set_stream(AudioStream::from_resource(path));
    playback->set_bus(settings.get("audio_bus").as_text("Master"));
    playback->set_volume_db(float(settings.get("volume").as_real(0.0)));
    playback->set_looping(settings.get("loop").as_bool(false));
    playback->play(0.0, settings.get("fade").as_real(0.0));
}

void DialogueScreen::stop_audio(std::string const& channel, double fade) {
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

void DialogueScreen::restore_from(Interpreter const& interpreter) {
    if (auto* layer = find_layer<BackgroundLayer>())
        layer->set_background(interpreter.background());
    if (auto* layer = find_layer<PortraitLayer>()) {
        layer->clear();
        for (auto const& portrait : interpreter.portraits())
            layer->set_portrait(portrait, false);
    }
    hide_choices();
    for (auto& [name, playback] : m_channels)
        playback->stop();
    for (auto const& [channel, info] : interpreter.audio()) {
        Dict settings = interpreter.channel_settings(channel, info["settings_overrides"].as_dict());
        settings.set("fade", 0.0);
        play_audio(channel, info["path"].as_text(), settings);
    }
}

} // namespace narrova
