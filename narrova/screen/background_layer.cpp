/*
 * Shows one background picture and swaps it for another through a transition looked up by name in
 * a table shared by all layers. A change adds the new picture first and then hands both to the
 * transition, which has to free the old one. Loading a state bypasses the table and replaces the
 * children directly. m_picture refers weakly to the latest picture, since the node tree owns it.
 */
#include "narrova/screen/background_layer.h"

#include "engine/core/log.h"
#include "engine/ui/color_rect.h"

namespace narrova {

using namespace engine;

namespace {

// Built on first use, so a transition can be registered before any layer exists. Registering an
// existing name replaces its entry, the built-in ones included.
std::map<std::string, BackgroundTransition>& transitions() {
    static std::map<std::string, BackgroundTransition> table {
        { "none", [](BackgroundLayer&, TextureRect& old_picture, TextureRect&, double) { old_picture.queue_free(); } },
        { "fade", [](BackgroundLayer&, TextureRect& old_picture, TextureRect& new_picture, double duration) {
             new_picture.set_modulate(Color(1, 1, 1, 0));
             auto tween = new_picture.create_tween();
             tween->tween_property(&new_picture, "modulate:a", 1.0, duration);
             // The old picture may be freed before the fade ends, for instance by set_background,
             // so the callback checks a weak reference.
             WeakRef<TextureRect> old_ref(&old_picture);
             tween->tween_callback([old_ref] {
                 if (auto* old = old_ref.get())
                     old->queue_free();
             });
         } },
    };
    return table;
}

} // namespace

BackgroundLayer::BackgroundLayer() : LayoutLayer("BackgroundLayer") { }

void BackgroundLayer::register_transition(std::string name, BackgroundTransition transition) {
    transitions()[std::move(name)] = std::move(transition);
}

bool BackgroundLayer::has_transition(std::string const& name) { return transitions().contains(name); }

void BackgroundLayer::apply_overrides() { m_backdrop = get_global_setting("bg_color", Color(0, 0, 0, 1)).as_color(Color(0, 0, 0, 1)); }

TextureRect* BackgroundLayer::make_picture(std::string const& path) {
    auto picture = std::make_unique<TextureRect>("Picture");
    picture->set_anchors_preset(LayoutPreset::FullRect);
    picture->set_expand(true);
    picture->set_stretch_mode(StretchMode::KeepAspectCovered);
    picture->set_mouse_filter(MouseFilter::Ignore);
    if (!path.empty())
        picture->set_texture_path(path);
    return static_cast<TextureRect*>(add_child(std::move(picture)));
}

void BackgroundLayer::set_background(std::string const& path) {
    // Also removes pictures still in a transition. It must come before make_picture, or the new
    // picture would be queued for deletion too.
    queue_free_children();
    m_current = path;
    m_picture = path.empty() ? nullptr : make_picture(path);
}

void BackgroundLayer::change(std::string const& path, std::string const& transition, double duration) {
    std::string name = transition.empty() ? "fade" : transition;
    auto it = transitions().find(name);
    if (it == transitions().end()) {
        log::warning("DialogueScreen: unknown background transition \"" + name + "\"; using fade");
        it = transitions().find("fade");
    }
    TextureRect* old_picture = m_picture.get();
    m_current = path;
    // An empty path still gives a picture, one without a texture, so the transition has two nodes
    // to work on.
    TextureRect* new_picture = make_picture(path);
    m_picture = new_picture;
    // With nothing to replace or no time to fill, the transition is skipped and the old picture is
    // freed here instead.
    if (!old_picture || duration <= 0) {
        if (old_picture)
            old_picture->queue_free();
        return;
    }
    it->second(*this, *old_picture, *new_picture, duration);
}

} // namespace narrova
