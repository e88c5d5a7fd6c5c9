// The scripted mode of the game: reads a script, one command a line, and
// plays it against the running game (see docs/engine.md, "Test driver").
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/task.h"
#include "engine/core/value.h"

namespace engine {
class Control;
class UiRenderer;
} // namespace engine

namespace app {

// Splits a line as a shell does: spaces separate words, quotes group them,
// a backslash escapes the next character, # outside quotes starts a comment.
std::vector<std::string> split_words(std::string const& line);

// Compares a node's property with the text a script expects: numbers and
// vectors with a small tolerance, everything else as text.
bool values_match(engine::Value const& actual, std::string const& expected);

class ScriptRunner : public engine::Node {
public:
    struct Line {
        int number;
        std::string text;
        std::vector<std::string> words;
    };

    ScriptRunner(std::vector<Line> lines, engine::UiRenderer* renderer);
    static std::optional<std::vector<Line>> read(std::string const& path, std::string& error);

    std::string_view class_name() const override { return "ScriptRunner"; }

    engine::Task<> run();
    bool finished() const { return m_finished; }
    int failures() const { return m_failures; }

    // Reads a story variable; set up by whoever owns the dialogue runner.
    std::function<std::optional<engine::Value>(std::string const& name)> read_variable;

    // TARGET: %Unique or /root/path, with /Child and /#N steps after it.
    engine::Node* resolve_target(std::string const& target) const;
    // A property as `expect` sees it (visible, visible_self, exists, ...).
    std::optional<engine::Value> read_property(engine::Node* node, std::string const& property) const;

private:
    engine::Task<bool> execute(Line const& line);
    engine::Task<> wait_frames(int frames);
    engine::Task<> click_at(engine::Vec2 point, engine::MouseButton button);
    engine::Task<bool> press_key(std::string const& chord, std::string const& phase);
    engine::Task<bool> call_operation(Line const& line, bool wait);
    engine::Task<bool> screenshot(std::string const& path);
    void fail(Line const& line, std::string const& what);

    std::vector<Line> m_lines;
    engine::UiRenderer* m_renderer { nullptr };
    engine::Vec2 m_pointer { 960, 540 };
    int m_failures { 0 };
    bool m_finished { false };
};

} // namespace app
