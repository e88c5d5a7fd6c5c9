// A stand-in for a screen that is not there yet: its screen file shows a title,
// 「敬请期待」 and a 「返回」 button. 「返回」 and Escape go back: a stand-in
// opened as a menu on the overlay layer closes itself there, any other one
// switches to return_scene (the title screen by default).
#pragma once

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/control.h"

namespace game {

class PlaceholderScreen : public engine::Control {
public:
    PlaceholderScreen();
    std::string_view class_name() const override { return "PlaceholderScreen"; }

    std::string const& return_scene() const { return m_return_scene; }
    void set_return_scene(std::string scene) { m_return_scene = std::move(scene); }

    void go_back();

protected:
    void ready() override;
    void unhandled_input(engine::InputEvent const& event) override;

private:
    std::string m_return_scene { "scenes/main_menu" };
    engine::WeakRef<engine::Button> m_return;
    bool m_leaving { false };
};

} // namespace game
