// The program's audio output: the device, the buses and their volumes, the
// mixer that plays every AudioPlayback, and the decoder of streams.
//
// Buses, by index: 0 "Master", 1 "BGM", 2 "Voice", 3 "SE", 4 "System",
// 5 "Music". A player's linear volume is bus × Master × its own; a player on
// "Master" gets Master once.
//
// Without a sound device the server plays to SDL's "dummy" driver, which
// consumes audio in real time, so positions and ends behave as with sound.
// If even that fails it runs silent: every call still works and keeps its
// state, streams load as failed (silence that ends at once), and poll()
// moves playing voices on with the clock.
//
// Everything here is for the main thread; the mixer locks what the audio
// thread shares.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "engine/audio/mixer.h"

namespace engine {

class AudioPlayback;
class DecodeQueue;

class AudioServer {
public:
    enum class Output { Device, Silent };

    // Opens the device (falling back as described above) unless Silent is
    // asked for. Only one server can own the device; a second one runs silent.
    explicit AudioServer(Output output = Output::Device);
    ~AudioServer();
    AudioServer(AudioServer const&) = delete;
    AudioServer& operator=(AudioServer const&) = delete;

    // The first live server; made with a device on first use when the
    // program has not made one itself.
    static AudioServer& instance();

    // Output
    bool has_output() const { return m_device_open; }
    // SDL's audio driver ("pulseaudio", "alsa", "dummy"), empty when silent.
    std::string const& driver_name() const { return m_driver; }
    int sample_rate() const { return m_mixer->rate(); }
    int channels() const { return m_mixer->channels(); }

    // Buses
    static constexpr int bus_count() { return Mixer::bus_count; }
    // Empty for an index out of range.
    static std::string_view bus_name(int bus);
    // -1 when there is no bus of that name (names are case-sensitive).
    static int bus_index(std::string_view name);
    // Decibels; silence_db and below (or minus infinity) silence the bus.
    // Playing streams follow within one mixing block.
    void set_bus_volume_db(int bus, float db);
    float bus_volume_db(int bus) const;
    void set_bus_mute(int bus, bool mute);
    bool is_bus_mute(int bus) const;
    // Peak and RMS of what the bus put into the last mixed block, after its
    // own and Master's volume; for Master, of the whole output. Zero when silent.
    BusLevel bus_level(int bus) const;

    // Streams
    // Decodes at once when the file is small (under 64 KiB), else on the
    // decode thread: a four-minute OGG takes ~0.4 s, too long for a frame.
    AudioStream load(std::filesystem::path const& file);

    // Runs the finished callbacks of every player whose stream reached its
    // end since the last call. The scene tree calls this once a frame.
    void poll();

private:
    friend class AudioPlayback;
    bool open_device();
    void close_device();
    void apply_bus_gain(int bus);
    // Silent servers have no audio thread: poll() moves the voices instead.
    void advance_silent_clock();
    void attach(AudioPlayback* playback);
    void detach(AudioPlayback* playback);

    bool m_device_open { false };
    std::string m_driver;
    std::shared_ptr<Mixer> m_mixer;
    std::unique_ptr<DecodeQueue> m_decoder;
    std::array<float, Mixer::bus_count> m_bus_db {};
    std::array<bool, Mixer::bus_count> m_bus_mute {};
    std::unordered_map<std::string, std::weak_ptr<StreamData>> m_cache;
    std::vector<AudioPlayback*> m_playbacks;
    int64_t m_silent_clock_ns { 0 };
};

} // namespace engine
