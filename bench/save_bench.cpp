// Save service speed goals:
// - save_game from a pending 1920 x 1080 frame (resample to 384 x 216, PNG,
//   record, EL data): the main thread's work in any one frame stays under
//   16 ms, so a save costs at most one frame ("max_frame_ms"); the files
//   themselves are written on the save service's own thread.
// - get_all_slot_infos over 120 filled slots: under 30 ms, read from disk the
//   first time (a fresh service) and from the parsed records after that.
//   A record holds the whole story history, so its size grows with the
//   game: the argument is the number of history lines (80 is about one
//   chapter read, 300 a few, about 70 KB of JSON per slot).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "engine/io/atomic_file.h"
#include "engine/io/paths.h"
#include "engine/render/image.h"
#include "game/el/el_data_files.h"
#include "game/save/frame_source.h"
#include "game/save/save_manager.h"
#include "narrova/runner.h"

namespace {

namespace fs = std::filesystem;

fs::path make_temp_dir() {
    std::string pattern = (fs::temp_directory_path() / "xingye-save-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

// A busy frame, so that neither the resampler nor the PNG encoder gets it cheap.
engine::Image make_frame() {
    engine::Image image(1920, 1080, engine::Color(0, 0, 0, 1));
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x)
            image.set_color_at(x, y, engine::Color(float((x * 7 + y) % 256) / 255.f, float((x ^ y) % 256) / 255.f, float((y * 3) % 256) / 255.f, 1));
    return image;
}

class StillFrame final : public game::FrameSource {
public:
    explicit StillFrame(engine::Image frame) : m_frame(std::move(frame)) { }
    void request_capture() override { }
    engine::Image last_frame() override { return m_frame; }

private:
    engine::Image m_frame;
};

// A tree with the runner in a story with a history of that many lines, the
// save service and the EL module's working data, over temporary folders.
class Game {
public:
    explicit Game(int history_lines = 300) : m_user(make_temp_dir()), m_resources(make_temp_dir()) {
        engine::log::set_stderr_level(engine::LogLevel::Error);
        engine::paths::set_user_dir(m_user);
        std::string timeline;
        for (int i = 0; i < 50; ++i)
            timeline += "苏墨遥: 第" + std::to_string(i) + "句，今晚的星空格外明亮。\n";
        timeline += "end\n";
        fs::create_directories(m_resources / "narrova/timeline");
        engine::write_file_atomic(m_resources / "narrova/timeline/0-0Prologue.timeline", timeline);
        engine::paths::set_resources_root(m_resources);
        open();
        runner->start("0-0Prologue");
        for (int i = 0; i < history_lines; ++i)
            runner->history().add_text("第" + std::to_string(i) + "句，今晚的星空格外明亮，风里带着一点初夏的凉意。", i % 2 ? "苏墨遥" : "",
                engine::Color(0.5f, 0.7f, 1.0f));
        engine::Dict el;
        for (int i = 0; i < 50; ++i)
            el.set("flag" + std::to_string(i), i);
        game::ELDataFiles::write_working(el);
    }
    ~Game() {
        tree.reset();
        std::error_code ec;
        fs::remove_all(m_user, ec);
        fs::remove_all(m_resources, ec);
    }

    void open() {
        tree = std::make_unique<engine::SceneTree>();
        runner = tree->add_service(std::make_unique<narrova::Runner>());
        saves = tree->add_service(std::make_unique<game::SaveManager>(std::make_unique<StillFrame>(make_frame())));
        // Only the saves the benchmark makes.
        saves->set_auto_save_interval(0);
        tree->step(1.0 / 60);
    }
    // A new tree and service over the same folders, as after a restart; the
    // story is not needed for reading slots.
    void reopen_saves_only() {
        tree = std::make_unique<engine::SceneTree>();
        saves = tree->add_service(std::make_unique<game::SaveManager>());
        saves->set_auto_save_interval(0);
        tree->step(1.0 / 60);
    }

    // Runs save_game (or any task) from inside a frame, as the game does, and
    // steps until it ends. Gives the longest frame. Between two frames the
    // background writer gets the time it needs (in the game it has the rest
    // of each 16 ms frame), measured apart in writer_ms.
    template<typename T>
    double run(engine::Task<T> task, bool& ok) {
        auto done = std::make_shared<std::optional<T>>();
        auto wrap = [](engine::Task<T> inner, std::shared_ptr<std::optional<T>> out) -> engine::Task<void> { *out = co_await std::move(inner); };
        auto pending = std::make_shared<engine::Task<T>>(std::move(task));
        tree->process_frame.connect_once([pending, done, wrap] { engine::start(wrap(std::move(*pending), done)); });
        double longest = 0;
        for (int frame = 0; frame < 600 && !*done; ++frame) {
            auto const start = std::chrono::steady_clock::now();
            tree->step(1.0 / 60);
            auto const drawn = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(drawn - start).count());
            saves->finish_file_work();
            writer_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawn).count();
        }
        ok = done->has_value() && bool(**done);
        return longest;
    }

    std::unique_ptr<engine::SceneTree> tree;
    narrova::Runner* runner { nullptr };
    game::SaveManager* saves { nullptr };
    double writer_ms { 0 };

private:
    fs::path m_user;
    fs::path m_resources;
};

void BM_SaveFromPendingFrame(benchmark::State& state) {
    Game game;
    bool ok = false;
    game.run(game.saves->capture_screenshot(), ok);
    if (!game.saves->has_pending_screenshot()) {
        state.SkipWithError("no pending screenshot");
        return;
    }
    double longest = 0;
    int slot = 0;
    game.writer_ms = 0;
    for (auto _ : state) {
        double const frame = game.run(game.saves->save_game(slot), ok);
        longest = std::max(longest, frame);
        if (!ok) {
            state.SkipWithError("the save failed");
            break;
        }
        slot = (slot + 1) % 100;
    }
    state.counters["max_frame_ms"] = longest;
    state.counters["writer_ms"] = benchmark::Counter(game.writer_ms, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SaveFromPendingFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void fill_all_slots(Game& game) {
    bool ok = false;
    game.run(game.saves->capture_screenshot(), ok);
    for (int slot = 0; slot < game::SaveManager::MAX_SLOTS; ++slot)
        game.run(game.saves->save_game(slot), ok);
    game.saves->finish_file_work();
}

void BM_AllSlotInfosFromDisk(benchmark::State& state) {
    Game game(int(state.range(0)));
    fill_all_slots(game);
    for (auto _ : state) {
        state.PauseTiming();
        game.reopen_saves_only();
        state.ResumeTiming();
        auto infos = game.saves->get_all_slot_infos();
        if (infos.size() != 120 || infos[119].empty())
            state.SkipWithError("a slot is missing");
        benchmark::DoNotOptimize(infos.data());
    }
}
BENCHMARK(BM_AllSlotInfosFromDisk)->Unit(benchmark::kMillisecond)->Arg(80)->Arg(300);

void BM_AllSlotInfosAgain(benchmark::State& state) {
    Game game(int(state.range(0)));
    fill_all_slots(game);
    benchmark::DoNotOptimize(game.saves->get_all_slot_infos());
    for (auto _ : state) {
        auto infos = game.saves->get_all_slot_infos();
        benchmark::DoNotOptimize(infos.data());
    }
}
BENCHMARK(BM_AllSlotInfosAgain)->Unit(benchmark::kMillisecond)->Arg(80)->Arg(300);

} // namespace
