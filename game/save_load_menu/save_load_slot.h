// One slot of the save/load menu: a button drawn from a slot's record, with
// its thumbnail, time, chapter and line, or the slot number when it is
// empty, and a delete button of its own. The look is the screen file
// GlobalRes::SAVE_SLOT_SCENE; the parts are found by their unique names
// (Thumbnail, SaveTime, Chapter, Content, EmptySlot, Del), and a missing
// one is simply not drawn.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/core/value.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"

namespace game {

class SaveLoadSlot : public engine::Button {
public:
    SaveLoadSlot();
    std::string_view class_name() const override { return "SaveLoadSlot"; }
    // Styled as a button unless the screen file overrides its looks.
    std::string_view theme_kind() const override { return "Button"; }

    // The slot id shown; -1 until the menu sets it.
    int slot_idx() const { return m_slot_idx; }
    void set_slot_idx(int slot_id) { m_slot_idx = slot_id; }

    // Draws the slot from its record (an empty dictionary for an empty slot)
    // in the menu's mode (0 save, 1 load).
    void setup(engine::Dict const& save_info, int mode);
    // The delete button's action: asks first when "confirm_delete" is on,
    // deletes, then announces delete_finished whatever the deletion gave.
    engine::Task<void> delete_save();

    // Whether the slot can be pressed, and whether the pointer reaches it at
    // all (not even hovering) — the menu's rule for each mode and slot.
    void set_press_state(bool disabled, bool pointer_reacts);
    // The tint of a disabled slot, its parts included, so that a slot that
    // cannot be chosen reads as such while its contents stay legible.
    engine::Color disabled_modulate() const { return m_disabled_modulate; }
    void set_disabled_modulate(engine::Color color);

    engine::Signal<int> delete_finished;

    engine::Button* delete_button() const { return m_del.get(); }

    void gui_input(engine::InputEvent const& event) override;

protected:
    void ready() override;

private:
    void bind_parts();

    int m_slot_idx { -1 };
    engine::Color m_disabled_modulate { 1, 1, 1, 0.55f };
    bool m_bound { false };
    engine::WeakRef<engine::TextureRect> m_thumbnail;
    engine::WeakRef<engine::Control> m_save_time;
    engine::WeakRef<engine::Control> m_chapter;
    engine::WeakRef<engine::Control> m_content;
    engine::WeakRef<engine::Control> m_empty;
    engine::WeakRef<engine::Button> m_del;
};

namespace save_load_detail {

// True when the setting (false when absent) is off, else the player's answer
// to the question through UILayer.confirm; no overlay to ask on means no.
engine::Task<bool> confirm_if_on(engine::Node* owner, std::string key, std::string question);

// When nothing visible holds the keyboard focus (a question's dialog took it
// and has gone), the control takes it back.
void take_focus_back(engine::Control* control);

// White space stripped at both ends.
std::string strip(std::string_view text);
// A record value as text: texts as they are, numbers and others in their
// short form, a missing value as the empty text.
std::string text_of(engine::Value const& value);
// Sets the text of a Label, a RichTextLabel or a Button; anything else is left alone.
void set_text(engine::Control* control, std::string text);
// The stored state's last history line, when that entry is a dictionary.
std::string last_history_text(engine::Dict const& record);

} // namespace save_load_detail

} // namespace game
