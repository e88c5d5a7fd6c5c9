/*
 * Stores look items in tables keyed by (kind, slot), fills them from JSON or from built-in values,
 * and tells the UI when they change. Loading goes from the path cache to the file, the JSON parser
 * and from_value, which writes the tables directly. Public setters write the same tables but end
 * in changed(), which raises the theme's version and the global change count and requests a frame.
 * Lookups cover one theme and report a missing item as empty, except fonts, which fall back to a
 * default face.
 */
#include "engine/ui/theme.h"

#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/paths.h"

namespace engine {

namespace {

// Starts at 1 so that a reader whose stored count starts at 0, as UiRenderer's does, sees a change
// on its first comparison.
uint64_t g_change_count = 1;

// Built on first use, so it does not depend on the initialisation order of globals. The map shares
// ownership: a loaded theme stays alive until clear_cache even when no control holds it.
std::unordered_map<std::string, std::shared_ptr<Theme>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<Theme>> themes;
    return themes;
}

// Null until set_project_default stores a theme.
std::shared_ptr<Theme>& project_theme() {
    static std::shared_ptr<Theme> theme;
    return theme;
}

// Takes a ready colour or text for Color::parse; other types give nullopt, which from_value treats
// as no entry.
std::optional<Color> read_color(Value const& v) {
    if (v.is_color())
        return v.as_color();
    if (v.is_text())
        return Color::parse(v.as_text());
    return std::nullopt;
}

// Walks a two-level section and calls fn for each innermost value: {"Label": {"font_color": x}}
// calls fn("Label", "font_color", x). A section or kind that is not an object is passed over
// silently, so optional sections need no check by the caller.
template<typename Fn>
void each_item(Value const& section, Fn fn) {
    if (!section.is_dict())
        return;
    for (auto const& [kind, slots] : section.as_dict())
        if (slots.is_dict())
            for (auto const& [slot, value] : slots.as_dict())
                fn(kind, slot, value);
}

} // namespace

// ---- Font faces in files

std::optional<FontFace> font_face_from_value(Value const& value) {
    // Absolute paths stay as they are; relative ones are looked up as resources. Empty or
    // "default" gives the default face's path, which lets a bold or italic entry point at it too.
    auto resolve = [](std::string const& path) -> std::string {
        if (path.empty() || path == "default")
            return default_font_face().path;
        std::filesystem::path p(path);
        if (p.is_absolute())
            return path;
        return paths::resource(path).string();
    };
    if (value.is_text()) {
        if (value.as_text().empty() || value.as_text() == "default")
            return default_font_face();
        return FontFace::file(resolve(value.as_text()));
    }
    if (!value.is_dict())
        return std::nullopt;
    // This returns before the index and the bold and italic entries are read, so they have no
    // effect without a path of their own to go with.
    if (value["path"].as_text().empty() || value["path"].as_text() == "default")
        return default_font_face();
    FontFace face = FontFace::file(resolve(value["path"].as_text()), int(value["index"].as_int()));
    // Each variant is optional, and its index is read only together with its path. The same holds
    // for the two variants below.
    if (value["bold_path"].is_text()) {
        face.bold_path = resolve(value["bold_path"].as_text());
        face.bold_index = int(value["bold_index"].as_int());
    }
    if (value["italic_path"].is_text()) {
        face.italic_path = resolve(value["italic_path"].as_text());
        face.italic_index = int(value["italic_index"].as_int());
    }
    if (value["bold_italic_path"].is_text()) {
        face.bold_italic_path = resolve(value["bold_italic_path"].as_text());
        face.bold_italic_index = int(value["bold_italic_index"].as_int());
    }
    return face;
}

// Writes the keys that font_face_from_value reads. Paths go out as the face holds them, with no
// conversion back to a relative resource path, and a variant's index is written only when its path
// is set.
Value font_face_to_value(FontFace const& face) {
    Dict d;
    d.set("path", face.path);
    d.set("index", face.index);
    if (!face.bold_path.empty()) {
        d.set("bold_path", face.bold_path);
        d.set("bold_index", face.bold_index);
    }
    if (!face.italic_path.empty()) {
        d.set("italic_path", face.italic_path);
        d.set("italic_index", face.italic_index);
    }
    if (!face.bold_italic_path.empty()) {
        d.set("bold_italic_path", face.bold_italic_path);
        d.set("bold_italic_index", face.bold_italic_index);
    }
    return d;
}

// ---- Loading

std::shared_ptr<Theme> Theme::load(std::string_view resource_path) {
    // The key is the path text exactly as given, so two spellings of one path load two separate
    // themes.
    std::string key(resource_path);
    if (auto it = cache().find(key); it != cache().end())
        return it->second;
    auto file = paths::find_resource(resource_path, { ".json" });
    if (!file) {
        log::error("theme not found: " + key);
        return nullptr;
    }
    auto text = paths::read_file(*file);
    // A failed read and a failed parse both end as nullopt and share the error below.
    auto value = text ? parse_json(*text) : std::nullopt;
    if (!value || !value->is_dict()) {
        log::error("theme " + key + " is not a readable JSON object: " + file->string());
        return nullptr;
    }
    auto theme = from_value(*value, key);
    if (!theme)
        return nullptr;
    theme->m_resource_path = key;
    // Only a successful load is cached; after a failure the next call searches for the file and
    // logs again.
    cache()[key] = theme;
    return theme;
}

// Fills the tables directly instead of through the setters, so building a theme neither raises the
// change count nor requests a frame; nothing uses the new object yet. Entries of the wrong type
// are left out and the rest of the theme still loads.
std::shared_ptr<Theme> Theme::from_value(Value const& value, std::string_view where) {
    if (!value.is_dict()) {
        log::error("theme " + std::string(where) + " is not an object");
        return nullptr;
    }
    auto theme = std::make_shared<Theme>();
    // An absent key leaves the default font unset, so default_font() keeps asking for the engine's
    // face. An empty string instead stores the face that is the default at load time, and
    // has_default_font() becomes true.
    if (value.as_dict().contains("default_font"))
        if (auto face = font_face_from_value(value["default_font"]))
            theme->m_default_font = *face;
    if (value["default_font_size"].is_number())
        theme->m_default_font_size = int(value["default_font_size"].as_int());
    each_item(value["fonts"], [&](std::string const& kind, std::string const& slot, Value const& v) {
        if (auto face = font_face_from_value(v))
            theme->m_fonts[key(kind, slot)] = *face;
    });
    each_item(value["font_sizes"], [&](std::string const& kind, std::string const& slot, Value const& v) {
        if (v.is_number())
            theme->m_font_sizes[key(kind, slot)] = int(v.as_int());
    });
    each_item(value["colors"], [&](std::string const& kind, std::string const& slot, Value const& v) {
        if (auto c = read_color(v))
            theme->m_colors[key(kind, slot)] = *c;
    });
    each_item(value["constants"], [&](std::string const& kind, std::string const& slot, Value const& v) {
        if (v.is_number())
            theme->m_constants[key(kind, slot)] = int(v.as_int());
    });
    // The string_view is copied to a string so that it can be joined into a label for each box,
    // such as "theme/Black_Theme Button/normal".
    std::string where_text(where);
    each_item(value["styles"], [&](std::string const& kind, std::string const& slot, Value const& v) {
        if (auto box = StyleBox::from_value(v, where_text + " " + kind + "/" + slot))
            theme->m_styles[key(kind, slot)] = box;
    });
    return theme;
}

// Drops only the cache's references. Themes held elsewhere live on, and a later load of the same
// path makes a second object, unconnected to the first.
void Theme::clear_cache() { cache().clear(); }

std::shared_ptr<Theme> const& Theme::project_default() { return project_theme(); }

// The project theme affects controls without being edited itself, so this raises the global count
// but no theme's version.
void Theme::set_project_default(std::shared_ptr<Theme> theme) {
    project_theme() = std::move(theme);
    notify_changed();
}

uint64_t Theme::change_count() { return g_change_count; }

void Theme::notify_changed() {
    // The count grows before the frame is requested, so that frame already sees the new value.
    // Without a current tree the change is still counted and picked up later.
    ++g_change_count;
    if (auto* tree = SceneTree::current())
        tree->request_draw();
}

// Every public setter must end here; a table written without it leaves controls with their old
// measurements.
void Theme::changed() {
    ++m_version;
    notify_changed();
}

// ---- Items

FontFace Theme::default_font() const { return m_default_font ? *m_default_font : default_font_face(); }

// Counts as a change even when the new face equals the old one, as in the other setters.
void Theme::set_default_font(FontFace face) {
    m_default_font = std::move(face);
    changed();
}

void Theme::clear_default_font() {
    m_default_font.reset();
    changed();
}

void Theme::set_default_font_size(int size) {
    m_default_font_size = size;
    changed();
}

// Tries the pair's own font, then the theme's default, then the engine's default face, so there is
// always a result. Callers that must know whether the pair itself has a font use own_font.
FontFace Theme::font(std::string_view kind, std::string_view slot) const {
    if (auto face = own_font(kind, slot))
        return *face;
    return default_font();
}

std::optional<FontFace> Theme::own_font(std::string_view kind, std::string_view slot) const {
    auto it = m_fonts.find(key(kind, slot));
    return it == m_fonts.end() ? std::nullopt : std::optional<FontFace>(it->second);
}

void Theme::set_font(std::string_view kind, std::string_view slot, FontFace face) {
    m_fonts[key(kind, slot)] = std::move(face);
    changed();
}

void Theme::clear_font(std::string_view kind, std::string_view slot) {
    // erase returns the number of entries removed, so clearing a pair that has no font causes no
    // restyle.
    if (m_fonts.erase(key(kind, slot)))
        changed();
}

// Unlike font(), this does not fall back to the theme's default size; the caller has to ask for
// default_font_size() itself.
std::optional<int> Theme::font_size(std::string_view kind, std::string_view slot) const {
    auto it = m_font_sizes.find(key(kind, slot));
    return it == m_font_sizes.end() ? std::nullopt : std::optional<int>(it->second);
}

void Theme::set_font_size(std::string_view kind, std::string_view slot, int size) {
    m_font_sizes[key(kind, slot)] = size;
    changed();
}

std::optional<Color> Theme::color(std::string_view kind, std::string_view slot) const {
    auto it = m_colors.find(key(kind, slot));
    return it == m_colors.end() ? std::nullopt : std::optional<Color>(it->second);
}

void Theme::set_color(std::string_view kind, std::string_view slot, Color color) {
    m_colors[key(kind, slot)] = color;
    changed();
}

std::optional<int> Theme::constant(std::string_view kind, std::string_view slot) const {
    auto it = m_constants.find(key(kind, slot));
    return it == m_constants.end() ? std::nullopt : std::optional<int>(it->second);
}

void Theme::set_constant(std::string_view kind, std::string_view slot, int value) {
    m_constants[key(kind, slot)] = value;
    changed();
}

// A null box stored with set_style_box reads back the same as a missing entry.
std::shared_ptr<StyleBox const> Theme::style_box(std::string_view kind, std::string_view slot) const {
    auto it = m_styles.find(key(kind, slot));
    return it == m_styles.end() ? nullptr : it->second;
}

void Theme::set_style_box(std::string_view kind, std::string_view slot, std::shared_ptr<StyleBox const> box) {
    m_styles[key(kind, slot)] = std::move(box);
    changed();
}

void Theme::clear_style_box(std::string_view kind, std::string_view slot) {
    if (m_styles.erase(key(kind, slot)))
        changed();
}

// ---- Built-in looks

Theme const& Theme::fallback() {
    // Built once on the first call and not deleted, so the returned reference stays valid even
    // while other static objects are destroyed at exit.
    static Theme const* const theme = [] {
        auto* t = new Theme();
        build_fallback(*t);
        return t;
    }();
    return *theme;
}

// Writes the tables directly, because going through the setters would raise the change count and
// request a frame in the middle of a lookup that first needs the fallback.
void Theme::build_fallback(Theme& t) {
    t.m_default_font_size = 28;
    // margin_x applies to both left and right, margin_y to both top and bottom.
    auto flat = [](Color bg, Color border, float border_width, float radius, float margin_x, float margin_y) {
        auto box = std::make_shared<StyleBoxFlat>();
        box->set_bg_color(bg);
        box->set_border_color(border);
        box->set_border_width_all(border_width);
        box->set_corner_radius_all(radius);
        box->set_content_margin(Side::Left, margin_x);
        box->set_content_margin(Side::Right, margin_x);
        box->set_content_margin(Side::Top, margin_y);
        box->set_content_margin(Side::Bottom, margin_y);
        return box;
    };
    Color const text(0.92f, 0.92f, 0.94f, 1);
    t.m_colors[key("Label", "font_color")] = text;
    t.m_colors[key("Label", "font_outline_color")] = Color(0, 0, 0, 1);
    t.m_colors[key("RichTextLabel", "default_color")] = text;
    // Both kinds get equal values but separate box objects, since flat() makes a new one per call.
    for (auto kind : { "Button", "BaseButton" }) {
        t.m_colors[key(kind, "font_color")] = text;
        t.m_colors[key(kind, "font_hover_color")] = Color(1, 1, 1, 1);
        t.m_colors[key(kind, "font_pressed_color")] = Color(1, 0.85f, 0.5f, 1);
        t.m_colors[key(kind, "font_disabled_color")] = Color(0.6f, 0.6f, 0.6f, 0.6f);
        t.m_colors[key(kind, "font_focus_color")] = Color(1, 1, 1, 1);
        t.m_colors[key(kind, "icon_normal_color")] = Color(1, 1, 1, 1);
        // The state boxes share border width, radius and margins and differ only in colour, so a
        // change of state does not alter the space around the content.
        t.m_styles[key(kind, "normal")] = flat(Color(0.2f, 0.22f, 0.27f, 0.9f), Color(0.45f, 0.47f, 0.55f, 1), 1, 6, 16, 8);
        t.m_styles[key(kind, "hover")] = flat(Color(0.28f, 0.3f, 0.37f, 0.95f), Color(0.7f, 0.72f, 0.8f, 1), 1, 6, 16, 8);
        t.m_styles[key(kind, "pressed")] = flat(Color(0.12f, 0.13f, 0.17f, 0.95f), Color(0.9f, 0.75f, 0.45f, 1), 1, 6, 16, 8);
        t.m_styles[key(kind, "disabled")] = flat(Color(0.2f, 0.2f, 0.22f, 0.5f), Color(0.35f, 0.35f, 0.38f, 0.6f), 1, 6, 16, 8);
        // With its centre not drawn, the focus box is just a two-unit outline and leaves what lies
        // beneath it visible.
        auto focus = flat(Color(0, 0, 0, 0), Color(0.55f, 0.75f, 1, 1), 2, 6, 16, 8);
        focus->set_draw_center(false);
        t.m_styles[key(kind, "focus")] = focus;
        t.m_constants[key(kind, "h_separation")] = 8;
    }
    // Panel and PanelContainer look the same, but only the latter has content margins, 12 on each
    // side.
    t.m_styles[key("Panel", "panel")] = flat(Color(0.1f, 0.11f, 0.14f, 0.85f), Color(0, 0, 0, 0), 0, 8, 0, 0);
    t.m_styles[key("PanelContainer", "panel")] = flat(Color(0.1f, 0.11f, 0.14f, 0.85f), Color(0, 0, 0, 0), 0, 8, 12, 12);
    // Entries are stored per exact kind and lookups here know no inheritance, so the box
    // containers each need their own.
    t.m_constants[key("BoxContainer", "separation")] = 8;
    t.m_constants[key("VBoxContainer", "separation")] = 8;
    t.m_constants[key("HBoxContainer", "separation")] = 8;
    t.m_constants[key("GridContainer", "h_separation")] = 8;
    t.m_constants[key("GridContainer", "v_separation")] = 8;
    t.m_constants[key("Label", "outline_size")] = 0;
    t.m_constants[key("Label", "line_spacing")] = 0;
}

} // namespace engine
