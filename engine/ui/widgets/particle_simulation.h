// The particle simulation behind the Particles control, on the CPU and free of
// any drawing: a fixed pool of particles, each respawned once per emission
// cycle at its own moment, moving under gravity and ageing through a colour
// ramp. The same seed and the same steps give the same particles.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/value.h"

namespace engine {

// Colour stops over 0..1, interpolated linearly; the ends hold outside the
// first and last stop. No stops reads as white.
class ColorRamp {
public:
    ColorRamp() = default;
    ColorRamp(std::initializer_list<std::pair<float, Color>> stops);

    void add_stop(float offset, Color color);
    void clear() { m_stops.clear(); }
    bool empty() const { return m_stops.empty(); }
    std::vector<std::pair<float, Color>> const& stops() const { return m_stops; }
    Color sample(float offset) const;

private:
    std::vector<std::pair<float, Color>> m_stops; // kept ordered by offset
};

struct ParticleParams {
    int amount { 8 };
    double lifetime { 1.0 };
    // Each particle's life is shortened by up to this fraction, at random.
    float lifetime_randomness { 0 };
    // Emit one cycle only, then finish once the last particle dies.
    bool one_shot { false };
    // 0: the particles of a cycle spawn evenly spread over it; 1: all at its start.
    float explosiveness { 0 };

    // Spawn area: a rectangle around the emitter's local origin.
    Vec2 emission_center;
    Vec2 emission_half_extents;

    Vec2 direction { 1, 0 };
    float spread_degrees { 45 }; // either side of direction
    float initial_velocity_min { 0 };
    float initial_velocity_max { 0 };
    Vec2 gravity { 0, 98 };
    float scale_min { 1 };
    float scale_max { 1 };
    Color color;
    ColorRamp color_ramp; // multiplied with color over each particle's age

    uint64_t seed { 1 };
};

struct Particle {
    Vec2 position;
    Vec2 velocity;
    float scale { 1 };
    Color color;       // colour now: base colour times the ramp at this age
    double age { 0 };
    double life { 0 };
    bool active { false };
};

class ParticleSimulation {
public:
    explicit ParticleSimulation(ParticleParams params = {});

    ParticleParams const& params() const { return m_params; }
    // Takes effect at once; the pool is resized and the simulation restarts.
    void set_params(ParticleParams params);

    // ---- Running
    // Stopping emission lets the living particles finish their lives.
    void set_emitting(bool emitting);
    bool is_emitting() const { return m_emitting; }
    // Clears every particle, rewinds the clock and the random sequence, emits again.
    void restart();
    // Advances by delta seconds. True on the step in which a one-shot run ended.
    bool step(double delta);
    // A one-shot run emitted its cycle and every particle is gone.
    bool is_finished() const { return m_finished; }

    // ---- Reading
    std::span<Particle const> particles() const { return m_particles; }
    int active_count() const;
    double time() const { return m_time; }

private:
    void advance(double delta);
    void spawn(Particle& particle, double already_elapsed);
    void integrate(Particle& particle, double delta) const;
    double spawn_phase(int index) const;
    float next_unit();   // uniform in [0, 1)
    float next_signed(); // uniform in [-1, 1)

    ParticleParams m_params;
    std::vector<Particle> m_particles;
    double m_time { 0 };   // since restart
    double m_phase { 0 };  // within the current emission cycle
    int m_cycle { 0 };
    uint64_t m_rng { 0 };
    bool m_emitting { true };
    bool m_finished { false };
};

} // namespace engine
