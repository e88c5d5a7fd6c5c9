#include "engine/audio/decode_queue.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cstring>

#include "engine/core/log.h"

namespace engine {

void decode_stream(StreamData& data, std::filesystem::path const& file) {
    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels) || format != AUDIO_S16SYS) {
        log::error("audio: cannot decode \"" + data.path + "\": the mixer is not open");
        data.finish(StreamData::State::Failed);
        return;
    }
    // Mix_LoadWAV reads every format SDL_mixer knows and converts to the device's.
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) {
        log::error("audio: cannot decode \"" + data.path + "\": " + Mix_GetError());
        data.finish(StreamData::State::Failed);
        return;
    }
    data.rate = rate;
    data.channels = channels;
    data.samples.resize(chunk->alen / sizeof(int16_t) / size_t(channels) * size_t(channels));
    std::memcpy(data.samples.data(), chunk->abuf, data.samples.size() * sizeof(int16_t));
    Mix_FreeChunk(chunk);
    data.finish(StreamData::State::Ready);
}

DecodeQueue::~DecodeQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    for (auto& job : m_jobs)
        if (auto data = job.data.lock())
            data->finish(StreamData::State::Failed);
}

void DecodeQueue::push(std::shared_ptr<StreamData> data, std::filesystem::path file, uintmax_t size) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({ data, std::move(file), size });
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void DecodeQueue::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_stopping)
            return;
        auto next = std::min_element(m_jobs.begin(), m_jobs.end(), [](Job const& a, Job const& b) { return a.size < b.size; });
        Job job = std::move(*next);
        m_jobs.erase(next);
        lock.unlock();
        if (auto data = job.data.lock())
            decode_stream(*data, job.file);
        lock.lock();
    }
}

} // namespace engine
