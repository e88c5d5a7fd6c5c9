/*
 * Checks coroutine tasks driven by a SceneTree: start runs a task up to its first wait, and a
 * later step of the tree or an emitted signal resumes it. Every test creates the tree before it
 * starts a task. Progress is observed through locals that the coroutines reach by pointer or
 * reference, and live_task_count shows that finished and dropped tasks leave nothing behind.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "engine/core/tween.h"

using namespace engine;

namespace {

constexpr double FRAME = 1.0 / 60;

// The name is a by-value parameter, so the coroutine frame keeps its own copy across the waits.
// The log is only a reference and must still exist whenever the task resumes.
Task<> wait_then_log(std::vector<std::string>& log, std::string name, int frames) {
    for (int i = 0; i < frames; ++i)
        co_await next_frame();
    log.push_back(name);
}

class Worker : public Node {
public:
    // The counter lives in the test, not in the node, so it can still be read after the node is
    // freed.
    explicit Worker(int* progress) : Node("Worker"), m_progress(progress) { }
    Task<> work() {
        *m_progress = 1;
        co_await seconds(0.1);
        *m_progress = 2;
        m_touched = true; // would be a use after free if the task outlived the node
        co_await next_frame();
        *m_progress = 3;
    }

private:
    int* m_progress;
    bool m_touched { false };
};

Task<int> answer_after_a_frame() {
    co_await next_frame();
    co_return 42;
}

Task<> await_answer(int& out) {
    int a = co_await answer_after_a_frame();
    int b = co_await answer_after_a_frame();
    out = a + b;
}

} // namespace

TEST(Task, SeveralWaitingTasksResumeInOrder) {
    SceneTree tree;
    std::vector<std::string> log;
    start(wait_then_log(log, "first", 1));
    start(wait_then_log(log, "second", 1));
    start(wait_then_log(log, "late", 2));
    // Started after "late" but logged before it, because "late" waits one frame more.
    start(wait_then_log(log, "third", 1));
    EXPECT_TRUE(log.empty());
    tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string> { "first", "second", "third" }));
    tree.step(FRAME);
    EXPECT_EQ(log.back(), "late");
    EXPECT_EQ(detail::live_task_count(), 0u);
}

TEST(Task, RunsUntilItsFirstWaitWhenStarted) {
    SceneTree tree;
    int progress = 0;
    auto* worker = tree.root()->add_new_child<Worker>(&progress);
    auto handle = start(worker->work());
    EXPECT_EQ(progress, 1);
    EXPECT_TRUE(handle.is_running());
    // 0.1 s is about six frames. The wait has to end in the seventh step: had it ended in the
    // sixth, next_frame would be over too and progress would already read 3.
    for (int i = 0; i < 7; ++i)
        tree.step(FRAME);
    EXPECT_EQ(progress, 2);
    tree.step(FRAME);
    EXPECT_EQ(progress, 3);
    EXPECT_FALSE(handle.is_running());
}

TEST(Task, OwnerFreedMidWaitDropsTheTask) {
    SceneTree tree;
    int progress = 0;
    auto* worker = tree.root()->add_new_child<Worker>(&progress);
    // No owner is passed to start, yet the task must end with the worker whose member coroutine it
    // is.
    auto handle = start(worker->work());
    tree.step(FRAME);
    worker->queue_free();
    tree.step(FRAME); // freed at the end of this frame, task dropped with it
    EXPECT_FALSE(handle.is_running());
    for (int i = 0; i < 20; ++i)
        tree.step(FRAME);
    EXPECT_EQ(progress, 1);
    EXPECT_EQ(detail::live_task_count(), 0u);
}

TEST(Task, AwaitsAnotherTasksResult) {
    SceneTree tree;
    int out = 0;
    start(await_answer(out));
    // The awaits in await_answer run one after the other and take a frame each, so out is still 0
    // after this step and 42 + 42 after the next.
    tree.step(FRAME);
    EXPECT_EQ(out, 0);
    tree.step(FRAME);
    EXPECT_EQ(out, 84);
}

TEST(Task, AwaitsSignalArgumentsAndTweenEnd) {
    SceneTree tree;
    Signal<int, std::string> answered;
    Signal<bool> confirmed;
    std::vector<std::string> log;
    // A lambda coroutine reads its captures through the closure object, so the closure must be a
    // named local that outlives the task, not a temporary.
    auto asker = [&]() -> Task<> {
        // Several signal arguments arrive together and are unpacked; a single one, as with
        // confirmed, arrives as the plain value.
        auto [n, text] = co_await answered;
        log.push_back(text + std::to_string(n));
        bool yes = co_await confirmed;
        log.push_back(yes ? "yes" : "no");
        auto tween = tree.create_tween();
        tween->tween_interval(0.05);
        co_await tween->finished;
        log.push_back("tween done");
    };
    start(asker());
    // The task resumes inside emit and is already waiting on confirmed when this call returns, so
    // the next emit reaches it without a step of the tree.
    answered.emit(3, "three");
    confirmed.emit(false);
    EXPECT_EQ(log, (std::vector<std::string> { "three3", "no" }));
    for (int i = 0; i < 5; ++i)
        tree.step(FRAME);
    EXPECT_EQ(log.back(), "tween done");
}

TEST(Task, TwoQuestionsAnsweredInEitherOrder) {
    SceneTree tree;
    Signal<bool> first_answer, second_answer;
    std::vector<std::string> log;
    auto ask = [&](Signal<bool>& answer, std::string who) -> Task<> {
        bool yes = co_await answer;
        log.push_back(who + (yes ? " yes" : " no"));
    };
    start(ask(first_answer, "first"));
    start(ask(second_answer, "second"));
    second_answer.emit(true);
    first_answer.emit(false);
    EXPECT_EQ(log, (std::vector<std::string> { "second yes", "first no" }));
}

TEST(Task, DelaysStandStillWhilePausedUnlessTheOwnerRunsAlways) {
    SceneTree tree;
    auto* pausable = tree.root()->add_new_child<Node>("Pausable");
    auto* always = tree.root()->add_new_child<Node>("Always");
    always->set_process_mode(ProcessMode::Always);
    std::vector<std::string> log;
    auto wait = [&](Node*, std::string name) -> Task<> {
        co_await seconds(0.05);
        log.push_back(name);
    };
    start(wait(pausable, "pausable"), pausable);
    start(wait(always, "always"), always);
    tree.set_paused(true);
    // Ten frames are 0.167 s, more than three times the delay. After the pause, four frames (0.067
    // s) are enough for the full 0.05 s.
    for (int i = 0; i < 10; ++i)
        tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string> { "always" }));
    tree.set_paused(false);
    for (int i = 0; i < 4; ++i)
        tree.step(FRAME);
    EXPECT_EQ(log, (std::vector<std::string> { "always", "pausable" }));
}

TEST(Task, ShutdownDropsWaitingTasks) {
    {
        SceneTree tree;
        Signal<> never;
        std::vector<std::string> log;
        auto forever = [&]() -> Task<> { co_await never; };
        start(forever());
        // Locals are destroyed in reverse order, so log is gone before the tree; this task must be
        // dropped at shutdown, never resumed.
        start(wait_then_log(log, "x", 1000));
        EXPECT_EQ(detail::live_task_count(), 2u);
    }
    EXPECT_EQ(detail::live_task_count(), 0u);
}
