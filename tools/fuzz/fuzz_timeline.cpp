// Feeds arbitrary text to the timeline parser, then plays the result: every
// line shown, every choice taken by a byte of the input, waits counted down,
// suspended calls finished, and the full state saved, dumped, parsed and
// loaded into a second runner. Input that parses as JSON is also loaded as a
// saved state. Nothing may crash, hang or leak.
//
// The states travel as JSON text, which the engine reads and writes itself:
// every input is also read by the JSON library, and both must agree on
// whether it is JSON and on what it holds, down to the bytes written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "narrova/runtime/auto_advance.h"
#include "narrova/runtime/glossary.h"
#include "narrova/runtime/interpreter.h"
#include "narrova/runtime/text_interpolation.h"
#include "narrova/timeline/character_book.h"
#include "narrova/timeline/parser.h"

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

void same_json_as_the_library(std::string const& text) {
    auto ours = engine::parse_json(text);
    // Nesting beyond the engine's limit is refused on purpose; the library follows it down.
    auto library = nlohmann::ordered_json::parse(text, nullptr, false);
    if (library.is_discarded()) {
        check(!ours);
        return;
    }
    if (!ours)
        return; // too deep (checked by the unit tests); anything else would trap below
    // The same values (integers beyond 64 bits become reals on both sides)...
    std::string const compact = engine::dump_json(*ours);
    check(compact == engine::dump_json(engine::from_json(library)));
    // ...written as the library writes them.
    auto const replace = nlohmann::json::error_handler_t::replace;
    auto const tree = engine::to_json(*ours);
    check(compact == tree.dump(-1, ' ', false, replace));
    check(engine::dump_json(*ours, 1, '\t', true)
        == nlohmann::json::parse(tree.dump(-1, ' ', false, replace)).dump(1, '\t', false, replace));
}

narrova::CharacterBook const& characters() {
    static narrova::CharacterBook const book = [] {
        narrova::CharacterBook b;
        b.load_json(R"({"characters": [
            {"id": "su", "name": "苏墨遥", "color": "#3366ff", "portraits": {"normal": "a.png", "smile": "b.png"}},
            {"id": "qi", "name": "祁蔓", "portraits": {"normal": "c.png"}}]})", "fuzz");
        return b;
    }();
    return book;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    // Broken input logs on nearly every run; printing it all would be most of
    // the work. No level is above Error, so one past it silences stderr.
    static bool const silenced = [] {
        engine::log::set_stderr_level(static_cast<engine::LogLevel>(int(engine::LogLevel::Error) + 1));
        return true;
    }();
    (void)silenced;
    engine::LogCapture quiet;
    std::string source(reinterpret_cast<char const*>(data), size);

    narrova::TimelineLibrary library("/nonexistent-fuzz-folder", &characters());
    library.add_source("fuzz", source);
    // A second timeline so that cross-timeline jumps have somewhere to land.
    library.add_source("1-1Other", "label a\n苏墨遥: 另一条。\njump fuzz/\n");

    narrova::Glossary glossary;
    glossary.add("星", "note");
    (void)glossary.highlight(source);
    // The hover note looks terms up by character index in text of any shape.
    for (int index : { -1, 0, int(size / 2), int(size) })
        (void)glossary.term_at(source, index);
    (void)narrova::count_visible_characters(source);

    narrova::Interpreter runner(library);
    runner.set_glossary(&glossary);
    runner.register_operation("T.done", [](engine::List const&) { return narrova::CallOutcome::Done; });
    runner.register_operation("T.hold", [](engine::List const&) { return narrova::CallOutcome::Suspended; });
    (void)narrova::interpolate(source, runner.variables());

    same_json_as_the_library(source);

    // Input that reads as JSON is also tried as a saved state.
    if (auto state = engine::parse_json(source); state && state->is_dict()) {
        narrova::Interpreter loaded(library);
        if (loaded.load_full_state(state->as_dict()))
            for (int step = 0; step < 20 && loaded.is_running(); ++step) {
                loaded.choose(0);
                loaded.update(10.0);
                loaded.finish_call();
                loaded.advance();
            }
        (void)engine::dump_json(loaded.get_full_state());
    }

    if (!runner.start("fuzz"))
        return 0;
    for (size_t step = 0; step < 200 && runner.is_running(); ++step) {
        switch (runner.status()) {
        case narrova::Interpreter::Status::AwaitingChoice: {
            auto count = runner.shown_choices().size();
            int pick = count ? int(data[step % size] % count) : 0;
            if (!runner.choose(pick))
                for (size_t i = 0; i < count && !runner.choose(int(i)); ++i) { }
            break;
        }
        case narrova::Interpreter::Status::Waiting: runner.update(10.0); break;
        case narrova::Interpreter::Status::InCall: runner.finish_call(); break;
        default: runner.advance(); break;
        }
        if (step == 5) {
            auto json = engine::dump_json(runner.get_full_state());
            auto parsed = engine::parse_json(json);
            narrova::Interpreter other(library);
            if (parsed)
                other.load_full_state(parsed->as_dict());
        }
    }
    return 0;
}
