// A list box for long lists of fixed-height rows that builds row controls
// only for the rows in view and hands them on to other rows as the list
// scrolls. The rows are data (a List of Values); a row factory makes the row
// controls (a function, or a screen file instanced per row), and each row is
// told its index and data through VirtualListRow::configure_item or the
// configure callback. A row that has neither takes its data as properties:
// a dictionary's entries ({"text": ..., "disabled": true}), or a text as "text".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/signal.h"
#include "engine/ui/control.h"
#include "engine/ui/widgets/row_window.h"
#include "engine/ui/widgets/scroll_axis.h"

namespace engine {

// What a row control may implement to be told which row it shows.
class VirtualListRow {
public:
    virtual ~VirtualListRow() = default;
    virtual void configure_item(int index, Value const& data) = 0;
};

class VirtualList : public Control {
public:
    using RowFactory = std::function<std::unique_ptr<Control>()>;
    using RowConfigurator = std::function<void(Control& row, int index, Value const& data)>;

    VirtualList();
    std::string_view class_name() const override { return "VirtualList"; }

    // ---- Rows
    // Replaces every row's data; built controls are kept and configured anew.
    void set_rows(List rows);
    List const& rows() const { return m_rows; }
    int row_count() const { return int(m_rows.size()); }
    // How many row controls exist (the visible part, not the whole list).
    int built_row_count() const;
    float fixed_row_height() const { return m_row_height; }
    void set_fixed_row_height(float height);
    // The row control that shows a row, or null when it is not built.
    Control* row_control(int index) const;

    // ---- How rows are made
    void set_row_factory(RowFactory factory);
    // A screen file instanced per row; used when no factory function is set.
    std::string const& row_screen() const { return m_row_screen; }
    void set_row_screen(std::string path);
    void set_row_configurator(RowConfigurator configure) { m_configure = std::move(configure); }

    // ---- Scrolling (whole pixels, within [0, rows * height - view])
    int scroll_vertical() const { return m_scroll; }
    void set_scroll_vertical(int offset);
    int max_scroll() const;
    void scroll_to_row(int index);
    int scroll_step() const { return m_scroll_step; }
    void set_scroll_step(int pixels) { m_scroll_step = std::max(1, pixels); }

    Signal<> scrolled;
    // The player started dragging the list to scroll it.
    Signal<> scroll_started;

    void draw(DrawContext& ctx) override;
    void gui_input(InputEvent const& event) override;

protected:
    void enter_tree() override;
    void size_changed() override;

private:
    ScrollAxis axis() const;
    float bar_width() const;
    std::unique_ptr<Control> make_row() const;
    // Builds, reuses and places the row controls for the current view.
    void refresh();
    void configure(Control& row, int index);

    List m_rows;
    float m_row_height { 40 };
    RowFactory m_factory;
    std::string m_row_screen;
    RowConfigurator m_configure;
    RowWindow m_window;
    std::vector<WeakRef<Control>> m_slots;
    int m_scroll { 0 };
    int m_scroll_step { 80 };
    bool m_dragging { false };
    bool m_drag_started { false };
    bool m_bar_drag { false };
    float m_drag_origin { 0 };
    int m_drag_scroll { 0 };
    bool m_factory_failed { false };
};

} // namespace engine
