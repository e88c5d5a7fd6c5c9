// The yes/no dialog. Its screen file gives the look; the class finds
// MessageLabel, ConfirmBtn and CancelBtn by their unique names, answers with
// `confirmed`, and lets Enter mean yes and Escape no while it is the topmost
// dialog shown.
#pragma once

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"

namespace game {

class ConfirmDialog : public engine::Control {
public:
    ConfirmDialog();
    std::string_view class_name() const override { return "ConfirmDialog"; }

    // Shows the message, waits for the next answer, hides the dialog and gives the answer.
    engine::Task<bool> show_confirm(std::string message);

    engine::Signal<bool> confirmed;

protected:
    void ready() override;
    void input(engine::InputEvent const& event) override;

private:
    engine::WeakRef<engine::Label> m_message;
    engine::WeakRef<engine::Button> m_confirm;
    engine::WeakRef<engine::Button> m_cancel;
};

} // namespace game
