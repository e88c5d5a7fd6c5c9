// A rectangle shaded from one colour at the top to another at the bottom, in
// one smooth pass (vertex colours), so a backdrop shows no bands. The title
// screen stands it behind its art so it still looks right while the art is
// missing.
#pragma once

#include "engine/ui/control.h"

namespace game {

class GradientRect : public engine::Control {
public:
    GradientRect();
    std::string_view class_name() const override { return "GradientRect"; }

    engine::Color top_color() const { return m_top; }
    void set_top_color(engine::Color color);
    engine::Color bottom_color() const { return m_bottom; }
    void set_bottom_color(engine::Color color);

    void draw(engine::DrawContext& ctx) override;

private:
    engine::Color m_top { 0, 0, 0, 1 };
    engine::Color m_bottom { 0, 0, 0, 1 };
};

} // namespace game
