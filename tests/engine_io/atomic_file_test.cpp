/*
 * Checks that an atomic write either replaces the whole file or leaves the old one untouched, and
 * how the paths helpers list folders and read files. Write failures are produced by a hook that
 * stays installed until it is cleared.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/io/atomic_file.h"
#include "engine/io/paths.h"
#include "tests/support/fixtures.h"

using namespace engine;

TEST(AtomicFile, AFailureAtAnyStepLeavesTheOldFileWhole) {
    xingye_test::TempDir dir;
    auto file = dir / "save.json";
    ASSERT_TRUE(write_file_atomic(file, "old"));
    for (auto step : { WriteStep::Open, WriteStep::Write, WriteStep::Sync, WriteStep::Rename }) {
        SCOPED_TRACE(int(step));
        // Returning true makes that step fail. The step is captured by value because the hook
        // outlives this loop iteration.
        set_write_fault_hook([step](auto const&, WriteStep s) { return s == step; });
        LogCapture capture;
        EXPECT_FALSE(write_file_atomic(file, "new"));
        EXPECT_EQ(capture.count(LogLevel::Error), 1u);
        EXPECT_EQ(paths::read_file(file), "old");
    }
    set_write_fault_hook(nullptr);
    EXPECT_TRUE(write_file_atomic(file, "new"));
    EXPECT_EQ(paths::read_file(file), "new");
    // No temporary file is left behind.
    EXPECT_EQ(paths::list_dir(dir.path()).size(), 1u);
}

TEST(Paths, ListingSkipsHiddenEntriesAndMissingFoldersAreEmpty) {
    xingye_test::TempDir dir;
    dir.write("a.png", "x");
    dir.write(".hidden", "x");
    dir.write("sub/b.png", "x");
    // Two entries remain, a.png and sub; b.png is not listed because the listing does not descend
    // into folders.
    auto entries = paths::list_dir(dir.path());
    ASSERT_EQ(entries.size(), 2u);
    for (auto const& e : entries)
        EXPECT_EQ(e.is_dir, e.name == "sub");
    EXPECT_TRUE(paths::list_dir(dir / "nope").empty());
    EXPECT_FALSE(paths::read_file(dir / "nope.txt"));
}
