// The dialogue screen: built from a dialogue style — a screen file whose
// root is a DialogueScreen and whose children are layout layers (background,
// portraits, text box, choices, glossary note, ...). It shows what the
// runner's interpreter asks for and plays the story's audio channels.
//
// The line goes into the unique children `DialogText` (a rich-text label)
// and `NameLabel` of whichever layer holds them: the default text box layer
// or the game's own.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_playback.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/rich_text_label.h"
#include "narrova/runtime/interpreter.h"
#include "narrova/runtime/runner_host.h"

namespace narrova {

class BackgroundLayer;
class ChoiceLayer;
class LayoutLayer;
class PortraitLayer;
class Runner;

class DialogueScreen : public engine::Control {
public:
    // Builds the screen from a style file; null (logged) when it cannot be read.
    static std::unique_ptr<DialogueScreen> create(std::string const& style, Runner& runner);

    DialogueScreen();
    ~DialogueScreen() override;
    std::string_view class_name() const override { return "DialogueScreen"; }

    Runner* runner() const { return m_runner; }
    void set_runner(Runner* runner) { m_runner = runner; }

    // ---- The style's global settings: "font_size", "font", "font_color", "bg_color"
    engine::Dict const& global_settings() const { return m_global_settings; }
    engine::Value global_settings_value() const { return m_global_settings; }
    void set_global_settings_value(engine::Value settings);
    void set_global_setting(std::string_view key, engine::Value value);
    // Calls every layer's apply-overrides hook.
    void apply_overrides();

    // ---- What the runner shows
    void timeline_started(std::string const& path);
    // Hands fading channels to the runner (they outlive the screen) and frees the screen.
    void timeline_ended(bool with_effects);
    // revealed: letters shown so far, -1 for all.
    void show_text(ShownText const& text, int revealed);
    void set_revealed_characters(int revealed);
    void show_choices(std::vector<ShownChoice> const& choices);
    void hide_choices();
    void set_portrait(ShownPortrait const& portrait, bool joined);
    void remove_portrait(std::string const& character);
    void change_background(std::string const& path, std::string const& transition, double duration);
    void play_audio(std::string const& channel, std::string const& path, engine::Dict const& settings);
    void stop_audio(std::string const& channel, double fade);
    // Rebuilds portraits, background and audio from a loaded state, without transitions.
    void restore_from(Interpreter const& interpreter);

    // ---- Reading back
    std::string background() const;
    std::vector<std::string> portrait_characters() const;
    bool is_channel_playing(std::string const& channel) const;
    // Whether a channel on the "Voice" bus is playing (auto-advance may wait for it).
    bool is_voice_playing() const;
    std::vector<LayoutLayer*> layers() const;
    // The unique `DialogText` and `NameLabel` of the style or of one of its layers.
    engine::RichTextLabel* dialog_text() const;
    engine::Label* name_label() const;

    void gui_input(engine::InputEvent const& event) override;

protected:
    void ready() override;

private:
    template<typename T>
    T* find_layer() const;
    engine::Node* find_in_layers(std::string_view unique_name) const;

    engine::Dict m_global_settings;
    Runner* m_runner { nullptr };
    std::map<std::string, std::unique_ptr<engine::AudioPlayback>> m_channels;
};

} // namespace narrova
