// The save/load menu: twelve pages of ten slots (manual pages 0-9, the auto
// saves on page 10, the quick saves on page 11), a preview pane for the slot
// under the pointer or the keyboard focus, in save or load mode. It sits on
// a drawing layer of its own ("SaveLoadMenuLayer", order 100) directly under
// the root, made by whoever opens it, so it outlives a switch of screens;
// closing only hides it. All file work is the save service's.
//
// The screen file "narrova/style/customstyle/save_load_menu" gives the look;
// the menu finds ModeLabel, Return, SlotContainer, Button1 ... Button10,
// AutoSave, QuickSave and the preview parts (ThumbnailPreview,
// ChapterPreview, TextPreview, DatePreview, NumberPreview) by their unique
// names. Slot widgets are pooled and reused from page to page.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/core/value.h"
#include "engine/ui/base_button.h"
#include "engine/ui/control.h"
#include "engine/ui/texture_rect.h"
#include "game/save_load_menu/save_load_slot.h"

namespace engine {
class SceneTree;
}

namespace game {

class SaveLoadMenu : public engine::Control {
public:
    enum Mode { SAVE = 0, LOAD = 1 };
    static constexpr std::array<std::string_view, 2> MODE_NAMES { "存档", "读档" };
    static constexpr std::string_view SCENE = "narrova/style/customstyle/save_load_menu";
    static constexpr std::string_view LAYER_NAME = "SaveLoadMenuLayer";
    static constexpr int LAYER_ORDER = 100;
    // Slots 100-119: the auto-save and quick-save rotations.
    static constexpr int FIRST_SPECIAL_SLOT = 100;
    static constexpr int LAST_SPECIAL_SLOT = 119;

    SaveLoadMenu();
    ~SaveLoadMenu() override;
    std::string_view class_name() const override { return "SaveLoadMenu"; }

    // "存档", "读档", or "未知" for any other number.
    static std::string mode_name(int mode);
    static bool is_special_slot(int slot_id) { return slot_id >= FIRST_SPECIAL_SLOT && slot_id <= LAST_SPECIAL_SLOT; }

    // Shows the menu in that mode on page 0 with nothing selected.
    void open(int mode);
    // Hides the menu, clears the save service's pending screenshot and
    // returns the page's slots to the pool.
    void close();
    // Redraws the current page, the page buttons and the preview; asked for
    // while a refresh runs, it does nothing.
    void refresh_ui();
    // Goes to page p when it differs from the current one and lies in 0-11.
    void go_to_page(int page);
    // Shows the slot in the preview pane (-1 for none).
    void select_slot(int slot_id);
    // What pressing the slot does in the current mode (save, load or nothing).
    engine::Task<void> slot_action(int slot_id);

    // The three last lines of a record's stored history for the preview
    // pane, oldest first, each led by a tab; speakers' names coloured when
    // their colour is stored.
    static std::string preview_history_text(engine::Dict const& record);

    // ---- State
    int current_mode() const { return m_current_mode; }
    int current_page() const { return m_current_page; }
    int selected_slot() const { return m_selected_slot; }
    bool is_refreshing() const { return m_is_refreshing; }
    int slots_per_page() const { return m_slots_per_page; }
    // Before the menu is set up; 1-120.
    void set_slots_per_page(int count);
    // The widgets on the current page, in slot order.
    std::vector<SaveLoadSlot*> active_slots() const;
    size_t pool_size() const { return m_pool.size(); }

protected:
    void ready() override;
    void unhandled_input(engine::InputEvent const& event) override;
    void gui_input(engine::InputEvent const& event) override;

private:
    static constexpr int PAGE_BUTTON_COUNT = 12;

    std::unique_ptr<SaveLoadSlot> make_slot();
    std::unique_ptr<SaveLoadSlot> take_from_pool();
    void return_all_to_pool();
    void fill_page();
    void free_placeholders();
    void update_page_buttons();
    void update_preview();
    void clear_preview();
    void apply_press_state(SaveLoadSlot& slot, int slot_id);
    void on_slot_selected(int slot_id);
    void log_save_failed(int slot_id, std::string const& reason);
    // Arrow keys over the slot grid, the page row and Return; the control to
    // focus next, or null to leave the key to the GUI.
    engine::Control* arrow_target(engine::Control* from, engine::InputEvent const& event) const;

    int m_slots_per_page { 10 };
    int m_current_mode { SAVE };
    int m_current_page { 0 };
    int m_selected_slot { -1 };
    bool m_is_refreshing { false };

    std::vector<std::unique_ptr<SaveLoadSlot>> m_pool;
    struct ActiveSlot {
        engine::WeakRef<SaveLoadSlot> widget;
        std::vector<engine::Connection> connections;
    };
    std::vector<ActiveSlot> m_active;

    engine::WeakRef<engine::Control> m_mode_label;
    engine::WeakRef<engine::BaseButton> m_return;
    engine::WeakRef<engine::Control> m_slot_container;
    std::array<engine::WeakRef<engine::BaseButton>, PAGE_BUTTON_COUNT> m_page_buttons;
    engine::WeakRef<engine::TextureRect> m_thumbnail_preview;
    engine::WeakRef<engine::Control> m_chapter_preview;
    engine::WeakRef<engine::Control> m_text_preview;
    engine::WeakRef<engine::Control> m_date_preview;
    engine::WeakRef<engine::Control> m_number_preview;
};

// What the title screen's Continue does, for the other openers: loads the
// menu's screen file, puts it on a new layer "SaveLoadMenuLayer" of order 100
// under the root and opens it in the mode. Null (logged) when the screen file
// does not give a menu.
SaveLoadMenu* open_save_load_menu(engine::SceneTree& tree, int mode);

// Registers SaveLoadMenu and SaveLoadSlot for the screen files, and the
// operation "SaveLoadMenu.open" (mode) for the test driver, which shows the
// menu of an existing "SaveLoadMenuLayer" again or else opens a new one.
void register_save_load_menu_classes();

} // namespace game
