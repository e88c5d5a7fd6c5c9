#include "engine/audio/audio_server.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <system_error>

#include "engine/audio/audio_playback.h"
#include "engine/audio/decibels.h"
#include "engine/audio/decode_queue.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr std::array<std::string_view, Mixer::bus_count> bus_names { "Master", "BGM", "Voice", "SE", "System", "Music" };
// 1024 frames at 44.1 kHz: a 23 ms block, the step in which volume changes land.
constexpr int block_frames = 1024;
// Below this a file decodes on the caller's thread: ~12 s of OGG, a few ms.
constexpr uintmax_t sync_decode_limit = 64 * 1024;

AudioServer* s_instance = nullptr;
bool s_device_taken = false;

void SDLCALL mix_callback(void* mixer, Uint8* stream, int bytes) {
    auto& m = *static_cast<Mixer*>(mixer);
    int frames = bytes / int(sizeof(int16_t)) / m.channels();
    m.mix(reinterpret_cast<int16_t*>(stream), frames, steady_now_ns());
}

bool try_open(std::string& reason) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
        return false;
    }
    // Only the rate may differ from what is asked: the mixer works in
    // interleaved 16-bit stereo, and SDL converts when the device does not.
    if (Mix_OpenAudioDevice(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, 2, block_frames, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

} // namespace

AudioServer::AudioServer(Output output) {
    if (!s_instance)
        s_instance = this;
    if (output == Output::Device) {
        if (s_device_taken)
            log::error("audio: the sound device belongs to another audio server; this one runs silent");
        else
            m_device_open = open_device();
    }
    int rate = MIX_DEFAULT_FREQUENCY;
    int channels = 2;
    if (m_device_open) {
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        m_driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    }
    m_mixer = std::make_shared<Mixer>(rate, channels);
    m_decoder = std::make_unique<DecodeQueue>();
    m_silent_clock_ns = steady_now_ns();
    if (m_device_open) {
        s_device_taken = true;
        Mix_HookMusic(mix_callback, m_mixer.get());
    }
}

AudioServer::~AudioServer() {
    for (auto* playback : m_playbacks)
        playback->m_server = nullptr;
    m_decoder.reset(); // decoding needs the device open
    if (m_device_open) {
        close_device();
        s_device_taken = false;
    }
    if (s_instance == this)
        s_instance = nullptr;
}

AudioServer& AudioServer::instance() {
    if (s_instance)
        return *s_instance;
    static std::unique_ptr<AudioServer> fallback;
    fallback = std::make_unique<AudioServer>();
    return *fallback;
}

bool AudioServer::open_device() {
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
    std::string reason;
    if (try_open(reason))
        return true;
    // No sound card (a server, CI): SDL picks ALSA and fails. The dummy
    // driver still consumes audio in real time, so playback behaves the same.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string dummy_reason;
    if (try_open(dummy_reason)) {
        log::info("audio: no sound device (" + reason + "), playing to the dummy driver");
        return true;
    }
    log::warning("audio: no audio output (" + reason + "; dummy driver: " + dummy_reason + "), running silent");
    Mix_Quit();
    return false;
}

void AudioServer::close_device() {
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_device_open = false;
}

std::string_view AudioServer::bus_name(int bus) {
    return bus >= 0 && bus < Mixer::bus_count ? bus_names[bus] : std::string_view {};
}

int AudioServer::bus_index(std::string_view name) {
    auto it = std::find(bus_names.begin(), bus_names.end(), name);
    return it == bus_names.end() ? -1 : int(it - bus_names.begin());
}

void AudioServer::set_bus_volume_db(int bus, float db) {
    if (bus < 0 || bus >= Mixer::bus_count)
        return;
    m_bus_db[bus] = db;
    apply_bus_gain(bus);
}

float AudioServer::bus_volume_db(int bus) const { return bus >= 0 && bus < Mixer::bus_count ? m_bus_db[bus] : 0.0f; }

void AudioServer::set_bus_mute(int bus, bool mute) {
    if (bus < 0 || bus >= Mixer::bus_count)
        return;
    m_bus_mute[bus] = mute;
    apply_bus_gain(bus);
}

bool AudioServer::is_bus_mute(int bus) const { return bus >= 0 && bus < Mixer::bus_count && m_bus_mute[bus]; }

void AudioServer::apply_bus_gain(int bus) {
    std::lock_guard lock(m_mixer->mutex());
    m_mixer->set_bus_gain(bus, m_bus_mute[bus] ? 0.0f : db_to_linear(m_bus_db[bus]));
}

BusLevel AudioServer::bus_level(int bus) const {
    std::lock_guard lock(m_mixer->mutex());
    return m_mixer->level(bus);
}

AudioStream AudioServer::load(std::filesystem::path const& file) {
    std::error_code ec;
    std::string key = std::filesystem::absolute(file, ec).lexically_normal().string();
    if (auto it = m_cache.find(key); it != m_cache.end()) {
        auto cached = it->second.lock();
        if (cached && cached->current_state() != StreamData::State::Failed)
            return AudioStream(std::move(cached));
    }

    auto data = std::make_shared<StreamData>();
    data->path = file.string();
    uintmax_t size = 0;
    if (std::filesystem::is_regular_file(file, ec))
        size = std::filesystem::file_size(file, ec);
    else
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    if (ec) {
        log::error("audio: cannot load \"" + data->path + "\": no such file");
        data->finish(StreamData::State::Failed);
        return AudioStream(std::move(data));
    }
    if (!m_device_open) {
        // Decoding converts to the device's format, so without one there is
        // nothing to decode into; the warning at start-up said so.
        data->finish(StreamData::State::Failed);
        return AudioStream(std::move(data));
    }

    std::erase_if(m_cache, [](auto const& entry) { return entry.second.expired(); });
    m_cache[key] = data;
    if (size < sync_decode_limit)
        decode_stream(*data, file);
    else
        m_decoder->push(data, file, size);
    return AudioStream(std::move(data));
}

void AudioServer::poll() {
    advance_silent_clock();
    auto playbacks = m_playbacks;
    for (auto* playback : playbacks) {
        // A callback may have destroyed a later player.
        if (std::find(m_playbacks.begin(), m_playbacks.end(), playback) != m_playbacks.end())
            playback->report_end();
    }
}

void AudioServer::advance_silent_clock() {
    if (m_device_open)
        return;
    int64_t now = steady_now_ns();
    int64_t frames = (now - m_silent_clock_ns) * m_mixer->rate() / 1'000'000'000;
    if (frames <= 0)
        return;
    frames = std::min<int64_t>(frames, int64_t(m_mixer->rate()) * 3600);
    m_mixer->mix(nullptr, int(frames), now);
    m_silent_clock_ns = now;
}

void AudioServer::attach(AudioPlayback* playback) { m_playbacks.push_back(playback); }

void AudioServer::detach(AudioPlayback* playback) { std::erase(m_playbacks, playback); }

} // namespace engine
