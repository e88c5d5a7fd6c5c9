// A settings service in a tree of its own: a temporary user folder, resources
// holding only the two themes, a fake window, a silent audio server and
// (optionally) the dialogue runner.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_server.h"
#include "engine/core/project_settings.h"
#include "engine/core/scene_tree.h"
#include "engine/io/atomic_file.h"
#include "engine/io/paths.h"
#include "engine/ui/theme.h"
#include "game/save/save_manager.h"
#include "game/settings/settings.h"
#include "narrova/runner.h"
#include "tests/support/fixtures.h"

namespace settings_test {

// Records what the service asks of the window, in one journal with whatever
// else a test appends (events, file writes).
class FakeDisplay final : public game::DisplayControl {
public:
    explicit FakeDisplay(std::vector<std::string>& journal) : m_journal(journal) { }

    engine::WindowMode window_mode() const override { return mode; }
    void set_window_mode(engine::WindowMode m) override {
        mode = m;
        m_journal.push_back("mode " + std::to_string(int(m)));
    }
    engine::Size2i window_size() const override { return size; }
    void set_window_size(engine::Size2i s) override {
        size = s;
        m_journal.push_back("size " + std::to_string(s.width) + "x" + std::to_string(s.height));
    }
    engine::Size2i screen_size() const override { return { 2560, 1440 }; }
    void set_frame_cap(int fps) override {
        frame_cap = fps;
        m_journal.push_back("cap " + std::to_string(fps));
    }

    engine::WindowMode mode { engine::WindowMode::Windowed };
    engine::Size2i size { 1280, 720 };
    int frame_cap { -1 };

private:
    std::vector<std::string>& m_journal;
};

// Theme files whose own fonts are plain paths below the resources (they need
// not exist: a theme only names its faces). White has no default font.
inline constexpr char const* BLACK_THEME = R"({
    "default_font": "fonts/black_regular.ttf",
    "fonts": { "Label": { "font": "fonts/black_label.ttf" }, "RichTextLabel": { "bold_font": "fonts/black_bold.ttf" } }
})";
inline constexpr char const* WHITE_THEME = R"({
    "fonts": { "Button": { "font": "fonts/white_button.ttf" } }
})";

class SettingsTest : public testing::Test {
protected:
    void SetUp() override {
        m_old_resources = engine::paths::resources_root();
        engine::paths::set_user_dir(user.path());
        resources.write("theme/Black_Theme.json", BLACK_THEME);
        resources.write("theme/White_Theme.json", WHITE_THEME);
        engine::paths::set_resources_root(resources.path());
        engine::Theme::clear_cache();
        engine::ProjectSettings::instance().clear(narrova::LETTER_SPEED_SETTING);
        // Every write of settings.json goes into the journal.
        engine::set_write_fault_hook([this](std::filesystem::path const& path, engine::WriteStep step) {
            if (step == engine::WriteStep::Open && path.filename() == "settings.json")
                journal.push_back("write");
            return fail_writes;
        });
    }

    void TearDown() override {
        tree.reset();
        engine::set_write_fault_hook(nullptr);
        engine::Theme::clear_cache();
        engine::paths::set_resources_root(m_old_resources);
    }

    // Starts the game: the runner (unless without_runner), then the settings
    // service, then the start-up frame that applies everything.
    game::Settings& start(bool with_runner = true, bool step_frame = true) {
        tree = std::make_unique<engine::SceneTree>();
        if (with_runner)
            runner = tree->add_service(std::make_unique<narrova::Runner>());
        // Before the settings, as the game creates them.
        if (with_save_service)
            save = tree->add_service(std::make_unique<game::SaveManager>());
        auto service = std::make_unique<game::Settings>(&display);
        service->set_font_directory(fonts_dir);
        settings = tree->add_service(std::move(service));
        if (step_frame)
            step();
        return *settings;
    }
    void step() { tree->step(1.0 / 60.0); }

    void write_settings_file(std::string const& text) { user.write("settings.json", text); }
    std::optional<engine::Value> read_settings_file() const {
        auto text = engine::paths::read_file(user / "settings.json");
        return text ? engine::parse_json(*text) : std::nullopt;
    }
    // Every event of the service goes into the journal from now on.
    void journal_events() {
        settings->setting_changed.connect([this](std::string key, engine::Value v) { journal.push_back("changed " + key + " " + v.to_display()); });
        settings->settings_applied.connect([this] { journal.push_back("applied"); });
        settings->auto_save_interval_changed.connect([this](int m) { journal.push_back("auto_save_interval_changed " + std::to_string(m)); });
        settings->display_mode_changed.connect([this](int m) { journal.push_back("display_mode_changed " + std::to_string(m)); });
    }

    xingye_test::TempDir user;
    xingye_test::TempDir resources;
    std::filesystem::path fonts_dir { xingye_test::fixtures_dir() / "fonts" };
    std::vector<std::string> journal;
    bool fail_writes { false };
    FakeDisplay display { journal };
    engine::AudioServer audio { engine::AudioServer::Output::Silent };
    std::unique_ptr<engine::SceneTree> tree;
    narrova::Runner* runner { nullptr };
    bool with_save_service { false };
    game::SaveManager* save { nullptr };
    game::Settings* settings { nullptr };

private:
    std::filesystem::path m_old_resources;
};

} // namespace settings_test
