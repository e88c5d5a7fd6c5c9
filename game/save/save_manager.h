// The save service ("SaveManager"): 120 save slots, each a 384 x 216 PNG
// thumbnail and a JSON record around the dialogue runner's full state, in
// saves/ of the user data folder. Slots 0-99 are manual saves, 100-109 the
// auto-save rotation written by a repeating timer, 110-119 the quick-save
// rotation. Every save, load and deletion is mirrored to the EL module.
//
// A save that fails never damages what the slot held before. The files are
// written on a background thread; the suspended operations resume on the
// main thread.
//
// The auto-save period follows the Settings service's "auto_save_interval"
// (minutes; 0 stops the timer) when the tree has one, and is
// GlobalRes.AUTO_SAVE_INTERVAL otherwise.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/core/value.h"
#include "engine/render/image.h"
#include "game/save/frame_source.h"
#include "game/save/save_files.h"
#include "game/save/save_record.h"
#include "game/save/save_rotation.h"
#include "game/save/slot_writer.h"

namespace engine {
class SceneTree;
class Timer;
}

namespace game {

class FileWorker;
class Settings;

enum class CaptureResult { Ok, Failed };

class SaveManager : public engine::Node {
public:
    static constexpr std::string_view SERVICE_NAME = "SaveManager";
    static SaveManager* find(engine::SceneTree const* tree);

    static constexpr int SAVE_VERSION = game::SAVE_VERSION;
    static constexpr int THUMBNAIL_WIDTH = game::THUMBNAIL_WIDTH;
    static constexpr int THUMBNAIL_HEIGHT = game::THUMBNAIL_HEIGHT;
    static constexpr int MAX_SLOTS = save_files::MAX_SLOTS;
    static constexpr int AUTO_SAVE_START = 100;
    static constexpr int AUTO_SAVE_COUNT = 10;
    static constexpr int QUICK_SAVE_START = 110;
    static constexpr int QUICK_SAVE_COUNT = 10;
    static constexpr std::string_view GAME_SCENE = "scenes/game_scene";

    // frames may be null (no thumbnails: every save without a pending
    // screenshot fails with "截图失败") and be set later.
    explicit SaveManager(std::unique_ptr<FrameSource> frames = nullptr);
    ~SaveManager() override;

    std::string_view class_name() const override { return "SaveManager"; }

    void set_frame_source(std::unique_ptr<FrameSource> frames);

    // ---- Slots
    static bool is_valid_slot(int slot_id);
    // The slot's record; empty for an invalid id, a missing, unreadable or
    // damaged file, or one that holds no JSON object.
    engine::Dict get_slot_info(int slot_id) const;
    // get_slot_info of slots 0-119 in order.
    std::vector<engine::Dict> get_all_slot_infos() const;
    bool has_save(int slot_id) const;
    // The saves/ folder and the slot's files (empty paths for invalid ids).
    static std::filesystem::path save_dir();
    static std::filesystem::path record_file(int slot_id);
    static std::filesystem::path thumbnail_file(int slot_id);

    // ---- Saving, loading, deleting
    // Saves the running story into the slot. A second call while one runs is refused.
    engine::Task<bool> save_game(int slot_id);
    // Switches to "scenes/game_scene", waits a frame and hands the stored
    // state to the runner. A state the runner would refuse fails first,
    // without changing the screen.
    engine::Task<bool> load_game(int slot_id);
    bool delete_save(int slot_id);
    // Blocks until the files of every save handed to the background writer
    // are written. Loading and deleting do this first, so that they see a
    // save just made and never race its writer.
    void finish_file_work();
    // True while a save_game runs.
    bool is_processing() const { return m_is_processing; }

    // ---- Thumbnails
    // Captures the current frame as the pending screenshot, the source of
    // every thumbnail while it is set (the save/load menu does this when it
    // opens for saving).
    engine::Task<CaptureResult> capture_screenshot();
    bool has_pending_screenshot() const { return m_pending_screenshot != nullptr; }
    engine::Image const* pending_screenshot() const { return m_pending_screenshot.get(); }
    // The save/load menu calls this when it closes.
    void clear_pending_screenshot() { m_pending_screenshot.reset(); }

    // ---- Auto saves (100-109)
    int cycle_auto_save();
    int get_latest_auto_save() const;
    bool has_any_auto_save() const;
    int auto_save_index() const { return m_auto.index(); }
    // The timer's period in seconds; 0 (or less) stops auto saving. A
    // different period starts counting afresh; the same one keeps the count.
    void set_auto_save_interval(double seconds);
    bool is_auto_save_running() const;
    double auto_save_interval() const { return m_auto_save_interval; }

    // ---- Quick saves (110-119)
    int get_next_quick_save_slot() const { return m_quick.next_slot(); }
    int cycle_quick_save();
    int get_latest_quick_save() const;
    bool has_any_quick_save() const;
    int quick_save_index() const { return m_quick.index(); }

    // ---- Events
    engine::Signal<int> save_completed;
    engine::Signal<int, std::string> save_failed;
    engine::Signal<int> load_completed;
    engine::Signal<int, std::string> load_failed;

protected:
    void ready() override;

private:
    // Tells whether a record file is still the one that was parsed: every
    // write of ours renames a new file over it (a new inode), and an edit in
    // place changes its times.
    struct FileStamp {
        uint64_t inode { 0 };
        int64_t size { -1 };
        int64_t mtime_ns { 0 };
        int64_t ctime_ns { 0 };
        bool operator==(FileStamp const&) const = default;
    };
    static std::optional<FileStamp> stamp_of(std::filesystem::path const& file);
    // An unreadable or damaged file is kept as an empty record, so that it is
    // read (and logged) once, not on every look at the slot.
    struct CachedRecord {
        FileStamp stamp;
        engine::Dict record;
    };

    // The save steps shared by save_game and the auto save.
    engine::Task<bool> run_save_steps(int slot_id);
    engine::Task<void> auto_save_tick();
    // Waits for the drawn frame and one more, then takes the window's image.
    engine::Task<engine::Image> capture_frame();
    void fail_save(int slot_id, std::string_view reason);
    void fail_load(int slot_id, std::string_view reason);
    void restart_auto_save_timer();
    // The parsed record of a slot, from the cache while its file is unchanged;
    // null when the slot holds no readable record.
    engine::Dict const* cached_record(int slot_id) const;
    // Parses every record that changed since it was last read, several at
    // once: a slot list of long stories is megabytes of JSON.
    void read_changed_records() const;
    // Settings may enter the tree before or after this service.
    void follow_settings(Settings* settings);
    void apply_interval_setting();

    std::unique_ptr<FrameSource> m_frames;
    std::unique_ptr<FileWorker> m_worker;
    engine::Timer* m_auto_save_timer { nullptr };
    double m_auto_save_interval;
    engine::WeakRef<Settings> m_followed_settings;
    SaveRotation m_auto { AUTO_SAVE_START, AUTO_SAVE_COUNT };
    SaveRotation m_quick { QUICK_SAVE_START, QUICK_SAVE_COUNT };
    // Immutable once captured, so a save's background write can read it
    // while a new capture replaces it.
    std::shared_ptr<engine::Image const> m_pending_screenshot;
    bool m_is_processing { false };
    // Parsed records by slot, reused while the file is unchanged: the
    // save/load menu asks for all 120 each time it opens.
    mutable std::array<std::optional<CachedRecord>, MAX_SLOTS> m_records;
};

// Registers the service's operations for the test driver by name
// ("SaveManager.save_game" ...); each finds the service of the running tree.
// The service does this itself when it is set up.
void register_save_operations();

} // namespace game
