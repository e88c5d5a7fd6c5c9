/*
 * Polls the pointer each frame, maps it to a character of the shown line, and asks the runner's
 * glossary whether a term covers that character. A hit fills and places the note; a miss, or a
 * glossary or label that is not available, hides it. The m_last_ fields let a frame without
 * changes return early. m_term is set when the note is shown and cleared when it is hidden, so it
 * also tells whether there is a note to hide.
 */
#include "narrova/screen/glossary_layer.h"

#include <algorithm>

#include "engine/core/input_event.h"
#include "engine/ui/style_box.h"
#include "engine/ui/text/bbcode.h"
#include "narrova/dialogue_screen.h"
#include "narrova/runner.h"

namespace narrova {

using namespace engine;

namespace {
constexpr float NOTE_WIDTH = 560;
constexpr float NOTE_PADDING = 18;
constexpr float NOTE_GAP = 12;
constexpr float DESIGN_WIDTH = 1920;
constexpr float DESIGN_HEIGHT = 1080;
} // namespace

// Ranges are half-open: a point on the right edge of one character belongs to the next. Points
// beside the text of a line or between lines give -1.
int character_at(RichTextLabel const& label, Vec2 local) {
    if (local.x < 0 || local.y < 0 || local.x >= label.size().x || local.y >= label.size().y)
        return -1;
    TextLayout const& layout = label.layout();
    // The layout counts from the top of the whole text, so the scrolled distance is added to the
    // point.
    float const y = local.y + label.scroll_offset();
    for (auto const& line : layout.lines) {
        if (y < line.y || y >= line.y + line.height)
            continue;
        for (int i = line.first_char; i < line.end_char && size_t(i) < layout.chars.size(); ++i) {
            auto const& box = layout.chars[size_t(i)];
            if (local.x >= box.x && local.x < box.x + box.advance)
                return i;
        }
        return -1;
    }
    return -1;
}

GlossaryLayer::GlossaryLayer() : LayoutLayer("GlossaryLayer") { set_process(true); }

void GlossaryLayer::ready() {
    // Decided once, before anything is built: m_default_note later tells show_note whether it may
    // resize the panel.
    if (!note()) {
        build_default_note();
        m_default_note = true;
    }
    hide_note();
    apply_overrides();
}

Control* GlossaryLayer::note() const { return dynamic_cast<Control*>(find_unique("GlossaryNote")); }

void GlossaryLayer::build_default_note() {
    auto* panel = add_new_child<Panel>("GlossaryNote");
    panel->set_unique_name(true);
    panel->set_mouse_filter(MouseFilter::Ignore);
    auto style = std::make_shared<StyleBoxFlat>();
    style->set_bg_color(Color(0.04f, 0.05f, 0.10f, 0.92f));
    style->set_corner_radius_all(12);
    style->set_border_width_all(2);
    style->set_border_color(Color(0.91f, 0.72f, 0.29f, 0.8f));
    panel->add_theme_style_override("panel", style);

    auto* term = panel->add_new_child<Label>("GlossaryTerm");
    term->set_unique_name(true);
    term->set_position(Vec2(NOTE_PADDING, NOTE_PADDING * 0.6f));
    term->set_size(Vec2(NOTE_WIDTH - 2 * NOTE_PADDING, 40));
    term->set_font_size(28);
    term->set_font_color(Color(0.91f, 0.72f, 0.29f));

    auto* text = panel->add_new_child<Label>("GlossaryText");
    text->set_unique_name(true);
    text->set_autowrap(true);
    text->set_position(Vec2(NOTE_PADDING, NOTE_PADDING * 0.6f + 44));
    text->set_size(Vec2(NOTE_WIDTH - 2 * NOTE_PADDING, 40));
    text->set_font_size(24);
}

void GlossaryLayer::apply_overrides() {
    int const size = int(get_global_setting("font_size", int64_t(32)).as_int(32));
    // Three quarters of the dialogue size, but at least 12: a setting of 32 gives 24, and 14 gives
    // 12 rather than 10.
    if (auto* text = dynamic_cast<Label*>(find_unique("GlossaryText")))
        text->set_font_size(std::max(12, size * 3 / 4));
}

void GlossaryLayer::hide_note() {
    m_term.clear();
    if (auto* panel = note())
        panel->hide();
}

void GlossaryLayer::show_note(Glossary::Hit const& hit, RichTextLabel const& label) {
    auto* panel = note();
    if (!panel)
        return;
    auto* term = dynamic_cast<Label*>(find_unique("GlossaryTerm"));
    auto* text = dynamic_cast<Label*>(find_unique("GlossaryText"));
    if (term)
        term->set_text(hit.term);
    if (text)
        text->set_text(hit.note);
    m_term = hit.term;
    // The default note grows with its text; a note from the style keeps its size.
    if (m_default_note && text) {
        // The new text has to be set by now, since its minimum height decides the panel's. A text
        // 60 high gives a panel of 54.8 + 60 + 18 = 132.8.
        float const text_height = std::max(28.0f, text->combined_minimum_size().y);
        text->set_size(Vec2(text->size().x, text_height));
        panel->set_size(Vec2(NOTE_WIDTH, text->position().y + text_height + NOTE_PADDING));
    }
    // Centred over the term and standing above the box that holds the line,
    // so that neither the line nor the speaker's name is covered.
    auto const& layout = label.layout();
    float centre = 0;
    if (size_t(hit.first) < layout.chars.size()) {
        auto const& first = layout.chars[size_t(hit.first)];
        auto const& last = layout.chars[std::min(size_t(hit.end), layout.chars.size()) - 1];
        // hit.end is exclusive, hence the last character is the one before it. A term on one line
        // from x 100 to a last character at 180 with advance 12 centres on 146; a term wrapped
        // across lines is centred on its first character alone.
        centre = last.line == first.line ? (first.x + last.x + last.advance) / 2 : first.x + first.advance / 2;
    }
    auto const* box = dynamic_cast<Control const*>(label.parent());
    float const top = box ? box->global_rect().position.y : label.global_rect().position.y;
    // The term gives only x and the box only y. Both are global, while the panel is placed in this
    // layer's coordinates.
    Vec2 const anchor = to_local(Vec2(label.global_transform().xform(Vec2(centre, 0)).x, top));
    Vec2 const size = panel->size();
    // Keeps the note on the screen: a 560 wide note over x 1800 would start at 1520 and is moved
    // to 1360. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    float const x = std::clamp(anchor.x - size.x / 2, 0.0f, std::max(0.0f, DESIGN_WIDTH - size.x));
    float y = anchor.y - size.y - NOTE_GAP;
    // Without room above, the note goes below the anchor, held to the bottom edge where needed.
    // With the anchor at 80 and a height of 100, y would be -32 and becomes 92.
    if (y < 0)
        y = std::min(anchor.y + NOTE_GAP, std::max(0.0f, DESIGN_HEIGHT - size.y));
    panel->set_position(Vec2(x, y));
    panel->show();
}

void GlossaryLayer::process(double) {
    auto* screen = dialogue_screen();
    Runner* runner = screen ? screen->runner() : nullptr;
    RichTextLabel* label = screen ? screen->dialog_text() : nullptr;
    bool const enabled = runner && runner->glossary().is_enabled() && runner->glossary().size() > 0;
    if (!enabled || !label || !label->is_visible_in_tree()) {
        if (!m_term.empty())
            hide_note();
        // Forces a full look once the label and glossary are back, even if pointer and text are
        // the same as before.
        m_last_enabled = false;
        return;
    }
    Vec2 const pointer = InputState::instance().mouse_position();
    int const visible = label->visible_characters();
    // Looked at again only when something it depends on changed.
    if (m_last_enabled && pointer == m_last_pointer && visible == m_last_visible && label->text() == m_last_text)
        return;
    m_last_enabled = true;
    m_last_pointer = pointer;
    m_last_visible = visible;
    // Terms are looked up by character index, which counts characters without tags, so the
    // stripped text is kept and rebuilt only for a new line.
    if (label->text() != m_last_text) {
        m_last_text = label->text();
        m_parsed = label->bbcode_enabled() ? bbcode_parsed_text(m_last_text) : m_last_text;
    }
    int const index = character_at(*label, label->to_local(pointer));
    std::optional<Glossary::Hit> hit;
    // Text not yet revealed gives no note: with 10 visible characters, index 9 counts and 10 does
    // not. A negative count means no limit.
    if (index >= 0 && (visible < 0 || index < visible))
        hit = runner->glossary().term_at(m_parsed, index);
    if (!hit) {
        if (!m_term.empty())
            hide_note();
        return;
    }
    // While the pointer moves within the same term, the note stays where it is and is not laid out
    // again.
    if (hit->term != m_term || !note() || !note()->visible())
        show_note(*hit, *label);
}

} // namespace narrova
