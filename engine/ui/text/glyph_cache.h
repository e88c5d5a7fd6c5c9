// Rendered glyphs packed into atlas pages. Each glyph is rasterised once per
// font (white, coverage in alpha) and reused by every layout and measurement
// after that; a drawing device uploads a page again when its version changes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/render/image.h"
#include "engine/ui/text/font.h"

namespace engine {

struct Glyph {
    // Atlas page and source rectangle; page -1 means nothing to draw (space,
    // control character, empty outline).
    int page { -1 };
    int x { 0 };
    int y { 0 };
    int width { 0 };
    int height { 0 };
    // Top-left of the bitmap relative to the pen position on the baseline.
    int offset_x { 0 };
    int offset_y { 0 };
    // Distance to the next pen position.
    float advance { 0 };

    bool has_bitmap() const { return page >= 0; }
};

class GlyphCache {
public:
    explicit GlyphCache(int page_size = 1024);
    ~GlyphCache();
    GlyphCache(GlyphCache const&) = delete;
    GlyphCache& operator=(GlyphCache const&) = delete;

    // The cache every control shares.
    static GlyphCache& shared();

    // The glyph for a character, rendered on first use. The reference stays
    // valid until clear().
    Glyph const& glyph(Font const& font, char32_t ch);
    // Renders every character not cached yet in one go (on several threads
    // when there are many): layouts call it before asking glyph by glyph.
    void prepare(Font const& font, std::span<char32_t const> chars);
    bool contains(Font const& font, char32_t ch) const;
    // Threads prepare() may use for a large batch (1: render on the caller's thread only).
    void set_max_render_threads(int count) { m_max_threads = std::max(1, count); }

    int page_size() const { return m_page_size; }
    int page_count() const { return int(m_pages.size()); }
    Image const& page(int index) const { return m_pages[size_t(index)].image; }
    // Grows whenever glyphs are added to the page.
    uint64_t page_version(int index) const { return m_pages[size_t(index)].version; }

    size_t glyph_count() const { return m_glyphs.size(); }
    // How many glyphs were rasterised so far; stays put while only cached glyphs are used.
    uint64_t render_count() const { return m_render_count; }

    // Drops every glyph and page (a drawing device sees page_count() shrink).
    void clear();

private:
    struct Page {
        Image image;
        uint64_t version { 0 };
        int shelf_x { 0 };
        int shelf_y { 0 };
        int shelf_height { 0 };
    };
    struct Bitmap;

    static void render(_TTF_Font* handle, Font const& font, char32_t ch, Bitmap& out);
    static uint64_t key(Font const& font, char32_t ch) { return (uint64_t(font.id()) << 32) | uint64_t(ch); }
    void store(Font const& font, Bitmap const& bitmap);
    bool allocate(int width, int height, int& page, int& x, int& y);
    std::vector<_TTF_Font*>& twins(Font const& font, size_t count);

    int m_page_size { 1024 };
    std::vector<Page> m_pages;
    std::unordered_map<uint64_t, Glyph> m_glyphs;
    std::unordered_map<uint32_t, std::vector<_TTF_Font*>> m_twins;
    uint64_t m_render_count { 0 };
    int m_max_threads { 4 };
    bool m_warned_oversize { false };
};

} // namespace engine
