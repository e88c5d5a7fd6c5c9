// An image meant for drawing: the pixels stay in memory, and each drawing
// device keeps its own GPU copy, uploaded again whenever the version changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"
#include "engine/render/image.h"

struct SDL_Texture;

namespace engine {

class Texture {
public:
    Texture() = default;
    explicit Texture(Image image, std::string name = {});
    ~Texture();
    Texture(Texture const&) = delete;
    Texture& operator=(Texture const&) = delete;

    Image const& image() const { return m_image; }
    void set_image(Image image);
    // For edits in place: change the pixels, then call mark_changed().
    Image& image_for_edit() { return m_image; }
    void mark_changed();
    // Grows with every change of the pixels.
    uint64_t version() const { return m_version; }

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    Vec2 size() const { return Vec2(float(width()), float(height())); }
    bool is_empty() const { return m_image.is_empty(); }
    // Every pixel opaque: uploaded without an alpha channel, which the
    // software renderer blits several times faster.
    bool is_opaque() const { return m_opaque; }
    // The resource path or another name for messages.
    std::string const& name() const { return m_name; }

private:
    friend class RenderDevice;
    struct GpuCopy {
        std::weak_ptr<void const> device; // expires when the device's renderer goes away
        SDL_Texture* texture { nullptr };
        uint64_t version { 0 };
        int width { 0 };
        int height { 0 };
        bool opaque { false };
    };

    Image m_image;
    std::string m_name;
    uint64_t m_version { 1 };
    bool m_opaque { false };
    std::vector<GpuCopy> m_copies;
};

// A texture from the game's resources ("assets/bg/room.png"), cached by path:
// loading the same path again gives the same texture. A missing or broken
// file is logged once and gives an empty texture that draws nothing.
std::shared_ptr<Texture> load_texture(std::string_view resource_path);
// Puts an image decoded ahead of use (on a loader thread) into the cache under
// its resource path, so that loading it later costs nothing. A path already
// in the cache keeps its texture.
void cache_texture(std::string_view resource_path, Image image);
bool is_texture_cached(std::string_view resource_path);
// Drops the cache's references (textures still in use stay alive).
void clear_texture_cache();

} // namespace engine
