// A toggle button drawn as a box with a check mark beside its text.
// Looks from the kind "CheckBox": colours font_color, font_hover_color,
// font_disabled_color, check_color; style boxes hover, focus; constant
// check_size, h_separation.
#pragma once

#include "engine/ui/button.h"
#include "engine/ui/widgets/widget_look.h"

namespace engine {

class CheckBox : public Button {
public:
    CheckBox();
    std::string_view class_name() const override { return "CheckBox"; }

    Vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;

protected:
    // The indicator's size; the text starts after it.
    virtual Vec2 indicator_size() const;
    virtual void draw_indicator(DrawContext& ctx, Rect2 const& rect);
    Color text_color() const;

private:
    mutable CachedText m_label;
};

} // namespace engine
