// Themes: the look of controls by (control kind, slot): fonts, font sizes,
// colours, constants and style boxes, plus a default font and size for every
// kind that names no font of its own.
//
// A control resolves each look item from its own overrides, then the theme of
// the nearest ancestor that has one, then the project default theme, then the
// built-in fallback theme. Themes loaded from the same resource path are one
// shared object, so changing a loaded theme's font restyles every control that
// uses it: every change grows Theme::change_count(), which controls compare
// when they measure or draw, and asks the tree for a new frame.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/value.h"
#include "engine/ui/style_box.h"
#include "engine/ui/text/font.h"

namespace engine {

class Theme {
public:
    // The (control kind, font slot) pairs a global font choice replaces, in
    // the order the settings service walks them.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> font_types { {
        { "Button", "font" },
        { "CheckBox", "font" },
        { "CheckButton", "font" },
        { "ColorPickerButton", "font" },
        { "FoldableContainer", "font" },
        { "ItemList", "font" },
        { "Label", "font" },
        { "LineEdit", "font" },
        { "OptionButton", "font" },
        { "ProgressBar", "font" },
        { "RichTextLabel", "bold_font" },
        { "RichTextLabel", "bold_italics_font" },
        { "RichTextLabel", "italics_font" },
        { "RichTextLabel", "mono_font" },
        { "RichTextLabel", "normal_font" },
        { "TabBar", "font" },
        { "TabContainer", "font" },
    } };

    Theme() = default;
    Theme(Theme const&) = delete;
    Theme& operator=(Theme const&) = delete;

    // ---- Loading. A theme resource ("theme/Black_Theme") is a JSON file
    // (resources/theme/Black_Theme.json); the same path gives the same shared
    // theme. A missing or corrupt file logs one error and gives null.
    static std::shared_ptr<Theme> load(std::string_view resource_path);
    // From the JSON form; `where` names the source in error messages.
    static std::shared_ptr<Theme> from_value(Value const& value, std::string_view where);
    // Forgets loaded themes (the next load reads the file again).
    static void clear_cache();

    // The theme of controls with no themed ancestor; may be null.
    static std::shared_ptr<Theme> const& project_default();
    static void set_project_default(std::shared_ptr<Theme> theme);
    // Built-in looks used when no theme has an item.
    static Theme const& fallback();

    // Grows with every change of any theme, and whenever a control's theme is
    // replaced (notify_changed), so that controls below it restyle.
    static uint64_t change_count();
    static void notify_changed();
    // Grows with every change of this theme.
    uint64_t version() const { return m_version; }
    std::string const& resource_path() const { return m_resource_path; }

    // ---- Default font
    bool has_default_font() const { return m_default_font.has_value(); }
    // The default font face; the engine's default face when none is set.
    FontFace default_font() const;
    void set_default_font(FontFace face);
    void clear_default_font();
    std::optional<int> default_font_size() const { return m_default_font_size; }
    void set_default_font_size(int size);

    // ---- Fonts per (kind, slot). font() falls back to the theme's default
    // font; own_font() is only what the pair itself holds.
    FontFace font(std::string_view kind, std::string_view slot) const;
    std::optional<FontFace> own_font(std::string_view kind, std::string_view slot) const;
    bool has_font(std::string_view kind, std::string_view slot) const { return own_font(kind, slot).has_value(); }
    void set_font(std::string_view kind, std::string_view slot, FontFace face);
    void clear_font(std::string_view kind, std::string_view slot);

    // ---- Other items; nullopt / null when the theme has none.
    std::optional<int> font_size(std::string_view kind, std::string_view slot) const;
    void set_font_size(std::string_view kind, std::string_view slot, int size);
    std::optional<Color> color(std::string_view kind, std::string_view slot) const;
    void set_color(std::string_view kind, std::string_view slot, Color color);
    std::optional<int> constant(std::string_view kind, std::string_view slot) const;
    void set_constant(std::string_view kind, std::string_view slot, int value);
    std::shared_ptr<StyleBox const> style_box(std::string_view kind, std::string_view slot) const;
    void set_style_box(std::string_view kind, std::string_view slot, std::shared_ptr<StyleBox const> box);
    void clear_style_box(std::string_view kind, std::string_view slot);

private:
    using Key = std::pair<std::string, std::string>;
    template<typename T>
    using Table = std::map<Key, T, std::less<>>;

    static Key key(std::string_view kind, std::string_view slot) { return { std::string(kind), std::string(slot) }; }
    void changed();
    static void build_fallback(Theme& theme);

    std::string m_resource_path;
    uint64_t m_version { 1 };
    std::optional<FontFace> m_default_font;
    std::optional<int> m_default_font_size;
    Table<FontFace> m_fonts;
    Table<int> m_font_sizes;
    Table<Color> m_colors;
    Table<int> m_constants;
    Table<std::shared_ptr<StyleBox const>> m_styles;
};

// A font face in a theme or screen file: "" (the default face), a path
// (absolute, or a resource path such as "fonts/x.ttf"), or
// {"path": ..., "index": n, "bold_path": ..., ...}.
std::optional<FontFace> font_face_from_value(Value const& value);
Value font_face_to_value(FontFace const& face);

} // namespace engine
