/*
 * Opens font files through SDL_ttf and shares them by face, size, style and outline. A request
 * goes from open_font() to the cache, which picks the file for the style, decides what must be
 * synthesized, and opens and configures a handle. If that fails, the request is answered with the
 * default font, or with a font without a handle when the default cannot be opened either. The
 * default face comes from a search over known paths and then whole font folders, run once on first
 * need. Opening and closing of handles goes through one mutex.
 */
#include "engine/ui/text/font.h"

#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include <SDL2/SDL_ttf.h>

#include "engine/core/log.h"
#include "engine/io/paths.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Runs once, on the first open. A failed start is remembered as well, so it is logged once and
// every later open fails without a new attempt. A library already started elsewhere is accepted as
// it is.
bool ensure_ttf() {
    static bool ready = [] {
        if (TTF_WasInit() > 0 || TTF_Init() == 0)
            return true;
        log::error(std::string("Font: SDL_ttf could not start: ") + TTF_GetError());
        return false;
    }();
    return ready;
}

// FreeType wants face creation and destruction serialized when faces are used
// from several threads.
std::mutex& face_mutex() {
    static std::mutex mutex;
    return mutex;
}

// Null when the library did not start, the path is not a regular file, or SDL_ttf refuses the
// file. It logs nothing about the file, since folder scans expect many failures. The mutex is not
// recursive, so callers must not hold it.
TTF_Font* open_handle(fs::path const& path, int index, int size) {
    if (!ensure_ttf())
        return nullptr;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return nullptr;
    std::lock_guard lock(face_mutex());
    return TTF_OpenFontIndex(path.c_str(), size, index);
}

void close_handle(TTF_Font* handle) {
    if (!handle)
        return;
    std::lock_guard lock(face_mutex());
    TTF_CloseFont(handle);
}

// For log lines, for example '/fonts/a.ttc' (face 2).
std::string face_label(fs::path const& path, int index) {
    std::string label = path.string();
    label.insert(label.begin(), '\'');
    label.append("' (face ").append(std::to_string(index)).append(")");
    return label;
}

struct Candidate {
    fs::path path;
    int index;
};

// Where Noto Sans CJK lives on the systems we ship to; the SC face's index
// inside the collections is checked by name, not trusted.
std::vector<Candidate> cjk_candidates() {
    // The order is the priority: fonts next to the executable win over installed ones. File names
    // here must contain "Regular", because find_default_face() swaps that word for "Bold".
    std::vector<Candidate> list;
    list.push_back({ paths::executable_dir() / "fonts" / "NotoSansCJK-Regular.ttc", 2 });
    list.push_back({ paths::executable_dir() / "fonts" / "NotoSansCJKsc-Regular.otf", 0 });
    for (char const* dir : { "/usr/share/fonts/opentype/noto", "/usr/share/fonts/noto-cjk", "/usr/share/fonts/google-noto-cjk",
                             "/usr/share/fonts/opentype/noto-cjk", "/usr/share/fonts/truetype/noto", "/usr/local/share/fonts",
                             "/Library/Fonts", "/System/Library/Fonts" }) {
        list.push_back({ fs::path(dir) / "NotoSansCJK-Regular.ttc", 2 });
        list.push_back({ fs::path(dir) / "NotoSansCJKsc-Regular.otf", 0 });
        list.push_back({ fs::path(dir) / "NotoSansSC-Regular.otf", 0 });
    }
    return list;
}

// Tried in order. Unlike the list above, the face index is used as given, with no check of the
// family name; the file only has to open at that index.
std::vector<Candidate> fallback_candidates() {
    return {
        { "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", 0 },
        { "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0 },
        { "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", 0 },
        { "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", 2 },
        { "C:/Windows/Fonts/msyh.ttc", 0 },
        { "/System/Library/Fonts/PingFang.ttc", 0 },
        { "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0 },
        { "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", 0 },
    };
}

// The index of the face named `family` inside a collection, trying `hint` first.
std::optional<int> find_face(fs::path const& path, int hint, std::string_view family) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    // The hint saves opening the other faces when it is right. With hint 2 the order is 2, 0, 1, 3
    // and so on up to 9.
    if (font_family_name(path, hint) == std::string(family))
        return hint;
    for (int index = 0; index < 10; ++index) {
        if (index == hint)
            continue;
        auto name = font_family_name(path, index);
        // A face that does not open is taken as the end of the collection, so a single-face file
        // stops the loop early.
        if (!name)
            break;
        if (*name == family)
            return index;
    }
    return std::nullopt;
}

// Takes the first file, in directory order, that opens as a font; out is written only on success.
// The extension is compared first, so other files are never opened, and it is case-sensitive.
bool first_font_below(fs::path const& dir, Candidate& out) {
    std::error_code ec;
    // The iterator is advanced by hand because increment(ec) reports errors through ec, where a
    // range-based loop would throw. An error ends the search of this folder.
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        auto ext = it->path().extension().string();
        if ((ext == ".ttf" || ext == ".otf" || ext == ".ttc") && font_family_name(it->path(), 0)) {
            out = { it->path(), 0 };
            return true;
        }
    }
    return false;
}

// Must not go through open_font() or the cache: the cache calls default_font_face() while
// resolving a request, and that would re-enter the static being initialized. It therefore probes
// files with font_family_name() only.
FontFace find_default_face() {
    for (auto const& candidate : cjk_candidates()) {
        if (auto index = find_face(candidate.path, candidate.index, "Noto Sans CJK SC")) {
            FontFace face = FontFace::file(candidate.path.string(), *index);
            std::string bold_name = candidate.path.filename().string();
            // replace() throws when the position is npos, so this depends on each name in
            // cjk_candidates() containing "Regular".
            bold_name.replace(bold_name.find("Regular"), 7, "Bold");
            fs::path bold = candidate.path.parent_path() / bold_name;
            // The bold file is optional. Without it bold_path stays empty and bold text is
            // synthesized from the regular face.
            if (auto bold_index = find_face(bold, *index, "Noto Sans CJK SC"))
                face.bold_path = bold.string(), face.bold_index = *bold_index;
            return face;
        }
    }
    for (auto const& candidate : fallback_candidates()) {
        if (font_family_name(candidate.path, candidate.index)) {
            log::warning("Font: Noto Sans CJK SC not found; using " + face_label(candidate.path, candidate.index) + " as the default font");
            return FontFace::file(candidate.path.string(), candidate.index);
        }
    }
    Candidate any;
    for (char const* dir : { "/usr/share/fonts", "/usr/local/share/fonts", "C:/Windows/Fonts", "/System/Library/Fonts" }) {
        if (first_font_below(dir, any)) {
            log::warning("Font: no CJK font found; using " + face_label(any.path, any.index) + " as the default font");
            return FontFace::file(any.path.string(), any.index);
        }
    }
    log::error("Font: no font file found on this system; text will not be drawn");
    // The empty path marks that nothing was found. get() tests for it and hands out fonts without
    // a handle, with no further error line.
    return FontFace::file("", 0);
}

} // namespace

// Every font opened in the run, keyed by what was asked for. Failed requests
// map to the default font so that their error is logged once.
class FontCache {
public:
    static FontCache& shared() {
        static FontCache cache;
        return cache;
    }

    FontRef get(FontFace const& face, int size, FontStyle style, int outline) {
        // Clamping comes before the key is built, so requests for size 600 and size 512 share one
        // entry.
        size = std::clamp(size, min_font_size, max_font_size);
        outline = std::clamp(outline, 0, max_outline_size);
        // The default is resolved to its real face before the lookup, so asking for the default
        // and naming that same face explicitly give the same font.
        FontFace const& actual = face.is_default() ? default_font_face() : face;
        Key key { actual, size, style, outline };
        if (auto it = m_fonts.find(key); it != m_fonts.end())
            return it->second;

        // Pick the file for the style and what must be synthesized on top of it.
        fs::path path = actual.path;
        int index = actual.index;
        bool synth_bold = is_bold(style);
        bool synth_italic = is_italic(style);
        // Switches to a style's own file if one is given and returns whether it did. What the file
        // does not provide by itself remains to be synthesized.
        auto use = [&](std::string const& p, int i, bool bold_real, bool italic_real) {
            if (p.empty())
                return false;
            path = p, index = i;
            synth_bold = is_bold(style) && !bold_real;
            synth_italic = is_italic(style) && !italic_real;
            return true;
        };
        // The || chain stops at the first face given. For bold italic with only a bold file, that
        // file is opened and just the slant is synthesized; with neither of the three, the regular
        // face gets both.
        if (style == FontStyle::BoldItalic)
            use(actual.bold_italic_path, actual.bold_italic_index, true, true) || use(actual.bold_path, actual.bold_index, true, false)
                || use(actual.italic_path, actual.italic_index, false, true);
        else if (style == FontStyle::Bold)
            use(actual.bold_path, actual.bold_index, true, false);
        else if (style == FontStyle::Italic)
            use(actual.italic_path, actual.italic_index, false, true);

        FontRef font = open(path, index, size, style, synth_bold, synth_italic, outline);
        if (!font) {
            if (!path.empty()) {
                std::error_code ec;
                std::string reason = fs::is_regular_file(path, ec) ? TTF_GetError() : "no such file";
                log::error("Font: cannot open " + face_label(path, index) + ": " + reason + "; using the default font");
            }
            // Ends the recursion: a request for the default, or one made when no default exists,
            // gets a font without a handle instead of asking for the default again.
            if (face.is_default() || default_font_face().path.empty())
                font = invalid(size, style, outline);
            else
                font = get(FontFace {}, size, style, outline);
        }
        // Stored under the key that was asked for, even if the font is the fallback, so the next
        // such request is found above and neither opens the file nor logs again.
        m_fonts.emplace(std::move(key), font);
        return font;
    }

private:
    struct Key {
        FontFace face;
        int size;
        FontStyle style;
        int outline;
        // Must compare every field of FontFace. Faces that differ only in a field left out here
        // would count as equal and share one font.
        bool operator<(Key const& other) const {
            auto tie = [](Key const& k) {
                return std::tie(k.face.path, k.face.index, k.face.bold_path, k.face.bold_index, k.face.italic_path, k.face.italic_index,
                                k.face.bold_italic_path, k.face.bold_italic_index, k.size, k.style, k.outline);
            };
            return tie(*this) < tie(other);
        }
    };

    FontRef open(fs::path const& path, int index, int size, FontStyle style, bool synth_bold, bool synth_italic, int outline) {
        TTF_Font* handle = open_handle(path, index, size);
        if (!handle)
            return nullptr;
        // Font's constructor is private and open to this class as a friend, which std::make_shared
        // could not use.
        auto font = std::shared_ptr<Font>(new Font());
        font->m_handle = handle;
        // Ids start at 1, so no font from the cache carries the initial value 0.
        font->m_id = ++m_next_id;
        font->m_path = path;
        font->m_face_index = index;
        font->m_size = size;
        font->m_style = style;
        font->m_synthetic_bold = synth_bold;
        font->m_synthetic_italic = synth_italic;
        font->m_outline = outline;
        // Layout works from the plain face's metrics and places strokes around it.
        font->m_ascent = TTF_FontAscent(handle);
        font->m_descent = TTF_FontDescent(handle);
        font->m_height = TTF_FontHeight(handle);
        font->m_line_skip = TTF_FontLineSkip(handle);
        // Comes after the metrics are read, so that synthesized styles and the outline cannot
        // affect them.
        font->configure(handle);
        return font;
    }

    // A font without a handle: metrics stay 0, but it has its own id and remembers what was asked,
    // so callers need no null check.
    FontRef invalid(int size, FontStyle style, int outline) {
        auto font = std::shared_ptr<Font>(new Font());
        font->m_id = ++m_next_id;
        font->m_size = size;
        font->m_style = style;
        font->m_outline = outline;
        return font;
    }

    std::map<Key, FontRef> m_fonts;
    uint32_t m_next_id { 0 };
};

// Leaves the bold and italic paths empty, so a face made this way has those styles synthesized.
FontFace FontFace::file(std::string path, int index) {
    FontFace face;
    face.path = std::move(path);
    face.index = index;
    return face;
}

Font::~Font() {
    close_handle(m_handle);
}

// Works on the handle passed in, not on m_handle, so that a twin gets exactly the settings of the
// original.
void Font::configure(TTF_Font* handle) const {
    int ttf_style = (m_synthetic_bold ? TTF_STYLE_BOLD : 0) | (m_synthetic_italic ? TTF_STYLE_ITALIC : 0);
    TTF_SetFontStyle(handle, ttf_style);
    // Light hinting keeps CJK shapes true and rasterises faster than full hinting.
    TTF_SetFontHinting(handle, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(handle, 1);
    TTF_SetFontOutline(handle, m_outline);
}

std::string Font::family_name() const {
    if (!m_handle)
        return {};
    char const* name = TTF_FontFaceFamilyName(m_handle);
    return name ? name : "";
}

// False for every character when the font has no handle.
bool Font::has_glyph(char32_t ch) const {
    return m_handle && TTF_GlyphIsProvided32(m_handle, ch) != 0;
}

int Font::kerning(char32_t left, char32_t right) const {
    if (!m_handle)
        return 0;
    return TTF_GetFontKerningSizeGlyphs32(m_handle, left, right);
}

// Opens the file again from disk, so it can return null even for a valid font if the file has
// since gone. The caller owns the twin, and the cache does not know of it.
TTF_Font* Font::open_twin() const {
    if (!m_handle)
        return nullptr;
    TTF_Font* twin = open_handle(m_path, m_face_index, m_size);
    if (twin)
        configure(twin);
    return twin;
}

void Font::close_twin(TTF_Font* twin) {
    close_handle(twin);
}

FontRef open_font(FontFace const& face, int size, FontStyle style, int outline) {
    return FontCache::shared().get(face, size, style, outline);
}

FontRef default_font(int size, FontStyle style, int outline) {
    return FontCache::shared().get(FontFace {}, size, style, outline);
}

// The static is initialized on the first call, and the outcome is kept for the run, including a
// search that found nothing.
FontFace const& default_font_face() {
    static FontFace const face = find_default_face();
    return face;
}

std::optional<std::string> font_family_name(fs::path const& path, int index) {
    // Some size is needed to open a face; the name does not depend on it.
    TTF_Font* handle = open_handle(path, index, 12);
    if (!handle)
        return std::nullopt;
    char const* name = TTF_FontFaceFamilyName(handle);
    // A font that opens but has no family name gives an empty string, not nullopt. Callers that
    // only test the optional therefore still accept it as a font.
    std::string result = name ? name : "";
    close_handle(handle);
    return result;
}

} // namespace engine
