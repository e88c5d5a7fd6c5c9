/*
 * Feeds timeline text to the parser and checks what comes back: a flat list of events, a count of
 * errors and messages in the log. Short scripts go through the parse helper, which supplies a
 * fixed source name and the fixture characters. A damaged fixture and the examples of the language
 * guide go to parse_timeline directly, with names of their own. Targets of branches, jumps and
 * options are indexes into the event list, so adding or removing an event in a script shifts the
 * numbers expected after it.
 */
#include "narrova/timeline/parser.h"

#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "tests/narrova_timeline/narrova_fixture.h"

using namespace narrova;
using engine::LogCapture;

namespace {

// Returns a newly loaded book on each call, so no test can see changes another one made. The tests
// rely on its names and ids: 苏墨遥 is su and 祁蔓 is qi.
CharacterBook fixture_characters() {
    CharacterBook book;
    book.load_file(narrova_test::timelines_dir() / "characters.json");
    return book;
}

// The name "t.timeline" ends up at the front of logged messages. The error table adds the same
// prefix to its expected texts, so the two must change together.
Timeline parse(std::string_view source) { return parse_timeline(source, "t.timeline", fixture_characters()); }

} // namespace

TEST(TimelineParser, EachBrokenLineIsReportedWithFileAndLineAndTheRestLoads) {
    struct Row {
        std::string source;
        std::string message; // expected "t.timeline:" + this
    };
    // Lines count from 1 within each source. In "a\nif 好感 >\n    b" the bad condition stands on
    // the second line, hence "2:". Some entries hold just the start of a message, such as "2: bad
    // condition", which leaves its ending free to change.
    Row const rows[] = {
        { "set = 3", "1: set: expected 'set NAME = value'" },
        { "set 1x = 3", "1: set: '1x' is not a variable name" },
        { "set a = (1", "1: set: bad value: missing ')'" },
        { "set a = 1 < 2 < 3", "1: set: bad value: comparisons do not chain" },
        { "a\nif 好感 >\n    b", "2: bad condition: expression ends too early" },
        { "elif x", "1: 'elif' without an 'if'" },
        { "if x\n    a\nelse y\n    b", "3: 'else' takes no condition" },
        { "join 无名氏", "1: join: unknown character '无名氏'" },
        { "join 苏墨遥 crying", "1: join: unknown portrait 'crying'" },
        { "join 苏墨遥 at top", "1: join: expected 'at left|center|right'" },
        { "update 苏墨遥", "1: update: give a portrait, a position or both" },
        { "leave", "1: leave: expected one character" },
        { "苏墨遥 (crying): 嗯。", "1: unknown portrait 'crying' for 苏墨遥" },
        { "苏墨遥:", "1: nothing said after the speaker's name" },
        { "wait soon", "1: wait: expected a number of seconds" },
        { "wait -1", "1: wait: expected a number of seconds" },
        { "wait inf", "1: wait: expected a number of seconds" },
        { "call rm -rf /", "1: call: expected an operation name" },
        { "call A.b(1 + 2)", "1: call: arguments are literals or variable names only" },
        { "call A.b(\"x\"", "1: call: missing ')'" },
        { "call A.b() now", "1: call: text after ')'" },
        { "choice\n    不是选项\n    - 好", "2: only options ('- ...') stand under 'choice'" },
        { "choice", "1: 'choice' without options" },
        { "- 孤立的选项", "1: an option ('- ...') must stand under 'choice'" },
        { "choice\n    - 好 [if x >]", "2: bad condition" },
        { "label a b", "1: label: expected one name" },
        { "label a\nlabel a", "2: label: 'a' is already defined" },
        { "jump nowhere", "1: no label 'nowhere' in this timeline" },
        { "jump a/b/c", "1: jump: bad target" },
        { "background ../../etc/passwd", "1: background: '../../etc/passwd' is not a resource path" },
        { "background a.png with", "1: background: expected 'with TRANSITION [SECONDS]'" },
        { "music /abs/path.ogg", "1: music: expected an audio resource path" },
        { "music a.ogg volume 99", "1: music: volume is in dB" },
        { "music a.ogg louder", "1: music: unknown option 'louder'" },
        { "stop", "1: stop: expected a channel name or 'all'" },
        { "end now", "1: end: takes nothing after it" },
        { "a\n    b", "2: unexpected indentation" },
        { "join \"苏墨遥", "1: join: unterminated quoted text" },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.source);
        // The capture is made inside the loop and before parsing, so a message logged for one row
        // cannot satisfy the check of the next.
        LogCapture log;
        auto timeline = parse(row.source);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "t.timeline:" + row.message)) << log.joined();
        // At least one, not exactly one: a single mistake may lead to further errors in the same
        // source, and the row should still pass.
        EXPECT_GE(timeline.error_count, 1);
    }
}

TEST(TimelineParser, BrokenFixtureKeepsItsGoodLines) {
    LogCapture log;
    auto source = engine::paths::read_file(narrova_test::timelines_dir() / "broken.timeline");
    // Reading can fail, and the result is dereferenced next; the ASSERT ends the test here
    // instead.
    ASSERT_TRUE(source);
    auto timeline = parse_timeline(*source, "narrova/timeline/broken.timeline", fixture_characters());
    EXPECT_TRUE(log.contains("narrova/timeline/broken.timeline:2: set"));
    EXPECT_TRUE(log.contains("narrova/timeline/broken.timeline:3: bad condition"));
    EXPECT_TRUE(log.contains("narrova/timeline/broken.timeline:5: join"));
    EXPECT_TRUE(log.contains("narrova/timeline/broken.timeline:6: wait"));
    EXPECT_TRUE(log.contains("narrova/timeline/broken.timeline:7: call"));
    EXPECT_TRUE(log.contains("narrova/timeline/broken.timeline:9: only options"));
    // back() needs a non-empty list, so this has to stop the test rather than merely record a
    // failure.
    ASSERT_FALSE(timeline.events.empty());
    // as<> gives a null pointer when the event is of another type, which is why the result is
    // checked before its fields are read.
    auto const* last = timeline.events.back().as<TextEvent>();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->speaker, "qi");
    EXPECT_EQ(last->text, "最后一行照常加载。");
    EXPECT_EQ(timeline.events.back().line, 10);
    // The block under the broken condition is kept behind a condition that never holds.
    auto const* branch = timeline.events[1].as<BranchEvent>();
    ASSERT_NE(branch, nullptr);
    // Tested against an empty variable store. If the broken condition were dropped instead of
    // replaced, the block beneath it would run unconditionally.
    EXPECT_FALSE(branch->condition->test(VariableStore()));
}

TEST(TimelineParser, SpeakerLinesNeedAKnownCharacterOrAnAt) {
    // Six ways to start a line: a display name, a full-width colon, an id with a portrait, an @
    // name, a word that is no character, and a leading backslash. The doubled backslash in the
    // literal is one character in the script.
    auto timeline = parse("苏墨遥: 你好。\n祁蔓：全角冒号。\nsu (smile): 按 id。\n@店员: 欢迎。\n他低声说：别动。\n\\苏墨遥: 仍是台词\n");
    ASSERT_EQ(timeline.events.size(), 6u);
    // Copies the event out by value. The pointer is not checked, so this helper is only for
    // indexes known to hold text events.
    auto text = [&](size_t i) { return *timeline.events[i].as<TextEvent>(); };
    EXPECT_EQ(text(0).speaker, "su");
    EXPECT_EQ(text(0).text, "你好。");
    EXPECT_EQ(text(1).speaker, "qi");
    EXPECT_EQ(text(1).text, "全角冒号。");
    EXPECT_EQ(text(2).speaker, "su");
    EXPECT_EQ(text(2).portrait, "smile");
    // The @ form keeps the written name as the speaker and sets ad_hoc, since there is no entry in
    // the book to take an id from.
    EXPECT_TRUE(text(3).ad_hoc);
    EXPECT_EQ(text(3).speaker, "店员");
    // A colon after a word that names no character is part of the narration.
    EXPECT_EQ(text(4).speaker, "");
    EXPECT_EQ(text(4).text, "他低声说：别动。");
    // The backslash does not turn the line into narration: the name after it is still looked up
    // and gives the id su.
    EXPECT_EQ(text(5).speaker, "su");
}

TEST(TimelineParser, BlocksCompileToBranchesAndJumps) {
    // The numbers beside the script are event indexes. A finished if or elif body ends in a jump
    // past the whole chain, here to 7, while the last body needs none because 6 simply runs on
    // into 7. An option always ends in a jump to 12, so even 乙 and 丙, which have no body, own one
    // event that their target can point at.
    auto timeline = parse(
        "if a\n"          // 0 branch → 3
        "    一\n"        // 1
        "elif b\n"        // 2 jump → end; 3 branch → 6
        "    二\n"        // 4
        "else\n"          // 5 jump → end
        "    三\n"        // 6
        "choice\n"        // 7
        "    - 甲\n"      // target 8
        "        四\n"    // 8, 9 jump → 12
        "    - 乙 [if c else disabled]\n" // target 10, jump → 12
        "    - 丙 [disabled]\n"           // target 11, jump → 12
        "完\n");          // 12
    ASSERT_EQ(timeline.error_count, 0);
    // Indexes 0 to 12. The count is asserted first because the checks below index the list
    // directly.
    ASSERT_EQ(timeline.events.size(), 13u);
    EXPECT_EQ(timeline.events[0].as<BranchEvent>()->else_target, 3);
    EXPECT_EQ(timeline.events[2].as<JumpEvent>()->target, 7);
    // A failed elif goes to 6, not 5: event 5 is the jump that closes the elif body, and landing
    // on it would skip the else block.
    EXPECT_EQ(timeline.events[3].as<BranchEvent>()->else_target, 6);
    EXPECT_EQ(timeline.events[5].as<JumpEvent>()->target, 7);
    auto const& choice = *timeline.events[7].as<ChoiceEvent>();
    ASSERT_EQ(choice.options.size(), 3u);
    EXPECT_EQ(choice.options[0].target, 8);
    EXPECT_EQ(choice.options[1].target, 10);
    EXPECT_TRUE(choice.options[1].disabled_when_false);
    // The bracketed condition is cut from the label, along with the space before it.
    EXPECT_EQ(choice.options[1].text, "乙");
    EXPECT_TRUE(choice.options[2].always_disabled);
    // The end of the choice is the same index the option bodies jump to, the first event after the
    // block.
    EXPECT_EQ(choice.end, 12);
    EXPECT_EQ(timeline.events[9].as<JumpEvent>()->target, 12);
}

TEST(TimelineParser, CommandsCarryTheirArguments) {
    auto timeline = parse(
        "background bg/a.png with 15_模糊转场 0.8\n"
        "background none\n"
        "audio ambience amb/rain.ogg loop bus SE volume -3.5\n"
        "stop music fade 2\n"
        "stop all\n"
        "call UILayer.open_tarot(\"free_test\", false, 好感.苏墨遥)\n"
        "jump 1-1Crossing/\n"
        "join 祁蔓 at 4\n");
    ASSERT_EQ(timeline.error_count, 0);
    auto const& bg = *timeline.events[0].as<BackgroundEvent>();
    EXPECT_EQ(bg.path, "bg/a.png");
    EXPECT_EQ(bg.transition, "15_模糊转场");
    EXPECT_DOUBLE_EQ(bg.duration, 0.8);
    // "none" is stored as an empty path, not as a file of that name.
    EXPECT_EQ(timeline.events[1].as<BackgroundEvent>()->path, "");
    auto const& audio = *timeline.events[2].as<AudioEvent>();
    EXPECT_EQ(audio.channel, "ambience");
    // The bare word loop becomes true and bus is stored under the key audio_bus. Options that were
    // not written are absent from the dictionary.
    EXPECT_EQ(audio.overrides, (engine::Dict { { "loop", true }, { "audio_bus", "SE" }, { "volume", -3.5 } }));
    EXPECT_EQ(timeline.events[3].as<StopAudioEvent>()->channel, "music");
    EXPECT_DOUBLE_EQ(timeline.events[3].as<StopAudioEvent>()->fade, 2.0);
    // An empty channel stands for "stop all", in contrast to the named channel in the event before
    // it.
    EXPECT_EQ(timeline.events[4].as<StopAudioEvent>()->channel, "");
    auto const& call = *timeline.events[5].as<CallEvent>();
    EXPECT_EQ(call.operation, "UILayer.open_tarot");
    ASSERT_EQ(call.arguments.size(), 3u);
    EXPECT_EQ(call.arguments[0]->value(), engine::Value("free_test"));
    // Unquoted 好感.苏墨遥 stays a variable reference, while the quoted first argument is already a
    // literal value.
    EXPECT_TRUE(call.arguments[2]->is_variable());
    auto const& jump = *timeline.events[6].as<JumpEvent>();
    // The slash separates timeline and label, so "1-1Crossing/" names a timeline and leaves the
    // label empty.
    EXPECT_EQ(jump.timeline, "1-1Crossing");
    EXPECT_EQ(jump.label, "");
    // A number after "at" is kept as the position itself.
    EXPECT_EQ(timeline.events[7].as<CharacterEvent>()->position, 4);
}

TEST(TimelineParser, SafeResourcePaths) {
    struct Row {
        char const* path;
        bool safe;
    };
    // Accepted paths are relative, use forward slashes and may hold non-ASCII names. Refused are
    // the empty path, a leading slash, empty segments as in "a//b", the segments "." and "..",
    // backslashes, and the colon forms of a drive or a scheme.
    Row const rows[] = {
        { "assets/bg/a.png", true }, { "assets/背景/夜.png", true }, { "a", true },
        { "", false }, { "/etc/passwd", false }, { "../x.png", false }, { "a/../../x", false }, { "a//b", false },
        { "a\\b", false }, { "C:/x", false }, { "res://x", false }, { "a/./b", false },
    };
    for (auto const& row : rows)
        EXPECT_EQ(is_safe_resource_path(row.path), row.safe) << row.path;
}

TEST(TimelineParser, EveryExampleInTheLanguageGuideParsesCleanly) {
    CharacterBook book;
    // Uses the resource book rather than the fixture one, so the guide's examples must name
    // characters that this book knows.
    ASSERT_TRUE(book.load_file(engine::paths::resource("narrova/characters.json")));
    // Two levels up from tests/fixtures is the folder that holds both tests and docs.
    auto guide = engine::paths::read_file(xingye_test::fixtures_dir().parent_path().parent_path() / "docs" / "timeline.md");
    ASSERT_TRUE(guide);
    // Timeline examples are the fenced blocks without a language tag.
    std::string_view rest = *guide;
    // Collects the lines of the current fence. The scan itself works on views into the guide's
    // text, so guide has to outlive the loop.
    std::string block;
    bool inside = false, timeline_block = false;
    int examples = 0;
    while (!rest.empty()) {
        auto end = rest.find('\n');
        auto line = rest.substr(0, end);
        // A last line without a newline gives npos. The line has then taken everything left, and
        // rest is emptied so that the loop ends.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.starts_with("```")) {
            if (inside)
                block.append(line).append("\n");
            continue;
        }
        if (!inside) {
            inside = true;
            // Only a bare fence counts. A tagged one is still tracked to its closing fence, or
            // that closing line would be taken for the start of an example.
            timeline_block = line == "```";
            block.clear();
            continue;
        }
        inside = false;
        if (!timeline_block)
            continue;
        engine::LogCapture log;
        // Each example gets a number in its source name, and line numbers in its messages count
        // from the top of that block.
        auto timeline = parse_timeline(block, "guide-example-" + std::to_string(++examples), book);
        EXPECT_EQ(timeline.error_count, 0) << block << log.joined();
    }
    // Without this the test would also pass if the scan found no examples at all.
    EXPECT_GT(examples, 10);
}
