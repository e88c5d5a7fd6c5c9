// The EL module's data: a working file for the running game and one file per
// slot; saving, loading and removing slot n concern slot n alone.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "game/el/create_temp_file_service.h"
#include "game/el/el_data_files.h"
#include "game/el/save_manager_extensions.h"
#include "save_fixture.h"

using engine::Dict;
using engine::LogCapture;
using engine::LogLevel;
using engine::Value;
using game::CreateTempFileService;
using game::ELDataFiles;
using game::SaveManagerExtensions;

namespace {

// Shortens access to the working file, the one place through which the tests put data into the EL
// module and look at what a load brought back.
class ELDataTest : public save_test::SaveTest {
protected:
    // ASSERT_TRUE returns from this helper alone, so a failed write is reported while the calling
    // test goes on.
    static void work(Dict data) { ASSERT_TRUE(ELDataFiles::write_working(data)); }
    static Dict working() { return ELDataFiles::read_working(); }
};

} // namespace

TEST_F(ELDataTest, SlotsAreKeptApart) {
    // The first and the last slot, one in the middle and the first auto-save slot.
    int const slots[] = { 0, 57, 100, 119 };
    // All slots are saved before any is loaded. If two of them shared a file, the later save would
    // show up when the earlier slot is loaded.
    for (int slot : slots) {
        work(Dict { { "slot", slot } });
        EXPECT_TRUE(SaveManagerExtensions::SaveELJson(slot)) << slot;
    }
    for (int slot : slots) {
        // Overwritten before each load, so that the expected data can only have come from the
        // slot's file.
        work(Dict { { "slot", "other" } });
        EXPECT_TRUE(SaveManagerExtensions::LoadELJson(slot)) << slot;
        EXPECT_EQ(working(), (Dict { { "slot", slot } })) << slot;
    }

    EXPECT_TRUE(SaveManagerExtensions::RemoveELJson(57));
    EXPECT_FALSE(std::filesystem::exists(ELDataFiles::slot_file(57)));
    EXPECT_FALSE(SaveManagerExtensions::RemoveELJson(57)) << "nothing left to remove";
    // Slot 57 is gone; its removal must leave the other three loadable with their own data.
    for (int slot : { 0, 100, 119 }) {
        ASSERT_TRUE(SaveManagerExtensions::LoadELJson(slot));
        EXPECT_EQ(working(), (Dict { { "slot", slot } })) << slot;
    }
}

TEST_F(ELDataTest, SlotsOutsideTheRangeNameNoFile) {
    work(Dict { { "kept", true } });
    // -1 and 120 lie just outside 0 to 119; the other two are far out on either side.
    for (int slot : { -1, 120, 1000, -120 }) {
        // A new capture for each slot starts the count at zero: three refused calls, three errors.
        LogCapture log;
        EXPECT_FALSE(SaveManagerExtensions::SaveELJson(slot)) << slot;
        EXPECT_FALSE(SaveManagerExtensions::LoadELJson(slot)) << slot;
        EXPECT_FALSE(SaveManagerExtensions::RemoveELJson(slot)) << slot;
        EXPECT_TRUE(ELDataFiles::slot_file(slot).empty()) << slot;
        EXPECT_EQ(log.count(LogLevel::Error), 3u) << slot;
    }
    // The refused loads must not have emptied or replaced the working data either.
    EXPECT_EQ(working(), (Dict { { "kept", true } }));
    // Only the working file exists.
    EXPECT_EQ(engine::paths::list_dir(ELDataFiles::folder()).size(), 1u);
}

TEST_F(ELDataTest, NewGameStartsFromEmptyWorkingData) {
    work(Dict { { "progress", 5 } });
    CreateTempFileService::CreateELTempFile();
    ASSERT_TRUE(std::filesystem::exists(ELDataFiles::working_file()));
    EXPECT_TRUE(working().empty());
}

TEST_F(ELDataTest, LoadingWithoutOrWithDamagedSlotData) {
    // A slot saved before the module kept data: the module starts afresh.
    work(Dict { { "progress", 5 } });
    LogCapture log;
    // A slot without an EL file is a successful load of empty data, so the progress of the story
    // before it does not leak into the loaded one.
    EXPECT_TRUE(SaveManagerExtensions::LoadELJson(12));
    EXPECT_TRUE(working().empty());

    // A damaged slot file fails and changes nothing.
    work(Dict { { "progress", 6 } });
    // Broken JSON, then a list and a text, which parse but are no object: each is refused, and the
    // working data keeps its 6.
    for (char const* content : { "{broken", "[1, 2]", "\"text\"" }) {
        user.write("el/el_slot_013.json", content);
        EXPECT_FALSE(SaveManagerExtensions::LoadELJson(13)) << content;
        EXPECT_EQ(working(), (Dict { { "progress", 6 } })) << content;
    }

    // A damaged working file does not block saving: the slot gets empty data.
    user.write("el/el_working.json", "{broken");
    EXPECT_TRUE(SaveManagerExtensions::SaveELJson(14));
    // read_object on the slot's own file shows that an empty object is stored in it.
    EXPECT_EQ(ELDataFiles::read_object(ELDataFiles::slot_file(14)).data, Dict {});
}

TEST_F(ELDataTest, FailedELLoadKeepsTheLoadedStory) {
    std::vector<std::pair<int, std::string>> load_failures;
    // Connected before the first operation, so the size check below covers the whole test.
    saves->load_failed.connect([&](int slot, std::string reason) { load_failures.emplace_back(slot, reason); });
    story_at(4);
    ASSERT_TRUE(save(3));
    // Damages the EL file alone; the record of slot 3 stays loadable.
    user.write("el/el_slot_003.json", "{broken");
    runner->next_event();
    EXPECT_FALSE(load(3));
    ASSERT_EQ(load_failures.size(), 1u);
    EXPECT_EQ(load_failures[0], std::make_pair(3, std::string("EL数据加载失败")));
    EXPECT_EQ(tree->current_screen_file(), "scenes/game_scene");
    EXPECT_EQ(runner->current_event_index(), 4);
}

TEST_F(ELDataTest, OperationsAreReachableByName) {
    auto& ops = engine::Operations::instance();
    // Runs an operation by its registered name and steps frames until it ends. An unknown name, or
    // an operation that does not end, gives a null Value, which equals neither true nor false.
    auto call = [&](std::string const& name, engine::List args) {
        auto const* op = ops.find(name);
        EXPECT_NE(op, nullptr) << name;
        return op ? run(op->run(std::move(args))).value_or(Value()) : Value();
    };
    work(Dict { { "n", 1 } });
    EXPECT_EQ(call("SaveManagerExtensions.SaveELJson", { 42 }), Value(true));
    EXPECT_EQ(call("SaveManagerExtensions.SaveELJson", { Value("42") }), Value(false)) << "a text is no slot id";
    // Empties the working data between save and load, so that the 1 read back must come from the
    // file of slot 42.
    call("CreateTempFileService.CreateELTempFile", {});
    EXPECT_TRUE(working().empty());
    EXPECT_EQ(call("SaveManagerExtensions.LoadELJson", { 42 }), Value(true));
    EXPECT_EQ(working(), (Dict { { "n", 1 } }));
    EXPECT_EQ(call("SaveManagerExtensions.RemoveELJson", { 42 }), Value(true));
}
