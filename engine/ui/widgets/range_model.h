// A bounded number with an optional step: the value of a slider or a progress
// bar. Every value set is clamped to [min, max] and, with a step above zero,
// snapped to the nearest min + k * step (max stays reachable even when the
// range is not a whole number of steps).
#pragma once

namespace engine {

class RangeModel {
public:
    RangeModel() = default;
    RangeModel(double min, double max, double step = 1, double value = 0);

    double min() const { return m_min; }
    double max() const { return m_max; }
    double step() const { return m_step; }
    double value() const { return m_value; }
    // Each returns whether the value changed. A max below min is raised to min.
    bool set_min(double min);
    bool set_max(double max);
    bool set_step(double step);
    bool set_value(double value);

    // The value as a fraction of the range, 0 when the range is empty.
    double ratio() const;
    bool set_ratio(double ratio);
    // One step up or down (a hundredth of the range when there is no step).
    bool step_by(int steps);

    // What set_value would store.
    double constrain(double value) const;

private:
    double m_min { 0 };
    double m_max { 100 };
    double m_step { 1 };
    double m_value { 0 };
};

} // namespace engine
