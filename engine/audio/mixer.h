// The software mixer behind every player. SDL_mixer can play only one
// streamed Mix_Music at a time, yet the game runs BGM, the music room, voice
// and sound effects at once. Playing decoded chunks on SDL_mixer's channels
// would need a new chunk per seek (Mix_QuickLoad_RAW into the buffer), a
// byte-counting effect per channel for positions, and still give no level
// per bus. So streams are decoded whole into 16-bit PCM in the device's
// format (Mix_LoadWAV) and this mixer, hooked in as SDL_mixer's music
// callback (Mix_HookMusic), sums every voice itself: positions are exact frame counts, seeking is moving an index,
// looping is wrapping it, and gains (bus × Master × player × fade) ramp
// linearly across each block so volume changes apply within one block
// (~23 ms) without clicks. Each bus is summed separately, which gives the
// per-bus output levels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/stream_data.h"

namespace engine {

// Level of the last mixed block, as linear amplitude (1 = full scale).
struct BusLevel {
    float peak { 0.0f };
    float rms { 0.0f };
};

// A gain ramp on top of a voice's volume, timed in mixed audio.
struct Fade {
    double value() const;
    bool running() const { return elapsed < length; }

    double from { 1.0 };
    double to { 1.0 };
    double length { 0.0 };  // seconds
    double elapsed { 0.0 }; // seconds
    bool stop_at_end { false };
};

// One sound as the mixer sees it. Shared between the main thread and the
// audio thread: touch the fields only with the mixer's mutex held.
struct Voice {
    std::shared_ptr<StreamData const> stream;
    int bus { 0 };
    float volume { 1.0f }; // the player's own linear volume
    bool playing { false };
    bool paused { false };
    bool looping { false };
    int64_t frame { 0 }; // next frame to mix
    Fade fade;
    float applied_gain { -1.0f }; // gain at the end of the last block; < 0: no ramp yet
    // The last block: where it began, how many frames and when it was mixed,
    // so that positions between blocks advance with the clock.
    int64_t block_start { 0 };
    int64_t block_frames { 0 };
    int64_t block_time_ns { 0 };
    bool block_valid { false };
    uint32_t end_count { 0 }; // natural ends so far
};

class Mixer {
public:
    static constexpr int bus_count = 6;
    static constexpr int master_bus = 0;

    Mixer(int rate, int channels);

    int rate() const { return m_rate; }
    int channels() const { return m_channels; }
    // Guards the voices, bus gains and levels against the audio thread.
    std::mutex& mutex() const { return m_mutex; }

    // Mixes `frames` frames of every voice into `out` (interleaved signed
    // 16-bit, overwritten), or only moves the voices on when `out` is null.
    // Takes the mutex itself.
    void mix(int16_t* out, int frames, int64_t now_ns);

    // The rest expects the mutex held.
    void add_voice(std::shared_ptr<Voice> voice);
    void remove_voice(Voice const* voice);
    void set_bus_gain(int bus, float linear);
    float bus_gain(int bus) const;
    // bus × Master × the voice's volume; a voice on Master gets Master once.
    float voice_gain(Voice const& voice) const;
    double position(Voice const& voice, int64_t now_ns) const;
    // Master's level is that of the whole output.
    BusLevel level(int bus) const;

private:
    void mix_voice(Voice& voice, int frames, float* out, int64_t now_ns);
    static void end_voice(Voice& voice);

    mutable std::mutex m_mutex;
    int m_rate;
    int m_channels;
    std::array<float, bus_count> m_bus_gain {};
    std::array<BusLevel, bus_count> m_levels {};
    std::vector<std::shared_ptr<Voice>> m_voices;
    std::vector<float> m_scratch; // bus_count blocks of mixed samples
};

// The clock that positions are interpolated with.
int64_t steady_now_ns();

} // namespace engine
