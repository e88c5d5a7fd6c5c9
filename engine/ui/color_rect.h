// A rectangle of one colour.
#pragma once

#include "engine/ui/control.h"

namespace engine {

class ColorRect : public Control {
public:
    ColorRect() : Control("ColorRect") { }
    explicit ColorRect(std::string name, Color color = Color()) : Control(std::move(name)), m_color(color) { }

    std::string_view class_name() const override { return "ColorRect"; }

    Color color() const { return m_color; }
    void set_color(Color color);

    // Filled in local space from a zero origin, so m_position is not added and the fill follows
    // the current size.
    void draw(DrawContext& ctx) override { ctx.fill_rect(Rect2(Vec2(), size()), m_color); }

private:
    // The default constructor leaves this opaque white; the named constructor overwrites it.
    Color m_color { 1, 1, 1, 1 };
};

} // namespace engine
