/*
 * Enters the dialogue screen, its layout layers and the name label into the engine's shared class
 * registry, each under a text name beside that of its base class. Chained calls then tie property
 * keys to getters and, unless read-only, setters. No screen or layer is built here.
 */
#include "narrova/register_narrova.h"

#include "engine/core/class_registry.h"
#include "narrova/dialogue_screen.h"
#include "narrova/screen/background_layer.h"
#include "narrova/screen/choice_layer.h"
#include "narrova/screen/glossary_layer.h"
#include "narrova/screen/name_label.h"
#include "narrova/screen/portrait_layer.h"
#include "narrova/screen/text_box_layer.h"

namespace narrova {

void register_narrova_classes() {
    auto& r = engine::ClassRegistry::instance();
    // Uses global_settings_value because it wraps the dictionary in the same engine::Value type
    // the setter takes; global_settings returns a bare Dict reference.
    r.add<DialogueScreen>("DialogueScreen", "Control")
        .property("global_settings", &DialogueScreen::global_settings_value, &DialogueScreen::set_global_settings_value, "Style")
        .read_only("background", &DialogueScreen::background);
    // Comes before the layers that name it as their base. Those names are plain strings, so the
    // compiler will not catch one missed in a rename.
    r.add<LayoutLayer>("LayoutLayer", "Control");
    r.add<BackgroundLayer>("BackgroundLayer", "LayoutLayer");
    r.add<PortraitLayer>("PortraitLayer", "LayoutLayer")
        .property("portrait_height", &PortraitLayer::portrait_height, &PortraitLayer::set_portrait_height, "Portraits").default_value(900.0);
    r.add<TextBoxLayer>("TextBoxLayer", "LayoutLayer")
        .property("use_character_color", &TextBoxLayer::use_character_color, &TextBoxLayer::set_use_character_color, "Name Label").default_value(true)
        .property("hide_name_when_empty", &TextBoxLayer::hide_name_when_empty, &TextBoxLayer::set_hide_name_when_empty, "Name Label").default_value(true);
    r.add<ChoiceLayer>("ChoiceLayer", "LayoutLayer");
    r.add<GlossaryLayer>("GlossaryLayer", "LayoutLayer");
    // Based on Label, not LayoutLayer. Its key is hide_when_empty, while TextBoxLayer spells its
    // own hide_name_when_empty.
    r.add<NameLabel>("NameLabel", "Label")
        .property("use_character_color", &NameLabel::use_character_color, &NameLabel::set_use_character_color, "Name Label").default_value(true)
        .property("hide_when_empty", &NameLabel::hide_when_empty, &NameLabel::set_hide_when_empty, "Name Label").default_value(true);
}

} // namespace narrova
