// Children in a grid of `columns` columns, row by row. Each column is as wide
// as its widest child, each row as tall as its tallest; columns (rows) with
// an expanding child share the room left. Theme constants h_separation and
// v_separation.
#pragma once

#include "engine/ui/container.h"

namespace engine {

class GridContainer : public Container {
public:
    GridContainer() : Container("GridContainer") { }
    explicit GridContainer(std::string name) : Container(std::move(name)) { }

    std::string_view class_name() const override { return "GridContainer"; }

    int columns() const { return m_columns; }
    void set_columns(int columns);

    Vec2 minimum_size() const override;

protected:
    void sort_children() override;

private:
    int m_columns { 1 };
};

} // namespace engine
