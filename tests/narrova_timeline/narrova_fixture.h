// Shared set-up for the timeline suites: the fixture characters and
// timelines, and a host that writes down everything the runner shows.
#pragma once

#include <string>
#include <vector>

#include "narrova/runtime/interpreter.h"
#include "narrova/timeline/character_book.h"
#include "narrova/timeline/timeline_library.h"
#include "tests/support/fixtures.h"

namespace narrova_test {

// Used both as the root of the timeline library and as the folder of the character and glossary
// files.
inline std::filesystem::path timelines_dir() { return xingye_test::fixtures_dir() / "timelines"; }

// Each report becomes one line of text, in the order the interpreter makes them. The suites
// compare these lines literally, so a change of format here changes their expected lists as well.
class RecordingHost : public narrova::RunnerHost {
public:
    std::vector<std::string> calls;

    void timeline_started(std::string const& path) override { calls.push_back("start " + path); }
    void timeline_ended(bool with_effects) override { calls.push_back(with_effects ? "ended" : "ended quietly"); }
    // A line without a speaker gets no name and no colon, as in "text 旁白没有说话的人。".
    void show_text(narrova::ShownText const& t) override {
        calls.push_back("text " + (t.speaker_name.empty() ? "" : t.speaker_name + ": ") + t.text);
    }
    void show_choices(std::vector<narrova::ShownChoice> const& choices) override {
        // Options that cannot be taken are kept and marked, as in "choices | 去图书馆 | 去天台 (off)".
        std::string line = "choices";
        for (auto const& c : choices)
            line += " | " + c.text + (c.enabled ? "" : " (off)");
        calls.push_back(line);
    }
    void character_joined(narrova::ShownPortrait const& p) override {
        calls.push_back("join " + p.character + " " + p.portrait + " @" + std::to_string(p.position));
    }
    void character_updated(narrova::ShownPortrait const& p) override {
        calls.push_back("update " + p.character + " " + p.portrait + " @" + std::to_string(p.position));
    }
    void character_left(std::string const& id) override { calls.push_back("leave " + id); }
    void background_changed(std::string const& path, std::string const& transition, double duration) override {
        // The separators stay when path and transition are empty, so clearing the background gives
        // three spaces before the 0.
        calls.push_back("background " + path + " " + transition + " " + engine::Value(duration).to_display());
    }
    void audio_started(std::string const& channel, std::string const& path, engine::Dict const& settings) override {
        // Of the settings only the bus is written; volume and fade have to be checked through the
        // saved state.
        calls.push_back("play " + channel + " " + path + " on " + settings.get("audio_bus").as_text());
    }
    // The number passed along is left out of the line, so the suites do not check it here.
    void audio_stopped(std::string const& channel, double) override { calls.push_back("stop " + channel); }
    void wait_started(double seconds) override { calls.push_back("wait " + engine::Value(seconds).to_display()); }
    void state_restored() override { calls.push_back("restored"); }

    // Empty when nothing was reported, so that a comparison fails normally instead of reading the
    // back of an empty list.
    std::string last() const { return calls.empty() ? std::string() : calls.back(); }
};

// Characters and timelines from tests/fixtures/timelines, a recording host
// and an interpreter wired to them.
class RunnerFixture : public testing::Test {
protected:
    // The library receives the address of a book that is still empty; the body fills it before a
    // test can start a timeline.
    RunnerFixture() : library(timelines_dir(), &characters), runner(library, &host) {
        characters.load_file(timelines_dir() / "characters.json");
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, so the runner is built after the library and host it refers to and goes before
    // them.
    narrova::CharacterBook characters;
    narrova::TimelineLibrary library;
    RecordingHost host;
    narrova::Interpreter runner;
};

} // namespace narrova_test
