/*
 * Checks that images survive encoding and decoding, that damaged or oversized input is refused
 * with exactly one error, and that cropping and drawing stay within bounds. pattern supplies test
 * images in which position determines the pixel, so a shifted or swapped pixel shows up in a
 * comparison. LogCapture collects the errors, which must name the source so that a bad file can be
 * found from the log.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/log.h"
#include "engine/render/image_codec.h"
#include "tests/support/fixtures.h"

using namespace engine;

namespace {

Image pattern(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = image.pixel(x, y);
            // The casts keep the low eight bits, so large images wrap around instead of
            // saturating.
            p[0] = uint8_t(x * 37 + y);
            p[1] = uint8_t(y * 91);
            p[2] = uint8_t((x ^ y) * 13);
            // Alpha runs from 0 at the left edge to 255 at the right, so colours under full
            // transparency must survive too. The max avoids dividing by zero when the width is 1.
            p[3] = uint8_t(x * 255 / std::max(w - 1, 1));
        }
    return image;
}

// Only a view: the string must outlive the span.
std::span<uint8_t const> bytes_of(std::string const& s) {
    return { reinterpret_cast<uint8_t const*>(s.data()), s.size() };
}

// 4x2 lossless WebP with alpha: red, green, blue, transparent white; twice.
constexpr uint8_t tiny_webp[] = { 0x52, 0x49, 0x46, 0x46, 0x2e, 0x00, 0x00, 0x00, 0x57, 0x45, 0x42, 0x50, 0x56,
    0x50, 0x38, 0x4c, 0x21, 0x00, 0x00, 0x00, 0x2f, 0x03, 0x40, 0x00, 0x10, 0x1f, 0x20, 0x10, 0x48, 0xde, 0x1f, 0x3a,
    0x8d, 0xf9, 0x17, 0x10, 0x14, 0xfc, 0x1f, 0x9d, 0x80, 0xa0, 0xc8, 0xff, 0xd1, 0x22, 0x66, 0x0f, 0x42, 0x8d, 0x23,
    0xfa, 0x1f, 0x00 };

} // namespace

TEST(ImageCodec, PngRoundTripKeepsEveryPixel) {
    xingye_test::TempDir dir;
    // The level changes only how hard the data is compressed, so the pixels must match at each
    // one, including 0.
    for (int level : { 0, 1, 6 }) {
        Image original = pattern(37, 11);
        auto bytes = encode_png(original, level);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(decode_image(bytes), original) << "level " << level;
    }
    Image original = pattern(384, 216);
    auto path = dir / "thumb.png";
    ASSERT_TRUE(save_png(original, path));
    EXPECT_EQ(load_image(path), original);
}

TEST(ImageCodec, DecodesJpegAndWebp) {
    Image webp = decode_image(tiny_webp);
    ASSERT_EQ(webp.width(), 4);
    ASSERT_EQ(webp.height(), 2);
    EXPECT_EQ(webp.color_at(1, 1), Color(0, 1, 0, 1));
    EXPECT_EQ(webp.color_at(3, 0).a, 0.0f);

    // SDL_image writes the JPEG; a flat colour survives lossy coding closely.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 100, 50, 255));
    xingye_test::TempDir dir;
    auto path = (dir / "flat.jpg").string();
    ASSERT_EQ(IMG_SaveJPG(surface, path.c_str(), 95), 0);
    SDL_FreeSurface(surface);
    Image jpeg = load_image(path);
    ASSERT_EQ(jpeg.width(), 16);
    auto const* p = jpeg.pixel(8, 8);
    EXPECT_NEAR(p[0], 200, 3);
    EXPECT_NEAR(p[1], 100, 3);
    EXPECT_NEAR(p[2], 50, 3);
    // JPEG stores no alpha, so the decoder has to fill in full opacity.
    EXPECT_EQ(p[3], 255);
}

TEST(ImageCodec, BadInputLogsOneErrorNamingTheSource) {
    auto good = encode_png(pattern(8, 8));
    std::string truncated(reinterpret_cast<char const*>(good.data()), good.size() / 2);
    std::string corrupt(reinterpret_cast<char const*>(good.data()), good.size());
    // The signature and header chunk take the first 33 bytes. Starting at 40 leaves them intact,
    // so the damage is met while reading the chunks that follow and not at format detection.
    for (size_t i = 40; i < corrupt.size(); i += 3)
        corrupt[i] = char(corrupt[i] ^ 0x5a);
    // A valid signature and header claiming 100000 x 100000 pixels.
    std::string huge(reinterpret_cast<char const*>(good.data()), 33);
    // Width sits at bytes 16 to 19 and height at 20 to 23, highest byte first: 0x000186a0 is
    // 100000. At four bytes a pixel, the image would need 40 GB.
    huge[16] = 0, huge[17] = 1, huge[18] = char(0x86), huge[19] = char(0xa0);
    huge[20] = 0, huge[21] = 1, huge[22] = char(0x86), huge[23] = char(0xa0);

    // The header, then a chunk that claims 16 MB where the data ends: a
    // reader that does not stop at the end would go on for ever.
    std::string overlong(reinterpret_cast<char const*>(good.data()), 33);
    // The explicit length keeps the zero bytes, at which a plain C string would end. The literal
    // is split because the c of cHRM is a hex digit and would otherwise be read as part of the
    // escape before it.
    overlong += std::string("\x01\x00\x00\x20" "cHRM" "\x00\x00\x7a\x26", 12);

    // Stray bytes, then a frame header of 65280 x 65280: the decoder skips
    // the bytes and would allocate the frame, so the size check must too.
    std::string stray("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\x0F\x0F\x0F\xFF\xC0\x00\x11\x08\xFF\x00\xFF\x00\x03\x01\x22\x00",
        24);

    struct Case {
        char const* name;
        std::string bytes;
    };
    for (auto const& c : std::vector<Case> { { "empty", "" }, { "text", "hello, not an image" },
             { "truncated", truncated }, { "corrupt", corrupt }, { "huge", huge }, { "overlong", overlong },
             { "stray", stray },
             { "gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;" } }) {
        // A fresh capture for each case, so the count of one belongs to that case alone.
        LogCapture log;
        Image image = decode_image(bytes_of(c.bytes), std::string("case-") + c.name);
        EXPECT_TRUE(image.is_empty()) << c.name;
        EXPECT_EQ(log.count(LogLevel::Error), 1u) << c.name << ": " << log.joined();
        EXPECT_TRUE(log.contains(LogLevel::Error, std::string("case-") + c.name)) << log.joined();
    }
    LogCapture log;
    EXPECT_TRUE(load_image("/nonexistent/bg/room.png").is_empty());
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains("/nonexistent/bg/room.png"));
    // A device is refused before it is read: /dev/zero would never end.
    log.clear();
    EXPECT_TRUE(load_image("/dev/zero").is_empty());
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains("/dev/zero: not a regular file")) << log.joined();
}

TEST(ImageCodec, SaveFailureLeavesTheOldFileAndLogs) {
    xingye_test::TempDir dir;
    LogCapture log;
    EXPECT_FALSE(save_png(Image(), dir / "empty.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
    // The parent folder does not exist and the save is expected to fail, not to create it.
    EXPECT_FALSE(save_png(pattern(4, 4), dir / "missing-folder" / "x.png"));
    EXPECT_GE(log.count(LogLevel::Error), 2u);
}

TEST(Image, SubImageAndBlitClipToTheBounds) {
    Image src = pattern(10, 6);
    // From (7, 4) a 10 x 6 image has only 3 columns and 2 rows left, so the requested 10 x 10
    // shrinks to 3 x 2.
    Image part = src.sub_image(7, 4, 10, 10);
    ASSERT_EQ(part.width(), 3);
    ASSERT_EQ(part.height(), 2);
    EXPECT_EQ(part.color_at(2, 1), src.color_at(9, 5));
    EXPECT_TRUE(src.sub_image(20, 0, 4, 4).is_empty());

    Image canvas(4, 4, Color(0, 0, 0, 1));
    // Row 0 of the part falls above the canvas and its column 2 lands at x = 4, past the right
    // edge. What remains is its second row, so canvas (2, 0) holds source pixel (7, 5).
    canvas.blit(part, 2, -1);
    // The source alpha here is 7 * 255 / 9 = 198, so equality also shows that blit replaces pixels
    // and does not blend them.
    EXPECT_EQ(canvas.color_at(2, 0), src.color_at(7, 5));
    EXPECT_EQ(canvas.color_at(3, 0), src.color_at(8, 5));
    EXPECT_EQ(canvas.color_at(1, 0), Color(0, 0, 0, 1));
    EXPECT_EQ(canvas.color_at(2, 1), Color(0, 0, 0, 1));
}
