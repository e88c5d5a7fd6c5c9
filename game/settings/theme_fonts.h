// The fonts a global font choice replaces in a theme: its default font and
// the font of each (control kind, slot) pair of Theme::font_types. A backup
// taken before any custom font goes in lets "[默认]" give the themes their
// own fonts back.
#pragma once

#include <array>
#include <optional>

#include "engine/ui/theme.h"

namespace game {

class ThemeFontBackup {
public:
    // What the theme shows now: its own default font (none when it has
    // none) and, for each pair, the pair's font or the one it falls back to.
    static ThemeFontBackup take(engine::Theme const& theme);

    void restore_into(engine::Theme& theme) const;

    std::optional<engine::FontFace> const& default_font() const { return m_default_font; }
    engine::FontFace const& pair_font(size_t row) const { return m_pair_fonts.at(row); }

private:
    std::optional<engine::FontFace> m_default_font;
    std::array<engine::FontFace, engine::Theme::font_types.size()> m_pair_fonts {};
};

// The theme's default font and every pair's font become face.
void put_font_into(engine::Theme& theme, engine::FontFace const& face);

} // namespace game
