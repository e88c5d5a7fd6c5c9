/*
 * Plain arithmetic that limits its inputs before the square root, the division and the logarithm.
 */
#include "game/settings/setting_formulas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

double auto_advance_multiplier(double speed) {
    // A speed of 85 gives sqrt(15 / 60) = 0.5.
    if (speed >= 40.0)
        return std::sqrt((100.0 - std::min(speed, 100.0)) / 60.0);
    double const t = (40.0 - speed) / 39.0;
    return 1.0 + 2.0 * t * t;
}

double letter_interval(double speed, double base_interval) {
    speed = std::max(speed, 1.0);
    if (speed == 101.0)
        return 0.0;
    return base_interval / (speed / 25.0);
}

float volume_percent_to_db(double percent) {
    // The negated test also sends NaN to minus infinity.
    if (!(percent > 0.0))
        return -std::numeric_limits<float>::infinity();
    return float(20.0 * std::log10(percent / 100.0));
}

} // namespace game
