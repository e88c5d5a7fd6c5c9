#include "engine/audio/mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

double Fade::value() const {
    if (length <= 0.0 || elapsed >= length)
        return to;
    return from + (to - from) * (elapsed / length);
}

int64_t steady_now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Mixer::Mixer(int rate, int channels)
    : m_rate(std::max(rate, 1))
    , m_channels(std::max(channels, 1)) {
    m_bus_gain.fill(1.0f);
}

void Mixer::add_voice(std::shared_ptr<Voice> voice) { m_voices.push_back(std::move(voice)); }

void Mixer::remove_voice(Voice const* voice) {
    std::erase_if(m_voices, [voice](auto const& v) { return v.get() == voice; });
}

void Mixer::set_bus_gain(int bus, float linear) {
    if (bus >= 0 && bus < bus_count)
        m_bus_gain[bus] = std::max(linear, 0.0f);
}

float Mixer::bus_gain(int bus) const { return bus >= 0 && bus < bus_count ? m_bus_gain[bus] : 0.0f; }

float Mixer::voice_gain(Voice const& voice) const {
    float gain = m_bus_gain[master_bus] * voice.volume;
    if (voice.bus != master_bus)
        gain *= bus_gain(voice.bus);
    return gain;
}

BusLevel Mixer::level(int bus) const { return bus >= 0 && bus < bus_count ? m_levels[bus] : BusLevel {}; }

double Mixer::position(Voice const& voice, int64_t now_ns) const {
    if (!voice.playing || voice.paused || !voice.block_valid)
        return double(voice.frame) / m_rate;
    double advanced = std::clamp(double(now_ns - voice.block_time_ns) * 1e-9 * m_rate, 0.0, double(voice.block_frames));
    double frame = double(voice.block_start) + advanced;
    int64_t total = voice.stream ? voice.stream->frames() : 0;
    if (voice.looping && total > 0)
        frame = std::fmod(frame, double(total));
    return frame / m_rate;
}

void Mixer::end_voice(Voice& voice) {
    voice.playing = false;
    voice.block_valid = false;
    voice.frame = voice.stream ? std::min(voice.frame, voice.stream->frames()) : 0;
    ++voice.end_count;
}

void Mixer::mix(int16_t* out, int frames, int64_t now_ns) {
    if (frames <= 0)
        return;
    std::lock_guard lock(m_mutex);
    size_t const block = size_t(frames) * m_channels;
    if (!out) {
        for (auto& voice : m_voices)
            mix_voice(*voice, frames, nullptr, now_ns);
        return;
    }
    m_scratch.assign(block * bus_count, 0.0f);
    for (auto& voice : m_voices) {
        int bus = voice->bus >= 0 && voice->bus < bus_count ? voice->bus : master_bus;
        mix_voice(*voice, frames, m_scratch.data() + bus * block, now_ns);
    }

    for (int bus = 1; bus < bus_count; ++bus) {
        float const* samples = m_scratch.data() + bus * block;
        float peak = 0.0f;
        double squares = 0.0;
        for (size_t i = 0; i < block; ++i) {
            peak = std::max(peak, std::fabs(samples[i]));
            squares += double(samples[i]) * samples[i];
        }
        m_levels[bus] = { peak, float(std::sqrt(squares / double(block))) };
    }
    float peak = 0.0f;
    double squares = 0.0;
    for (size_t i = 0; i < block; ++i) {
        float sum = 0.0f;
        for (int bus = 0; bus < bus_count; ++bus)
            sum += m_scratch[bus * block + i];
        peak = std::max(peak, std::fabs(sum));
        squares += double(sum) * sum;
        out[i] = int16_t(std::lrint(std::clamp(sum * 32768.0f, -32768.0f, 32767.0f)));
    }
    m_levels[master_bus] = { peak, float(std::sqrt(squares / double(block))) };
}

void Mixer::mix_voice(Voice& voice, int frames, float* out, int64_t now_ns) {
    if (!voice.playing || voice.paused)
        return;
    StreamData const* stream = voice.stream.get();
    auto state = stream ? stream->current_state() : StreamData::State::Failed;
    if (state == StreamData::State::Loading)
        return; // starts where it was asked to once the decoder is done
    int64_t const total = state == StreamData::State::Ready && stream->channels == m_channels ? stream->frames() : 0;
    if (total == 0) {
        end_voice(voice); // a failed or empty stream plays as silence that ends at once
        return;
    }

    // Gain ramps from the last block's end to this block's end, fade included.
    if (voice.fade.running())
        voice.fade.elapsed = std::min(voice.fade.length, voice.fade.elapsed + double(frames) / m_rate);
    float const target = voice_gain(voice) * float(voice.fade.value());
    float const start = voice.applied_gain < 0.0f ? target : voice.applied_gain;
    float const step = (target - start) / float(frames);

    voice.block_start = voice.frame;
    voice.block_time_ns = now_ns;
    // Moving voices on without output (a silent server) is catching up with
    // the clock, not a block about to be heard: nothing to interpolate.
    voice.block_valid = out != nullptr;
    int done = 0;
    while (done < frames) {
        if (voice.frame >= total) {
            if (!voice.looping)
                break;
            voice.frame = 0;
        }
        int n = int(std::min<int64_t>(frames - done, total - voice.frame));
        if (out) {
            int16_t const* src = stream->samples.data() + voice.frame * m_channels;
            float* dst = out + size_t(done) * m_channels;
            for (int i = 0; i < n; ++i) {
                float gain = (start + step * float(done + i + 1)) * (1.0f / 32768.0f);
                for (int c = 0; c < m_channels; ++c)
                    dst[i * m_channels + c] += float(src[i * m_channels + c]) * gain;
            }
        }
        voice.frame += n;
        done += n;
    }
    voice.block_frames = done;
    voice.applied_gain = target;

    if (!voice.looping && voice.frame >= total) {
        end_voice(voice);
    } else if (voice.fade.stop_at_end && !voice.fade.running()) {
        voice.playing = false;
        voice.block_valid = false;
        voice.frame = 0;
        voice.fade = {};
    }
}

} // namespace engine
