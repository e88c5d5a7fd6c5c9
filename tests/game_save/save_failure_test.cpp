// A save that fails at any step of any of its files leaves the slot exactly
// as it was (its previous save still loads, an empty slot stays empty), and
// every other file of the user data folder untouched. The failure is still
// announced with its reason.
#include <map>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/el/el_data_files.h"
#include "game/save/save_files.h"
#include "save_fixture.h"

using engine::Dict;
using engine::LogCapture;
using engine::LogLevel;
using engine::Value;
using engine::WriteStep;
using game::ELDataFiles;
using game::SaveManager;

namespace fs = std::filesystem;

namespace {

// Every file under saves/ and el/ with its bytes, except the EL module's
// working file, which the tests change on purpose.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(fs::path const& user_dir) {
    Snapshot files;
    for (char const* folder : { "saves", "el" }) {
        std::error_code ec;
        for (auto const& entry : fs::directory_iterator(user_dir / folder, ec)) {
            if (entry.path() == ELDataFiles::working_file())
                continue;
            files[fs::relative(entry.path(), user_dir).string()] = save_test::read(entry.path());
        }
    }
    return files;
}

class SaveFailureTest : public save_test::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        saves->save_failed.connect([this](int slot, std::string reason) { failures.emplace_back(slot, reason); });
        saves->save_completed.connect([this](int slot) { completed.push_back(slot); });
    }

    void set_working_el(Dict data) { ASSERT_TRUE(ELDataFiles::write_working(data)); }
    Dict working_el() { return ELDataFiles::read_working(); }

    // Makes the writer fail at one step of every file whose name starts with prefix.
    void fail_at(std::string prefix, WriteStep step) {
        engine::set_write_fault_hook([prefix, step](fs::path const& path, WriteStep at) {
            return at == step && path.filename().string().starts_with(prefix);
        });
    }

    std::vector<std::pair<int, std::string>> failures;
    std::vector<int> completed;
};

std::string slot_file(char const* pattern, int slot) {
    char name[40];
    std::snprintf(name, sizeof name, pattern, slot);
    return name;
}

} // namespace

TEST_F(SaveFailureTest, EveryFailingStepKeepsThePreviousSave) {
    constexpr int occupied = 7;
    constexpr int neighbour = 8;
    constexpr int empty = 9;

    // Slot 7 holds line 2 with EL round 1; slot 8 line 3 with its own EL data;
    // both rotations have written their index files.
    story_at(2);
    set_working_el(Dict { { "round", 1 } });
    ASSERT_TRUE(save(occupied));
    runner->next_event();
    set_working_el(Dict { { "round", "eight" } });
    ASSERT_TRUE(save(neighbour));
    saves->cycle_auto_save();
    saves->cycle_quick_save();
    Snapshot const before = snapshot(user.path());
    ASSERT_TRUE(before.contains("saves/auto_save_index.json"));
    ASSERT_TRUE(before.contains("el/el_slot_007.json"));

    struct File {
        char const* pattern;
        char const* reason;
    } const files[] = {
        { "save_%03d.png", "截图写入失败" },
        { "save_%03d.json", "元数据写入失败" },
        { "el_slot_%03d.json", "EL数据保存失败" },
    };
    for (int slot : { occupied, empty }) {
        for (auto const& file : files) {
            for (WriteStep step : { WriteStep::Open, WriteStep::Write, WriteStep::Sync, WriteStep::Rename }) {
                std::string const what = slot_file(file.pattern, slot) + " step " + std::to_string(int(step));
                runner->next_event();
                set_working_el(Dict { { "round", 2 } });
                failures.clear();
                fail_at(slot_file(file.pattern, slot), step);
                LogCapture log;
                EXPECT_FALSE(save(slot)) << what;
                engine::set_write_fault_hook({});

                ASSERT_EQ(failures.size(), 1u) << what;
                EXPECT_EQ(failures[0], std::make_pair(slot, std::string(file.reason))) << what;
                if (std::string_view(file.reason) == "元数据写入失败") {
                    EXPECT_TRUE(log.contains(LogLevel::Error, "SaveManager: 无法写入 " + SaveManager::record_file(slot).string())) << what;
                }
                EXPECT_EQ(snapshot(user.path()), before) << what << ": every file as it was, no leftovers";
                EXPECT_EQ(saves->has_save(slot), slot == occupied) << what;
            }
        }
    }
    EXPECT_TRUE(completed.size() == 2u) << "only the two saves that set the scene completed";

    // The previous save of slot 7 still loads, with its own EL data.
    set_working_el(Dict { { "round", 2 } });
    ASSERT_TRUE(load(occupied));
    EXPECT_EQ(runner->current_event_index(), 2);
    EXPECT_EQ(working_el(), (Dict { { "round", 1 } }));
    ASSERT_TRUE(load(neighbour));
    EXPECT_EQ(runner->current_event_index(), 3);
    EXPECT_EQ(working_el(), (Dict { { "round", "eight" } }));

    // And once the disk works again the slot takes the new save.
    runner->next_event();
    set_working_el(Dict { { "round", 3 } });
    ASSERT_TRUE(save(occupied));
    EXPECT_EQ(saves->get_slot_info(occupied).get("preview_text"), Value("第4行。"));
    EXPECT_EQ(ELDataFiles::read_object(ELDataFiles::slot_file(occupied)).data, (Dict { { "round", 3 } }));
}

TEST_F(SaveFailureTest, NoFrameWritesNothing) {
    story_at(2);
    ASSERT_TRUE(save(7));
    Snapshot const before = snapshot(user.path());
    frame = engine::Image();
    runner->next_event();
    EXPECT_FALSE(save(7));
    EXPECT_FALSE(save(9));
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0], std::make_pair(7, std::string("截图失败")));
    EXPECT_EQ(failures[1], std::make_pair(9, std::string("截图失败")));
    EXPECT_EQ(snapshot(user.path()), before);
}

TEST_F(SaveFailureTest, LeftoversOfAnInterruptedSaveAreClearedAtStartUp) {
    story_at(2);
    ASSERT_TRUE(save(7));
    Snapshot const before = snapshot(user.path());
    // What a crash between the steps of a save leaves behind.
    user.write("saves/save_007.png.new", "half");
    user.write("saves/save_007.json.new.tmp", "{\"ver");
    restart();
    EXPECT_EQ(snapshot(user.path()), before);
    EXPECT_TRUE(saves->has_save(7));
}
