// A panel whose children fill its style box's content area (theme kind
// "PanelContainer", style "panel").
#pragma once

#include "engine/ui/container.h"

namespace engine {

class PanelContainer : public Container {
public:
    PanelContainer();
    explicit PanelContainer(std::string name);

    std::string_view class_name() const override { return "PanelContainer"; }

    Vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;

protected:
    void sort_children() override;
};

} // namespace engine
