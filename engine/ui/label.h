// A label: plain text in one look from the theme (kind "Label": font,
// font_size, font_color, font_outline_color, outline_size, line_spacing),
// aligned in its rectangle, optionally wrapped, revealed character by
// character through visible_characters without laying out again.
#pragma once

#include <string>

#include "engine/ui/control.h"
#include "engine/ui/text/text_layout.h"

namespace engine {

class Label : public Control {
public:
    Label();
    explicit Label(std::string name, std::string text = {});

    std::string_view class_name() const override { return "Label"; }

    std::string const& text() const { return m_text; }
    void set_text(std::string text);

    HorizontalAlignment horizontal_alignment() const { return m_h_align; }
    void set_horizontal_alignment(HorizontalAlignment alignment);
    VerticalAlignment vertical_alignment() const { return m_v_align; }
    void set_vertical_alignment(VerticalAlignment alignment);
    // Wraps at the control's width; the minimum height follows the text.
    bool autowrap() const { return m_autowrap; }
    void set_autowrap(bool wrap);
    // Extra pixels between lines, added to the theme's line_spacing.
    float line_spacing() const { return m_line_spacing; }
    void set_line_spacing(float spacing);

    // How many characters show; -1 for all.
    int visible_characters() const { return m_visible_characters; }
    void set_visible_characters(int count);
    // The same as a fraction of character_count().
    float visible_ratio() const;
    void set_visible_ratio(float ratio);
    int character_count() const;

    // Shortcuts for the theme overrides "font_size", "font_color", "outline_size", "font_outline_color".
    int font_size() const { return theme_font_size("font_size"); }
    void set_font_size(int size) { add_theme_font_size_override("font_size", size); }
    Color font_color() const { return theme_color("font_color"); }
    void set_font_color(Color color) { add_theme_color_override("font_color", color); }
    int outline_size() const { return theme_constant("outline_size"); }
    void set_outline_size(int size) { add_theme_constant_override("outline_size", size); }
    Color outline_color() const { return theme_color("font_outline_color"); }
    void set_outline_color(Color color) { add_theme_color_override("font_outline_color", color); }

    // The current layout (laid out again when text, width or look changed).
    TextLayout const& layout() const;

    Vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;

protected:
    void size_changed() override;

private:
    void text_changed();

    std::string m_text;
    HorizontalAlignment m_h_align { HorizontalAlignment::Left };
    VerticalAlignment m_v_align { VerticalAlignment::Top };
    bool m_autowrap { false };
    float m_line_spacing { 0 };
    int m_visible_characters { -1 };

    mutable TextLayout m_layout;
    mutable bool m_layout_valid { false };
    mutable uint64_t m_layout_stamp { 0 };
    mutable float m_layout_width { -1 };
};

} // namespace engine
