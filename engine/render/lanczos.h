// Lanczos (a = 3) resampling of RGBA images to any exact size.
#pragma once

#include "engine/render/image.h"

namespace engine {

// Separable, two passes (rows, then columns). Colours are filtered
// premultiplied by alpha, so transparent areas add no dark fringe; weights
// that would fall outside the image are dropped and the rest renormalised.
// Up- and down-scaling; widens the kernel by the scale factor when shrinking.
// An empty image or a non-positive size gives an empty image.
Image resample_lanczos(Image const& source, int width, int height);

} // namespace engine
