/*
 * Runs saving, loading, deletion and auto-saving of slots as a service node. A save is a coroutine
 * that gathers a frame and the runner's state, hands them to the FileWorker as one job and polls
 * once per frame until it is done; results go out as signals. Reads of a slot go through
 * m_records, a cache checked against the file's stamp on every access. Loading and deleting a
 * valid slot first wait for the worker, so neither meets a half-finished save. The auto-save timer
 * exists only once ready has built it.
 */
#include "game/save/save_manager.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "game/el/el_operations.h"
#include "game/el/save_manager_extensions.h"
#include "game/foundation/global_res.h"
#include "game/save/file_worker.h"
#include "game/save/runner_state_check.h"
#include "game/settings/settings.h"
#include "narrova/runner.h"

namespace game {

namespace fs = std::filesystem;

namespace {

std::string slot_tag(int slot_id) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "slot_%03d", slot_id);
    return buffer;
}

// Clears the flag however save_game ends, also when its task is dropped;
// a weak link, since the task may outlive a freed service.
class ProcessingGuard {
public:
    ProcessingGuard(engine::WeakRef<SaveManager> manager, bool& flag) : m_manager(manager), m_flag(&flag) { *m_flag = true; }
    // The flag is a member of the manager, so it may be written only while the weak link still
    // finds one.
    ~ProcessingGuard() {
        if (m_manager)
            *m_flag = false;
    }
    ProcessingGuard(ProcessingGuard const&) = delete;
    ProcessingGuard& operator=(ProcessingGuard const&) = delete;

private:
    engine::WeakRef<SaveManager> m_manager;
    bool* m_flag;
};

} // namespace

SaveManager* SaveManager::find(engine::SceneTree const* tree) { return tree ? tree->service_as<SaveManager>(SERVICE_NAME) : nullptr; }

SaveManager::SaveManager(std::unique_ptr<FrameSource> frames)
    : Node(std::string(SERVICE_NAME)), m_frames(std::move(frames)), m_worker(std::make_unique<FileWorker>()),
      m_auto_save_interval(GlobalRes::AUTO_SAVE_INTERVAL) {
    // Saving and loading go on under a paused tree (menus pause it); the
    // auto-save timer itself stands still then.
    set_process_mode(engine::ProcessMode::Always);
}

// The worker finishes a save in flight before the service goes.
SaveManager::~SaveManager() = default;

void SaveManager::set_frame_source(std::unique_ptr<FrameSource> frames) { m_frames = std::move(frames); }

// ---- Start-up

void SaveManager::ready() {
    std::error_code ec;
    fs::create_directories(save_dir(), ec);
    if (ec || !fs::is_directory(save_dir(), ec))
        engine::log::error("SaveManager: 无法创建存档目录 " + save_dir().string());
    // Runs before the timer starts and the operations are registered, so it cannot sweep away the
    // staging files of a save they begin.
    save_files::remove_leftovers();
    m_auto.load(save_files::auto_index_file());
    m_quick.load(save_files::quick_index_file());

    auto timer = std::make_unique<engine::Timer>(m_auto_save_interval);
    timer->set_name("AutoSaveTimer");
    timer->set_process_mode(engine::ProcessMode::Pausable);
    m_auto_save_timer = static_cast<engine::Timer*>(add_child(std::move(timer)));
    m_auto_save_timer->timeout.connect(this, [this] { engine::start(auto_save_tick(), this); });
    restart_auto_save_timer();

    // The settings service is usually created right after this one.
    follow_settings(Settings::find(tree()));
    tree()->node_added.connect(this, [this](engine::Node* node) {
        if (auto* settings = dynamic_cast<Settings*>(node); settings && settings == Settings::find(tree()))
            follow_settings(settings);
    });

    register_save_operations();
    register_el_operations();
}

void SaveManager::follow_settings(Settings* settings) {
    // Repeat calls for the same service stop here; otherwise its signals would be connected twice.
    if (!settings || m_followed_settings.get() == settings)
        return;
    m_followed_settings = engine::WeakRef<Settings>(settings);
    // A single change announces itself; a batch or a reset only says that
    // everything was applied again.
    settings->auto_save_interval_changed.connect(this, [this](int) { apply_interval_setting(); });
    settings->settings_applied.connect(this, [this] { apply_interval_setting(); });
    // A service entering the tree now reads its file only when it is set up:
    // take its value at the end of the frame.
    if (settings->is_ready())
        apply_interval_setting();
    else
        tree()->call_deferred([self = engine::WeakRef<SaveManager>(this)] {
            if (SaveManager* manager = self.get())
                manager->apply_interval_setting();
        });
}

void SaveManager::apply_interval_setting() {
    Settings* settings = m_followed_settings.get();
    if (!settings)
        return;
    // The same reading as the settings service's own: minutes, anything but
    // a number meaning off.
    auto const value = settings->get_setting("auto_save_interval");
    double const minutes = value.is_number() ? value.as_real() : 0.0;
    // 5 minutes give 300 seconds; a text value gives 0, which stops the timer.
    set_auto_save_interval(minutes * 60.0);
}

void SaveManager::set_auto_save_interval(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0.0;
    // settings_applied may arrive with the interval unchanged; restarting then would put the
    // countdown back to its start and delay the next auto-save.
    if (seconds == m_auto_save_interval)
        return;
    m_auto_save_interval = seconds;
    restart_auto_save_timer();
}

bool SaveManager::is_auto_save_running() const { return m_auto_save_timer && !m_auto_save_timer->is_stopped(); }

void SaveManager::restart_auto_save_timer() {
    if (!m_auto_save_timer)
        return;
    if (m_auto_save_interval > 0)
        m_auto_save_timer->start(m_auto_save_interval);
    else
        m_auto_save_timer->stop();
}

// ---- Slots

bool SaveManager::is_valid_slot(int slot_id) { return save_files::is_valid_slot(slot_id); }

fs::path SaveManager::save_dir() { return save_files::save_dir(); }
fs::path SaveManager::record_file(int slot_id) { return save_files::record_file(slot_id); }
fs::path SaveManager::thumbnail_file(int slot_id) { return save_files::thumbnail_file(slot_id); }

// Inode, size and both times together identify one version of a file: a record renamed into place
// brings a new inode even if its size is unchanged. A stat that fails for any reason counts as no
// file.
std::optional<SaveManager::FileStamp> SaveManager::stamp_of(fs::path const& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return std::nullopt;
    auto ns = [](timespec const& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return FileStamp { uint64_t(st.st_ino), int64_t(st.st_size), ns(st.st_mtim), ns(st.st_ctim) };
}

// The pointer leads into the cache and holds only until the slot is refreshed or deleted, so
// callers copy the record or just test it for null. A file that cannot be read as an object is
// cached as an empty record: it is reported as no save and is not parsed again until its stamp
// changes.
engine::Dict const* SaveManager::cached_record(int slot_id) const {
    if (!is_valid_slot(slot_id))
        return nullptr;
    auto& cached = m_records[size_t(slot_id)];
    auto const file = record_file(slot_id);
    // Taken before reading: if the file is replaced in between, the older stamp is stored with the
    // newer content and the next access reads it again.
    auto const stamp = stamp_of(file);
    if (!stamp) {
        cached.reset();
        return nullptr;
    }
    if (!cached || cached->stamp != *stamp) {
        auto value = save_files::read_json(file);
        cached = CachedRecord { *stamp, value && value->is_dict() ? std::move(value->dict()) : engine::Dict() };
    }
    return cached->record.empty() ? nullptr : &cached->record;
}

// Refreshes the cache for all slots in three passes: stamps decide which files to read, several
// threads parse them into jobs, and the calling thread alone stores the results, so the helpers
// never touch m_records.
void SaveManager::read_changed_records() const {
    struct Job {
        int slot;
        FileStamp stamp;
        std::optional<engine::Value> value;
    };
    std::vector<Job> jobs;
    for (int slot = 0; slot < MAX_SLOTS; ++slot) {
        auto& cached = m_records[size_t(slot)];
        auto const stamp = stamp_of(record_file(slot));
        if (!stamp)
            cached.reset();
        else if (!cached || cached->stamp != *stamp)
            jobs.push_back({ slot, *stamp, std::nullopt });
    }
    // Reading and parsing touch nothing shared (the log has its own lock).
    size_t const threads = std::min<size_t>({ std::max(1u, std::thread::hardware_concurrency()), 8, (jobs.size() + 3) / 4 });
    // Thread number first handles jobs first, first + threads and so on, so no two threads write
    // the same job. Ten jobs ask for (10 + 3) / 4 = 3 threads, processors permitting, and thread 0
    // then takes jobs 0, 3, 6 and 9; 120 jobs are held to at most 8 threads.
    auto parse = [&jobs, threads](size_t first) {
        for (size_t i = first; i < jobs.size(); i += threads)
            jobs[i].value = save_files::read_json(record_file(jobs[i].slot));
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t)
        helpers.emplace_back(parse, t);
    if (threads > 0)
        parse(0);
    // Joined before jobs is read below and before it goes out of scope, since the helpers hold a
    // reference to it.
    for (auto& helper : helpers)
        helper.join();
    for (auto& job : jobs) {
        auto& value = job.value;
        m_records[size_t(job.slot)] = CachedRecord { job.stamp, value && value->is_dict() ? std::move(value->dict()) : engine::Dict() };
    }
}

engine::Dict SaveManager::get_slot_info(int slot_id) const {
    auto const* record = cached_record(slot_id);
    return record ? *record : engine::Dict();
}

std::vector<engine::Dict> SaveManager::get_all_slot_infos() const {
    // Does the parsing in bulk; get_slot_info below then needs only a stat for a slot whose file
    // has not changed since. The position in the result is the slot id, with an empty record for a
    // slot without a save.
    read_changed_records();
    std::vector<engine::Dict> infos;
    infos.reserve(MAX_SLOTS);
    for (int slot = 0; slot < MAX_SLOTS; ++slot)
        infos.push_back(get_slot_info(slot));
    return infos;
}

bool SaveManager::has_save(int slot_id) const { return cached_record(slot_id) != nullptr; }

void SaveManager::finish_file_work() { m_worker->wait_idle(); }

// ---- Rotations

int SaveManager::cycle_auto_save() { return m_auto.take(); }
int SaveManager::get_latest_auto_save() const { return m_auto.latest([this](int slot) { return has_save(slot); }); }
bool SaveManager::has_any_auto_save() const { return m_auto.any([this](int slot) { return has_save(slot); }); }
int SaveManager::cycle_quick_save() { return m_quick.take(); }
int SaveManager::get_latest_quick_save() const { return m_quick.latest([this](int slot) { return has_save(slot); }); }
bool SaveManager::has_any_quick_save() const { return m_quick.any([this](int slot) { return has_save(slot); }); }

// ---- Frames

engine::Task<engine::Image> SaveManager::capture_frame() {
    if (m_frames)
        m_frames->request_capture();
    co_await engine::frame_drawn();
    co_await engine::next_frame();
    // m_frames is tested again because set_frame_source may have replaced or cleared it during the
    // waits.
    co_return m_frames ? m_frames->last_frame() : engine::Image();
}

engine::Task<CaptureResult> SaveManager::capture_screenshot() {
    // Dropped first, so that a failed capture leaves no older frame for the next save to use.
    m_pending_screenshot.reset();
    auto image = co_await capture_frame();
    if (image.is_empty()) {
        engine::log::error("SaveManager: 获取视口纹理失败");
        co_return CaptureResult::Failed;
    }
    m_pending_screenshot = std::make_shared<engine::Image const>(std::move(image));
    co_return CaptureResult::Ok;
}

// ---- Saving

void SaveManager::fail_save(int slot_id, std::string_view reason) { save_failed.emit(slot_id, std::string(reason)); }

engine::Task<bool> SaveManager::save_game(int slot_id) {
    // A second request is refused, not queued, and only logged: save_failed is not emitted for it.
    if (m_is_processing) {
        engine::log::warning("SaveManager: 存档操作进行中，忽略重复请求");
        co_return false;
    }
    if (!is_valid_slot(slot_id)) {
        fail_save(slot_id, "无效槽位");
        co_return false;
    }
    // Created after the checks, so a refused request cannot clear the flag of the save in
    // progress, and kept in the coroutine for the whole of the wait below.
    ProcessingGuard guard(engine::WeakRef<SaveManager>(this), m_is_processing);
    co_return co_await run_save_steps(slot_id);
}

// Shared by save_game and auto_save_tick, which pass a slot id. A false result has been announced
// through save_failed beforehand, a true one through save_completed, so callers need not emit
// anything.
engine::Task<bool> SaveManager::run_save_steps(int slot_id) {
    // Every save made while a pending screenshot is set shows that same frame.
    std::shared_ptr<engine::Image const> frame = m_pending_screenshot;
    if (!frame) {
        auto image = co_await capture_frame();
        if (!image.is_empty())
            frame = std::make_shared<engine::Image const>(std::move(image));
    }
    if (!frame || frame->is_empty()) {
        fail_save(slot_id, "截图失败");
        co_return false;
    }

    // The state as it is now, after the frame waits.
    engine::Dict state;
    if (auto* runner = narrova::Runner::find(tree()))
        state = runner->get_full_state();
    else
        engine::log::warning("SaveManager: 没有对话运行器，存档不含剧情状态");

    // Owned jointly with the posted job: should this task be dropped while waiting, the worker
    // still has its data and a place for the outcome.
    auto write = std::make_shared<SlotWrite>();
    write->slot_id = slot_id;
    write->frame = std::move(frame);
    write->thumbnail_file = thumbnail_file(slot_id);
    write->record_file = record_file(slot_id);
    write->record = build_save_record(slot_id, std::move(state), write->thumbnail_file.string(), SaveTime::now());
    write->save_el_data = &SaveManagerExtensions::SaveELJson;

    auto outcome = std::make_shared<SlotWriteOutcome>(SlotWriteOutcome::ThumbnailFailed);
    // The worker writes the outcome before it fulfils the promise, and it is read only once the
    // future is ready, so no lock is needed.
    auto done = m_worker->post([write, outcome] { *outcome = write_slot(*write); });
    // A zero timeout only looks at the state; the frame wait between two looks keeps the game
    // drawing while the disk is busy.
    while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (tree())
            co_await engine::next_frame();
        else
            done.wait();
    }

    switch (*outcome) {
    case SlotWriteOutcome::ThumbnailFailed:
        fail_save(slot_id, "截图写入失败");
        co_return false;
    case SlotWriteOutcome::RecordFailed:
        engine::log::error("SaveManager: 无法写入 " + write->record_file.string());
        fail_save(slot_id, "元数据写入失败");
        co_return false;
    case SlotWriteOutcome::ELFailed:
        fail_save(slot_id, "EL数据保存失败");
        co_return false;
    case SlotWriteOutcome::Saved:
        break;
    }
    save_completed.emit(slot_id);
    engine::log::info("SaveManager: 存档成功 " + slot_tag(slot_id));
    co_return true;
}

engine::Task<void> SaveManager::auto_save_tick() {
    auto* runner = narrova::Runner::find(tree());
    // Nothing is saved, and no rotation slot is taken, while there is no current timeline or the
    // runner is paused.
    if (!runner || !runner->has_current_timeline() || runner->is_paused())
        co_return;
    int const slot = cycle_auto_save();
    m_pending_screenshot.reset();
    auto image = co_await capture_frame();
    // After an empty capture the pending screenshot stays unset, so run_save_steps captures once
    // more before it gives up.
    if (!image.is_empty())
        m_pending_screenshot = std::make_shared<engine::Image const>(std::move(image));
    if (co_await run_save_steps(slot))
        engine::log::info("自动存档成功: slot_" + std::to_string(slot));
    else
        engine::log::error("自动存档失败: slot_" + std::to_string(slot));
}

// ---- Loading

void SaveManager::fail_load(int slot_id, std::string_view reason) { load_failed.emit(slot_id, std::string(reason)); }

engine::Task<bool> SaveManager::load_game(int slot_id) {
    if (!is_valid_slot(slot_id)) {
        fail_load(slot_id, "无效槽位");
        co_return false;
    }
    // A save still being written would otherwise load the slot's old record,
    // and its EL step would race the EL load below.
    finish_file_work();
    auto record = get_slot_info(slot_id);
    if (record.empty()) {
        fail_load(slot_id, "存档不存在");
        co_return false;
    }
    auto const& stored = record.get("narrova_state");
    if (!stored.is_dict() || stored.as_dict().empty()) {
        fail_load(slot_id, "Narrova 状态数据损坏");
        co_return false;
    }
    auto state = state_for_loading(stored.as_dict());

    auto* runner = narrova::Runner::find(tree());
    std::string refusal = runner ? why_runner_refuses(*runner, state) : "no dialogue runner";
    if (!refusal.empty()) {
        engine::log::error("SaveManager: " + slot_tag(slot_id) + " 的剧情状态无法读取: " + refusal);
        fail_load(slot_id, "Narrova 状态数据损坏");
        co_return false;
    }

    tree()->change_screen(std::string(GAME_SCENE));
    co_await engine::next_frame();
    // The service may have left the tree during the wait; the task then ends without a signal.
    if (!is_inside_tree())
        co_return false;

    // Looked up again, as the pointer from before the wait may no longer be valid.
    runner = narrova::Runner::find(tree());
    if (!runner || !runner->load_full_state(state)) {
        fail_load(slot_id, "Narrova 状态数据损坏");
        co_return false;
    }
    if (!SaveManagerExtensions::LoadELJson(slot_id)) {
        fail_load(slot_id, "EL数据加载失败");
        co_return false;
    }
    load_completed.emit(slot_id);
    engine::log::info("SaveManager: 读档成功 " + slot_tag(slot_id));
    co_return true;
}

// ---- Deleting

bool SaveManager::delete_save(int slot_id) {
    // A save of this slot still being written would bring it back afterwards.
    if (is_valid_slot(slot_id))
        finish_file_work();
    // Also stops invalid ids, for which cached_record gives null, so the index into m_records
    // below is in range.
    if (!has_save(slot_id))
        return false;
    std::error_code ec;
    bool const removed = fs::remove(record_file(slot_id), ec);
    m_records[size_t(slot_id)].reset();
    // The result is ignored, since false is normal for a slot saved without EL data.
    SaveManagerExtensions::RemoveELJson(slot_id);
    // A thumbnail that is missing or cannot be deleted is only logged; the return value speaks of
    // the record alone.
    if (!fs::remove(thumbnail_file(slot_id), ec))
        engine::log::warning("SaveManager: 存档缩略图删除失败 " + slot_tag(slot_id));
    return removed;
}

} // namespace game
