/*
 * Keeps images together with their per-device GPU copies and shares loaded ones through a
 * process-wide cache. Pixel changes only raise a version number here; RenderDevice, a friend of
 * the class, has access to the list of copies. Loading looks in the cache first and decodes the
 * file only on a miss.
 */
#include "engine/render/texture.h"

#include <unordered_map>

#include <SDL.h>

#include "engine/io/paths.h"
#include "engine/render/image_codec.h"

namespace engine {

// The opacity test reads m_image, not the moved-from parameter, so m_image must stay declared
// before m_opaque.
Texture::Texture(Image image, std::string name)
    : m_image(std::move(image)), m_name(std::move(name)), m_opaque(m_image.is_opaque()) { }

Texture::~Texture() {
    // SDL frees a renderer's textures along with the renderer, so a copy whose device token has
    // expired must not be destroyed again.
    for (auto& copy : m_copies)
        if (copy.texture && !copy.device.expired())
            SDL_DestroyTexture(copy.texture);
}

void Texture::set_image(Image image) {
    m_image = std::move(image);
    mark_changed();
}

void Texture::mark_changed() {
    m_opaque = m_image.is_opaque();
    ++m_version;
}

namespace {

std::unordered_map<std::string, std::shared_ptr<Texture>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<Texture>> textures;
    return textures;
}

} // namespace

std::shared_ptr<Texture> load_texture(std::string_view resource_path) {
    auto& textures = cache();
    std::string key(resource_path);
    if (auto it = textures.find(key); it != textures.end())
        return it->second;
    // load_image logs the failure; the empty texture is cached, so only once.
    auto texture = std::make_shared<Texture>(load_image(paths::resource(resource_path)), key);
    textures.emplace(std::move(key), texture);
    return texture;
}

void cache_texture(std::string_view resource_path, Image image) {
    std::string key(resource_path);
    auto& textures = cache();
    if (!textures.contains(key))
        textures.emplace(key, std::make_shared<Texture>(std::move(image), key));
}

bool is_texture_cached(std::string_view resource_path) { return cache().contains(std::string(resource_path)); }

void clear_texture_cache() { cache().clear(); }

} // namespace engine
