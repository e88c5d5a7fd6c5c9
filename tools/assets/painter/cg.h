// The CG images of the gallery, 1920 × 1080: the heroines in the story's
// scenes. Their thumbnails are made from them.
#pragma once

#include "canvas.h"

#include <string>
#include <vector>

namespace paint {

struct CgImage {
    std::string name; // cg_a1, cg_a1b ...: the gallery groups variants by this name
    Canvas image;
};

std::vector<CgImage> paint_cgs();

} // namespace paint
