// The default text box: a translucent panel along the bottom with the
// speaker's name (`NameLabel`) above the line (`DialogText`). The game puts
// a text box layer of its own in its style instead; the dialogue screen fills
// whichever layer holds the two unique labels.
#pragma once

#include "engine/ui/label.h"
#include "engine/ui/rich_text_label.h"
#include "narrova/screen/layout_layer.h"

namespace narrova {

class TextBoxLayer : public LayoutLayer {
public:
    TextBoxLayer();
    std::string_view class_name() const override { return "TextBoxLayer"; }

    // Passed on to the name label (see NameLabel).
    bool use_character_color() const { return m_use_character_color; }
    void set_use_character_color(bool use);
    bool hide_name_when_empty() const { return m_hide_name_when_empty; }
    void set_hide_name_when_empty(bool hide);

    void apply_overrides() override;

    engine::RichTextLabel* dialog_text() const;
    engine::Label* name_label() const;

protected:
    void ready() override;

private:
    // Builds the default box when the style file gave the layer no children.
    void build_default_box();
    void pass_switches();

    bool m_use_character_color { true };
    bool m_hide_name_when_empty { true };
};

} // namespace narrova
