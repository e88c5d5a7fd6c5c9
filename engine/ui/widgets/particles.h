// A Control that runs a ParticleSimulation every frame and draws it: each
// particle as the texture (centred, scaled by the particle's scale) or, with
// no texture, as a small square. Particles sit in the control's local space,
// so the emitter's position moves the whole field.
#pragma once

#include <memory>
#include <string>

#include "engine/core/signal.h"
#include "engine/render/texture.h"
#include "engine/ui/control.h"
#include "engine/ui/widgets/particle_simulation.h"

namespace engine {

class Particles : public Control {
public:
    Particles();
    std::string_view class_name() const override { return "Particles"; }

    // ---- Running
    bool emitting() const { return m_sim.is_emitting(); }
    void set_emitting(bool emitting);
    void restart();
    // Emits finished once a one-shot run is over.
    Signal<> finished;

    // ---- Parameters: the whole set, or one at a time (each restarts the run)
    ParticleParams const& params() const { return m_sim.params(); }
    void set_params(ParticleParams params);

    int amount() const { return params().amount; }
    void set_amount(int amount);
    double lifetime() const { return params().lifetime; }
    void set_lifetime(double seconds);
    float lifetime_randomness() const { return params().lifetime_randomness; }
    void set_lifetime_randomness(float fraction);
    bool one_shot() const { return params().one_shot; }
    void set_one_shot(bool one_shot);
    float explosiveness() const { return params().explosiveness; }
    void set_explosiveness(float ratio);
    Vec2 emission_center() const { return params().emission_center; }
    void set_emission_center(Vec2 center);
    Vec2 emission_rect_extents() const { return params().emission_half_extents; }
    void set_emission_rect_extents(Vec2 half_extents);
    Vec2 direction() const { return params().direction; }
    void set_direction(Vec2 direction);
    float spread() const { return params().spread_degrees; }
    void set_spread(float degrees);
    float initial_velocity_min() const { return params().initial_velocity_min; }
    void set_initial_velocity_min(float speed);
    float initial_velocity_max() const { return params().initial_velocity_max; }
    void set_initial_velocity_max(float speed);
    Vec2 gravity() const { return params().gravity; }
    void set_gravity(Vec2 gravity);
    float scale_amount_min() const { return params().scale_min; }
    void set_scale_amount_min(float scale);
    float scale_amount_max() const { return params().scale_max; }
    void set_scale_amount_max(float scale);
    Color color() const { return params().color; }
    void set_color(Color color);
    ColorRamp const& color_ramp() const { return params().color_ramp; }
    void set_color_ramp(ColorRamp ramp);
    // The ramp as [[offset, colour], ...] for screen files.
    List color_ramp_list() const;
    void set_color_ramp_list(List const& stops);
    int seed() const { return int(params().seed); }
    void set_seed(int seed);

    // ---- Looks
    std::shared_ptr<Texture> const& texture() const { return m_texture; }
    void set_texture(std::shared_ptr<Texture> texture);
    std::string const& texture_path() const { return m_texture_path; }
    void set_texture_path(std::string path);
    // Edge of the square drawn when there is no texture, before scaling.
    float square_size() const { return m_square_size; }
    void set_square_size(float size);

    ParticleSimulation const& simulation() const { return m_sim; }

    void draw(DrawContext& ctx) override;

protected:
    void process(double delta) override;
    void ready() override;

private:
    template<typename F>
    void edit(F&& change) {
        ParticleParams p = m_sim.params();
        change(p);
        set_params(std::move(p));
    }

    ParticleSimulation m_sim;
    std::shared_ptr<Texture> m_texture;
    std::string m_texture_path;
    float m_square_size { 4 };
};

} // namespace engine
