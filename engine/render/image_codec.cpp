/*
 * Decodes PNG, JPEG and WebP data into RGBA images and encodes images as PNG. Decoding first
 * recognises the format and checks the stated size, then sends PNG to libpng and the others to
 * SDL_image, whose surface is converted and copied row by row. Encoding collects libpng's output
 * in a vector, which saving hands to the atomic file writer. In both directions libpng errors
 * leave a message in a plain struct and jump back to a setjmp point, and the outer function logs
 * it.
 */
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

// High byte first, as PNG stores its integers: 00 00 01 02 gives 258. The caller must have checked
// that four bytes are there.
uint32_t be32(uint8_t const* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t le24(uint8_t const* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }

// Finds the frame size in a JPEG's first start-of-frame segment.
void read_jpeg_size(std::span<uint8_t const> b, Header& h) {
    // Skips the two-byte start-of-image marker that sniff() has already matched.
    size_t pos = 2;
    while (pos + 4 <= b.size()) {
        if (b[pos] != 0xFF) { // stray bytes before a marker: libjpeg skips them, and so must the size check
            ++pos;
            continue;
        }
        uint8_t marker = b[pos + 1];
        if (marker == 0xFF) { // fill byte
            // Moves one byte only, so that the last 0xFF of a run is still paired with the marker
            // code after it.
            ++pos;
            continue;
        }
        // These markers stand alone, without a length field, so reading one would take unrelated
        // bytes for a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            pos += 2;
            continue;
        }
        size_t length = size_t(b[pos + 2]) << 8 | b[pos + 3];
        // C4, C8 and CC lie in the range of the frame markers but do not start a frame, so their
        // contents must not be read as a size.
        bool is_frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (is_frame) {
            // After marker and length come one byte of sample precision, then height before width,
            // two bytes each. If the data ends earlier, both stay -1 and decode_image() refuses
            // the picture.
            if (pos + 9 <= b.size()) {
                h.height = int64_t(b[pos + 5]) << 8 | b[pos + 6];
                h.width = int64_t(b[pos + 7]) << 8 | b[pos + 8];
            }
            return;
        }
        if (marker == 0xDA || length < 2) // scan data before any frame header
            return;
        // The length counts its own two bytes but not the marker's: a length of 16 moves on by 18.
        // Since shorter lengths than 2 have returned above, the loop always advances.
        pos += 2 + length;
    }
}

// Goes by the leading bytes, never by a file name. Each size test covers the highest index read in
// its branch, so data too short for its signature's test stays Unknown.
Header sniff(std::span<uint8_t const> b) {
    Header h;
    static constexpr uint8_t png_signature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    if (b.size() >= 24 && std::memcmp(b.data(), png_signature, 8) == 0) {
        h.format = Format::Png;
        // Without IHDR in its place the size stays -1. decode_image() lets that through for PNG
        // alone, since read_png() applies the limits itself.
        if (std::memcmp(b.data() + 12, "IHDR", 4) == 0) {
            h.width = be32(b.data() + 16);
            h.height = be32(b.data() + 20);
        }
    } else if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
        h.format = Format::Jpeg;
        read_jpeg_size(b, h);
    } else if (b.size() >= 16 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0) {
        h.format = Format::Webp;
        if (std::memcmp(b.data() + 12, "VP8X", 4) == 0 && b.size() >= 30) {
            // The extended header stores each side minus one in three bytes, low byte first: 7F 07
            // 00 is 1919, so the width is 1920.
            h.width = int64_t(le24(b.data() + 24)) + 1;
            h.height = int64_t(le24(b.data() + 27)) + 1;
        } else if (std::memcmp(b.data() + 12, "VP8 ", 4) == 0 && b.size() >= 30) {
            // Lossy: a frame tag, the start code, then 14-bit width and height.
            h.width = int64_t(uint32_t(b[26]) | uint32_t(b[27] & 0x3F) << 8);
            // The mask 0x3F drops the top two bits, which hold a scaling hint and not part of the
            // size.
            h.height = int64_t(uint32_t(b[28]) | uint32_t(b[29] & 0x3F) << 8);
        } else if (std::memcmp(b.data() + 12, "VP8L", 4) == 0 && b.size() >= 25) {
            // Lossless: a signature byte, then width - 1 and height - 1 in 14 bits each.
            uint32_t bits = uint32_t(b[21]) | uint32_t(b[22]) << 8 | uint32_t(b[23]) << 16 | uint32_t(b[24]) << 24;
            h.width = int64_t(bits & 0x3FFF) + 1;
            // Height follows directly above the 14 width bits. The bits above it are not part of
            // the size and are masked off.
            h.height = int64_t((bits >> 14) & 0x3FFF) + 1;
        }
    }
    return h;
}

Image fail(std::string_view source, std::string_view why) {
    log::error("Image: cannot load " + std::string(source) + ": " + std::string(why));
    return {};
}

// PNG is decoded here rather than through SDL_image: its reader ignores the
// end of the data, and libpng then reads on past it, chunk after made-up
// chunk, without end (a 742-byte file with a 16 MB chunk length hung it).
struct PngSource {
    uint8_t const* data;
    size_t size;
    // Never exceeds size, because png_read_memory() checks before it advances; the subtraction
    // there therefore cannot wrap.
    size_t at;
    char message[256];
};

void png_read_memory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Compares against what is left instead of adding length to the position, which could
    // overflow. png_error does not return, so the copy below runs only when all the bytes are
    // there.
    if (length > source->size - source->at)
        png_error(png, "the data ends inside the image");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

// libpng requires that its error handler does not return. The text is copied, cut to 255
// characters if need be, into the caller's struct, which outlives the jump.
[[noreturn]] void png_read_fail(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message);
    png_longjmp(png, 1);
}

// An empty handler keeps warnings off stderr, where libpng's default would print them, and
// decoding goes on.
void png_read_warn(png_structp, png_const_charp) { }

// Only plain data lives in this frame, so the longjmp out of libpng skips no
// destructor; the image belongs to the caller.
bool read_png(PngSource* source, Image* out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, source, png_read_fail, png_read_warn);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Returns 0 when set up and nonzero when png_longjmp comes back here, so this block cleans up
    // for all later errors. png and info are assigned before it and not changed afterwards; locals
    // modified after setjmp would have indeterminate values here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, source, png_read_memory);
    png_set_user_limits(png, max_image_side, max_image_side);
    // Limits what a single chunk may make libpng allocate to 16 MiB, whatever length the chunk
    // claims.
    png_set_chunk_malloc_max(png, png_alloc_size_t(16) << 20);
    png_read_info(png, info);
    png_uint_32 const w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Both sides can be within their limit while the product is not, so the area is tested too, in
    // 64 bits.
    if (int64_t(w) * int64_t(h) > max_image_pixels)
        png_error(png, "image too large");
    int const color = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    bool const has_trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Everything becomes 8-bit RGBA.
    if (color == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    // Example of the whole chain: a 1-bit gray image without tRNS grows to 8-bit gray here, to RGB
    // further down, and then gets a filler byte of 0xFF, four bytes per pixel in all.
    if (color == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (has_trns)
        png_set_tRNS_to_alpha(png);
    if (depth == 16)
        png_set_strip_16(png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Adds an opaque fourth byte only where neither an alpha channel nor tRNS supplies one;
    // otherwise alpha is already there.
    if (!(color & PNG_COLOR_MASK_ALPHA) && !has_trns)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Must come before png_read_update_info. It gives 7 for an Adam7 interlaced image and 1 for
    // any other.
    int const passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // With the transforms applied, this is the number of bytes png_read_row writes per row. It has
    // to equal the row size of Image, or rows would overrun the buffer.
    if (png_get_rowbytes(png, info) != png_size_t(w) * 4)
        png_error(png, "unexpected pixel layout");
    *out = Image(int(w), int(h));
    // Each pass goes over the same rows again, because an interlaced pass adds its pixels to what
    // earlier passes left there.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y)
            png_read_row(png, out->pixel(0, int(y)), nullptr);
    // What follows the pixels (text, time, the end marker) is not needed.
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// An image partly filled before an error is dropped here. An empty message means libpng failed
// without calling the error handler, as when a struct could not be created.
Image decode_png(std::span<uint8_t const> bytes, std::string_view source_name) {
    PngSource source { bytes.data(), bytes.size(), 0, {} };
    Image image;
    if (!read_png(&source, &image))
        return fail(source_name, source.message[0] ? source.message : "out of memory");
    return image;
}

} // namespace

Image decode_image(std::span<uint8_t const> bytes, std::string_view source_name) {
    if (bytes.empty())
        return fail(source_name, "no data");
    Header header = sniff(bytes);
    if (header.format == Format::Unknown)
        return fail(source_name, "not a PNG, JPEG or WebP image");
    // The decoders allocate the whole picture before they look at the pixels,
    // so its size must be known and bounded first.
    if (header.format != Format::Png && (header.width <= 0 || header.height <= 0))
        return fail(source_name, "corrupt image: no usable size in its header");
    // The sides are tested first, so the product is only formed from sides within the limit and
    // cannot overflow int64_t.
    if (header.width > max_image_side || header.height > max_image_side
        || header.width * header.height > max_image_pixels)
        return fail(source_name, "image too large (" + std::to_string(header.width) + "x" + std::to_string(header.height) + ")");

    if (header.format == Format::Png)
        return decode_png(bytes, source_name);

    // SDL takes the size as an int, hence the cap. The stream reads from bytes directly without
    // copying, so they must stay valid until it is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(std::min(bytes.size(), size_t(INT32_MAX))));
    if (!rw)
        return fail(source_name, SDL_GetError());
    // Clears any older error, so that the text fetched after a failed decode does not come from an
    // earlier SDL call.
    SDL_ClearError();
    SDL_Surface* decoded = nullptr;
    switch (header.format) {
    case Format::Jpeg: decoded = IMG_LoadJPG_RW(rw); break;
    case Format::Webp: decoded = IMG_LoadWEBP_RW(rw); break;
    case Format::Png:
    case Format::Unknown: break;
    }
    // The decoded surface has its own pixels, so the stream can be closed on success and failure
    // alike before the result is looked at.
    SDL_RWclose(rw);
    if (!decoded) {
        char const* why = IMG_GetError();
        return fail(source_name, why && *why ? why : "corrupt image data");
    }
    // Checks the surface itself, since the earlier test only saw what the header stated.
    if (decoded->w <= 0 || decoded->h <= 0 || decoded->w > max_image_side || decoded->h > max_image_side
        || int64_t(decoded->w) * decoded->h > max_image_pixels) {
        SDL_FreeSurface(decoded);
        return fail(source_name, "unusable image size");
    }
    // RGBA32 means the bytes R, G, B, A in memory order on any platform, which is Image's layout.
    // A surface already in that format is used as it is, and then both pointers name the same one.
    SDL_Surface* rgba = decoded->format->format == SDL_PIXELFORMAT_RGBA32
        ? decoded
        : SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        SDL_FreeSurface(decoded);
        return fail(source_name, SDL_GetError());
    }
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copies by rows because a surface's pitch may include padding, while an Image row is exactly
    // width * 4 bytes.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.pixel(0, y), static_cast<uint8_t const*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
            size_t(image.pitch()));
    SDL_UnlockSurface(rgba);
    // Freeing without this test would release the same surface twice when no conversion took
    // place.
    if (rgba != decoded)
        SDL_FreeSurface(rgba);
    SDL_FreeSurface(decoded);
    return image;
}

Image load_image(std::filesystem::path const& path) {
    // Only plain files: a path that names a device or a pipe (/dev/zero)
    // would be read without end.
    std::error_code ec;
    // A path that does not exist passes this test and is reported by the read below as missing.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        return fail(path.string(), "not a regular file");
    auto bytes = paths::read_file(path);
    if (!bytes)
        return fail(path.string(), "file missing or unreadable");
    return decode_image(std::span(reinterpret_cast<uint8_t const*>(bytes->data()), bytes->size()), path.string());
}

namespace {

struct PngSink {
    // Points to encode_png()'s vector, which lives outside the frame that longjmp leaves, so its
    // destructor still runs.
    std::vector<uint8_t>* out;
    char message[256] {};
};

void png_append(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + length);
}

// Memory output has nothing to flush. Passing null instead would select libpng's default, which
// treats the io pointer as a FILE.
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
    // An error in any later call returns here with part of the file already in the sink;
    // encode_png() throws that part away.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, png_append, png_flush);
    // Level 0 stores the data uncompressed, so filtering, which only prepares it for compression,
    // is switched off below as well.
    png_set_compression_level(png, level);
    // One fixed filter: adaptive filtering several times the cost for a few
    // percent. Up beat Sub on game frames, in both size and time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, level == 0 ? PNG_FILTER_NONE : PNG_FILTER_UP);
    // 8-bit RGBA without interlacing matches Image's memory layout, so its rows go to libpng
    // unconverted.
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
    // Only a first guess to save reallocations; the vector still grows if needed. A 1920x1080
    // image has 8294400 bytes and reserves 4148224.
    out.reserve(image.byte_size() / 2 + 1024);
    PngSink sink { &out };
    // Levels outside 0 to 9 are clamped, so -1 means 0 (no compression) here, not zlib's default
    // level.
    if (!write_png_rows(image, std::clamp(compression_level, 0, 9), &sink)) {
        log::error(std::string("Image: PNG encoding failed: ") + (sink.message[0] ? sink.message : "out of memory"));
        out.clear();
    }
    return out;
}

bool save_png(Image const& image, std::filesystem::path const& path, int compression_level) {
    // encode_png() would refuse an empty image too, but its message could not name the path.
    if (image.is_empty()) {
        log::error("Image: not writing " + path.string() + ": the image is empty");
        return false;
    }
    auto bytes = encode_png(image, compression_level);
    // Empty output means the encoder has failed and logged it. Returning here leaves a file
    // already at the path untouched.
    if (bytes.empty())
        return false;
    return write_file_atomic(path, std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
}

} // namespace engine
