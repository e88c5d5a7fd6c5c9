// The decoded samples behind an AudioStream, shared by every handle and
// player of the same file. Written once by the decoder, then read-only.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct StreamData {
    enum class State { Loading, Ready, Failed };

    int64_t frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
    double length() const { return rate > 0 ? double(frames()) / rate : 0.0; }
    State current_state() const { return state.load(std::memory_order_acquire); }
    // Publishes the samples (or the failure) and wakes everyone in wait().
    void finish(State result) {
        state.store(result, std::memory_order_release);
        state.notify_all();
    }
    void wait() const {
        for (State s = current_state(); s == State::Loading; s = current_state())
            state.wait(s, std::memory_order_acquire);
    }

    std::string path;             // as given, for messages and comparisons
    std::atomic<State> state { State::Loading };
    int rate { 0 };               // frames per second, the mixer's rate
    int channels { 0 };           // interleaved, the mixer's channel count
    std::vector<int16_t> samples; // valid once state is Ready
};

} // namespace engine
