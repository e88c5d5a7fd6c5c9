/*
 * Turns mouse and key events into press signals and toggle state, and draws the result as a themed
 * box with an icon and text. gui_input tracks a held press and calls activate, which flips the
 * toggle state through set_pressed and then emits the group's and the button's own signal.
 * Pressing one member of a group releases the others. draw_mode reduces disabled, hovered, held
 * and toggled state to one value, from which the style box and the font colour are chosen. The
 * text layout is cached and shared by measuring and drawing.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <cmath>

namespace engine {

// ---- ButtonGroup

BaseButton* ButtonGroup::pressed_button() const {
    // Entries are weak references, so one that no longer resolves is skipped. The first pressed
    // button in joining order wins.
    for (auto const& ref : m_buttons)
        if (auto* b = ref.get(); b && b->button_pressed())
            return b;
    return nullptr;
}

std::vector<BaseButton*> ButtonGroup::buttons() const {
    std::vector<BaseButton*> out;
    // The result is a separate list, so callers can loop over it while signal handlers change
    // m_buttons.
    for (auto const& ref : m_buttons)
        if (auto* b = ref.get())
            out.push_back(b);
    return out;
}

// ---- BaseButton

BaseButton::BaseButton() : Control("BaseButton") { set_focus_mode(FocusMode::All); }
BaseButton::BaseButton(std::string name) : Control(std::move(name)) { set_focus_mode(FocusMode::All); }
// Passing null runs only the leaving half of set_button_group, so the group keeps no entry for
// this button.
BaseButton::~BaseButton() { set_button_group(nullptr); }

void BaseButton::set_disabled(bool disabled) {
    if (disabled == m_disabled)
        return;
    m_disabled = disabled;
    // Dropping the hold means a mouse release that arrives after re-enabling does not activate the
    // button.
    m_pressing = false;
    queue_redraw();
}

void BaseButton::set_toggle_mode(bool toggle) {
    m_toggle_mode = toggle;
    queue_redraw();
}

void BaseButton::set_pressed(bool pressed) {
    // Only toggle buttons have a lasting pressed state; for others the call does nothing.
    if (!m_toggle_mode || pressed == m_pressed)
        return;
    // The state is stored before anyone is told. Handlers of the other members' toggled(false) run
    // first and already see this button as pressed; its own toggled(true) follows.
    m_pressed = pressed;
    if (pressed)
        release_group_others();
    queue_redraw();
    toggled.emit(pressed);
}

void BaseButton::set_pressed_no_signal(bool pressed) {
    if (!m_toggle_mode || pressed == m_pressed)
        return;
    m_pressed = pressed;
    // The recursion is one level deep, because a call with false does not touch the group.
    if (pressed && m_group)
        for (BaseButton* b : m_group->buttons())
            if (b != this)
                b->set_pressed_no_signal(false);
    queue_redraw();
}

void BaseButton::set_button_group(std::shared_ptr<ButtonGroup> group) {
    // Leaving comes before joining, so setting the same group again moves the entry to the end
    // instead of duplicating it. Dead entries are swept out on the way.
    if (m_group)
        std::erase_if(m_group->m_buttons, [this](WeakRef<BaseButton> const& r) { return !r.get() || r.get() == this; });
    m_group = std::move(group);
    if (m_group) {
        // set_pressed ignores buttons that are not toggles, so membership forces toggle mode.
        // Leaving the group does not switch it back.
        m_toggle_mode = true;
        m_group->m_buttons.push_back(WeakRef<BaseButton>(this));
    }
}

void BaseButton::release_group_others() {
    if (!m_group)
        return;
    for (BaseButton* b : m_group->buttons())
        if (b != this)
            b->set_pressed(false);
}

BaseButton::DrawMode BaseButton::draw_mode() const {
    if (m_disabled)
        return DrawMode::Disabled;
    bool hovered = is_hovered();
    // During a hold the look follows the pointer: dragging off the button shows Normal, even for a
    // toggled one, and dragging back shows Pressed.
    bool down = m_pressing ? hovered : (m_toggle_mode && m_pressed);
    if (m_toggle_mode && m_pressed && !m_pressing)
        return hovered ? DrawMode::HoverPressed : DrawMode::Pressed;
    if (down)
        return DrawMode::Pressed;
    return hovered ? DrawMode::Hover : DrawMode::Normal;
}

void BaseButton::activate() {
    // The order of signals is toggled, then the group's pressed, then the button's pressed. The
    // last two are emitted even when a group member was already pressed and nothing toggled.
    if (m_toggle_mode) {
        // A pressed button of a group stays pressed: one of them always is.
        if (!(m_group && m_pressed))
            set_pressed(!m_pressed);
    }
    if (m_group)
        m_group->pressed.emit(this);
    pressed.emit();
}

void BaseButton::gui_input(InputEvent const& event) {
    if (event.is_mouse_button() && event.button == MouseButton::Left) {
        // Accepted before the disabled check, so a disabled button also consumes left clicks.
        accept_event();
        if (m_disabled)
            return;
        if (event.pressed) {
            m_pressing = true;
            queue_redraw();
            button_down.emit();
        } else if (m_pressing) {
            // The hold ends before button_up and activate, so their handlers see the button at
            // rest. Releasing outside the rectangle emits button_up but does not activate.
            m_pressing = false;
            queue_redraw();
            button_up.emit();
            if (has_point(event.position))
                activate();
        }
        return;
    }
    // A key press activates at once, without a hold and without button_down or button_up.
    if (event.is_key() && has_focus() && event.is_action_pressed("ui_accept")) {
        accept_event();
        if (!m_disabled)
            activate();
    }
}

// A button hidden in mid-press forgets the hold, so a later release cannot activate it.
void BaseButton::visibility_flag_changed() { m_pressing = false; }

// ---- Button

Button::Button() : BaseButton("Button") { }
Button::Button(std::string name, std::string text) : BaseButton(std::move(name)), m_text(std::move(text)) { }

void Button::set_text(std::string text) {
    if (text == m_text)
        return;
    m_text = std::move(text);
    // Must be cleared before update_minimum_size, which measures through text_layout and would
    // otherwise get the old text's size.
    m_layout_valid = false;
    update_minimum_size();
    queue_redraw();
}

void Button::set_icon(std::shared_ptr<Texture> icon) {
    m_icon = std::move(icon);
    update_minimum_size();
    queue_redraw();
}

void Button::set_icon_path(std::string const& path) {
    m_icon_path = path;
    set_icon(path.empty() ? nullptr : load_texture(path));
}

void Button::set_flat(bool flat) {
    m_flat = flat;
    queue_redraw();
}

void Button::set_alignment(HorizontalAlignment alignment) {
    m_alignment = alignment;
    queue_redraw();
}

TextLayout const& Button::text_layout() const {
    // The stamp covers theme changes and this control's overrides, so a new font or size rebuilds
    // the layout without a call to set_text. The returned reference is to the cache, which the
    // next rebuild overwrites.
    uint64_t stamp = theme_stamp();
    if (m_layout_valid && m_layout_stamp == stamp)
        return m_layout;
    TextStyle style;
    style.face = theme_font("font");
    style.font_size = theme_font_size("font_size");
    style.color = Color(1, 1, 1, 1); // tinted by the state colour when drawn
    style.outline_size = theme_constant("outline_size");
    style.outline_color = theme_color("font_outline_color");
    m_layout = layout_text(plain_spans(m_text, style));
    m_layout_valid = true;
    m_layout_stamp = stamp;
    return m_layout;
}

std::shared_ptr<StyleBox const> Button::state_style() const {
    switch (draw_mode()) {
    case DrawMode::Disabled: return theme_style_box("disabled");
    case DrawMode::Pressed: return theme_style_box("pressed");
    case DrawMode::HoverPressed: {
        auto box = theme_style_box("hover_pressed");
        // The hover_pressed box is optional; without it a toggled button looks the same hovered or
        // not.
        return box ? box : theme_style_box("pressed");
    }
    case DrawMode::Hover: return theme_style_box("hover");
    case DrawMode::Normal: break;
    }
    return theme_style_box("normal");
}

Vec2 Button::minimum_size() const {
    Vec2 content;
    if (!m_text.empty()) {
        auto const& l = text_layout();
        // Rounded up so that a text 80.3 wide reserves 81 whole pixels.
        content = Vec2(std::ceil(l.size.x), std::ceil(l.size.y));
    }
    if (m_icon && !m_icon->is_empty()) {
        float gap = m_text.empty() ? 0 : float(theme_constant("h_separation"));
        content.x += m_icon->size().x + gap;
        content.y = std::max(content.y, m_icon->size().y);
    }
    // The padding comes from the normal box whatever the state, so hovering or pressing does not
    // resize the button. draw takes its content rectangle from the same box.
    if (auto box = theme_style_box("normal"))
        content += box->minimum_size();
    return content;
}

void Button::draw(DrawContext& ctx) {
    Rect2 full(Vec2(), size());
    auto style = state_style();
    if (style && !m_flat)
        style->draw(ctx, full);

    Color color = theme_color("font_color");
    switch (draw_mode()) {
    case DrawMode::Disabled: color = theme_color("font_disabled_color"); break;
    case DrawMode::Pressed:
    case DrawMode::HoverPressed: color = theme_color("font_pressed_color"); break;
    case DrawMode::Hover: color = theme_color("font_hover_color"); break;
    case DrawMode::Normal:
        // The focus colour applies only in the Normal state; hover, pressed and disabled colours
        // take precedence.
        if (has_focus())
            color = theme_color("font_focus_color");
        break;
    }

    auto normal = theme_style_box("normal");
    Rect2 content = normal ? normal->content_rect(full) : full;
    float icon_w = m_icon && !m_icon->is_empty() ? m_icon->size().x : 0;
    float gap = icon_w > 0 && !m_text.empty() ? float(theme_constant("h_separation")) : 0;
    Vec2 text_size = m_text.empty() ? Vec2() : text_layout().size;
    // Icon, gap and text are aligned as one block. With a content width of 200, an icon of 32, a
    // gap of 4 and text of 100, the total is 136, so x moves by 32 when centred and by 64 when
    // right-aligned.
    float total = icon_w + gap + text_size.x;
    float x = content.position.x;
    if (m_alignment == HorizontalAlignment::Center)
        x += std::floor((content.size.x - total) / 2);
    else if (m_alignment == HorizontalAlignment::Right)
        x += content.size.x - total;
    if (icon_w > 0) {
        Vec2 isz = m_icon->size();
        ctx.draw_texture(*m_icon, Rect2(Vec2(x, content.position.y + std::floor((content.size.y - isz.y) / 2)), isz),
            draw_mode() == DrawMode::Disabled ? Color(1, 1, 1, 0.5f) : Color());
        x += icon_w + gap;
    }
    if (!m_text.empty())
        ctx.draw_text(text_layout(), Vec2(x, content.position.y + std::floor((content.size.y - text_size.y) / 2)), -1, color);

    // Drawn last, on top of the content, and for flat buttons too.
    if (has_focus())
        if (auto focus = theme_style_box("focus"))
            focus->draw(ctx, full);
}

} // namespace engine
