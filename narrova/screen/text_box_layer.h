// The default text box: a translucent panel along the bottom with the
// speaker's name (`NameLabel`) above the line (`DialogText`). The game puts
// a text box layer of its own in its style instead; both find the two
// labels by these unique names.
#pragma once

#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/rich_text_label.h"
#include "narrova/runtime/runner_host.h"
#include "narrova/screen/layout_layer.h"

namespace narrova {

class TextBoxLayer : public LayoutLayer {
public:
    TextBoxLayer();
    std::string_view class_name() const override { return "TextBoxLayer"; }

    // Whether the name label takes the speaking character's colour.
    bool use_character_color() const { return m_use_character_color; }
    void set_use_character_color(bool use) { m_use_character_color = use; }
    // Whether the name label hides itself when no one speaks.
    bool hide_name_when_empty() const { return m_hide_name_when_empty; }
    void set_hide_name_when_empty(bool hide) { m_hide_name_when_empty = hide; }

    // What the runner shows; revealed letters so far (-1 for all).
    virtual void show_text(ShownText const& text, int revealed);
    virtual void set_revealed_characters(int revealed);
    virtual void clear();

    void apply_overrides() override;

    engine::RichTextLabel* dialog_text() const;
    engine::Label* name_label() const;

protected:
    void ready() override;

private:
    // Builds the default box when the style file gave the layer no children.
    void build_default_box();

    bool m_use_character_color { true };
    bool m_hide_name_when_empty { true };
};

} // namespace narrova
