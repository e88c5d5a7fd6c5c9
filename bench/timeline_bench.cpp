// Timeline speed goals: parsing 50 timelines of 300 lines each takes under
// 30 ms in all; saving and restoring the runner's full state through JSON
// with a 2,000-entry history takes under 5 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "narrova/runtime/interpreter.h"
#include "narrova/timeline/character_book.h"
#include "narrova/timeline/parser.h"

namespace {

narrova::CharacterBook make_characters() {
    narrova::CharacterBook book;
    book.load_json(R"({"characters": [
        {"id": "su", "name": "苏墨遥", "color": "#7fb2ff", "portraits": {"normal": "a.png", "smile": "b.png"}},
        {"id": "qi", "name": "祁蔓", "color": "#ff8fa3", "portraits": {"normal": "c.png"}}]})", "bench");
    return book;
}

// 300 lines of the mix a chapter has: mostly lines, some commands and blocks.
std::string make_timeline(int seed) {
    std::string out;
    int lines = 0;
    auto add = [&](std::string const& line) {
        out += line;
        out += '\n';
        ++lines;
    };
    add("background assets/background/scene" + std::to_string(seed) + ".png with fade 1.0");
    add("music assets/music/theme.ogg fade 2");
    add("join 苏墨遥 normal at left");
    for (int i = 0; lines < 300; ++i) {
        switch (i % 10) {
        case 0: add("label part" + std::to_string(i)); break;
        case 1: add("苏墨遥 (smile): 第" + std::to_string(i) + "句，今晚的星空格外明亮，{player}。"); break;
        case 2: add("祁蔓: [b]别发呆啦[/b]，我们快走吧！"); break;
        case 3: add("set 好感.苏墨遥 += 1"); break;
        case 4:
            add("if 好感.苏墨遥 >= " + std::to_string(i % 7) + " and not 已结束");
            add("    苏墨遥: 条件成立时的一句。");
            add("else");
            add("    祁蔓: 否则的一句。");
            break;
        case 5:
            add("choice");
            add("    - 跟上去");
            add("        set 去处 = \"天台\"");
            add("    - 留在原地 [if 好感.祁蔓 > 2 else disabled]");
            break;
        case 6: add("晚风吹过街道，路灯一盏盏亮起，远处传来列车的声音。"); break;
        case 7: add("sound assets/se/step.ogg volume -3"); break;
        case 8: add("wait 0.5"); break;
        default: add("call UILayer.open_tarot(\"free_test\", false)"); break;
        }
    }
    add("end");
    return out;
}

void BM_Parse50Timelines(benchmark::State& state) {
    auto characters = make_characters();
    std::vector<std::string> sources;
    for (int i = 0; i < 50; ++i)
        sources.push_back(make_timeline(i));
    for (auto _ : state) {
        for (size_t i = 0; i < sources.size(); ++i) {
            auto timeline = narrova::parse_timeline(sources[i], "narrova/timeline/bench" + std::to_string(i) + ".timeline", characters);
            benchmark::DoNotOptimize(timeline.events.data());
        }
    }
}
BENCHMARK(BM_Parse50Timelines)->Unit(benchmark::kMillisecond);

// A runner whose state holds a 2,000-entry history, as after a long read.
struct LongStory {
    narrova::CharacterBook characters = make_characters();
    narrova::TimelineLibrary library { "/nonexistent-bench-folder", &characters };
    narrova::Interpreter runner { library };

    LongStory() {
        library.add_source("bench", make_timeline(1));
        runner.variables().set("player", "阿星");
        runner.start("bench");
        for (int i = 0; i < 2000; ++i) {
            if (i % 10 == 9)
                runner.history().add_choice("跟上去", engine::List { "跟上去", "留在原地#disabled" });
            else
                runner.history().add_text("第" + std::to_string(i) + "句，今晚的星空格外明亮，阿星。", i % 2 ? "苏墨遥" : "",
                    engine::Color(0.5f, 0.7f, 1.0f));
        }
        for (int i = 0; i < 20; ++i)
            runner.variables().set("好感.角色" + std::to_string(i), i);
    }
};

void BM_FullStateRoundTrip2000History(benchmark::State& state) {
    LongStory story;
    for (auto _ : state) {
        auto json = engine::dump_json(story.runner.get_full_state());
        auto parsed = engine::parse_json(json);
        // As the save service does it: the state read from the file is handed over.
        if (!parsed || !story.runner.load_full_state(std::move(parsed->dict())))
            state.SkipWithError("the state did not load");
    }
}
BENCHMARK(BM_FullStateRoundTrip2000History)->Unit(benchmark::kMillisecond);

// The four steps of the round trip on their own, to see where the time goes.
void BM_StateStep(benchmark::State& state) {
    LongStory story;
    auto const full = story.runner.get_full_state();
    auto const json = engine::dump_json(full);
    auto const parsed = engine::parse_json(json)->as_dict();
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: benchmark::DoNotOptimize(story.runner.get_full_state()); break;
        case 1: benchmark::DoNotOptimize(engine::dump_json(full)); break;
        case 2: benchmark::DoNotOptimize(engine::parse_json(json)); break;
        default: story.runner.load_full_state(parsed); break; // a copy: the benchmark keeps its state
        }
    }
    state.SetLabel(std::array { "get_full_state", "dump_json", "parse_json", "load_full_state" }[size_t(std::min<int64_t>(state.range(0), 3))]);
}
BENCHMARK(BM_StateStep)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
