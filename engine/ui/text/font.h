// Fonts: a face file (TTF/OTF/TTC with a face index) opened at a pixel size,
// shared through one cache so every label asking for the same face, size,
// style and outline gets the same open font, and with it the same glyphs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct _TTF_Font;

namespace engine {

enum class FontStyle : uint8_t { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

constexpr FontStyle font_style(bool bold, bool italic) {
    return FontStyle((bold ? 1 : 0) | (italic ? 2 : 0));
}
constexpr bool is_bold(FontStyle style) { return (uint8_t(style) & 1) != 0; }
constexpr bool is_italic(FontStyle style) { return (uint8_t(style) & 2) != 0; }

// What a theme or a text style names: the regular face and, optionally, real
// bold / italic / bold-italic faces. A style without its own face is
// synthesized (emboldened or slanted) from the nearest face given.
struct FontFace {
    std::string path; // empty: the default font
    int index { 0 };
    std::string bold_path;
    int bold_index { 0 };
    std::string italic_path;
    int italic_index { 0 };
    std::string bold_italic_path;
    int bold_italic_index { 0 };

    static FontFace file(std::string path, int index = 0);
    bool is_default() const { return path.empty(); }
    bool operator==(FontFace const&) const = default;
};

// One open face at one size, style and outline width. Created by open_font();
// lives as long as the font cache (the whole run), so glyphs may key on id().
class Font {
public:
    ~Font();
    Font(Font const&) = delete;
    Font& operator=(Font const&) = delete;

    // False only when no font file at all could be opened; such a font has
    // zero metrics and draws nothing.
    bool is_valid() const { return m_handle != nullptr; }
    uint32_t id() const { return m_id; }

    // The file actually opened (the default font's when the asked one failed).
    std::filesystem::path const& path() const { return m_path; }
    int face_index() const { return m_face_index; }
    std::string family_name() const;

    int size() const { return m_size; }
    FontStyle style() const { return m_style; }
    bool is_synthetic_bold() const { return m_synthetic_bold; }
    bool is_synthetic_italic() const { return m_synthetic_italic; }
    // Outline width in pixels; an outlined font renders the stroke only.
    int outline() const { return m_outline; }

    // Metrics of the face without outline, in pixels. descent is negative.
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int height() const { return m_height; }
    int line_skip() const { return m_line_skip; }
    // Position and thickness of underline and strike-through, from the baseline (down positive).
    float underline_offset() const { return float(m_size) * 0.12f; }
    float strike_offset() const { return -float(m_ascent) * 0.32f; }
    float line_thickness() const { return std::max(1.0f, float(m_size) / 16.0f); }

    bool has_glyph(char32_t ch) const;
    int kerning(char32_t left, char32_t right) const;

    _TTF_Font* handle() const { return m_handle; }
    // A second handle on the same face and settings, for rendering on another
    // thread; give it back with close_twin().
    _TTF_Font* open_twin() const;
    static void close_twin(_TTF_Font* twin);

private:
    friend class FontCache;
    Font() = default;
    void configure(_TTF_Font* handle) const;

    _TTF_Font* m_handle { nullptr };
    uint32_t m_id { 0 };
    std::filesystem::path m_path;
    int m_face_index { 0 };
    int m_size { 0 };
    FontStyle m_style { FontStyle::Regular };
    bool m_synthetic_bold { false };
    bool m_synthetic_italic { false };
    int m_outline { 0 };
    int m_ascent { 0 };
    int m_descent { 0 };
    int m_height { 0 };
    int m_line_skip { 0 };
};

using FontRef = std::shared_ptr<Font const>;

// The shared, cached font. A file that is missing or not a font logs one error
// and gives the default font at the same size, style and outline.
FontRef open_font(FontFace const& face, int size, FontStyle style = FontStyle::Regular, int outline = 0);
FontRef default_font(int size, FontStyle style = FontStyle::Regular, int outline = 0);

// Noto Sans CJK SC from the usual font folders; failing that another CJK font,
// failing that any font (with a warning). Searched once.
FontFace const& default_font_face();

// The family name stored in a font file; nullopt when the file does not open
// as a font (no log line: scanning a folder probes many files).
std::optional<std::string> font_family_name(std::filesystem::path const& path, int index = 0);

// Sizes outside this range are clamped.
inline constexpr int min_font_size = 1;
inline constexpr int max_font_size = 512;
inline constexpr int max_outline_size = 64;

} // namespace engine
