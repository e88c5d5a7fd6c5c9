// Two buttons on the dialogue screen, 「存档」 and 「读档」, that open the
// save/load menu in save or load mode. They stand in for the control bar of
// the text box until it exists. The buttons come from the screen file, found
// by their unique names SaveBtn and LoadBtn.
#pragma once

#include "engine/core/task.h"
#include "engine/ui/control.h"

namespace game {

class SaveLoadShortcuts : public engine::Control {
public:
    SaveLoadShortcuts() : Control("SaveLoadShortcuts") { }
    std::string_view class_name() const override { return "SaveLoadShortcuts"; }

protected:
    void ready() override;

private:
    // Saving keeps the frame first, so that the slot's thumbnail shows the
    // story and not the menu.
    engine::Task<> open_for_saving();
    void open_menu(int mode);
};

} // namespace game
