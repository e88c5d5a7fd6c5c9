// Children at their minimum size, centred.
#pragma once

#include "engine/ui/container.h"

namespace engine {

// Several children overlap around the same centre. Their size flags play no part in the placement.
class CenterContainer : public Container {
public:
    CenterContainer() : Container("CenterContainer") { }
    explicit CenterContainer(std::string name) : Container(std::move(name)) { }

    std::string_view class_name() const override { return "CenterContainer"; }

    // The largest child minimum on each axis, not a sum.
    Vec2 minimum_size() const override;

protected:
    void sort_children() override;
};

} // namespace engine
