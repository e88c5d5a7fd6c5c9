#include "engine/render/image_codec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include "engine/core/log.h"
#include "engine/io/atomic_file.h"
#include "engine/io/paths.h"

namespace engine {

namespace {

enum class Format { Unknown, Png, Jpeg, Webp };

struct Header {
    Format format { Format::Unknown };
    int64_t width { -1 }; // -1: not stated in the first bytes
    int64_t height { -1 };
};

uint32_t be32(uint8_t const* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t le24(uint8_t const* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }

// Finds the frame size in a JPEG's first start-of-frame segment.
void read_jpeg_size(std::span<uint8_t const> b, Header& h) {
    size_t pos = 2;
    while (pos + 4 <= b.size()) {
        if (b[pos] != 0xFF)
            return;
        uint8_t marker = b[pos + 1];
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            pos += 2;
            continue;
        }
        size_t length = size_t(b[pos + 2]) << 8 | b[pos + 3];
        bool is_frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (is_frame) {
            if (pos + 9 <= b.size()) {
                h.height = int64_t(b[pos + 5]) << 8 | b[pos + 6];
                h.width = int64_t(b[pos + 7]) << 8 | b[pos + 8];
            }
            return;
        }
        if (marker == 0xDA || length < 2) // scan data before any frame header
            return;
        pos += 2 + length;
    }
}

Header sniff(std::span<uint8_t const> b) {
    Header h;
    static constexpr uint8_t png_signature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    if (b.size() >= 24 && std::memcmp(b.data(), png_signature, 8) == 0) {
        h.format = Format::Png;
        if (std::memcmp(b.data() + 12, "IHDR", 4) == 0) {
            h.width = be32(b.data() + 16);
            h.height = be32(b.data() + 20);
        }
    } else if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
        h.format = Format::Jpeg;
        read_jpeg_size(b, h);
    } else if (b.size() >= 16 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0) {
        h.format = Format::Webp;
        // Only the extended form can state a canvas beyond 16383 pixels.
        if (std::memcmp(b.data() + 12, "VP8X", 4) == 0 && b.size() >= 30) {
            h.width = int64_t(le24(b.data() + 24)) + 1;
            h.height = int64_t(le24(b.data() + 27)) + 1;
        }
    }
    return h;
}

Image fail(std::string_view source, std::string_view why) {
    log::error("Image: cannot load " + std::string(source) + ": " + std::string(why));
    return {};
}

} // namespace

Image decode_image(std::span<uint8_t const> bytes, std::string_view source_name) {
    if (bytes.empty())
        return fail(source_name, "no data");
    Header header = sniff(bytes);
    if (header.format == Format::Unknown)
        return fail(source_name, "not a PNG, JPEG or WebP image");
    if (header.width > max_image_side || header.height > max_image_side
        || header.width * header.height > max_image_pixels)
        return fail(source_name, "image too large (" + std::to_string(header.width) + "x" + std::to_string(header.height) + ")");

    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(std::min(bytes.size(), size_t(INT32_MAX))));
    if (!rw)
        return fail(source_name, SDL_GetError());
    SDL_ClearError();
    SDL_Surface* decoded = nullptr;
    switch (header.format) {
    case Format::Png: decoded = IMG_LoadPNG_RW(rw); break;
    case Format::Jpeg: decoded = IMG_LoadJPG_RW(rw); break;
    case Format::Webp: decoded = IMG_LoadWEBP_RW(rw); break;
    case Format::Unknown: break;
    }
    SDL_RWclose(rw);
    if (!decoded) {
        char const* why = IMG_GetError();
        return fail(source_name, why && *why ? why : "corrupt image data");
    }
    if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > max_image_side || decoded->h > max_image_side
        || int64_t(decoded->w) * decoded->h > max_image_pixels) {
        SDL_FreeSurface(decoded);
        return fail(source_name, "unusable image size");
    }
    SDL_Surface* rgba = decoded->format->format == SDL_PIXELFORMAT_RGBA32
        ? decoded
        : SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        SDL_FreeSurface(decoded);
        return fail(source_name, SDL_GetError());
    }
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.pixel(0, y), static_cast<uint8_t const*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
            size_t(image.pitch()));
    SDL_UnlockSurface(rgba);
    if (rgba != decoded)
        SDL_FreeSurface(rgba);
    SDL_FreeSurface(decoded);
    return image;
}

Image load_image(std::filesystem::path const& path) {
    auto bytes = paths::read_file(path);
    if (!bytes)
        return fail(path.string(), "file missing or unreadable");
    return decode_image(std::span(reinterpret_cast<uint8_t const*>(bytes->data()), bytes->size()), path.string());
}

namespace {

struct PngSink {
    std::vector<uint8_t>* out;
    char message[256] {};
};

void png_append(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + length);
}

void png_flush(png_structp) { }

[[noreturn]] void png_fail(png_structp png, png_const_charp message) {
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message);
    png_longjmp(png, 1);
}

void png_warn(png_structp, png_const_charp) { }

// Only plain data lives in this frame, so the longjmp out of libpng skips no destructor.
bool write_png_rows(Image const& image, int level, PngSink* sink) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, png_fail, png_warn);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, png_append, png_flush);
    png_set_compression_level(png, level);
    // One fixed filter: adaptive filtering several times the cost for a few
    // percent. Up beat Sub on game frames, in both size and time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, level == 0 ? PNG_FILTER_NONE : PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8, PNG_COLOR_TYPE_RGBA,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, image.pixel(0, y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::vector<uint8_t> encode_png(Image const& image, int compression_level) {
    std::vector<uint8_t> out;
    if (image.is_empty()) {
        log::error("Image: cannot encode an empty image as PNG");
        return out;
    }
    out.reserve(image.byte_size() / 2 + 1024);
    PngSink sink { &out };
    if (!write_png_rows(image, std::clamp(compression_level, 0, 9), &sink)) {
        log::error(std::string("Image: PNG encoding failed: ") + (sink.message[0] ? sink.message : "out of memory"));
        out.clear();
    }
    return out;
}

bool save_png(Image const& image, std::filesystem::path const& path, int compression_level) {
    if (image.is_empty()) {
        log::error("Image: not writing " + path.string() + ": the image is empty");
        return false;
    }
    auto bytes = encode_png(image, compression_level);
    if (bytes.empty())
        return false;
    return write_file_atomic(path, std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
}

} // namespace engine
