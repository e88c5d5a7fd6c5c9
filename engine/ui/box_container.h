// Children in a column (VBoxContainer) or a row (HBoxContainer), at their
// minimum sizes plus `separation` (theme constant) between them. Children
// with the expand flag share the room left, by stretch ratio; without any,
// the row sits at the begin, centre or end (alignment).
#pragma once

#include "engine/ui/container.h"

namespace engine {

enum class BoxAlignment { Begin = 0, Center = 1, End = 2 };

class BoxContainer : public Container {
public:
    explicit BoxContainer(bool vertical, std::string name = "BoxContainer");

    std::string_view class_name() const override { return "BoxContainer"; }

    bool vertical() const { return m_vertical; }
    BoxAlignment alignment() const { return m_alignment; }
    void set_alignment(BoxAlignment alignment);
    int separation() const { return theme_constant("separation"); }
    void set_separation(int pixels) { add_theme_constant_override("separation", pixels); }

    Vec2 minimum_size() const override;

protected:
    void sort_children() override;

private:
    bool m_vertical;
    BoxAlignment m_alignment { BoxAlignment::Begin };
};

class VBoxContainer : public BoxContainer {
public:
    VBoxContainer() : BoxContainer(true, "VBoxContainer") { }
    explicit VBoxContainer(std::string name) : BoxContainer(true, std::move(name)) { }
    std::string_view class_name() const override { return "VBoxContainer"; }
};

class HBoxContainer : public BoxContainer {
public:
    HBoxContainer() : BoxContainer(false, "HBoxContainer") { }
    explicit HBoxContainer(std::string name) : BoxContainer(false, std::move(name)) { }
    std::string_view class_name() const override { return "HBoxContainer"; }
};

} // namespace engine
