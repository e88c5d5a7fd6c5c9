// The backgrounds of the story and the title screen, 1920 × 1080.
#pragma once

#include "canvas.h"

namespace paint {

enum class TimeOfDay { Dusk, Night };

Canvas paint_title_night();
Canvas paint_street(TimeOfDay time);
Canvas paint_rooftop(TimeOfDay time);

// Pieces the CG images reuse.
Path conifer(Vec base, double height, double width, uint32_t seed);
Path broadleaf_tree(Vec base, double height, uint32_t seed);

} // namespace paint
