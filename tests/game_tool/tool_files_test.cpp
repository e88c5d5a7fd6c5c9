// Folder scans in a development and a packaged run, screenshots beside the
// executable, and the file dialog and drop-down set-up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "engine/render/image.h"
#include "engine/render/image_codec.h"
#include "engine/ui/widgets/file_dialog.h"
#include "engine/ui/widgets/option_button.h"
#include "game/save/frame_source.h"
#include "game/tool/tool.h"
#include "tests/support/fixtures.h"

using namespace engine;
using game::Tool;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace fs = std::filesystem;

namespace {

// A resources folder made at test time:
//   cg/          bg_school.png  PHOTO.JPG  bg_night.png.import  notes.txt  README
//                .hidden.png  .cache/inside.png  sub/a.webp  sub/deeper/b.jpeg
//                empty_dir/
// A packaged run is one whose resources folder carries the installed marker.
class ScanTest : public testing::Test {
protected:
    void SetUp() override {
        m_old_root = paths::resources_root();
        for (auto const* file : { "cg/bg_school.png", "cg/PHOTO.JPG", "cg/bg_night.png.import", "cg/notes.txt", "cg/README",
                                  "cg/.hidden.png", "cg/.cache/inside.png", "cg/sub/a.webp", "cg/sub/deeper/b.jpeg" })
            root.write(file, "x");
        fs::create_directories(root / "cg/empty_dir");
        use_packaged(false);
    }
    void TearDown() override { paths::set_resources_root(m_old_root); }

    void use_packaged(bool packaged) {
        std::error_code ec;
        if (packaged)
            root.write(".installed", "");
        else
            fs::remove(root / ".installed", ec);
        paths::set_resources_root(root.path());
    }

    // The entries of a folder of the fixture as the file system lists them.
    std::vector<std::string> listing(std::string const& dir) const {
        std::vector<std::string> names;
        for (auto const& entry : paths::list_dir(root / dir))
            names.push_back(entry.name);
        return names;
    }

    xingye_test::TempDir root;

private:
    fs::path m_old_root;
};

TEST_F(ScanTest, PackagedRunIsTheInstalledTreeAndOnlyThereDropsImportSuffix) {
    struct Case {
        char const* name;
        char const* development;
        char const* packaged;
    };
    Case const cases[] = {
        { "bg_school.png.import", "bg_school.png.import", "bg_school.png" },
        { "bg_school.png", "bg_school.png", "bg_school.png" },
        { ".import", ".import", "" },
        { "a.import.png", "a.import.png", "a.import.png" },
        { "bg.IMPORT", "bg.IMPORT", "bg.IMPORT" },
    };
    EXPECT_FALSE(Tool::is_packaged_build());
    for (auto const& c : cases)
        EXPECT_EQ(Tool::normalize_scanned_file_name(c.name), c.development) << c.name;

    use_packaged(true);
    EXPECT_TRUE(Tool::is_packaged_build());
    EXPECT_EQ(Tool::is_packaged_build(), paths::is_installed_run());
    for (auto const& c : cases)
        EXPECT_EQ(Tool::normalize_scanned_file_name(c.name), c.packaged) << c.name;
}

TEST_F(ScanTest, ImagesAreFilesWithAnImageExtensionInListingOrderHiddenOnesLeftOut) {
    auto images = Tool::scan_dir_images("cg");
    EXPECT_THAT(images, UnorderedElementsAre("bg_school.png", "PHOTO.JPG"));
    // No sorting: the file system's order.
    std::vector<std::string> in_listing_order;
    for (auto const& name : listing("cg"))
        if (name == "bg_school.png" || name == "PHOTO.JPG")
            in_listing_order.push_back(name);
    EXPECT_EQ(images, in_listing_order);

    EXPECT_THAT(Tool::scan_dir_images("cg", { "txt" }), ElementsAre("notes.txt"));
    EXPECT_THAT(Tool::scan_dir_images("cg/sub"), ElementsAre("a.webp"));
    EXPECT_THAT(Tool::scan_dir_images("cg/empty_dir"), IsEmpty());
    EXPECT_THAT(Tool::scan_dir_images("no/such/folder"), IsEmpty());
    EXPECT_THAT(Tool::scan_dir_images("cg/bg_school.png"), IsEmpty()); // a file, not a folder
    // An absolute folder is read as it stands.
    EXPECT_THAT(Tool::scan_dir_images((root / "cg/sub").string()), ElementsAre("a.webp"));
}

TEST_F(ScanTest, PackagedRunListsImportedImagesUnderTheirOwnNames) {
    use_packaged(true);
    EXPECT_THAT(Tool::scan_dir_images("cg"), UnorderedElementsAre("bg_school.png", "PHOTO.JPG", "bg_night.png"));
    EXPECT_THAT(Tool::scan_dir_images_recursive("cg"), testing::Contains("cg/bg_night.png"));
}

TEST_F(ScanTest, SubFoldersWithoutHiddenOnesAndNamesUnchanged) {
    EXPECT_THAT(Tool::scan_sub_dirs("cg"), UnorderedElementsAre("sub", "empty_dir"));
    EXPECT_THAT(Tool::scan_sub_dirs("cg", false), UnorderedElementsAre("sub", "empty_dir"));
    EXPECT_THAT(Tool::scan_sub_dirs("cg/empty_dir"), IsEmpty());
    EXPECT_THAT(Tool::scan_sub_dirs("missing"), IsEmpty());

    // Folder names are never normalised, not even in a packaged run.
    fs::create_directories(root / "cg/pack.import");
    use_packaged(true);
    EXPECT_THAT(Tool::scan_sub_dirs("cg"), UnorderedElementsAre("sub", "empty_dir", "pack.import"));
}

TEST_F(ScanTest, RecursiveScanIsDepthFirstWithTheFolderPathJoined) {
    auto found = Tool::scan_dir_images_recursive("cg/");
    // The folder's own images and its sub-folder's, each sub-folder's results
    // where the sub-folder stands in the listing.
    std::vector<std::string> expected;
    for (auto const& name : listing("cg")) {
        if (name == "bg_school.png" || name == "PHOTO.JPG")
            expected.push_back("cg/" + name);
        if (name == "sub") {
            for (auto const& inner : listing("cg/sub")) {
                if (inner == "a.webp")
                    expected.push_back("cg/sub/a.webp");
                if (inner == "deeper")
                    expected.push_back("cg/sub/deeper/b.jpeg");
            }
        }
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(found.size(), 4u);
    // With or without the trailing slash the paths read the same.
    EXPECT_EQ(Tool::scan_dir_images_recursive("cg"), found);
    EXPECT_THAT(Tool::scan_dir_images_recursive("missing"), IsEmpty());
}

TEST(ToolExtension, LowerCaseTextAfterTheLastDot) {
    EXPECT_EQ(Tool::file_extension("PHOTO.JPG"), "jpg");
    EXPECT_EQ(Tool::file_extension("a.b.WebP"), "webp");
    EXPECT_EQ(Tool::file_extension("README"), "");
    EXPECT_EQ(Tool::file_extension("trailing."), "");
}

// ---- Screenshots

class ScreenshotTest : public testing::Test {
protected:
    void SetUp() override {
        m_old_exe = paths::executable_dir();
        paths::set_executable_dir(exe.path());
    }
    void TearDown() override { paths::set_executable_dir(m_old_exe); }

    static std::time_t local_time(int year, int month, int day, int hour, int minute, int second) {
        std::tm t {};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        t.tm_isdst = -1;
        return std::mktime(&t);
    }

    xingye_test::TempDir exe;

private:
    fs::path m_old_exe;
};

TEST_F(ScreenshotTest, NameIsTheLocalDateAndTimeWithFourDigitYear) {
    std::tm t {};
    t.tm_year = 2025 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    EXPECT_EQ(Tool::screenshot_file_name(t), "2025-03-07_14-05-09.png");
    t.tm_year = 987 - 1900;
    EXPECT_EQ(Tool::screenshot_file_name(t), "0987-03-07_14-05-09.png");
}

TEST_F(ScreenshotTest, CapturesInOneSecondGetNumberedNamesAndKeepEachOther) {
    auto when = local_time(2025, 3, 7, 14, 5, 9);
    Image red(4, 3, Color(1, 0, 0, 1));
    Image blue(4, 3, Color(0, 0, 1, 1));

    auto first = Tool::save_viewport_screenshot(red, "screenshots", when);
    auto second = Tool::save_viewport_screenshot(blue, "screenshots", when);
    auto third = Tool::save_viewport_screenshot(blue, "screenshots", when);

    auto dir = exe / "screenshots";
    EXPECT_EQ(first, (dir / "2025-03-07_14-05-09.png").string());
    EXPECT_EQ(second, (dir / "2025-03-07_14-05-09_2.png").string());
    EXPECT_EQ(third, (dir / "2025-03-07_14-05-09_3.png").string());
    // The first capture was not replaced by the second.
    EXPECT_EQ(load_image(first).color_at(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(load_image(second).color_at(0, 0), Color(0, 0, 1, 1));

    // The next second starts without a suffix again.
    auto later = Tool::save_viewport_screenshot(red, "screenshots", when + 1);
    EXPECT_EQ(later, (dir / "2025-03-07_14-05-10.png").string());
}

TEST_F(ScreenshotTest, MissingFoldersAreMadeAndFailuresGiveTheEmptyText) {
    Image frame(2, 2, Color(0, 1, 0, 1));
    auto nested = Tool::save_viewport_screenshot(frame, "shots/viewer");
    ASSERT_FALSE(nested.empty());
    EXPECT_TRUE(fs::is_regular_file(nested));
    EXPECT_EQ(fs::path(nested).parent_path(), exe / "shots/viewer");

    // No frame: nothing written, not even the folder.
    EXPECT_EQ(Tool::save_viewport_screenshot(Image(), "none"), "");
    EXPECT_FALSE(fs::exists(exe / "none"));
    EXPECT_EQ(Tool::save_viewport_screenshot(static_cast<game::FrameSource*>(nullptr)), "");
    game::CallbackFrameSource no_frames(nullptr, nullptr);
    EXPECT_EQ(Tool::save_viewport_screenshot(&no_frames), "");

    // A file where the folder should be: the write fails and says so.
    exe.write("blocked", "not a folder");
    LogCapture log;
    EXPECT_EQ(Tool::save_viewport_screenshot(frame, "blocked"), "");
    EXPECT_GE(log.count(LogLevel::Error), 1u);
}

TEST_F(ScreenshotTest, ViewGivesTheFrameItKept) {
    Image kept(3, 2, Color(1, 1, 0, 1));
    int requests = 0;
    game::CallbackFrameSource view([&] { ++requests; }, [&] { return kept; });
    auto path = Tool::save_viewport_screenshot(&view);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).parent_path(), exe / "screenshots");
    auto back = load_image(path);
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.color_at(2, 1), Color(1, 1, 0, 1));
    EXPECT_EQ(requests, 0); // asking for the frame is the caller's part
}

// ---- Dialogs and lists

TEST(ToolDialogs, ImageFiltersInOrderAndTheirPatternsMatch) {
    FileDialog dialog;
    Tool::setup_image_filters(&dialog);
    auto const& filters = dialog.browser().filters();
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_THAT(filters[0].patterns(), ElementsAre("*.png"));
    EXPECT_EQ(filters[0].description(), "PNG");
    EXPECT_THAT(filters[1].patterns(), ElementsAre("*.jpg", "*.jpeg"));
    EXPECT_EQ(filters[1].description(), "JPEG");
    EXPECT_THAT(filters[2].patterns(), ElementsAre("*.webp"));
    EXPECT_EQ(filters[2].description(), "WebP");
    EXPECT_TRUE(filters[1].matches("PHOTO.JPEG"));
    Tool::setup_image_filters(nullptr); // nothing to set up, nothing happens
}

TEST(ToolDialogs, DropdownIsRefilledWithTheTextOfEachItem) {
    OptionButton dropdown;
    dropdown.add_item("old one");
    dropdown.add_item("old two");
    Tool::setup_dropdown(&dropdown, List { "窗口", 3, 1.5, true });
    ASSERT_EQ(dropdown.item_count(), 4);
    EXPECT_EQ(dropdown.item_text(0), "窗口");
    EXPECT_EQ(dropdown.item_text(1), "3");
    EXPECT_EQ(dropdown.item_text(2), "1.5");
    EXPECT_EQ(dropdown.item_text(3), "true");

    Tool::setup_dropdown(&dropdown, List {});
    EXPECT_EQ(dropdown.item_count(), 0);
}

} // namespace
