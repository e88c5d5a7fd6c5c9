// Easing curves (Robert Penner's equations) for tweens.
#pragma once

#include <string_view>

namespace engine {

enum class Transition { Linear, Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Back, Elastic, Bounce };
enum class Ease { In, Out, InOut, OutIn };

// The eased progress for t in [0, 1]; 0 maps to 0 and 1 to 1.
double ease(Transition transition, Ease ease, double t);

// The overshoot of the Back curves.
inline constexpr double BACK_OVERSHOOT = 1.70158;

bool parse_transition(std::string_view name, Transition& out);
bool parse_ease(std::string_view name, Ease& out);

} // namespace engine
