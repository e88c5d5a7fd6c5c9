// A layout layer of the dialogue screen: one part of it (background,
// portraits, text box, choices, ...) that the style file places and the
// game may replace with layers of its own. The screen calls apply_overrides
// once the style is in place; layers read the style's global settings
// ("font_size", "font", "font_color", "bg_color") with a default.
#pragma once

#include "engine/core/value.h"
#include "engine/ui/control.h"

namespace narrova {

class DialogueScreen;

class LayoutLayer : public engine::Control {
public:
    LayoutLayer();
    explicit LayoutLayer(std::string name);

    std::string_view class_name() const override { return "LayoutLayer"; }

    // Called by the dialogue screen after it is set up and whenever the style's settings change.
    virtual void apply_overrides() { }

    // A global setting of the style, or the fallback when the style does not set it.
    engine::Value get_global_setting(std::string_view key, engine::Value fallback) const;
    DialogueScreen* dialogue_screen() const;
};

} // namespace narrova
