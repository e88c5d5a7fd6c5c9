/*
 * Feeds frame time to a ParticleSimulation and draws what it holds. Parameter changes go through
 * set_params(), which restarts the simulation but keeps a stopped emitter stopped. process() steps
 * the simulation, passes on the end of a one-shot run and switches itself off once emission has
 * stopped and no particle is left; set_emitting() and restart() switch it on again. Texture and
 * square size concern drawing only, so changing them leaves the run alone.
 */
#include "engine/ui/widgets/particles.h"

#include "engine/core/log.h"

namespace engine {

Particles::Particles() : Control("Particles") {
    set_mouse_filter(MouseFilter::Ignore);
}

void Particles::ready() {
    set_process(true);
}

// Processing has to be switched on here, since process() may have turned it off while idle. When
// emission is being stopped, the particles still alive need the frames too.
void Particles::set_emitting(bool emitting) {
    m_sim.set_emitting(emitting);
    set_process(true);
    queue_redraw();
}

void Particles::restart() {
    m_sim.restart();
    set_process(true);
    queue_redraw();
}

// The simulation emits again after new parameters, so a stopped state is noted first and put back
// afterwards. No set_process() is needed: processing goes off only while emission is stopped, and
// that state is kept.
void Particles::set_params(ParticleParams params) {
    bool was_emitting = m_sim.is_emitting();
    m_sim.set_params(std::move(params));
    if (!was_emitting)
        m_sim.set_emitting(false);
    queue_redraw();
}

// These setters copy the whole set, change one field and hand it to set_params(), so five calls
// restart the run five times; one set_params() with a filled ParticleParams restarts it once.
void Particles::set_amount(int amount) { edit([&](ParticleParams& p) { p.amount = amount; }); }
void Particles::set_lifetime(double seconds) { edit([&](ParticleParams& p) { p.lifetime = seconds; }); }
void Particles::set_lifetime_randomness(float fraction) { edit([&](ParticleParams& p) { p.lifetime_randomness = fraction; }); }
void Particles::set_one_shot(bool one_shot) { edit([&](ParticleParams& p) { p.one_shot = one_shot; }); }
void Particles::set_explosiveness(float ratio) { edit([&](ParticleParams& p) { p.explosiveness = ratio; }); }
void Particles::set_emission_center(Vec2 center) { edit([&](ParticleParams& p) { p.emission_center = center; }); }
void Particles::set_emission_rect_extents(Vec2 half) { edit([&](ParticleParams& p) { p.emission_half_extents = half; }); }
void Particles::set_direction(Vec2 direction) { edit([&](ParticleParams& p) { p.direction = direction; }); }
void Particles::set_spread(float degrees) { edit([&](ParticleParams& p) { p.spread_degrees = degrees; }); }
void Particles::set_initial_velocity_min(float speed) { edit([&](ParticleParams& p) { p.initial_velocity_min = speed; }); }
void Particles::set_initial_velocity_max(float speed) { edit([&](ParticleParams& p) { p.initial_velocity_max = speed; }); }
void Particles::set_gravity(Vec2 gravity) { edit([&](ParticleParams& p) { p.gravity = gravity; }); }
void Particles::set_scale_amount_min(float scale) { edit([&](ParticleParams& p) { p.scale_min = scale; }); }
void Particles::set_scale_amount_max(float scale) { edit([&](ParticleParams& p) { p.scale_max = scale; }); }
void Particles::set_color(Color color) { edit([&](ParticleParams& p) { p.color = color; }); }
void Particles::set_color_ramp(ColorRamp ramp) { edit([&](ParticleParams& p) { p.color_ramp = std::move(ramp); }); }
// Going through uint32_t keeps a negative seed within 32 bits: -1 is stored as 4294967295, and
// seed() casts it back to -1.
void Particles::set_seed(int seed) { edit([&](ParticleParams& p) { p.seed = uint64_t(uint32_t(seed)); }); }

List Particles::color_ramp_list() const {
    List out;
    for (auto const& [offset, color] : params().color_ramp.stops())
        out.push_back(List { double(offset), color });
    return out;
}

// A bad stop is logged and skipped while the others still count. The ramp goes in as a whole at
// the end, so the run restarts once, not per stop.
void Particles::set_color_ramp_list(List const& stops) {
    ColorRamp ramp;
    for (auto const& stop : stops) {
        if (!stop.is_list() || stop.as_list().size() != 2 || !stop.as_list()[0].is_number()) {
            log::error("Particles " + name() + ": a colour ramp stop is [offset, colour], got " + stop.to_display());
            continue;
        }
        Value const& c = stop.as_list()[1];
        auto color = c.is_text() ? Color::parse(c.as_text()) : std::optional<Color>(c.as_color());
        if (!color) {
            log::error("Particles " + name() + ": not a colour: " + c.to_display());
            continue;
        }
        ramp.add_stop(float(stop.as_list()[0].as_real()), *color);
    }
    set_color_ramp(std::move(ramp));
}

void Particles::set_texture(std::shared_ptr<Texture> texture) {
    m_texture = std::move(texture);
    queue_redraw();
}

void Particles::set_texture_path(std::string path) {
    m_texture_path = std::move(path);
    set_texture(m_texture_path.empty() ? nullptr : load_texture(m_texture_path));
}

void Particles::set_square_size(float size) {
    m_square_size = std::max(0.0f, size);
    queue_redraw();
}

void Particles::process(double delta) {
    if (!m_sim.is_emitting() && m_sim.active_count() == 0) {
        set_process(false); // nothing moves: let idle frames stay idle
        return;
    }
    if (m_sim.step(delta))
        finished.emit();
    // Asked for after the last step too, so that the final particles disappear from the screen.
    queue_redraw();
}

void Particles::draw(DrawContext& ctx) {
    bool textured = m_texture && !m_texture->is_empty();
    Vec2 base = textured ? m_texture->size() : Vec2(m_square_size, m_square_size);
    for (auto const& particle : m_sim.particles()) {
        if (!particle.active || particle.color.a <= 0)
            continue;
        // Centred on the particle: a square of 4 at scale 2 is 8 wide, so at (10, 10) its corner
        // lies at (6, 6).
        Vec2 extent = base * particle.scale;
        Rect2 rect(particle.position - extent * 0.5f, extent);
        if (textured)
            ctx.draw_texture(*m_texture, rect, particle.color);
        else
            ctx.fill_rect(rect, particle.color);
    }
}

} // namespace engine
