/*
 * Rasterises characters with SDL_ttf and packs the trimmed results into square atlas pages.
 * glyph() handles one character and prepare() a batch; both send characters missing from the map
 * through render(), which fills a Bitmap, and then store(), which finds room with allocate(),
 * copies the pixels and adds the map entry. render() touches no member data, so prepare() can run
 * it on several threads, while store() stays on the calling thread. Nothing here takes a lock, so
 * calls on one cache must not overlap.
 */
#include "engine/ui/text/glyph_cache.h"

#include <algorithm>
#include <thread>

#include <SDL2/SDL_ttf.h>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int padding = 1;
// Below this many new glyphs threads cost more than they save.
constexpr size_t parallel_threshold = 48;

// These are cached with no bitmap and zero advance. Tab is among them, so a caller that wants it
// to take room asks for a space instead.
bool draws_nothing(char32_t ch) {
    return ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0) || ch == 0x200B || ch == 0x200C || ch == 0x200D || ch == 0xFEFF
        || ch == 0x2028 || ch == 0x2029;
}

} // namespace

struct GlyphCache::Bitmap {
    char32_t ch { 0 };
    float advance { 0 };
    int offset_x { 0 };
    int offset_y { 0 };
    int width { 0 };
    int height { 0 };
    std::vector<uint8_t> alpha;
};

GlyphCache::GlyphCache(int page_size) : m_page_size(std::clamp(page_size, 64, 8192)) { }

GlyphCache::~GlyphCache() {
    clear();
}

GlyphCache& GlyphCache::shared() {
    static GlyphCache cache;
    return cache;
}

bool GlyphCache::contains(Font const& font, char32_t ch) const {
    return m_glyphs.contains(key(font, ch));
}

// An unordered_map keeps its elements in place as it grows, so the reference survives later
// insertions. The final at() finds an entry even when rendering failed, because store() always
// writes one.
Glyph const& GlyphCache::glyph(Font const& font, char32_t ch) {
    if (auto it = m_glyphs.find(key(font, ch)); it != m_glyphs.end())
        return it->second;
    Bitmap bitmap;
    render(font.handle(), font, ch, bitmap);
    store(font, bitmap);
    return m_glyphs.at(key(font, ch));
}

void GlyphCache::prepare(Font const& font, std::span<char32_t const> chars) {
    std::vector<char32_t> missing;
    for (char32_t ch : chars) {
        // Repeats are dropped here because each copy would be rendered and given its own place in
        // the atlas.
        if (!m_glyphs.contains(key(font, ch)) && std::find(missing.begin(), missing.end(), ch) == missing.end())
            missing.push_back(ch);
    }
    if (missing.empty())
        return;
    std::vector<Bitmap> bitmaps(missing.size());
    size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    // One worker per 24 glyphs within the limits: 50 missing glyphs give 2, 100 give up to 4.
    size_t workers = std::min({ size_t(m_max_threads), hardware, missing.size() / (parallel_threshold / 2) });
    std::vector<_TTF_Font*>* handles = nullptr;
    if (missing.size() >= parallel_threshold && workers > 1 && font.is_valid()) {
        // twins() may stop early, so the workers are recounted from the handles it has; with none,
        // workers becomes 1 and the sequential loop runs.
        handles = &twins(font, workers - 1);
        workers = handles->size() + 1;
    }
    if (!handles || workers <= 1) {
        for (size_t i = 0; i < missing.size(); ++i)
            render(font.handle(), font, missing[i], bitmaps[i]);
    } else {
        // Each thread renders every workers-th glyph with its own handle on the
        // face; FreeType allows that as long as no two threads share a face.
        auto work = [&](size_t worker, _TTF_Font* handle) {
            // With 3 workers, worker 1 takes items 1, 4, 7 and so on. No two workers write the
            // same element, so no lock is needed.
            for (size_t i = worker; i < missing.size(); i += workers)
                render(handle, font, missing[i], bitmaps[i]);
        };
        std::vector<std::thread> threads;
        for (size_t w = 1; w < workers; ++w)
            threads.emplace_back(work, w, (*handles)[w - 1]);
        work(0, font.handle());
        for (auto& thread : threads)
            thread.join();
    }
    for (size_t i = 0; i < missing.size(); ++i) {
        bitmaps[i].ch = missing[i];
        store(font, bitmaps[i]);
    }
}

// Glyph references handed out before become invalid. Twins are raw handles, so each must be closed
// by hand before the map is emptied.
void GlyphCache::clear() {
    m_glyphs.clear();
    m_pages.clear();
    for (auto& [id, handles] : m_twins) {
        for (auto* handle : handles)
            Font::close_twin(handle);
    }
    m_twins.clear();
}

std::vector<_TTF_Font*>& GlyphCache::twins(Font const& font, size_t count) {
    auto& handles = m_twins[font.id()];
    while (handles.size() < count) {
        auto* twin = font.open_twin();
        if (!twin)
            break;
        handles.push_back(twin);
    }
    return handles;
}

void GlyphCache::store(Font const& font, Bitmap const& bitmap) {
    ++m_render_count;
    Glyph glyph;
    glyph.advance = bitmap.advance;
    glyph.offset_x = bitmap.offset_x;
    glyph.offset_y = bitmap.offset_y;
    if (bitmap.width > 0 && bitmap.height > 0) {
        int page = -1, x = 0, y = 0;
        if (allocate(bitmap.width, bitmap.height, page, x, y)) {
            Page& target = m_pages[size_t(page)];
            for (int row = 0; row < bitmap.height; ++row) {
                uint8_t* dest = target.image.pixel(x, y + row);
                uint8_t const* src = bitmap.alpha.data() + size_t(row) * size_t(bitmap.width);
                for (int col = 0; col < bitmap.width; ++col, dest += 4) {
                    // The colour stays white even at zero coverage, like the cleared page, so
                    // smoothing between pixels brings in no dark fringe.
                    dest[0] = dest[1] = dest[2] = 255;
                    dest[3] = src[col];
                }
            }
            ++target.version;
            glyph.page = page;
            glyph.x = x;
            glyph.y = y;
            glyph.width = bitmap.width;
            glyph.height = bitmap.height;
        } else if (!m_warned_oversize) {
            // The glyph is still stored with page -1 and its advance, so the text keeps its
            // spacing and the glyph is not rendered again.
            m_warned_oversize = true;
            log::warning("GlyphCache: a glyph of " + std::to_string(bitmap.width) + "x" + std::to_string(bitmap.height)
                         + " px does not fit an atlas page; it is not drawn");
        }
    }
    m_glyphs[key(font, bitmap.ch)] = glyph;
}

// Shelf packing into the newest page: glyphs of one size have similar heights,
// so shelves waste little.
bool GlyphCache::allocate(int width, int height, int& page, int& x, int& y) {
    int w = width + padding;
    int h = height + padding;
    // Past this check a fresh page is sure to have room, so the page added below needs no second
    // test.
    if (w > m_page_size || h > m_page_size)
        return false;
    if (m_pages.empty())
        m_pages.push_back({ Image(m_page_size, m_page_size, Color(1, 1, 1, 0)) });
    Page* current = &m_pages.back();
    // On a 64 px page, 30x20 glyphs take 31x21 cells: two sit at x 0 and 31, the third would reach
    // 93 and opens a shelf at y 21.
    if (current->shelf_x + w > m_page_size) {
        current->shelf_y += current->shelf_height;
        current->shelf_x = 0;
        current->shelf_height = 0;
    }
    if (current->shelf_y + h > m_page_size) {
        m_pages.push_back({ Image(m_page_size, m_page_size, Color(1, 1, 1, 0)) });
        // push_back may move the pages, so the pointer has to be taken again.
        current = &m_pages.back();
    }
    page = int(m_pages.size()) - 1;
    x = current->shelf_x;
    y = current->shelf_y;
    current->shelf_x += w;
    current->shelf_height = std::max(current->shelf_height, h);
    return true;
}

// Rasterises one glyph with `handle` (the font's own or a twin) and trims it
// to the pixels it covers.
void GlyphCache::render(_TTF_Font* handle, Font const& font, char32_t ch, Bitmap& out) {
    out.ch = ch;
    if (!handle || draws_nothing(ch))
        return;
    int min_x = 0, max_x = 0, min_y = 0, max_y = 0, advance = 0;
    if (TTF_GlyphMetrics32(handle, ch, &min_x, &max_x, &min_y, &max_y, &advance) == 0)
        out.advance = float(advance);
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(handle, ch, SDL_Color { 255, 255, 255, 255 });
    if (!surface)
        return;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!converted)
            return;
        surface = converted;
    }
    // The surface spans the line: its left edge at the pen (or the glyph's
    // left when that lies before the pen), its top at the ascent, and an
    // outlined font adds the stroke width on every side.
    int outline = font.outline();
    int origin_x = std::min(0, min_x) - outline;
    int origin_y = -(font.ascent() + outline);
    int expected_height = font.height() + 2 * outline;
    // A glyph rising above the ascent makes the surface taller at the top. With ascent 20, height
    // 26, no outline, a 30 px surface and max_y 23, the origin moves from -20 to -23.
    if (surface->h > expected_height && max_y > font.ascent())
        origin_y -= std::min(surface->h - expected_height, max_y - font.ascent());

    auto alpha_at = [&](int x, int y) {
        auto const* row = reinterpret_cast<uint32_t const*>(static_cast<uint8_t const*>(surface->pixels) + size_t(y) * size_t(surface->pitch));
        return uint8_t(row[x] >> 24);
    };
    // The bounds start inverted, so a surface without coverage leaves right below left and the
    // bitmap stays empty.
    int left = surface->w, right = -1, top = surface->h, bottom = -1;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (alpha_at(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right >= left) {
        out.width = right - left + 1;
        out.height = bottom - top + 1;
        out.offset_x = origin_x + left;
        out.offset_y = origin_y + top;
        out.alpha.resize(size_t(out.width) * size_t(out.height));
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                out.alpha[size_t(y) * size_t(out.width) + size_t(x)] = alpha_at(left + x, top + y);
    }
    SDL_FreeSurface(surface);
}

} // namespace engine
