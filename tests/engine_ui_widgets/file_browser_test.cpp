/*
 * Checks how a file browser decides what to list, from the filter text up to moving between
 * folders. Two table tests feed filter parsing and glob matching with plain strings and touch no
 * files. The browser tests share a fixture that fills a temporary folder before each test and
 * turns the entries into names, with a slash after folders, so that order and kind are compared
 * together. Refused input is judged by return values, by the folder the browser stays in and by
 * the number of logged warnings.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/ui/widgets/file_browser.h"
#include "tests/support/fixtures.h"

using namespace engine;

TEST(FileFilter, ParseTable) {
    struct Row { char const* text; std::vector<std::string> patterns; char const* description; char const* label; };
    // Patterns may be separated by commas or spaces, and blanks around each part are dropped. The
    // label puts the patterns in brackets after the description, or shows them alone when there is
    // none.
    Row const rows[] = {
        { "*.png, *.jpg ; 图片", { "*.png", "*.jpg" }, "图片", "图片 (*.png, *.jpg)" },
        { "*.jpg,*.jpeg ; JPEG", { "*.jpg", "*.jpeg" }, "JPEG", "JPEG (*.jpg, *.jpeg)" },
        { "*.webp;WebP", { "*.webp" }, "WebP", "WebP (*.webp)" },
        { "*.txt *.md", { "*.txt", "*.md" }, "", "*.txt, *.md" },
        { "  *.ogg  ;  ", { "*.ogg" }, "", "*.ogg" },
    };
    for (auto const& row : rows) {
        auto filter = FileFilter::parse(row.text);
        ASSERT_TRUE(filter) << row.text;
        EXPECT_EQ(filter->patterns(), row.patterns) << row.text;
        EXPECT_EQ(filter->description(), row.description) << row.text;
        EXPECT_EQ(filter->label(), row.label) << row.text;
    }
    // A filter needs at least one pattern; a description alone is not enough.
    EXPECT_FALSE(FileFilter::parse(" ; 空的"));
    EXPECT_FALSE(FileFilter::parse(""));
}

TEST(FileFilter, GlobMatchTable) {
    struct Row { char const* pattern; char const* name; bool expected; };
    // A pattern has to cover the whole name, so a.png.bak fails *.png, while a star may stand for
    // nothing, so .png passes. Case is ignored on both sides.
    Row const rows[] = {
        { "*.png", "a.png", true },
        { "*.png", "A.PNG", true },
        { "*.PNG", "photo.png", true },
        { "*.png", "a.png.bak", false },
        { "*.png", ".png", true },
        { "*.jp*g", "x.jpeg", true },
        { "*.jp*g", "x.jpg", true },
        { "cg_??.png", "cg_a1.png", true },
        { "cg_??.png", "cg_a10.png", false },
        { "?.txt", "图.txt", true },     // ? is one character, not one byte
        { "*", "", true },
        { "*.*", "noext", false },
        { "星*.png", "星夜.png", true },
        { "**a", "bba", true },
    };
    for (auto const& row : rows)
        EXPECT_EQ(glob_match(row.pattern, row.name), row.expected) << row.pattern << " vs " << row.name;
}

namespace {

struct BrowserFixture : testing::Test {
    xingye_test::TempDir dir;
    void SetUp() override {
        // The names mix upper and lower case so that sorting by byte value would show: it would
        // put C.webp before a.jpg. The files in subfolders must not appear in the top listing.
        dir.write("b.PNG", "x");
        dir.write("a.jpg", "x");
        dir.write("C.webp", "x");
        dir.write("notes.txt", "x");
        dir.write(".hidden.png", "x");
        dir.write("zeta/inner.png", "x");
        dir.write("Alpha/deeper/x.png", "x");
        std::filesystem::create_directories(dir / ".git");
    }
    static std::vector<std::string> names(FileBrowser const& b) {
        std::vector<std::string> out;
        for (auto const& e : b.entries())
            out.push_back(e.is_dir ? e.name + "/" : e.name);
        return out;
    }
};

} // namespace

TEST_F(BrowserFixture, FoldersFirstThenFilteredFilesByNameWithoutHidden) {
    FileBrowser browser;
    browser.set_folder(dir.path());
    EXPECT_EQ(names(browser), (std::vector<std::string> { "Alpha/", "zeta/", "a.jpg", "b.PNG", "C.webp", "notes.txt" }));

    browser.add_filter("*.png ; PNG");
    browser.add_filter("*.jpg,*.jpeg ; JPEG");
    EXPECT_EQ(browser.filter_index(), 0); // the first filter is picked
    // A filter applies to files only. Folders stay listed, or the player could not move on from
    // here.
    EXPECT_EQ(names(browser), (std::vector<std::string> { "Alpha/", "zeta/", "b.PNG" }));
    browser.set_filter_index(1);
    EXPECT_EQ(names(browser), (std::vector<std::string> { "Alpha/", "zeta/", "a.jpg" }));
    // An index of -1 switches filtering off without removing the filters, so the two folders and
    // four visible files are back.
    browser.set_filter_index(-1);
    EXPECT_EQ(browser.entries().size(), 6u);
}

TEST_F(BrowserFixture, NavigatesAndStaysInsideItsRoot) {
    FileBrowser browser;
    // Root and folder are the same here, so going up is refused from the start, also through the
    // name "..".
    browser.set_root(dir.path());
    browser.set_folder(dir.path());
    EXPECT_FALSE(browser.can_go_up());
    EXPECT_FALSE(browser.enter("notes.txt"));
    EXPECT_FALSE(browser.enter(".."));
    ASSERT_TRUE(browser.enter("Alpha"));
    ASSERT_TRUE(browser.enter("deeper"));
    EXPECT_EQ(names(browser), (std::vector<std::string> { "x.png" }));
    EXPECT_EQ(browser.path_of("x.png"), std::filesystem::absolute(dir / "Alpha/deeper/x.png").lexically_normal());
    // Two steps lead from Alpha/deeper back to the root. The third is refused and must leave the
    // folder unchanged.
    EXPECT_TRUE(browser.go_up());
    EXPECT_TRUE(browser.go_up());
    EXPECT_FALSE(browser.go_up());
    EXPECT_EQ(browser.folder(), std::filesystem::absolute(dir.path()).lexically_normal());
    // A folder outside the root brings the browser back to the root.
    browser.set_folder(dir.path().parent_path());
    EXPECT_EQ(browser.folder(), std::filesystem::absolute(dir.path()).lexically_normal());
}

TEST_F(BrowserFixture, BadInputLogsAndListsNothing) {
    LogCapture log;
    FileBrowser browser;
    // A missing folder gives one warning and an empty list.
    browser.set_folder(dir / "missing");
    EXPECT_TRUE(browser.entries().empty());
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    // A filter without patterns gives a second warning and is not stored.
    EXPECT_FALSE(browser.add_filter(" ; nothing"));
    EXPECT_EQ(log.count(LogLevel::Warning), 2u);
    EXPECT_TRUE(browser.filters().empty());
}
