/*
 * Finds the dialogue text and the speaker's name by their unique names, wherever the style put
 * them, and builds a default box when the style supplies no usable dialogue text. The two name
 * switches are stored here and passed on to the label. They can therefore be set before the label
 * exists, because ready passes them again once the box is in place.
 */
#include "narrova/screen/text_box_layer.h"

#include "engine/ui/panel.h"
#include "engine/ui/style_box.h"
#include "narrova/screen/name_label.h"

namespace narrova {

using namespace engine;

TextBoxLayer::TextBoxLayer() : LayoutLayer("TextBoxLayer") { }

void TextBoxLayer::ready() {
    // The box has to exist before the next two calls, which do nothing for labels they cannot
    // find.
    if (!dialog_text())
        build_default_box();
    pass_switches();
    apply_overrides();
}

void TextBoxLayer::set_use_character_color(bool use) {
    m_use_character_color = use;
    pass_switches();
}

void TextBoxLayer::set_hide_name_when_empty(bool hide) {
    m_hide_name_when_empty = hide;
    pass_switches();
}

void TextBoxLayer::pass_switches() {
    // A plain Label has no such switches, so the cast fails and it is left as it is.
    if (auto* name = dynamic_cast<NameLabel*>(name_label())) {
        name->set_use_character_color(m_use_character_color);
        name->set_hide_when_empty(m_hide_name_when_empty);
    }
}

void TextBoxLayer::build_default_box() {
    auto* box = add_new_child<Panel>("Box");
    box->set_position(Vec2(160, 780));
    box->set_size(Vec2(1600, 270));
    box->set_mouse_filter(MouseFilter::Ignore);
    auto style = std::make_shared<StyleBoxFlat>();
    style->set_bg_color(Color(0.05f, 0.06f, 0.12f, 0.78f));
    style->set_corner_radius_all(18);
    style->set_border_width_all(2);
    style->set_border_color(Color(1, 1, 1, 0.18f));
    box->add_theme_style_override("panel", style);

    auto* name = box->add_new_child<NameLabel>("NameLabel");
    // Without the unique name, find_unique could not reach the label through the panel.
    name->set_unique_name(true);
    name->set_position(Vec2(48, 22));
    name->set_size(Vec2(600, 48));
    name->set_font_size(34);

    auto* text = box->add_new_child<RichTextLabel>("DialogText");
    text->set_unique_name(true);
    text->set_position(Vec2(48, 80));
    // Leaves the same 48 pixel margin on both sides: 48 + 1504 + 48 = 1600, the width of the box.
    text->set_size(Vec2(1504, 170));
    text->set_scroll_active(false);
    text->set_mouse_filter(MouseFilter::Ignore);
}

// A node of that name but another type also counts as missing.
RichTextLabel* TextBoxLayer::dialog_text() const { return dynamic_cast<RichTextLabel*>(find_unique("DialogText")); }

Label* TextBoxLayer::name_label() const { return dynamic_cast<Label*>(find_unique("NameLabel")); }

// Sets size and colour of the dialogue text only; the name label keeps its own.
void TextBoxLayer::apply_overrides() {
    int const size = int(get_global_setting("font_size", int64_t(32)).as_int(32));
    Color const color = get_global_setting("font_color", Color(1, 1, 1, 1)).as_color(Color(1, 1, 1, 1));
    if (auto* text = dialog_text()) {
        text->add_theme_font_size_override("normal_font_size", size);
        text->add_theme_color_override("default_color", color);
    }
}

} // namespace narrova
