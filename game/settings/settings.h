// The player's preferences as a global service of the tree ("Settings"): one
// dictionary from setting key to value, built from DEFAULTS and settings.json
// in the user data folder. Every change goes through set_setting: the value is
// stored, takes effect at once (window, frame cap, audio buses, the dialogue
// runner's knobs, the themes' fonts), is announced by setting_changed and the
// whole dictionary is written back.
//
// The service also pauses the game while the window is in the background
// (when the player asked for that) and decides what the window's close button
// does: with "confirm_quit" on it asks "确定要退出游戏吗？" first.
//
// Wiring, before the service enters the tree:
//     tree.add_service(std::make_unique<game::Settings>(&display));
// Entering the tree loads the file, switches off the tree's automatic quit
// and applies every setting at the end of that frame. The quit question goes
// through the overlay layer (UILayer.confirm) found in the tree when the
// close button is pressed; set_confirm puts another asker in its place.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/core/value.h"
#include "engine/render/geometry.h"
#include "engine/render/window.h"
#include "engine/ui/text/font.h"
#include "game/settings/display_control.h"
#include "game/settings/font_scan.h"
#include "game/settings/theme_fonts.h"

namespace game {

class Settings : public engine::Node {
public:
    static constexpr std::string_view SERVICE_NAME = "Settings";
    // The settings service of a tree, or null when the game runs without one.
    static Settings* find(engine::SceneTree const* tree);

    // Asks the player a yes/no question and resumes with the answer.
    using ConfirmFunction = std::function<engine::Task<bool>(std::string question)>;

    // Without a display the window settings are stored and announced only.
    explicit Settings(DisplayControl* display = nullptr);
    ~Settings() override;

    std::string_view class_name() const override { return "Settings"; }

    // ---- Wiring (any time; each is used from its next application on)
    void set_display(DisplayControl* display) { m_display = display; }
    // Replaces the overlay layer as the asker of the quit question. With
    // neither, a close request quits without asking (and says so in the log).
    void set_confirm(ConfirmFunction confirm) { m_confirm = std::move(confirm); }
    // Where scan_fonts looks: assets/fonts of the resources when running from
    // the source tree, else the fonts folder beside the executable, unless
    // set here.
    std::filesystem::path font_directory() const;
    void set_font_directory(std::filesystem::path dir) { m_font_directory = std::move(dir); }

    // ---- Reading and changing settings
    // The stored value (even when it is null); else fallback when it is not
    // null; else the key's DEFAULTS entry (null for a key outside the table).
    engine::Value get_setting(std::string_view key, engine::Value const& fallback = {}) const;
    // Stores, applies, announces and writes; a value equal to the held one
    // (5 equals 5.0) changes nothing at all.
    void set_setting(std::string const& key, engine::Value value);
    // Stores every changed member, then applies all settings, raises
    // settings_applied and writes once. No per-key events.
    void set_settings_batch(engine::Dict const& changes);
    void reset_setting(std::string const& key);
    // Back to exactly DEFAULTS (keys outside the table are dropped), applied,
    // settings_applied raised and written.
    void reset_all_settings();
    // ("resolution_x", "resolution_y"), 1920 × 1080 where missing.
    engine::Size2i get_resolution() const;
    // Stores both, sizes the window when it is windowed and writes the file,
    // even when nothing changed. Raises no event.
    void set_resolution(engine::Size2i resolution);
    // Writes the whole dictionary to settings.json atomically; on failure logs
    // "Settings: 无法写入设置文件", keeps the values and returns false.
    bool save_settings();
    engine::Dict const& settings() const { return m_settings; }

    // ---- Fonts of the font folder
    // The scan list (scanned on first use, and again while it is empty).
    std::vector<FontRecord> scan_fonts();
    std::vector<std::string> get_font_options();
    // The path of the scanned font bearing exactly this name, or "".
    std::string get_font_path(std::string_view font_name);
    // The face of that file when it opens as a font.
    std::optional<engine::FontFace> load_font(std::string_view font_name);

    // ---- Quitting
    // True while the quit question is open.
    bool is_quitting() const { return m_quitting; }

    // ---- Events, in the order set_setting raises them
    engine::Signal<std::string, engine::Value> setting_changed;
    engine::Signal<> settings_applied;
    engine::Signal<int> auto_save_interval_changed;
    engine::Signal<int> display_mode_changed;

    // ---- The table of settings, in the order they are applied (the window
    // mode before the window size)
    static engine::Dict const DEFAULTS;
    static constexpr std::string_view SAVE_PATH = "settings.json";

    // ---- Option tables of the settings screen
    struct DisplayModeOption {
        std::string_view label;
        engine::WindowMode mode;
    };
    static constexpr std::array<DisplayModeOption, 4> DISPLAY_MODES { {
        { "窗口模式", engine::WindowMode::Windowed },
        { "无边框全屏", engine::WindowMode::BorderlessFullscreen },
        { "独占全屏", engine::WindowMode::ExclusiveFullscreen },
        { "窗口最大化", engine::WindowMode::Maximized },
    } };
    // Ascending: the settings screen's search for the best windowed size relies on it.
    static constexpr std::array<engine::Size2i, 6> RESOLUTIONS { {
        { 1024, 576 }, { 1280, 720 }, { 1600, 900 }, { 1920, 1080 }, { 2560, 1440 }, { 3840, 2160 },
    } };
    static constexpr std::array<int, 7> FPS_OPTIONS { 10, 24, 30, 60, 120, 144, 240 };
    // Minutes, 0 meaning off, paired by index with the labels.
    static constexpr std::array<int, 6> AUTO_SAVE_OPTIONS { 0, 5, 10, 15, 30, 60 };
    static constexpr std::array<std::string_view, 6> AUTO_SAVE_LABELS { "关闭", "5分钟", "10分钟", "15分钟", "30分钟", "60分钟" };
    static constexpr std::array<std::string_view, 3> CTRL_SKIP_ALLOW { "已读文本", "全部文本", "禁用Ctrl跳过" };
    static constexpr std::array<int, 8> FONT_SIZES { 16, 20, 24, 28, 32, 36, 40, 48 };
    struct AudioBusSetting {
        std::string_view key;
        std::string_view bus;
    };
    static constexpr std::array<AudioBusSetting, 5> AUDIO_BUS_NAMES { {
        { "master_volume", "Master" },
        { "bgm_volume", "BGM" },
        { "voice_volume", "Voice" },
        { "se_volume", "SE" },
        { "system_se_volume", "System" },
    } };

    // "font_name" values that mean the themes' own fonts: the default and the
    // first entry of the screen's list, and what the screen stores for a name
    // missing from its list. Any name matching no scanned font means the same.
    static constexpr std::string_view DEFAULT_FONT_NAME = "[默认]";
    static constexpr std::string_view THEME_FONT_NAME = "[默认字体]";
    static constexpr std::string_view QUIT_QUESTION = "确定要退出游戏吗？";

protected:
    void ready() override;
    void exit_tree() override;

private:
    void load_settings();
    void register_operations();

    // The application step: what a value does to the running game.
    void apply_all();
    void apply_single(std::string const& key, engine::Value const& value);
    void apply_display_mode(engine::Value const& value);
    void apply_resolution();
    void apply_frame_cap(engine::Value const& value);
    void apply_skip_allow(engine::Value const& value);
    void apply_wait_for_voice(engine::Value const& value);
    void apply_auto_mode_speed(engine::Value const& value);
    void apply_term_highlight(engine::Value const& value);
    void apply_font();
    void apply_font_size(engine::Value const& value);
    void apply_audio(std::string_view key, engine::Value const& value);
    void apply_text_display_speed(engine::Value const& value);
    void save_theme_original_fonts(std::string const& theme_name, std::string const& theme_path);

    void on_focus_changed(bool focused);
    void on_close_requested();
    engine::Task<void> handle_close_request();

    engine::Dict m_settings;
    bool m_quitting { false };
    DisplayControl* m_display { nullptr };
    ConfirmFunction m_confirm;
    std::optional<std::filesystem::path> m_font_directory;
    std::vector<FontRecord> m_scanned_fonts;
    // "Black" and "White" → the theme's own fonts, taken once per run.
    std::map<std::string, ThemeFontBackup, std::less<>> m_theme_original_fonts;
    engine::ScopedConnection m_focus_connection;
    engine::ScopedConnection m_close_connection;
};

} // namespace game
