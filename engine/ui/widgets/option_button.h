// A button that shows the selected one of a list of items and, when
// pressed, opens the list on a layer of its own above everything. Items have
// ids (their index unless given) and may be disabled. The pressed signal
// runs before the list opens, so a handler may refill the items first.
//
// select() changes the selection silently; item_selected(index) is emitted
// only when the player picks an item in the list.
#pragma once

#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/ui/button.h"
#include "engine/ui/widgets/widget_look.h"

namespace engine {

class Layer;
class OptionPopupList;

class OptionButton : public Button {
public:
    struct Item {
        std::string text;
        int id { -1 };
        bool disabled { false };
        bool separator { false };
        Value metadata;
    };

    OptionButton();
    std::string_view class_name() const override { return "OptionButton"; }

    // ---- Items
    // An id of -1 takes the item's index.
    void add_item(std::string text, int id = -1);
    // A line between items; never selectable.
    void add_separator(std::string text = {});
    void remove_item(int index);
    void clear();
    int item_count() const { return int(m_items.size()); }
    std::vector<Item> const& items() const { return m_items; }
    std::string item_text(int index) const;
    void set_item_text(int index, std::string text);
    int item_id(int index) const;
    void set_item_id(int index, int id);
    // The first item with that id, -1 when none.
    int item_index(int id) const;
    bool is_item_disabled(int index) const;
    void set_item_disabled(int index, bool disabled);
    Value item_metadata(int index) const;
    void set_item_metadata(int index, Value metadata);
    bool is_item_selectable(int index) const;

    // Screen-file form: a list whose entries are texts or
    // {"text": ..., "id": n, "disabled": bool, "separator": bool}.
    List item_list() const;
    void set_item_list(List const& items);

    // ---- Selection
    int selected() const { return m_selected; }
    // Out of range (or -1) selects nothing; emits nothing.
    void select(int index);
    int selected_id() const { return item_id(m_selected); }

    // ---- The list
    void show_popup();
    void hide_popup();
    bool is_popup_open() const;
    // The open list control, or null.
    OptionPopupList* popup_list() const;

    Signal<int> item_selected;

    Vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;
    void gui_input(InputEvent const& event) override;

protected:
    void exit_tree() override;

private:
    friend class OptionPopupList;
    void pick(int index);
    void items_changed();

    std::vector<Item> m_items;
    int m_selected { -1 };
    bool m_open_requested { false };
    WeakRef<Layer> m_popup;
    WeakRef<OptionPopupList> m_list;
};

// The open list of an OptionButton: rows of its items, a highlighted row moved
// by the pointer and the up/down keys, accept to pick, cancel to close.
class OptionPopupList : public Control {
public:
    explicit OptionPopupList(OptionButton* owner);
    std::string_view class_name() const override { return "OptionPopupList"; }

    int highlighted() const { return m_highlighted; }
    void set_highlighted(int index);
    float row_height() const;
    // Fits the list below its button (above it when there is no room).
    void place();

    Vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;
    void gui_input(InputEvent const& event) override;
    std::string_view theme_kind() const override { return "OptionButton"; }

private:
    int row_at(float y) const;
    void move_highlight(int direction);

    WeakRef<OptionButton> m_owner;
    int m_highlighted { -1 };
    int m_first_row { 0 }; // scrolled past, when the list is taller than the screen
    mutable std::vector<CachedText> m_texts;
};

} // namespace engine
