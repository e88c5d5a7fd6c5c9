/*
 * Compares the easing curves with their formulas, then drives tweens through a SceneTree in fixed
 * steps of 1/60 s and reads the results from a node. Mover is that node: tweens reach its values
 * by property name through the ClassRegistry, so register_mover runs first in every tween test.
 * Signals and is_running then tell a tween that completed from one that was killed or lost its
 * node.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/class_registry.h"
#include "engine/core/easing.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"

using namespace engine;

namespace {

constexpr double FRAME = 1.0 / 60;

class Mover : public Node {
public:
    Mover() : Node("Mover") { }
    // Must stay equal to the name given to the registry in register_mover; the unknown-property
    // test expects the same text in the log.
    std::string_view class_name() const override { return "TestMover"; }
    Vec2 position() const { return m_position; }
    void set_position(Vec2 p) { m_position = p; }
    Color modulate() const { return m_modulate; }
    void set_modulate(Color c) { m_modulate = c; }
    double level() const { return m_level; }
    void set_level(double v) { m_level = v; }

private:
    Vec2 m_position;
    Color m_modulate;
    double m_level { 0 };
};

// Every tween test calls this on the one shared registry, so in a full run the same class is added
// repeatedly and that has to be accepted.
void register_mover() {
    ClassRegistry::instance()
        .add<Mover>("TestMover", "Node")
        .property("position", &Mover::position, &Mover::set_position)
        .property("modulate", &Mover::modulate, &Mover::set_modulate)
        .property("level", &Mover::level, &Mover::set_level);
}

void run(SceneTree& tree, double seconds) {
    // Rounded, not truncated: a quotient such as 0.25 / FRAME may land just below 15, and
    // truncation would then lose a frame.
    int frames = int(std::lround(seconds / FRAME));
    for (int i = 0; i < frames; ++i)
        tree.step(FRAME);
}

} // namespace

TEST(Easing, MatchesTheClosedForms) {
    using std::numbers::pi;
    double const s = BACK_OVERSHOOT;
    struct Row {
        Transition transition;
        Ease ease;
        double t;
        double expected;
    };
    // The ease-in form, from which the other Back rows follow. Out is 1 - in(1 - t), so t = 0.4
    // uses in(0.6). In-out joins two half-size copies: t = 0.2 gives in(0.4) / 2 and t = 0.9 gives
    // 1 - in(0.2) / 2, with the overshoot s unchanged.
    auto back_in = [&](double t) { return t * t * ((s + 1) * t - s); };
    Row rows[] = {
        { Transition::Linear, Ease::In, 0.3, 0.3 },
        { Transition::Linear, Ease::InOut, 0.7, 0.7 },
        { Transition::Quad, Ease::In, 0.5, 0.25 },
        { Transition::Quad, Ease::Out, 0.5, 0.75 },
        { Transition::Quad, Ease::InOut, 0.25, 0.125 },
        { Transition::Quad, Ease::InOut, 0.75, 0.875 },
        { Transition::Cubic, Ease::In, 0.5, 0.125 },
        { Transition::Cubic, Ease::Out, 0.5, 0.875 },
        { Transition::Cubic, Ease::InOut, 0.25, 4 * 0.25 * 0.25 * 0.25 },
        { Transition::Sine, Ease::In, 0.5, 1 - std::cos(0.5 * pi / 2) },
        { Transition::Sine, Ease::Out, 0.5, std::sin(0.5 * pi / 2) },
        { Transition::Sine, Ease::InOut, 0.3, -(std::cos(pi * 0.3) - 1) / 2 },
        { Transition::Back, Ease::In, 0.4, back_in(0.4) },
        { Transition::Back, Ease::Out, 0.4, 1 - back_in(0.6) },
        { Transition::Back, Ease::InOut, 0.2, back_in(0.4) / 2 },
        { Transition::Back, Ease::InOut, 0.9, 1 - back_in(0.2) / 2 },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(testing::Message() << "transition " << int(row.transition) << " ease " << int(row.ease) << " t " << row.t);
        EXPECT_NEAR(ease(row.transition, row.ease, row.t), row.expected, 1e-12);
    }
    // Back overshoots below zero going in and above one going out.
    EXPECT_LT(ease(Transition::Back, Ease::In, 0.2), 0.0);
    EXPECT_GT(ease(Transition::Back, Ease::Out, 0.8), 1.0);
    // The end points must be 0 and 1 for each pair, or a tween would miss its start or target
    // value. OutIn has no row in the table and is covered only here.
    for (auto tr : { Transition::Linear, Transition::Sine, Transition::Quad, Transition::Cubic, Transition::Back })
        for (auto e : { Ease::In, Ease::Out, Ease::InOut, Ease::OutIn }) {
            EXPECT_NEAR(ease(tr, e, 0.0), 0.0, 1e-12);
            EXPECT_NEAR(ease(tr, e, 1.0), 1.0, 1e-12);
        }
}

TEST(Tween, SequenceParallelIntervalAndCallback) {
    register_mover();
    SceneTree tree;
    auto* mover = tree.root()->add_new_child<Mover>();
    std::vector<std::string> log;
    auto tween = mover->create_tween();
    // The timeline in seconds: x moves from 0 to 0.5 with alpha beside it until 0.25, the interval
    // lasts to 0.75, the callback fires, and level moves until about 1.25. The part after the
    // colon picks one component of the property.
    tween->tween_property(mover, "position:x", 100.0, 0.5);
    tween->parallel().tween_property(mover, "modulate:a", 0.0, 0.25);
    tween->tween_interval(0.25);
    tween->tween_callback([&] { log.push_back("callback"); });
    // The 2.0 is an amount to add rather than a target; level starts at 0, so it ends at 2.
    tween->tween_property(mover, "level", 2.0, 0.5).as_relative();
    bool finished = false;
    tween->finished.connect([&] { finished = true; });

    run(tree, 0.25);
    EXPECT_NEAR(mover->position().x, 50.0, 1e-3);
    EXPECT_NEAR(mover->modulate().a, 0.0, 1e-6);
    run(tree, 0.25);
    EXPECT_NEAR(mover->position().x, 100.0, 1e-4);
    EXPECT_TRUE(log.empty());
    // The interval is due to end at 0.75 s; the extra frame absorbs rounding in the summed steps
    // so that the callback has surely run.
    run(tree, 0.25 + FRAME);
    EXPECT_EQ(log, (std::vector<std::string> { "callback" }));
    EXPECT_TRUE(tween->is_running());
    run(tree, 0.5);
    EXPECT_NEAR(mover->level(), 2.0, 1e-6);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(tween->is_running());
    EXPECT_EQ(tree.running_tween_count(), 0u);
}

TEST(Tween, InfiniteLoopsAndKill) {
    register_mover();
    SceneTree tree;
    auto* mover = tree.root()->add_new_child<Mover>();
    auto tween = tree.create_tween();
    tween->set_loops();
    // from fixes the start of each pass, so it does not depend on the value the previous pass left
    // in level.
    tween->tween_property(mover, "level", 1.0, 0.1).from(0.0);
    int loops = 0;
    tween->loop_finished.connect([&](int) { ++loops; });
    run(tree, 1.0);
    // One second holds ten passes of 0.1 s, but frame rounding may leave the last one unfinished.
    EXPECT_GE(loops, 9);
    EXPECT_TRUE(tween->is_running());
    bool finished = false;
    tween->finished.connect([&] { finished = true; });
    tween->kill();
    run(tree, 0.2);
    EXPECT_FALSE(tween->is_running());
    EXPECT_FALSE(finished);
}

TEST(Tween, BoundToAFreedNodeEndsSilently) {
    register_mover();
    SceneTree tree;
    auto* mover = tree.root()->add_new_child<Mover>();
    auto tween = mover->create_tween();
    tween->tween_property(mover, "position", Vec2(10, 10), 1.0);
    bool finished = false;
    tween->finished.connect([&] { finished = true; });
    run(tree, 0.1);
    mover->queue_free();
    // Long enough for the 1 s tween to complete had it survived, so a silent finished signal means
    // it was ended and not merely still under way.
    run(tree, 2.0);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(tween->is_running());
}

TEST(Tween, PausedTreeHoldsBoundTweensAndTransitionsShapeTheCurve) {
    register_mover();
    SceneTree tree;
    auto* mover = tree.root()->add_new_child<Mover>();
    auto tween = mover->create_tween();
    tween->tween_property(mover, "level", 1.0, 1.0).set_trans(Transition::Quad).set_ease(Ease::In);
    run(tree, 0.5);
    // Quad ease-in at half time gives 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(mover->level(), 0.25, 1e-3);
    tree.set_paused(true);
    // The paused second would complete the tween if time still counted. Afterwards 0.5 s remain,
    // which the last run of 0.6 s covers.
    run(tree, 1.0);
    EXPECT_NEAR(mover->level(), 0.25, 1e-3);
    tree.set_paused(false);
    run(tree, 0.6);
    EXPECT_NEAR(mover->level(), 1.0, 1e-9);
}

TEST(Tween, UnknownPropertyLogsAndTheTweenGoesOn) {
    register_mover();
    SceneTree tree;
    auto* mover = tree.root()->add_new_child<Mover>();
    // Placed before the tween is built, so the error is caught whether it is logged at set-up or
    // at the first step.
    LogCapture capture;
    auto tween = mover->create_tween();
    tween->tween_property(mover, "nonsense", 1.0, 0.1);
    tween->tween_property(mover, "level", 3.0, 0.1);
    // Leaves room for both 0.1 s steps, so the result holds whether or not the failed step uses up
    // its time.
    run(tree, 0.3);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "TestMover has no property \"nonsense\""));
    EXPECT_NEAR(mover->level(), 3.0, 1e-9);
}
