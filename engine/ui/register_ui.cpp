/*
 * Describes the UI classes to the ClassRegistry, so that their properties can be read and written
 * by name as Values. register_ui_classes() adds each class with its base and its plain
 * getter/setter pairs; properties that need an extra argument, such as a side or a theme slot, are
 * then appended to the finished entry through computed(). That order matters, because computed()
 * looks the class up by name and does nothing when it is not there yet. The setters passed to
 * computed() answer false for a value they cannot use and leave the object as it was.
 */
#include "engine/ui/register_ui.h"

#include "engine/core/class_registry.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/layer.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/nine_patch_rect.h"
#include "engine/ui/panel.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/theme.h"

namespace engine {

namespace {

// Properties computed from other state, which the builder (made for member
// functions) cannot express: added to the class entry directly.
template<typename T>
void computed(std::string_view class_name, std::string name, ValueType type,
    std::function<Value(T const&)> get, std::function<bool(T&, Value const&)> set) {
    // The cast gets write access to an entry that find() gives out as const. An unknown class name
    // ends quietly here, so a misspelt name or a call placed before the class's add() shows up
    // only as a property that is not there.
    auto* info = const_cast<ClassInfo*>(ClassRegistry::instance().find(class_name));
    if (!info)
        return;
    PropertyInfo p;
    p.name = std::move(name);
    p.type = type;
    // The cast is unchecked: T has to be the registered class or one of its bases. Control serves
    // for "Label" or "Button" because both derive from it. The accessors are captured by copy, as
    // they outlive this call inside the registry entry.
    p.get = [get](Object const& o) { return get(static_cast<T const&>(o)); };
    p.set = [set](Object& o, Value const& v) { return set(static_cast<T&>(o), v); };
    // Appends without looking for an existing name, so running this twice on one entry would list
    // the property twice. Only name, type and the two accessors are filled in; no default value is
    // set, unlike many of the properties made by the builder.
    info->properties.push_back(std::move(p));
}

void register_sides() {
    // The index is cast to Side, so the names must stand in the order of Side's values: i = 1
    // makes "anchor_top" and "offset_top", both bound to Side(1). A different order would make a
    // name move the wrong edge.
    constexpr char const* sides[4] = { "left", "top", "right", "bottom" };
    for (int i = 0; i < 4; ++i) {
        Side side = Side(i);
        computed<Control>("Control", std::string("anchor_") + sides[i], ValueType::Real,
            [side](Control const& c) { return Value(double(c.anchor(side))); },
            [side](Control& c, Value const& v) {
                // The type is checked before the conversion, so a string or a bool that is not a
                // number leaves the anchor alone. Accepted values narrow from double to float.
                if (!v.is_number())
                    return false;
                c.set_anchor(side, float(v.as_real()));
                return true;
            });
        // The offset twin of the anchor above, with the same capture of the side by value; the
        // loop variable is gone by the time the accessors run.
        computed<Control>("Control", std::string("offset_") + sides[i], ValueType::Real,
            [side](Control const& c) { return Value(double(c.offset(side))); },
            [side](Control& c, Value const& v) {
                if (!v.is_number())
                    return false;
                c.set_offset(side, float(v.as_real()));
                return true;
            });
    }
}

// "theme_override_<group>/<slot>" for the slots screens use.
void register_overrides(std::string_view class_name, std::initializer_list<std::pair<char const*, char const*>> items) {
    for (auto [group, slot] : items) {
        // The pair { "colors", "font_color" } becomes "theme_override_colors/font_color". The
        // group picks the kind of override, the slot is the name looked up in the theme.
        std::string name = std::string("theme_override_") + group + "/" + slot;
        // Owned strings, not the char pointers: the lambdas compare the group by content, which ==
        // on two pointers would not do.
        std::string g = group, s = slot;
        // The same pair of lambdas serves groups whose values differ in type, so the declared type
        // is Null and each setter branch checks the value itself.
        computed<Control>(class_name, name, ValueType::Null,
            [g, s](Control const& c) -> Value {
                // Reads through the theme lookup, the same one Label::layout() builds its style
                // from. The result is the value in effect and does not tell whether an override
                // has been set.
                if (g == "font_sizes") return c.theme_font_size(s);
                if (g == "colors") return c.theme_color(s);
                if (g == "constants") return c.theme_constant(s);
                if (g == "fonts") return font_face_to_value(c.theme_font(s));
                // Reached by the "styles" group, which has a branch in the setter but none here:
                // reading a style slot gives a default Value.
                return Value();
            },
            [g, s](Control& c, Value const& v) {
                // The number test is part of the condition, so a string given to a font size
                // matches no later branch either and ends in the final return false.
                if (g == "font_sizes" && v.is_number()) {
                    c.add_theme_font_size_override(s, int(v.as_int()));
                } else if (g == "constants" && v.is_number()) {
                    c.add_theme_constant_override(s, int(v.as_int()));
                } else if (g == "colors") {
                    Color color;
                    // Converts into a local first; a value that is no colour is refused before the
                    // control's override is touched.
                    if (!ValueTraits<Color>::from(v, color))
                        return false;
                    c.add_theme_color_override(s, color);
                } else if (g == "fonts") {
                    // The face is tested before it is dereferenced, so a value that gives no font
                    // is refused and the present override stays.
                    auto face = font_face_from_value(v);
                    if (!face)
                        return false;
                    c.add_theme_font_override(s, *face);
                } else if (g == "styles") {
                    // Built from the value together with the control's path; an empty result is
                    // refused in the same way as a bad font.
                    auto box = StyleBox::from_value(v, c.path());
                    if (!box)
                        return false;
                    c.add_theme_style_override(s, box);
                } else {
                    // Takes unknown group names as well as known numeric groups given something
                    // other than a number.
                    return false;
                }
                return true;
            });
    }
}

} // namespace

// Bases come before the classes that name them, and each computed() or register_overrides() call
// comes after the add() of its class. Keep both orders when adding a class; a late add() would
// lose the computed properties without any error.
void register_ui_classes() {
    auto& r = ClassRegistry::instance();

    // The defaults repeat the member initialisers in Layer (order 1, visible true) and have to
    // change along with them.
    r.add<Layer>("Layer", "Node")
        .property("order", &Layer::order, &Layer::set_order, "Layer").default_value(1)
        .property("visible", &Layer::visible, &Layer::set_visible, "Layer").default_value(true);

    // "visible" and "visible_self" share a setter but not a getter: the first reads
    // is_visible_in_tree(), the second the control's own visible(). Writing true to "visible" can
    // therefore still read back false, for example below a hidden parent. The has_focus and
    // hovered entries are state to look at and have no setter.
    r.add<Control>("Control", "Node")
        .property("position", &Control::position, &Control::set_position, "Layout")
        .property("size", &Control::size, &Control::set_size, "Layout")
        .property("anchors_preset", &Control::anchors_preset, &Control::set_anchors_preset_index, "Layout").default_value(0)
        .property("custom_minimum_size", &Control::custom_minimum_size, &Control::set_custom_minimum_size, "Layout")
        .property("size_flags_horizontal", &Control::size_flags_horizontal, &Control::set_size_flags_horizontal, "Layout").default_value(1)
        .property("size_flags_vertical", &Control::size_flags_vertical, &Control::set_size_flags_vertical, "Layout").default_value(1)
        .property("size_flags_stretch_ratio", &Control::stretch_ratio, &Control::set_stretch_ratio, "Layout").default_value(1.0)
        .property("rotation", &Control::rotation, &Control::set_rotation, "Transform").default_value(0.0)
        .property("rotation_degrees", &Control::rotation_degrees, &Control::set_rotation_degrees, "Transform").default_value(0.0)
        .property("scale", &Control::scale, &Control::set_scale, "Transform").default_value(Vec2(1, 1))
        .property("pivot_offset", &Control::pivot_offset, &Control::set_pivot_offset, "Transform")
        .property("visible", &Control::is_visible_in_tree, &Control::set_visible, "Visibility").default_value(true)
        .property("visible_self", &Control::visible, &Control::set_visible, "Visibility").default_value(true)
        .property("modulate", &Control::modulate, &Control::set_modulate, "Visibility").default_value(Color())
        .property("self_modulate", &Control::self_modulate, &Control::set_self_modulate, "Visibility").default_value(Color())
        .property("z_order", &Control::z_order, &Control::set_z_order, "Visibility").default_value(0)
        .property("clip_contents", &Control::clip_contents, &Control::set_clip_contents, "Visibility").default_value(false)
        .property("mouse_filter", &Control::mouse_filter, &Control::set_mouse_filter, "Input").default_value(0)
        .property("focus_mode", &Control::focus_mode, &Control::set_focus_mode, "Input").default_value(0)
        .property("tooltip_text", &Control::tooltip_text, &Control::set_tooltip_text, "Input")
        .read_only("has_focus", &Control::has_focus)
        .read_only("hovered", &Control::is_hovered)
        .property("theme", &Control::theme_path, &Control::set_theme_path, "Theme");
    // Needs the Control entry made just above, and adds eight properties to it: an anchor and an
    // offset for each of the four sides.
    register_sides();

    r.add<ColorRect>("ColorRect", "Control")
        .property("color", &ColorRect::color, &ColorRect::set_color, "ColorRect").default_value(Color());
    r.add<Panel>("Panel", "Control");
    // Gives "theme_override_styles/panel", the style box a Panel draws over its rectangle.
    register_overrides("Panel", { { "styles", "panel" } });

    r.add<TextureRect>("TextureRect", "Control")
        .property("texture", &TextureRect::texture_path, &TextureRect::set_texture_path, "TextureRect")
        .property("stretch_mode", &TextureRect::stretch_mode, &TextureRect::set_stretch_mode, "TextureRect").default_value(0)
        .property("expand", &TextureRect::expand, &TextureRect::set_expand, "TextureRect").default_value(false)
        .property("flip_h", &TextureRect::flip_h, &TextureRect::set_flip_h, "TextureRect").default_value(false)
        .property("flip_v", &TextureRect::flip_v, &TextureRect::set_flip_v, "TextureRect").default_value(false);

    // "texture" is bound to the path accessors, so the property carries a string and not the
    // shared Texture that texture() returns.
    r.add<NinePatchRect>("NinePatchRect", "Control")
        .property("texture", &NinePatchRect::texture_path, &NinePatchRect::set_texture_path, "NinePatchRect")
        .property("draw_center", &NinePatchRect::draw_center, &NinePatchRect::set_draw_center, "NinePatchRect").default_value(true);
    {
        // Same order rule as in register_sides(). Here the index also ends up as the position in
        // the four-element margin array, so i must stay within 0 to 3.
        constexpr char const* sides[4] = { "left", "top", "right", "bottom" };
        for (int i = 0; i < 4; ++i) {
            Side side = Side(i);
            computed<NinePatchRect>("NinePatchRect", std::string("patch_margin_") + sides[i], ValueType::Real,
                [side](NinePatchRect const& n) { return Value(double(n.patch_margin(side))); },
                [side](NinePatchRect& n, Value const& v) {
                    // Refuses anything but a number, which leaves the margin of this side
                    // unchanged.
                    if (!v.is_number())
                        return false;
                    n.set_patch_margin(side, float(v.as_real()));
                    return true;
                });
        }
    }

    // "visible_characters" and "visible_ratio" write the same count. The ratio is converted with
    // the text present at that moment, so set the text first: 0.35 of ten characters stores 3 and
    // reads back as 0.3. The font and outline properties store theme overrides on the label, not
    // fields of its own.
    r.add<Label>("Label", "Control")
        .property("text", &Label::text, &Label::set_text, "Label")
        .property("horizontal_alignment", &Label::horizontal_alignment, &Label::set_horizontal_alignment, "Label").default_value(0)
        .property("vertical_alignment", &Label::vertical_alignment, &Label::set_vertical_alignment, "Label").default_value(0)
        .property("autowrap", &Label::autowrap, &Label::set_autowrap, "Label").default_value(false)
        .property("line_spacing", &Label::line_spacing, &Label::set_line_spacing, "Label").default_value(0.0)
        .property("visible_characters", &Label::visible_characters, &Label::set_visible_characters, "Label").default_value(-1)
        .property("visible_ratio", &Label::visible_ratio, &Label::set_visible_ratio, "Label").default_value(1.0)
        .property("font_size", &Label::font_size, &Label::set_font_size, "Label")
        .property("font_color", &Label::font_color, &Label::set_font_color, "Label")
        .property("outline_size", &Label::outline_size, &Label::set_outline_size, "Label")
        .property("outline_color", &Label::outline_color, &Label::set_outline_color, "Label");
    // The constant "line_spacing" here is not the property of that name above: layout() adds the
    // two, so an override of 2 and a property of 3 give 5 pixels. The size, colour and outline
    // slots do reach the same overrides as the short properties.
    register_overrides("Label", { { "fonts", "font" }, { "font_sizes", "font_size" }, { "colors", "font_color" },
        { "colors", "font_outline_color" }, { "constants", "outline_size" }, { "constants", "line_spacing" } });

    // The parsed text has no setter; changes go in through "text". As with Label, -1 characters
    // and ratio 1.0 are the defaults.
    r.add<RichTextLabel>("RichTextLabel", "Control")
        .property("bbcode_enabled", &RichTextLabel::bbcode_enabled, &RichTextLabel::set_bbcode_enabled, "RichTextLabel").default_value(true)
        .property("text", &RichTextLabel::text, &RichTextLabel::set_text, "RichTextLabel")
        .read_only("parsed_text", &RichTextLabel::get_parsed_text)
        .property("visible_characters", &RichTextLabel::visible_characters, &RichTextLabel::set_visible_characters, "RichTextLabel").default_value(-1)
        .property("visible_ratio", &RichTextLabel::visible_ratio, &RichTextLabel::set_visible_ratio, "RichTextLabel").default_value(1.0)
        .property("horizontal_alignment", &RichTextLabel::horizontal_alignment, &RichTextLabel::set_horizontal_alignment, "RichTextLabel").default_value(0)
        .property("fit_content", &RichTextLabel::fit_content, &RichTextLabel::set_fit_content, "RichTextLabel").default_value(false)
        .property("scroll_active", &RichTextLabel::scroll_active, &RichTextLabel::set_scroll_active, "RichTextLabel").default_value(true)
        .property("scroll_offset", &RichTextLabel::scroll_offset, &RichTextLabel::set_scroll_offset, "RichTextLabel").default_value(0.0);
    // The slot names differ from Label's: "normal_font" and "default_color" take the place of
    // "font" and "font_color", so an override written for a Label does not carry over by name.
    register_overrides("RichTextLabel", { { "fonts", "normal_font" }, { "fonts", "bold_font" }, { "font_sizes", "normal_font_size" },
        { "colors", "default_color" }, { "constants", "outline_size" }, { "colors", "font_outline_color" } });

    // Registered ahead of Button, which names it as its base, and ahead of the computed property
    // below, which needs this entry.
    r.add<BaseButton>("BaseButton", "Control", false)
        .property("disabled", &BaseButton::disabled, &BaseButton::set_disabled, "BaseButton").default_value(false)
        .property("toggle_mode", &BaseButton::toggle_mode, &BaseButton::set_toggle_mode, "BaseButton").default_value(false)
        .property("button_pressed", &BaseButton::button_pressed, &BaseButton::set_pressed, "BaseButton").default_value(false);
    // A second name for "button_pressed", with the same getter and setter behind it.
    computed<BaseButton>("BaseButton", "pressed", ValueType::Bool,
        [](BaseButton const& b) { return Value(b.button_pressed()); }, [](BaseButton& b, Value const& v) {
            // Strict about the type: the number 1 is refused, only a real bool changes the state.
            if (!v.is_bool())
                return false;
            b.set_pressed(v.as_bool());
            return true;
        });
    // The alignment default is 1 here, where Label's horizontal alignment has 0. The icon, like
    // the textures above, is given by path.
    r.add<Button>("Button", "BaseButton")
        .property("text", &Button::text, &Button::set_text, "Button")
        .property("icon", &Button::icon_path, &Button::set_icon_path, "Button")
        .property("flat", &Button::flat, &Button::set_flat, "Button").default_value(false)
        .property("alignment", &Button::alignment, &Button::set_alignment, "Button").default_value(1)
        .property("font_size", &Button::font_size, &Button::set_font_size, "Button");
    // Eleven properties: one font, one size, four colours and five style boxes, with separate
    // slots for the button's states.
    register_overrides("Button", { { "fonts", "font" }, { "font_sizes", "font_size" }, { "colors", "font_color" },
        { "colors", "font_hover_color" }, { "colors", "font_pressed_color" }, { "colors", "font_disabled_color" },
        { "styles", "normal" }, { "styles", "hover" }, { "styles", "pressed" }, { "styles", "disabled" }, { "styles", "focus" } });

    r.add<Container>("Container", "Control");
    // Alignment and separation are declared once, on the base that both the vertical and the
    // horizontal box name below.
    r.add<BoxContainer>("BoxContainer", "Container", false)
        .property("alignment", &BoxContainer::alignment, &BoxContainer::set_alignment, "BoxContainer").default_value(0)
        .property("separation", &BoxContainer::separation, &BoxContainer::set_separation, "BoxContainer");
    r.add<VBoxContainer>("VBoxContainer", "BoxContainer");
    r.add<HBoxContainer>("HBoxContainer", "BoxContainer");
    r.add<GridContainer>("GridContainer", "Container")
        .property("columns", &GridContainer::columns, &GridContainer::set_columns, "GridContainer").default_value(1);
    // The grid's two gaps are offered as theme constants only, unlike "separation" of a box, which
    // is a property with its own accessors.
    register_overrides("GridContainer", { { "constants", "h_separation" }, { "constants", "v_separation" } });
    r.add<MarginContainer>("MarginContainer", "Container");
    // Margins live in the theme, so each side is set by an override such as
    // "theme_override_constants/margin_left". These go through the "constants" branch, which takes
    // numbers only and stores them as int.
    register_overrides("MarginContainer", { { "constants", "margin_left" }, { "constants", "margin_top" },
        { "constants", "margin_right" }, { "constants", "margin_bottom" } });
    r.add<CenterContainer>("CenterContainer", "Container");
    r.add<PanelContainer>("PanelContainer", "Container");
    // Listed again although Panel has the same slot: PanelContainer's base is Container, so
    // nothing registered on Panel applies to it.
    register_overrides("PanelContainer", { { "styles", "panel" } });
}

} // namespace engine
