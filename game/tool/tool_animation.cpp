// The typewriter reveal, the slide out and back, and the pool of screen instances.
#include "game/tool/tool.h"

#include <cmath>

#include "engine/core/class_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "engine/io/screen_loader.h"
#include "engine/ui/control.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/text/utf8.h"

namespace game {

using engine::Tween;
using TweenHandle = std::shared_ptr<Tween>;

namespace {

// Stops the animation attached under key; true when it had not ended yet.
bool stop_attached(engine::Node* node, char const* key) {
    auto* handle = node->attached<TweenHandle>(key);
    if (!handle || !*handle || !(*handle)->is_valid())
        return false;
    (*handle)->kill();
    return true;
}

} // namespace

std::shared_ptr<Tween> Tool::typewriter_play(engine::RichTextLabel* label, double chars_per_sec) {
    if (!label || !label->parent() || !label->is_inside_tree())
        return nullptr;
    stop_attached(label, TYPEWRITER_TWEEN);

    int count = int(engine::utf8::length(label->get_parsed_text()));
    double duration = count > 0 && chars_per_sec > 0 ? double(count) / chars_per_sec : 0.0;

    label->set_visible_characters(0);
    auto tween = label->create_tween();
    tween->tween_property(label, "visible_characters", count, duration).from(0).set_trans(engine::Transition::Linear);
    label->set_attached(TYPEWRITER_TWEEN, tween);
    return tween;
}

std::shared_ptr<Tween> Tool::animate_slide_in_out(engine::Control* node, engine::Vec2 direction, double distance,
                                                  double in_duration, double hold) {
    if (!node)
        return nullptr;
    // An interrupted slide left the control somewhere along the way: start
    // again from where it rests, or every call would push it further.
    if (stop_attached(node, SLIDE_TWEEN))
        if (auto* rest = node->attached<engine::Vec2>(SLIDE_ORIGINAL_POS))
            node->set_position(*rest);

    engine::Vec2 rest = node->position();
    node->set_attached(SLIDE_ORIGINAL_POS, rest);
    float length = direction.length();
    engine::Vec2 unit = length > 0 ? direction / length : engine::Vec2();
    engine::Vec2 target = rest + unit * float(distance);

    if (!node->is_inside_tree())
        return nullptr;
    // Owned by the tree: the notification may be hidden or reparented meanwhile.
    auto tween = node->tree()->create_tween();
    tween->set_trans(engine::Transition::Quad).set_ease(engine::Ease::InOut);
    tween->tween_property(node, "position", target, in_duration);
    tween->tween_interval(hold);
    tween->tween_property(node, "position", rest, in_duration);
    node->set_attached(SLIDE_TWEEN, tween);
    return tween;
}

std::unique_ptr<engine::Node> Tool::pool_acquire(NodePool& pool, std::string const& screen_file) {
    if (!pool.empty()) {
        auto node = std::move(pool.back());
        pool.pop_back();
        if (node)
            return node;
    }
    return engine::screen_loader::load(screen_file);
}

void Tool::pool_release(NodePool& pool, engine::Node* object) {
    if (!object)
        return;
    engine::Node* parent = object->parent();
    if (!parent) {
        engine::log::error("Tool.pool_release: " + object->name() + " has no parent to take it from; pass it as its owner");
        return;
    }
    pool_release(pool, parent->remove_child(object));
}

void Tool::pool_release(NodePool& pool, std::unique_ptr<engine::Node> object) {
    if (!object)
        return;
    engine::set_property(*object, "visible", false);
    pool.push_back(std::move(object));
}

} // namespace game
