// The mixer driven by hand, without a device: exact frames, exact gains.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/mixer.h"

using namespace engine;

namespace {

// At 1000 frames per second one frame is one millisecond, so fade lengths and positions convert by
// eye: 0.2 s is 200 frames.
constexpr int rate = 1000;
constexpr int channels = 2;

// A stream of `frames` frames holding `value` in every sample.
std::shared_ptr<StreamData const> constant_stream(int64_t frames, int16_t value = 16384) {
    auto data = std::make_shared<StreamData>();
    data->path = "constant";
    data->rate = rate;
    data->channels = channels;
    // The default value 16384 is 0.5 of full scale once block() has divided it by 32768.
    data->samples.assign(size_t(frames * channels), value);
    data->finish(StreamData::State::Ready);
    return data;
}

// Each test gets its own mixer. add() returns the shared voice, so a test can still change it or
// read its state after the mixer has it.
struct MixerTest : testing::Test {
    std::shared_ptr<Voice> add(std::shared_ptr<StreamData const> stream, int bus = 0) {
        auto voice = std::make_shared<Voice>();
        voice->stream = std::move(stream);
        voice->bus = bus;
        voice->playing = true;
        mixer.add_voice(voice);
        return voice;
    }
    // Mixes one block and returns it as floats, 1 = full scale.
    std::vector<float> block(int frames) {
        // The buffer starts out non-zero, so a mixer that left samples unwritten would fail the
        // checks for silence.
        std::vector<int16_t> out(size_t(frames) * channels, 1234);
        mixer.mix(out.data(), frames, 0);
        std::vector<float> result;
        for (auto s : out)
            result.push_back(float(s) / 32768.0f);
        return result;
    }

    Mixer mixer { rate, channels };
};

} // namespace

TEST_F(MixerTest, GainIsBusTimesMasterTimesVoice) {
    struct Row {
        char const* name;
        int bus;
        float bus_gain;
        float master_gain;
        float voice_volume;
        float expected; // of a 0.5 signal
    };
    // The source signal is 0.5, so "all three" gives 0.5 * 0.5 * 0.5 * 0.5 = 0.0625. A voice
    // directly on bus 0 must meet the master gain once: 0.25, not 0.125.
    Row const rows[] = {
        { "unity", 3, 1.0f, 1.0f, 1.0f, 0.5f },
        { "bus", 3, 0.5f, 1.0f, 1.0f, 0.25f },
        { "bus and master", 3, 0.5f, 0.5f, 1.0f, 0.125f },
        { "all three", 1, 0.5f, 0.5f, 0.5f, 0.0625f },
        { "master bus counts once", 0, 0.5f, 0.5f, 1.0f, 0.25f },
        { "silent bus", 2, 0.0f, 1.0f, 1.0f, 0.0f },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        // A new mixer for each row keeps voices and bus gains of earlier rows out of the sum.
        Mixer m(rate, channels);
        auto voice = std::make_shared<Voice>();
        voice->stream = constant_stream(1000);
        voice->bus = row.bus;
        voice->volume = row.voice_volume;
        voice->playing = true;
        m.add_voice(voice);
        m.set_bus_gain(row.bus, row.bus_gain);
        m.set_bus_gain(Mixer::master_bus, row.master_gain);
        // voice_gain() leaves out the signal, hence twice the expected output of a 0.5 signal.
        EXPECT_FLOAT_EQ(m.voice_gain(*voice), row.expected * 2.0f);
        std::vector<int16_t> out(64 * channels);
        m.mix(out.data(), 64, 0);
        EXPECT_NEAR(out.back() / 32768.0f, row.expected, 1e-4f);
        EXPECT_NEAR(m.level(row.bus).peak, row.expected, 1e-4f);
        // In a constant signal RMS and peak are equal, so the same expected value serves both.
        EXPECT_NEAR(m.level(Mixer::master_bus).rms, row.expected, 1e-4f);
    }
}

TEST_F(MixerTest, VolumeChangeRampsAcrossTheNextBlock) {
    add(constant_stream(1000), 3);
    auto first = block(100);
    EXPECT_NEAR(first.front(), 0.5f, 1e-4f);
    // The first block has already played at gain 1, so the change has an old gain to ramp from.
    // The step is (1 - 0.1) / 100 = 0.009 a frame, which puts frame 0 at 0.991 and frame 99 at the
    // full 0.1.
    mixer.set_bus_gain(3, 0.1f);
    auto second = block(100);
    // Linear from the old gain to the new one, no jump at the block's start.
    EXPECT_NEAR(second[0], 0.5f * 0.991f, 1e-4f);
    EXPECT_NEAR(second[99 * channels], 0.05f, 1e-4f);
    EXPECT_GT(second[50 * channels], 0.05f);
    EXPECT_LT(second[50 * channels], 0.5f);
    EXPECT_NEAR(block(100)[0], 0.05f, 1e-4f);
    // Other buses are untouched.
    EXPECT_EQ(mixer.level(1).peak, 0.0f);
}

TEST_F(MixerTest, EndsOnceAndFillsTheRestWithSilence) {
    auto voice = add(constant_stream(30));
    auto out = block(50);
    // Frame 29 is the last one with data and frame 30 the first of the silence.
    EXPECT_NEAR(out[29 * channels], 0.5f, 1e-4f);
    EXPECT_EQ(out[30 * channels], 0.0f);
    EXPECT_FALSE(voice->playing);
    EXPECT_EQ(voice->end_count, 1u);
    EXPECT_EQ(voice->frame, 30);
    // A voice that has ended stays with the mixer; mixing again must not count a second end.
    block(50);
    EXPECT_EQ(voice->end_count, 1u);
}

// The end is noticed when the last frame is consumed, not in the following block, which would
// report it one block late.
TEST_F(MixerTest, ReachingTheLastFrameExactlyEndsInThatBlock) {
    auto voice = add(constant_stream(50));
    block(50);
    EXPECT_FALSE(voice->playing);
    EXPECT_EQ(voice->end_count, 1u);
}

TEST_F(MixerTest, LoopingWrapsWithoutEnding) {
    auto voice = add(constant_stream(30));
    voice->looping = true;
    // From frame 20, 50 frames run to 70, which wraps at 30 and again at 60 and leaves the voice
    // at frame 10.
    voice->frame = 20;
    auto out = block(50);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], 0.5f, 1e-4f) << i;
    EXPECT_TRUE(voice->playing);
    EXPECT_EQ(voice->end_count, 0u);
    EXPECT_EQ(voice->frame, 10);
}

TEST_F(MixerTest, PausedAndLoadingVoicesHoldTheirFrame) {
    auto paused = add(constant_stream(1000));
    paused->paused = true;
    paused->frame = 100;
    // This stream is never finished, so it counts as still loading: its voice stays silent, yet
    // remains playing and starts from its frame later.
    auto loading = std::make_shared<StreamData>();
    auto waiting = add(loading);
    waiting->frame = 200;
    EXPECT_EQ(block(64)[0], 0.0f);
    EXPECT_EQ(paused->frame, 100);
    EXPECT_EQ(waiting->frame, 200);
    EXPECT_TRUE(waiting->playing);
}

TEST_F(MixerTest, FailedStreamEndsAtOnce) {
    auto failed = std::make_shared<StreamData>();
    failed->finish(StreamData::State::Failed);
    auto voice = add(failed);
    // A failed stream has nothing to wait for, so it must end like a finished one; otherwise
    // whoever waits for the end would wait forever.
    block(64);
    EXPECT_FALSE(voice->playing);
    EXPECT_EQ(voice->end_count, 1u);
    EXPECT_EQ(voice->frame, 0);
}

TEST_F(MixerTest, FadeOutFallsLinearlyThenStopsWithoutAnEnd) {
    auto voice = add(constant_stream(1000));
    voice->fade = { .from = 1.0, .to = 0.0, .length = 0.2, .stop_at_end = true }; // 200 frames
    block(100);
    EXPECT_NEAR(voice->applied_gain, 0.5f, 1e-4f);
    EXPECT_TRUE(voice->playing);
    // The second block ramps from 0.5 to 0. At frame 49 the gain is 0.25, which makes 0.125 of the
    // 0.5 signal.
    auto out = block(100);
    EXPECT_NEAR(out[49 * channels], 0.125f, 2e-3f);
    EXPECT_NEAR(out.back(), 0.0f, 1e-4f);
    EXPECT_FALSE(voice->playing);
    // A stop by fade rewinds the voice but is no natural end, so the end count stays at 0.
    EXPECT_EQ(voice->end_count, 0u);
    EXPECT_EQ(voice->frame, 0);
}

TEST_F(MixerTest, FadeInRisesFromSilence) {
    auto voice = add(constant_stream(1000));
    voice->fade = { .from = 0.0, .to = 1.0, .length = 0.1 };
    // A block ramps from the gain applied last. Starting that at 0 makes frame 0 one hundredth of
    // the way up: 0.01 * 0.5 = 0.005.
    voice->applied_gain = 0.0f;
    auto out = block(100);
    EXPECT_NEAR(out[0], 0.005f, 1e-3f);
    EXPECT_NEAR(out[49 * channels], 0.25f, 2e-3f);
    EXPECT_NEAR(out.back(), 0.5f, 1e-4f);
    EXPECT_FALSE(voice->fade.running());
}

TEST_F(MixerTest, PositionAdvancesWithTheClockWithinTheLastBlock) {
    auto voice = add(constant_stream(1000));
    // The block covers frames 100 to 300. At its hand-out time the position is 0.1 s, 50 ms later
    // 0.15 s, and it is held at 0.3 s however late the question comes.
    voice->frame = 100;
    std::vector<int16_t> out(200 * channels);
    int64_t const t0 = 1'000'000'000;
    mixer.mix(out.data(), 200, t0);
    EXPECT_DOUBLE_EQ(mixer.position(*voice, t0), 0.1);
    EXPECT_NEAR(mixer.position(*voice, t0 + 50'000'000), 0.15, 1e-9);
    // Never past the block that was handed out.
    EXPECT_NEAR(mixer.position(*voice, t0 + 900'000'000), 0.3, 1e-9);
    // When paused, the clock no longer counts and the voice's own frame, now 300, is reported.
    voice->paused = true;
    EXPECT_DOUBLE_EQ(mixer.position(*voice, t0 + 50'000'000), 0.3);
}

TEST_F(MixerTest, OutputClipsInsteadOfWrapping) {
    // The two voices sum to 60000. Cut down to 16 bits that would wrap to -5536, so the output has
    // to be clamped at 32767.
    add(constant_stream(100, 30000));
    add(constant_stream(100, 30000));
    auto out = block(10);
    EXPECT_NEAR(out[0], 32767.0f / 32768.0f, 1e-6f);
    // The level is measured before clipping and may exceed 1, here about 1.83, which shows how far
    // the mix is over.
    EXPECT_NEAR(mixer.level(Mixer::master_bus).peak, 60000.0f / 32768.0f, 1e-3f);
}
