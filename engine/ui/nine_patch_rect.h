// A texture stretched as nine patches: corners at their size, edges along one
// axis, the centre along both (frames, speech boxes).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/ui/control.h"

namespace engine {

class NinePatchRect : public Control {
public:
    NinePatchRect() : Control("NinePatchRect") { set_mouse_filter(MouseFilter::Ignore); }
    explicit NinePatchRect(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Ignore); }

    std::string_view class_name() const override { return "NinePatchRect"; }

    std::shared_ptr<Texture> const& texture() const { return m_texture; }
    void set_texture(std::shared_ptr<Texture> texture);
    std::string texture_path() const { return m_texture_path; }
    void set_texture_path(std::string const& path);

    float patch_margin(Side side) const { return m_margins[size_t(side)]; }
    void set_patch_margin(Side side, float margin);
    // The part of the texture used; empty means all of it.
    Rect2 region_rect() const { return m_region; }
    void set_region_rect(Rect2 const& region);
    bool draw_center() const { return m_draw_center; }
    void set_draw_center(bool draw);

    Vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;

private:
    std::shared_ptr<Texture> m_texture;
    std::string m_texture_path;
    std::array<float, 4> m_margins { 0, 0, 0, 0 };
    Rect2 m_region;
    bool m_draw_center { true };
};

} // namespace engine
