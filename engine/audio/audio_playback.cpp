/*
 * Controls one Voice that the mixer plays, keeping the caller's side apart from the audio thread.
 * Voice state is read and changed only under the mixer's mutex, mostly through with_voice(), while
 * the stream, bus name and volume in dB are also kept in members outside the lock. The end of a
 * stream travels back as a counter: poll() compares the voice's end_count with m_reported_ends and
 * runs on_finished on the polling thread, so without polling no end is reported.
 */
#include "engine/audio/audio_playback.h"

#include <cmath>

#include "engine/audio/audio_server.h"
#include "engine/audio/decibels.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Turns seconds into a frame index: 1.5 s at 48000 Hz is frame 72000. The negated test sends NaN
// to 0 along with zero and negative times. The clamp to the stream's length applies only once the
// stream is Ready.
int64_t frame_at(Voice const& voice, int rate, double seconds) {
    if (!(seconds > 0.0))
        return 0;
    auto frame = int64_t(std::llround(seconds * rate));
    if (voice.stream && voice.stream->current_state() == StreamData::State::Ready)
        frame = std::min(frame, voice.stream->frames());
    return frame;
}

} // namespace

AudioPlayback::AudioPlayback()
    : AudioPlayback(AudioServer::instance()) { }

AudioPlayback::AudioPlayback(AudioServer& server)
    : m_server(&server)
    , m_mixer(server.m_mixer)
    , m_voice(std::make_shared<Voice>()) {
    server.attach(this);
    std::lock_guard lock(m_mixer->mutex());
    m_mixer->add_voice(m_voice);
}

AudioPlayback::~AudioPlayback() {
    // m_server can be null by now, but the voice must still leave the mixer, so that part doesn't
    // depend on the server.
    if (m_server)
        m_server->detach(this);
    std::lock_guard lock(m_mixer->mutex());
    m_mixer->remove_voice(m_voice.get());
}

// Runs f with the mutex held and returns its result by value, so no reference into the voice
// outlives the lock.
template<typename F>
auto AudioPlayback::with_voice(F&& f) const {
    std::lock_guard lock(m_mixer->mutex());
    return f(*m_voice);
}

void AudioPlayback::set_stream(AudioStream stream) {
    // The old samples may be the last reference to megabytes: free them
    // after unlocking, not while the audio thread waits.
    std::shared_ptr<StreamData const> old = with_voice([&](Voice& v) {
        auto previous = std::move(v.stream);
        v.stream = stream.data();
        v.playing = false;
        v.paused = false;
        v.frame = 0;
        v.fade = {};
        v.block_valid = false;
        v.applied_gain = -1.0f;
        // Drops an end that was counted but not yet polled, so the old stream's end isn't reported
        // for the new one.
        m_reported_ends = v.end_count;
        return previous;
    });
    m_stream = std::move(stream);
}

void AudioPlayback::set_bus(std::string_view name) {
    int bus = AudioServer::bus_index(name);
    if (bus < 0) {
        log::warning("audio: no bus named \"" + std::string(name) + "\", playing on Master");
        bus = Mixer::master_bus;
    }
    // Keeps the requested name even when the voice falls back to Master.
    m_bus = std::string(name);
    with_voice([&](Voice& v) { v.bus = bus; });
}

void AudioPlayback::set_volume_db(float db) {
    m_volume_db = db;
    with_voice([&](Voice& v) { v.volume = db_to_linear(db); });
}

void AudioPlayback::set_looping(bool looping) {
    m_looping = looping;
    with_voice([&](Voice& v) { v.looping = looping; });
}

float AudioPlayback::effective_volume() const {
    return with_voice([&](Voice const& v) { return m_mixer->voice_gain(v); });
}

// Restarts a voice that is already playing or paused, and does nothing without a stream.
void AudioPlayback::play(double from_seconds, double fade_in_seconds) {
    if (m_stream.is_null())
        return;
    with_voice([&](Voice& v) {
        v.playing = true;
        v.paused = false;
        v.frame = frame_at(v, m_mixer->rate(), from_seconds);
        v.block_valid = false;
        v.applied_gain = -1.0f;
        v.fade = {};
        if (fade_in_seconds > 0.0) {
            v.fade = { .from = 0.0, .to = 1.0, .length = fade_in_seconds };
            v.applied_gain = 0.0f;
        }
        m_reported_ends = v.end_count;
    });
}

// Rewinds but keeps the stream. Since the end count is marked as seen, stopping leaves no earlier
// end for on_finished.
void AudioPlayback::stop() {
    with_voice([&](Voice& v) {
        v.playing = false;
        v.paused = false;
        v.frame = 0;
        v.fade = {};
        v.block_valid = false;
        m_reported_ends = v.end_count;
    });
}

void AudioPlayback::set_stream_paused(bool paused) {
    int64_t now = steady_now_ns();
    with_voice([&](Voice& v) {
        // Only the change from running to paused moves the frame; pausing again leaves it alone.
        if (paused && !v.paused) {
            // Resume exactly where the position said we were, not at the end
            // of the block already handed to the device.
            v.frame = frame_at(v, m_mixer->rate(), m_mixer->position(v, now));
            v.block_valid = false;
        }
        v.paused = paused;
    });
}

bool AudioPlayback::stream_paused() const {
    return with_voice([](Voice const& v) { return v.paused; });
}

bool AudioPlayback::is_playing() const {
    return with_voice([](Voice const& v) { return v.playing && !v.paused; });
}

double AudioPlayback::position() const {
    int64_t now = steady_now_ns();
    return with_voice([&](Voice const& v) { return m_mixer->position(v, now); });
}

void AudioPlayback::seek(double seconds) {
    with_voice([&](Voice& v) {
        v.frame = frame_at(v, m_mixer->rate(), seconds);
        v.block_valid = false;
    });
}

// Doesn't start playback. A length of zero or less just cancels the current fade, including a
// fade-out that would have stopped the voice.
void AudioPlayback::fade_in(double seconds) {
    with_voice([&](Voice& v) {
        v.fade = {};
        if (seconds > 0.0) {
            v.fade = { .from = 0.0, .to = 1.0, .length = seconds };
            v.applied_gain = 0.0f;
        }
    });
}

void AudioPlayback::fade_out(double seconds) {
    // Fades are timed in mixed audio; a stream that is not being mixed has
    // nothing to fade.
    if (!(seconds > 0.0) || !m_stream.is_ready()) {
        stop();
        return;
    }
    with_voice([&](Voice& v) {
        // Starts from the current fade value: a fade-in interrupted at 0.4 goes from 0.4 down to
        // 0, without a jump to full volume.
        v.fade = { .from = v.fade.value(), .to = 0.0, .length = seconds, .stop_at_end = true };
    });
}

bool AudioPlayback::is_fading() const {
    return with_voice([](Voice const& v) { return v.playing && v.fade.running(); });
}

void AudioPlayback::poll() {
    if (m_server)
        m_server->advance_silent_clock();
    // Comes last because on_finished may destroy this object.
    report_end();
}

void AudioPlayback::report_end() {
    uint32_t ends = with_voice([](Voice const& v) { return v.end_count; });
    // Testing for a difference, not for greater, survives counter wrap-around. Several ends
    // between two polls give one callback.
    if (ends == m_reported_ends)
        return;
    m_reported_ends = ends;
    // A copy: the callback may destroy this player.
    if (auto callback = on_finished)
        callback();
}

} // namespace engine
