/*
 * Offers measurements of the running game as named operations, registered when the node is ready
 * and removed when it leaves the tree. The operations reach the node through a weak reference and
 * answer with an empty or false value once it is gone. Window state and bus levels are read on the
 * spot, while the frame rate is a coroutine that counts frames as the loop runs. The test sound
 * belongs to the node and lasts until another replaces it or the node leaves the tree.
 */
#include "app/diagnostics.h"

#include <SDL.h>
#include <chrono>
#include <cmath>

#include "app/window_display_control.h"
#include "engine/audio/audio_playback.h"
#include "engine/audio/audio_server.h"
#include "engine/core/operations.h"
#include "engine/core/scene_tree.h"
#include "engine/render/window.h"

namespace app {

using engine::Dict;
using engine::List;
using engine::Value;

Diagnostics::Diagnostics(engine::Window& window, WindowDisplayControl const& display)
    : Node("Diagnostics"), m_window(window), m_display(display) {
    set_process_mode(engine::ProcessMode::Always);
}

// Defined here because the header only declares AudioPlayback, and the unique_ptr needs the full
// type to delete it.
Diagnostics::~Diagnostics() = default;

Value Diagnostics::window_info() const {
    auto const size = m_window.size();
    auto const screen = m_window.screen_size();
    // The last three entries come from SDL's own flags, so they can differ from the mode the
    // Window object reports.
    uint32_t const flags = SDL_GetWindowFlags(m_window.sdl_window());
    return Dict {
        { "mode", int(m_window.mode()) },
        { "size", List { size.width, size.height } },
        { "screen", List { screen.width, screen.height } },
        { "frame_cap", m_display.frame_cap() },
        { "fullscreen", (flags & SDL_WINDOW_FULLSCREEN) != 0 },
        { "maximized", (flags & SDL_WINDOW_MAXIMIZED) != 0 },
        { "borderless", (flags & SDL_WINDOW_BORDERLESS) != 0 },
    };
}

engine::Task<Value> Diagnostics::frame_rate(double seconds) {
    // Wall-clock time: game time is clamped per frame and fixed in --fixed-step runs.
    using Clock = std::chrono::steady_clock;
    // Starts the count on a frame boundary, so the part of a frame already under way is left out.
    co_await engine::next_frame();
    int drawn = 0;
    // The callback refers to the local counter, so the connection must not outlive it; declared
    // later, it is destroyed first.
    engine::ScopedConnection const counting = tree()->frame_drawn.connect([&drawn] { ++drawn; });
    auto const begin = Clock::now();
    int frames = 0;
    double elapsed = 0.0;
    // The test comes after the wait, so a length of zero or less still measures one frame and the
    // rate has a time to divide by.
    do {
        co_await engine::next_frame();
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    } while (elapsed < seconds);
    // Rounds to two decimals: 181 frames in 3.01 s give 60.13.
    auto per_second = [elapsed](int n) { return std::round(n / elapsed * 100.0) / 100.0; };
    // Frames the loop ran, and those of them that were drawn (a still screen is not redrawn).
    co_return Value(Dict { { "fps", per_second(frames) }, { "drawn_fps", per_second(drawn) } });
}

void Diagnostics::ready() {
    auto& ops = engine::Operations::instance();
    auto self = engine::WeakRef<Diagnostics>(this);
    ops.add_sync("Diagnostics.window", [self](List const&) {
        Diagnostics* d = self.get();
        return d ? d->window_info() : Value();
    });
    ops.add("Diagnostics.frame_rate", [self](List a) -> engine::Task<Value> {
        Diagnostics* d = self.get();
        if (!d)
            co_return Value();
        auto measuring = d->frame_rate(a.empty() ? 2.0 : a[0].as_real(2.0));
        Value fps = co_await std::move(measuring);
        co_return fps;
    });
    // A looping sound on a bus, so that its level can be read.
    ops.add_sync("Diagnostics.play", [self](List const& a) {
        Diagnostics* d = self.get();
        if (!d || a.empty())
            return Value(false);
        d->m_player = std::make_unique<engine::AudioPlayback>();
        d->m_player->set_stream(engine::AudioStream::from_file(a[0].as_text()));
        d->m_player->set_bus(a.size() > 1 ? a[1].as_text() : std::string("Master"));
        d->m_player->set_looping(true);
        d->m_player->play();
        return Value(true);
    });
    ops.add_sync("Diagnostics.bus_level", [](List const& a) {
        int const bus = engine::AudioServer::bus_index(a.empty() ? std::string("Master") : a[0].as_text());
        // An unknown bus answers with an empty value instead of a dictionary, which tells it apart
        // from a silent bus.
        if (bus < 0)
            return Value();
        auto const level = engine::AudioServer::instance().bus_level(bus);
        // dB of the RMS level (0 dB = full scale); null for silence.
        Value db;
        // This is 20 * log10(rms) rounded to two decimals: an rms of 0.5 gives -6.02. The
        // logarithm of zero is not finite, so db stays empty then.
        if (level.rms > 0)
            db = std::round(2000.0 * std::log10(double(level.rms))) / 100.0;
        return Value(Dict { { "peak", double(level.peak) }, { "rms", double(level.rms) }, { "db", db } });
    });
}

void Diagnostics::exit_tree() {
    m_player.reset();
    engine::Operations::instance().remove_service("Diagnostics");
}

} // namespace app
