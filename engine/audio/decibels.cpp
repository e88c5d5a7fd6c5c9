#include "engine/audio/decibels.h"

#include <cmath>
#include <limits>

namespace engine {

float db_to_linear(float db) {
    // Written so that NaN lands on silence too.
    if (!(db > silence_db))
        return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

float linear_to_db(float linear) {
    if (!(linear > 0.0f))
        return -std::numeric_limits<float>::infinity();
    return 20.0f * std::log10(linear);
}

} // namespace engine
