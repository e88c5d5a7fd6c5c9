#include "game/settings/settings.h"

#include <algorithm>
#include <limits>

#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "engine/core/project_settings.h"
#include "engine/io/atomic_file.h"
#include "engine/io/paths.h"
#include "engine/ui/theme.h"
#include "game/settings/setting_formulas.h"
#include "game/shell/ui_layer.h"
#include "narrova/runner.h"

namespace game {

using engine::Dict;
using engine::Value;

Dict const Settings::DEFAULTS {
    { "display_mode", 1 },
    { "resolution_x", 1920 },
    { "resolution_y", 1080 },
    { "fps_limit", 60 },
    { "auto_save_interval", 15 },
    { "pause_when_background", false },
    { "policy_confirmed", false },
    { "confirm_quick_save", false },
    { "confirm_quick_load", false },
    { "confirm_overwrite", true },
    { "confirm_load", true },
    { "confirm_delete", true },
    { "confirm_reset", true },
    { "confirm_return_title", true },
    { "confirm_quit", true },
    { "auto_mode_show_progress", false },
    { "auto_mode_wait_voice", true },
    { "auto_mode_speed", 50 },
    { "skip_allow", 0 },
    { "enable_term_highlight", true },
    { "font_name", "[默认]" },
    { "font_path", "" },
    { "font_size", 28 },
    { "text_display_speed", 25 },
    { "solid_text_box", false },
    { "enable_portrait", true },
    { "text_box_alpha", 100 },
    { "tarot_typewriter_speed", 24.0 },
    { "master_volume", 80 },
    { "bgm_volume", 80 },
    { "voice_volume", 80 },
    { "se_volume", 80 },
    { "system_se_volume", 80 },
    { "letter_speed", 0.025 },
};

namespace {

// A number as an int (whole part, clamped); nullopt for anything else, so a
// stray text or boolean never reads as a window mode or a frame rate.
std::optional<int> whole_number(Value const& value) {
    if (!value.is_number())
        return std::nullopt;
    double const d = value.as_real();
    if (d != d)
        return std::nullopt;
    constexpr double lo = double(std::numeric_limits<int>::min());
    constexpr double hi = double(std::numeric_limits<int>::max());
    if (value.is_int())
        return int(std::clamp<int64_t>(value.as_int(), int64_t(lo), int64_t(hi)));
    return int(std::clamp(d, lo, hi));
}

// What the file's value for a key turns into: the same type as the default,
// or nullopt when the default must stay. JSON has one number type, so whole
// numbers written for integer settings may come back as reals.
std::optional<Value> stored_value_for(Value const& fallback, Value const& stored) {
    if (fallback.is_number() && stored.is_number()) {
        if (fallback.is_int()) {
            if (stored.is_int())
                return stored;
            // Out of range or not finite: as_int reports that with the fallback.
            int64_t const whole = stored.as_int(std::numeric_limits<int64_t>::min());
            if (whole == std::numeric_limits<int64_t>::min())
                return std::nullopt;
            return Value(whole);
        }
        return Value(stored.as_real());
    }
    if (fallback.type() == stored.type())
        return stored;
    return std::nullopt;
}

} // namespace

Settings* Settings::find(engine::SceneTree const* tree) {
    return tree ? tree->service_as<Settings>(SERVICE_NAME) : nullptr;
}

Settings::Settings(DisplayControl* display) : Node(std::string(SERVICE_NAME)), m_settings(DEFAULTS), m_display(display) {
    // Focus and close requests must be answered while the game is paused.
    set_process_mode(engine::ProcessMode::Always);
}

Settings::~Settings() = default;

std::filesystem::path Settings::font_directory() const {
    if (m_font_directory)
        return *m_font_directory;
    if (!engine::paths::is_installed_run())
        return engine::paths::resource("assets/fonts");
    return engine::paths::executable_dir() / "fonts";
}

// ---- Set-up

void Settings::ready() {
    load_settings();
    register_operations();
    engine::SceneTree* t = tree();
    t->call_deferred([self = engine::WeakRef<Settings>(this)] {
        if (Settings* settings = self.get())
            settings->apply_all();
    });
    t->set_auto_accept_quit(false);
    m_focus_connection = t->window_focus_changed.connect(this, [this](bool focused) { on_focus_changed(focused); });
    m_close_connection = t->window_close_requested.connect(this, [this] { on_close_requested(); });
}

void Settings::exit_tree() {
    engine::Operations::instance().remove_service(SERVICE_NAME);
    m_focus_connection.disconnect();
    m_close_connection.disconnect();
    // Nobody answers close requests any more: the close button quits again.
    if (engine::SceneTree* t = tree())
        t->set_auto_accept_quit(true);
}

void Settings::load_settings() {
    m_settings = DEFAULTS;
    auto text = engine::paths::read_file(engine::paths::user_file(SAVE_PATH));
    if (!text)
        return;
    auto parsed = engine::parse_json(*text);
    if (!parsed || !parsed->is_dict())
        return;
    for (auto const& [key, stored] : parsed->as_dict()) {
        // Keys the table lacks are dropped: a setting retired by an update
        // must not come back into the file.
        Value const* fallback = DEFAULTS.find(key);
        if (!fallback)
            continue;
        if (auto value = stored_value_for(*fallback, stored))
            m_settings.set(key, std::move(*value));
    }
}

// ---- Reading and changing

Value Settings::get_setting(std::string_view key, Value const& fallback) const {
    if (Value const* value = m_settings.find(key))
        return *value;
    if (!fallback.is_null())
        return fallback;
    return DEFAULTS.get(key);
}

void Settings::set_setting(std::string const& key, Value value) {
    if (m_settings.get(key) == value)
        return;
    m_settings.set(key, value);
    apply_single(key, value);
    setting_changed.emit(key, value);
    if (key == "auto_save_interval")
        auto_save_interval_changed.emit(whole_number(value).value_or(0));
    else if (key == "display_mode")
        display_mode_changed.emit(whole_number(value).value_or(-1));
    save_settings();
}

void Settings::set_settings_batch(Dict const& changes) {
    bool changed = false;
    for (auto const& [key, value] : changes) {
        if (m_settings.get(key) == value)
            continue;
        m_settings.set(key, value);
        changed = true;
    }
    if (!changed)
        return;
    apply_all();
    settings_applied.emit();
    save_settings();
}

void Settings::reset_setting(std::string const& key) { set_setting(key, DEFAULTS.get(key)); }

void Settings::reset_all_settings() {
    m_settings = DEFAULTS;
    apply_all();
    settings_applied.emit();
    save_settings();
}

engine::Size2i Settings::get_resolution() const {
    auto read = [this](std::string_view key, int fallback) {
        Value const* value = m_settings.find(key);
        return value ? whole_number(*value).value_or(fallback) : fallback;
    };
    return { read("resolution_x", 1920), read("resolution_y", 1080) };
}

void Settings::set_resolution(engine::Size2i resolution) {
    m_settings.set("resolution_x", resolution.width);
    m_settings.set("resolution_y", resolution.height);
    apply_resolution();
    save_settings();
}

bool Settings::save_settings() {
    auto const text = engine::dump_json(Value(m_settings), 1, '\t');
    if (!engine::write_file_atomic(engine::paths::user_file(SAVE_PATH), text)) {
        engine::log::error("Settings: 无法写入设置文件");
        return false;
    }
    return true;
}

// ---- Applying

void Settings::apply_all() {
    // A copy: a handler of the font-size announcement may add keys meanwhile.
    Dict const snapshot = m_settings;
    for (auto const& [key, value] : snapshot)
        apply_single(key, value);
}

void Settings::apply_single(std::string const& key, Value const& value) {
    if (key == "display_mode")
        apply_display_mode(value);
    else if (key == "resolution_x" || key == "resolution_y")
        apply_resolution();
    else if (key == "fps_limit")
        apply_frame_cap(value);
    else if (key == "skip_allow")
        apply_skip_allow(value);
    else if (key == "auto_mode_wait_voice")
        apply_wait_for_voice(value);
    else if (key == "auto_mode_speed")
        apply_auto_mode_speed(value);
    else if (key == "enable_term_highlight")
        apply_term_highlight(value);
    else if (key == "font_name" || key == "font_path")
        apply_font();
    else if (key == "font_size")
        apply_font_size(value);
    else if (key == "text_display_speed")
        apply_text_display_speed(value);
    else if (std::any_of(AUDIO_BUS_NAMES.begin(), AUDIO_BUS_NAMES.end(), [&](auto const& b) { return b.key == key; }))
        apply_audio(key, value);
    // "solid_text_box", "enable_portrait" and "text_box_alpha" are followed
    // by the text box through setting_changed, and "auto_save_interval" by the
    // save service through auto_save_interval_changed; the rest are only read.
}

void Settings::apply_display_mode(Value const& value) {
    auto const index = whole_number(value);
    if (!m_display || !index || *index < 0 || *index >= int(DISPLAY_MODES.size()))
        return;
    m_display->set_window_mode(DISPLAY_MODES[size_t(*index)].mode);
}

void Settings::apply_resolution() {
    // Full-screen modes size the window themselves; the stored size waits
    // for the next switch to windowed mode.
    if (!m_display || m_display->window_mode() != engine::WindowMode::Windowed)
        return;
    m_display->set_window_size(get_resolution());
}

void Settings::apply_frame_cap(Value const& value) {
    if (auto fps = whole_number(value); m_display && fps)
        m_display->set_frame_cap(std::max(*fps, 0));
}

void Settings::apply_skip_allow(Value const& value) {
    narrova::Runner* runner = narrova::Runner::find(tree());
    auto const policy = whole_number(value);
    if (!runner || !policy)
        return;
    auto& skip = runner->auto_skip();
    // Holding Ctrl skips by a permission of its own in the runner, apart from
    // the enabled flag: "禁用Ctrl跳过" must take that away too, or Ctrl would
    // go on skipping under the policy that is named for forbidding it.
    switch (*policy) {
    case 0: // read text only in name: skipping runs on through unread text
        skip.set_stop_at_unread(false);
        skip.set_hold_allowed(true);
        skip.set_enabled(true);
        break;
    case 1:
        skip.set_stop_at_unread(true);
        skip.set_hold_allowed(true);
        skip.set_enabled(true);
        break;
    case 2:
        skip.set_hold_allowed(false);
        skip.set_enabled(false);
        break;
    default:
        break;
    }
}

void Settings::apply_wait_for_voice(Value const& value) {
    if (narrova::Runner* runner = narrova::Runner::find(tree()))
        runner->auto_advance().set_wait_for_voice(value.truthy());
}

void Settings::apply_auto_mode_speed(Value const& value) {
    narrova::Runner* runner = narrova::Runner::find(tree());
    if (!runner || !value.is_number())
        return;
    runner->auto_advance().set_delay_multiplier(auto_advance_multiplier(value.as_real()));
}

void Settings::apply_term_highlight(Value const& value) {
    if (narrova::Runner* runner = narrova::Runner::find(tree()))
        runner->glossary().set_enabled(value.truthy());
}

void Settings::apply_font_size(Value const& value) { setting_changed.emit("font_size", value); }

void Settings::apply_audio(std::string_view key, Value const& value) {
    auto const it = std::find_if(AUDIO_BUS_NAMES.begin(), AUDIO_BUS_NAMES.end(), [&](auto const& b) { return b.key == key; });
    if (it == AUDIO_BUS_NAMES.end() || !value.is_number())
        return;
    int const bus = engine::AudioServer::bus_index(it->bus);
    if (bus < 0)
        return;
    engine::AudioServer::instance().set_bus_volume_db(bus, volume_percent_to_db(value.as_real()));
}

void Settings::apply_text_display_speed(Value const& value) {
    if (!narrova::Runner::find(tree()) || !value.is_number())
        return;
    // The table's interval, never a stored one: nothing sets "letter_speed".
    double const base = DEFAULTS.get("letter_speed").as_real();
    engine::ProjectSettings::instance().set(narrova::LETTER_SPEED_SETTING, letter_interval(value.as_real(), base));
}

// ---- Fonts

void Settings::apply_font() {
    std::string const name = m_settings.get("font_name").as_text();
    std::string const path = get_font_path(name);
    // Derived from the name every time; the file gets it with the next write.
    m_settings.set("font_path", path);

    if (!m_theme_original_fonts.contains("Black"))
        save_theme_original_fonts("Black", "theme/Black_Theme");
    if (!m_theme_original_fonts.contains("White"))
        save_theme_original_fonts("White", "theme/White_Theme");

    std::optional<engine::FontFace> custom;
    if (name != THEME_FONT_NAME && !path.empty())
        custom = load_font(name);

    for (std::string const theme_name : { "Black", "White" }) {
        auto theme = engine::Theme::load("theme/" + theme_name + "_Theme");
        if (!theme) {
            engine::log::error("无法加载 theme/" + theme_name + "_Theme");
            continue;
        }
        if (custom)
            put_font_into(*theme, *custom);
        else if (auto backup = m_theme_original_fonts.find(theme_name); backup != m_theme_original_fonts.end())
            backup->second.restore_into(*theme);
    }
}

void Settings::save_theme_original_fonts(std::string const& theme_name, std::string const& theme_path) {
    auto theme = engine::Theme::load(theme_path);
    if (!theme) {
        engine::log::error("无法加载 " + theme_path + " 以保存原始字体");
        return;
    }
    m_theme_original_fonts.emplace(theme_name, ThemeFontBackup::take(*theme));
}

std::vector<FontRecord> Settings::scan_fonts() {
    // A scan that found nothing is repeated next time: the folder may have
    // been filled since.
    if (m_scanned_fonts.empty())
        m_scanned_fonts = deduplicate_and_sort_fonts(scan_font_directory(font_directory()));
    return m_scanned_fonts;
}

std::vector<std::string> Settings::get_font_options() {
    std::vector<std::string> names;
    for (auto const& record : scan_fonts())
        names.push_back(record.name);
    return names;
}

std::string Settings::get_font_path(std::string_view font_name) {
    if (m_scanned_fonts.empty())
        scan_fonts();
    for (auto const& record : m_scanned_fonts)
        if (record.name == font_name)
            return record.path;
    return {};
}

std::optional<engine::FontFace> Settings::load_font(std::string_view font_name) {
    std::string const path = get_font_path(font_name);
    if (path.empty() || !engine::font_family_name(path))
        return std::nullopt;
    return engine::FontFace::file(path);
}

// ---- Window focus and the close button

void Settings::on_focus_changed(bool focused) {
    engine::SceneTree* t = tree();
    if (!t)
        return;
    if (!focused) {
        if (get_setting("pause_when_background").truthy())
            t->set_paused(true);
        return;
    }
    // Whoever paused the game, coming back to it resumes it.
    t->set_paused(false);
}

void Settings::on_close_requested() {
    if (engine::SceneTree* t = tree())
        t->call_deferred([self = engine::WeakRef<Settings>(this)] {
            if (Settings* settings = self.get())
                engine::start(settings->handle_close_request(), settings);
        });
}

engine::Task<void> Settings::handle_close_request() {
    if (m_quitting)
        co_return;
    // The overlay layer asks unless a caller wired a question of its own.
    UILayer* ui = m_confirm ? nullptr : UILayer::find(tree());
    bool const can_ask = m_confirm || ui;
    if (!get_setting("confirm_quit").truthy() || !can_ask) {
        if (!can_ask && get_setting("confirm_quit").truthy())
            engine::log::warning("Settings: no confirmation dialog to ask with; quitting without asking");
        if (engine::SceneTree* t = tree())
            t->quit();
        co_return;
    }
    // Cleared however the question ends, even when the dialog is freed and
    // this task is dropped with it.
    struct QuittingFlag {
        engine::WeakRef<Settings> settings;
        ~QuittingFlag() {
            if (Settings* s = settings.get())
                s->m_quitting = false;
        }
    };
    m_quitting = true;
    QuittingFlag const flag { this };
    auto question = m_confirm ? m_confirm(std::string(QUIT_QUESTION)) : ui->confirm(std::string(QUIT_QUESTION));
    bool const yes = co_await std::move(question);
    m_quitting = false;
    if (yes)
        if (engine::SceneTree* t = tree())
            t->quit();
}

} // namespace game
