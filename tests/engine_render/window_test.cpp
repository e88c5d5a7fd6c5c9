/*
 * Checks that a headless window and its render device stay the same size through creation,
 * resizing and mode changes, and that FrameLimiter keeps a steady schedule. The limiter runs on a
 * fake clock, so its test takes no real time and gives exact numbers.
 */
#include <gtest/gtest.h>

#include "engine/render/window.h"

using namespace engine;

TEST(Window, HeadlessWindowOwnsAMatchingDevice) {
    auto window = Window::create({ "Test window", { 800, 600 }, true });
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->device().is_headless());
    EXPECT_EQ(window->size(), Size2i(800, 600));
    EXPECT_EQ(window->device().output_size(), Size2i(800, 600));
    EXPECT_EQ(window->title(), "Test window");
    window->set_title("标题");
    EXPECT_EQ(window->title(), "标题");

    window->set_size({ 1280, 720 });
    EXPECT_EQ(window->size(), Size2i(1280, 720));
    EXPECT_EQ(window->device().output_size(), Size2i(1280, 720));
    window->set_minimum_size({ 640, 360 });
    EXPECT_EQ(window->minimum_size(), Size2i(640, 360));
    Size2i screen = window->screen_size();
    EXPECT_GT(screen.width, 0);
    EXPECT_GT(screen.height, 0);

    // No particular size is expected per mode, only that the device follows whatever size the
    // window reports.
    for (auto mode : { WindowMode::BorderlessFullscreen, WindowMode::ExclusiveFullscreen, WindowMode::Maximized,
             WindowMode::Windowed }) {
        window->set_mode(mode);
        EXPECT_EQ(window->mode(), mode);
        EXPECT_EQ(window->device().output_size(), window->size());
    }
    window->device().begin_frame(Color(0, 1, 0, 1));
    window->device().end_frame();
    Image frame = window->device().read_pixels();
    EXPECT_EQ(frame.width(), window->size().width);
    EXPECT_EQ(frame.color_at(frame.width() / 2, frame.height() / 2), Color(0, 1, 0, 1));
}

TEST(FrameLimiter, SleepsTheRestOfEachFrameAndForgivesLateFrames) {
    using namespace std::chrono;
    FrameLimiter::Clock::time_point now {};
    std::vector<milliseconds> sleeps;
    FrameLimiter limiter(50); // 20 ms a frame
    // Both callbacks hold references to now and sleeps, which are declared before the limiter and
    // so outlive it. Sleeping just moves the fake clock to the requested time.
    limiter.set_clock([&] { return now; }, [&](FrameLimiter::Clock::time_point until) {
        sleeps.push_back(duration_cast<milliseconds>(until - now));
        now = until;
    });
    limiter.wait(); // starts the schedule
    now += 5ms;
    limiter.wait();
    now += 12ms;
    limiter.wait();
    now += 45ms; // a slow frame
    limiter.wait();
    now += 1ms;
    limiter.wait();
    // Frames are due at 20 and 40 ms, so waiting at 5 and 32 sleeps 15 and 8. The slow frame
    // arrives at 85, past its due time of 60: no sleep, and the schedule restarts there. The next
    // frame is due at 105, and waiting at 86 sleeps 19.
    EXPECT_EQ(sleeps, (std::vector<milliseconds> { 15ms, 8ms, 19ms }));

    limiter.set_target_fps(0);
    sleeps.clear();
    for (int i = 0; i < 3; ++i)
        limiter.wait();
    EXPECT_TRUE(sleeps.empty()) << "0 is unlimited";
}
