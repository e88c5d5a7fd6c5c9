// Children fill the container minus margins (theme constants margin_left,
// margin_top, margin_right, margin_bottom).
#pragma once

#include "engine/ui/container.h"

namespace engine {

class MarginContainer : public Container {
public:
    MarginContainer() : Container("MarginContainer") { }
    explicit MarginContainer(std::string name) : Container(std::move(name)) { }

    std::string_view class_name() const override { return "MarginContainer"; }

    int margin(Side side) const;
    void set_margin(Side side, int pixels);
    void set_margin_all(int pixels);

    Vec2 minimum_size() const override;

protected:
    void sort_children() override;
};

} // namespace engine
