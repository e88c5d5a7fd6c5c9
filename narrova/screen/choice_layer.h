// The choices: one button per option in a column at the centre of the
// screen; an option that cannot be taken shows disabled.
#pragma once

#include <vector>

#include "engine/core/signal.h"
#include "narrova/runtime/runner_host.h"
#include "narrova/screen/layout_layer.h"

namespace narrova {

class ChoiceLayer : public LayoutLayer {
public:
    ChoiceLayer();
    std::string_view class_name() const override { return "ChoiceLayer"; }

    void show_choices(std::vector<ShownChoice> const& choices);
    void hide_choices();
    bool is_showing() const;

    // The index of the option the player took.
    engine::Signal<int> chosen;
};

} // namespace narrova
