/*
 * Drives the save service through whole operations over temporary folders: saving, loading,
 * deleting, the quick and auto rotations, the pending screenshot and the slot list. The tests move
 * the story with the runner, run the suspended operations by stepping frames, then compare return
 * values, announced events, log lines and the files on disk. Slots run from 0 to 119, with auto
 * saves rotating through 100 to 109 and quick saves through 110 to 119. Where a load is tested,
 * the story is usually moved on first, so that the old position can only come from the record.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "engine/render/image_codec.h"
#include "game/el/create_temp_file_service.h"
#include "game/el/save_manager_extensions.h"
#include "game/save/save_files.h"
#include "save_fixture.h"

using engine::Dict;
using engine::LogCapture;
using engine::LogLevel;
using engine::Value;
using game::SaveManager;
using save_test::read;

namespace {

// One announced failure. The slot starts at -2 because -1 is itself used as an invalid slot below,
// so an unset entry cannot pass for a reported one.
struct Failure {
    int slot { -2 };
    std::string reason;
};

// Records what the service announces, in order of arrival, so that a test can check that an
// operation reports its outcome once, or not at all.
class SaveManagerTest : public save_test::SaveTest {
protected:
    void SetUp() override {
        // The base class creates the service, so it has to run before watch() connects to it.
        SaveTest::SetUp();
        watch();
    }
    // Follows the service's events (again after a restart).
    void watch() {
        // The connections belong to one service object. A restart creates another one, whose
        // events reach these lists only after a further call.
        saves->save_completed.connect([this](int slot) { completed.push_back(slot); });
        saves->save_failed.connect([this](int slot, std::string reason) { failed.push_back({ slot, reason }); });
        saves->load_completed.connect([this](int slot) { loaded.push_back(slot); });
        saves->load_failed.connect([this](int slot, std::string reason) { load_failures.push_back({ slot, reason }); });
    }

    // Nothing empties these lists between operations; a test that repeats an operation and counts
    // its events clears them itself.
    std::vector<int> completed;
    std::vector<Failure> failed;
    std::vector<int> loaded;
    std::vector<Failure> load_failures;
};

} // namespace

TEST_F(SaveManagerTest, SaveAndLoadRoundTrip) {
    story_at(4);
    LogCapture log;
    ASSERT_TRUE(save(3));
    EXPECT_EQ(completed, std::vector<int> { 3 });
    EXPECT_TRUE(log.contains(LogLevel::Info, "SaveManager: 存档成功 slot_003"));

    auto info = saves->get_slot_info(3);
    // The exact count catches an entry that is added or dropped, beyond those compared by name
    // below.
    EXPECT_EQ(info.size(), 9u);
    EXPECT_EQ(info.get("number"), Value("No.003"));
    EXPECT_EQ(info.get("slot_id"), Value(3));
    EXPECT_EQ(info.get("version"), Value(1));
    EXPECT_EQ(info.get("chapter_name"), Value("第0章 星夜之前"));
    EXPECT_EQ(info.get("preview_text"), Value("第4行。"));
    EXPECT_EQ(info.get("screenshot_path"), Value(SaveManager::thumbnail_file(3).string()));
    // The full path is stored, although story_at() started the timeline by its short name.
    EXPECT_EQ(info.get("narrova_state")["current_timeline"], Value(PROLOGUE));
    // Records are tab-indented with sorted keys.
    EXPECT_TRUE(read(SaveManager::record_file(3)).starts_with("{\n\t\"chapter_name\": ")) << read(SaveManager::record_file(3));

    // The thumbnail is a real 384 x 216 PNG of the frame: red on the left, blue on the right.
    auto thumbnail = engine::load_image(info.get("screenshot_path").as_text());
    // A fifth of the 1920 x 1080 frame in each direction. The colours meet at x = 192, so the
    // samples at 20 and 360 stay clear of pixels that scaling may have blended.
    ASSERT_EQ(thumbnail.width(), 384);
    ASSERT_EQ(thumbnail.height(), 216);
    EXPECT_EQ(thumbnail.color_at(20, 100), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(thumbnail.color_at(360, 100), engine::Color(0, 0, 1, 1));
    EXPECT_TRUE(std::filesystem::exists(el_slot(3)));

    runner->next_event();
    runner->next_event();
    ASSERT_TRUE(load(3));
    EXPECT_EQ(tree->current_screen_file(), "scenes/game_scene");
    EXPECT_EQ(runner->current_event_index(), 4);
    EXPECT_EQ(runner->text(), "第4行。");
    EXPECT_EQ(loaded, std::vector<int> { 3 });
    EXPECT_TRUE(log.contains(LogLevel::Info, "SaveManager: 读档成功 slot_003"));
}

TEST_F(SaveManagerTest, InvalidSlotsAreRefusedBeforeAnyFile) {
    story_at(1);
    // 120 is the first number past the last slot; -1 is also what the latest-save queries return
    // when there is none.
    for (int slot : { 120, -1, 1000 }) {
        failed.clear();
        load_failures.clear();
        EXPECT_FALSE(save(slot)) << slot;
        EXPECT_FALSE(load(slot)) << slot;
        EXPECT_FALSE(saves->delete_save(slot)) << slot;
        EXPECT_TRUE(saves->get_slot_info(slot).empty());
        // One failure from the save and one from the load; delete_save refuses through its return
        // value and announces nothing here.
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0].slot, slot);
        EXPECT_EQ(failed[0].reason, "无效槽位");
        ASSERT_EQ(load_failures.size(), 1u);
        EXPECT_EQ(load_failures[0].reason, "无效槽位");
    }
    // The refusal comes before any writing, so not even a thumbnail or a temporary file appears.
    EXPECT_TRUE(engine::paths::list_dir(SaveManager::save_dir()).empty());
    // A refused request must not leave the service marked as busy, or later saves would be
    // ignored.
    EXPECT_FALSE(saves->is_processing());
}

TEST_F(SaveManagerTest, UnloadableRecordsFailWithoutChangingTheScreen) {
    story_at(2);
    // Wraps a state given as JSON text in an otherwise valid record, so that the state alone is at
    // fault in those rows.
    auto const record = [](std::string state_json) {
        return R"({"version": 1, "slot_id": 8, "narrova_state": )" + state_json + "}";
    };
    // A record that is absent, unreadable or no object counts as an empty slot. One that can be
    // read but whose state cannot be restored is reported as damaged: event 99, for example, lies
    // beyond the twenty lines of the prologue.
    struct Row {
        char const* name;
        std::string content; // empty: no file
        char const* reason;
    } const rows[] = {
        { "empty slot", "", "存档不存在" },
        { "not JSON", "{broken", "存档不存在" },
        { "not an object", "[1, 2]", "存档不存在" },
        { "no state", R"({"version": 1})", "Narrova 状态数据损坏" },
        { "empty state", record("{}"), "Narrova 状态数据损坏" },
        { "state not a dictionary", record(R"("text")"), "Narrova 状态数据损坏" },
        { "missing timeline", record(R"({"current_timeline": "narrova/timeline/Gone.timeline", "current_event_idx": 0})"),
            "Narrova 状态数据损坏" },
        { "event out of range", record(R"({"current_timeline": "narrova/timeline/0-0Prologue.timeline", "current_event_idx": 99})"),
            "Narrova 状态数据损坏" },
        { "wrong kind of entry", record(R"({"current_timeline": "narrova/timeline/0-0Prologue.timeline", "variables": [1]})"),
            "Narrova 状态数据损坏" },
    };
    auto const file = SaveManager::record_file(8);
    for (auto const& row : rows) {
        // Takes away the file of the row before; remove() just returns false when there is none,
        // as in the first pass.
        std::filesystem::remove(file);
        if (!row.content.empty())
            user.write("saves/save_008.json", row.content);
        load_failures.clear();
        EXPECT_FALSE(load(8)) << row.name;
        // Two more frames give a wrongly requested change of screen time to take place.
        step(2);
        ASSERT_EQ(load_failures.size(), 1u) << row.name;
        EXPECT_EQ(load_failures[0].reason, row.reason) << row.name;
        EXPECT_EQ(tree->current_screen_file(), "scenes/title") << row.name;
        EXPECT_EQ(runner->current_event_index(), 2) << row.name;
    }
    EXPECT_TRUE(loaded.empty());
}

TEST_F(SaveManagerTest, StoredEventIndexIsHandedBackAsAnInteger) {
    story_at(1);
    // The index is written as 12.0, a number with a fraction part, and must still select event 12.
    std::string const state = R"({"current_timeline": "narrova/timeline/0-0Prologue.timeline", "current_event_idx": 12.0,
        "text": "第12行。", "history_simple": [], "variables": {}})";
    user.write("saves/save_009.json", R"({"version": 1, "slot_id": 9, "narrova_state": )" + state + "}");
    ASSERT_TRUE(load(9));
    EXPECT_EQ(runner->current_event_index(), 12);
    EXPECT_EQ(runner->text(), "第12行。");
}

TEST_F(SaveManagerTest, QuickRotationWrapsAndFindsTheLatest) {
    story_at(0);
    // -1 means that no slot of the rotation holds a save.
    EXPECT_EQ(saves->get_latest_quick_save(), -1);
    EXPECT_FALSE(saves->has_any_quick_save());
    std::vector<int> slots;
    for (int i = 0; i < 11; ++i) {
        // Asking for the next slot does not move the rotation; cycle_quick_save() does. The
        // eleventh pass has i = 10 and is back at 110.
        EXPECT_EQ(saves->get_next_quick_save_slot(), 110 + i % 10);
        int slot = saves->cycle_quick_save();
        slots.push_back(slot);
        // Captures a new frame each time, since a pending one would otherwise be used again by the
        // following save.
        ASSERT_EQ(run(saves->capture_screenshot()), game::CaptureResult::Ok);
        ASSERT_TRUE(save(slot));
        runner->next_event();
    }
    EXPECT_EQ(slots.back(), 110);
    EXPECT_EQ(slots[9], 119);
    EXPECT_EQ(saves->get_latest_quick_save(), 110);
    EXPECT_TRUE(saves->has_any_quick_save());
    // Slot 110 now holds the eleventh save (line 10), not the first.
    EXPECT_EQ(saves->get_slot_info(110).get("preview_text"), Value("第10行。"));
    // The file holds the next position, not the last one used: eleven steps in a ring of ten leave
    // 1, so the next slot is 111.
    EXPECT_EQ(read(game::save_files::quick_index_file()), R"({"index":1})");
    // Deleting the newest walks back to the one before it.
    EXPECT_TRUE(saves->delete_save(110));
    // Position 1 makes 110 the newest. With that slot empty, the search steps back across the
    // start of the ring to 119.
    EXPECT_EQ(saves->get_latest_quick_save(), 119);
}

TEST_F(SaveManagerTest, RestartContinuesBothRotations) {
    story_at(0);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(save(saves->cycle_quick_save()));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(save(saves->cycle_auto_save()));
    // Three quick saves filled 110 to 112 and two auto saves 100 and 101; the rotations do not
    // share a position.
    EXPECT_EQ(saves->get_latest_quick_save(), 112);
    EXPECT_EQ(saves->get_latest_auto_save(), 101);

    restart();
    // The position names the slot to be used next, one past the latest save: 3 stands for 113
    // while 112 is the newest.
    EXPECT_EQ(saves->quick_save_index(), 3);
    EXPECT_EQ(saves->auto_save_index(), 2);
    EXPECT_EQ(saves->get_latest_quick_save(), 112);
    EXPECT_EQ(saves->get_latest_auto_save(), 101);
    EXPECT_TRUE(saves->has_any_auto_save());
    EXPECT_EQ(saves->get_next_quick_save_slot(), 113);
    EXPECT_EQ(saves->cycle_quick_save(), 113);
    EXPECT_EQ(saves->cycle_auto_save(), 102);
}

TEST_F(SaveManagerTest, IndexesOutsideTheRingWrapAtStartUp) {
    // 13 wraps to 3, slot 113. The -1 below wraps to 9, slot 109, which a plain % in C++ would not
    // give, as -1 % 10 is -1.
    user.write("saves/quick_save_index.json", R"({"index":13})");
    user.write("saves/auto_save_index.json", R"({"index":-1})");
    restart();
    EXPECT_EQ(saves->get_next_quick_save_slot(), 113);
    EXPECT_EQ(saves->cycle_auto_save(), 109);
    // Position 9 is the end of the ring, so taking slot 109 brings the position back to 0.
    EXPECT_EQ(saves->auto_save_index(), 0);
}

TEST_F(SaveManagerTest, DeletingRemovesTheSlotAndItsELDataOnly) {
    story_at(3);
    ASSERT_TRUE(save(4));
    ASSERT_TRUE(save(5));

    // An empty slot: false, and the EL module is not asked (its stray file stays).
    user.write("el/el_slot_006.json", "{\"kept\": true}");
    // The record decides whether a slot is filled; an EL file alone does not make it one.
    EXPECT_FALSE(saves->delete_save(6));
    EXPECT_TRUE(std::filesystem::exists(el_slot(6)));

    EXPECT_TRUE(saves->delete_save(4));
    EXPECT_FALSE(saves->has_save(4));
    EXPECT_FALSE(std::filesystem::exists(SaveManager::thumbnail_file(4)));
    EXPECT_FALSE(std::filesystem::exists(el_slot(4)));
    // Slot 5 was saved in the same way as slot 4 and must keep its record and EL data.
    EXPECT_TRUE(saves->has_save(5));
    EXPECT_TRUE(std::filesystem::exists(el_slot(5)));

    // A thumbnail already gone is only warned about.
    std::filesystem::remove(SaveManager::thumbnail_file(5));
    LogCapture log;
    EXPECT_TRUE(saves->delete_save(5));
    // The slot still counts as deleted, as the true above shows; the absent thumbnail costs a
    // warning only.
    EXPECT_TRUE(log.contains(LogLevel::Warning, "SaveManager: 存档缩略图删除失败 slot_005"));
}

TEST_F(SaveManagerTest, PendingScreenshotFeedsEverySaveUntilCleared) {
    story_at(1);
    ASSERT_EQ(run(saves->capture_screenshot()), game::CaptureResult::Ok);
    ASSERT_TRUE(saves->has_pending_screenshot());
    // Read after the capture, so that any further request by the saves below would change the
    // number.
    int const requests = fake->requests;
    auto const* pending = saves->pending_screenshot();

    // The fake source reads this member through a pointer, so a capture from here on would be all
    // green and show up in the thumbnails.
    frame = save_test::make_frame(engine::Color(0, 1, 0, 1), engine::Color(0, 1, 0, 1));
    ASSERT_TRUE(save(1));
    ASSERT_TRUE(save(2));
    EXPECT_EQ(fake->requests, requests) << "no frame is captured while one is pending";
    // The same bytes in both files show that both saves used the same frame, not just similar
    // ones.
    EXPECT_EQ(read(SaveManager::thumbnail_file(1)), read(SaveManager::thumbnail_file(2)));
    // The image must still be the same object before the old pointer is read through.
    ASSERT_EQ(saves->pending_screenshot(), pending);
    EXPECT_EQ(pending->width(), 1920);
    EXPECT_EQ(pending->color_at(0, 0), engine::Color(1, 0, 0, 1)) << "the pending frame itself is never changed";

    saves->clear_pending_screenshot();
    ASSERT_TRUE(save(3));
    EXPECT_NE(read(SaveManager::thumbnail_file(3)), read(SaveManager::thumbnail_file(1)));
    // x = 300 lies in the right half, which was blue in the first frame, so green proves a new
    // capture.
    EXPECT_EQ(engine::load_image(SaveManager::thumbnail_file(3)).color_at(300, 100), engine::Color(0, 1, 0, 1));
}

TEST_F(SaveManagerTest, NoFrameMeansNoScreenshot) {
    story_at(1);
    // An empty image is how the fake source reports that no frame is available.
    frame = engine::Image();
    LogCapture log;
    EXPECT_EQ(run(saves->capture_screenshot()), game::CaptureResult::Failed);
    EXPECT_TRUE(log.contains(LogLevel::Error, "SaveManager: 获取视口纹理失败"));
    EXPECT_FALSE(saves->has_pending_screenshot());

    // With no pending screenshot the save captures a frame itself, and fails with that capture
    // before any file of the slot is written.
    EXPECT_FALSE(save(2));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].reason, "截图失败");
    EXPECT_FALSE(saves->has_save(2));
    EXPECT_FALSE(std::filesystem::exists(SaveManager::thumbnail_file(2)));
}

TEST_F(SaveManagerTest, ASecondSaveDuringTheFirstIsRefused) {
    story_at(1);
    // begin() returns after one frame with the save still under way, which the next check
    // confirms.
    auto first = begin(saves->save_game(1));
    EXPECT_TRUE(saves->is_processing());
    LogCapture log;
    // The optional holds false, so the second call ended with a refusal; an operation that did not
    // end would leave it empty.
    EXPECT_EQ(run(saves->save_game(2)), std::optional<bool>(false));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "SaveManager: 存档操作进行中，忽略重复请求"));
    // The result is shared with the running operation, so the value appears in it while frames are
    // stepped.
    finish(*first);
    EXPECT_EQ(*first, std::optional<bool>(true));
    EXPECT_TRUE(failed.empty()) << "a refused save announces nothing";
    EXPECT_FALSE(saves->is_processing());
    EXPECT_FALSE(saves->has_save(2));
}

TEST_F(SaveManagerTest, AutoSaveTicksOnlyWhileAStoryRunsUnpaused) {
    // One second is 60 frames, so each wait of 70 frames below contains a tick.
    saves->set_auto_save_interval(1.0);
    LogCapture log;
    // No timeline: the tick is lost.
    step(70);
    // A tick without a story must not use up a slot of the rotation either.
    EXPECT_EQ(saves->auto_save_index(), 0);

    story_at(2);
    // A paused story counts as no story: the timer goes on, but its tick saves nothing.
    runner->set_paused(true);
    step(70);
    EXPECT_EQ(saves->auto_save_index(), 0);

    // The tree paused as a whole: the timer stands still.
    runner->set_paused(false);
    // The runner is released first, so that the pause of the tree alone holds the save back for
    // these two periods.
    tree->set_paused(true);
    step(120);
    EXPECT_EQ(saves->auto_save_index(), 0);
    tree->set_paused(false);

    ASSERT_TRUE(step_until([&] { return saves->has_save(100); }, 120));
    // A few more frames let the log line and the event follow the file. Five are far fewer than
    // the 60 until the next tick, so the position is still 1.
    step(5);
    EXPECT_EQ(saves->auto_save_index(), 1);
    EXPECT_TRUE(log.contains(LogLevel::Info, "自动存档成功: slot_100"));
    EXPECT_EQ(completed, std::vector<int> { 100 });
    EXPECT_TRUE(saves->has_pending_screenshot()) << "the auto save keeps its frame as the pending screenshot";

    // 0 stops it.
    saves->set_auto_save_interval(0);
    // 200 frames would hold three ticks at the old interval.
    step(200);
    EXPECT_EQ(saves->auto_save_index(), 1);
}

TEST_F(SaveManagerTest, FailedAutoSaveIsLogged) {
    story_at(2);
    frame = engine::Image();
    saves->set_auto_save_interval(0.5);
    LogCapture log;
    // Half a second is 30 frames, so 40 frames contain one tick; the next would come at 60.
    step(40);
    EXPECT_TRUE(log.contains(LogLevel::Error, "自动存档失败: slot_100"));
    EXPECT_EQ(saves->auto_save_index(), 1) << "the rotation moves on even when the save fails";
}

TEST_F(SaveManagerTest, OperationsAreReachableByName) {
    story_at(5);
    // Looks an operation up by name and runs it to its end inside the frame loop, like a direct
    // call. An unknown name is reported and gives a null Value.
    auto call = [this](std::string const& name, engine::List args = {}) {
        auto const* op = engine::Operations::instance().find(name);
        EXPECT_NE(op, nullptr) << name;
        return op ? run(op->run(std::move(args))).value_or(Value()) : Value();
    };
    // These names are only looked up, not run, so the check leaves the rotations where they are.
    for (char const* name : { "SaveManager.get_slot_info", "SaveManager.get_all_slot_infos", "SaveManager.has_save",
             "SaveManager.delete_save", "SaveManager.get_latest_auto_save", "SaveManager.has_any_auto_save",
             "SaveManager.get_next_quick_save_slot", "SaveManager.has_any_quick_save", "SaveManager.cycle_auto_save" })
        EXPECT_NE(engine::Operations::instance().find(name), nullptr) << name;

    // The returned Value is passed on to save_game as it is, as a caller working by name would do.
    Value slot = call("SaveManager.cycle_quick_save");
    EXPECT_EQ(slot, Value(110));
    // By name the result is the text "OK", where the direct call returns CaptureResult::Ok.
    EXPECT_EQ(call("SaveManager.capture_screenshot"), Value("OK"));
    EXPECT_EQ(call("SaveManager.save_game", { slot }), Value(true));
    EXPECT_EQ(call("SaveManager.get_latest_quick_save"), Value(110));
    EXPECT_EQ(call("SaveManager.save_game", { Value("3") }), Value(false)) << "a text is no slot id";
    EXPECT_EQ(call("SaveManager.get_all_slot_infos").as_list().size(), 120u);
    // A whole number stored as a double is accepted as a slot id, unlike the text above.
    EXPECT_EQ(call("SaveManager.load_game", { Value(110.0) }), Value(true));
}

TEST_F(SaveManagerTest, SlotListFollowsTheFilesAndReadsDamageOnce) {
    story_at(2);
    ASSERT_TRUE(save(0));
    ASSERT_TRUE(save(119));
    // Three kinds of content: broken JSON and a list leave their slots empty, while an object with
    // nothing but a number makes slot 52 count as filled.
    user.write("saves/save_050.json", "{broken");
    user.write("saves/save_051.json", "[1, 2]");
    user.write("saves/save_052.json", R"({"number": "No.052"})");

    // Starts after the two saves, so that the count covers the reading of the slots alone.
    LogCapture log;
    for (int round = 0; round < 2; ++round) {
        auto infos = saves->get_all_slot_infos();
        ASSERT_EQ(infos.size(), 120u);
        for (int slot = 0; slot < 120; ++slot) {
            bool const filled = slot == 0 || slot == 119 || slot == 52;
            EXPECT_EQ(!infos[size_t(slot)].empty(), filled) << "slot " << slot;
            // The list and the single query must agree for every slot, the damaged ones included.
            EXPECT_EQ(infos[size_t(slot)], saves->get_slot_info(slot)) << "slot " << slot;
        }
        EXPECT_EQ(infos[119].get("number"), Value("No.119"));
    }
    // Slot 50 is asked for four times, twice in each round, yet a single warning is logged in
    // total.
    EXPECT_EQ(log.count(LogLevel::Warning), 1u) << "the broken file is read once: " << log.joined();

    // Changes on disk are seen at once: a repaired, a rewritten and a removed file.
    user.write("saves/save_050.json", R"({"number": "No.050"})");
    user.write("saves/save_052.json", R"({"number": "No.052", "chapter_name": "改"})");
    std::filesystem::remove(SaveManager::record_file(0));
    // No frame and no restart lies between the changes and this call, so the service has to notice
    // them itself.
    auto infos = saves->get_all_slot_infos();
    EXPECT_EQ(infos[50].get("number"), Value("No.050"));
    EXPECT_EQ(infos[52].get("chapter_name"), Value("改"));
    // Removing the record is enough to empty the slot, although the thumbnail of slot 0 is still
    // on disk.
    EXPECT_TRUE(infos[0].empty());
    EXPECT_FALSE(saves->has_save(0));
    EXPECT_TRUE(saves->has_save(50));
}
