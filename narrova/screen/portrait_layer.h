// The characters on stage: one picture per character, placed by its position
// (0 left, 1 centre, 2 right; higher slots spread across the screen), standing
// on the bottom edge. Entrances fade in, exits fade out.
#pragma once

#include <map>

#include "engine/ui/texture_rect.h"
#include "narrova/runtime/runner_host.h"
#include "narrova/screen/layout_layer.h"

namespace narrova {

class PortraitLayer : public LayoutLayer {
public:
    PortraitLayer();
    std::string_view class_name() const override { return "PortraitLayer"; }

    // Height of a portrait on the 1080-pixel screen.
    float portrait_height() const { return m_portrait_height; }
    void set_portrait_height(float height) { m_portrait_height = height; }

    void set_portrait(ShownPortrait const& portrait, bool animate);
    void remove_portrait(std::string const& character, bool animate);
    void clear();
    // Character id → portrait name, for tests and the test driver.
    std::vector<std::string> characters() const;
    engine::TextureRect* picture_of(std::string const& character) const;

private:
    // The horizontal centre of a position, in design pixels.
    static float centre_of(int position);

    float m_portrait_height { 900 };
    std::map<std::string, engine::WeakRef<engine::TextureRect>> m_pictures;
};

} // namespace narrova
