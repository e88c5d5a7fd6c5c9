// Look lookups shared by the widgets. A widget asks its theme first; themes
// that predate a widget kind lack its items, so each lookup names a built-in
// look to use then, and colours may borrow the item of a related kind
// (a check box's text colour from the button's).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/control.h"
#include "engine/ui/style_box.h"
#include "engine/ui/text/text_layout.h"

namespace engine {

// The built-in looks' highlight colour.
inline constexpr Color widget_accent { 0.42f, 0.62f, 0.95f, 1 };

// Whether any theme the control sees holds that colour.
bool theme_has_color(Control const& control, std::string_view kind, std::string_view slot);

// The control's colour for a slot: an override or a theme entry for its own
// kind, else the entry of borrow_kind (when given), else builtin.
Color look_color(Control const& control, std::string_view slot, Color builtin, std::string_view borrow_kind = {});

// A constant from an override or theme, or builtin when none has it.
int look_constant(Control const& control, std::string_view slot, int builtin);

// The style box for a slot, or builtin when no theme has one.
std::shared_ptr<StyleBox const> look_style(Control const& control, std::string_view slot,
    std::shared_ptr<StyleBox const> const& builtin, std::string_view borrow_kind = {});

// A flat box, for the built-in looks.
std::shared_ptr<StyleBox const> flat_box(Color fill, float radius = 6, Color border = Color(0, 0, 0, 0),
    float border_width = 0, float content_margin = 8);

// A one-look text laid out once and again only when its inputs change.
class CachedText {
public:
    TextLayout const& layout(std::string_view text, FontFace const& face, int size, Color color,
        float wrap_width = 0);
    // The widget's "font" and "font_size" slots.
    TextLayout const& layout_for(Control const& control, std::string_view text, Color color, float wrap_width = 0);
    TextLayout const& last() const { return m_layout; }

private:
    std::string m_text;
    FontFace m_face;
    int m_size { 0 };
    Color m_color;
    float m_width { 0 };
    bool m_valid { false };
    TextLayout m_layout;
};

} // namespace engine
