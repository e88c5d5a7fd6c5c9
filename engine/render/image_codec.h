// Reading and writing image files. Decoding goes through SDL_image (PNG, JPEG
// and WebP only); PNG writing uses libpng directly at a fast compression level,
// because a save's thumbnail must be written within one frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "engine/render/image.h"

namespace engine {

// A missing, unreadable, corrupt, unsupported or oversized image logs one
// error naming the source and gives an empty Image.
Image load_image(std::filesystem::path const& path);
Image decode_image(std::span<uint8_t const> bytes, std::string_view source_name = "<memory>");

// zlib level 1 with the Up filter: a few ms for a 384x216 frame (the
// default level takes ~40 ms) for files about a fifth larger.
std::vector<uint8_t> encode_png(Image const& image, int compression_level = 1);
// Written atomically; false (with the reason logged) when it fails.
bool save_png(Image const& image, std::filesystem::path const& path, int compression_level = 1);

// Images larger than this are refused before decoding, so that a hostile
// header cannot ask for gigabytes.
inline constexpr int max_image_side = 16384;
inline constexpr int64_t max_image_pixels = int64_t(8192) * 8192;

} // namespace engine
