// The dialogue screen: built from a dialogue style (a screen file of layout
// layers: background, portraits, text box, choices, glossary note), it shows
// what the runner's interpreter asks for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "narrova/runtime/interpreter.h"
#include "narrova/runtime/runner_host.h"

namespace narrova {

class Runner;

class DialogueScreen : public engine::Node {
public:
    // Builds the screen from a style file; null (logged) when it cannot be read.
    static std::unique_ptr<DialogueScreen> create(std::string const& style, Runner& runner);
    // Reads the style's screen files ahead of use.
    static void preload(std::string const& style, engine::SceneTree& tree);

    DialogueScreen();
    std::string_view class_name() const override { return "DialogueScreen"; }

    void timeline_started(std::string const& path);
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
    void restore_from(Interpreter const& interpreter);

    std::string const& background() const { return m_background; }

private:
    std::string m_background;
};

} // namespace narrova
