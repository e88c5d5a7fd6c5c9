/*
 * Copies a theme's fonts out, puts them back, or overwrites them with one face. The copy matches
 * fonts to pairs only by row number in Theme::font_types, so take and restore_into must use the
 * same row for the same pair.
 */
#include "game/settings/theme_fonts.h"

namespace game {

ThemeFontBackup ThemeFontBackup::take(engine::Theme const& theme) {
    ThemeFontBackup backup;
    if (theme.has_default_font())
        backup.m_default_font = theme.default_font();
    for (size_t row = 0; row < engine::Theme::font_types.size(); ++row) {
        auto const& [kind, slot] = engine::Theme::font_types[row];
        backup.m_pair_fonts[row] = theme.font(kind, slot);
    }
    return backup;
}

void ThemeFontBackup::restore_into(engine::Theme& theme) const {
    // An empty value means the theme had no default font of its own, so a custom one must be
    // cleared, not left in place.
    if (m_default_font)
        theme.set_default_font(*m_default_font);
    else
        theme.clear_default_font();
    for (size_t row = 0; row < engine::Theme::font_types.size(); ++row) {
        auto const& [kind, slot] = engine::Theme::font_types[row];
        theme.set_font(kind, slot, m_pair_fonts[row]);
    }
}

void put_font_into(engine::Theme& theme, engine::FontFace const& face) {
    theme.set_default_font(face);
    for (auto const& [kind, slot] : engine::Theme::font_types)
        theme.set_font(kind, slot, face);
}

} // namespace game
