// Decodes sound files on one background thread, smallest file first, so a
// short effect queued behind a four-minute song (~0.4 s to decode) waits
// little. Requires SDL_mixer's device to be open while it runs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/stream_data.h"

namespace engine {

class DecodeQueue {
public:
    DecodeQueue() = default;
    // Stops after the file in hand; streams still waiting end as failed.
    ~DecodeQueue();
    DecodeQueue(DecodeQueue const&) = delete;
    DecodeQueue& operator=(DecodeQueue const&) = delete;

    // A stream whose every handle is gone by its turn is skipped.
    void push(std::shared_ptr<StreamData> data, std::filesystem::path file, uintmax_t size);

private:
    struct Job {
        std::weak_ptr<StreamData> data;
        std::filesystem::path file;
        uintmax_t size { 0 };
    };
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Job> m_jobs;
    std::thread m_thread;
    bool m_stopping { false };
};

// Decodes `file` with SDL_mixer into the device's format and publishes the
// result; a failure logs one error naming data.path.
void decode_stream(StreamData& data, std::filesystem::path const& file);

} // namespace engine
