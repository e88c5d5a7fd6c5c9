// Rich text: markup ([b] [i] [color] ... see engine/ui/text/bbcode.h) laid
// out at the control's width, with the fonts of the theme kind
// "RichTextLabel" (normal_font, bold_font, italics_font, bold_italics_font;
// normal_font_size; default_color). It can grow to fit its content or scroll
// (wheel) when the text is taller than the control.
#pragma once

#include <string>

#include "engine/ui/control.h"
#include "engine/ui/text/text_layout.h"

namespace engine {

class RichTextLabel : public Control {
public:
    RichTextLabel();
    explicit RichTextLabel(std::string name);

    std::string_view class_name() const override { return "RichTextLabel"; }

    std::string const& text() const { return m_text; }
    void set_text(std::string text);
    // Off: the text shows as written, brackets and all.
    bool bbcode_enabled() const { return m_bbcode; }
    void set_bbcode_enabled(bool enabled);
    // The text as shown, every tag removed.
    std::string get_parsed_text() const;

    int visible_characters() const { return m_visible_characters; }
    void set_visible_characters(int count);
    float visible_ratio() const;
    void set_visible_ratio(float ratio);
    int character_count() const { return layout().character_count; }

    HorizontalAlignment horizontal_alignment() const { return m_h_align; }
    void set_horizontal_alignment(HorizontalAlignment alignment);
    float line_spacing() const { return m_line_spacing; }
    void set_line_spacing(float spacing);

    // The minimum height is the content's height.
    bool fit_content() const { return m_fit_content; }
    void set_fit_content(bool fit);
    // Wheel scrolling when the content is taller than the control.
    bool scroll_active() const { return m_scroll_active; }
    void set_scroll_active(bool active);
    float scroll_offset() const { return m_scroll; }
    void set_scroll_offset(float offset);
    float content_height() const { return layout().size.y; }

    TextLayout const& layout() const;

    Vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;
    void gui_input(InputEvent const& event) override;

protected:
    void size_changed() override;

private:
    void text_changed();

    std::string m_text;
    bool m_bbcode { true };
    int m_visible_characters { -1 };
    HorizontalAlignment m_h_align { HorizontalAlignment::Left };
    float m_line_spacing { 0 };
    bool m_fit_content { false };
    bool m_scroll_active { true };
    float m_scroll { 0 };

    mutable TextLayout m_layout;
    mutable bool m_layout_valid { false };
    mutable uint64_t m_layout_stamp { 0 };
    mutable float m_layout_width { -1 };
};

} // namespace engine
