/*
 * Holds one line of UTF-8 text and edits it at a caret counted in characters, so byte_offset()
 * turns a column into a byte position before the string is touched. Key and mouse events enter
 * through gui_input(), which moves the caret or calls the insert and delete methods; those end in
 * edited(), which scrolls, redraws and emits text_changed. The horizontal scroll is shared by
 * drawing and hit testing, so both must apply it.
 */
#include "engine/ui/widgets/line_edit.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <cstring>

#include "engine/ui/text/utf8.h"

namespace engine {

namespace {

// Byte offset of a character index.
size_t byte_offset(std::string const& text, int column) {
    // Decodes one character at a time, so the cost grows with the column. With "aéb", where é
    // takes two bytes, column 2 gives byte 3; a column past the end gives the text's size.
    size_t pos = 0;
    for (int i = 0; i < column && pos < text.size(); ++i)
        utf8::decode(text, pos);
    return pos;
}

} // namespace

char ascii_for_key(int32_t keycode, uint16_t modifiers) {
    if (modifiers & (MOD_CTRL | MOD_ALT | MOD_META))
        return 0;
    if (keycode < 32 || keycode > 126)
        return 0;
    char c = char(keycode);
    if (!(modifiers & MOD_SHIFT))
        return c;
    if (c >= 'a' && c <= 'z')
        return char(c - 'a' + 'A');
    // The two tables are parallel: a key's position in the first is its shifted symbol's position
    // in the second, so Shift+2 finds index 1 and gives '@'. Change both together. Space is in
    // neither and falls through unchanged.
    static char const plain[] = "1234567890-=[]\\;',./`";
    static char const shifted[] = "!@#$%^&*()_+{}|:\"<>?~";
    if (char const* at = std::strchr(plain, c))
        return shifted[at - plain];
    return c;
}

LineEdit::LineEdit() : Control("LineEdit") {
    set_focus_mode(FocusMode::All);
}

int LineEdit::length() const { return int(utf8::length(m_text)); }

void LineEdit::set_text(std::string text) {
    // Cuts on a character boundary; a plain resize to m_max_length bytes could split a multi-byte
    // character.
    if (m_max_length > 0 && int(utf8::length(text)) > m_max_length)
        text.resize(byte_offset(text, m_max_length));
    m_text = std::move(text);
    m_caret = std::min(m_caret, length());
    keep_caret_visible();
    queue_redraw();
}

void LineEdit::set_placeholder_text(std::string text) {
    m_placeholder = std::move(text);
    queue_redraw();
}

void LineEdit::set_max_length(int length) {
    m_max_length = std::max(0, length);
    // Runs the current text through set_text() again to apply the new limit, so trimming it emits
    // no text_changed.
    set_text(m_text);
}

void LineEdit::set_editable(bool editable) {
    m_editable = editable;
    queue_redraw();
}

void LineEdit::set_caret_column(int column) {
    m_caret = std::clamp(column, 0, length());
    keep_caret_visible();
    queue_redraw();
}

void LineEdit::insert_text_at_caret(std::string_view text) {
    if (text.empty())
        return;
    std::string piece(text);
    if (m_max_length > 0) {
        // With a limit of 5 and 3 characters present, room is 2 and a 4-character piece loses its
        // last 2. A full field returns before edited(), so no signal fires.
        int room = m_max_length - length();
        if (room <= 0)
            return;
        if (int(utf8::length(piece)) > room)
            piece.resize(byte_offset(piece, room));
    }
    m_text.insert(byte_offset(m_text, m_caret), piece);
    m_caret += int(utf8::length(piece));
    edited();
}

void LineEdit::delete_char_before_caret() {
    if (m_caret == 0)
        return;
    size_t from = byte_offset(m_text, m_caret - 1);
    m_text.erase(from, byte_offset(m_text, m_caret) - from);
    --m_caret;
    edited();
}

void LineEdit::delete_char_at_caret() {
    if (m_caret >= length())
        return;
    size_t from = byte_offset(m_text, m_caret);
    m_text.erase(from, byte_offset(m_text, m_caret + 1) - from);
    edited();
}

void LineEdit::edited() {
    keep_caret_visible();
    queue_redraw();
    text_changed.emit(m_text);
}

StyleBox const& LineEdit::frame() const {
    static auto const normal = flat_box(Color(0.1f, 0.11f, 0.14f, 0.9f), 4, Color(1, 1, 1, 0.25f), 1, 8);
    static auto const focus = flat_box(Color(0.1f, 0.11f, 0.14f, 0.95f), 4, Color(0.45f, 0.65f, 1.0f, 1), 2, 8);
    return has_focus() ? *look_style(*this, "focus", focus) : *look_style(*this, "normal", normal);
}

float LineEdit::caret_x(int column) const {
    if (column <= 0 || m_text.empty())
        return 0;
    auto font = open_font(theme_font("font"), theme_font_size("font_size"));
    return measure_prefix_width(m_text, *font, column);
}

int LineEdit::column_at(float x) const {
    if (m_text.empty())
        return 0;
    auto font = open_font(theme_font("font"), theme_font_size("font_size"));
    auto widths = prefix_widths(m_text, *font);
    // Column 0 sits at x 0 and widths[i] is the edge after character i, hence the + 1 below. With
    // edges 10, 20 and 30, x 14 gives column 1; a tie keeps the column further left.
    int best = 0;
    float best_distance = std::abs(x);
    for (size_t i = 0; i < widths.size(); ++i) {
        float d = std::abs(widths[i] - x);
        if (d < best_distance) {
            best_distance = d;
            best = int(i) + 1;
        }
    }
    return best;
}

void LineEdit::keep_caret_visible() {
    StyleBox const& box = frame();
    // The 2 leaves space for the caret bar that draw() paints, 2 wide, at the end of the text.
    float room = size().x - box.minimum_size().x - 2;
    if (room <= 0) {
        m_scroll = 0;
        return;
    }
    float x = caret_x(m_caret);
    // Scrolls just far enough: with room 100 and the caret at 130 the scroll becomes 30, and
    // moving the caret back to 20 makes it 20.
    if (x - m_scroll > room)
        m_scroll = x - room;
    if (x < m_scroll)
        m_scroll = x;
    m_scroll = std::max(0.0f, m_scroll);
}

Vec2 LineEdit::minimum_size() const {
    auto const& layout = m_layout.layout_for(*this, "Ag", Color());
    Vec2 margins = frame().minimum_size();
    return { margins.x + 40, margins.y + std::max(layout.size.y, float(theme_font_size("font_size"))) };
}

void LineEdit::gui_input(InputEvent const& event) {
    if (event.is_mouse_button() && event.button == MouseButton::Left && event.pressed) {
        // Focus comes first because frame() depends on it: the content rect must be that of the
        // focused frame.
        grab_focus();
        Rect2 content = frame().content_rect(Rect2({}, size()));
        set_caret_column(column_at(event.position.x - content.position.x + m_scroll));
        accept_event();
        return;
    }
    if (!event.is_key() || !event.pressed)
        return;
    switch (event.keycode) {
    case SDLK_LEFT: set_caret_column(m_caret - 1); break;
    case SDLK_RIGHT: set_caret_column(m_caret + 1); break;
    case SDLK_HOME: set_caret_column(0); break;
    case SDLK_END: set_caret_column(length()); break;
    case SDLK_BACKSPACE: if (m_editable) delete_char_before_caret(); break;
    case SDLK_DELETE: if (m_editable) delete_char_at_caret(); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: text_submitted.emit(m_text); break;
    default: {
        char c = ascii_for_key(event.keycode, event.modifiers);
        if (!c)
            return; // Tab, Escape, shortcuts: not ours
        // The editable check lives here, not in the insert and delete methods, which work on a
        // read-only field when code calls them. The key is accepted either way.
        if (m_editable)
            insert_text_at_caret(std::string_view(&c, 1));
        break;
    }
    }
    accept_event();
}

void LineEdit::draw(DrawContext& ctx) {
    StyleBox const& box = frame();
    Rect2 whole({}, size());
    box.draw(ctx, whole);
    Rect2 content = box.content_rect(whole);
    ctx.push_clip(content);
    if (m_text.empty() && !m_placeholder.empty()) {
        Color color = look_color(*this, "font_placeholder_color", Color(0.7f, 0.7f, 0.72f, 0.6f));
        auto const& layout = m_placeholder_layout.layout_for(*this, m_placeholder, color);
        ctx.draw_text(layout, content.position + Vec2(0, (content.size.y - layout.size.y) * 0.5f));
    } else if (!m_text.empty()) {
        Color color = look_color(*this, "font_color", Color(0.95f, 0.95f, 0.95f, 1), "Label");
        if (!m_editable)
            color.a *= 0.6f;
        auto const& layout = m_layout.layout_for(*this, m_text, color);
        ctx.draw_text(layout, content.position + Vec2(-m_scroll, (content.size.y - layout.size.y) * 0.5f));
    }
    if (has_focus() && m_editable) {
        // A steady caret: a blinking one would redraw the screen twice a second.
        float x = content.position.x + caret_x(m_caret) - m_scroll;
        float h = float(theme_font_size("font_size")) * 1.2f;
        float y = content.position.y + (content.size.y - h) * 0.5f;
        ctx.fill_rect(Rect2(x, y, 2, h), look_color(*this, "caret_color", Color(0.95f, 0.95f, 0.95f, 1)));
    }
    ctx.pop_clip();
}

} // namespace engine
