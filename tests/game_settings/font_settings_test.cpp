// The font folder scan and the chosen font in both themes.
#include "engine/core/class_registry.h"
#include "engine/core/log.h"
#include "engine/io/screen_loader.h"
#include "engine/ui/label.h"
#include "engine/ui/register_ui.h"
#include "game/settings/font_scan.h"
#include "tests/game_settings/settings_fixture.h"

namespace settings_test {

namespace fs = std::filesystem;
using engine::FontFace;
using engine::Theme;
using engine::Value;
using game::FontRecord;

namespace {

// Keeps the order of the records, so comparing the names also checks the sorting.
std::vector<std::string> names_of(std::vector<FontRecord> const& records) {
    std::vector<std::string> names;
    for (auto const& r : records)
        names.push_back(r.name);
    return names;
}

// Every font a custom choice replaces, default font first.
std::vector<FontFace> fonts_of(Theme const& theme) {
    // The order is the same for every theme and call, so two lists taken at different times can be
    // compared entry by entry.
    std::vector<FontFace> fonts { theme.default_font() };
    for (auto const& [kind, slot] : Theme::font_types)
        fonts.push_back(theme.font(kind, slot));
    return fonts;
}

} // namespace

TEST(FontScan, DeduplicatesByNameWithoutCaseAndSortsByCharacterCode) {
    // Three spellings of one name collapse into the first one scanned, which keeps its own
    // spelling and path: serif from /f/1.ttf. Sorting goes by character code, so Zeta (Z is 90)
    // comes before alpha (a is 97).
    std::vector<FontRecord> const scanned {
        { "serif", "/f/1.ttf" }, { "Serif", "/f/2.ttf" }, { "alpha", "/f/3.otf" }, { "Zeta", "/f/4.ttc" }, { "SERIF", "/f/5.otc" },
    };
    std::vector<FontRecord> const expected { { "Zeta", "/f/4.ttc" }, { "alpha", "/f/3.otf" }, { "serif", "/f/1.ttf" } };
    EXPECT_EQ(game::deduplicate_and_sort_fonts(scanned), expected);
}

TEST(FontScan, FixtureFolderListsEachFamilyOnceAndBrokenFilesByName) {
    auto const dir = xingye_test::fixtures_dir() / "fonts";
    auto const scanned = game::scan_font_directory(dir);
    // Both copies (one in the sub-folder, upper-case extension) and the
    // broken file; the hidden file and the README are skipped.
    EXPECT_EQ(scanned.size(), 3u);

    auto const fonts = game::deduplicate_and_sort_fonts(scanned);
    // Capital N sorts before small b. The broken file has no readable family name and is listed
    // under its file name without the extension.
    ASSERT_EQ(names_of(fonts), (std::vector<std::string> { "Noto Mono", "broken" }));
    // Deduplication keeps whichever copy was scanned first, and the test does not depend on the
    // order in which the folder is read, so either path is accepted.
    EXPECT_TRUE(fonts[0].path == (dir / "mono_first.ttf").string() || fonts[0].path == (dir / "extra" / "mono_second.TTF").string())
        << fonts[0].path;
    EXPECT_EQ(fonts[1].path, (dir / "broken.otf").string());

    // A missing folder gives an empty list, not an error.
    EXPECT_TRUE(game::scan_font_directory(dir / "missing").empty());
}

TEST_F(SettingsTest, FontFolderIsTheResourcesOnesFromTheSourceTree) {
    // Built directly, because the fixture's start() would set a font directory of its own and hide
    // the default one.
    game::Settings s;
    ASSERT_FALSE(engine::paths::is_installed_run());
    EXPECT_EQ(s.font_directory(), engine::paths::resource("assets/fonts"));
}

TEST_F(SettingsTest, ScanIsKeptOnceItFoundFontsAndRepeatedWhileEmpty) {
    xingye_test::TempDir folder;
    // Must be set before start(), which hands the folder to the service.
    fonts_dir = folder.path();
    auto& s = start();
    EXPECT_TRUE(s.scan_fonts().empty());

    fs::copy_file(xingye_test::fixtures_dir() / "fonts" / "mono_first.ttf", folder / "mono.ttf");
    // The empty result above was not kept, so this call scans again and finds the copied file.
    EXPECT_EQ(s.get_font_options(), (std::vector<std::string> { "Noto Mono" }));
    EXPECT_EQ(s.get_font_path("Noto Mono"), (folder / "mono.ttf").string());
    // Looking up a path needs the exact name, although deduplication ignores letter case.
    EXPECT_EQ(s.get_font_path("noto mono"), "");

    // Found fonts stay listed for the run, even once their file is gone.
    fs::remove(folder / "mono.ttf");
    // A new scan would list this file and lose Noto Mono. The unchanged list below shows that the
    // kept result is used, while load_font still fails because the file itself is gone.
    folder.write("later.ttf", "x");
    EXPECT_EQ(s.get_font_options(), (std::vector<std::string> { "Noto Mono" }));
    EXPECT_FALSE(s.load_font("Noto Mono"));
}

TEST_F(SettingsTest, CustomFontGoesIntoBothThemesAndTheirOwnFontsComeBack) {
    auto& s = start();
    auto black = Theme::load("theme/Black_Theme");
    auto white = Theme::load("theme/White_Theme");
    ASSERT_TRUE(black && white);
    // Taken before any choice is made, as the reference for the restore at the end. Both themes
    // stay held here, and the service's changes show up in these same objects.
    auto const black_own = fonts_of(*black);
    auto const white_own = fonts_of(*white);
    ASSERT_FALSE(white->has_default_font());

    s.set_setting("font_name", "Noto Mono");
    std::string const path = s.get_font_path("Noto Mono");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(s.get_setting("font_path"), Value(path));
    for (auto const& theme : { black, white })
        for (auto const& face : fonts_of(*theme))
            EXPECT_EQ(face.path, path);

    s.set_setting("font_name", "[默认]");
    EXPECT_EQ(s.get_setting("font_path"), Value(""));
    EXPECT_EQ(fonts_of(*black), black_own);
    EXPECT_EQ(fonts_of(*white), white_own);
    // default_font() gives a face even for a theme that has none of its own, so equal lists would
    // not prove that the default was removed again. This does.
    EXPECT_FALSE(white->has_default_font());
    EXPECT_EQ(black->own_font("Label", "font")->path, (resources / "fonts/black_label.ttf").string());
}

TEST_F(SettingsTest, NamesThatGiveTheThemesTheirOwnFonts) {
    auto& s = start();
    auto black = Theme::load("theme/Black_Theme");
    auto const own = fonts_of(*black);
    std::string const broken = (fonts_dir / "broken.otf").string();
    struct Row {
        char const* name;
        std::string font_path;
    };
    // For the first three rows no path is found, so font_path is empty. The last row keeps its
    // path because the font is listed, yet the themes fall back to their own fonts since the file
    // cannot be opened.
    Row const rows[] = {
        { "[默认字体]", "" },
        { "noto mono", "" },  // names match exactly, letter case included
        { "Gone Font", "" },  // no longer in the folder
        { "broken", broken }, // listed, but does not open as a font
    };
    for (auto const& row : rows) {
        // Each row starts from a custom font, so that the themes really have something to undo.
        // Without this, untouched themes would pass as well.
        s.set_setting("font_name", "Noto Mono");
        s.set_setting("font_name", row.name);
        EXPECT_EQ(s.get_setting("font_path"), Value(row.font_path)) << row.name;
        EXPECT_EQ(fonts_of(*black), own) << row.name;
    }
}

TEST_F(SettingsTest, ChosenFontIsBackAfterARestartAndAStaleFontPathIsReplaced) {
    std::string const path_written_by_hand = "/nowhere/old.ttf";
    // font_path is derived from font_name at start-up, so the stale path in the file must lose
    // against the one the scan finds.
    write_settings_file(R"({"font_name": "Noto Mono", "font_path": ")" + path_written_by_hand + R"("})");
    auto& s = start();
    std::string const path = s.get_font_path("Noto Mono");
    EXPECT_EQ(s.get_setting("font_path"), Value(path));
    EXPECT_EQ(Theme::load("theme/White_Theme")->default_font().path, path);
    // The black theme's file names no mono_font, yet the custom font has to fill this slot too.
    EXPECT_EQ(Theme::load("theme/Black_Theme")->font("RichTextLabel", "mono_font").path, path);

    // Ends the first service, so s must not be used from here on. Clearing the cache makes the
    // themes come from their files again; otherwise the custom font could survive in the cached
    // objects and the last check would not describe a restart.
    tree.reset();
    Theme::clear_cache();
    write_settings_file(R"({"font_name": "Gone Font", "font_path": ")" + path_written_by_hand + R"("})");
    auto& again = start();
    EXPECT_EQ(again.get_setting("font_path"), Value(""));
    EXPECT_EQ(Theme::load("theme/Black_Theme")->default_font().path, (resources / "fonts/black_regular.ttf").string());
}

// The title screen is loaded after the start-up application: its labels are
// built (and measure themselves) before they hang under the themed root.
TEST_F(SettingsTest, AScreenLoadedAfterTheStartUpApplicationShowsTheChosenFont) {
    // The screen file names its nodes by class, so Control and Label have to be registered before
    // it is loaded.
    engine::register_core_classes();
    engine::register_ui_classes();
    resources.write("scenes/themed.json", R"({
        "type": "Control", "name": "Themed", "properties": { "theme": "theme/Black_Theme" },
        "children": [ { "type": "Label", "name": "Text", "properties": { "text": "mmmm iiii" } } ]
    })");
    write_settings_file(R"({"font_name": "Noto Mono"})");
    auto& s = start();
    auto custom = s.load_font("Noto Mono");
    ASSERT_TRUE(custom);

    auto screen = engine::screen_loader::load("scenes/themed");
    ASSERT_TRUE(screen);
    auto* label = dynamic_cast<engine::Label*>(screen->get_node("Text"));
    ASSERT_NE(label, nullptr);
    tree->root()->add_child(std::move(screen));
    step();

    engine::Label in_custom_font;
    in_custom_font.set_text("mmmm iiii");
    in_custom_font.add_theme_font_override("font", *custom);
    engine::Label in_default_font;
    in_default_font.set_text("mmmm iiii");
    // Guards the last check: if both fonts measured the same, an equal size would say nothing
    // about which font the label uses.
    ASSERT_NE(in_custom_font.minimum_size(), in_default_font.minimum_size());
    EXPECT_EQ(label->minimum_size(), in_custom_font.minimum_size());
}

TEST_F(SettingsTest, AMissingThemeIsReportedAndTheOtherStillGetsTheFont) {
    // The fixture has written the file and emptied the theme cache, so removing it before start()
    // is enough to make the load fail.
    fs::remove(resources / "theme/White_Theme.json");
    // Must exist before start(), since the errors are logged while the service starts.
    engine::LogCapture log;
    auto& s = start();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "无法加载 theme/White_Theme 以保存原始字体"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "无法加载 theme/White_Theme"));
    s.set_setting("font_name", "Noto Mono");
    EXPECT_EQ(Theme::load("theme/Black_Theme")->default_font().path, s.get_font_path("Noto Mono"));
}

} // namespace settings_test
