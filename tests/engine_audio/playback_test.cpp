// Streams and players on the real output: SDL's dummy driver under test,
// which consumes audio in real time. Each test plays well under half a second.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/audio/audio_playback.h"
#include "engine/audio/audio_server.h"
#include "engine/audio/decibels.h"
#include "engine/core/log.h"
#include "tests/support/fixtures.h"

using namespace engine;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

fs::path tone(std::string const& extension) { return xingye_test::fixtures_dir() / "audio" / ("tone_440." + extension); }

// The steady clock can't be set back or forward, so intervals stay right when the system time
// changes.
double now_s() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Polls the server every few milliseconds until `done` holds or time is up.
template<typename F>
bool poll_until(F done, double timeout_s = 1.0) {
    // The condition is tested before the time limit, so one that already holds returns true
    // without sleeping or polling.
    double end = now_s() + timeout_s;
    while (!done()) {
        if (now_s() > end)
            return false;
        std::this_thread::sleep_for(3ms);
        // Ends reach on_finished through this poll. Without it a test waiting for the callback
        // would run into its time limit.
        AudioServer::instance().poll();
    }
    return true;
}

// The server is shared by the whole process, so bus volumes and mutes would leak from one test
// into the next. They are reset before each test as well as after it.
struct AudioTest : testing::Test {
    void SetUp() override { reset_buses(); }
    void TearDown() override { reset_buses(); }
    static void reset_buses() {
        for (int bus = 0; bus < AudioServer::bus_count(); ++bus) {
            server().set_bus_volume_db(bus, 0.0f);
            server().set_bus_mute(bus, false);
        }
    }
    static AudioServer& server() { return AudioServer::instance(); }
    static AudioStream ready(std::string const& extension) {
        auto stream = AudioStream::from_file(tone(extension));
        // Decoding runs in the background. Waiting here keeps its duration out of the tests that
        // measure time.
        stream.wait();
        return stream;
    }
};

} // namespace

TEST_F(AudioTest, BusesAreFoundByNameAndScaleEveryPlayerOnThem) {
    char const* names[] = { "Master", "BGM", "Voice", "SE", "System", "Music" };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(AudioServer::bus_index(names[i]), i);
        EXPECT_EQ(AudioServer::bus_name(i), names[i]);
    }
    // Names match with exact case, and an unknown or empty one gives -1, an index that the setters
    // ignore.
    EXPECT_EQ(AudioServer::bus_index("bgm"), -1);
    EXPECT_EQ(AudioServer::bus_index(""), -1);
    EXPECT_EQ(AudioServer::bus_name(6), "");
    server().set_bus_volume_db(-1, -6.0f); // ignored, no crash

    AudioPlayback bgm;
    bgm.set_bus("BGM");
    bgm.set_volume_db(-6.0206f);
    AudioPlayback on_master;
    server().set_bus_volume_db(1, -6.0206f);
    server().set_bus_volume_db(0, -20.0f);
    EXPECT_EQ(server().bus_volume_db(1), -6.0206f);
    // The player's own 0.5, the BGM bus's 0.5 and the master's 0.1 multiply to 0.025. The player
    // on the master bus meets the 0.1 alone.
    EXPECT_NEAR(bgm.effective_volume(), 0.5f * 0.5f * 0.1f, 1e-5f);
    EXPECT_NEAR(on_master.effective_volume(), 0.1f, 1e-5f);
    server().set_bus_mute(1, true);
    EXPECT_TRUE(server().is_bus_mute(1));
    EXPECT_EQ(bgm.effective_volume(), 0.0f);
    // Mute is kept apart from the volume, so unmuting brings the old level back.
    EXPECT_EQ(server().bus_volume_db(1), -6.0206f);
    server().set_bus_mute(1, false);
    server().set_bus_volume_db(1, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(bgm.effective_volume(), 0.0f);

    LogCapture log;
    AudioPlayback lost;
    lost.set_bus("Ambience");
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    // An unknown bus name costs a warning and leaves the player on the master bus, still at -20
    // dB, so it stays audible.
    EXPECT_NEAR(lost.effective_volume(), 0.1f, 1e-5f);
}

TEST_F(AudioTest, EveryFormatDecodesWithItsLengthAndPlaysEvenBeforeDecoded) {
    ASSERT_TRUE(server().has_output()) << "no output, not even the dummy driver";
    for (auto extension : { "ogg", "wav", "flac" }) {
        SCOPED_TRACE(extension);
        LogCapture log;
        auto stream = AudioStream::from_file(tone(extension));
        AudioPlayback player;
        player.set_stream(stream);
        player.play(); // may still be decoding: starts once the samples are there
        // A position past 0.03 proves that sound is really being consumed, since it can't move
        // before the samples exist.
        EXPECT_TRUE(poll_until([&] { return player.position() > 0.03; }));
        EXPECT_TRUE(stream.is_ready());
        EXPECT_NEAR(stream.length(), 1.0, 0.01);
        EXPECT_EQ(player.length(), stream.length());
        // `stream` is still held here, so loading the same file again must yield that stream and
        // not decode it a second time.
        EXPECT_EQ(AudioStream::from_file(tone(extension)), stream) << "a live stream is shared";
        EXPECT_EQ(log.count(LogLevel::Error), 0u) << log.joined();
    }
}

TEST_F(AudioTest, MissingOrCorruptFileLogsOneErrorAndEndsAsSilence) {
    xingye_test::TempDir dir;
    // The text opens with the Ogg page signature, so the file looks right at first and fails only
    // when its content is read.
    dir.write("broken.ogg", "OggS this is not a vorbis stream at all");
    fs::path const files[] = { dir / "absent.ogg", dir / "broken.ogg" };
    for (auto const& file : files) {
        SCOPED_TRACE(file.filename().string());
        LogCapture log;
        auto stream = AudioStream::from_file(file);
        // Loading returns before the file has been read, so the failure and its log line are
        // certain only after the wait.
        stream.wait();
        EXPECT_TRUE(stream.failed());
        EXPECT_EQ(stream.length(), 0.0);
        ASSERT_EQ(log.count(LogLevel::Error), 1u) << log.joined();
        EXPECT_TRUE(log.contains(LogLevel::Error, file.filename().string()));

        AudioPlayback player;
        int finished = 0;
        player.on_finished = [&] { ++finished; };
        player.set_stream(stream);
        // The start at 0.5 lies beyond a stream of length 0. The position has to come out as 0,
        // and the end must still be reported so that a caller doesn't hang.
        player.play(0.5);
        EXPECT_TRUE(poll_until([&] { return finished > 0; }));
        EXPECT_FALSE(player.is_playing());
        EXPECT_EQ(player.position(), 0.0);
        // One more poll shows that the end isn't delivered again.
        server().poll();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(log.count(LogLevel::Error), 1u) << "playing it reports nothing more";
    }
}

TEST_F(AudioTest, PositionAdvancesInRealTimeSeeksAndHoldsWhilePaused) {
    AudioPlayback player;
    player.set_stream(ready("ogg"));
    EXPECT_FALSE(player.is_playing());
    player.play();
    // Output starts some time after play(). Measuring from the first movement keeps that delay out
    // of the rate below.
    ASSERT_TRUE(poll_until([&] { return player.position() > 0.0; }));

    // Readings 10 ms apart move with the clock, not in 23 ms block steps.
    double t0 = now_s();
    double p0 = player.position();
    double last = p0;
    double worst_step = 0.0;
    for (int i = 0; i < 12; ++i) {
        double t = now_s();
        std::this_thread::sleep_for(10ms);
        double p = player.position();
        // The position's advance is compared with the time that really passed, not with 10 ms,
        // because sleeps overrun. Block-wise stepping would show up here as a large single
        // difference.
        worst_step = std::max(worst_step, std::fabs((p - last) - (now_s() - t)));
        last = p;
    }
    // Loose bounds: the audio thread of a loaded test machine runs late at times.
    EXPECT_NEAR((last - p0) / (now_s() - t0), 1.0, 0.3);
    EXPECT_LT(worst_step, 0.04);

    player.seek(0.5);
    // A seek shows at once, before the audio thread has mixed another block.
    EXPECT_NEAR(player.position(), 0.5, 0.002);
    double seek_time = now_s();
    std::this_thread::sleep_for(40ms);
    EXPECT_NEAR(player.position(), 0.5 + (now_s() - seek_time), 0.04);

    // Pausing makes is_playing() false but keeps the position, while stop() at the end of this
    // test goes back to 0.
    player.set_stream_paused(true);
    EXPECT_TRUE(player.stream_paused());
    EXPECT_FALSE(player.is_playing());
    double held = player.position();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(player.position(), held);
    // Seeking works during a pause, and resuming goes on from the new position, 0.2, not from the
    // held one.
    player.seek(0.2);
    EXPECT_NEAR(player.position(), 0.2, 0.002);
    player.set_stream_paused(false);
    double resume_time = now_s();
    std::this_thread::sleep_for(50ms);
    EXPECT_NEAR(player.position(), 0.2 + (now_s() - resume_time), 0.04);
    EXPECT_TRUE(player.is_playing());

    player.stop();
    EXPECT_FALSE(player.is_playing());
    EXPECT_EQ(player.position(), 0.0);
}

TEST_F(AudioTest, FinishedFiresOnceOnTheMainThread) {
    AudioPlayback player;
    player.set_stream(ready("wav"));
    int finished = 0;
    std::thread::id caller;
    player.on_finished = [&] {
        ++finished;
        caller = std::this_thread::get_id();
    };
    // Starting at 0.85 leaves 0.15 s of the one-second tone, which keeps the wait short.
    player.play(0.85);
    ASSERT_TRUE(poll_until([&] { return finished > 0; }));
    // The end happens on the audio thread, but the callback has to run in the thread that polls,
    // so handlers may touch game state without locks.
    EXPECT_EQ(caller, std::this_thread::get_id());
    EXPECT_FALSE(player.is_playing());
    // After a natural end the position rests at the full length; it is not rewound as by stop().
    EXPECT_NEAR(player.position(), player.length(), 1e-6);
    std::this_thread::sleep_for(50ms);
    server().poll();
    // Both ways of polling, through the server and through the player, must leave an end that was
    // already reported alone.
    player.poll();
    EXPECT_EQ(finished, 1);

    // Played again, it ends again.
    player.play(0.9);
    ASSERT_TRUE(poll_until([&] { return finished > 1; }));
    EXPECT_EQ(finished, 2);
}

TEST_F(AudioTest, LoopingStopAndFadeOutReportNoEnd) {
    struct Row {
        char const* name;
        std::function<void(AudioPlayback&)> act;
    };
    // Each action comes right after a start with 0.15 s left. The fade takes 0.05 s, so it stops
    // the player well before the tone would end by itself.
    Row const rows[] = {
        { "looping", [](AudioPlayback& p) { p.set_looping(true); } },
        { "stop", [](AudioPlayback& p) { p.stop(); } },
        { "fade out", [](AudioPlayback& p) { p.fade_out(0.05); } },
    };
    auto stream = ready("ogg");
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        AudioPlayback player;
        player.set_stream(stream);
        int finished = 0;
        player.on_finished = [&] { ++finished; };
        player.play(0.85);
        row.act(player);
        // The condition never holds, so this simply polls for 0.2 s, past the point where an
        // untouched player would have reported its end.
        poll_until([] { return false; }, 0.2);
        EXPECT_EQ(finished, 0);
        // After the wait the looping player alone still plays, so the two flags agree in all three
        // rows.
        EXPECT_EQ(player.is_playing(), player.is_looping());
        if (player.is_looping()) {
            // From 0.85, about 0.2 s of playing wraps to roughly 0.05. A loop that failed to wrap
            // would stand far above this bound.
            EXPECT_LT(player.position(), 0.15);
        }
    }
}

TEST_F(AudioTest, VolumeChangesAreAudibleInTheOutputLevel) {
    AudioPlayback player;
    player.set_stream(ready("ogg"));
    player.set_bus("SE");
    player.set_looping(true);
    player.play();
    int const se = AudioServer::bus_index("SE");
    auto settled_peak = [&](int bus) {
        std::this_thread::sleep_for(80ms); // a block to ramp, then steady ones
        return server().bus_level(bus).peak;
    };
    // The fixture is a sine at half of full scale.
    float loud = settled_peak(se);
    EXPECT_NEAR(loud, 0.5f, 0.02f);
    // The RMS of a sine is its peak divided by the square root of 2: about 0.354 for 0.5.
    EXPECT_NEAR(server().bus_level(se).rms, loud / std::sqrt(2.0f), 0.02f);
    // With a single player the master bus carries exactly what the SE bus does.
    EXPECT_NEAR(server().bus_level(0).peak, loud, 1e-3f);
    EXPECT_EQ(server().bus_level(AudioServer::bus_index("BGM")).peak, 0.0f);

    server().set_bus_volume_db(se, -20.0f);
    // Dividing by the first reading cancels the fixture's own amplitude and leaves the gain: -20
    // dB is 0.1.
    EXPECT_NEAR(settled_peak(se) / loud, 0.1f, 0.005f);
    server().set_bus_volume_db(0, -20.0f);
    // The level of a bus includes the master gain, so SE now reads 0.1 * 0.1 = 0.01 although its
    // own volume did not change.
    EXPECT_NEAR(settled_peak(se) / loud, 0.01f, 0.0005f);
    server().set_bus_mute(0, true);
    EXPECT_EQ(settled_peak(0), 0.0f);
}

TEST_F(AudioTest, SilentServerKeepsStateAndMovesOnWithTheClock) {
    LogCapture log;
    AudioServer silent(AudioServer::Output::Silent);
    EXPECT_FALSE(silent.has_output());
    EXPECT_EQ(&AudioServer::instance(), &server()) << "the first server stays the instance";
    silent.set_bus_volume_db(3, -12.0f);
    silent.set_bus_mute(2, true);
    // Volumes and mutes are kept without an output, so settings can be applied and read back as
    // usual.
    EXPECT_EQ(silent.bus_volume_db(3), -12.0f);
    EXPECT_TRUE(silent.is_bus_mute(2));
    EXPECT_EQ(silent.bus_level(0).peak, 0.0f);

    // Nothing to decode into: the stream ends at once, quietly.
    auto undecoded = silent.load(tone("ogg"));
    EXPECT_TRUE(undecoded.failed());
    EXPECT_EQ(log.count(LogLevel::Error), 0u) << log.joined();
    AudioPlayback player(silent);
    int finished = 0;
    player.on_finished = [&] { ++finished; };
    player.set_stream(undecoded);
    player.play();
    // The silent server has no audio thread, so the end of the failed stream is found and reported
    // during this poll.
    player.poll();
    EXPECT_EQ(finished, 1);

    // A decoded stream advances by the clock at each poll.
    player.set_stream(ready("ogg"));
    player.set_bus("SE");
    // SE is bus 3, the one set to -12 dB above; the mute set on bus 2 doesn't touch it.
    EXPECT_NEAR(player.effective_volume(), db_to_linear(-12.0f), 1e-6f);
    // Measured rather than assumed: a loaded machine oversleeps.
    auto const started = std::chrono::steady_clock::now();
    player.play(0.8);
    std::this_thread::sleep_for(60ms);
    silent.poll();
    double const elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // From 0.8 the tone has 0.2 s left. If the machine overslept up to that point the player may
    // have ended already, so the checks are skipped.
    if (elapsed < 0.18) {
        EXPECT_NEAR(player.position(), 0.8 + elapsed, 0.03);
        EXPECT_TRUE(player.is_playing());
    }
    std::this_thread::sleep_for(250ms);
    silent.poll();
    // 0.8 + 0.06 + 0.25 passes the length of 1.0, so this is the second end, after the one from
    // the failed stream.
    EXPECT_EQ(finished, 2);
}

TEST_F(AudioTest, PlayerOutlivingItsServerStillAnswers) {
    // The temporary server is destroyed at the end of this statement, so the calls below reach a
    // player whose server is gone. Playing must then do nothing, while the player's own volume is
    // still kept.
    auto player = std::make_unique<AudioPlayback>(*std::make_unique<AudioServer>(AudioServer::Output::Silent));
    player->set_volume_db(-6.0f);
    player->play();
    player->poll();
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(player->volume_db(), -6.0f);
}
