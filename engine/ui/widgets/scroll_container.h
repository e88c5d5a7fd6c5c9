// A view onto one larger child control (the content), scrolled vertically
// and horizontally by the wheel, the scroll bars, dragging the content with
// the pointer, and by focus moving to a control inside it.
//
// The offsets scroll_vertical / scroll_horizontal are whole pixels and always
// within [0, content - viewport]; they are clamped again whenever the
// content or the view changes size. An offset set before the content was
// first laid out is kept and clamped then. The bars take room beside the content
// rather than covering it.
#pragma once

#include "engine/core/signal.h"
#include "engine/ui/container.h"
#include "engine/ui/widgets/scroll_axis.h"

namespace engine {

enum class ScrollMode {
    Disabled = 0,   // no scrolling on this axis: the content fits the view
    Auto = 1,       // a bar while there is something to scroll
    ShowAlways = 2,
    ShowNever = 3,  // scrolls, but without a bar
};

class ScrollContainer : public Container {
public:
    ScrollContainer();
    std::string_view class_name() const override { return "ScrollContainer"; }

    // ---- Offsets
    int scroll_vertical() const { return m_scroll_v; }
    void set_scroll_vertical(int offset);
    int scroll_horizontal() const { return m_scroll_h; }
    void set_scroll_horizontal(int offset);
    int max_scroll_vertical() const;
    int max_scroll_horizontal() const;
    // Scrolls as little as needed to show a control inside the content.
    void ensure_control_visible(Control* control);

    // ---- Behaviour
    ScrollMode vertical_scroll_mode() const { return m_mode_v; }
    void set_vertical_scroll_mode(ScrollMode mode);
    ScrollMode horizontal_scroll_mode() const { return m_mode_h; }
    void set_horizontal_scroll_mode(ScrollMode mode);
    // Pixels per wheel step.
    int scroll_step() const { return m_scroll_step; }
    void set_scroll_step(int pixels) { m_scroll_step = std::max(1, pixels); }
    bool follow_focus() const { return m_follow_focus; }
    void set_follow_focus(bool follow) { m_follow_focus = follow; }
    bool drag_to_scroll() const { return m_drag_to_scroll; }
    void set_drag_to_scroll(bool enabled) { m_drag_to_scroll = enabled; }
    // How far the pointer moves with the button held before a drag scrolls.
    int scroll_deadzone() const { return m_deadzone; }
    void set_scroll_deadzone(int pixels) { m_deadzone = std::max(0, pixels); }
    bool is_drag_scrolling() const { return m_drag == Drag::Content; }

    // ---- Geometry
    Control* content() const;
    // The view's size: the container less the bars shown.
    Vec2 viewport_size() const { return m_viewport; }
    bool is_vertical_bar_shown() const { return m_bar_v; }
    bool is_horizontal_bar_shown() const { return m_bar_h; }
    Rect2 vertical_bar_rect() const;
    Rect2 horizontal_bar_rect() const;

    // ---- Events
    // The player started / ended dragging the content to scroll it.
    Signal<> scroll_started;
    Signal<> scroll_ended;
    // Either offset changed.
    Signal<> scrolled;
    // Every event that reaches the container itself (wheel steps included).
    Signal<InputEvent const&> input_received;

    Vec2 minimum_size() const override;
    // The content shows in the view only, never under the bars.
    Rect2 clip_rect() const override { return Rect2(Vec2(), m_viewport); }
    void draw(DrawContext& ctx) override;
    void gui_input(InputEvent const& event) override;

protected:
    void sort_children() override;
    void enter_tree() override;
    void exit_tree() override;
    void input(InputEvent const& event) override;

private:
    enum class Drag { None, Pending, Content, VerticalBar, HorizontalBar };

    float bar_thickness() const;
    ScrollAxis axis_v() const { return { m_content_size.y, m_viewport.y }; }
    ScrollAxis axis_h() const { return { m_content_size.x, m_viewport.x }; }
    void place_content();
    bool scroll_by(Vec2 delta);
    bool begin_bar_drag(Vec2 local);
    void drag_bar(Vec2 local);
    void focus_moved(Control* focused);

    int m_scroll_v { 0 };
    int m_scroll_h { 0 };
    // Until the content has been laid out once there is nothing to clamp
    // against: an offset asked for earlier (a screen file sets properties
    // before it adds the content) waits here for the first layout.
    bool m_laid_out { false };
    ScrollMode m_mode_v { ScrollMode::Auto };
    ScrollMode m_mode_h { ScrollMode::Auto };
    int m_scroll_step { 80 };
    bool m_follow_focus { false };
    bool m_drag_to_scroll { true };
    int m_deadzone { 8 };

    Vec2 m_viewport;
    Vec2 m_content_size;
    bool m_bar_v { false };
    bool m_bar_h { false };

    Drag m_drag { Drag::None };
    Vec2 m_drag_origin;      // pointer at the press
    Vec2 m_drag_scroll;      // offsets at the press
    float m_grab_offset { 0 }; // pointer to grabber start, for bar drags
    ScopedConnection m_focus_connection;
};

} // namespace engine
