// One axis of a scrolled view: a viewport of some length over content of
// another. Offsets stay within [0, content - viewport]; the scroll bar's
// grabber is as long as the visible fraction of the track.
#pragma once

namespace engine {

struct ScrollGrabber {
    float start { 0 };
    float length { 0 };
};

class ScrollAxis {
public:
    ScrollAxis() = default;
    ScrollAxis(double content, double viewport) : m_content(content), m_viewport(viewport) { }

    double content() const { return m_content; }
    double viewport() const { return m_viewport; }
    void set_lengths(double content, double viewport) { m_content = content; m_viewport = viewport; }

    double max_offset() const;
    double clamp(double offset) const;
    // Content longer than the viewport: there is something to scroll.
    bool can_scroll() const { return max_offset() > 0; }

    // The smallest change of offset that brings [item_start, item_end) into
    // view; an item longer than the viewport gets its start shown.
    double offset_to_show(double offset, double item_start, double item_end) const;

    // The grabber on a track of that length, at least min_length long.
    ScrollGrabber grabber(double offset, float track, float min_length = 24) const;
    // The offset that puts the grabber's start there (the inverse of grabber()).
    double offset_for_grabber(float start, float track, float min_length = 24) const;

private:
    double m_content { 0 };
    double m_viewport { 0 };
};

} // namespace engine
