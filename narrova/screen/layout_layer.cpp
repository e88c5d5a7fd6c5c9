#include "narrova/screen/layout_layer.h"

#include "narrova/dialogue_screen.h"

namespace narrova {

using namespace engine;

LayoutLayer::LayoutLayer() : LayoutLayer("LayoutLayer") { }

LayoutLayer::LayoutLayer(std::string name) : Control(std::move(name)) {
    set_anchors_preset(LayoutPreset::FullRect);
    // A layer covers the screen but lets the pointer through to what it does not use.
    set_mouse_filter(MouseFilter::Ignore);
}

DialogueScreen* LayoutLayer::dialogue_screen() const {
    for (Node* n = parent(); n; n = n->parent())
        if (auto* screen = dynamic_cast<DialogueScreen*>(n))
            return screen;
    return nullptr;
}

Value LayoutLayer::get_global_setting(std::string_view key, Value fallback) const {
    if (auto* screen = dialogue_screen())
        if (auto const* v = screen->global_settings().find(key); v && !v->is_null())
            return *v;
    return fallback;
}

} // namespace narrova
