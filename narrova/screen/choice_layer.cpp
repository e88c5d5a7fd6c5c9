/*
 * Builds a fresh column of buttons for each set of choices and reports the pressed one by its
 * index through the chosen signal. Old buttons are only queued for deletion, so for the rest of
 * the frame they exist beside the new ones; hiding, renaming and the check in is_showing keep them
 * from counting as choices.
 */
#include "narrova/screen/choice_layer.h"

#include "engine/ui/button.h"

namespace narrova {

using namespace engine;

namespace {
constexpr float BUTTON_WIDTH = 880;
constexpr float BUTTON_HEIGHT = 76;
constexpr float GAP = 22;
} // namespace

ChoiceLayer::ChoiceLayer() : LayoutLayer("ChoiceLayer") { }

void ChoiceLayer::show_choices(std::vector<ShownChoice> const& choices) {
    hide_choices();
    // The max keeps the unsigned subtraction from wrapping when there are no choices. Three
    // choices take 3 * 76 + 2 * 22 = 272 pixels, so the column starts at 430 - 136 = 294.
    float const total = float(choices.size()) * BUTTON_HEIGHT + float(std::max<size_t>(choices.size(), 1) - 1) * GAP;
    float y = 430 - total / 2;
    int const size = int(get_global_setting("font_size", int64_t(32)).as_int(32));
    for (size_t i = 0; i < choices.size(); ++i) {
        auto* button = add_new_child<Button>("Choice" + std::to_string(i + 1));
        button->set_unique_name(true);
        button->set_text(choices[i].text);
        button->set_disabled(!choices[i].enabled);
        button->set_font_size(size);
        button->set_focus_mode(FocusMode::All);
        button->set_position(Vec2(960 - BUTTON_WIDTH / 2, y));
        button->set_size(Vec2(BUTTON_WIDTH, BUTTON_HEIGHT));
        y += BUTTON_HEIGHT + GAP;
        // Captured by value, so each button keeps its own place in the list, counted from 0
        // although the names start at 1.
        int const index = int(i);
        button->pressed.connect(this, [this, index] { chosen.emit(index); });
    }
}

bool ChoiceLayer::is_showing() const {
    for (Node* child : children())
        if (!child->is_queued_for_deletion())
            return true;
    return false;
}

void ChoiceLayer::hide_choices() {
    for (Node* child : children()) {
        // Gone from the choices at once, freed at the end of the frame.
        if (auto* control = dynamic_cast<Control*>(child))
            control->hide();
        // Gives up the name and its uniqueness now, because show_choices may add a new "Choice1"
        // in the same frame.
        child->set_name(child->name() + "_old");
        child->set_unique_name(false);
        child->queue_free();
    }
}

} // namespace narrova
