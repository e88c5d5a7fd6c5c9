// Conversions between decibels and linear gain factors, as the buses and
// players use them: 0 dB is unity, -6.02 dB halves the amplitude.
#pragma once

namespace engine {

// At or below this many decibels a volume counts as silence (gain 0).
inline constexpr float silence_db = -80.0f;

// 10^(db / 20); 0 for silence_db and below, for minus infinity and for NaN.
float db_to_linear(float db);
// 20 · log10(linear); minus infinity for 0 and for negative factors.
float linear_to_db(float linear);

} // namespace engine
