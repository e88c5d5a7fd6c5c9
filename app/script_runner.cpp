/*
 * Reads a script into lists of words and plays it as a coroutine inside the frame loop. The lines
 * run in order, and commands that send input wait for frames, so the game can react before the
 * next line. Targets are looked up by name at each use, and no node is kept between commands. A
 * failed check is counted and reported but does not stop the script; the count decides the exit
 * status. The last pointer position is kept too, because motion events carry the distance from it.
 */
#include "app/script_runner.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/core/class_registry.h"
#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "engine/core/scene_tree.h"
#include "engine/io/paths.h"
#include "engine/render/image_codec.h"
#include "engine/ui/control.h"
#include "engine/ui/layer.h"
#include "engine/ui/ui_renderer.h"

namespace app {

using namespace engine;

namespace {

// Strict on purpose of the comparisons below: apart from spaces at the ends, the whole text must
// be a number. "1.5 " gives 1.5, while "1.5s" and "+1" give nothing.
std::optional<double> number_of(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

// "(x, y)" or "(r, g, b, a)" as numbers.
std::optional<std::vector<double>> tuple_of(std::string const& text) {
    if (text.size() < 2 || text.front() != '(' || text.back() != ')')
        return std::nullopt;
    std::vector<double> parts;
    std::string_view rest(text.data() + 1, text.size() - 2);
    while (true) {
        auto comma = rest.find(',');
        // Without a comma the count is npos and substr takes all that is left, so the last part
        // needs no code of its own. An empty part is no number, which refuses "()" and "(1,)".
        auto n = number_of(rest.substr(0, comma));
        if (!n)
            return std::nullopt;
        parts.push_back(*n);
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return parts;
}

// The tolerance is 0.001 up to a size of 1 and a thousandth of the expected value b above that:
// for 1920 a difference of up to 1.92 passes.
bool near(double a, double b) { return std::abs(a - b) <= 1e-3 * std::max(1.0, std::abs(b)); }

Value argument_value(std::string const& word) {
    // A word that reads as JSON becomes that value, so 3 is passed as a number. Anything else,
    // JSON text included, is passed as typed. Quotes in the script do not keep 3 as text, because
    // split_words has already removed them.
    if (auto parsed = parse_json(word); parsed && !parsed->is_text())
        return *parsed;
    return word;
}

// Depth first: a child is tested before its own subtree, and the first match in tree order wins.
// The scope itself is not tested.
Node* find_unique_deep(Node* scope, std::string_view name) {
    for (Node* c : scope->children()) {
        if (c->is_unique_name() && c->name() == name)
            return c;
        if (Node* found = find_unique_deep(c, name))
            return found;
    }
    return nullptr;
}

void collect_layers(Node* node, std::vector<Layer*>& out) {
    if (auto* layer = dynamic_cast<Layer*>(node))
        out.push_back(layer);
    for (Node* c : node->children())
        collect_layers(c, out);
}

} // namespace

// Quotes vanish from the result and join what touches them: a"b c"d is the single word ab cd.
// in_word is kept apart from the text so that "" still gives an empty word, which a script needs
// to expect an empty property. A quote left open runs to the end of the line.
std::vector<std::string> split_words(std::string const& line) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    char quote = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // Inside quotes spaces and # are plain characters. A backslash escapes in double quotes
        // only; in single quotes it stands for itself.
        if (quote) {
            if (c == quote)
                quote = 0;
            else if (c == '\\' && quote == '"' && i + 1 < line.size())
                word += line[++i];
            else
                word += c;
            continue;
        }
        // Only a # at the start of a word begins a comment, so a target such as %List/#2 stays
        // whole.
        if (c == '#' && !in_word)
            break;
        // Counting \r as a space keeps it out of the last word of scripts with Windows line ends.
        if (c == ' ' || c == '\t' || c == '\r') {
            if (in_word)
                words.push_back(std::move(word));
            word.clear();
            in_word = false;
            continue;
        }
        in_word = true;
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '\\' && i + 1 < line.size())
            word += line[++i];
        else
            word += c;
    }
    if (in_word)
        words.push_back(std::move(word));
    return words;
}

// Equal display text passes for every type. Only after that are numbers, vectors and colours
// compared by value, so 1 can match "1.0" and extra spaces in a tuple do not matter. Tuples of
// different length do not match.
bool values_match(Value const& actual, std::string const& expected) {
    std::string shown = actual.to_display();
    if (shown == expected)
        return true;
    if (actual.is_number()) {
        auto e = number_of(expected);
        return e && near(actual.as_real(), *e);
    }
    if (actual.is_vec2() || actual.is_color()) {
        auto a = tuple_of(shown);
        auto e = tuple_of(expected);
        if (!a || !e || a->size() != e->size())
            return false;
        for (size_t i = 0; i < a->size(); ++i)
            if (!near((*a)[i], (*e)[i]))
                return false;
        return true;
    }
    return false;
}

ScriptRunner::ScriptRunner(std::vector<Line> lines, UiRenderer* renderer) : Node("ScriptRunner"), m_lines(std::move(lines)), m_renderer(renderer) {
    // The script goes on while the game is paused.
    set_process_mode(ProcessMode::Always);
}

std::optional<std::vector<ScriptRunner::Line>> ScriptRunner::read(std::string const& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the script " + path;
        return std::nullopt;
    }
    std::vector<Line> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        auto words = split_words(text);
        // Blank and comment lines are dropped but still counted, so messages give the line number
        // of the file and execute can rely on a first word.
        if (!words.empty())
            lines.push_back({ number, text, std::move(words) });
    }
    return lines;
}

// Only records the failure; the caller decides whether to go on.
void ScriptRunner::fail(Line const& line, std::string const& what) {
    ++m_failures;
    std::fprintf(stderr, "script line %d: %s\n  %s\n", line.number, line.text.c_str(), what.c_str());
    log::error("script line " + std::to_string(line.number) + ": " + what);
}

Node* ScriptRunner::resolve_target(std::string const& target) const {
    auto* t = tree();
    if (!t || target.empty())
        return nullptr;
    if (target.front() == '/')
        return t->root()->get_node(target);
    // A path with neither / nor % in front starts at the current screen and finds nothing while
    // there is none.
    if (target.front() != '%')
        return t->current_screen() ? t->current_screen()->get_node(target) : nullptr;

    auto slash = target.find('/');
    // "%Menu/Child/#2" splits into the name "Menu" and the rest "Child/#2", which is followed from
    // the node found.
    std::string name = target.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    std::string rest = slash == std::string::npos ? std::string() : target.substr(slash + 1);

    // The order of the scopes decides which node wins when several share a name: the current
    // screen, then the UILayer service, then the layers.
    std::vector<Node*> scopes;
    if (t->current_screen())
        scopes.push_back(t->current_screen());
    if (Node* overlay = t->service("UILayer"))
        scopes.push_back(overlay);
    std::vector<Layer*> layers;
    collect_layers(t->root(), layers);
    // Highest order first; the stable sort leaves layers of equal order as they stand in the tree.
    std::stable_sort(layers.begin(), layers.end(), [](Layer* a, Layer* b) { return a->order() > b->order(); });
    for (Layer* l : layers)
        scopes.push_back(l);

    Node* found = nullptr;
    for (Node* scope : scopes)
        if ((found = scope->find_unique(name)))
            break;
    // The root joins after the first pass, so it serves only the deep search, and last. Each
    // scope's direct lookup is tried before any deep one, so a direct match in a low layer beats a
    // name nested deeper in the current screen.
    scopes.push_back(t->root());
    if (!found)
        for (Node* scope : scopes)
            if ((found = find_unique_deep(scope, name)))
                break;
    if (!found || rest.empty())
        return found;
    return found->get_node(rest);
}

std::optional<Value> ScriptRunner::read_property(Node* node, std::string const& property) const {
    // Answered before the null test, because it is the one property a missing node has. For the
    // others a missing node gives nullopt.
    if (property == "exists")
        return Value(node != nullptr);
    if (!node)
        return std::nullopt;
    auto* control = dynamic_cast<Control*>(node);
    // For a control this depends on its ancestors too, while visible_self reads its own flag.
    // Layers give the same answer to both, and other nodes count as visible.
    if (property == "visible") {
        if (control)
            return Value(control->is_visible_in_tree());
        if (auto* layer = dynamic_cast<Layer*>(node))
            return Value(layer->visible());
        return Value(true);
    }
    if (property == "visible_self") {
        if (control)
            return Value(control->visible());
        if (auto* layer = dynamic_cast<Layer*>(node))
            return Value(layer->visible());
        return Value(true);
    }
    if (property == "child_count")
        return Value(int64_t(node->child_count()));
    if (property == "name")
        return Value(node->name());
    if (property == "class")
        return Value(std::string(node->class_name()));
    if (property == "modulate_a")
        return get_property(*node, "modulate:a");
    return get_property(*node, property);
}

Task<> ScriptRunner::wait_frames(int frames) {
    for (int i = 0; i < frames; ++i)
        co_await next_frame();
}

// The motion goes first, so the pointer is in place before the press. Press and release fall in
// different frames, which lets the game see the button held, and the last wait leaves one more
// frame for what the click sets off.
Task<> ScriptRunner::click_at(Vec2 point, MouseButton button) {
    auto* t = tree();
    Vec2 before = m_pointer;
    m_pointer = point;
    t->push_input(InputEvent::mouse_motion(point, point - before));
    t->push_input(InputEvent::mouse_button(button, true, point));
    co_await next_frame();
    t->push_input(InputEvent::mouse_button(button, false, point));
    co_await next_frame();
    co_await next_frame();
}

// Takes known modifiers off the front and treats the rest as the key: "ctrl+shift+s" holds two
// modifiers around s. An empty phase presses and releases; "down" leaves the keys held until a
// later "up".
Task<bool> ScriptRunner::press_key(std::string const& chord, std::string const& phase) {
    uint16_t mods = MOD_NONE;
    std::vector<int32_t> mod_keys;
    std::string_view rest(chord);
    while (true) {
        auto plus = rest.find('+');
        // A plus at the very end is the key itself and no separator: in "ctrl++" the first one
        // splits off ctrl and the second remains as the key.
        if (plus == std::string_view::npos || plus + 1 >= rest.size())
            break;
        std::string mod(rest.substr(0, plus));
        for (auto& ch : mod)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (mod == "ctrl") { mods |= MOD_CTRL; mod_keys.push_back(key_from_name("Left Ctrl")); }
        else if (mod == "shift") { mods |= MOD_SHIFT; mod_keys.push_back(key_from_name("Left Shift")); }
        else if (mod == "alt") { mods |= MOD_ALT; mod_keys.push_back(key_from_name("Left Alt")); }
        else break;
        rest.remove_prefix(plus + 1);
    }
    int32_t key = key_from_name(rest);
    // Tested before any event is sent, so an unknown key leaves no modifier held down.
    if (key == 0)
        co_return false;
    auto* t = tree();
    bool down = phase.empty() || phase == "down";
    bool up = phase.empty() || phase == "up";
    if (down) {
        // Modifiers go down before the key and come up after it, as on a real keyboard.
        for (auto k : mod_keys)
            t->push_input(InputEvent::key(k, true, mods));
        t->push_input(InputEvent::key(key, true, mods));
        co_await next_frame();
    }
    if (up) {
        t->push_input(InputEvent::key(key, false, mods));
        for (auto k : mod_keys)
            t->push_input(InputEvent::key(k, false, MOD_NONE));
        co_await next_frame();
    }
    co_await next_frame();
    co_return true;
}

Task<bool> ScriptRunner::call_operation(Line const& line, bool wait) {
    if (line.words.size() < 2) {
        fail(line, "which operation?");
        co_return false;
    }
    auto const* op = Operations::instance().find(line.words[1]);
    if (!op) {
        fail(line, "no operation named " + line.words[1]);
        co_return false;
    }
    List args;
    for (size_t i = 2; i < line.words.size(); ++i)
        args.push_back(argument_value(line.words[i]));
    // "start" lets the operation run beside the script, and its result is not logged; "call" holds
    // the script until it ends.
    if (!wait) {
        start(op->run(std::move(args)));
        co_return true;
    }
    auto running = op->run(std::move(args));
    Value result = co_await std::move(running);
    log::info("script: " + line.words[1] + " -> " + result.to_display());
    co_return true;
}

Task<bool> ScriptRunner::screenshot(std::string const& path) {
    if (!m_renderer)
        co_return false;
    // The capture must be requested before the draw it is to catch. The draw is requested as well,
    // because a still screen is not redrawn and the wait below could go on without end.
    m_renderer->request_capture();
    tree()->request_draw();
    co_await frame_drawn();
    Image const& frame = m_renderer->last_frame();
    if (frame.is_empty())
        co_return false;
    co_return save_png(frame, path);
}

// Returns false for quit alone. A command that fails still returns true, so the script goes on
// with the next line.
Task<bool> ScriptRunner::execute(Line const& line) {
    auto const& w = line.words;
    auto const& cmd = w[0];
    // References, not copies: a temporary text inside a co_await expression is unsafe with GCC 12.
    static std::string const none;
    // Missing words read as empty text, which lets optional arguments fall back to their defaults.
    // The empty text is static so that a reference to it holds across waits.
    auto arg = [&](size_t i) -> std::string const& { return i < w.size() ? w[i] : none; };
    auto* t = tree();

    if (cmd == "wait_frames") {
        // A missing or unreadable count waits one frame, a negative one none, and a fraction is
        // cut off: 2.9 waits two.
        co_await wait_frames(std::max(0, int(number_of(arg(1)).value_or(1))));
    } else if (cmd == "wait_seconds") {
        double until = t->time() + number_of(arg(1)).value_or(0);
        // The small margin absorbs rounding in the summed steps, so a wait of 1 s at 1/60 s a step
        // does not run one frame over.
        while (t->time() < until - 1e-9)
            co_await next_frame();
    } else if (cmd == "wait_until") {
        double timeout = number_of(arg(4)).value_or(10.0);
        double until = t->time() + timeout;
        // Work off the main thread (writing a save) takes real time, which a
        // fixed-step run under a slow build outpaces: the wait ends only when
        // both the game's clock and the wall clock have run out.
        auto const wall_until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        while (true) {
            // Looked up again every frame, so the node may appear or be replaced during the wait.
            // The value is tested before the deadline, so even a timeout of 0 gets one look.
            auto value = read_property(resolve_target(arg(1)), arg(2));
            if (value && values_match(*value, arg(3)))
                break;
            if (t->time() >= until && std::chrono::steady_clock::now() >= wall_until) {
                fail(line, "still " + (value ? value->to_display() : std::string("no such node or property")) + " after " + (arg(4).empty() ? std::string("10") : arg(4)) + " s");
                break;
            }
            co_await next_frame();
        }
    } else if (cmd == "click") {
        auto* control = dynamic_cast<Control*>(resolve_target(arg(1)));
        if (!control || !control->is_visible_in_tree()) {
            fail(line, control ? arg(1) + " is not visible" : "no control " + arg(1));
        } else {
            Rect2 r = control->global_rect();
            // Clicks the centre: a control at (100, 200) of size (300, 60) is hit at (250, 230).
            co_await click_at(r.position + r.size * 0.5f, arg(2) == "right" ? MouseButton::Right : MouseButton::Left);
        }
    } else if (cmd == "click_at") {
        auto x = number_of(arg(1)), y = number_of(arg(2));
        if (!x || !y)
            fail(line, "click_at needs X and Y");
        else
            co_await click_at(Vec2(float(*x), float(*y)), arg(3) == "right" ? MouseButton::Right : MouseButton::Left);
    } else if (cmd == "move_to") {
        auto x = number_of(arg(1)), y = number_of(arg(2));
        if (!x || !y) {
            fail(line, "move_to needs X and Y");
        } else {
            Vec2 to { float(*x), float(*y) };
            // The distance is taken from the old position, so m_pointer may change only after
            // this.
            t->push_input(InputEvent::mouse_motion(to, to - m_pointer));
            m_pointer = to;
            co_await next_frame();
        }
    } else if (cmd == "key") {
        if (!co_await press_key(arg(1), arg(2)))
            fail(line, "unknown key " + arg(1));
    } else if (cmd == "wheel") {
        Vec2 at = m_pointer;
        if (!arg(2).empty()) {
            auto* control = dynamic_cast<Control*>(resolve_target(arg(2)));
            if (!control) {
                fail(line, "no control " + arg(2));
                co_return true;
            }
            Rect2 r = control->global_rect();
            at = r.position + r.size * 0.5f;
            t->push_input(InputEvent::mouse_motion(at, at - m_pointer));
            m_pointer = at;
        }
        // Any word other than "up" scrolls down. Press and release go out in the same frame, since
        // a wheel step has no held state.
        auto b = arg(1) == "up" ? MouseButton::WheelUp : MouseButton::WheelDown;
        t->push_input(InputEvent::mouse_button(b, true, at));
        t->push_input(InputEvent::mouse_button(b, false, at));
        co_await wait_frames(2);
    } else if (cmd == "expect") {
        Node* node = resolve_target(arg(1));
        // A missing node is let through for "exists", so a script can also expect that something
        // is not there.
        if (!node && arg(2) != "exists") {
            fail(line, "no node " + arg(1));
        } else {
            auto value = read_property(node, arg(2));
            if (!value)
                fail(line, arg(1) + " has no property " + arg(2));
            else if (!values_match(*value, arg(3)))
                fail(line, "expected " + arg(3) + ", found " + value->to_display());
        }
    } else if (cmd == "expect_screen") {
        if (t->current_screen_file() != arg(1))
            fail(line, "the screen is " + (t->current_screen_file().empty() ? std::string("(none)") : t->current_screen_file()));
    } else if (cmd == "expect_var") {
        // Without a reader set, every variable counts as missing.
        auto value = read_variable ? read_variable(arg(1)) : std::nullopt;
        if (!value)
            fail(line, "no story variable " + arg(1));
        else if (!values_match(*value, arg(2)))
            fail(line, "expected " + arg(2) + ", found " + value->to_display());
    } else if (cmd == "expect_file") {
        std::error_code ec;
        // With an error code given, exists does not throw, and a path that cannot be examined
        // counts as absent. Any third word but "absent" means the file should be there.
        bool present = std::filesystem::exists(paths::user_file(arg(1)), ec);
        bool want = arg(2) != "absent";
        if (present != want)
            fail(line, arg(1) + (present ? " exists" : " does not exist") + " in " + paths::user_dir().string());
    } else if (cmd == "call" || cmd == "start") {
        co_await call_operation(line, cmd == "call");
    } else if (cmd == "close_request") {
        t->notify_close_request();
        co_await next_frame();
    } else if (cmd == "focus") {
        t->notify_focus(arg(1) != "out");
        co_await next_frame();
    } else if (cmd == "screenshot") {
        if (!co_await screenshot(arg(1)))
            fail(line, "could not write the screenshot " + arg(1));
    } else if (cmd == "log") {
        std::string text;
        // Joins the split words with single spaces, so quotes and wider gaps between words are not
        // printed.
        for (size_t i = 1; i < w.size(); ++i)
            text += (i > 1 ? " " : "") + w[i];
        std::printf("%s\n", text.c_str());
        // Shows the line at once even when stdout is a pipe, where it would otherwise sit in the
        // buffer.
        std::fflush(stdout);
    } else if (cmd == "quit") {
        co_return false;
    } else {
        fail(line, "unknown command " + cmd);
    }
    co_return true;
}

Task<> ScriptRunner::run() {
    // Let the first screen set itself up before the first command.
    co_await next_frame();
    // The lines stay in the node unchanged, so the reference holds while a command waits over many
    // frames.
    for (auto const& line : m_lines) {
        if (!co_await execute(line))
            break;
    }
    // Set before the quit, so run_game takes the exit code as the script's own verdict.
    m_finished = true;
    tree()->quit(m_failures == 0 ? 0 : 1);
}

} // namespace app
