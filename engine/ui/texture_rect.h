// An image in a rectangle, scaled, tiled or kept at its size or aspect.
#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/ui/control.h"

namespace engine {

enum class StretchMode {
    Scale = 0,              // fill the rectangle
    Tile = 1,               // repeat from the top-left corner
    Keep = 2,               // own size at the top-left corner
    KeepCentered = 3,       // own size, centred
    KeepAspect = 4,         // as large as fits, aspect kept, at the top-left
    KeepAspectCentered = 5, // as large as fits, aspect kept, centred
    KeepAspectCovered = 6,  // covers the rectangle, aspect kept, cut to it
};

class TextureRect : public Control {
public:
    TextureRect() : Control("TextureRect") { set_mouse_filter(MouseFilter::Pass); }
    explicit TextureRect(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Pass); }

    std::string_view class_name() const override { return "TextureRect"; }

    std::shared_ptr<Texture> const& texture() const { return m_texture; }
    void set_texture(std::shared_ptr<Texture> texture);
    // By resource path; "" for none.
    std::string texture_path() const { return m_texture_path; }
    void set_texture_path(std::string const& path);

    StretchMode stretch_mode() const { return m_stretch; }
    void set_stretch_mode(StretchMode mode);
    // When off (the default) the control is at least as large as the texture.
    bool expand() const { return m_expand; }
    void set_expand(bool expand);
    bool flip_h() const { return m_flip_h; }
    void set_flip_h(bool flip);
    bool flip_v() const { return m_flip_v; }
    void set_flip_v(bool flip);

    Vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;

private:
    std::shared_ptr<Texture> m_texture;
    std::string m_texture_path;
    StretchMode m_stretch { StretchMode::Scale };
    bool m_expand { false };
    bool m_flip_h { false };
    bool m_flip_v { false };
};

} // namespace engine
