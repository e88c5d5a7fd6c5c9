// Registers the UI classes and their configurable properties with the class
// registry, so screen files and the test driver can create and set them.
//
// Property names are snake_case. Enumerations are integers:
//   mouse_filter 0 stop, 1 pass, 2 ignore; focus_mode 0 none, 1 click, 2 all;
//   size_flags_* bit sets: 1 fill, 2 expand (3 both), 4 shrink centre, 8 shrink end;
//   anchors_preset 0 top-left ... 8 centre ... 15 full rect;
//   horizontal_alignment 0 left, 1 centre, 2 right; vertical_alignment 0 top, 1 centre, 2 bottom;
//   stretch_mode 0 scale, 1 tile, 2 keep, 3 keep centred, 4 keep aspect,
//   5 keep aspect centred, 6 keep aspect covered; alignment (boxes) 0 begin, 1 centre, 2 end.
// Resources are resource paths: texture, icon, theme ("theme/Black_Theme").
// Theme overrides are "theme_override_<group>/<slot>" with group one of
// fonts (a font face: path text or {"path", "index"}), font_sizes, colors,
// constants, styles (a style box object, see style_box.h), e.g.
// "theme_override_font_sizes/font_size": 32, "theme_override_colors/font_color": "#ffd76a".
#pragma once

namespace engine {

void register_ui_classes();

} // namespace engine
