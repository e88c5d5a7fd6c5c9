/*
 * Checks the particle simulation by stepping it without a tree, a window or a renderer. stars()
 * supplies a looping emitter with a fixed seed, which most tests adjust before building a
 * simulation, and run() advances it by a stretch of simulated time. After that the tests read the
 * active count, the slots in particles() and the emitting and finished flags. Steps add up within
 * a test, so each later expectation depends on all the time already run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/widgets/particle_simulation.h"

using namespace engine;

namespace {

ParticleParams stars() {
    ParticleParams p;
    p.amount = 80;
    p.lifetime = 7.0;
    p.lifetime_randomness = 0.15f;
    p.emission_center = { 960, 540 };
    // 960 +/- 1000 and 540 +/- 560 give x from -40 to 1960 and y from -20 to 1100. The spawn test
    // repeats these bounds as literals, so change both together.
    p.emission_half_extents = { 1000, 560 };
    p.spread_degrees = 180;
    p.initial_velocity_min = 4;
    p.initial_velocity_max = 20;
    p.gravity = { 0, -8 };
    p.scale_min = 1;
    p.scale_max = 5;
    p.color = Color(1.0f, 0.95f, 0.85f, 0.6f);
    // Stops are fractions of a life. With a 7 s life the alpha rises over the first 0.6 s and
    // falls over the last 1.2 s.
    p.color_ramp = ColorRamp { { 0, Color(1, 1, 1, 0) }, { 0.6f / 7, Color(1, 1, 1, 1) },
        { 1 - 1.2f / 7, Color(1, 1, 1, 1) }, { 1, Color(1, 1, 1, 0) } };
    p.seed = 42;
    return p;
}

// Takes whole steps, so 0.5 s at 0.01 makes 50. The 1e-9 slack stops an extra step when the summed
// t ends a hair below the target.
void run(ParticleSimulation& sim, double seconds, double dt = 1.0 / 60) {
    for (double t = 0; t < seconds - 1e-9; t += dt)
        sim.step(dt);
}

} // namespace

TEST(ColorRamp, InterpolatesBetweenStopsAndHoldsTheEnds) {
    // The stops are given out of order on purpose: the expected rows hold only if the ramp orders
    // them by position. 0.25 is then halfway from the stop at 0 to the one at 0.5.
    ColorRamp ramp { { 0.5f, Color(0, 0, 0, 1) }, { 0.0f, Color(1, 1, 1, 0) }, { 1.0f, Color(1, 0, 0, 1) } };
    struct Row { float at; Color expected; };
    Row const rows[] = {
        { -1.0f, Color(1, 1, 1, 0) },
        { 0.25f, Color(0.5f, 0.5f, 0.5f, 0.5f) },
        { 0.75f, Color(0.5f, 0, 0, 1) },
        { 2.0f, Color(1, 0, 0, 1) },
    };
    for (auto const& row : rows) {
        Color c = ramp.sample(row.at);
        EXPECT_NEAR(c.r, row.expected.r, 1e-5) << row.at;
        EXPECT_NEAR(c.g, row.expected.g, 1e-5) << row.at;
        EXPECT_NEAR(c.a, row.expected.a, 1e-5) << row.at;
    }
    EXPECT_EQ(ColorRamp().sample(0.3f), Color());
}

TEST(ParticleSimulation, ContinuousEmissionStartsEmptyAndFillsEvenlyOverOneLifetime) {
    ParticleParams p = stars();
    p.lifetime_randomness = 0; // a full cycle keeps every slot alive
    ParticleSimulation sim(p);
    EXPECT_EQ(sim.active_count(), 0);
    sim.step(1.0 / 60);
    EXPECT_EQ(sim.active_count(), 1); // slot 0 spawns at once
    // Together with the first step this makes 3.5 s. One of 80 slots is due every 7 / 80 = 0.0875
    // s, so slot 40 falls due right at 3.5 s and the count may be off by one.
    run(sim, 3.5 - 1.0 / 60);
    EXPECT_NEAR(sim.active_count(), 40, 1);
    run(sim, 10);
    EXPECT_EQ(sim.active_count(), 80);
}

TEST(ParticleSimulation, SpawnsInsideTheRectangleWithSpeedScaleAndLifeInRange) {
    ParticleParams p = stars();
    p.explosiveness = 1; // all at once, so every particle is fresh after one tiny step
    // Without gravity the speed read below is still the one given at spawn.
    p.gravity = {};
    ParticleSimulation sim(p);
    sim.step(1e-6);
    ASSERT_EQ(sim.active_count(), 80);
    for (auto const& particle : sim.particles()) {
        EXPECT_GE(particle.position.x, -40.0f);
        EXPECT_LE(particle.position.x, 1960.0f);
        EXPECT_GE(particle.position.y, -20.0f);
        EXPECT_LE(particle.position.y, 1100.0f);
        float speed = particle.velocity.length();
        EXPECT_GE(speed, 4.0f - 1e-3f);
        EXPECT_LE(speed, 20.0f + 1e-3f);
        EXPECT_GE(particle.scale, 1.0f);
        EXPECT_LE(particle.scale, 5.0f);
        // Lifetime randomness only shortens a life: 0.15 allows 5.95 to 7 s.
        EXPECT_GT(particle.life, 7.0 * 0.85 - 1e-6);
        EXPECT_LE(particle.life, 7.0);
        EXPECT_NEAR(particle.color.a, 0.0f, 0.01f); // the ramp starts transparent
    }
}

TEST(ParticleSimulation, DirectionAndSpreadBoundTheAngle) {
    ParticleParams p;
    p.amount = 200;
    p.explosiveness = 1;
    p.direction = { 0, -1 };
    // The spread reaches to both sides of the direction: up is -90 degrees, so angles run from
    // -100 to -80.
    p.spread_degrees = 10;
    p.initial_velocity_min = p.initial_velocity_max = 100;
    p.gravity = {};
    ParticleSimulation sim(p);
    sim.step(1e-6);
    for (auto const& particle : sim.particles()) {
        float degrees = std::atan2(particle.velocity.y, particle.velocity.x) * 180.0f / 3.14159265f;
        EXPECT_NEAR(degrees, -90.0f, 10.001f);
    }
}

TEST(ParticleSimulation, GravityAndAlphaRampOverLife) {
    ParticleParams p;
    p.amount = 1;
    p.lifetime = 2;
    p.gravity = { 0, 10 };
    p.color_ramp = ColorRamp { { 0, Color(1, 1, 1, 0) }, { 0.5f, Color(1, 1, 1, 1) }, { 1, Color(1, 1, 1, 0) } };
    ParticleSimulation sim(p);
    // 100 steps reach half of the 2 s life, the peak of the ramp. Updating velocity first gives y
    // = 10 * 0.0001 * 5050 = 5.05.
    run(sim, 1.0, 0.01);
    auto const& particle = sim.particles()[0];
    ASSERT_TRUE(particle.active);
    // Semi-implicit Euler: y = g * t^2 / 2 plus the step's small bias.
    EXPECT_NEAR(particle.position.y, 5.0f, 0.15f);
    EXPECT_NEAR(particle.velocity.y, 10.0f, 1e-3f);
    EXPECT_NEAR(particle.color.a, 1.0f, 0.02f);
    // 1.5 s is 0.75 of the life, halfway down the falling half of the ramp.
    run(sim, 0.5, 0.01);
    EXPECT_NEAR(sim.particles()[0].color.a, 0.5f, 0.02f);
}

TEST(ParticleSimulation, OneShotEmitsOnceThenFinishesOnceAllAreGone) {
    ParticleParams p;
    p.amount = 10;
    p.lifetime = 1;
    p.one_shot = true;
    p.explosiveness = 0.5f;
    ParticleSimulation sim(p);
    int finished_steps = 0;
    int max_active = 0;
    for (int frame = 0; frame < 180; ++frame) {
        // step() returns true on the step that ends the run, so the sum shows that the end is
        // reported once.
        finished_steps += sim.step(1.0 / 60);
        max_active = std::max(max_active, sim.active_count());
    }
    EXPECT_EQ(max_active, 10);
    EXPECT_EQ(finished_steps, 1);
    EXPECT_TRUE(sim.is_finished());
    EXPECT_FALSE(sim.is_emitting());
    EXPECT_EQ(sim.active_count(), 0);

    sim.set_emitting(true); // a new burst
    EXPECT_FALSE(sim.is_finished());
    sim.step(1.0 / 60);
    EXPECT_GT(sim.active_count(), 0);
}

TEST(ParticleSimulation, StoppingEmissionLetsTheLivingFinish) {
    ParticleParams p;
    p.amount = 20;
    p.lifetime = 1;
    ParticleSimulation sim(p);
    run(sim, 2);
    EXPECT_EQ(sim.active_count(), 20);
    sim.set_emitting(false);
    // Slots were spawned 0.05 s apart, so about half outlive this wait. The next 0.6 s takes the
    // total past the 1 s life.
    run(sim, 0.5);
    EXPECT_GT(sim.active_count(), 0);
    EXPECT_LT(sim.active_count(), 20);
    run(sim, 0.6);
    EXPECT_EQ(sim.active_count(), 0);
    EXPECT_FALSE(sim.is_finished()); // only a one-shot run finishes
}

TEST(ParticleSimulation, SameSeedSameParticlesAndRestartRepeats) {
    ParticleSimulation a(stars()), b(stars());
    ParticleParams other = stars();
    other.seed = 7;
    ParticleSimulation c(other);
    run(a, 2);
    run(b, 2);
    run(c, 2);
    ASSERT_EQ(a.particles().size(), b.particles().size());
    bool differs_from_c = false;
    for (size_t i = 0; i < a.particles().size(); ++i) {
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position) << i;
        // Slots not yet spawned after 2 s are left out, as they say nothing about the seed.
        differs_from_c |= a.particles()[i].active && a.particles()[i].position != c.particles()[i].position;
    }
    EXPECT_TRUE(differs_from_c);

    Vec2 first = a.particles()[0].position;
    // Restarting must also rewind the random sequence to the seed, or slot 0 would spawn
    // elsewhere.
    a.restart();
    EXPECT_EQ(a.active_count(), 0);
    run(a, 2);
    EXPECT_EQ(a.particles()[0].position, first);
}

TEST(ParticleSimulation, OneLongStepMatchesManyShortOnesInCount) {
    // A stalled frame must not drop or double spawns.
    ParticleParams p = stars();
    p.lifetime_randomness = 0;
    ParticleSimulation coarse(p), fine(p);
    // 3 s covers the spawn times of slots 0 to 34 (34 * 0.0875 = 2.975), and none dies before 7 s.
    coarse.step(3.0);
    run(fine, 3.0, 0.01);
    EXPECT_NEAR(coarse.active_count(), fine.active_count(), 1);
}
