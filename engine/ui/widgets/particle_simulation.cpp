/*
 * Runs a pool of particles without drawing them: each slot of m_particles is born at a phase of
 * the emission cycle set by its index. step() splits the frame time into chunks for advance(),
 * which first moves living particles and then spawns those whose phase the chunk crossed.
 * set_params() restarts the run, which resizes the pool and reseeds the random state, so the same
 * seed and steps repeat the same run.
 */
#include "engine/ui/widgets/particle_simulation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

ColorRamp::ColorRamp(std::initializer_list<std::pair<float, Color>> stops) {
    for (auto const& [offset, color] : stops)
        add_stop(offset, color);
}

void ColorRamp::add_stop(float offset, Color color) {
    // After any stops at the same offset, so a hard edge keeps its order.
    auto at = std::upper_bound(m_stops.begin(), m_stops.end(), offset,
        [](float o, auto const& stop) { return o < stop.first; });
    m_stops.insert(at, { offset, color });
}

Color ColorRamp::sample(float offset) const {
    if (m_stops.empty())
        return Color();
    if (offset <= m_stops.front().first)
        return m_stops.front().second;
    if (offset >= m_stops.back().first)
        return m_stops.back().second;
    // The strict comparison makes the later of two equal offsets win: with stops at 0, 0.5, 0.5
    // and 1, sampling 0.5 passes both middle stops and starts from the second one's colour.
    for (size_t i = 1; i < m_stops.size(); ++i) {
        auto const& [b_offset, b_color] = m_stops[i];
        if (offset < b_offset) {
            auto const& [a_offset, a_color] = m_stops[i - 1];
            float span = b_offset - a_offset;
            return span <= 0 ? b_color : a_color.lerp(b_color, (offset - a_offset) / span);
        }
    }
    return m_stops.back().second;
}

ParticleSimulation::ParticleSimulation(ParticleParams params) {
    set_params(std::move(params));
}

void ParticleSimulation::set_params(ParticleParams params) {
    m_params = std::move(params);
    m_params.amount = std::max(0, m_params.amount);
    m_params.explosiveness = std::clamp(m_params.explosiveness, 0.0f, 1.0f);
    m_params.lifetime_randomness = std::clamp(m_params.lifetime_randomness, 0.0f, 1.0f);
    restart();
}

void ParticleSimulation::set_emitting(bool emitting) {
    // A one-shot run that has had its cycle starts over, as a fresh burst.
    if (emitting && m_params.one_shot && (m_finished || m_cycle > 0)) {
        restart();
        return;
    }
    m_emitting = emitting;
    if (emitting)
        m_finished = false;
}

void ParticleSimulation::restart() {
    m_particles.assign(size_t(m_params.amount), Particle {});
    m_time = 0;
    m_phase = 0;
    m_cycle = 0;
    // splitmix64 needs a state that is not all zero bits after the first mix.
    m_rng = m_params.seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    m_emitting = true;
    m_finished = false;
}

bool ParticleSimulation::step(double delta) {
    if (delta <= 0 || m_finished)
        return false;
    // A chunk shorter than half a cycle lets every particle spawn at most once in it.
    double const max_chunk = m_params.lifetime > 0 ? std::min(0.05, m_params.lifetime * 0.5) : 0.05;
    while (delta > 0) {
        double chunk = std::min(delta, max_chunk);
        advance(chunk);
        delta -= chunk;
    }
    // Returns true on the one step in which the run ends; later calls stop at the m_finished check
    // above.
    if (m_params.one_shot && m_cycle > 0 && active_count() == 0) {
        m_finished = true;
        m_emitting = false;
        return true;
    }
    return false;
}

int ParticleSimulation::active_count() const {
    return int(std::count_if(m_particles.begin(), m_particles.end(), [](Particle const& p) { return p.active; }));
}

double ParticleSimulation::spawn_phase(int index) const {
    // With lifetime 2, explosiveness 0.5 and 4 particles the births fall at 0, 0.25, 0.5 and 0.75;
    // explosiveness 1 puts them all at 0.
    double spread = m_params.lifetime * (1.0 - m_params.explosiveness);
    return m_params.amount > 0 ? spread * double(index) / double(m_params.amount) : 0.0;
}

void ParticleSimulation::advance(double delta) {
    m_time += delta;
    // Must come before spawning, since spawn() already moves a new particle by the time since its
    // birth.
    for (auto& particle : m_particles)
        if (particle.active)
            integrate(particle, delta);

    double const cycle = m_params.lifetime;
    if (cycle <= 0)
        return;
    auto spawn_between = [&](double from, double to, double now) {
        for (int i = 0; i < m_params.amount; ++i) {
            double at = spawn_phase(i);
            // Half open, so a birth on the border of two chunks happens once.
            if (at >= from && at < to)
                spawn(m_particles[size_t(i)], now - at);
        }
    };
    double const previous = m_phase;
    // With lifetime 1, phase 0.98 and delta 0.05, now is 1.03: the first window is 0.98 to 1, then
    // the cycle wraps and the second is 0 to 0.03. The first call gets the uncapped now, so ages
    // stay right. One subtraction is enough because step() keeps chunks to half a lifetime.
    double now = previous + delta;
    bool const may_emit = m_emitting && !(m_params.one_shot && m_cycle > 0);
    if (may_emit)
        spawn_between(previous, std::min(now, cycle), now);
    if (now >= cycle) {
        now -= cycle;
        ++m_cycle;
        if (m_emitting && !m_params.one_shot)
            spawn_between(0, now, now);
    }
    m_phase = now;
}

void ParticleSimulation::spawn(Particle& particle, double already_elapsed) {
    auto const& p = m_params;
    particle = Particle {};
    particle.active = true;
    particle.position = p.emission_center
        + Vec2(next_signed() * p.emission_half_extents.x, next_signed() * p.emission_half_extents.y);
    float base_angle = std::atan2(p.direction.y, p.direction.x);
    float angle = base_angle + next_signed() * p.spread_degrees * std::numbers::pi_v<float> / 180.0f;
    float speed = p.initial_velocity_min + (p.initial_velocity_max - p.initial_velocity_min) * next_unit();
    particle.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
    particle.scale = p.scale_min + (p.scale_max - p.scale_min) * next_unit();
    // Randomness shortens the life and never lengthens it: lifetime 2 with randomness 0.25 gives
    // between 1.5 and 2, so a life lasts no longer than one cycle.
    particle.life = p.lifetime * (1.0 - double(p.lifetime_randomness) * next_unit());
    particle.color = p.color * p.color_ramp.sample(0);
    if (already_elapsed > 0)
        integrate(particle, already_elapsed);
}

void ParticleSimulation::integrate(Particle& particle, double delta) const {
    float dt = float(delta);
    // Velocity first, then position with the new velocity; swapping them changes the paths.
    particle.velocity += m_params.gravity * dt;
    particle.position += particle.velocity * dt;
    particle.age += delta;
    if (particle.age >= particle.life) {
        particle.active = false;
        return;
    }
    float fraction = particle.life > 0 ? float(particle.age / particle.life) : 1.0f;
    particle.color = m_params.color * m_params.color_ramp.sample(fraction);
}

float ParticleSimulation::next_unit() {
    // splitmix64: tiny, fast and the same sequence on every platform.
    uint64_t z = (m_rng += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result is at least 0 and below 1, never rounded
    // up to 1.
    return float(z >> 40) / float(1ull << 24);
}

float ParticleSimulation::next_signed() {
    return next_unit() * 2.0f - 1.0f;
}

} // namespace engine
