// Registers the widgets of this folder and their configurable properties
// with the class registry, after register_ui_classes() (the widgets' parents
// live there). Names and enumerations follow register_ui.h; in addition:
//   ScrollContainer *_scroll_mode 0 disabled, 1 auto, 2 always shown, 3 never shown;
//   ProgressBar fill_mode 0 left to right, 1 right to left, 2 top to bottom, 3 bottom to top;
//   FileDialog access 0 the game's resources, 1 the player's data, 2 the file system;
//   OptionButton items: texts or {"text", "id", "disabled", "separator"};
//   FileDialog filters: texts "*.png, *.jpg ; 图片";
//   Particles color_ramp: [[offset, colour], ...]; texture: a resource path.
#pragma once

namespace engine {

void register_widget_classes();

} // namespace engine
