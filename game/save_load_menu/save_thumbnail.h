// Thumbnails named by a save record's "screenshot_path". The path comes from
// a file the player can edit, so only files inside the saves folder are
// opened; anything else, a missing file or one that does not decode gives no
// texture. Decoded images are kept by path while the file is unchanged, since
// every page switch and every hover asks again.
#pragma once

#include <memory>
#include <string_view>

#include "engine/render/texture.h"

namespace game {

std::shared_ptr<engine::Texture> load_save_thumbnail(std::string_view screenshot_path);
void clear_save_thumbnail_cache();

} // namespace game
