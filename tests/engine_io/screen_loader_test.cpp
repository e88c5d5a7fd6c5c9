/*
 * Loads screens from JSON files written to a temporary folder and checks the node tree that
 * results, the errors logged for bad input, and a screen change through a SceneTree. The fixture
 * points the global resources root at that folder and clears the loader's cache before and after
 * each test, so tests can reuse screen names without seeing each other's files. A fault inside a
 * screen costs only the node or property concerned, while a file that cannot be read or parsed
 * gives no tree at all.
 */
#include <gtest/gtest.h>

#include "engine/core/class_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/io/paths.h"
#include "engine/io/screen_loader.h"
#include "tests/support/fixtures.h"

using namespace engine;

namespace {

class ScreenLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        register_core_classes();
        // The root is shared by the whole process, so the old value is kept for TearDown to
        // restore.
        m_previous = paths::resources_root();
        paths::set_resources_root(m_dir.path());
        // Cleared after the root changes: a cached screen of the same name from another folder
        // could otherwise be returned.
        screen_loader::clear_cache();
    }
    void TearDown() override {
        paths::set_resources_root(m_previous);
        screen_loader::clear_cache();
    }
    // Screen names carry no extension; adding it here lets a test use the same string for write
    // and load.
    void write(std::string const& path, std::string const& json) { m_dir.write(path + ".json", json); }

    xingye_test::TempDir m_dir;
    std::filesystem::path m_previous;
};

} // namespace

TEST_F(ScreenLoaderTest, BuildsTheTreeWithPropertiesUniqueNamesAndInstances) {
    write("widgets/slot", R"({"type": "Node", "name": "Slot", "children": [
        {"type": "Timer", "name": "Blink", "unique": true, "properties": {"wait_time": 0.5}}]})");
    // Slot1 takes its name from the instance entry. Slot2 shows that properties in the entry are
    // applied on top of the instanced file and win over the entry's own name.
    write("scenes/menu", R"({"type": "Node", "name": "Menu", "children": [
        {"type": "Timer", "name": "AutoSave", "unique": true, "properties": {"wait_time": 300, "one_shot": true}},
        {"instance": "widgets/slot", "name": "Slot1", "unique": true},
        {"instance": "widgets/slot", "name": "Slot2", "properties": {"name": "Renamed"}}]})");
    LogCapture capture;
    auto menu = screen_loader::load("scenes/menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(capture.count(LogLevel::Error), 0u) << capture.joined();
    EXPECT_EQ(menu->screen_file(), "scenes/menu");
    auto* timer = menu->find_unique_as<Timer>("AutoSave");
    ASSERT_NE(timer, nullptr);
    EXPECT_DOUBLE_EQ(timer->wait_time(), 300.0);
    EXPECT_TRUE(timer->one_shot());
    auto* slot = menu->find_unique("Slot1");
    ASSERT_NE(slot, nullptr);
    // An instanced node reports the file it was built from, not the screen that contains it.
    EXPECT_EQ(slot->screen_file(), "widgets/slot");
    // The instance's own unique names stay inside it.
    EXPECT_EQ(menu->find_unique("Blink"), nullptr);
    auto* blink = slot->find_unique_as<Timer>("Blink");
    ASSERT_NE(blink, nullptr);
    EXPECT_DOUBLE_EQ(blink->wait_time(), 0.5);
    EXPECT_NE(menu->find_child("Renamed"), nullptr);
}

TEST_F(ScreenLoaderTest, BadInputIsReportedAndLoadingGoesOn) {
    // Each child has a different problem: an unknown type, bad properties, a missing file, a file
    // that instances itself, one that does so twice, a chain that is too deep, and an entry that
    // is not an object.
    write("scenes/bad", R"({"type": "Node", "name": "Bad", "children": [
        {"type": "NoSuchWidget", "name": "Ghost"},
        {"type": "Timer", "name": "T", "properties": {"wait_time": "long", "made_up": 1, "one_shot": true}},
        {"instance": "scenes/missing", "name": "Hole"},
        {"instance": "scenes/loop", "name": "Loop"},
        {"instance": "scenes/fan", "name": "Fan"},
        {"instance": "scenes/chain0", "name": "Chain"},
        7]})");
    write("scenes/loop", R"({"type": "Node", "name": "L", "children": [{"instance": "scenes/loop", "name": "Again"}]})");
    // Twice itself on every level: 2^16 nodes if only the depth stopped it.
    write("scenes/fan", R"({"type": "Node", "name": "F", "children": [
        {"instance": "scenes/fan", "name": "A"}, {"instance": "scenes/fan", "name": "B"}]})");
    // Distinct files nested deeper than the limit.
    for (int i = 0; i < 20; ++i)
        write("scenes/chain" + std::to_string(i), R"({"type": "Node", "name": "C", "children": [{"instance": "scenes/chain)" +
            std::to_string(i + 1) + R"(", "name": "Next"}]})");
    write("scenes/broken", "{ not json");
    LogCapture capture;
    auto bad = screen_loader::load("scenes/bad");
    ASSERT_NE(bad, nullptr);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "screen scenes/bad: node Bad/Ghost: unknown type \"NoSuchWidget\"")) << capture.joined();
    EXPECT_TRUE(capture.contains(LogLevel::Error, "screen scenes/bad: node Bad/T: property \"wait_time\" expects real, got text long"));
    EXPECT_TRUE(capture.contains(LogLevel::Error, "node Bad/T: type Timer has no settable property \"made_up\""));
    EXPECT_TRUE(capture.contains(LogLevel::Error, "node Bad/Hole: cannot instance scenes/missing"));
    EXPECT_TRUE(capture.contains(LogLevel::Error,
        "screen scenes/loop: node L/Again: instances scenes/loop, which is already being built (a screen instancing itself)"))
        << capture.joined();
    // chain0 to chain19 are distinct files, so the self-instancing check does not apply and only
    // the depth limit stops them, before the link to chain20, which is never written.
    EXPECT_TRUE(capture.contains(LogLevel::Error, "instances nest deeper than 16"));
    ASSERT_NE(bad->find_child("Fan"), nullptr);
    EXPECT_EQ(bad->find_child("Fan")->child_count(), 0u);
    size_t fan_errors = 0;
    for (auto const& line : capture.lines())
        fan_errors += line.text.find("instances scenes/fan") != std::string::npos;
    // Both children of the first Fan are refused at once, with one error each, which is also why
    // it has no children.
    EXPECT_EQ(fan_errors, 2u);
    // An unknown type still leaves a node in its place, so the rest of the tree keeps its shape.
    EXPECT_NE(bad->find_child("Ghost"), nullptr);
    auto* timer = dynamic_cast<Timer*>(bad->find_child("T"));
    ASSERT_NE(timer, nullptr);
    // one_shot comes after the two faulty properties and is still applied, while the rejected
    // wait_time stays at a Timer's initial 1.0.
    EXPECT_TRUE(timer->one_shot());
    EXPECT_DOUBLE_EQ(timer->wait_time(), 1.0);

    // Emptied so that the count covers just the two loads below: a file that is not JSON and one
    // that does not exist.
    capture.clear();
    EXPECT_EQ(screen_loader::load("scenes/broken"), nullptr);
    EXPECT_EQ(screen_loader::load("scenes/nothing_here"), nullptr);
    EXPECT_EQ(capture.count(LogLevel::Error), 2u) << capture.joined();
}

TEST_F(ScreenLoaderTest, TreeSwitchesToALoadedScreen) {
    write("scenes/title", R"({"type": "Node", "name": "Title"})");
    SceneTree tree;
    // Gives the tree the means to turn a screen name into nodes, so it must come before
    // change_screen.
    screen_loader::install(tree);
    tree.change_screen("scenes/title");
    // The result is read after a step, so the switch may be put off until the frame is processed.
    tree.step(1.0 / 60);
    ASSERT_NE(tree.current_screen(), nullptr);
    EXPECT_EQ(tree.current_screen_file(), "scenes/title");
}
