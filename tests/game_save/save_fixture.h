// A tree with the dialogue runner and the save service over fresh folders:
// the user data folder and a resources folder with two small timelines. The
// frame source is a fake that hands out a 1920 x 1080 image.
//
// The save files are written on a background thread. Each step waits for
// that writer after the frame, as if the disk were instant: otherwise the
// fixed clock races ahead while a write is in flight (hundreds of frames per
// real millisecond) and the auto-save timer fires in the middle of a test.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_server.h"
#include "engine/core/project_settings.h"
#include "engine/core/scene_tree.h"
#include "engine/io/atomic_file.h"
#include "engine/io/paths.h"
#include "engine/render/image.h"
#include "engine/ui/theme.h"
#include "game/el/el_data_files.h"
#include "game/save/save_manager.h"
#include "game/settings/settings.h"
#include "narrova/runner.h"
#include "tests/support/fixtures.h"

namespace save_test {

// Left half one colour, right half another, so thumbnails of two frames differ.
inline engine::Image make_frame(engine::Color left, engine::Color right, int width = 1920, int height = 1080) {
    engine::Image image(width, height, left);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            image.set_color_at(x, y, right);
    return image;
}

class FakeFrames final : public game::FrameSource {
public:
    explicit FakeFrames(engine::Image* frame) : m_frame(frame) { }
    void request_capture() override { ++requests; }
    engine::Image last_frame() override { return *m_frame; }
    int requests { 0 };

private:
    engine::Image* m_frame;
};

inline std::string read(std::filesystem::path const& file) { return engine::paths::read_file(file).value_or("<missing>"); }

class SaveTest : public testing::Test {
public:
    // Where open() puts a settings service, if anywhere: the game creates it
    // right after the save service.
    enum class SettingsService { None, AfterSaves, BeforeSaves };

protected:
    static constexpr char const* PROLOGUE = "narrova/timeline/0-0Prologue.timeline";

    void SetUp() override {
        m_old_resources = engine::paths::resources_root();
        engine::paths::set_user_dir(user.path());
        std::string prologue;
        for (int i = 0; i < 20; ++i)
            prologue += "第" + std::to_string(i) + "行。\n";
        prologue += "end\n";
        resources.write("narrova/timeline/0-0Prologue.timeline", prologue);
        resources.write("narrova/timeline/1-1FirstMeeting.timeline", "初遇的第一行。\n初遇的第二行。\nend\n");
        engine::paths::set_resources_root(resources.path());
        frame = make_frame(engine::Color(1, 0, 0, 1), engine::Color(0, 0, 1, 1));
        open();
    }

    void TearDown() override {
        engine::set_write_fault_hook({});
        close();
        // What a settings service applied to the process.
        engine::Theme::clear_cache();
        engine::ProjectSettings::instance().clear(narrova::LETTER_SPEED_SETTING);
        engine::paths::set_resources_root(m_old_resources);
    }


    // A fresh tree and services over the same folders, as after a restart.
    void open(SettingsService with_settings = SettingsService::None) {
        tree = std::make_unique<engine::SceneTree>();
        tree->set_screen_factory([](std::string const& path) {
            auto screen = std::make_unique<engine::Node>("Screen");
            screen->set_screen_file(path);
            return screen;
        });
        runner = tree->add_service(std::make_unique<narrova::Runner>());
        if (with_settings == SettingsService::BeforeSaves)
            settings = tree->add_service(std::make_unique<game::Settings>());
        auto frames = std::make_unique<FakeFrames>(&frame);
        fake = frames.get();
        saves = tree->add_service(std::make_unique<game::SaveManager>(std::move(frames)));
        if (with_settings == SettingsService::AfterSaves)
            settings = tree->add_service(std::make_unique<game::Settings>());
        tree->change_screen("scenes/title");
        step();
    }
    void close() {
        settings = nullptr;
        saves = nullptr;
        runner = nullptr;
        fake = nullptr;
        tree.reset();
    }
    void restart(SettingsService with_settings = SettingsService::None) {
        close();
        open(with_settings);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            tree->step(1.0 / 60);
            if (saves)
                saves->finish_file_work();
        }
    }

    // Steps until the check holds, at most a few seconds of game time.
    template<typename F>
    bool step_until(F const& check, int max_frames = 600) {
        for (int i = 0; i < max_frames && !check(); ++i)
            step();
        return check();
    }

    // Runs a suspended operation the way the game does, from inside a frame,
    // and steps until it ends.
    template<typename T>
    std::optional<T> run(engine::Task<T> task) {
        auto result = begin(std::move(task));
        finish(*result);
        return *result;
    }

    // Starts it inside the next frame without waiting for it.
    template<typename T>
    std::shared_ptr<std::optional<T>> begin(engine::Task<T> task) {
        auto result = std::make_shared<std::optional<T>>();
        auto wrap = [](engine::Task<T> inner, std::shared_ptr<std::optional<T>> out) -> engine::Task<void> {
            *out = co_await std::move(inner);
        };
        auto pending = std::make_shared<engine::Task<T>>(std::move(task));
        tree->process_frame.connect_once([pending, result, wrap] { engine::start(wrap(std::move(*pending), result)); });
        step();
        return result;
    }

    template<typename T>
    void finish(std::optional<T> const& result) {
        EXPECT_TRUE(step_until([&] { return result.has_value(); })) << "the operation did not end";
    }

    bool save(int slot) { return run(saves->save_game(slot)).value_or(false); }
    bool load(int slot) { return run(saves->load_game(slot)).value_or(false); }

    // The story at line n of the prologue.
    void story_at(int line, char const* timeline = "0-0Prologue") {
        ASSERT_TRUE(runner->start(timeline));
        for (int i = 0; i < line; ++i)
            runner->next_event();
        ASSERT_EQ(runner->current_event_index(), line);
    }

    std::filesystem::path el_slot(int slot) const { return game::ELDataFiles::slot_file(slot); }

    xingye_test::TempDir user;
    xingye_test::TempDir resources;
    engine::Image frame;
    std::unique_ptr<engine::SceneTree> tree;
    narrova::Runner* runner { nullptr };
    game::SaveManager* saves { nullptr };
    game::Settings* settings { nullptr };
    FakeFrames* fake { nullptr };
    // The settings service sets bus volumes.
    engine::AudioServer audio { engine::AudioServer::Output::Silent };

private:
    std::filesystem::path m_old_resources;
};

} // namespace save_test
