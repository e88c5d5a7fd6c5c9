// A push button with text and an optional icon. Looks from the theme kind
// "Button": style boxes normal, hover, pressed, disabled, focus; colours
// font_color, font_hover_color, font_pressed_color, font_disabled_color,
// font_focus_color; font, font_size; constant h_separation (icon to text).
#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "engine/ui/text/text_layout.h"

namespace engine {

class Button : public BaseButton {
public:
    Button();
    explicit Button(std::string name, std::string text = {});

    std::string_view class_name() const override { return "Button"; }

    std::string const& text() const { return m_text; }
    void set_text(std::string text);
    std::shared_ptr<Texture> const& icon() const { return m_icon; }
    void set_icon(std::shared_ptr<Texture> icon);
    std::string icon_path() const { return m_icon_path; }
    void set_icon_path(std::string const& path);
    // A flat button draws no style box (except the focus outline).
    bool flat() const { return m_flat; }
    void set_flat(bool flat);
    HorizontalAlignment alignment() const { return m_alignment; }
    void set_alignment(HorizontalAlignment alignment);

    int font_size() const { return theme_font_size("font_size"); }
    void set_font_size(int size) { add_theme_font_size_override("font_size", size); }

    Vec2 minimum_size() const override;
    void draw(DrawContext& ctx) override;

private:
    TextLayout const& text_layout() const;
    std::shared_ptr<StyleBox const> state_style() const;

    std::string m_text;
    std::shared_ptr<Texture> m_icon;
    std::string m_icon_path;
    bool m_flat { false };
    HorizontalAlignment m_alignment { HorizontalAlignment::Center };

    mutable TextLayout m_layout;
    mutable bool m_layout_valid { false };
    mutable uint64_t m_layout_stamp { 0 };
};

} // namespace engine
