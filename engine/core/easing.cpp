/*
 * Turns linear progress into eased progress. Each curve is written once in its ease-in form, and
 * ease builds the other three kinds from it by mirroring it and by joining two half-size copies.
 * The parsers map exact lower-case names to the enums and leave the output untouched when a name
 * is unknown.
 */
#include "engine/core/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Each curve as its ease-in form; the others are derived from it.
double ease_in(Transition transition, double t) {
    using std::numbers::pi;
    switch (transition) {
    case Transition::Linear: return t;
    case Transition::Sine: return 1.0 - std::cos(t * pi / 2.0);
    case Transition::Quad: return t * t;
    case Transition::Cubic: return t * t * t;
    case Transition::Quart: return t * t * t * t;
    case Transition::Quint: return t * t * t * t * t;
    // The power alone would give 2^-10 at the start, about 0.001, so 0 is handled apart.
    case Transition::Expo: return t == 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
    case Transition::Circ: return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
    // Dips below zero before rising: at t = 0.5 this is 0.25 * (1.35079 - 1.70158), about -0.088.
    case Transition::Back: return t * t * ((BACK_OVERSHOOT + 1.0) * t - BACK_OVERSHOOT);
    case Transition::Elastic: {
        // At 0 the formula below would give about -0.0005, so both ends are returned exactly.
        if (t == 0.0 || t == 1.0)
            return t;
        double const p = 0.3;
        double const s = p / 4.0;
        double const u = t - 1.0;
        return -(std::pow(2.0, 10.0 * u) * std::sin((u - s) * (2.0 * pi) / p));
    }
    case Transition::Bounce: {
        // The pieces below describe bounces that die out at the end, so time and result are both
        // reversed. At t = 0, u is 1 and the last piece gives 0.015625 + 0.984375 = 1, hence 0.
        double const u = 1.0 - t;
        double b;
        if (u < 1.0 / 2.75)
            b = 7.5625 * u * u;
        else if (u < 2.0 / 2.75)
            b = 7.5625 * (u - 1.5 / 2.75) * (u - 1.5 / 2.75) + 0.75;
        else if (u < 2.5 / 2.75)
            b = 7.5625 * (u - 2.25 / 2.75) * (u - 2.25 / 2.75) + 0.9375;
        else
            b = 7.5625 * (u - 2.625 / 2.75) * (u - 2.625 / 2.75) + 0.984375;
        return 1.0 - b;
    }
    }
    return t;
}

} // namespace

double ease(Transition transition, Ease kind, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (kind) {
    case Ease::In: return ease_in(transition, t);
    // The ease-in curve turned by half a circle: Quad at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
    case Ease::Out: return 1.0 - ease_in(transition, 1.0 - t);
    case Ease::InOut:
        // Both halves meet at 0.5. Quad gives 0.125 at 0.25 and 0.875 at 0.75.
        return t < 0.5 ? ease_in(transition, 2.0 * t) / 2.0 : 1.0 - ease_in(transition, 2.0 - 2.0 * t) / 2.0;
    case Ease::OutIn:
        // The halves swap roles, so motion slows towards the middle: Quad gives 0.375 at 0.25 and
        // 0.625 at 0.75.
        return t < 0.5 ? (1.0 - ease_in(transition, 1.0 - 2.0 * t)) / 2.0 : 0.5 + ease_in(transition, 2.0 * t - 1.0) / 2.0;
    }
    return t;
}

bool parse_transition(std::string_view name, Transition& out) {
    static constexpr std::pair<std::string_view, Transition> names[] = {
        { "linear", Transition::Linear }, { "sine", Transition::Sine }, { "quad", Transition::Quad },
        { "cubic", Transition::Cubic }, { "quart", Transition::Quart }, { "quint", Transition::Quint },
        { "expo", Transition::Expo }, { "circ", Transition::Circ }, { "back", Transition::Back },
        { "elastic", Transition::Elastic }, { "bounce", Transition::Bounce },
    };
    for (auto const& [n, t] : names)
        if (n == name) {
            out = t;
            return true;
        }
    return false;
}

bool parse_ease(std::string_view name, Ease& out) {
    if (name == "in") out = Ease::In;
    else if (name == "out") out = Ease::Out;
    else if (name == "in_out") out = Ease::InOut;
    else if (name == "out_in") out = Ease::OutIn;
    else return false;
    return true;
}

} // namespace engine
