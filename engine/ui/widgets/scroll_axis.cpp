/*
 * Converts between scroll offsets along one axis and the place of the bar's grabber, from nothing
 * but the content and viewport lengths.
 */
#include "engine/ui/widgets/scroll_axis.h"

#include <algorithm>

namespace engine {

double ScrollAxis::max_offset() const {
    return std::max(0.0, m_content - m_viewport);
}

double ScrollAxis::clamp(double offset) const {
    return std::clamp(offset, 0.0, max_offset());
}

double ScrollAxis::offset_to_show(double offset, double item_start, double item_end) const {
    if (item_start < offset || item_end - item_start > m_viewport)
        return clamp(item_start);
    if (item_end > offset + m_viewport)
        return clamp(item_end - m_viewport);
    return clamp(offset);
}

ScrollGrabber ScrollAxis::grabber(double offset, float track, float min_length) const {
    if (m_content <= 0 || m_content <= m_viewport || track <= 0)
        return { 0, std::max(0.0f, track) };
    float length = std::clamp(float(m_viewport / m_content) * track, std::min(min_length, track), track);
    float travel = track - length;
    // Content 1000, viewport 250 and a track of 200 give a length of 50 and 150 of travel; offset
    // 375 of 750 starts at 75.
    float start = float(clamp(offset) / max_offset()) * travel;
    return { start, length };
}

double ScrollAxis::offset_for_grabber(float start, float track, float min_length) const {
    ScrollGrabber g = grabber(0, track, min_length);
    float travel = track - g.length;
    // A grabber that fills the track has no travel, which would divide by zero below.
    if (travel <= 0)
        return 0;
    return clamp(double(std::clamp(start, 0.0f, travel) / travel) * max_offset());
}

} // namespace engine
