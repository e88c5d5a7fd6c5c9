// Frame cost of the core: tree walk, tweens and tasks.
#include <benchmark/benchmark.h>

#include "engine/core/class_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"

using namespace engine;

namespace {

// The node is both kinds of load at once: process() is the per-frame work, and level, reached
// through its getter and setter, is the tween target.
class Counter : public Node {
public:
    Counter() { set_process(true); }
    std::string_view class_name() const override { return "BenchCounter"; }
    double level() const { return m_level; }
    void set_level(double v) { m_level = v; }
    void process(double delta) override { m_ticks += delta; }

private:
    double m_level { 0 };
    double m_ticks { 0 };
};

Task<> wait_forever_in_frames(Node*) {
    for (;;)
        co_await next_frame();
}

Task<> one_frame() { co_await next_frame(); }

} // namespace

// One frame of 2,000 nodes (every fourth processing), 200 running tweens and 50 waiting tasks.
static void BM_FrameOfBusyTree(benchmark::State& state) {
    // The tweens below name their target as the string "level", so the property is registered
    // first, under the same class name that class_name() returns.
    ClassRegistry::instance().add<Counter>("BenchCounter", "Node").property("level", &Counter::level, &Counter::set_level);
    SceneTree tree;
    std::vector<Counter*> nodes;
    Node* branch = tree.root();
    for (int i = 0; i < 2000; ++i) {
        // A new branch at every twentieth node gives 100 branches of 20 counters each.
        if (i % 20 == 0)
            branch = tree.root()->add_new_child<Node>("Branch");
        auto* n = branch->add_new_child<Counter>();
        // The constructor switched processing on; this leaves it on for 500 of the 2,000 nodes.
        n->set_process(i % 4 == 0);
        nodes.push_back(n);
    }
    std::vector<std::shared_ptr<Tween>> tweens;
    for (int i = 0; i < 200; ++i) {
        auto t = nodes[size_t(i * 10)]->create_tween();
        // Each tweener lasts 0.5 s, or 30 steps of 1/60 s. Without looping the tweens would run
        // out and later iterations would measure a quieter tree.
        t->set_loops();
        t->tween_property(nodes[size_t(i * 10)], "level", 1.0, 0.5).set_trans(Transition::Sine);
        t->tween_property(nodes[size_t(i * 10)], "level", 0.0, 0.5);
        tweens.push_back(t);
    }
    for (int i = 0; i < 50; ++i)
        start(wait_forever_in_frames(nodes[size_t(i)]));
    for (auto _ : state)
        tree.step(1.0 / 60);
}
BENCHMARK(BM_FrameOfBusyTree)->Unit(benchmark::kMicrosecond);

// Starting 100,000 tasks that each await one frame, and running that frame.
static void BM_HundredThousandOneFrameTasks(benchmark::State& state) {
    SceneTree tree;
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i)
            start(one_frame());
        // Resumes the tasks just started, so they don't pile up into the next iteration.
        tree.step(1.0 / 60);
    }
}
BENCHMARK(BM_HundredThousandOneFrameTasks)->Unit(benchmark::kMillisecond);
