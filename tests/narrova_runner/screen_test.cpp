// The dialogue screen as the runner shows it: the name label, the glossary's
// hover note, preloaded styles, the audio-started event and channel
// defaults, a story started as the last one ends, restoring a saved state,
// the history requests and the operations timelines may reach.
#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "engine/render/image_codec.h"
#include "engine/render/texture.h"
#include "narrova/screen/glossary_layer.h"
#include "narrova/screen/name_label.h"
#include "tests/narrova_runner/runner_fixture.h"

using namespace narrova;
using engine::Color;
using engine::Dict;
using engine::List;
using engine::LogCapture;
using engine::Value;
using engine::Vec2;

namespace {

using RunnerScreen = narrova_test::RunnerServiceTest;

// Gives the first glossary layer of the screen, or null when its style has none.
GlossaryLayer* glossary_layer(DialogueScreen* screen) {
    for (auto* layer : screen->layers())
        if (auto* g = dynamic_cast<GlossaryLayer*>(layer))
            return g;
    return nullptr;
}

// The design-space point over the middle of a character of the shown line.
Vec2 over_character(engine::RichTextLabel const& label, int index) {
    // The index counts shown characters from 0, without markup. An index outside the layout throws
    // from at() and fails the test.
    auto const& layout = label.layout();
    auto const& box = layout.chars.at(size_t(index));
    auto const& line = layout.lines.at(size_t(box.line));
    return label.global_transform().xform(Vec2(box.x + box.advance / 2, line.y + line.height / 2));
}

} // namespace

TEST_F(RunnerScreen, TheNameLabelTakesTheSpeakersColourAndHidesForNarration) {
    // Three kinds of line: a speaker defined in the characters file, narration without a speaker,
    // and a name with @ that has no definition.
    write_timeline("1-1Names", "苏墨遥: 你好。\n旁白。\n@店员: 欢迎光临。\nend\n");
    ASSERT_TRUE(runner->start("1-1Names"));
    frame();
    auto* name = dynamic_cast<NameLabel*>(screen()->name_label());
    ASSERT_NE(name, nullptr) << "the default text box's NameLabel";
    // A fresh label on the same screen supplies the expected colour, so the test need not repeat a
    // value that belongs to the style.
    Color const own = screen()->add_new_child<engine::Label>("Probe")->font_color();
    Color const blue = Color::parse("#3366ff").value();

    EXPECT_EQ(name->text(), "苏墨遥");
    EXPECT_TRUE(name->is_visible_in_tree());
    EXPECT_EQ(name->font_color(), blue);
    click();
    EXPECT_FALSE(name->is_visible_in_tree()) << "no one speaks";
    click();
    EXPECT_TRUE(name->is_visible_in_tree());
    EXPECT_EQ(name->text(), "店员");
    EXPECT_EQ(name->font_color(), own) << "a speaker without a definition keeps the label's own colour";

    // The game's text box can take the colour and the hiding over.
    ASSERT_TRUE(runner->start("1-1Names"));
    frame();
    // Looked up again because the new start may have replaced the screen, and the old pointer with
    // it.
    name = dynamic_cast<NameLabel*>(screen()->name_label());
    name->set_use_character_color(false);
    name->set_font_color(Color(1, 0, 0, 1));
    name->set_hide_when_empty(false);
    EXPECT_EQ(name->font_color(), Color(1, 0, 0, 1));
    click();
    EXPECT_TRUE(name->is_visible_in_tree()) << "shown, empty, for narration";
    click();
    // This is the @店员 line. The speaker changed twice since the colour was set, and neither change
    // overwrote it.
    EXPECT_EQ(name->font_color(), Color(1, 0, 0, 1));
}

TEST_F(RunnerScreen, TheGlossaryNoteShowsWhileThePointerRestsOnAShownTerm) {
    // At 0.5 s a letter the few frames before the first check reveal nothing, so the term is laid
    // out but not yet shown.
    engine::ProjectSettings::instance().set(LETTER_SPEED_SETTING, 0.5);
    write_timeline("1-1Terms", "抽到了塔罗牌，真巧。\nend\n");
    ASSERT_TRUE(runner->start("1-1Terms"));
    frame();
    auto* layer = glossary_layer(screen());
    ASSERT_NE(layer, nullptr);
    auto* label = screen()->dialog_text();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->text().find("[u]塔罗牌[/u]"), std::string::npos);
    auto* note = layer->note();
    ASSERT_NE(note, nullptr);

    // In 抽到了塔罗牌 the term takes indexes 3 to 5, so 4 is its middle character.
    point_at(over_character(*label, 4));
    EXPECT_FALSE(note->is_visible_in_tree()) << "the term is not revealed yet";
    runner->finish_reveal();
    // The pointer does not move here. The note has to follow from the frame alone, once the
    // letters under the pointer are revealed.
    frame();
    EXPECT_TRUE(note->is_visible_in_tree());
    EXPECT_EQ(layer->shown_term(), "塔罗牌");
    auto* term = dynamic_cast<engine::Label*>(screen()->find_unique("GlossaryTerm"));
    auto* text = dynamic_cast<engine::Label*>(screen()->find_unique("GlossaryText"));
    ASSERT_TRUE(term && text);
    EXPECT_EQ(term->text(), "塔罗牌");
    EXPECT_EQ(text->text(), "七十八张一副。");

    point_at(over_character(*label, 0));
    EXPECT_FALSE(note->is_visible_in_tree()) << "the pointer left the term";
    // Index 5 is the term's last character, so the whole term counts and not just the middle tried
    // above.
    point_at(over_character(*label, 5));
    EXPECT_TRUE(note->is_visible_in_tree());
    // The pointer still rests on the term, so the switch alone takes the note away.
    runner->glossary().set_enabled(false);
    frame();
    EXPECT_FALSE(note->is_visible_in_tree()) << "no note while the glossary is off";
}

TEST_F(RunnerScreen, APreloadedStyleIsTheScreenTheNextStoryShowsOn) {
    runner->preload_styles();
    EXPECT_TRUE(runner->has_preloaded_style());
    // Gone from disk and cache: only the screen built ahead can show the story now.
    std::filesystem::remove(resources / "narrova/style/default.json");
    engine::screen_loader::clear_cache();
    ASSERT_TRUE(runner->start("prologue"));
    frame();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(shown(), "第一行。");
    // The screen built ahead is used up by the story that took it.
    EXPECT_FALSE(runner->has_preloaded_style());
}

TEST_F(RunnerScreen, AudioStartedCarriesThePathAndTheChannelDefaultsNameTheBus) {
    write_timeline("1-1Audio", "music assets/music/theme.ogg\naudio ambience assets/se/rain.ogg bus SE volume -6\n一\nend\n");
    std::vector<Dict> started;
    // Connected before the start, because start() runs the events ahead of the first line before
    // it returns, and both sounds are among them.
    runner->audio_started.connect([&](Dict info) { started.push_back(std::move(info)); });
    LogCapture log; // the sound files do not exist; that is logged and nothing else
    ASSERT_TRUE(runner->start("1-1Audio"));
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].get("path"), Value("assets/music/theme.ogg"));
    EXPECT_EQ(started[0].get("channel"), Value("music"));
    // The timeline names no bus for the music, so BGM comes from the channel's defaults. The
    // ambience line names SE itself.
    EXPECT_EQ(started[0].get("settings")["audio_bus"], Value("BGM"));
    EXPECT_EQ(started[1].get("path"), Value("assets/se/rain.ogg"));
    EXPECT_EQ(started[1].get("settings")["audio_bus"], Value("SE"));
    EXPECT_EQ(started[1].get("settings")["volume"], Value(-6.0));

    auto const& defaults = runner->audio_channel_defaults();
    EXPECT_EQ(defaults.get("music")["audio_bus"], Value("BGM"));
    EXPECT_EQ(defaults.get("voice")["audio_bus"], Value("Voice"));
    EXPECT_EQ(defaults.get("sound")["audio_bus"], Value("SE"));
    // The state keeps just what the timeline set. The music's overrides are empty although it
    // plays on BGM, so a bus that came from the defaults is not written into a save.
    EXPECT_EQ(runner->get_full_state().get("audio"),
        Value(Dict { { "music", Dict { { "path", "assets/music/theme.ogg" }, { "settings_overrides", Dict {} } } },
            { "ambience", Dict { { "path", "assets/se/rain.ogg" }, { "settings_overrides", Dict { { "audio_bus", "SE" }, { "volume", -6.0 } } } } } }));
}

TEST_F(RunnerScreen, AStoryStartedAsTheLastOneEndsGetsAScreenOfItsOwn) {
    write_timeline("1-1Other", "另一个故事。\nend\n");
    ASSERT_TRUE(runner->start("prologue"));
    frame();
    // A weak reference can be asked after the screen is destroyed, where a plain pointer could
    // not.
    engine::WeakRef<DialogueScreen> old = screen();
    // The title's Start after a return to the title: both in one frame.
    runner->end_timeline(true);
    // No frame runs between the end and this start, so the old screen may still exist. The new
    // story must not settle on it, or it would lose its display when that screen goes.
    ASSERT_TRUE(runner->start("1-1Other"));
    frame(2);
    EXPECT_FALSE(old.get()) << "the ended story's screen is gone";
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(shown(), "另一个故事。");
    EXPECT_EQ(screen()->parent(), tree->current_screen());
}

TEST_F(RunnerScreen, LoadingAStateRebuildsTheScreenAndRefusesBadOnes) {
    write_timeline("1-1Scene", "background assets/bg/a.png\njoin 苏墨遥 smile at left\n苏墨遥: 第一句。\n第二句。\n"
                               "background assets/bg/b.png\nleave 苏墨遥\n祁蔓: 第三句。\nend\n");
    LogCapture log;
    ASSERT_TRUE(runner->start("1-1Scene"));
    frame();
    // Sent through JSON text and back, as a save file would be, so a value that does not survive
    // the trip shows up here.
    auto saved = engine::parse_json(engine::dump_json(Value(runner->get_full_state())))->as_dict();
    // The second click runs through the new background and the leave before it stops at 第三句. The
    // load then has to undo the line, the background and the portrait together.
    click();
    click();
    frame(30);
    EXPECT_EQ(shown(), "第三句。");
    EXPECT_EQ(screen()->background(), "assets/bg/b.png");

    ASSERT_TRUE(runner->load_full_state(saved));
    frame();
    EXPECT_EQ(shown(), "第一句。");
    EXPECT_EQ(screen()->name_label()->text(), "苏墨遥");
    EXPECT_EQ(screen()->background(), "assets/bg/a.png");
    // Portraits are listed by the character's id, su, and not by the name the timeline uses.
    EXPECT_EQ(screen()->portrait_characters(), (std::vector<std::string> { "su" }));

    Dict missing = saved;
    missing.set("current_timeline", "narrova/timeline/9-9Gone.timeline");
    Dict past_end = saved;
    // The timeline has eight events, so 99 lies well past its end.
    past_end.set("current_event_idx", 99);
    for (auto const* bad : { &missing, &past_end }) {
        // Emptied on each pass, so the error logged for the first state cannot stand in for the
        // second.
        log.clear();
        EXPECT_FALSE(runner->load_full_state(*bad));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "cannot load the state"));
        frame();
        // A refused state must leave the running story untouched, so the checks have to come
        // before anything is torn down.
        EXPECT_EQ(shown(), "第一句。") << "the screen stays as it was";
    }

    // Texts from a save name resources only.
    Dict hostile = saved;
    hostile.set("background", "../../../etc/shadow");
    hostile.set("audio", Dict { { "music", Dict { { "path", "/etc/passwd" } } } });
    hostile.set("portraits", Dict { { "su", Dict { { "portrait", "../x" }, { "position", 1e9 } } } });
    // Bad values inside an otherwise usable state do not refuse the load. They are dropped or
    // replaced one by one, as the checks below show.
    ASSERT_TRUE(runner->load_full_state(hostile));
    frame();
    EXPECT_EQ(screen()->background(), "");
    EXPECT_EQ(runner->audio(), Dict {});
    // The portrait falls back to normal and the position 1e9 is brought down to 15, while su
    // itself stays on the screen.
    EXPECT_EQ(runner->get_full_state().get("portraits"), Value(Dict { { "su", Dict { { "portrait", "normal" }, { "position", 15 } } } }));
}

TEST_F(RunnerScreen, HistoryOpenAndCloseAreRequestsForWhoeverShowsIt) {
    int opened = 0, closed = 0;
    runner->history_open_requested.connect([&] { ++opened; });
    runner->history_close_requested.connect([&] { ++closed; });
    auto& ops = engine::Operations::instance();
    ASSERT_TRUE(ops.find("Narrova.open_history") && ops.find("Narrova.close_history"));
    // One request comes from the method and one from the operation. Both end in the same signal,
    // hence the two openings counted below.
    runner->request_history_open();
    auto open = ops.find("Narrova.open_history")->run({});
    engine::start(std::move(open));
    runner->request_history_close();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(closed, 1);

    ASSERT_TRUE(runner->start("prologue"));
    EXPECT_TRUE(runner->is_history_enabled());
    EXPECT_EQ(runner->history_simple().size(), 1u);
    runner->set_history_enabled(false);
    click();
    // The click shows the second line, yet the count stays at the one entry recorded before the
    // switch.
    EXPECT_EQ(runner->history_simple().size(), 1u) << "nothing is recorded while it is off";
}

TEST_F(RunnerScreen, TimelinesReachOnlyTheOperationsMarkedForThem) {
    auto& ops = engine::Operations::instance();
    std::vector<List> marked;
    // The last argument, true, marks an operation as callable from timelines. The next one leaves
    // it out and fails the test if it is ever run.
    ops.add_sync("TestService.mark", [&](List const& a) { marked.push_back(a); return Value(); }, true);
    ops.add_sync("TestService.hidden", [&](List const&) { ADD_FAILURE() << "not callable from timelines"; return Value(); });
    ops.add("TestService.hold", [](List) -> engine::Task<Value> {
        co_await engine::seconds(1.0);
        co_return Value(true);
    }, true);
    write_timeline("1-1Calls", "call TestService.mark(\"free_test\", 3)\n一\ncall TestService.hidden\ncall Narrova.end_timeline\n二\n"
                               "call TestService.hold\n三\nend\n");
    LogCapture log;
    ASSERT_TRUE(runner->start("1-1Calls"));
    // The call stands before the first line, so it has already run when start() returns, with its
    // arguments as a string and a number.
    EXPECT_EQ(marked, (std::vector<List> { List { "free_test", 3 } }));
    EXPECT_EQ(runner->text(), "一");
    click();
    EXPECT_EQ(runner->text(), "二") << "unmarked operations are skipped, the runner's own included";
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no operation named 'TestService.hidden'"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no operation named 'Narrova.end_timeline'"));
    click();
    EXPECT_EQ(runner->interpreter().status(), Interpreter::Status::InCall);
    // 0.5 s is half of the operation's second. The 0.6 s further down brings it to 1.1 s, past the
    // end, and the story goes on by itself without a click.
    seconds(0.5);
    EXPECT_EQ(runner->interpreter().status(), Interpreter::Status::InCall) << "the story waits for a suspended operation";
    seconds(0.6);
    EXPECT_EQ(runner->text(), "三");
    // Operations is a singleton and outlives the test, while the lambdas refer to locals of this
    // one. They have to be removed before those locals go.
    ops.remove_service("TestService");
}

TEST_F(RunnerScreen, TheDriverReachesTheRunnersOperations) {
    auto& ops = engine::Operations::instance();
    // Runs an operation by name and hands back its result as soon as engine::start returns. It
    // therefore suits operations that finish without suspending; a name that is not found fails
    // the test and gives an empty value.
    auto run = [&](std::string const& name, List args) {
        auto const* op = ops.find(name);
        EXPECT_NE(op, nullptr) << name;
        Value result;
        // The coroutine lambda takes what it needs as parameters, not captures. Parameters are
        // moved or copied into the coroutine's frame, whereas captures would live in the temporary
        // lambda object.
        if (op)
            engine::start([](engine::Operation const* op, List args, Value* out) -> engine::Task<> {
                auto task = op->run(std::move(args));
                *out = co_await std::move(task);
            }(op, std::move(args), &result));
        return result;
    };
    EXPECT_EQ(run("Narrova.start", { "prologue" }), Value(true));
    EXPECT_EQ(run("Narrova.current_timeline", {}), Value("narrova/timeline/0-0Prologue.timeline"));
    EXPECT_EQ(run("Narrova.set_variable", { "Tarot.last_card_id", "the_star" }), Value(true));
    EXPECT_EQ(run("Narrova.get_variable", { "Tarot.last_card_id" }), Value("the_star"));
    run("Narrova.set_paused", { true });
    EXPECT_EQ(run("Narrova.is_paused", {}), Value(true));
    run("Narrova.set_paused", { false });
    run("Narrova.set_auto_advance", { true });
    EXPECT_TRUE(runner->auto_advance().is_enabled());
    run("Narrova.block_input", { 0.5 });
    EXPECT_TRUE(runner->is_input_blocked());
    // Moves on although input is blocked just above: the block holds the player's input, not a
    // direct call. The index goes from 0, the first line, to 1.
    run("Narrova.next_event", {});
    EXPECT_EQ(run("Narrova.current_event_idx", {}), Value(1));
}

TEST_F(RunnerScreen, AStoryStartedJustBeforeASwitchOfScreensShowsOnTheNewScreen) {
    write_timeline("1-1Switch", "background assets/bg/a.png\njoin 苏墨遥 at left\n苏墨遥: 第一句。\nchoice\n    - 甲\n    - 乙\nend\n");
    resources.write("scenes/title.json", R"({ "type": "Control", "name": "Title" })");
    tree->change_screen("scenes/title");
    frame();
    // As the title's Start does it: the switch is asked for, then the story starts in the same frame.
    tree->change_screen("scenes/game_scene");
    ASSERT_TRUE(runner->start("1-1Switch"));
    // This frame carries out the switch. The story was started while the title was still current,
    // so its display has to be set up on the new screen from the story's present state.
    frame();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->parent(), tree->current_screen());
    EXPECT_EQ(tree->current_screen_file(), "scenes/game_scene");
    EXPECT_EQ(shown(), "第一句。");
    EXPECT_EQ(screen()->name_label()->text(), "苏墨遥");
    EXPECT_EQ(screen()->background(), "assets/bg/a.png");
    EXPECT_EQ(screen()->portrait_characters(), (std::vector<std::string> { "su" }));
    // Putting the background, portrait and line back must not go through the history, or the
    // entries would be there twice.
    EXPECT_EQ(runner->history_simple().size(), 2u) << "shown again, not recorded again";

    // At a choice, the options come back too.
    click();
    // Switching to the same scene again still replaces the current screen, so the open choice has
    // to be rebuilt on the new one.
    tree->change_screen("scenes/game_scene");
    frame();
    ASSERT_NE(screen(), nullptr);
    auto* first = dynamic_cast<engine::Control*>(screen()->find_unique("Choice1"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->is_visible_in_tree());
    // The story is still waiting for an answer after the switch, so the second option can be
    // taken.
    EXPECT_TRUE(runner->choose(1));
}

TEST_F(RunnerScreen, ANewStoryStartsUnpausedUnlessItsFirstEventsPause) {
    auto& ops = engine::Operations::instance();
    // Marked for timelines, as the story below calls it with its first event.
    ops.add_sync("TestService.pause", [this](List const&) { runner->set_paused(true); return Value(); }, true);
    write_timeline("1-1Paused", "call TestService.pause\n一\nend\n");
    ASSERT_TRUE(runner->start("prologue"));
    runner->set_paused(true); // say the history was open when the player went back to the title
    runner->end_timeline(true);
    ASSERT_TRUE(runner->start("prologue"));
    EXPECT_FALSE(runner->is_paused()) << "a pause from the story before does not freeze this one";
    runner->end_timeline(true);
    ASSERT_TRUE(runner->start("1-1Paused"));
    // The old pause has to be cleared before the first events run. Cleared after them, it would
    // also wipe out the pause this story made itself.
    EXPECT_TRUE(runner->is_paused()) << "a pause the new story makes itself stays";
    // The lambda holds `this`, so it must not stay registered once this test object is gone.
    ops.remove_service("TestService");
}

TEST_F(RunnerScreen, ASuspendedCallEndingAfterALoadLeavesTheLoadedStoryAlone) {
    auto& ops = engine::Operations::instance();
    ops.add("TestService.hold", [](List) -> engine::Task<Value> {
        co_await engine::seconds(1.0);
        co_return Value(true);
    }, true);
    write_timeline("1-1Held", "一\ncall TestService.hold\n二\ncall TestService.hold\n三\nend\n");
    ASSERT_TRUE(runner->start("1-1Held"));
    // Saved at 一, one event before the call, so that one click after the load enters the same call
    // a second time.
    auto before_call = runner->get_full_state();
    click();
    ASSERT_EQ(runner->interpreter().status(), Interpreter::Status::InCall);
    // The first call is now half done and keeps running. It ends at 1.0 s on this test's clock,
    // while the call entered after the load starts at about 0.5 s and ends at about 1.5 s.
    seconds(0.5);
    // Loaded back to the line before the call, then on into the same call again.
    ASSERT_TRUE(runner->load_full_state(before_call));
    click();
    ASSERT_EQ(runner->interpreter().status(), Interpreter::Status::InCall);
    // Now at about 1.1 s: the first call has ended and the second has some 0.4 s to go. If the
    // story took the first end for its own, it would already show 二.
    seconds(0.6);
    EXPECT_EQ(runner->interpreter().status(), Interpreter::Status::InCall) << "the first call's end is not this call's end";
    // About 1.6 s, past the end of the second call.
    seconds(0.5);
    EXPECT_EQ(runner->text(), "二");
    ops.remove_service("TestService");
}

TEST_F(RunnerScreen, ComingImagesAreDecodedAheadOfTheLinesThatShowThem) {
    // The texture cache is global, so images left by another test would make the checks below pass
    // without a decode.
    engine::clear_texture_cache();
    for (auto const* name : { "open", "next", "far" }) {
        std::filesystem::create_directories(resources / "assets/bg");
        ASSERT_TRUE(engine::save_png(engine::Image(64, 36, Color(0.2f, 0.4f, 0.6f, 1)), (resources / "assets/bg" / (std::string(name) + ".png")).string()));
    }
    std::string story = "background assets/bg/open.png\n一\nbackground assets/bg/next.png\n二\n";
    // These lines put far.png at event 64, counting from 0, against event 2 for next.png. That is
    // what separates near from far in the checks.
    for (int i = 0; i < 60; ++i)
        story += "第" + std::to_string(i) + "行。\n";
    story += "background assets/bg/far.png\nend\n";
    write_timeline("1-1Pictures", story);

    // The title asks ahead of the first press of Start.
    runner->preload_styles("1-1Pictures");
    // Waits for the images asked for so far, so the checks do not depend on how fast they are
    // decoded.
    runner->prefetch().finish();
    EXPECT_TRUE(engine::is_texture_cached("assets/bg/open.png")) << "the opening's background";
    EXPECT_TRUE(engine::is_texture_cached("assets/bg/next.png"));
    EXPECT_FALSE(engine::is_texture_cached("assets/bg/far.png")) << "too far ahead to be asked for yet";

    ASSERT_TRUE(runner->start("1-1Pictures"));
    // 30 clicks lead from 一 at event 1 to 第28行 at event 32, so far.png is then 32 events ahead
    // instead of 64. A change to how far ahead images are asked for has to stay between the two,
    // or this test changes with it.
    for (int i = 0; i < 30; ++i)
        click();
    runner->prefetch().finish();
    EXPECT_TRUE(engine::is_texture_cached("assets/bg/far.png")) << "asked for once the story came near it";
    engine::clear_texture_cache();
}
