/*
 * Draws the on/off state as a sliding switch by overriding CheckBox's two indicator hooks; the
 * look constant check_size sets its height, and its width is 1.9 times that.
 */
#include "engine/ui/widgets/check_button.h"

namespace engine {

CheckButton::CheckButton() {
    set_name("CheckButton");
}

Vec2 CheckButton::indicator_size() const {
    float h = float(look_constant(*this, "check_size", 28));
    return { h * 1.9f, h };
}

void CheckButton::draw_indicator(DrawContext& ctx, Rect2 const& rect) {
    bool on = button_pressed();
    float radius = rect.size.y * 0.5f;
    Color track = on ? look_color(*this, "switch_on_color", widget_accent)
                     : look_color(*this, "switch_off_color", Color(0.3f, 0.32f, 0.38f, 1));
    auto box = std::make_shared<StyleBoxFlat>();
    box->set_bg_color(track);
    box->set_corner_radius_all(radius);
    box->set_corner_detail(8);
    box->draw(ctx, rect);
    // A margin of 3 stays around the knob, hence the height less 6: at the default height of 28
    // the track is 53.2 wide, and the 22 wide knob starts at 3 when off and 28.2 when on.
    float knob = rect.size.y - 6;
    float x = on ? rect.position.x + rect.size.x - 3 - knob : rect.position.x + 3;
    auto knob_box = std::make_shared<StyleBoxFlat>();
    knob_box->set_bg_color(look_color(*this, "knob_color", Color(0.97f, 0.97f, 0.98f, 1)));
    knob_box->set_corner_radius_all(knob * 0.5f);
    knob_box->set_corner_detail(8);
    knob_box->draw(ctx, Rect2(x, rect.position.y + 3, knob, knob));
}

} // namespace engine
