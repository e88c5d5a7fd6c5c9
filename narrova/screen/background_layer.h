// The background of the dialogue screen. A change goes through a transition
// named by the timeline ("fade" by default, "none" for a cut); transitions
// are registered by name, so the game can add its own.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "engine/core/tween.h"
#include "engine/ui/texture_rect.h"
#include "narrova/screen/layout_layer.h"

namespace narrova {

class BackgroundLayer;

// Plays one change from the old picture (already shown) to the new one
// (added above it, transparent); must leave the new one fully shown.
using BackgroundTransition =
    std::function<void(BackgroundLayer& layer, engine::TextureRect& old_picture, engine::TextureRect& new_picture, double duration)>;

class BackgroundLayer : public LayoutLayer {
public:
    BackgroundLayer();
    std::string_view class_name() const override { return "BackgroundLayer"; }

    static void register_transition(std::string name, BackgroundTransition transition);
    static bool has_transition(std::string const& name);

    // An empty path clears the background.
    void change(std::string const& path, std::string const& transition, double duration);
    // At once, without a transition (after a state was loaded).
    void set_background(std::string const& path);
    std::string const& current() const { return m_current; }

    void apply_overrides() override;

private:
    engine::TextureRect* make_picture(std::string const& path);

    std::string m_current;
    engine::WeakRef<engine::TextureRect> m_picture;
    engine::Color m_backdrop { 0, 0, 0, 1 };
};

} // namespace narrova
