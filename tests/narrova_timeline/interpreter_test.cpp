/*
 * Plays timelines through the interpreter and checks both what it reports to its host and what it
 * keeps: text, variables, portraits, audio, history and read lines. Starting a timeline runs
 * events until one needs something from outside; advance passes a shown line, update counts down a
 * wait, choose takes an option and finish_call releases a suspended call. The recording host turns
 * these steps into text lines whose order the tests compare. Saved states go through JSON before
 * they are loaded, as a save file would. Apart from the last test, which plays the game's own
 * prologue, the stories come from the fixtures or from short sources added in the test.
 */
#include "narrova/runtime/interpreter.h"

#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "narrova/runtime/read_tracker.h"
#include "tests/narrova_timeline/narrova_fixture.h"

using namespace narrova;
using engine::Dict;
using engine::List;
using engine::LogCapture;
using engine::Value;
using narrova_test::RecordingHost;

namespace {

// The full path is what the interpreter reports, what a saved state holds and what the read
// tracker uses as its key, whichever short name was passed to start.
constexpr char const* EVERY_EVENT = "narrova/timeline/0-1EveryEvent.timeline";

class Runner : public narrova_test::RunnerFixture {
protected:
    Runner() {
        // Set before any start, because the first line of 0-1EveryEvent contains the player's
        // name.
        runner.variables().set("player", "阿星");
        runner.register_operation("Test.record", [this](List const& args) {
            recorded_calls.push_back(args);
            return CallOutcome::Done;
        });
    }

    // Plays 0-1EveryEvent up to its choice.
    void play_to_choice() {
        // Three lines take three advances, the two updates give 1.6 seconds for a wait of 1.5, and
        // the last advance leaves the line after it. A failed ASSERT returns from this helper
        // only, not from the test that called it.
        ASSERT_TRUE(runner.start("0-1EveryEvent"));
        runner.advance();
        runner.advance();
        runner.advance();
        runner.update(1.0);
        runner.update(0.6);
        runner.advance();
        ASSERT_EQ(runner.status(), Interpreter::Status::AwaitingChoice);
    }

    Dict json_round_trip(Dict const& state) {
        // Going through text shows what a save file can carry: types JSON lacks, such as colours,
        // come back in another form. The check is an EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        auto parsed = engine::parse_json(engine::dump_json(state));
        EXPECT_TRUE(parsed && parsed->is_dict());
        return parsed ? parsed->as_dict() : Dict();
    }

    std::vector<List> recorded_calls;
};

} // namespace

TEST_F(Runner, WalksEveryEventKindInOrder) {
    ASSERT_TRUE(runner.start("0-1EveryEvent"));
    EXPECT_EQ(runner.current_timeline(), EVERY_EVENT);
    EXPECT_EQ(runner.text(), "你好，阿星。");
    EXPECT_EQ(runner.shown_text().speaker_color, engine::Color::parse("#3366ff").value());
    runner.advance();
    runner.advance();
    runner.advance();
    EXPECT_EQ(runner.status(), Interpreter::Status::Waiting);
    // The wait is 1.5 seconds: this leaves 0.5, the 5 seconds while paused count for nothing, and
    // 0.6 then finishes it. The sound events that follow need no input, so the same update also
    // reaches the next line.
    runner.update(1.0);
    EXPECT_EQ(runner.status(), Interpreter::Status::Waiting);
    runner.set_paused(true);
    runner.update(5.0);
    EXPECT_EQ(runner.status(), Interpreter::Status::Waiting) << "a paused runner's wait stands still";
    runner.set_paused(false);
    runner.update(0.6);
    EXPECT_EQ(runner.text(), "条件成立。");
    EXPECT_EQ(runner.variables().get("好感.苏墨遥"), Value(3));
    runner.advance();
    ASSERT_EQ(runner.status(), Interpreter::Status::AwaitingChoice);
    runner.advance(); // ignored: a choice needs choose()
    EXPECT_FALSE(runner.choose(1)) << "a disabled option is shown but cannot be taken";
    // There are three options, so 7 is out of range; after either refusal the choice stays open
    // for the valid one below.
    EXPECT_FALSE(runner.choose(7));
    EXPECT_TRUE(runner.choose(0));
    EXPECT_EQ(runner.variables().get("去处"), Value("图书馆"));
    // One advance leaves the nested line, takes the portrait away and enters the other timeline,
    // where the next line is shown.
    runner.advance();
    EXPECT_EQ(runner.current_timeline(), "narrova/timeline/1-1Crossing.timeline");
    runner.advance();
    EXPECT_EQ(runner.current_timeline(), EVERY_EVENT);
    EXPECT_EQ(runner.text(), "回来了。");
    runner.advance();
    EXPECT_FALSE(runner.is_running());
    EXPECT_EQ(runner.current_timeline(), "");

    // The whole list is compared, so a missing, extra or reordered report fails too. Coming back
    // from the second timeline reports a start again, although the first one resumes where it left
    // off.
    std::vector<std::string> const expected = {
        "start narrova/timeline/0-1EveryEvent.timeline",
        "background assets/bg/room.png fade 0.5",
        "play music assets/music/theme.ogg on BGM",
        "join su normal @0",
        "text 苏墨遥: 你好，阿星。",
        "update su smile @1",
        "text 旁白没有说话的人。",
        "text 店员: 欢迎光临。",
        "wait 1.5",
        "play sound assets/se/door.ogg on SE",
        "stop sound",
        "text 苏墨遥: 条件成立。",
        "choices | 去图书馆 | 去天台 (off) | 永远不可选 (off)",
        "text 祁蔓: 嵌套的块。",
        "leave su",
        "start narrova/timeline/1-1Crossing.timeline",
        "text 祁蔓: 到了另一个时间线。",
        "start narrova/timeline/0-1EveryEvent.timeline",
        "text 苏墨遥: 回来了。",
        "background   0", // end effects: the background clears, the music stops
        "stop music",
        "ended",
    };
    EXPECT_EQ(host.calls, expected);

    // Operations bypass the host, so the call is checked through its own list. Its arguments
    // arrive as typed values, not as text.
    ASSERT_EQ(recorded_calls.size(), 1u);
    EXPECT_EQ(recorded_calls[0], (List { "free_test", 3, -1.5, true }));
}

TEST_F(Runner, HistoryRecordsLinesCharactersAndChoices) {
    play_to_choice();
    runner.choose(0);
    auto const& h = runner.history().entries();
    // Joining, the four lines, the choice and the line after it make 7; backgrounds, audio, waits
    // and portrait updates leave no entry. A join is recorded under the display name rather than
    // the id.
    ASSERT_EQ(h.size(), 7u);
    EXPECT_EQ(h[0]["event_type"], Value("Character"));
    EXPECT_EQ(h[0]["character"], Value("苏墨遥"));
    EXPECT_EQ(h[1], Value(Dict { { "event_type", "Text" }, { "text", "你好，阿星。" }, { "character", "苏墨遥" },
                        { "character_color", engine::Color::parse("#3366ff").value() }, { "all_choices", List {} } }));
    EXPECT_EQ(h[2]["character"], Value(""));
    EXPECT_EQ(h[3]["character"], Value("店员"));
    EXPECT_EQ(h[5]["event_type"], Value("Choice"));
    EXPECT_EQ(h[5]["text"], Value("去图书馆"));
    // The entry stores the taken option as its text and all options beside it; those that could
    // not be taken carry a #disabled suffix.
    EXPECT_EQ(h[5]["all_choices"], Value(List { "去图书馆", "去天台#disabled", "永远不可选#disabled" }));
    EXPECT_EQ(h[6]["text"], Value("嵌套的块。"));

    runner.history().set_enabled(false);
    runner.advance();
    EXPECT_EQ(runner.history().entries().size(), 7u) << "nothing is recorded while the history is off";
}

TEST_F(Runner, FullStateRoundTripsThroughJsonOntoTheSameEvent) {
    play_to_choice();
    auto state = runner.get_full_state();
    EXPECT_EQ(state.get("current_timeline"), Value(EVERY_EVENT));
    EXPECT_EQ(state.get("text"), Value("条件成立。"));
    EXPECT_EQ(state.get("background"), Value("assets/bg/room.png"));
    // Only music is listed, as the door sound was stopped before the choice. The settings hold
    // what the timeline changed, without the bus that the host is also told.
    EXPECT_EQ(state.get("audio"), Value(Dict { { "music", Dict { { "path", "assets/music/theme.ogg" },
                                                   { "settings_overrides", Dict { { "volume", -6.0 }, { "fade", 1.0 } } } } } }));
    // Portraits are stored by character id with a portrait name and position, but no image path.
    EXPECT_EQ(state.get("portraits"), Value(Dict { { "su", Dict { { "portrait", "smile" }, { "position", 1 } } } }));

    auto stored = json_round_trip(state);
    // Numbers come back from save files as reals.
    stored.set("current_event_idx", double(stored.get("current_event_idx").as_int()));

    // The second interpreter has its own host and gets no variables set up, so whatever it knows
    // of the story comes from the state.
    RecordingHost other_host;
    Interpreter other(library, &other_host);
    ASSERT_TRUE(other.load_full_state(stored));
    EXPECT_EQ(other.current_timeline(), EVERY_EVENT);
    EXPECT_EQ(other.current_event_index(), runner.current_event_index());
    EXPECT_EQ(other.status(), Interpreter::Status::AwaitingChoice);
    // Loading does not replay the background, music or portraits as separate reports. The host
    // hears that a state was restored, and then the event the story stopped at is shown again.
    EXPECT_EQ(other_host.calls, (std::vector<std::string> { "restored", "choices | 去图书馆 | 去天台 (off) | 永远不可选 (off)" }));
    EXPECT_EQ(other.variables().get("好感.苏墨遥"), Value(3));
    EXPECT_EQ(other.background(), "assets/bg/room.png");
    ASSERT_EQ(other.portraits().size(), 1u);
    // The image path is not in the state; it is worked out again from the portrait name when
    // loading.
    EXPECT_EQ(other.portraits()[0].image, "assets/character/su/smile.png");
    EXPECT_EQ(other.history().entries().size(), runner.history().entries().size());
    // The history colour comes back as text, the form JSON keeps it in.
    EXPECT_EQ(other.history().entries()[1]["character_color"].as_color(), engine::Color::parse("#3366ff").value());

    // Both runners go on identically from here.
    runner.choose(0);
    // The same choice on both must give the same line and equally long histories, which would
    // differ if loading had lost or repeated an entry.
    other.choose(0);
    EXPECT_EQ(other.text(), runner.text());
    EXPECT_EQ(other.get_full_state().get("history_simple").as_list().size(), runner.history().entries().size());
}

TEST_F(Runner, LoadingAtALineShowsItAgainWithoutASecondHistoryEntry) {
    ASSERT_TRUE(runner.start("0-1EveryEvent"));
    runner.advance();
    auto stored = json_round_trip(runner.get_full_state());
    // Counted before the story is ended and loaded, to compare with the restored history below.
    size_t entries = runner.history().entries().size();
    // Drops the reports made so far, so the list below holds only those of ending and loading.
    host.calls.clear();
    runner.end(false);
    ASSERT_TRUE(runner.load_full_state(stored));
    EXPECT_EQ(runner.status(), Interpreter::Status::ShowingText);
    EXPECT_EQ(host.calls, (std::vector<std::string> { "ended quietly", "restored", "text 旁白没有说话的人。" }));
    EXPECT_EQ(runner.history().entries().size(), entries);
}

TEST_F(Runner, LoadingDuringAWaitKeepsTheTimeLeft) {
    ASSERT_TRUE(runner.start("0-1EveryEvent"));
    runner.advance();
    runner.advance();
    runner.advance();
    runner.update(1.0);
    auto stored = json_round_trip(runner.get_full_state());
    Interpreter other(library, &host);
    ASSERT_TRUE(other.load_full_state(stored));
    EXPECT_EQ(other.status(), Interpreter::Status::Waiting);
    // One of the 1.5 seconds had passed before saving, so 0.5 remain; an update of exactly that
    // length finishes the wait.
    EXPECT_DOUBLE_EQ(other.wait_remaining(), 0.5);
    other.update(0.5);
    EXPECT_EQ(other.text(), "条件成立。");
}

TEST_F(Runner, BadStatesAreRefusedWithoutChange) {
    play_to_choice();
    auto good = json_round_trip(runner.get_full_state());
    struct Row {
        char const* what;
        std::function<void(Dict&)> spoil;
        char const* message;
    };
    // Each row spoils one key of a good state. An index must be a whole number inside the
    // timeline, so a fraction, text or a missing key is reported the same way as a number out of
    // range.
    Row const rows[] = {
        { "missing timeline", [](Dict& s) { s.set("current_timeline", "narrova/timeline/9-9Gone.timeline"); }, "no timeline" },
        { "timeline not text", [](Dict& s) { s.set("current_timeline", 5); }, "is not text" },
        { "index past the end", [](Dict& s) { s.set("current_event_idx", 10000); }, "out of range" },
        { "negative index", [](Dict& s) { s.set("current_event_idx", -1); }, "out of range" },
        { "fractional index", [](Dict& s) { s.set("current_event_idx", 2.5); }, "out of range" },
        { "index as text", [](Dict& s) { s.set("current_event_idx", "3"); }, "out of range" },
        { "index missing", [](Dict& s) { s.erase("current_event_idx"); }, "out of range" },
        { "variables not a dictionary", [](Dict& s) { s.set("variables", List { 1 }); }, "wrong type" },
        { "history not a list", [](Dict& s) { s.set("history_simple", "x"); }, "wrong type" },
    };
    // Taken once before the loop: each refused state must leave the runner equal to this, which
    // requires checking the state before anything is changed.
    auto before = runner.get_full_state();
    host.calls.clear();
    for (auto const& row : rows) {
        SCOPED_TRACE(row.what);
        Dict bad = good;
        row.spoil(bad);
        // A new capture for each row, so the count of exactly one error belongs to this row alone.
        LogCapture log;
        EXPECT_FALSE(runner.load_full_state(bad));
        ASSERT_EQ(log.count(engine::LogLevel::Error), 1u) << log.joined();
        EXPECT_TRUE(log.lines()[0].text.starts_with("narrova: cannot load the state: ")) << log.joined();
        EXPECT_TRUE(log.contains(row.message)) << log.joined();
        EXPECT_EQ(runner.get_full_state(), before);
        EXPECT_EQ(runner.status(), Interpreter::Status::AwaitingChoice);
        // The host hears nothing of a refused load, so what is on screen stays valid.
        EXPECT_TRUE(host.calls.empty());
    }
}

TEST_F(Runner, OnlyRegisteredOperationsRunAndSuspendedOnesHoldTheStory) {
    library.add_source("calls", "call Unknown.op(1)\n"
                                "call Test.wait(\"free_test\", 选项)\n"
                                "第一行。\n"
                                "call Test.quit\n"
                                "不会显示。\n");
    std::vector<List> waits;
    runner.register_operation("Test.wait", [&](List const& args) {
        waits.push_back(args);
        return CallOutcome::Suspended;
    });
    runner.register_operation("Test.quit", [&](List const&) {
        runner.end(false);
        return CallOutcome::Done;
    });
    // 选项 is written without quotes in the call, so it is read as a variable and arrives as false,
    // while the quoted argument arrives as text.
    runner.variables().set("选项", false);
    LogCapture log;
    // The unknown call is reported with its line, counted from 1, and passed over; start then
    // returns at the suspended one.
    ASSERT_TRUE(runner.start("calls"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "calls.timeline:1: call: no operation named 'Unknown.op' is registered"));
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0], (List { "free_test", false }));
    EXPECT_EQ(runner.status(), Interpreter::Status::InCall);
    runner.advance(); // a suspended call is not advanced past by input
    EXPECT_EQ(runner.status(), Interpreter::Status::InCall);
    // Only this releases the suspended call; the story then runs on to the next line.
    runner.finish_call();
    EXPECT_EQ(runner.text(), "第一行。");
    runner.advance();
    // The quit operation ends the story while its own call is still running. The interpreter must
    // notice that on return, or it would go on to show the last line.
    EXPECT_FALSE(runner.is_running()) << "an operation may end the story from inside the call";
    EXPECT_EQ(host.last(), "ended quietly");
}

TEST_F(Runner, ALookupServesCallsOnlyForTheNamesItAllows) {
    library.add_source("lookup", "call Svc.allowed(2)\ncall Svc.secret\n完。\n");
    std::vector<std::string> asked;
    int ran = 0;
    // An empty operation means the name is not allowed, and the call is then reported just like an
    // unregistered one. The lookup is asked when a call is reached, once for each of the two here.
    runner.set_operation_lookup([&](std::string const& name) -> Operation {
        asked.push_back(name);
        if (name != "Svc.allowed")
            return nullptr;
        return [&](List const& args) {
            ran += int(args.at(0).as_int());
            return CallOutcome::Done;
        };
    });
    LogCapture log;
    runner.start("lookup");
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(asked, (std::vector<std::string> { "Svc.allowed", "Svc.secret" }));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "lookup.timeline:2: call: no operation named 'Svc.secret'"));
    // A refused call does not stop the story.
    EXPECT_EQ(runner.text(), "完。");
}

TEST_F(Runner, ReentrantStartsAreRefused) {
    library.add_source("reenter", "call Test.start\n行。\n");
    // Begins as true, so the check below fails if the operation never runs.
    bool started = true;
    runner.register_operation("Test.start", [&](List const&) {
        // Unlike ending, starting from inside an operation is refused: it would replace the
        // timeline while one of its events is still being carried out. The outer story goes on to
        // its line.
        started = runner.start("0-1EveryEvent");
        return CallOutcome::Done;
    });
    LogCapture log;
    ASSERT_TRUE(runner.start("reenter"));
    EXPECT_FALSE(started);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "start is not possible while the runner is inside a step"));
    EXPECT_EQ(runner.text(), "行。");
}

TEST_F(Runner, EndlessLoopsAreEndedNotFrozen) {
    // None of these events waits for input, so without a limit start would never return. The
    // runner gives up, logs an error and ends the story.
    library.add_source("loop", "label top\nset n += 1\njump top\n");
    LogCapture log;
    runner.start("loop");
    EXPECT_FALSE(runner.is_running());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "endless loop"));
}

TEST_F(Runner, AChoiceWithNothingToTakeIsPassedOver) {
    // One option has a false condition and the other is disabled. Waiting here would leave the
    // player stuck, so the choice is reported and the line after it shown.
    library.add_source("nochoice", "choice\n    - 甲 [if false]\n    - 乙 [disabled]\n之后。\n");
    LogCapture log;
    runner.start("nochoice");
    EXPECT_EQ(runner.text(), "之后。");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "nochoice.timeline:1: no option of this choice can be taken"));
}

TEST_F(Runner, ArithmeticSetOnTextIsReportedAndSkipped) {
    // Subtracting from text is refused and leaves the value as it was. Adding text to the unset b
    // counts b as 0 and joins the two, giving "0y".
    library.add_source("settext", "set a = \"x\"\nset a -= 1\nset b += \"y\"\n完。\n");
    LogCapture log;
    runner.start("settext");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "settext.timeline:2: set a -=: needs numbers"));
    EXPECT_EQ(runner.variables().get("a"), Value("x"));
    EXPECT_EQ(runner.variables().get("b"), Value("0y"));
}

TEST_F(Runner, StartAtALabelAndResolveNames) {
    struct Row {
        char const* name;
        char const* path;
    };
    // A timeline is found by its full path, by its file name, or by that name without the leading
    // number, in either case of letters. A path that climbs out of the folder and an empty name
    // resolve to nothing.
    Row const rows[] = {
        { "0-1EveryEvent", EVERY_EVENT },
        { EVERY_EVENT, EVERY_EVENT },
        { "0-1everyevent", EVERY_EVENT },
        { "everyevent", EVERY_EVENT },
        { "Crossing", "narrova/timeline/1-1Crossing.timeline" },
        { "broken", "narrova/timeline/broken.timeline" },
        { "../0-1EveryEvent", "" },
        { "", "" },
    };
    LogCapture log;
    for (auto const& row : rows)
        EXPECT_EQ(library.resolve(row.name), row.path) << row.name;
    // The second argument names a label to begin at; an unknown label makes start fail even though
    // the timeline exists.
    ASSERT_TRUE(runner.start("crossing", "arrive"));
    EXPECT_EQ(runner.text(), "到了另一个时间线。");
    EXPECT_FALSE(runner.start("crossing", "nowhere"));
}

TEST_F(Runner, ReadLinesAreMarkedAndKeptAcrossRuns) {
    xingye_test::TempDir dir;
    auto file = dir / "read.json";
    {
        ReadTracker tracker;
        runner.set_read_tracker(&tracker);
        runner.start("0-1EveryEvent");
        // The flag tells whether the line was read before this showing, so it is false even though
        // showing the line marks it.
        EXPECT_FALSE(runner.shown_text().was_read);
        runner.advance();
        // Keys are event indices, not line counts: the first line is event 3, a portrait update is
        // 4 and the second line is 5. Event 5 is already read while still on screen; event 6 has
        // not been reached.
        EXPECT_TRUE(tracker.is_read(EVERY_EVENT, 3));
        EXPECT_TRUE(tracker.is_read(EVERY_EVENT, 5));
        EXPECT_FALSE(tracker.is_read(EVERY_EVENT, 6));
        ASSERT_TRUE(tracker.save(file));
        // Detached because the tracker is destroyed at the end of this block while the runner is
        // used again below.
        runner.set_read_tracker(nullptr);
    }
    ReadTracker again;
    ASSERT_TRUE(again.load(file));
    // Just the two lines shown came back, and a tracker that has only been loaded has nothing to
    // save.
    EXPECT_EQ(again.count(), 2u);
    EXPECT_FALSE(again.is_dirty());
    runner.set_read_tracker(&again);
    runner.end(false);
    runner.start("0-1EveryEvent");
    EXPECT_TRUE(runner.shown_text().was_read) << "a line seen in an earlier run";

    // A broken file is reported and read as nothing read.
    dir.write("broken.json", "{ not json");
    LogCapture log;
    ReadTracker broken;
    EXPECT_FALSE(broken.load(dir / "broken.json"));
    EXPECT_EQ(broken.count(), 0u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "read-text file"));
}

TEST_F(Runner, ReadTrackerDefaultsToTheUserDataFolder) {
    ReadTracker tracker;
    tracker.mark(EVERY_EVENT, 4);
    // With no path given, save and load both use narrova_read.json in the user data folder.
    ASSERT_TRUE(tracker.save());
    EXPECT_TRUE(std::filesystem::exists(engine::paths::user_file("narrova_read.json")));
    ReadTracker loaded;
    ASSERT_TRUE(loaded.load());
    EXPECT_TRUE(loaded.is_read(EVERY_EVENT, 4));
}

TEST_F(Runner, ARescanWhilePlayingLeavesTheRunningTimelineIntact) {
    ASSERT_TRUE(runner.start("0-1EveryEvent"));
    // The rescan comes while a line is on screen; the next advance must still find the following
    // event of the same timeline.
    library.rescan();
    runner.advance();
    EXPECT_EQ(runner.text(), "旁白没有说话的人。");
}

TEST_F(Runner, ResetForgetsTheStory) {
    play_to_choice();
    // Reset ends the story without end effects and also empties the history, variables and
    // portraits.
    runner.reset();
    EXPECT_FALSE(runner.is_running());
    EXPECT_TRUE(runner.history().entries().empty());
    EXPECT_FALSE(runner.variables().has("好感"));
    EXPECT_TRUE(runner.portraits().empty());
    EXPECT_EQ(host.last(), "ended quietly");
}

TEST(NarrovaResources, ThePrologueParsesCleanlyWithTheGameCharacters) {
    CharacterBook book;
    ASSERT_TRUE(book.load_file(engine::paths::resource("narrova/characters.json")));
    // These are display names, which timelines use for their speakers, so each must be found in
    // the game's own character file.
    for (auto const* name : { "苏墨遥", "祁蔓", "顾晚棠" })
        EXPECT_NE(book.find(name), nullptr) << name;
    TimelineLibrary library(engine::paths::resource("narrova/timeline"), &book);
    EXPECT_EQ(library.resolve("prologue"), "narrova/timeline/0-0Prologue.timeline");
    // In place before the prologue is first fetched, so that problems found while parsing are
    // caught and can be printed.
    LogCapture log;
    auto prologue = library.get("prologue");
    ASSERT_NE(prologue, nullptr);
    EXPECT_EQ(prologue->error_count, 0) << log.joined();

    RecordingHost host;
    Interpreter runner(library, &host);
    // The game's operation that ends the sample story on the title screen.
    int back_to_title = 0;
    // Without this registration the call would be logged as an error, and the check for zero
    // errors at the end would fail.
    runner.register_operation("UILayer.back_main_menu", [&](List const&) {
        ++back_to_title;
        return CallOutcome::Done;
    });
    ASSERT_TRUE(runner.start("prologue"));
    int steps = 0;
    // Takes the first option at each choice. Time is never advanced, so a prologue stuck on
    // something that advance cannot pass uses up the 100 steps and fails the check below instead
    // of hanging.
    while (runner.is_running() && steps++ < 100) {
        if (runner.status() == Interpreter::Status::AwaitingChoice)
            runner.choose(0);
        else
            runner.advance();
    }
    EXPECT_FALSE(runner.is_running());
    EXPECT_EQ(back_to_title, 1);
    EXPECT_EQ(runner.variables().get("好感.苏墨遥"), Value(1));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u) << log.joined();
}
