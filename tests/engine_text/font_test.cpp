/*
 * Checks what open_font and default_font hand back: the face the default font resolves to, which
 * requests share one font, when bold and italic are synthesized, and what a path that cannot be
 * loaded yields. FontRef values are compared directly, so equality stands for sharing. The two
 * tests tied to particular system font files skip themselves when those are not installed.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/text/font.h"
#include "tests/support/fixtures.h"

using namespace engine;

namespace {

char const* const noto_cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

TEST(FontTest, DefaultFontIsNotoSansCjkSimplifiedChinese) {
    if (!std::filesystem::exists(noto_cjk))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    FontFace const& face = default_font_face();
    EXPECT_EQ(face.path, noto_cjk);
    EXPECT_EQ(face.index, 2);
    EXPECT_EQ(font_family_name(noto_cjk, 2), "Noto Sans CJK SC");
    EXPECT_EQ(font_family_name(noto_cjk, 0), "Noto Sans CJK JP");
    FontRef font = default_font(24);
    ASSERT_TRUE(font->is_valid());
    EXPECT_EQ(font->family_name(), "Noto Sans CJK SC");
    EXPECT_TRUE(font->has_glyph(U'说'));
}

TEST(FontTest, FontsAreSharedPerFaceSizeStyleAndOutline) {
    FontRef a = default_font(24);
    // An empty FontFace stands for the default face, so this request must reach the same shared
    // font.
    EXPECT_EQ(a, open_font({}, 24));
    EXPECT_NE(a, default_font(25));
    EXPECT_NE(a, default_font(24, FontStyle::Bold));
    EXPECT_NE(a, default_font(24, FontStyle::Regular, 2));
    EXPECT_EQ(default_font(24, FontStyle::Regular, 2)->outline(), 2);
    // A size above max_font_size is clamped, not refused.
    EXPECT_EQ(default_font(100000)->size(), max_font_size);
}

TEST(FontTest, BoldUsesARealFaceWhenGivenAndSynthesizesOtherwise) {
    char const* regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    char const* bold_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    if (!std::filesystem::exists(regular) || !std::filesystem::exists(bold_file))
        GTEST_SKIP() << "DejaVu fonts are not installed";
    FontFace face = FontFace::file(regular);
    FontRef synthesized = open_font(face, 20, FontStyle::Bold);
    EXPECT_EQ(synthesized->path(), regular);
    EXPECT_TRUE(synthesized->is_synthetic_bold());

    face.bold_path = bold_file;
    FontRef real = open_font(face, 20, FontStyle::Bold);
    EXPECT_EQ(real->path(), bold_file);
    EXPECT_FALSE(real->is_synthetic_bold());
    // Only a bold file is given, so the weight comes from that file and just the slant is
    // synthesized.
    FontRef bold_italic = open_font(face, 20, FontStyle::BoldItalic);
    EXPECT_EQ(bold_italic->path(), bold_file);
    EXPECT_TRUE(bold_italic->is_synthetic_italic());
    EXPECT_FALSE(bold_italic->is_synthetic_bold());
}

TEST(FontTest, MissingOrBrokenFileLogsOneErrorAndGivesTheDefaultFont) {
    xingye_test::TempDir dir;
    dir.write("broken.ttf", "this is not a font");
    for (std::string path : { std::string("/no/such/folder/missing.ttf"), (dir / "broken.ttf").string() }) {
        SCOPED_TRACE(path);
        LogCapture log;
        FontRef font = open_font(FontFace::file(path), 22);
        // The fallback keeps the requested size of 22.
        EXPECT_EQ(font, default_font(22));
        // Opening the bad path again must give the same font without a second log entry; the count
        // of one below covers both calls.
        EXPECT_EQ(open_font(FontFace::file(path), 22), font);
        EXPECT_EQ(log.count(LogLevel::Error), 1u) << log.joined();
        EXPECT_TRUE(log.contains(LogLevel::Error, path));
        EXPECT_EQ(font_family_name(path), std::nullopt);
    }
}

} // namespace
