// The base of every UI element: a rectangle placed in its parent by anchors
// and offsets, transformed by rotation and scale about a pivot, tinted by
// modulate, drawn in tree order (or by z_order) on its layer, and reached by
// the pointer and the keyboard through the Gui.
//
// Placement: each edge sits at anchor * parent size + offset. The parent is
// the parent control, or the 1920 x 1080 design area when the parent is not
// a control. Setting position or size moves the offsets and keeps anchors.
// A control is never smaller than its combined minimum size (the larger of
// custom_minimum_size and what minimum_size() says it needs).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/input_event.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/render/geometry.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/style_box.h"
#include "engine/ui/text/font.h"

namespace engine {

class Theme;

enum class MouseFilter { Stop = 0, Pass = 1, Ignore = 2 };
enum class FocusMode { None = 0, Click = 1, All = 2 };

// Size flags, as a bit set: how a container places a child in the room it gets.
enum SizeFlags : int {
    SIZE_SHRINK_BEGIN = 0,
    SIZE_FILL = 1,
    SIZE_EXPAND = 2,
    SIZE_EXPAND_FILL = 3,
    SIZE_SHRINK_CENTER = 4,
    SIZE_SHRINK_END = 8,
};

enum class LayoutPreset {
    TopLeft = 0,
    TopRight = 1,
    BottomLeft = 2,
    BottomRight = 3,
    CenterLeft = 4,
    CenterTop = 5,
    CenterRight = 6,
    CenterBottom = 7,
    Center = 8,
    LeftWide = 9,
    TopWide = 10,
    RightWide = 11,
    BottomWide = 12,
    VCenterWide = 13,
    HCenterWide = 14,
    FullRect = 15,
};

enum class HorizontalAlignment { Left = 0, Center = 1, Right = 2, Fill = 3 };

class Control : public Node {
public:
    Control();
    explicit Control(std::string name);
    ~Control() override;

    std::string_view class_name() const override { return "Control"; }

    // ---- Rectangle in the parent
    Vec2 position() const { return m_position; }
    void set_position(Vec2 position);
    Vec2 size() const { return m_size; }
    void set_size(Vec2 size);
    Rect2 rect() const { return { m_position, m_size }; }
    void set_rect(Rect2 const& rect);
    // The size of what the control is placed in.
    Vec2 parent_area_size() const;

    // ---- Anchors (0..1 of the parent) and offsets (pixels from the anchors)
    float anchor(Side side) const { return m_anchor[size_t(side)]; }
    void set_anchor(Side side, float value);
    float offset(Side side) const { return m_offset[size_t(side)]; }
    void set_offset(Side side, float value);
    // Sets anchors and offsets of a preset, keeping the current size (wide
    // presets stretch along their long axis), with margin pixels from the edges.
    void set_anchors_preset(LayoutPreset preset, float margin = 0);
    // The last preset applied (TopLeft at first); -1 once anchors were set one by one.
    int anchors_preset() const { return m_preset; }
    void set_anchors_preset_index(int preset);

    // ---- Transform
    float rotation() const { return m_rotation; }
    void set_rotation(float radians);
    float rotation_degrees() const;
    void set_rotation_degrees(float degrees);
    Vec2 scale() const { return m_scale; }
    void set_scale(Vec2 scale);
    Vec2 pivot_offset() const { return m_pivot; }
    void set_pivot_offset(Vec2 pivot);
    // Local to the parent's space.
    Transform2D local_transform() const;
    // Local to design space, through every ancestor control.
    Transform2D global_transform() const;
    // Axis-aligned bounds in design space after every transform.
    Rect2 global_rect() const;
    Vec2 global_position() const { return global_transform().origin; }
    // Whether a local point is on the control (its rectangle, unless a subclass says otherwise).
    virtual bool has_point(Vec2 local) const;
    Vec2 to_local(Vec2 design_point) const { return global_transform().affine_inverse().xform(design_point); }

    // ---- Minimum size
    Vec2 custom_minimum_size() const { return m_custom_minimum_size; }
    void set_custom_minimum_size(Vec2 size);
    // What the control needs for its content; controls with content override it.
    virtual Vec2 minimum_size() const { return {}; }
    Vec2 combined_minimum_size() const;
    // Tells the control and its container that minimum_size() may have changed.
    void update_minimum_size();

    // ---- Container hints
    int size_flags_horizontal() const { return m_size_flags_h; }
    void set_size_flags_horizontal(int flags);
    int size_flags_vertical() const { return m_size_flags_v; }
    void set_size_flags_vertical(int flags);
    float stretch_ratio() const { return m_stretch_ratio; }
    void set_stretch_ratio(float ratio);

    // ---- Visibility and tint
    bool visible() const { return m_visible; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // It and every ancestor control and layer are visible.
    bool is_visible_in_tree() const;
    // Tints the control and its children.
    Color modulate() const { return m_modulate; }
    void set_modulate(Color color);
    // Tints only the control's own drawing.
    Color self_modulate() const { return m_self_modulate; }
    void set_self_modulate(Color color);
    // modulate of every ancestor control times its own.
    Color inherited_modulate() const;

    // ---- Drawing order and clipping
    // Among the controls of a layer, a higher z_order draws later (on top);
    // equal ones draw in tree order. Relative to the parent control's.
    int z_order() const { return m_z_order; }
    void set_z_order(int z);
    int effective_z_order() const;
    bool clip_contents() const { return m_clip_contents; }
    void set_clip_contents(bool clip);
    // The local rectangle children are cut to when clip_contents is on: the
    // whole control, unless it keeps part of itself for its own drawing.
    virtual Rect2 clip_rect() const { return Rect2(Vec2(), size()); }
    // Asks for a new frame.
    void queue_redraw();

    // ---- Input
    MouseFilter mouse_filter() const { return m_mouse_filter; }
    void set_mouse_filter(MouseFilter filter) { m_mouse_filter = filter; }
    // Marks the event being delivered as taken: it goes no further.
    void accept_event();
    std::string const& tooltip_text() const { return m_tooltip; }
    void set_tooltip_text(std::string text) { m_tooltip = std::move(text); }
    // Whether the pointer is over the control (as the Gui tracks it).
    bool is_hovered() const;

    // ---- Focus
    FocusMode focus_mode() const { return m_focus_mode; }
    // Whether Tab and the arrow keys may move the focus here now (a disabled button may not).
    virtual bool takes_focus_by_keyboard() const { return m_focus_mode == FocusMode::All; }
    void set_focus_mode(FocusMode mode);
    void grab_focus();
    void release_focus();
    bool has_focus() const;

    // ---- Theme: the control's own theme (for it and its descendants) and overrides
    std::shared_ptr<Theme> const& theme() const { return m_theme; }
    void set_theme(std::shared_ptr<Theme> theme);
    // By resource path ("theme/Black_Theme"); a theme that does not load leaves none.
    std::string theme_path() const;
    void set_theme_path(std::string const& path);
    // The kind the control looks itself up as ("Button" for a Button).
    virtual std::string_view theme_kind() const { return class_name(); }

    void add_theme_font_override(std::string_view slot, FontFace face);
    void add_theme_font_size_override(std::string_view slot, int size);
    void add_theme_color_override(std::string_view slot, Color color);
    void add_theme_constant_override(std::string_view slot, int value);
    void add_theme_style_override(std::string_view slot, std::shared_ptr<StyleBox const> box);
    void remove_theme_overrides(std::string_view slot);

    // Resolved look items: own override, nearest themed ancestor, project
    // default, built-in fallback. An empty kind means theme_kind().
    FontFace theme_font(std::string_view slot, std::string_view kind = {}) const;
    int theme_font_size(std::string_view slot, std::string_view kind = {}) const;
    Color theme_color(std::string_view slot, std::string_view kind = {}) const;
    int theme_constant(std::string_view slot, std::string_view kind = {}) const;
    std::shared_ptr<StyleBox const> theme_style_box(std::string_view slot, std::string_view kind = {}) const;
    // Grows when any theme or any override of this control changes.
    uint64_t theme_stamp() const;

    // ---- Events
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<> resized;
    Signal<> visibility_changed;
    Signal<> minimum_size_changed;

    // ---- Called by the renderer and the Gui
    // Own drawing, in local coordinates; ctx already holds the transform and tint.
    virtual void draw(DrawContext& ctx) { (void)ctx; }
    // A pointer or key event; pointer positions are local.
    virtual void gui_input(InputEvent const& event) { (void)event; }
    // Pointer entered or left; focus came or went (signals follow).
    virtual void on_mouse_enter() { }
    virtual void on_mouse_exit() { }
    virtual void on_focus_enter() { }
    virtual void on_focus_exit() { }
    // Containers lay out their children here before drawing and hit-testing.
    virtual void update_layout() { }

    // Lays out every container below root whose layout is pending.
    static void flush_layouts(Node* root);

    // Parent as a control, or null.
    Control* parent_control() const;

protected:
    void enter_tree() override;
    void exit_tree() override;
    // The size changed; runs before the resized signal.
    virtual void size_changed() { }
    // The visibility flag changed.
    virtual void visibility_flag_changed() { }
    // A child control's minimum size, visibility or size flags changed.
    virtual void child_layout_changed(Control* child) { (void)child; }
    void children_changed() override;

private:
    friend class Container;

    // Recomputes position and size from anchors, offsets and minimum size.
    void update_rect();
    void notify_parent_layout();
    struct Overrides {
        std::unordered_map<std::string, FontFace> fonts;
        std::unordered_map<std::string, int> font_sizes;
        std::unordered_map<std::string, Color> colors;
        std::unordered_map<std::string, int> constants;
        std::unordered_map<std::string, std::shared_ptr<StyleBox const>> styles;
    };
    // The themes to ask, nearest first, ending with the built-in fallback.
    std::vector<Theme const*> theme_chain() const;

    Vec2 m_position;
    Vec2 m_size;
    std::array<float, 4> m_anchor { 0, 0, 0, 0 };
    std::array<float, 4> m_offset { 0, 0, 0, 0 };
    int m_preset { 0 };
    float m_rotation { 0 };
    Vec2 m_scale { 1, 1 };
    Vec2 m_pivot;
    Vec2 m_custom_minimum_size;
    int m_size_flags_h { SIZE_FILL };
    int m_size_flags_v { SIZE_FILL };
    float m_stretch_ratio { 1 };
    bool m_visible { true };
    Color m_modulate;
    Color m_self_modulate;
    int m_z_order { 0 };
    bool m_clip_contents { false };
    MouseFilter m_mouse_filter { MouseFilter::Stop };
    FocusMode m_focus_mode { FocusMode::None };
    std::string m_tooltip;
    std::shared_ptr<Theme> m_theme;
    std::unique_ptr<Overrides> m_overrides;
    uint64_t m_override_version { 0 };
};

} // namespace engine
