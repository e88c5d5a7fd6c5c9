/*
 * Draws rectangles, textures and triangles given in design space through an SDL renderer, which
 * belongs either to a window or to a memory surface. A frame runs from begin_frame, which
 * recomputes the letterbox and clears, through draw calls that multiply their transform by
 * m_design_to_output, to end_frame, which presents. Clips are kept as a stack in output pixels,
 * and draw calls return early when the top one is empty. Pixel data is uploaded on first use and
 * cached in the Texture itself, tied to this device by m_token.
 */
#include "engine/render/render_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

namespace {

uint8_t channel(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Color sdl_color(Color c) { return { channel(c.r), channel(c.g), channel(c.b), channel(c.a) }; }

SDL_BlendMode sdl_blend(BlendMode blend) {
    switch (blend) {
    case BlendMode::Add: return SDL_BLENDMODE_ADD;
    case BlendMode::Mod: return SDL_BLENDMODE_MOD;
    case BlendMode::Normal: break;
    }
    return SDL_BLENDMODE_BLEND;
}

// Whole output pixels: adjacent rectangles then share edges without seams or overlaps.
Rect2 snap(Rect2 const& r) {
    // Both edges are rounded, not the size. A rectangle at x = 10.4 with width 5.2 runs from 10 to
    // 16, and a neighbour starting at 15.6 also starts at 16. A very thin rectangle can end up
    // with no width, so callers test has_area() afterwards.
    float x0 = std::round(r.position.x), y0 = std::round(r.position.y);
    float x1 = std::round(r.position.x + r.size.x), y1 = std::round(r.position.y + r.size.y);
    return Rect2(x0, y0, x1 - x0, y1 - y0);
}

SDL_FRect sdl_frect(Rect2 const& r) { return { r.position.x, r.position.y, r.size.x, r.size.y }; }

// A colour that leaves nothing on the target under this blend mode.
bool draws_nothing(Color c, BlendMode blend) { return blend != BlendMode::Mod && c.a <= 0; }

// The software renderer's triangle filler crashes when a textured triangle
// that is not axis-aligned covers too much area for the size of its texture
// (measured: area in px^2 times the texture's larger side above ~2.7e8).
// Triangles above this bound are split at their edge midpoints.
constexpr double geometry_crash_bound = 1.0e8;

// Half the cross product of two sides; the absolute value makes the winding irrelevant.
double triangle_area(Vec2 a, Vec2 b, Vec2 c) {
    return std::fabs(double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y)) * 0.5;
}

// Two straight sides mean a right angle lined up with the axes, like each half of an unrotated
// rectangle: (0,0), (10,0), (10,5) has one horizontal and one vertical side.
bool is_axis_right_triangle(Vec2 a, Vec2 b, Vec2 c) {
    auto straight = [](Vec2 p, Vec2 q) { return p.x == q.x || p.y == q.y; };
    int n = straight(a, b) + straight(b, c) + straight(c, a);
    return n >= 2;
}

// Colour and uv are halved along with the position, so the pieces of a split triangle interpolate
// to the same picture as the whole.
Vertex midpoint(Vertex const& a, Vertex const& b) {
    return { a.position.lerp(b.position, 0.5f), a.color.lerp(b.color, 0.5f), a.uv.lerp(b.uv, 0.5f) };
}

// Appends the triangle, or its pieces, to out as plain vertex triples without indices. Each level
// makes four triangles of a quarter of the area. For 800,000 px^2 and a 1024 texture the product
// is 8.2e8, then 2.0e8, then 5.1e7, which is below the bound after two levels and gives 16
// triangles. The depth limit of 8 caps the output at 65,536 triangles for one input, however large
// it is.
void split_triangle(Vertex const& a, Vertex const& b, Vertex const& c, double largest_side, int depth,
    std::vector<Vertex>& out) {
    bool safe = depth >= 8 || is_axis_right_triangle(a.position, b.position, c.position)
        || triangle_area(a.position, b.position, c.position) * largest_side < geometry_crash_bound;
    if (safe) {
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
        return;
    }
    Vertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
    split_triangle(a, ab, ca, largest_side, depth + 1, out);
    split_triangle(ab, b, bc, largest_side, depth + 1, out);
    split_triangle(ca, bc, c, largest_side, depth + 1, out);
    split_triangle(ab, bc, ca, largest_side, depth + 1, out);
}

} // namespace

// Tries an accelerated renderer first and falls back to the software one; gives null, with the
// reason logged, when neither can be made. The device keeps the window pointer but does not
// destroy the window.
std::unique_ptr<RenderDevice> RenderDevice::create_for_window(SDL_Window* window) {
    auto device = std::unique_ptr<RenderDevice>(new RenderDevice());
    device->m_window = window;
    // Under X11 the software renderer then draws into an XShm framebuffer
    // rather than through a second renderer: 1 ms a frame instead of 7.
    if (char const* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    device->m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!device->m_renderer)
        device->m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!device->m_renderer) {
        log::error(std::string("RenderDevice: cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info {};
    SDL_GetRendererInfo(device->m_renderer, &info);
    // Read back from SDL, since this flag steers later work: begin_frame skips the offscreen
    // target for a software renderer, and submit_geometry splits large textured triangles for it.
    device->m_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    log::info(std::string("RenderDevice: renderer ") + (info.name ? info.name : "?"));
    device->update_output();
    return device;
}

std::unique_ptr<RenderDevice> RenderDevice::create_headless(int width, int height) {
    auto device = std::unique_ptr<RenderDevice>(new RenderDevice());
    if (!device->make_headless_target(width, height))
        return nullptr;
    return device;
}

// Builds the surface and the renderer that draws into it, both at creation and when
// set_output_size changes the size. Sizes below 1 are raised to 1. The old renderer goes before
// the old surface because it still refers to that surface.
bool RenderDevice::make_headless_target(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_surface)
        SDL_FreeSurface(m_surface);
    m_renderer = nullptr;
    // Every GPU copy belonged to the old renderer.
    m_token = std::make_shared<int const>(0);
    // The window surfaces of X11 and the dummy driver use this format too.
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (m_surface)
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    if (!m_renderer) {
        log::error(std::string("RenderDevice: cannot create a headless renderer: ") + SDL_GetError());
        return false;
    }
    m_software = true;
    update_output();
    return true;
}

// Dropping the token first expires the copies held by textures, so a later gpu_texture call from
// another device discards those entries without touching their pointers. SDL_DestroyRenderer frees
// the renderer's remaining textures, so the frame target has to be destroyed before it, and the
// surface comes last because a software renderer draws into it.
RenderDevice::~RenderDevice() {
    m_token.reset();
    if (m_frame_target)
        SDL_DestroyTexture(m_frame_target);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_surface)
        SDL_FreeSurface(m_surface);
}

void RenderDevice::set_output_size(int width, int height) {
    // A window's output follows the window through update_output, so this acts on headless devices
    // alone. An unchanged size returns early, which keeps the renderer and its uploaded textures.
    if (!is_headless() || (width == m_output.width && height == m_output.height))
        return;
    make_headless_target(width, height);
}

void RenderDevice::update_output() {
    if (m_surface)
        m_output = { m_surface->w, m_surface->h };
    else
        SDL_GetRendererOutputSize(m_renderer, &m_output.width, &m_output.height);
    // The smaller ratio fits the whole design area into the output. If design_size were 1600x900,
    // a 1600x1000 output would give scale 1 and a 1600x900 viewport at y = 50, with a bar above
    // and below. Flooring the offset puts an odd spare pixel on the right or bottom.
    float scale = std::min(float(m_output.width) / design_size.x, float(m_output.height) / design_size.y);
    float w = std::max(std::round(design_size.x * scale), 1.0f), h = std::max(std::round(design_size.y * scale), 1.0f);
    float x = std::floor((float(m_output.width) - w) / 2), y = std::floor((float(m_output.height) - h) / 2);
    m_viewport = Rect2(x, y, w, h);
    // Built from the rounded viewport size rather than from scale, so the edges of the design area
    // land exactly on the viewport's whole-pixel edges.
    m_design_to_output = Transform2D(Vec2(w / design_size.x, 0), Vec2(0, h / design_size.y), Vec2(x, y));
}

// --- frames -----------------------------------------------------------------

void RenderDevice::begin_frame(Color clear) {
    update_output();
    // An accelerated frame is drawn into a texture because the back buffer's contents are
    // undefined after a present; read_pixels can still read this texture then. If it cannot be
    // created, m_frame_target stays null and drawing goes straight to the window.
    if (!m_software && SDL_RenderTargetSupported(m_renderer)) {
        int tw = 0, th = 0;
        if (m_frame_target)
            SDL_QueryTexture(m_frame_target, nullptr, nullptr, &tw, &th);
        if (!m_frame_target || tw != m_output.width || th != m_output.height) {
            if (m_frame_target)
                SDL_DestroyTexture(m_frame_target);
            m_frame_target = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                m_output.width, m_output.height);
        }
        if (m_frame_target)
            SDL_SetRenderTarget(m_renderer, m_frame_target);
    }
    // A clip left from earlier drawing would otherwise cut the viewport fill below.
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_Color c = sdl_color(clear);
    // With bars, the whole output is cleared to black and the viewport is then filled with the
    // clear colour; without them one clear does both. The clear colour's own alpha is ignored.
    bool bars = m_viewport.size.x < float(m_output.width) || m_viewport.size.y < float(m_output.height);
    if (bars)
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    else
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(m_renderer);
    if (bars) {
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, 255);
        SDL_FRect r = sdl_frect(m_viewport);
        SDL_RenderFillRectF(m_renderer, &r);
    }
    m_clips.clear();
    // With the stack empty this clips to the viewport, which keeps drawing out of the bars.
    apply_clip();
}

void RenderDevice::end_frame() {
    // Unbalanced clips are reported and dropped here, so they do not carry over into the next
    // frame.
    if (!m_clips.empty()) {
        log::warning("RenderDevice: frame ended with " + std::to_string(m_clips.size()) + " clip(s) still pushed");
        m_clips.clear();
    }
    // The target has the output's size, so this copies it pixel for pixel, bars included. Blending
    // is off so that alpha in the target cannot let old window contents show through.
    if (m_frame_target) {
        SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_SetTextureBlendMode(m_frame_target, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(m_renderer, m_frame_target, nullptr, nullptr);
    }
    SDL_RenderPresent(m_renderer);
}

// Returns the whole output, bars included, as RGBA; an empty image means the read failed. The
// previous render target is put back afterwards, so a call in the middle of a frame does not
// redirect the drawing that follows.
Image RenderDevice::read_pixels() {
    Image out(m_output.width, m_output.height);
    if (out.is_empty())
        return out;
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    if (m_frame_target)
        SDL_SetRenderTarget(m_renderer, m_frame_target);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), out.pitch()) != 0) {
        log::error(std::string("RenderDevice: cannot read the frame: ") + SDL_GetError());
        out = Image();
    } else if (m_frame_target) {
        // Byte 3 of each pixel is alpha. It is forced to 255 so that the picture comes out opaque
        // whatever blending left in the target.
        for (size_t i = 3; i < out.byte_size(); i += 4)
            out.data()[i] = 255;
    }
    if (m_frame_target)
        SDL_SetRenderTarget(m_renderer, previous);
    return out;
}

// --- clipping -----------------------------------------------------------------

void RenderDevice::push_clip(Rect2 const& design_rect) { push_clip(Transform2D(), design_rect); }

void RenderDevice::push_clip(Transform2D const& xform, Rect2 const& rect) {
    Rect2 r = snap((m_design_to_output * xform).xform(rect.abs()));
    // Intersecting with the enclosing clip means that a nested clip can shrink the drawable area
    // but never widen it: 50..150 pushed inside 0..100 leaves 50..100.
    Rect2 outer = m_clips.empty() ? m_viewport : m_clips.back();
    m_clips.push_back(outer.intersection(r));
    apply_clip();
}

void RenderDevice::pop_clip() {
    if (m_clips.empty()) {
        log::warning("RenderDevice: pop_clip without push_clip");
        return;
    }
    m_clips.pop_back();
    apply_clip();
}

void RenderDevice::apply_clip() {
    Rect2 r = m_clips.empty() ? m_viewport : m_clips.back();
    // The casts lose nothing, because the viewport and the snapped clips already lie on whole
    // pixels.
    SDL_Rect clip { int(r.position.x), int(r.position.y), int(r.size.x), int(r.size.y) };
    SDL_RenderSetClipRect(m_renderer, &clip);
}

// --- draw calls ----------------------------------------------------------------

namespace {
// An empty stack means the full viewport, not an empty clip.
bool clip_is_empty(std::vector<Rect2> const& clips) { return !clips.empty() && !clips.back().has_area(); }
}

void RenderDevice::fill_rect(Transform2D const& xform, Rect2 const& rect, Color color, BlendMode blend) {
    if (clip_is_empty(m_clips) || draws_nothing(color, blend))
        return;
    Transform2D m = m_design_to_output * xform;
    SDL_Color c = sdl_color(color);
    if (m.is_axis_aligned()) {
        Rect2 r = snap(m.xform(rect.abs()));
        if (!r.has_area())
            return;
        // At full alpha, blending would give the same pixels as overwriting them, so the cheaper
        // mode is used. The test is on the rounded byte, so an alpha of 0.999 counts as opaque.
        bool opaque_copy = blend == BlendMode::Normal && c.a == 255;
        SDL_SetRenderDrawBlendMode(m_renderer, opaque_copy ? SDL_BLENDMODE_NONE : sdl_blend(blend));
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
        SDL_FRect fr = sdl_frect(r);
        SDL_RenderFillRectF(m_renderer, &fr);
        return;
    }
    // Rotated or sheared: the corners go round the rectangle and form two triangles sharing the
    // diagonal from corner 0 to corner 2. They are not snapped to whole pixels.
    Vec2 corners[4] = { rect.position, rect.position + Vec2(rect.size.x, 0), rect.end(),
        rect.position + Vec2(0, rect.size.y) };
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m.xform(corners[i]);
        v[i] = SDL_Vertex { { p.x, p.y }, c, { 0, 0 } };
    }
    int const indices[6] = { 0, 1, 2, 0, 2, 3 };
    SDL_SetRenderDrawBlendMode(m_renderer, sdl_blend(blend));
    SDL_RenderGeometry(m_renderer, nullptr, v, 4, indices, 6);
}

void RenderDevice::draw_texture(Texture& texture, Transform2D const& xform, Rect2 const& dst, Color modulate,
    BlendMode blend) {
    draw_texture(texture, Rect2(Vec2(), texture.size()), xform, dst, modulate, blend);
}

// Picks the simplest SDL call that can draw the transform: a copy when axis-aligned, a turned copy
// when the axes are still perpendicular, and triangles otherwise. The cheap rejections come before
// gpu_texture, so a draw they reject causes no upload.
void RenderDevice::draw_texture(Texture& texture, Rect2 const& src, Transform2D const& xform, Rect2 const& dst,
    Color modulate, BlendMode blend) {
    if (clip_is_empty(m_clips) || texture.is_empty() || draws_nothing(modulate, blend) || dst.size.x == 0
        || dst.size.y == 0)
        return;
    // SDL takes the source rectangle in integers, hence the snap to whole texels; the intersection
    // keeps it inside the texture.
    Rect2 s = snap(src.abs()).intersection(Rect2(Vec2(), texture.size()));
    if (!s.has_area())
        return;
    SDL_Texture* t = gpu_texture(texture);
    if (!t)
        return;
    Transform2D m = m_design_to_output * xform;
    bool opaque = texture.is_opaque();
    SDL_Rect srect { int(s.position.x), int(s.position.y), int(s.size.x), int(s.size.y) };

    if (m.is_axis_aligned()) {
        // Mirroring shows up as swapped corners. Under an identity mapping, a dst at x = 100 with
        // width -40 gives p0.x = 100 and p1.x = 60, so it is drawn over 60..100 with a horizontal
        // flip.
        Vec2 p0 = m.xform(dst.position), p1 = m.xform(dst.end());
        int flip = (p1.x < p0.x ? SDL_FLIP_HORIZONTAL : 0) | (p1.y < p0.y ? SDL_FLIP_VERTICAL : 0);
        Rect2 r = snap(Rect2(p0, p1 - p0).abs());
        if (!r.has_area())
            return;
        set_texture_state(t, opaque, modulate, blend, true);
        SDL_FRect fr = sdl_frect(r);
        if (flip)
            SDL_RenderCopyExF(m_renderer, t, &srect, &fr, 0.0, nullptr, SDL_RendererFlip(flip));
        else
            SDL_RenderCopyF(m_renderer, t, &srect, &fr);
        return;
    }
    float sx = m.x.length(), sy = m.y.length();
    float dot = m.x.x * m.y.x + m.x.y * m.y.y;
    // The dot product is compared relative to the axis lengths, which limits the cosine of the
    // angle between them to 1e-4, about 0.006 degrees off square. Multiplying instead of dividing
    // also copes with an axis of zero length.
    if (std::fabs(dot) <= 1e-4f * sx * sy) {
        set_texture_state(t, opaque, modulate, blend, false);
        draw_rotated(t, s, m, dst);
        return;
    }
    // Sheared: only triangles can draw it.
    SDL_SetTextureBlendMode(t, sdl_blend(blend));
    draw_textured_quad(t, texture.size(), s, m, dst, modulate);
}

// A rotated rectangle with axis-aligned scale in its own frame: the texture is
// stretched to the scaled size and turned about the rectangle's first corner.
void RenderDevice::draw_rotated(SDL_Texture* t, Rect2 const& src, Transform2D const& m, Rect2 const& dst) {
    Rect2 d = dst.abs();
    float sx = m.x.length(), sy = m.y.length();
    // Output y points down, so this angle already grows clockwise, as SDL expects.
    float angle = std::atan2(m.x.y, m.x.x);
    Vec2 p0 = m.xform(d.position);
    float w = d.size.x * sx, h = d.size.y * sy;
    auto flip = SDL_FLIP_NONE;
    // SDL draws from p0 towards "down", but in a mirrored frame the y axis points the other way.
    // Taking angle 0 for plain numbers, p0 = (50, 100) and h = 20 move the origin to (50, 80); the
    // rectangle then covers 80..100, and the vertical flip puts the texture's first row back at
    // 100.
    if (m.determinant() < 0) {
        // A mirrored frame: the same rectangle seen from its other long edge, texture flipped.
        Vec2 down(-std::sin(angle), std::cos(angle));
        p0 -= down * h;
        flip = SDL_FLIP_VERTICAL;
    }
    SDL_Rect srect { int(src.position.x), int(src.position.y), int(src.size.x), int(src.size.y) };
    SDL_FRect fr { p0.x, p0.y, w, h };
    // The pivot is relative to fr, so p0 stays where the transform put it; a null pivot would turn
    // the rectangle about its centre.
    SDL_FPoint pivot { 0, 0 };
    SDL_RenderCopyExF(m_renderer, t, &srect, &fr, double(angle) * 180.0 / std::numbers::pi, &pivot, flip);
}

void RenderDevice::draw_textured_quad(SDL_Texture* t, Vec2 texture_size, Rect2 const& src, Transform2D const& m,
    Rect2 const& dst, Color modulate) {
    // SDL_RenderGeometry wants texture coordinates in 0..1: texels 32..64 of a 128-wide texture
    // become 0.25..0.5. The division relies on draw_texture having turned away empty textures.
    Vec2 inv(1.0f / texture_size.x, 1.0f / texture_size.y);
    Vec2 uv0 = src.position * inv, uv1 = src.end() * inv;
    std::vector<Vertex> v {
        { m.xform(dst.position), modulate, uv0 },
        { m.xform(dst.position + Vec2(dst.size.x, 0)), modulate, Vec2(uv1.x, uv0.y) },
        { m.xform(dst.end()), modulate, uv1 },
        { m.xform(dst.position + Vec2(0, dst.size.y)), modulate, Vec2(uv0.x, uv1.y) },
    };
    submit_geometry(t, texture_size, v, { 0, 1, 2, 0, 2, 3 });
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
}

// Transforms the vertices to output pixels and multiplies modulate into their colours, then passes
// the list to submit_geometry. Fewer than three vertices draw nothing.
void RenderDevice::draw_triangles(Transform2D const& xform, std::span<Vertex const> vertices,
    std::span<int const> indices, Texture* texture, Color modulate, BlendMode blend) {
    if (clip_is_empty(m_clips) || vertices.size() < 3 || draws_nothing(modulate, blend))
        return;
    SDL_Texture* t = nullptr;
    if (texture) {
        if (texture->is_empty())
            return;
        t = gpu_texture(*texture);
        if (!t)
            return;
    }
    Transform2D m = m_design_to_output * xform;
    std::vector<Vertex> out;
    out.reserve(vertices.size());
    for (auto const& v : vertices)
        out.push_back({ m.xform(v.position), v.color * modulate, v.uv });
    std::vector<int> idx;
    // Without indices, consecutive triples form the triangles and leftovers are ignored: 7
    // vertices give 2 triangles.
    if (indices.empty()) {
        for (int i = 0; i + 2 < int(vertices.size()); i += 3)
            idx.insert(idx.end(), { i, i + 1, i + 2 });
    } else {
        int n = int(vertices.size());
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            int a = indices[i], b = indices[i + 1], c = indices[i + 2];
            // One index out of range drops its whole triangle; split_triangle's caller reads the
            // vertices by index without checking again.
            if (a >= 0 && b >= 0 && c >= 0 && a < n && b < n && c < n)
                idx.insert(idx.end(), { a, b, c });
        }
    }
    if (t) {
        // The cached SDL texture may still carry the modulation of an earlier draw_texture call.
        // Here the colour is in the vertices, so the texture goes back to neutral.
        SDL_SetTextureBlendMode(t, sdl_blend(blend));
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    } else {
        // Untextured geometry takes its blend mode from the renderer's draw state.
        SDL_SetRenderDrawBlendMode(m_renderer, sdl_blend(blend));
    }
    submit_geometry(t, texture ? texture->size() : Vec2(), out, idx);
}

// Expects vertices already in output pixels and the blend mode already set. Textured triangles on
// the software renderer are split first and sent as a flat list; other geometry keeps its indices.
void RenderDevice::submit_geometry(SDL_Texture* t, Vec2 texture_size, std::vector<Vertex> const& vertices,
    std::vector<int> const& indices) {
    std::vector<Vertex> split;
    bool guard = t && m_software;
    if (guard) {
        double largest = std::max(texture_size.x, texture_size.y);
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            split_triangle(vertices[size_t(indices[i])], vertices[size_t(indices[i + 1])],
                vertices[size_t(indices[i + 2])], largest, 0, split);
    }
    std::vector<SDL_Vertex> sdl;
    auto convert = [&](Vertex const& v) {
        sdl.push_back({ { v.position.x, v.position.y }, sdl_color(v.color), { v.uv.x, v.uv.y } });
    };
    if (guard) {
        sdl.reserve(split.size());
        for (auto const& v : split)
            convert(v);
        SDL_RenderGeometry(m_renderer, t, sdl.data(), int(sdl.size()), nullptr, 0);
    } else {
        sdl.reserve(vertices.size());
        for (auto const& v : vertices)
            convert(v);
        SDL_RenderGeometry(m_renderer, t, sdl.data(), int(sdl.size()), indices.data(), int(indices.size()));
    }
}

// SDL keeps these settings on the texture between draws, so all three are set for each copy.
// draw_texture passes plain_copy for axis-aligned copies and not for rotated ones, which therefore
// keep blending.
void RenderDevice::set_texture_state(SDL_Texture* t, bool opaque, Color modulate, BlendMode blend, bool plain_copy) {
    SDL_Color c = sdl_color(modulate);
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_BlendMode mode = sdl_blend(blend);
    // An opaque image drawn at full alpha replaces what is under it: a plain copy.
    if (blend == BlendMode::Normal && opaque && c.a == 255 && plain_copy)
        mode = SDL_BLENDMODE_NONE;
    SDL_SetTextureBlendMode(t, mode);
}

// --- textures -------------------------------------------------------------------

SDL_Texture* RenderDevice::gpu_texture(Texture& texture) {
    // One Texture can hold a copy for each of several devices. Entries whose token has expired are
    // simply erased: their SDL textures were freed along with the renderer that owned them.
    auto& copies = texture.m_copies;
    std::erase_if(copies, [](Texture::GpuCopy const& c) { return c.device.expired(); });
    Texture::GpuCopy* copy = nullptr;
    for (auto& c : copies)
        if (c.device.lock() == m_token)
            copy = &c;
    // A matching version means the pixels have not changed since the upload, so a repeated draw
    // ends here.
    if (copy && copy->version == texture.version())
        return copy->texture;
    if (!copy) {
        copies.push_back({ m_token });
        // Taken after the push_back, which may move the elements.
        copy = &copies.back();
    }
    int w = texture.width(), h = texture.height();
    bool opaque = texture.is_opaque();
    // If SDL_CreateTexture fails below, the stored version still matches on later calls, so they
    // return null without retrying or logging again until the texture's version changes.
    copy->version = texture.version();
    // A change of pixels alone refills the existing SDL texture. A new size or opacity needs a new
    // one, since opacity decides the pixel format.
    if (!copy->texture || copy->width != w || copy->height != h || copy->opaque != opaque) {
        if (copy->texture)
            SDL_DestroyTexture(copy->texture);
        // RGB888 for opaque images: the software renderer blits those with
        // alpha modulation an order of magnitude faster than ARGB8888.
        copy->texture = SDL_CreateTexture(m_renderer, opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
            SDL_TEXTUREACCESS_STREAMING, w, h);
        copy->width = w;
        copy->height = h;
        copy->opaque = opaque;
        if (!copy->texture) {
            log::error("RenderDevice: cannot create a " + std::to_string(w) + "x" + std::to_string(h) + " texture for "
                + (texture.name().empty() ? std::string("an image") : texture.name()) + ": " + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureScaleMode(copy->texture, SDL_ScaleModeLinear);
    }
    void* pixels = nullptr;
    int pitch = 0;
    // Locked streaming memory is write-only and need not hold the old pixels, so the whole image
    // is written. SDL chooses the pitch, which may be larger than four bytes times the width.
    if (SDL_LockTexture(copy->texture, nullptr, &pixels, &pitch) != 0) {
        log::error(std::string("RenderDevice: cannot upload a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, texture.image().data(), texture.image().pitch(),
        opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888, pixels, pitch);
    SDL_UnlockTexture(copy->texture);
    return copy->texture;
}

} // namespace engine
