/*
 * Compiles the source text of a timeline into one flat list of events in which blocks have become
 * jumps between indices. parse_timeline() cuts the source into numbered lines, build_blocks()
 * nests them by indentation, and the Compiler walks the nested lines, emitting events and patching
 * targets once the index after a block is known. Jumps to labels wait until run() has compiled
 * everything, because a label may stand further down. A bad line is logged and counted, and
 * compiling goes on, so one pass can report many errors. The lines are views into the source,
 * which must stay alive during the whole pass.
 */
#include "narrova/timeline/parser.h"

#include <charconv>
#include <cmath>

#include "engine/core/log.h"

namespace narrova {

using engine::Value;

// There is no default case, so a compiler that checks switches over enums can point at a kind
// without a name. The "?" covers values outside the enum.
std::string_view event_kind_name(EventKind kind) {
    switch (kind) {
    case EventKind::Text: return "text";
    case EventKind::Character: return "character";
    case EventKind::Choice: return "choice";
    case EventKind::Set: return "set";
    case EventKind::Branch: return "branch";
    case EventKind::Jump: return "jump";
    case EventKind::Label: return "label";
    case EventKind::Background: return "background";
    case EventKind::Audio: return "audio";
    case EventKind::StopAudio: return "stop";
    case EventKind::Wait: return "wait";
    case EventKind::Call: return "call";
    case EventKind::End: return "end";
    }
    return "?";
}

namespace {

// Blocks deeper than this are kept flat, so that no input can recurse without bound.
constexpr int MAX_BLOCK_DEPTH = 32;
// Upper bound for waits, fades and background transitions, applied by parse_seconds().
constexpr double MAX_SECONDS = 3600;

constexpr std::string_view FULL_WIDTH_COLON = "\xEF\xBC\x9A";      // ：
constexpr std::string_view FULL_WIDTH_OPEN_PAREN = "\xEF\xBC\x88";  // （
constexpr std::string_view FULL_WIDTH_CLOSE_PAREN = "\xEF\xBC\x89"; // ）

// Also removes '\r', so lines ending in CR LF read the same as lines ending in LF.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The whole text must be the number: "3s" stops before the end and is refused. from_chars accepts
// "inf" and "nan", which is why isfinite is needed; it does not accept a leading "+".
std::optional<double> parse_number(std::string_view s) {
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> parse_seconds(std::string_view s) {
    auto v = parse_number(s);
    if (!v || *v < 0 || *v > MAX_SECONDS)
        return std::nullopt;
    return v;
}

// '/' is refused because jump uses it to separate timeline and label. Bytes above 0x7f pass, so
// names may be written in any script.
bool is_plain_word(std::string_view s) {
    if (s.empty())
        return false;
    for (unsigned char c : s)
        if (c <= ' ' || c == '/' || c == '"' || c == '\\' || c == 0x7f)
            return false;
    return true;
}

// `indent` is in columns. The lines first come as a flat list with no children, and build_blocks()
// moves them into a tree.
struct SourceLine {
    int number { 0 };
    int indent { 0 };
    std::string_view text;
    std::vector<SourceLine> children;
};

// Splits a command's arguments at blanks; "double quotes" keep blanks inside one word.
std::optional<std::vector<std::string>> split_words(std::string_view s, std::string& error) {
    std::vector<std::string> words;
    size_t i = 0;
    while (true) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        if (i >= s.size())
            return words;
        std::string word;
        if (s[i] == '"') {
            ++i;
            bool closed = false;
            while (i < s.size()) {
                // Inside quotes a backslash takes the next character as it is, so \" puts a quote
                // into the word and \n is just the letter n.
                if (s[i] == '\\' && i + 1 < s.size()) {
                    word += s[i + 1];
                    i += 2;
                    continue;
                }
                if (s[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                word += s[i++];
            }
            if (!closed) {
                error = "unterminated quoted text";
                return std::nullopt;
            }
        } else {
            // Outside quotes only a blank ends a word, so the quote in a"b is an ordinary
            // character. The word also loses its outer quotes above, so callers cannot tell "at"
            // in quotes from a bare at.
            while (i < s.size() && s[i] != ' ' && s[i] != '\t')
                word += s[i++];
        }
        words.push_back(std::move(word));
    }
}

// Splits call arguments at the commas outside quotes and brackets.
std::vector<std::string_view> split_arguments(std::string_view s) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    int depth = 0;
    // The quote character that is open, or 0 outside quotes. Both kinds and the backslash count,
    // as in the expression tokenizer, so that "a,b" stays one argument.
    char quote = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ',' && depth == 0) {
            parts.push_back(trim(s.substr(start, i - start)));
            start = i + 1;
        }
    }
    // The last part is added even when empty: "1," gives "1" and "", and Expression::parse then
    // reports the empty one.
    parts.push_back(trim(s.substr(start)));
    return parts;
}

// The dash needs a blank or the line's end after it, so "-5 degrees" is not an option. A lone "-"
// is one, and parse_option() reports its missing text.
bool is_option_line(std::string_view text) { return !text.empty() && text[0] == '-' && (text.size() == 1 || text[1] == ' ' || text[1] == '\t'); }

// The colon is optional: "if x" and "if x:" leave the same condition.
std::string_view strip_block_colon(std::string_view s) {
    s = trim(s);
    if (s.ends_with(':'))
        s.remove_suffix(1);
    else if (s.ends_with(FULL_WIDTH_COLON))
        s.remove_suffix(FULL_WIDTH_COLON.size());
    return trim(s);
}

// Good for one run, since run() moves the timeline out. Events are remembered by index and not by
// pointer, because emit() can make the vector reallocate.
class Compiler {
public:
    Compiler(std::string path, CharacterBook const& characters) : m_characters(characters) { m_timeline.path = std::move(path); }

    Timeline run(std::vector<SourceLine> const& lines) {
        compile_block(lines);
        // The labels are complete only now. A jump without a matching label is reported and keeps
        // the target -1.
        for (auto const& [index, line] : m_local_jumps) {
            auto& jump = std::get<JumpEvent>(m_timeline.events[size_t(index)].data);
            if (auto target = m_timeline.label_index(jump.label))
                jump.target = *target;
            else
                error(line, "no label '" + jump.label + "' in this timeline");
        }
        return std::move(m_timeline);
    }

    // Only logs and counts; callers decide what to skip. It is public because build_blocks() and
    // parse_timeline() report through it before run() starts.
    void error(int line, std::string_view reason) {
        ++m_timeline.error_count;
        engine::log::error(m_timeline.path + ":" + std::to_string(line) + ": " + std::string(reason));
    }

private:
    // Returns the new event's index, which callers keep to fill in its targets later.
    int emit(int line, Event::Data data) {
        m_timeline.events.push_back({ line, std::move(data) });
        return int(m_timeline.events.size()) - 1;
    }
    // The index the next event will get, used as the target "just after this block". When nothing
    // follows, that target equals the number of events.
    int next_index() const { return int(m_timeline.events.size()); }

    // The command word, when the line starts with one; else empty.
    static std::pair<std::string_view, std::string_view> command_of(std::string_view text) {
        static constexpr std::string_view commands[] = { "if", "elif", "else", "choice", "set", "join", "leave", "update",
            "label", "jump", "background", "music", "voice", "sound", "audio", "stop", "wait", "call", "end" };
        size_t n = 0;
        while (n < text.size() && ((text[n] >= 'a' && text[n] <= 'z') || (text[n] >= 'A' && text[n] <= 'Z')))
            ++n;
        // The letters must be followed by a blank, ':', '(' or the line's end. So "if(x)" is a
        // command, while "ending soon" and "end-to-end" are text. The match is case-sensitive, and
        // a command word before a colon wins over a speaker of that name.
        if (n == 0 || (n < text.size() && text[n] != ' ' && text[n] != '\t' && text[n] != ':' && text[n] != '('))
            return {};
        auto word = text.substr(0, n);
        for (auto c : commands)
            if (c == word)
                return { word, trim(text.substr(n)) };
        return {};
    }

    // Never returns null: a broken condition becomes a literal false, so the branch or option can
    // still be built and the lines in its block checked.
    ExpressionPtr condition(std::string_view text, int line) {
        std::string reason;
        auto expr = Expression::parse(text, reason);
        if (!expr) {
            error(line, "bad condition: " + reason);
            return Expression::literal(false);
        }
        return expr;
    }

    void compile_block(std::vector<SourceLine> const& lines) {
        for (size_t i = 0; i < lines.size(); ++i) {
            auto const& line = lines[i];
            auto [word, rest] = command_of(line.text);
            if (word == "if") {
                // compile_if() takes the following elif and else lines too and returns the last
                // one it used, from which the loop's ++i moves on.
                i = compile_if(lines, i);
                continue;
            }
            if (word == "elif" || word == "else") {
                // The block under the stray line is skipped with it.
                error(line.number, "'" + std::string(word) + "' without an 'if' before it");
                continue;
            }
            if (word == "choice") {
                compile_choice(line, rest);
                continue;
            }
            if (is_option_line(line.text))
                error(line.number, "an option ('- ...') must stand under 'choice'");
            else
                compile_simple(line, word, rest);
            // These lines stand under a line that opens no block. They are reported once, at the
            // first of them, and still compiled at this place, so that their own errors show and
            // their labels exist.
            if (!line.children.empty()) {
                error(line.children.front().number, "unexpected indentation");
                compile_block(line.children);
            }
        }
    }

    // Lays the branches out one after another. For "if a", one text, "else", one text: 0 is the
    // branch with else_target 3, 1 the first text, 2 a jump to 4, 3 the second text, and 4
    // whatever follows.
    size_t compile_if(std::vector<SourceLine> const& lines, size_t first) {
        std::vector<int> end_jumps;
        size_t i = first;
        for (; i < lines.size(); ++i) {
            auto [word, rest] = command_of(lines[i].text);
            bool opening = i == first;
            if ((opening && word == "if") || (!opening && word == "elif")) {
                int branch = emit(lines[i].number, BranchEvent { condition(strip_block_colon(rest), lines[i].number), -1 });
                compile_block(lines[i].children);
                // Leads from the end of this branch past the remaining ones. The else block needs
                // no such jump, as it already ends at the common end.
                end_jumps.push_back(emit(lines[i].number, JumpEvent {}));
                // Set after the jump is emitted, so that a false condition lands behind it, at the
                // next elif, the else or the end.
                std::get<BranchEvent>(m_timeline.events[size_t(branch)].data).else_target = next_index();
                continue;
            }
            if (!opening && word == "else") {
                if (!strip_block_colon(rest).empty())
                    error(lines[i].number, "'else' takes no condition (use 'elif')");
                compile_block(lines[i].children);
                // Marks the else line as used before the break; any other line leaves the chain
                // with `i` still on it.
                ++i;
            }
            break;
        }
        for (int j : end_jumps)
            std::get<JumpEvent>(m_timeline.events[size_t(j)].data).target = next_index();
        // The opening "if" always matches, so `i` is at least first + 1 here and the result never
        // lies before `first`.
        return i - 1;
    }

    // The choice event comes first, then each option's block followed by a jump to the end. With
    // two options of one line each: 0 is the choice, 1 and 3 are the texts and the option targets,
    // 2 and 4 are jumps to 5, and `end` is 5.
    void compile_choice(SourceLine const& line, std::string_view rest) {
        if (!strip_block_colon(rest).empty())
            error(line.number, "'choice' takes nothing after it; put the question on the line before");
        int choice = emit(line.number, ChoiceEvent {});
        std::vector<ChoiceOption> options;
        std::vector<int> end_jumps;
        for (auto const& child : line.children) {
            if (!is_option_line(child.text)) {
                error(child.number, "only options ('- ...') stand under 'choice'");
                // The wrong line is dropped together with its block.
                continue;
            }
            auto option = parse_option(trim(child.text.substr(1)), child.number);
            option.target = next_index();
            compile_block(child.children);
            end_jumps.push_back(emit(child.number, JumpEvent {}));
            // An option without text was reported by parse_option(). Its block is compiled all the
            // same, but the option is not offered.
            if (!option.text.empty())
                options.push_back(std::move(option));
        }
        if (options.empty())
            error(line.number, "'choice' without options");
        for (int j : end_jumps)
            std::get<JumpEvent>(m_timeline.events[size_t(j)].data).target = next_index();
        // Taken only after the last emit(), since a reference from before could point into freed
        // storage.
        auto& event = std::get<ChoiceEvent>(m_timeline.events[size_t(choice)].data);
        event.options = std::move(options);
        event.end = next_index();
    }

    // "- text", "- text [if cond]", "- text [if cond else disabled]", "- text [disabled]".
    ChoiceOption parse_option(std::string_view text, int line) {
        ChoiceOption option;
        if (text.ends_with(']')) {
            auto open = text.rfind('[');
            // For "Go [disabled]" the size is 13 and `open` is 3, so 13 - 3 - 2 = 8 characters lie
            // between the brackets. Brackets with other content remain part of the text, as in
            // "Open [b]now[/b]".
            auto inside = open == std::string_view::npos ? std::string_view() : trim(text.substr(open + 1, text.size() - open - 2));
            if (inside == "disabled") {
                option.always_disabled = true;
                text = trim(text.substr(0, open));
            } else if (inside.starts_with("if ") || inside.starts_with("if\t") || inside.starts_with("if(")) {
                // Drops just the word "if", so for "if(x)" the bracket stays with the condition.
                auto cond = trim(inside.substr(2));
                constexpr std::string_view else_disabled = "else disabled";
                if (cond.ends_with(else_disabled)) {
                    auto before = cond.substr(0, cond.size() - else_disabled.size());
                    // Demands a blank before "else", so a name that merely ends in those letters
                    // is not cut. From "key else disabled" the condition "key" remains.
                    if (before.empty() || before.back() == ' ' || before.back() == '\t') {
                        option.disabled_when_false = true;
                        cond = trim(before);
                    }
                }
                option.condition = condition(cond, line);
                text = trim(text.substr(0, open));
            }
        }
        // Reported here but returned anyway; compile_choice() leaves the option out.
        if (text.empty())
            error(line, "an option needs a text");
        option.text = std::string(text);
        return option;
    }

    void compile_simple(SourceLine const& line, std::string_view word, std::string_view rest) {
        int n = line.number;
        if (word.empty()) {
            compile_text(line);
            return;
        }
        // "set" and "call" get the raw rest of the line, because split_words() would strip the
        // quotes their expressions need.
        if (word == "set") {
            compile_set(n, rest);
            return;
        }
        if (word == "call") {
            compile_call(n, rest);
            return;
        }
        std::string reason;
        auto words_opt = split_words(rest, reason);
        if (!words_opt) {
            error(n, std::string(word) + ": " + reason);
            return;
        }
        auto const& words = *words_opt;
        if (word == "join" || word == "update")
            compile_character(n, word == "join" ? CharacterAction::Join : CharacterAction::Update, words);
        else if (word == "leave")
            compile_leave(n, words);
        else if (word == "label")
            compile_label(n, words);
        else if (word == "jump")
            compile_jump(n, words);
        else if (word == "background")
            compile_background(n, words);
        else if (word == "music" || word == "voice" || word == "sound" || word == "audio")
            compile_audio(n, word, words);
        else if (word == "stop")
            compile_stop(n, words);
        else if (word == "wait") {
            auto seconds = words.size() == 1 ? parse_seconds(words[0]) : std::nullopt;
            if (!seconds)
                error(n, "wait: expected a number of seconds (0-3600)");
            else
                emit(n, WaitEvent { *seconds });
        } else if (word == "end") {
            if (!words.empty())
                error(n, "end: takes nothing after it");
            // Emitted even after the error above, so the timeline still ends here.
            emit(n, EndEvent {});
        }
    }

    void compile_text(SourceLine const& line) {
        auto text = line.text;
        // A leading backslash keeps "\end", "\# note" or "\- item" from being taken as a command,
        // comment or option, and is removed here. The rest is still searched for a speaker.
        if (text.starts_with('\\'))
            text.remove_prefix(1);
        TextEvent event;
        size_t colon = text.find(':');
        size_t wide = text.find(FULL_WIDTH_COLON);
        // npos is the largest size_t, so min() gives the first colon of either kind and npos only
        // when there is none.
        size_t split = std::min(colon, wide);
        if (split != std::string_view::npos) {
            auto name = trim(text.substr(0, split));
            // The ASCII colon is one byte long, the full-width one three.
            auto said = trim(text.substr(split + (split == wide ? FULL_WIDTH_COLON.size() : 1)));
            std::string_view portrait;
            // The closing bracket must be of the same kind as the opening one. In "Ann(sad)" the
            // bracket is at 3 and the size is 8, so the portrait has 8 - 1 - 3 - 1 = 3 characters
            // and the name becomes "Ann".
            for (auto [open, close] : { std::pair { std::string_view("("), std::string_view(")") },
                     std::pair { FULL_WIDTH_OPEN_PAREN, FULL_WIDTH_CLOSE_PAREN } }) {
                auto at = name.find(open);
                if (name.ends_with(close) && at != std::string_view::npos) {
                    portrait = trim(name.substr(at + open.size(), name.size() - close.size() - at - open.size()));
                    name = trim(name.substr(0, at));
                    break;
                }
            }
            Character const* character = nullptr;
            bool ad_hoc = name.starts_with('@') && name.size() > 1;
            if (!ad_hoc && !name.empty())
                character = m_characters.find(name);
            // Only "@Name" or a character in the book makes a speaker. Otherwise the line stays
            // whole: "Time: 10:30" is plain text unless a character is called Time.
            if (ad_hoc || character) {
                if (said.empty()) {
                    error(line.number, "nothing said after the speaker's name");
                    return;
                }
                // A bad portrait costs the portrait, not the line. Speakers written with "@" have
                // no book entry, so any portrait given for them is refused.
                if (!portrait.empty() && (!character || !character->has_portrait(portrait))) {
                    error(line.number, "unknown portrait '" + std::string(portrait) + "' for " + std::string(name));
                    portrait = {};
                }
                // The name may have been a display name; the event stores the id.
                event.speaker = ad_hoc ? std::string(name.substr(1)) : character->id;
                event.ad_hoc = ad_hoc;
                event.portrait = std::string(portrait);
                event.text = std::string(said);
                emit(line.number, std::move(event));
                return;
            }
        }
        event.text = std::string(text);
        emit(line.number, std::move(event));
    }

    void compile_set(int n, std::string_view rest) {
        auto eq = rest.find('=');
        if (eq == std::string_view::npos || eq == 0) {
            error(n, "set: expected 'set NAME = value' (or += / -=)");
            return;
        }
        SetOp op = SetOp::Assign;
        size_t name_end = eq;
        // For "x += 1", `eq` is 3 and the character at 2 is '+', so the name is cut at 2 and
        // trimmed to "x". The test for eq == 0 above keeps eq - 1 in range.
        if (rest[eq - 1] == '+' || rest[eq - 1] == '-') {
            op = rest[eq - 1] == '+' ? SetOp::Add : SetOp::Subtract;
            --name_end;
        }
        auto name = trim(rest.substr(0, name_end));
        if (!is_variable_name(name)) {
            error(n, "set: '" + std::string(name) + "' is not a variable name");
            return;
        }
        std::string reason;
        // Everything after the first "=" is the value, so "set a = b == c" stores the result of
        // the comparison.
        auto value = Expression::parse(rest.substr(eq + 1), reason);
        if (!value) {
            error(n, "set: bad value: " + reason);
            return;
        }
        emit(n, SetEvent { std::string(name), op, value });
    }

    void compile_call(int n, std::string_view rest) {
        auto open = rest.find('(');
        // Without a bracket `open` is npos and the whole rest is the name, giving a call with no
        // arguments.
        auto name = trim(rest.substr(0, open));
        if (!is_variable_name(name)) {
            error(n, "call: expected an operation name like 'UILayer.open_tarot'");
            return;
        }
        CallEvent event { std::string(name), {} };
        if (open != std::string_view::npos) {
            // The last ')' is taken, because arguments may hold brackets or a ')' in quotes.
            auto close = rest.rfind(')');
            if (close == std::string_view::npos || close < open) {
                error(n, "call: missing ')'");
                return;
            }
            if (!trim(rest.substr(close + 1)).empty()) {
                error(n, "call: text after ')'");
                return;
            }
            auto inside = trim(rest.substr(open + 1, close - open - 1));
            if (!inside.empty()) {
                for (auto part : split_arguments(inside)) {
                    std::string reason;
                    auto arg = Expression::parse(part, reason);
                    if (!arg) {
                        error(n, "call: bad argument '" + std::string(part) + "': " + reason);
                        return;
                    }
                    // "-3" passes because the expression parser folds it into a literal, while "1
                    // + 2" is refused. Variables are stored as expressions, not evaluated here.
                    if (!arg->is_literal() && !arg->is_variable()) {
                        error(n, "call: arguments are literals or variable names only");
                        return;
                    }
                    event.arguments.push_back(arg);
                }
            }
        }
        emit(n, std::move(event));
    }

    // The pointer leads into the book's own list and is used only while the line is compiled;
    // events keep the id.
    Character const* character_named(int n, std::string_view command, std::string const& name) {
        auto const* c = m_characters.find(name);
        if (!c)
            error(n, std::string(command) + ": unknown character '" + name + "'");
        return c;
    }

    // join|update NAME [PORTRAIT] [at POSITION]
    void compile_character(int n, CharacterAction action, std::vector<std::string> const& words) {
        std::string_view command = action == CharacterAction::Join ? "join" : "update";
        if (words.empty()) {
            error(n, std::string(command) + ": expected a character");
            return;
        }
        auto const* c = character_named(n, command, words[0]);
        if (!c)
            return;
        CharacterEvent event { action, c->id, false, {}, std::nullopt };
        size_t i = 1;
        // The portrait is optional, so "at" in this place begins the position instead.
        if (i < words.size() && words[i] != "at") {
            if (!c->has_portrait(words[i])) {
                error(n, std::string(command) + ": unknown portrait '" + words[i] + "' for " + c->display_name);
                return;
            }
            event.portrait = words[i++];
        }
        if (i < words.size()) {
            // "at" and its value must be the last two words. In "join ann sad at left" there are
            // four words and `i` is 2, so 2 + 2 == 4 holds and the position is 0; a further word
            // makes it fail.
            auto position = i + 2 == words.size() && words[i] == "at" ? parse_position(words[i + 1]) : std::nullopt;
            if (!position) {
                error(n, std::string(command) + ": expected 'at left|center|right' or 'at N' after the character");
                return;
            }
            event.position = position;
        }
        if (action == CharacterAction::Update && event.portrait.empty() && !event.position) {
            error(n, "update: give a portrait, a position or both");
            return;
        }
        emit(n, std::move(event));
    }

    void compile_leave(int n, std::vector<std::string> const& words) {
        if (words.size() != 1) {
            error(n, "leave: expected one character, or 'all'");
            return;
        }
        // Tested before the lookup, so "all" here always means everyone, even if a character bears
        // that name.
        if (words[0] == "all") {
            emit(n, CharacterEvent { CharacterAction::Leave, {}, true, {}, std::nullopt });
            return;
        }
        if (auto const* c = character_named(n, "leave", words[0]))
            emit(n, CharacterEvent { CharacterAction::Leave, c->id, false, {}, std::nullopt });
    }

    void compile_label(int n, std::vector<std::string> const& words) {
        if (words.size() != 1 || !is_plain_word(words[0])) {
            error(n, "label: expected one name without blanks or '/'");
            return;
        }
        // The first definition stays. Labels inside nested blocks share this one table, so a name
        // must be unique in the whole timeline.
        if (m_timeline.labels.contains(words[0])) {
            error(n, "label: '" + words[0] + "' is already defined");
            return;
        }
        m_timeline.labels[words[0]] = emit(n, LabelEvent { words[0] });
    }

    void compile_jump(int n, std::vector<std::string> const& words) {
        if (words.size() != 1) {
            error(n, "jump: expected LABEL, TIMELINE/LABEL or TIMELINE/");
            return;
        }
        auto const& target = words[0];
        auto slash = target.find('/');
        if (slash == std::string::npos) {
            if (!is_plain_word(target)) {
                error(n, "jump: bad label '" + target + "'");
                return;
            }
            // Remembered with its line number, so that run() can fill in the target or report
            // where the jump stands.
            m_local_jumps.emplace_back(emit(n, JumpEvent { {}, target, -1 }), n);
            return;
        }
        auto timeline = target.substr(0, slash);
        auto label = target.substr(slash + 1);
        // "ch2/" is accepted with an empty label. "/x" has no timeline name and "a/b/c" leaves a
        // '/' in the label, so both are refused.
        if (!is_plain_word(timeline) || (!label.empty() && !is_plain_word(label))) {
            error(n, "jump: bad target '" + target + "'");
            return;
        }
        // Not added to m_local_jumps: the label belongs to another timeline, so the target stays
        // -1.
        emit(n, JumpEvent { timeline, label, -1 });
    }

    // background PATH|none [with TRANSITION [SECONDS]]
    void compile_background(int n, std::vector<std::string> const& words) {
        if (words.empty()) {
            error(n, "background: expected an image path or 'none'");
            return;
        }
        BackgroundEvent event;
        if (words[0] != "none") {
            if (!is_safe_resource_path(words[0])) {
                error(n, "background: '" + words[0] + "' is not a resource path");
                return;
            }
            event.path = words[0];
        }
        if (words.size() > 1) {
            // The size is tested before words[2] is read, as the conditions run from left to
            // right.
            if (words[1] != "with" || words.size() < 3 || words.size() > 4 || !is_plain_word(words[2])) {
                error(n, "background: expected 'with TRANSITION [SECONDS]' after the path");
                return;
            }
            event.transition = words[2];
            // Half a second, used when a transition is named without a duration.
            event.duration = 0.5;
            if (words.size() == 4) {
                auto seconds = parse_seconds(words[3]);
                if (!seconds) {
                    error(n, "background: bad duration '" + words[3] + "'");
                    return;
                }
                event.duration = *seconds;
            }
        }
        emit(n, std::move(event));
    }

    // music|voice|sound PATH [options] or audio CHANNEL PATH [options];
    // options: volume DB, fade SECONDS, loop, once, bus NAME.
    void compile_audio(int n, std::string_view command, std::vector<std::string> const& words) {
        AudioEvent event;
        size_t i = 0;
        if (command == "audio") {
            if (words.empty() || !is_variable_name(words[0])) {
                error(n, "audio: expected a channel name, then a path");
                return;
            }
            event.channel = words[i++];
        } else {
            // For music, voice and sound the command word itself is the channel name.
            event.channel = std::string(command);
        }
        if (i >= words.size() || !is_safe_resource_path(words[i])) {
            error(n, std::string(command) + ": expected an audio resource path");
            return;
        }
        event.path = words[i++];
        while (i < words.size()) {
            auto const& option = words[i++];
            // These two stand alone; the other options take the word after them as their argument.
            if (option == "loop" || option == "once") {
                // Only options that were written get into `overrides`, so an absent key means the
                // line did not say.
                event.overrides.set("loop", option == "loop");
                continue;
            }
            if (i >= words.size()) {
                error(n, std::string(command) + ": unknown option '" + option + "'");
                return;
            }
            auto const& argument = words[i++];
            if (option == "volume") {
                auto db = parse_number(argument);
                if (!db || *db < -80 || *db > 24) {
                    error(n, std::string(command) + ": volume is in dB, -80 to 24");
                    return;
                }
                event.overrides.set("volume", *db);
            } else if (option == "fade") {
                auto seconds = parse_seconds(argument);
                if (!seconds) {
                    error(n, std::string(command) + ": bad fade '" + argument + "'");
                    return;
                }
                event.overrides.set("fade", *seconds);
            } else if (option == "bus") {
                if (!is_variable_name(argument)) {
                    error(n, std::string(command) + ": bad bus name '" + argument + "'");
                    return;
                }
                event.overrides.set("audio_bus", argument);
            } else {
                error(n, std::string(command) + ": unknown option '" + option + "'");
                return;
            }
        }
        emit(n, std::move(event));
    }

    // stop CHANNEL|all [fade SECONDS]
    void compile_stop(int n, std::vector<std::string> const& words) {
        if (words.empty() || (words[0] != "all" && !is_variable_name(words[0]))) {
            error(n, "stop: expected a channel name or 'all'");
            return;
        }
        // An empty channel stands for all of them. It cannot clash with a channel name, since
        // is_variable_name() refuses an empty one.
        StopAudioEvent event { words[0] == "all" ? std::string() : words[0], 0 };
        if (words.size() > 1) {
            auto seconds = words.size() == 3 && words[1] == "fade" ? parse_seconds(words[2]) : std::nullopt;
            if (!seconds) {
                error(n, "stop: expected 'fade SECONDS' after the channel");
                return;
            }
            event.fade = *seconds;
        }
        emit(n, std::move(event));
    }

    CharacterBook const& m_characters;
    Timeline m_timeline;
    std::vector<std::pair<int, int>> m_local_jumps; // event index, line
};

// Takes lines from `flat` while they are indented deeper than the parent; `pos` is shared by all
// levels of the recursion. Siblings need not line up: with indents 0, 4, 2 the third line is
// deeper than 0 but not than 4, so it becomes a second child of the first.
std::vector<SourceLine> build_blocks(std::vector<SourceLine>& flat, size_t& pos, int parent_indent, int depth, Compiler& compiler) {
    std::vector<SourceLine> out;
    while (pos < flat.size() && flat[pos].indent > parent_indent) {
        SourceLine line = std::move(flat[pos++]);
        if (pos < flat.size() && flat[pos].indent > line.indent) {
            // The deeper lines are not consumed here. As they are also deeper than
            // `parent_indent`, the loop goes on to take them as siblings at this level.
            if (depth + 1 >= MAX_BLOCK_DEPTH)
                compiler.error(flat[pos].number, "blocks nested too deeply");
            else
                line.children = build_blocks(flat, pos, line.indent, depth + 1, compiler);
        }
        out.push_back(std::move(line));
    }
    return out;
}

} // namespace

Timeline parse_timeline(std::string_view source, std::string path, CharacterBook const& characters) {
    Compiler compiler(std::move(path), characters);
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first line's text.
    if (source.starts_with("\xEF\xBB\xBF"))
        source.remove_prefix(3);
    std::vector<SourceLine> flat;
    int number = 0;
    while (!source.empty() || number == 0) {
        auto end = source.find('\n');
        auto raw = source.substr(0, end);
        source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);
        // Counts blank and comment lines too, so messages give the line number of the source text.
        ++number;
        int indent = 0;
        size_t i = 0;
        // A tab counts as four columns wherever it stands, so one tab and four spaces nest alike.
        for (; i < raw.size() && (raw[i] == ' ' || raw[i] == '\t'); ++i)
            indent += raw[i] == '\t' ? 4 : 1;
        auto text = trim(raw.substr(i));
        // Dropped before the blocks are built, so a comment or blank line can neither open nor
        // close a block, whatever its indentation.
        if (text.empty() || text.starts_with('#'))
            continue;
        if (text.find('\0') != std::string_view::npos) {
            compiler.error(number, "the line holds a NUL character");
            continue;
        }
        flat.push_back({ number, indent, text, {} });
        if (source.empty())
            break;
    }
    size_t pos = 0;
    // The parent indent of -1 lets lines at column 0 count as children of the top level.
    auto blocks = build_blocks(flat, pos, -1, 0, compiler);
    return compiler.run(blocks);
}

// Words and numbers share one scale, so "center" and "1" are the same place. A number must fill
// the whole text and lie in 0 to 15: "2a", "-1" and "16" give nothing.
std::optional<int> parse_position(std::string_view text) {
    if (text == "left")
        return 0;
    if (text == "center" || text == "centre")
        return 1;
    if (text == "right")
        return 2;
    int value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || value < 0 || value > 15)
        return std::nullopt;
    return value;
}

// Accepts a relative path with '/' as separator and refuses ".", ".." and empty parts, so
// "a/../b", "a//b" and "/a" all fail. It looks at the text alone and does not check whether the
// file exists.
bool is_safe_resource_path(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find("://") != std::string_view::npos)
        return false;
    for (unsigned char c : path)
        if (c < ' ' || c == '\\' || c == 0x7f || c == ':')
            return false;
    size_t start = 0;
    // The "<=" matters for a trailing slash: in "a/" the second round starts at 2, the size of the
    // path, and finds an empty part, which is refused.
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        auto part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == ".." || part == "." || part.empty())
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

} // namespace narrova
