#include "narrova/screen/name_label.h"

namespace narrova {

NameLabel::NameLabel() : NameLabel("NameLabel") { }

NameLabel::NameLabel(std::string name) : Label(std::move(name)) { }

void NameLabel::set_use_character_color(bool use) {
    m_use_character_color = use;
    apply();
}

void NameLabel::set_hide_when_empty(bool hide) {
    m_hide_when_empty = hide;
    apply();
}

void NameLabel::show_speaker(std::string const& name, engine::Color color, bool has_color) {
    m_speaker = name;
    m_color = color;
    m_has_color = has_color;
    set_text(name);
    apply();
}

void NameLabel::apply() {
    bool const colour = m_use_character_color && m_has_color && !m_speaker.empty();
    if (colour) {
        set_font_color(m_color);
        m_coloured = true;
    } else if (m_coloured) {
        // Only a colour this label put in is taken out again; one the game set
        // while the switch was off is its own.
        remove_theme_overrides("font_color");
        m_coloured = false;
    }
    if (m_hide_when_empty) {
        bool const hide = text().empty();
        if (hide != m_hidden) {
            m_hidden = hide;
            set_visible(!hide);
        }
    } else if (m_hidden) {
        // Switched off while hidden for narration: it shows again.
        m_hidden = false;
        show();
    }
}

} // namespace narrova
