/*
 * Keeps a control's rectangle, transform, visibility, focus and theme lookups consistent with its
 * place in the node tree. Geometry setters rewrite anchors or offsets and end in update_rect,
 * which recomputes the rectangle and passes a size change down to child controls. Changes of
 * minimum size, size flags or visibility go the other way, to the parent control through
 * child_layout_changed. Theme values come from the control's overrides first and then from
 * theme_chain, with a stamp that tells caches when to rebuild. Focus and hover are held by Gui and
 * read as absent outside the tree.
 */
#include "engine/ui/control.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/scene_tree.h"
#include "engine/render/render_device.h"
#include "engine/ui/gui.h"
#include "engine/ui/layer.h"
#include "engine/ui/theme.h"

namespace engine {

namespace {

// Each value is a fraction of the parent's area, from 0 at the left or top to 1 at the right or
// bottom.
struct PresetAnchors {
    float left, top, right, bottom;
};

// Indexed by the value of LayoutPreset, so rows must keep that order, and the count of 16 must
// agree with the limits in the preset setters.
constexpr PresetAnchors preset_anchors[] = {
    { 0, 0, 0, 0 },         // TopLeft
    { 1, 0, 1, 0 },         // TopRight
    { 0, 1, 0, 1 },         // BottomLeft
    { 1, 1, 1, 1 },         // BottomRight
    { 0, 0.5f, 0, 0.5f },   // CenterLeft
    { 0.5f, 0, 0.5f, 0 },   // CenterTop
    { 1, 0.5f, 1, 0.5f },   // CenterRight
    { 0.5f, 1, 0.5f, 1 },   // CenterBottom
    { 0.5f, 0.5f, 0.5f, 0.5f }, // Center
    { 0, 0, 0, 1 },         // LeftWide
    { 0, 0, 1, 0 },         // TopWide
    { 1, 0, 1, 1 },         // RightWide
    { 0, 1, 1, 1 },         // BottomWide
    { 0.5f, 0, 0.5f, 1 },   // VCenterWide
    { 0, 0.5f, 1, 0.5f },   // HCenterWide
    { 0, 0, 1, 1 },         // FullRect
};

// Offsets of one axis for anchors a0..a1, keeping length, margin from the edges.
std::pair<float, float> preset_offsets(float a0, float a1, float length, float margin) {
    // Different anchors mean the axis stretches with the parent, so length is ignored and only the
    // margins remain.
    if (a0 != a1)
        return { margin, -margin };
    if (a0 == 0)
        return { margin, margin + length };
    // At the far edge a length of 50 with margin 10 gives -60 and -10.
    if (a0 == 1)
        return { -margin - length, -margin };
    // Centred anchors ignore the margin. A length of 51 gives -26 and 25, which keeps the offsets
    // whole.
    float begin = std::floor(-length / 2);
    return { begin, begin + length };
}

} // namespace

Control::Control() : Node("Control") { }
Control::Control(std::string name) : Node(std::move(name)) { }
Control::~Control() = default;

// ---- Rectangle

Vec2 Control::parent_area_size() const {
    if (auto* p = parent_control())
        return p->size();
    // Without a parent control, anchors refer to the whole design area.
    return RenderDevice::design_size;
}

// Gives null when the direct parent is another kind of node. Such a control acts as the root of
// its own layout, and the walks over parent controls end there.
Control* Control::parent_control() const { return dynamic_cast<Control*>(parent()); }

void Control::update_rect() {
    Vec2 area = parent_area_size();
    // Each edge is anchor times parent length plus offset. In a parent 400 wide, anchors of 0.5
    // with offsets -50 and 50 give edges at 150 and 250.
    float left = m_anchor[0] * area.x + m_offset[0];
    float top = m_anchor[1] * area.y + m_offset[1];
    float right = m_anchor[2] * area.x + m_offset[2];
    float bottom = m_anchor[3] * area.y + m_offset[3];
    Vec2 pos(left, top);
    Vec2 size(right - left, bottom - top);
    Vec2 min = combined_minimum_size();
    // A rectangle below the minimum grows to the right and down, since the position is already
    // fixed.
    size.x = std::max(size.x, min.x);
    size.y = std::max(size.y, min.y);

    bool const moved = pos != m_position;
    bool const resized_now = size != m_size;
    // Stored before the hooks and signals run, so they see the new rectangle.
    m_position = pos;
    m_size = size;
    if (moved || resized_now)
        queue_redraw();
    // Children depend on the parent's size, not its position, so a plain move does not visit them.
    // Stopping at an unchanged size also limits the recursion.
    if (resized_now) {
        size_changed();
        resized.emit();
        for (Node* child : children())
            if (auto* c = dynamic_cast<Control*>(child))
                c->update_rect();
    }
}

void Control::set_position(Vec2 position) {
    Vec2 area = parent_area_size();
    // Solves the edge formula for the offsets and leaves the anchors alone. With an anchor of 1 in
    // an area 400 wide, a position of 300 gives an offset of -100. All four offsets are rewritten
    // so that the size is kept.
    m_offset[0] = position.x - m_anchor[0] * area.x;
    m_offset[1] = position.y - m_anchor[1] * area.y;
    m_offset[2] = position.x + m_size.x - m_anchor[2] * area.x;
    m_offset[3] = position.y + m_size.y - m_anchor[3] * area.y;
    update_rect();
}

void Control::set_size(Vec2 size) {
    Vec2 area = parent_area_size();
    // Only the right and bottom offsets change, so the top left corner stays in place.
    m_offset[2] = m_position.x + size.x - m_anchor[2] * area.x;
    m_offset[3] = m_position.y + size.y - m_anchor[3] * area.y;
    update_rect();
}

void Control::set_rect(Rect2 const& rect) {
    Vec2 area = parent_area_size();
    // Containers place children through this call. A size below the child's minimum is raised
    // again by update_rect.
    m_offset[0] = rect.position.x - m_anchor[0] * area.x;
    m_offset[1] = rect.position.y - m_anchor[1] * area.y;
    m_offset[2] = rect.position.x + rect.size.x - m_anchor[2] * area.x;
    m_offset[3] = rect.position.y + rect.size.y - m_anchor[3] * area.y;
    update_rect();
}

void Control::set_anchor(Side side, float value) {
    m_anchor[size_t(side)] = value;
    // Anchors set by hand no longer stand for a preset. Changing an offset, by contrast, keeps the
    // stored index.
    m_preset = -1;
    update_rect();
}

void Control::set_offset(Side side, float value) {
    m_offset[size_t(side)] = value;
    update_rect();
}

void Control::set_anchors_preset(LayoutPreset preset, float margin) {
    // Out-of-range values are clamped to the nearest preset here, while set_anchors_preset_index
    // ignores them.
    int index = std::clamp(int(preset), 0, 15);
    auto const& a = preset_anchors[index];
    Vec2 min = combined_minimum_size();
    // The current size is kept, raised to the minimum, on axes that the preset does not stretch.
    Vec2 keep(std::max(m_size.x, min.x), std::max(m_size.y, min.y));
    m_anchor = { a.left, a.top, a.right, a.bottom };
    auto [l, r] = preset_offsets(a.left, a.right, keep.x, margin);
    auto [t, b] = preset_offsets(a.top, a.bottom, keep.y, margin);
    m_offset = { l, t, r, b };
    m_preset = index;
    update_rect();
}

void Control::set_anchors_preset_index(int preset) {
    // The marker -1 left by set_anchor falls through here and changes nothing.
    if (preset >= 0 && preset <= 15)
        set_anchors_preset(LayoutPreset(preset));
}

// ---- Transform

void Control::set_rotation(float radians) {
    if (radians == m_rotation)
        return;
    m_rotation = radians;
    queue_redraw();
}

float Control::rotation_degrees() const { return m_rotation * 180.0f / std::numbers::pi_v<float>; }
void Control::set_rotation_degrees(float degrees) { set_rotation(degrees * std::numbers::pi_v<float> / 180.0f); }

void Control::set_scale(Vec2 scale) {
    if (scale == m_scale)
        return;
    m_scale = scale;
    queue_redraw();
}

void Control::set_pivot_offset(Vec2 pivot) {
    if (pivot == m_pivot)
        return;
    m_pivot = pivot;
    queue_redraw();
}

Transform2D Control::local_transform() const {
    return Transform2D::from_placement(m_position, m_rotation, m_scale, m_pivot);
}

Transform2D Control::global_transform() const {
    Transform2D t = local_transform();
    // Each parent is multiplied on the left, so a point goes through the control's own transform
    // first and the outermost parent's last.
    for (Control const* p = parent_control(); p; p = p->parent_control())
        t = p->local_transform() * t;
    return t;
}

Rect2 Control::global_rect() const { return global_transform().xform(Rect2(Vec2(), m_size)); }

// The point must already be in this control's own space, where the top left corner is zero.
bool Control::has_point(Vec2 local) const { return Rect2(Vec2(), m_size).has_point(local); }

// ---- Minimum size

void Control::set_custom_minimum_size(Vec2 size) {
    if (size == m_custom_minimum_size)
        return;
    m_custom_minimum_size = size;
    update_minimum_size();
}

Vec2 Control::combined_minimum_size() const {
    Vec2 own = minimum_size();
    // The custom size can raise the minimum on either axis but not lower it below what the content
    // needs.
    return { std::max(own.x, m_custom_minimum_size.x), std::max(own.y, m_custom_minimum_size.y) };
}

void Control::update_minimum_size() {
    // The control's own rectangle is corrected first, so signal handlers and the parent's layout
    // see a size that respects the new minimum.
    update_rect();
    minimum_size_changed.emit();
    notify_parent_layout();
}

void Control::notify_parent_layout() {
    if (auto* p = parent_control())
        p->child_layout_changed(this);
}

void Control::set_size_flags_horizontal(int flags) {
    if (flags == m_size_flags_h)
        return;
    m_size_flags_h = flags;
    // Size flags and the stretch ratio matter only to the parent's layout, so the control's own
    // rectangle is not recomputed here.
    notify_parent_layout();
}

void Control::set_size_flags_vertical(int flags) {
    if (flags == m_size_flags_v)
        return;
    m_size_flags_v = flags;
    notify_parent_layout();
}

void Control::set_stretch_ratio(float ratio) {
    if (ratio == m_stretch_ratio)
        return;
    m_stretch_ratio = ratio;
    notify_parent_layout();
}

// ---- Visibility and tint

void Control::set_visible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    // Focus must not stay on a hidden control. Hiding an ancestor counts too, and release_focus is
    // called on the focused control itself because it does nothing for any other.
    if (!visible && is_inside_tree()) {
        if (auto* gui = Gui::of(*tree())) {
            Control* focused = gui->focused();
            if (focused && (focused == this || is_ancestor_of(focused)))
                focused->release_focus();
        }
    }
    visibility_flag_changed();
    visibility_changed.emit();
    // Containers leave hidden children out of their layout, so the parent has to sort again.
    notify_parent_layout();
    queue_redraw();
}

bool Control::is_visible_in_tree() const {
    // Walks all nodes, not just parent controls, so a hidden control or layer further up counts
    // even with other kinds of node in between.
    for (Node const* n = this; n; n = n->parent()) {
        if (auto const* c = dynamic_cast<Control const*>(n)) {
            if (!c->m_visible)
                return false;
        } else if (auto const* l = dynamic_cast<Layer const*>(n)) {
            if (!l->visible())
                return false;
        }
    }
    return true;
}

void Control::set_modulate(Color color) {
    if (color == m_modulate)
        return;
    m_modulate = color;
    queue_redraw();
}

void Control::set_self_modulate(Color color) {
    if (color == m_self_modulate)
        return;
    m_self_modulate = color;
    queue_redraw();
}

Color Control::inherited_modulate() const {
    Color c = m_modulate;
    // Only m_modulate is passed down from parents; m_self_modulate is left out so that it does not
    // tint children.
    for (Control const* p = parent_control(); p; p = p->parent_control())
        c = p->m_modulate * c;
    return c;
}

// ---- Drawing order

void Control::set_z_order(int z) {
    if (z == m_z_order)
        return;
    m_z_order = z;
    queue_redraw();
}

int Control::effective_z_order() const {
    // Orders are relative to the parent: a child at -1 under a parent at 2 ends up at 1.
    int z = m_z_order;
    for (Control const* p = parent_control(); p; p = p->parent_control())
        z += p->m_z_order;
    return z;
}

void Control::set_clip_contents(bool clip) {
    if (clip == m_clip_contents)
        return;
    m_clip_contents = clip;
    queue_redraw();
}

void Control::queue_redraw() {
    // Outside the tree there is nothing to ask, so the call does nothing.
    if (auto* t = tree())
        t->request_draw();
}

// ---- Input and focus

void Control::accept_event() { Gui::accept_event(); }

bool Control::is_hovered() const {
    auto* gui = is_inside_tree() ? Gui::of(*tree()) : nullptr;
    return gui && gui->hovered() == this;
}

void Control::set_focus_mode(FocusMode mode) {
    m_focus_mode = mode;
    // A control that can no longer take focus also gives up the focus it holds.
    if (mode == FocusMode::None)
        release_focus();
}

void Control::grab_focus() {
    if (m_focus_mode == FocusMode::None || !is_inside_tree())
        return;
    if (auto* gui = Gui::of(*tree()))
        gui->set_focus(this);
}

void Control::release_focus() {
    if (!is_inside_tree())
        return;
    auto* gui = Gui::of(*tree());
    // The check keeps a control from clearing a focus that belongs to another one.
    if (gui && gui->focused() == this)
        gui->set_focus(nullptr);
}

bool Control::has_focus() const {
    auto* gui = is_inside_tree() ? Gui::of(*tree()) : nullptr;
    return gui && gui->focused() == this;
}

// ---- Theme

void Control::set_theme(std::shared_ptr<Theme> theme) {
    if (theme == m_theme)
        return;
    m_theme = std::move(theme);
    // Announced through Theme rather than for this control alone, because descendants find the
    // theme through their chains as well.
    Theme::notify_changed();
}

std::string Control::theme_path() const { return m_theme ? m_theme->resource_path() : std::string(); }

void Control::set_theme_path(std::string const& path) { set_theme(path.empty() ? nullptr : Theme::load(path)); }

namespace {
template<typename Map, typename V>
void put(Map& map, std::string_view slot, V value) {
    map.insert_or_assign(std::string(slot), std::move(value));
}
} // namespace

// Expects a parameter named slot in the calling method. The override table is created on first
// use. The version must be raised before update_minimum_size, or a cached text layout would still
// match its stamp and be measured with the old values.
#define XINGYE_OVERRIDE(field, value)                    \
    if (!m_overrides)                                    \
        m_overrides = std::make_unique<Overrides>();     \
    put(m_overrides->field, slot, value);                \
    ++m_override_version;                                \
    update_minimum_size();                               \
    queue_redraw();

void Control::add_theme_font_override(std::string_view slot, FontFace face) { XINGYE_OVERRIDE(fonts, std::move(face)) }
void Control::add_theme_font_size_override(std::string_view slot, int size) { XINGYE_OVERRIDE(font_sizes, size) }
void Control::add_theme_color_override(std::string_view slot, Color color) { XINGYE_OVERRIDE(colors, color) }
void Control::add_theme_constant_override(std::string_view slot, int value) { XINGYE_OVERRIDE(constants, value) }
void Control::add_theme_style_override(std::string_view slot, std::shared_ptr<StyleBox const> box) {
    XINGYE_OVERRIDE(styles, std::move(box))
}
#undef XINGYE_OVERRIDE

void Control::remove_theme_overrides(std::string_view slot) {
    if (!m_overrides)
        return;
    std::string key(slot);
    // The same slot name is removed from all five tables, since a font and a colour, say, may
    // share it. Erasing a missing key is harmless.
    m_overrides->fonts.erase(key);
    m_overrides->font_sizes.erase(key);
    m_overrides->colors.erase(key);
    m_overrides->constants.erase(key);
    m_overrides->styles.erase(key);
    ++m_override_version;
    update_minimum_size();
    queue_redraw();
}

std::vector<Theme const*> Control::theme_chain() const {
    // Ordered from nearest to farthest: the control's own theme, its ancestors', the project
    // default, then the fallback, so the chain is never empty. Nodes that are not controls are
    // stepped over without ending the walk.
    std::vector<Theme const*> chain;
    for (Node const* n = this; n; n = n->parent())
        if (auto const* c = dynamic_cast<Control const*>(n); c && c->m_theme)
            chain.push_back(c->m_theme.get());
    if (auto const& project = Theme::project_default())
        chain.push_back(project.get());
    chain.push_back(&Theme::fallback());
    return chain;
}

FontFace Control::theme_font(std::string_view slot, std::string_view kind) const {
    if (m_overrides)
        if (auto it = m_overrides->fonts.find(std::string(slot)); it != m_overrides->fonts.end())
            return it->second;
    if (kind.empty())
        kind = theme_kind();
    // Each theme is asked for the slot and then for its default font before the next one is tried.
    // A near theme's default therefore beats a specific entry in a theme further away.
    for (Theme const* theme : theme_chain()) {
        if (auto face = theme->own_font(kind, slot))
            return *face;
        if (theme->has_default_font())
            return theme->default_font();
    }
    return default_font_face();
}

int Control::theme_font_size(std::string_view slot, std::string_view kind) const {
    if (m_overrides)
        if (auto it = m_overrides->font_sizes.find(std::string(slot)); it != m_overrides->font_sizes.end())
            return it->second;
    if (kind.empty())
        kind = theme_kind();
    // Same order as for fonts: a theme's default size wins over specific sizes further along the
    // chain.
    for (Theme const* theme : theme_chain()) {
        if (auto size = theme->font_size(kind, slot))
            return *size;
        if (auto size = theme->default_font_size())
            return *size;
    }
    return 28;
}

Color Control::theme_color(std::string_view slot, std::string_view kind) const {
    if (m_overrides)
        if (auto it = m_overrides->colors.find(std::string(slot)); it != m_overrides->colors.end())
            return it->second;
    if (kind.empty())
        kind = theme_kind();
    // Colours have no default per theme, so the search goes on until some theme defines the slot.
    for (Theme const* theme : theme_chain())
        if (auto color = theme->color(kind, slot))
            return *color;
    return Color();
}

int Control::theme_constant(std::string_view slot, std::string_view kind) const {
    if (m_overrides)
        if (auto it = m_overrides->constants.find(std::string(slot)); it != m_overrides->constants.end())
            return it->second;
    if (kind.empty())
        kind = theme_kind();
    for (Theme const* theme : theme_chain())
        if (auto value = theme->constant(kind, slot))
            return *value;
    // An undefined constant counts as zero, so a missing separation or margin simply takes no
    // space.
    return 0;
}

std::shared_ptr<StyleBox const> Control::theme_style_box(std::string_view slot, std::string_view kind) const {
    if (m_overrides)
        if (auto it = m_overrides->styles.find(std::string(slot)); it != m_overrides->styles.end())
            return it->second;
    if (kind.empty())
        kind = theme_kind();
    for (Theme const* theme : theme_chain())
        if (auto box = theme->style_box(kind, slot))
            return box;
    // No box is a normal result, so callers check for null before using it.
    return nullptr;
}

// Raising either counter changes the sum. Caches compare it for equality only, so its size has no
// meaning.
uint64_t Control::theme_stamp() const { return Theme::change_count() + m_override_version; }

// ---- Tree

void Control::enter_tree() {
    // A control built outside the tree (a loaded screen) measured its text
    // with another theme chain; a new parent may bring another font.
    ++m_override_version;
    // The parent's area may differ from the one used outside the tree, so anchors are resolved
    // again before the parent is told.
    update_rect();
    notify_parent_layout();
}

void Control::exit_tree() {
    // release_focus acts only while the control counts as inside the tree, so this relies on
    // running before that ends.
    release_focus();
}

void Control::children_changed() { queue_redraw(); }

void Control::flush_layouts(Node* root) {
    if (!root)
        return;
    // Parents go before their children: placing a child may change its size and make its own
    // layout pending, and the descent then handles that in the same pass.
    if (auto* c = dynamic_cast<Control*>(root))
        c->update_layout();
    for (size_t i = 0; i < root->child_count(); ++i)
        flush_layouts(root->child(i));
}

} // namespace engine
