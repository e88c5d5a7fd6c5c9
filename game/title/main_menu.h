// The title screen, bound to "scenes/main_menu": the main group of buttons
// (Start, Continue, Appreciate, Setting, Quit) and the extras group (CG, Audio,
// Character, Return), found by their unique names and wired here. The screen
// paths and the first timeline are configurable properties of the screen file.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/task.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"

namespace game {

class MainMenu : public engine::Control {
public:
    static constexpr std::string_view QUIT_QUESTION = "确定要退出游戏吗？";

    MainMenu();
    std::string_view class_name() const override { return "MainMenu"; }

    // ---- Configurable properties ("Scenes", "Story")
    std::string const& game_scene() const { return m_game_scene; }
    void set_game_scene(std::string path) { m_game_scene = std::move(path); }
    std::string const& setting_scene() const { return m_setting_scene; }
    void set_setting_scene(std::string path) { m_setting_scene = std::move(path); }
    std::string const& cg_scene() const { return m_cg_scene; }
    void set_cg_scene(std::string path) { m_cg_scene = std::move(path); }
    std::string const& audio_scene() const { return m_audio_scene; }
    void set_audio_scene(std::string path) { m_audio_scene = std::move(path); }
    std::string const& character_scene() const { return m_character_scene; }
    void set_character_scene(std::string path) { m_character_scene = std::move(path); }
    std::string const& timeline() const { return m_timeline; }
    void set_timeline(std::string name) { m_timeline = std::move(name); }

    // Whether the extras group is the one shown.
    bool showing_extras() const;

protected:
    void ready() override;
    void unhandled_input(engine::InputEvent const& event) override;

private:
    engine::Button* wire(std::string_view name, void (MainMenu::*action)());
    void _on_start();
    void _on_continue();
    void _on_appreciate();
    void _on_return();
    void _on_setting();
    void _on_quit();
    void _on_cg() { _open_extra(m_cg_scene); }
    void _on_audio() { _open_extra(m_audio_scene); }
    void _on_character() { _open_extra(m_character_scene); }
    engine::Task<> _quit();
    void _open_extra(std::string const& scene);
    void _show_group(bool main);
    // Focus back on a button once the menu it opened is closed or hidden.
    void _refocus_when_closed(engine::Node* menu, engine::Button* button);

    std::string m_game_scene;
    std::string m_setting_scene;
    std::string m_cg_scene;
    std::string m_audio_scene;
    std::string m_character_scene;
    std::string m_timeline { "prologue" };

    engine::WeakRef<engine::Control> m_main_buttons;
    engine::WeakRef<engine::Control> m_extra_buttons;
    engine::WeakRef<engine::Button> m_start;
    engine::WeakRef<engine::Button> m_continue;
    engine::WeakRef<engine::Button> m_appreciate;
    engine::WeakRef<engine::Button> m_setting;
    engine::WeakRef<engine::Button> m_cg;
    bool m_asking_quit { false };
};

} // namespace game
