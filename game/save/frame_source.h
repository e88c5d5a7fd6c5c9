// Where the save service gets frames from. The renderer keeps the frame it
// draws next when asked (whole window, interface included); the service
// asks, waits for the drawn frame and one more, then takes it.
#pragma once

#include <functional>
#include <utility>

#include "engine/render/image.h"

namespace game {

class FrameSource {
public:
    virtual ~FrameSource() = default;

    // The next drawn frame is to be kept.
    virtual void request_capture() = 0;
    // The kept frame; an empty image when the window gives none.
    virtual engine::Image last_frame() = 0;
};

// A source made of two calls, for wiring a renderer without a class of its own:
//     CallbackFrameSource([&ui] { ui.request_capture(); }, [&ui] { return ui.last_frame(); })
class CallbackFrameSource final : public FrameSource {
public:
    CallbackFrameSource(std::function<void()> request, std::function<engine::Image()> last)
        : m_request(std::move(request)), m_last(std::move(last)) { }

    void request_capture() override {
        if (m_request)
            m_request();
    }
    engine::Image last_frame() override { return m_last ? m_last() : engine::Image(); }

private:
    std::function<void()> m_request;
    std::function<engine::Image()> m_last;
};

} // namespace game
