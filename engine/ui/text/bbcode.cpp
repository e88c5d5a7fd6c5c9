/*
 * Turns rich-text markup into spans of uniform style plus the plain text they add up to. The
 * parser walks the source once, gathers shown characters in a pending buffer, and keeps a stack of
 * open tags whose top entry holds the style in force. Whenever a tag changes that stack, the
 * pending text is first flushed with the old style, so the order of flush and stack change
 * matters. A tag that is refused leaves the parser's state untouched, and its opening bracket then
 * becomes ordinary text.
 */
#include "engine/ui/text/bbcode.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "engine/io/paths.h"
#include "engine/ui/text/utf8.h"

namespace engine {

namespace {

struct NamedColor {
    std::string_view name;
    uint8_t r, g, b, a;
};

// Names must be lower case here, since parse_text_color() lowers the text it looks up and compares
// exactly.
constexpr std::array named_colors {
    NamedColor { "white", 255, 255, 255, 255 },   NamedColor { "black", 0, 0, 0, 255 },
    NamedColor { "red", 255, 0, 0, 255 },         NamedColor { "green", 0, 255, 0, 255 },
    NamedColor { "lime", 0, 255, 0, 255 },        NamedColor { "blue", 0, 0, 255, 255 },
    NamedColor { "yellow", 255, 255, 0, 255 },    NamedColor { "cyan", 0, 255, 255, 255 },
    NamedColor { "aqua", 0, 255, 255, 255 },      NamedColor { "magenta", 255, 0, 255, 255 },
    NamedColor { "fuchsia", 255, 0, 255, 255 },   NamedColor { "gray", 128, 128, 128, 255 },
    NamedColor { "grey", 128, 128, 128, 255 },    NamedColor { "silver", 192, 192, 192, 255 },
    NamedColor { "orange", 255, 165, 0, 255 },    NamedColor { "pink", 255, 192, 203, 255 },
    NamedColor { "purple", 128, 0, 128, 255 },    NamedColor { "brown", 165, 42, 42, 255 },
    NamedColor { "gold", 255, 215, 0, 255 },      NamedColor { "navy", 0, 0, 128, 255 },
    NamedColor { "teal", 0, 128, 128, 255 },      NamedColor { "maroon", 128, 0, 0, 255 },
    NamedColor { "olive", 128, 128, 0, 255 },     NamedColor { "transparent", 0, 0, 0, 0 },
};

// The whole text must be one decimal number in range. "12px" fails because from_chars stops before
// the end, "+5" and " 5" fail at the first character, and a number too big for int fails through
// the error code.
std::optional<int> parse_int(std::string_view text, int minimum, int maximum) {
    int value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

// A [font=...] path names a file among the game's resources; texts from
// timelines or saves never reach outside it.
std::optional<std::string> resource_font_path(std::string_view text) {
    // A colon anywhere is refused, which covers drive letters and URL schemes, and so is ".."
    // anywhere, even inside a file name such as "a..b.ttf". Control characters are refused too.
    if (text.empty() || text.front() == '/' || text.front() == '\\' || text.find(':') != std::string_view::npos
        || text.find("..") != std::string_view::npos
        || std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return std::nullopt;
    return paths::resource(text).string();
}

// One open tag. The argument is kept as an owned copy so that close_tag() can apply the tag again
// on a different style; style_after is the complete style, including all tags below it on the
// stack.
struct Tag {
    std::string name;
    std::optional<std::string> argument;
    TextStyle style_after;
};

// Applies a well-formed opening tag to a style; false when the tag is unknown
// or its argument is not valid.
bool apply_tag(std::string_view name, std::optional<std::string_view> argument, TextStyle& style) {
    // Tags without a value refuse any argument, even an empty one: [b=] stays text.
    auto flag = [&](bool& field) {
        if (argument)
            return false;
        field = true;
        return true;
    };
    auto color = [&](auto assign) {
        if (!argument)
            return false;
        auto parsed = parse_text_color(*argument);
        if (!parsed)
            return false;
        assign(*parsed);
        return true;
    };
    auto alignment = [&](TextAlignment value) {
        if (argument)
            return false;
        style.alignment = value;
        return true;
    };
    // Names are compared exactly, so [B] is not a tag. In every branch the style changes only once
    // the argument has been accepted.
    if (name == "b") return flag(style.bold);
    if (name == "i") return flag(style.italic);
    if (name == "u") return flag(style.underline);
    if (name == "s") return flag(style.strike);
    if (name == "left") return alignment(TextAlignment::Left);
    if (name == "center") return alignment(TextAlignment::Center);
    if (name == "right") return alignment(TextAlignment::Right);
    if (name == "color") return color([&](Color c) { style.color = c; });
    if (name == "bg_color") return color([&](Color c) { style.background = c; });
    if (name == "outline_color") return color([&](Color c) { style.outline_color = c; });
    if (name == "outline_size" || name == "font_size") {
        if (!argument)
            return false;
        // An outline size may be 0, which lets an inner tag switch off an outer outline, while a
        // font size starts at 1.
        bool is_size = name == "font_size";
        auto value = parse_int(*argument, is_size ? 1 : 0, is_size ? max_markup_font_size : max_markup_outline_size);
        if (!value)
            return false;
        (is_size ? style.font_size : style.outline_size) = *value;
        return true;
    }
    if (name == "font") {
        if (!argument)
            return false;
        auto path = resource_font_path(*argument);
        if (!path)
            return false;
        // Only the form of the path is checked here, not that the file exists. The face is
        // replaced as a whole, so bold or italic faces named by the base style no longer apply
        // inside the tag.
        style.face = FontFace::file(*path);
        return true;
    }
    return false;
}

class Parser {
public:
    explicit Parser(TextStyle const& base) : m_base(base) { }

    // Good for one call per Parser, because the result is moved out at the end. Tags still open
    // when the source ends simply style the text up to there.
    RichText run(std::string_view source) {
        size_t pos = 0;
        while (pos < source.size()) {
            if (source[pos] == '[') {
                size_t close = source.find(']', pos + 1);
                if (close != std::string_view::npos) {
                    std::string_view inner = source.substr(pos + 1, close - pos - 1);
                    // An inner '[' means this bracket cannot be the tag's start. In "[a [b]x" the
                    // first '[' becomes text, and the scan goes on one character later and still
                    // finds [b].
                    if (inner.find('[') == std::string_view::npos && take_tag(inner)) {
                        pos = close + 1;
                        continue;
                    }
                }
            }
            if (static_cast<unsigned char>(source[pos]) < 0x80) {
                m_pending.push_back(source[pos]);
                ++pos;
            } else {
                // Re-encoding turns malformed bytes into U+FFFD, so spans cut
                // at tags count the same characters as the whole text.
                utf8::append(m_pending, utf8::decode(source, pos));
            }
        }
        flush();
        return std::move(m_result);
    }

private:
    // The reference points into the stack or to the base style, so it must not be held across a
    // push or an erase.
    TextStyle const& current() const { return m_stack.empty() ? m_base : m_stack.back().style_after; }

    // Handles the text between two brackets. On false nothing has changed, which run() relies on
    // to treat the bracket as text.
    bool take_tag(std::string_view inner) {
        if (inner == "lb" || inner == "rb") {
            // The bracket joins the pending text without a flush, since the style stays the same,
            // and it is never scanned as markup.
            m_pending.push_back(inner == "lb" ? '[' : ']');
            return true;
        }
        if (!inner.empty() && inner.front() == '/')
            return close_tag(inner.substr(1));
        // Only the first '=' separates, so the argument itself may contain more of them.
        auto equals = inner.find('=');
        std::string_view name = inner.substr(0, equals);
        std::optional<std::string_view> argument;
        if (equals != std::string_view::npos)
            argument = inner.substr(equals + 1);
        // Works on a copy, so a refused tag cannot leave a half-changed style behind.
        TextStyle style = current();
        if (!apply_tag(name, argument, style))
            return false;
        flush();
        m_stack.push_back({ std::string(name), argument ? std::optional<std::string>(*argument) : std::nullopt, std::move(style) });
        return true;
    }

    // Closes the innermost open tag of that name; tags opened inside it stay
    // open (so [b][i]x[/b]y keeps y italic).
    bool close_tag(std::string_view name) {
        auto it = std::find_if(m_stack.rbegin(), m_stack.rend(), [&](Tag const& tag) { return tag.name == name; });
        if (it == m_stack.rend())
            return false;
        flush();
        // Converts the reverse iterator to a forward index. With [b][i] open and b being closed,
        // the distance to rend() is 1, giving index 0.
        size_t at = size_t(std::distance(it, m_stack.rend())) - 1;
        m_stack.erase(m_stack.begin() + long(at));
        // Each style was built on the one below it, so all styles above the removed tag are
        // rebuilt from there. After [color=red][b]x[/color], b is applied to the base style again,
        // and what follows is bold in the base colour.
        for (size_t i = at; i < m_stack.size(); ++i) {
            TextStyle style = i == 0 ? m_base : m_stack[i - 1].style_after;
            auto const& tag = m_stack[i];
            std::optional<std::string_view> argument;
            if (tag.argument)
                argument = *tag.argument;
            // The result can be ignored: the same name and argument were accepted when the tag was
            // opened, and acceptance does not depend on the style.
            apply_tag(tag.name, argument, style);
            m_stack[i].style_after = std::move(style);
        }
        return true;
    }

    // Moves the pending text into the result under the current style, so it has to run before the
    // stack changes.
    void flush() {
        if (m_pending.empty())
            return;
        m_result.parsed_text += m_pending;
        TextStyle const& style = current();
        // Tags that close and reopen the same style do not split a span: [b]a[/b][b]c[/b] gives
        // one bold span "ac".
        if (!m_result.spans.empty() && m_result.spans.back().style == style)
            m_result.spans.back().text += m_pending;
        else
            m_result.spans.push_back({ m_pending, style });
        m_pending.clear();
    }

    // Held by reference, so the base style must outlive the parser; spans get their own copies.
    TextStyle const& m_base;
    std::vector<Tag> m_stack;
    std::string m_pending;
    RichText m_result;
};

} // namespace

std::optional<Color> parse_text_color(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    // A lone '#' and any hex form containing spaces, commas or parentheses are refused before
    // Color::parse() sees them.
    if (text.front() == '#')
        return text.size() > 1 && text.find_first_of(" ,()") == std::string_view::npos ? Color::parse(text) : std::nullopt;
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (auto const& named : named_colors) {
        if (named.name == lower)
            return Color::from_rgba8(named.r, named.g, named.b, named.a);
    }
    return std::nullopt;
}

RichText parse_bbcode(std::string_view source, TextStyle const& base) {
    return Parser(base).run(source);
}

// The base style has no influence on which tags are accepted, so the default one gives the same
// text as any other.
std::string bbcode_parsed_text(std::string_view source) {
    return parse_bbcode(source).parsed_text;
}

} // namespace engine
