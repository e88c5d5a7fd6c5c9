/*
 * Finds colours, constants and style boxes for widgets, falling back to built-in looks, and caches
 * laid-out text. For colours and constants, any_theme first tests whether some theme holds the
 * item, because the control's own getters return a plain default for a missing one. Style boxes
 * need no such test, since a null result already means missing. CachedText stands apart and takes
 * only the font and size from the control.
 */
#include "engine/ui/widgets/widget_look.h"

#include "engine/ui/theme.h"

namespace engine {

namespace {

template<typename F>
bool any_theme(Control const& control, F&& has) {
    // Parents that are not controls, or have no theme, are passed over without ending the walk.
    // The project theme and then the fallback are asked last.
    for (Node const* n = &control; n; n = n->parent())
        if (auto const* c = dynamic_cast<Control const*>(n); c && c->theme() && has(*c->theme()))
            return true;
    if (auto const& project = Theme::project_default(); project && has(*project))
        return true;
    return has(Theme::fallback());
}

} // namespace

bool theme_has_color(Control const& control, std::string_view kind, std::string_view slot) {
    // Tests for presence, not value, so a theme entry that is plain white still counts.
    return any_theme(control, [&](Theme const& t) { return t.color(kind, slot).has_value(); });
}

Color look_color(Control const& control, std::string_view slot, Color builtin, std::string_view borrow_kind) {
    if (theme_has_color(control, control.theme_kind(), slot))
        return control.theme_color(slot);
    Color own = control.theme_color(slot);
    // theme_color gives plain white for an item nobody has; anything else is an override.
    if (own != Color())
        return own;
    if (!borrow_kind.empty() && theme_has_color(control, borrow_kind, slot))
        return control.theme_color(slot, borrow_kind);
    return builtin;
}

int look_constant(Control const& control, std::string_view slot, int builtin) {
    std::string_view kind = control.theme_kind();
    // A 0 written in a theme is respected: h_separation 0 gives 0, not the tab strip's built-in 4.
    if (any_theme(control, [&](Theme const& t) { return t.constant(kind, slot).has_value(); }))
        return control.theme_constant(slot);
    int own = control.theme_constant(slot);
    return own != 0 ? own : builtin; // 0 is what theme_constant gives for an item nobody has
}

std::shared_ptr<StyleBox const> look_style(Control const& control, std::string_view slot,
    std::shared_ptr<StyleBox const> const& builtin, std::string_view borrow_kind) {
    if (auto box = control.theme_style_box(slot))
        return box;
    if (!borrow_kind.empty())
        if (auto box = control.theme_style_box(slot, borrow_kind))
            return box;
    // Callers such as TabStrip::draw dereference the result unchecked, so builtin must not be
    // null.
    return builtin;
}

std::shared_ptr<StyleBox const> flat_box(Color fill, float radius, Color border, float border_width, float content_margin) {
    // Each call allocates a new box; the widgets hold theirs in function statics to avoid doing so
    // per draw.
    auto box = std::make_shared<StyleBoxFlat>();
    box->set_bg_color(fill);
    box->set_corner_radius_all(radius);
    box->set_border_color(border);
    box->set_border_width_all(border_width);
    box->set_content_margin_all(content_margin);
    return box;
}

TextLayout const& CachedText::layout(std::string_view text, FontFace const& face, int size, Color color, float wrap_width) {
    // The colour is part of the key because it is stored in the layout's text style. m_valid
    // forces the first layout even when the inputs equal the members' defaults. The returned
    // reference is to the member, so a later call with other inputs changes what it shows.
    if (m_valid && text == m_text && face == m_face && size == m_size && color == m_color && wrap_width == m_width)
        return m_layout;
    m_text = std::string(text);
    m_face = face;
    m_size = size;
    m_color = color;
    m_width = wrap_width;
    TextStyle style;
    style.face = face;
    style.font_size = size;
    style.color = color;
    LayoutOptions options;
    options.width = wrap_width;
    m_layout = layout_text(plain_spans(m_text, style), options);
    m_valid = true;
    return m_layout;
}

TextLayout const& CachedText::layout_for(Control const& control, std::string_view text, Color color, float wrap_width) {
    // Font and size are looked up on each call, so a theme change leads to a new layout.
    return layout(text, control.theme_font("font"), control.theme_font_size("font_size"), color, wrap_width);
}

} // namespace engine
