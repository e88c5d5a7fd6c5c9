// The speaker's name label of a text box (the unique child `NameLabel`).
// The dialogue screen fills it for every line; the label decides how: in the
// speaking character's colour or in its own, and hidden or empty when no one
// speaks (narration). A plain Label named NameLabel works too: it gets the
// name and hides itself for narration.
#pragma once

#include "engine/ui/label.h"

namespace narrova {

class NameLabel : public engine::Label {
public:
    NameLabel();
    explicit NameLabel(std::string name);
    std::string_view class_name() const override { return "NameLabel"; }
    // Styled by the themes as any label.
    std::string_view theme_kind() const override { return "Label"; }

    // On: the label's font colour becomes the speaking character's. Off: the
    // label keeps whatever colour it was given (its theme or its own).
    bool use_character_color() const { return m_use_character_color; }
    void set_use_character_color(bool use);
    // On: the label hides itself while no one speaks.
    bool hide_when_empty() const { return m_hide_when_empty; }
    void set_hide_when_empty(bool hide);

    // has_color false: a speaker without a definition, shown in the label's own colour.
    void show_speaker(std::string const& name, engine::Color color, bool has_color);

private:
    void apply();

    std::string m_speaker;
    engine::Color m_color;
    bool m_has_color { false };
    // Whether this label put the character's colour in as its font colour.
    bool m_coloured { false };
    // Whether this label hid itself for narration (a hide by anyone else stays theirs).
    bool m_hidden { false };
    bool m_use_character_color { true };
    bool m_hide_when_empty { true };
};

} // namespace narrova
