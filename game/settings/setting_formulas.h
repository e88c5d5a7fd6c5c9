// The numbers behind the settings that tune the dialogue runner and the
// audio buses: plain functions, so the settings service and the settings
// screen's previews compute the same values.
#pragma once

namespace game {

// Auto-advance speed (1 slow ... 100 no waiting) to the factor the runner
// scales its waiting time by. Above 40 the curve falls as a square root to 0
// at 100; below 40 it rises as a parabola to 3 at 1; both give 1 at 40.
// Speeds above 100 count as 100.
double auto_advance_multiplier(double speed);

// Text display speed to seconds per letter: 25 gives base_interval, twice
// the speed half the interval, and 101 (the slider's end) shows text at once
// (0). Speeds below 1 count as 1, where the interval is still finite.
double letter_interval(double speed, double base_interval);

// A volume in percent (100 = unity gain) to decibels: 20 · log10(percent / 100).
// 0 and below give minus infinity, which silences a bus.
float volume_percent_to_db(double percent);

} // namespace game
