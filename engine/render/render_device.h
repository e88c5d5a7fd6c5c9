// The drawing device: everything is drawn in a 1920 x 1080 design space that
// is scaled to the output with its aspect kept (black bars fill the rest).
// The same calls draw into a window (hardware renderer where present, else
// software) or, headless, into a memory surface with the software renderer.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/value.h"
#include "engine/render/geometry.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

enum class BlendMode { Normal, Add, Mod };

struct Vertex {
    Vec2 position;          // local coordinates, mapped by the call's transform
    Color color;            // multiplied with the texture (and the call's modulate)
    Vec2 uv;                // 0..1 across the texture
};

class RenderDevice {
public:
    static constexpr Vec2 design_size { 1920, 1080 };

    // Null (with the reason logged) when SDL cannot make a renderer.
    static std::unique_ptr<RenderDevice> create_for_window(SDL_Window* window);
    static std::unique_ptr<RenderDevice> create_headless(int width, int height);
    ~RenderDevice();
    RenderDevice(RenderDevice const&) = delete;
    RenderDevice& operator=(RenderDevice const&) = delete;

    // A frame: begin_frame clears (bars black, the design area in the given
    // colour), the draw calls follow, end_frame shows the result.
    void begin_frame(Color clear = Color(0, 0, 0, 1));
    void end_frame();
    // The whole output as last drawn, for screenshots and save thumbnails.
    Image read_pixels();

    // Draw calls, in design-space coordinates mapped by xform.
    void fill_rect(Transform2D const& xform, Rect2 const& rect, Color color, BlendMode blend = BlendMode::Normal);
    // The src part of the texture (in texture pixels) stretched onto dst.
    void draw_texture(Texture& texture, Rect2 const& src, Transform2D const& xform, Rect2 const& dst,
        Color modulate = Color(), BlendMode blend = BlendMode::Normal);
    void draw_texture(Texture& texture, Transform2D const& xform, Rect2 const& dst, Color modulate = Color(),
        BlendMode blend = BlendMode::Normal);
    // A triangle list (or indexed triangles), coloured, optionally textured.
    void draw_triangles(Transform2D const& xform, std::span<Vertex const> vertices, std::span<int const> indices = {},
        Texture* texture = nullptr, Color modulate = Color(), BlendMode blend = BlendMode::Normal);

    // Clipping: nested clips intersect. A transformed rectangle clips to its
    // axis-aligned bounds.
    void push_clip(Rect2 const& design_rect);
    void push_clip(Transform2D const& xform, Rect2 const& rect);
    void pop_clip();

    // Output and mapping, as of the last begin_frame (a window's new size
    // takes effect with the next frame).
    Size2i output_size() const { return m_output; }
    // Headless devices only: a new surface of that size (textures re-upload).
    void set_output_size(int width, int height);
    // The design area on the output, in output pixels.
    Rect2 viewport() const { return m_viewport; }
    Transform2D const& design_to_output() const { return m_design_to_output; }
    Vec2 output_to_design(Vec2 output_point) const { return m_design_to_output.affine_inverse().xform(output_point); }
    bool is_headless() const { return m_window == nullptr; }
    bool is_software() const { return m_software; }
    // For engine code that must reach SDL (text rendering); the game never does.
    SDL_Renderer* sdl_renderer() const { return m_renderer; }

private:
    RenderDevice() = default;
    bool make_headless_target(int width, int height);
    void update_output();
    void apply_clip();
    SDL_Texture* gpu_texture(Texture& texture);
    void set_texture_state(SDL_Texture* texture, bool opaque, Color modulate, BlendMode blend, bool plain_copy);
    void draw_rotated(SDL_Texture* texture, Rect2 const& src, Transform2D const& m, Rect2 const& dst);
    void draw_textured_quad(SDL_Texture* texture, Vec2 texture_size, Rect2 const& src, Transform2D const& m,
        Rect2 const& dst, Color modulate);
    void submit_geometry(SDL_Texture* texture, Vec2 texture_size, std::vector<Vertex> const& output_vertices,
        std::vector<int> const& indices);

    SDL_Window* m_window { nullptr };
    SDL_Surface* m_surface { nullptr };        // headless target
    SDL_Renderer* m_renderer { nullptr };
    SDL_Texture* m_frame_target { nullptr };   // hardware: the frame, kept for read_pixels
    bool m_software { true };
    // Textures hold a weak reference: it expires with the renderer.
    std::shared_ptr<int const> m_token { std::make_shared<int const>(0) };
    Size2i m_output;
    Rect2 m_viewport;
    Transform2D m_design_to_output;
    std::vector<Rect2> m_clips;                // in output pixels, innermost last
};

} // namespace engine
