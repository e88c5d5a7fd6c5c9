// A panel: draws its theme's "panel" style box over its whole rectangle.
#pragma once

#include "engine/ui/control.h"

namespace engine {

class Panel : public Control {
public:
    Panel() : Control("Panel") { }
    explicit Panel(std::string name) : Control(std::move(name)) { }

    std::string_view class_name() const override { return "Panel"; }

    void draw(DrawContext& ctx) override;
};

} // namespace engine
