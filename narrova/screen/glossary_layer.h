// The glossary's hover note: while the glossary is enabled and the pointer
// rests on a marked term of the shown line, a small panel near the pointer
// names the term and gives its note. The style may lay the note out itself
// with unique children `GlossaryNote` (the panel), `GlossaryTerm` and
// `GlossaryText` (labels); without them the layer builds a default one.
#pragma once

#include <optional>
#include <string>

#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/rich_text_label.h"
#include "narrova/runtime/glossary.h"
#include "narrova/screen/layout_layer.h"

namespace narrova {

// The index of the parsed character of a rich-text label under a point in the
// label's own coordinates, or -1 over no character.
int character_at(engine::RichTextLabel const& label, engine::Vec2 local);

class GlossaryLayer : public LayoutLayer {
public:
    GlossaryLayer();
    std::string_view class_name() const override { return "GlossaryLayer"; }

    // The term the note shows now; empty while hidden.
    std::string const& shown_term() const { return m_term; }
    engine::Control* note() const;

    void apply_overrides() override;

protected:
    void ready() override;
    void process(double delta) override;

private:
    void build_default_note();
    void show_note(Glossary::Hit const& hit, engine::RichTextLabel const& label);
    void hide_note();

    std::string m_term;
    bool m_default_note { false };
    // What the last look found, so a resting pointer costs nothing.
    engine::Vec2 m_last_pointer { -1, -1 };
    std::string m_last_text;
    int m_last_visible { -2 };
    bool m_last_enabled { false };
    std::string m_parsed; // m_last_text without its tags
};

} // namespace narrova
