/*
 * Keeps a value valid for its bounds and step. Every store after construction goes through
 * set_value(), which constrains the number and reports whether it differs from the old one; the
 * bound and step setters pass the current value through it again.
 */
#include "engine/ui/widgets/range_model.h"

#include <algorithm>
#include <cmath>

namespace engine {

RangeModel::RangeModel(double min, double max, double step, double value)
    : m_min(min), m_max(std::max(min, max)), m_step(std::max(0.0, step)) {
    m_value = constrain(value);
}

bool RangeModel::set_min(double min) {
    m_min = min;
    m_max = std::max(m_min, m_max);
    return set_value(m_value);
}

bool RangeModel::set_max(double max) {
    m_max = std::max(m_min, max);
    return set_value(m_value);
}

bool RangeModel::set_step(double step) {
    m_step = std::max(0.0, step);
    return set_value(m_value);
}

bool RangeModel::set_value(double value) {
    double constrained = constrain(value);
    if (constrained == m_value)
        return false;
    m_value = constrained;
    return true;
}

// NaN keeps the current value. With 0..10 and step 4, 9.5 snaps to 8 first, but 10 is nearer and
// wins; 8.9 ends at 8. The clamp comes last because snapping can land outside the range.
double RangeModel::constrain(double value) const {
    if (std::isnan(value))
        return m_value;
    if (m_step > 0) {
        double snapped = m_min + std::round((value - m_min) / m_step) * m_step;
        // When the range is not whole steps the top is a valid value too,
        // off the grid: it wins when it is nearer.
        if (value >= m_max || std::fabs(value - m_max) < std::fabs(value - snapped))
            snapped = m_max;
        value = snapped;
    }
    return std::clamp(value, m_min, m_max);
}

double RangeModel::ratio() const {
    double span = m_max - m_min;
    return span > 0 ? (m_value - m_min) / span : 0.0;
}

bool RangeModel::set_ratio(double ratio) {
    return set_value(m_min + std::clamp(ratio, 0.0, 1.0) * (m_max - m_min));
}

// With 0..10 and step 4, one step down from 10 asks for 6, which rounds to 8.
bool RangeModel::step_by(int steps) {
    double unit = m_step > 0 ? m_step : (m_max - m_min) / 100.0;
    return set_value(m_value + unit * steps);
}

} // namespace engine
