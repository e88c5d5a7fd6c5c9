/*
 * Keeps one picture per character id, creating it on entrance and reusing it when the portrait or
 * position changes. The map holds weak references because the node tree owns the pictures. A
 * leaving character is dropped from the map before its fade ends, so from then on the fading
 * picture is no longer the character's.
 */
#include "narrova/screen/portrait_layer.h"

#include "engine/core/tween.h"

namespace narrova {

using namespace engine;

namespace {
constexpr double FADE_SECONDS = 0.25;
}

PortraitLayer::PortraitLayer() : LayoutLayer("PortraitLayer") { }

float PortraitLayer::centre_of(int position) {
    switch (position) {
    case 0: return 480;
    case 1: return 960;
    case 2: return 1440;
    // Slots repeat after 16: position 3 gives 456, 15 gives 1800, and 16 is back at 120.
    default: return 120.0f + float(position % 16) * 112.0f;
    }
}

void PortraitLayer::set_portrait(ShownPortrait const& portrait, bool animate) {
    TextureRect* picture = picture_of(portrait.character);
    // Only a new picture fades in; a character already on stage changes image and place at once.
    bool const entering = picture == nullptr;
    if (!picture) {
        picture = add_new_child<TextureRect>(portrait.character);
        picture->set_mouse_filter(MouseFilter::Ignore);
        picture->set_expand(true);
        picture->set_stretch_mode(StretchMode::KeepAspectCentered);
        m_pictures[portrait.character] = picture;
    }
    picture->set_texture_path(portrait.image);
    float const height = m_portrait_height;
    // Used when there is no texture to take proportions from. Otherwise a 600 by 1200 image at
    // height 900 becomes 450 wide and, at position 1, starts at x 735.
    float width = height * 0.6f;
    if (auto const& texture = picture->texture(); texture && texture->height() > 0)
        width = height * float(texture->width()) / float(texture->height());
    picture->set_size(Vec2(width, height));
    picture->set_position(Vec2(centre_of(portrait.position) - width / 2, 1080 - height));
    if (entering && animate) {
        picture->set_modulate(Color(1, 1, 1, 0));
        picture->create_tween()->tween_property(picture, "modulate:a", 1.0, FADE_SECONDS);
    }
}

void PortraitLayer::remove_portrait(std::string const& character, bool animate) {
    auto it = m_pictures.find(character);
    if (it == m_pictures.end())
        return;
    TextureRect* picture = it->second.get();
    // Erased before the fade, so a character who returns meanwhile gets a new picture instead of
    // the one about to be freed.
    m_pictures.erase(it);
    if (!picture)
        return;
    if (!animate) {
        picture->queue_free();
        return;
    }
    auto tween = picture->create_tween();
    tween->tween_property(picture, "modulate:a", 0.0, FADE_SECONDS);
    tween->tween_callback([ref = WeakRef<TextureRect>(picture)] {
        if (auto* p = ref.get())
            p->queue_free();
    });
}

// Pictures already fading out are not in the map and finish on their own.
void PortraitLayer::clear() {
    for (auto& [id, ref] : m_pictures)
        if (auto* p = ref.get())
            p->queue_free();
    m_pictures.clear();
}

std::vector<std::string> PortraitLayer::characters() const {
    std::vector<std::string> out;
    for (auto const& [id, ref] : m_pictures)
        if (ref.get())
            out.push_back(id);
    return out;
}

// Gives null both for an unknown character and for one whose picture was freed; set_portrait then
// makes a new one.
TextureRect* PortraitLayer::picture_of(std::string const& character) const {
    auto it = m_pictures.find(character);
    return it == m_pictures.end() ? nullptr : it->second.get();
}

} // namespace narrova
