// A toggle button drawn as a sliding switch beside its text. Looks from the
// kind "CheckButton" (as CheckBox, plus colours switch_on_color,
// switch_off_color, knob_color).
#pragma once

#include "engine/ui/widgets/check_box.h"

namespace engine {

class CheckButton : public CheckBox {
public:
    CheckButton();
    std::string_view class_name() const override { return "CheckButton"; }

protected:
    Vec2 indicator_size() const override;
    void draw_indicator(DrawContext& ctx, Rect2 const& rect) override;
};

} // namespace engine
