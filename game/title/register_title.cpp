/*
 * Registers the title screen's classes with the shared engine::ClassRegistry, each under its name
 * with "Control" as the base and its accessors bound to named properties. Beyond that shared
 * registry the function keeps no state.
 */
#include "game/title/register_title.h"

#include "engine/core/class_registry.h"
#include "game/title/gradient_rect.h"
#include "game/title/main_menu.h"
#include "game/title/placeholder_screen.h"

namespace game {

void register_title_classes() {
    auto& r = engine::ClassRegistry::instance();
    // The defaults for MainMenu and PlaceholderScreen repeat the member initialisers in their
    // headers: five empty paths, "prologue" and "scenes/main_menu". Change a default in both
    // places, or a new object and its registration disagree.
    r.add<MainMenu>("MainMenu", "Control")
        .property("game_scene", &MainMenu::game_scene, &MainMenu::set_game_scene, "Scenes").default_value("")
        .property("setting_scene", &MainMenu::setting_scene, &MainMenu::set_setting_scene, "Scenes").default_value("")
        .property("cg_scene", &MainMenu::cg_scene, &MainMenu::set_cg_scene, "Scenes").default_value("")
        .property("audio_scene", &MainMenu::audio_scene, &MainMenu::set_audio_scene, "Scenes").default_value("")
        .property("character_scene", &MainMenu::character_scene, &MainMenu::set_character_scene, "Scenes").default_value("")
        .property("timeline", &MainMenu::timeline, &MainMenu::set_timeline, "Story").default_value("prologue")
        .read_only("showing_extras", &MainMenu::showing_extras);
    // The registered name equals what class_name() returns, here and for MainMenu, so rename both
    // together.
    r.add<PlaceholderScreen>("PlaceholderScreen", "Control")
        .property("return_scene", &PlaceholderScreen::return_scene, &PlaceholderScreen::set_return_scene, "Navigation")
        .default_value("scenes/main_menu");
    r.add<GradientRect>("GradientRect", "Control")
        .property("top_color", &GradientRect::top_color, &GradientRect::set_top_color, "GradientRect")
        .property("bottom_color", &GradientRect::bottom_color, &GradientRect::set_bottom_color, "GradientRect");
}

} // namespace game
