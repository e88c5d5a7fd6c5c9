// A one-line text field: text, placeholder, a caret moved by clicks and keys.
//
// Typing: the engine's input events carry key codes, not composed text, so
// the field types the printable ASCII keys itself (with Shift for capitals
// and the US symbols). Composed text (Chinese input) arrives through
// insert_text_at_caret(), which a text-input event should call once the
// engine has one.
#pragma once

#include <string>

#include "engine/core/signal.h"
#include "engine/ui/control.h"
#include "engine/ui/widgets/widget_look.h"

namespace engine {

class LineEdit : public Control {
public:
    LineEdit();
    std::string_view class_name() const override { return "LineEdit"; }

    // ---- Text
    std::string const& text() const { return m_text; }
    // Emits nothing; the caret stays where it was, within the new text.
    void set_text(std::string text);
    std::string const& placeholder_text() const { return m_placeholder; }
    void set_placeholder_text(std::string text);
    // In characters; 0: no limit.
    int max_length() const { return m_max_length; }
    void set_max_length(int length);
    bool editable() const { return m_editable; }
    void set_editable(bool editable);
    void clear() { set_text({}); }

    // ---- Caret, in characters from the start
    int caret_column() const { return m_caret; }
    void set_caret_column(int column);
    // Inserts at the caret (cut to max_length) and emits text_changed.
    void insert_text_at_caret(std::string_view text);
    void delete_char_before_caret();
    void delete_char_at_caret();

    Signal<std::string const&> text_changed;
    // Return pressed.
    Signal<std::string const&> text_submitted;

    Vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;
    void gui_input(InputEvent const& event) override;

private:
    int length() const;
    float caret_x(int column) const;
    int column_at(float x) const;
    void edited();
    void keep_caret_visible();
    StyleBox const& frame() const;

    std::string m_text;
    std::string m_placeholder;
    int m_max_length { 0 };
    bool m_editable { true };
    int m_caret { 0 };
    float m_scroll { 0 }; // how far the text is shifted left to keep the caret in view
    mutable CachedText m_layout;
    mutable CachedText m_placeholder_layout;
};

// The character a key types with the US layout, or 0 for a key that types none.
char ascii_for_key(int32_t keycode, uint16_t modifiers);

} // namespace engine
