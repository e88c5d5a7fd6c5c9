// One sound being played: a stream on a bus, with its own volume, transport,
// position, looping, fades and an end callback. The backend that a player
// node wraps; usable on its own. Many play at once, each mixed separately.
//
// Main thread only. The end is reported from poll() (or AudioServer::poll(),
// which polls every player), never from the audio thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_stream.h"

namespace engine {

class AudioServer;
class Mixer;
struct Voice;

class AudioPlayback {
public:
    explicit AudioPlayback(AudioServer& server);
    AudioPlayback();  // on AudioServer::instance()
    ~AudioPlayback();
    AudioPlayback(AudioPlayback const&) = delete;
    AudioPlayback& operator=(AudioPlayback const&) = delete;

    // What plays, and where
    // Setting a stream stops what was playing.
    void set_stream(AudioStream stream);
    AudioStream const& stream() const { return m_stream; }
    // An unknown bus name logs a warning and plays on "Master".
    void set_bus(std::string_view name);
    std::string const& bus() const { return m_bus; }
    void set_volume_db(float db);
    float volume_db() const { return m_volume_db; }
    void set_looping(bool looping);
    bool is_looping() const { return m_looping; }
    // bus × Master × own volume as a linear factor, mutes included, fades not.
    float effective_volume() const;

    // Transport
    // Starts (or restarts) at `from_seconds`, unpaused, rising from silence
    // over `fade_in_seconds` when that is above 0. Without a stream: nothing.
    void play(double from_seconds = 0.0, double fade_in_seconds = 0.0);
    // Stops without reporting an end; the position goes back to 0.
    void stop();
    // Holds the position; play() and set_stream_paused(false) go on.
    void set_stream_paused(bool paused);
    bool stream_paused() const;
    // Started, not yet ended or stopped, and not paused.
    bool is_playing() const;

    // Time, in seconds
    // Advances with the clock while playing, to within a few milliseconds.
    double position() const;
    // 0 until the stream is decoded.
    double length() const { return m_stream.length(); }
    // Clamped to the stream; works while paused and before the samples are there.
    void seek(double seconds);

    // Fades, timed in played audio
    // Rises from silence to the full volume.
    void fade_in(double seconds);
    // Falls to silence, then stops as stop() does.
    void fade_out(double seconds);
    bool is_fading() const;

    // Ends
    // Runs once for each time the stream played to its end without looping;
    // a stop(), a fade-out or a new play() before the end reports nothing.
    std::function<void()> on_finished;
    // Runs on_finished when an end happened since the last call.
    void poll();

private:
    friend class AudioServer;
    // Reports an end seen by the mixer; the server calls it from its poll.
    void report_end();
    template<typename F>
    auto with_voice(F&& f) const;

    AudioServer* m_server { nullptr };
    std::shared_ptr<Mixer> m_mixer;
    std::shared_ptr<Voice> m_voice;
    AudioStream m_stream;
    std::string m_bus { "Master" };
    float m_volume_db { 0.0f };
    bool m_looping { false };
    uint32_t m_reported_ends { 0 };
};

} // namespace engine
