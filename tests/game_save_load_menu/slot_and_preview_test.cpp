/*
 * Checks the save/load menu's preview pane and its slot widgets against records and thumbnail
 * files that the tests build themselves. Preview tests either pass a record straight to the text
 * function or open the whole menu and select slots; widget tests load one widget from its scene
 * and hand it records through setup. Order matters: files are written before the menu opens or
 * setup runs, and the slot index is set before setup, because an empty record has no number of its
 * own to show.
 */
#include <functional>

#include "engine/core/log.h"
#include "engine/render/image_codec.h"
#include "game/foundation/global_res.h"
#include "menu_fixture.h"

using engine::Dict;
using engine::List;
using engine::LogCapture;
using engine::LogLevel;
using engine::Value;
using game::SaveLoadMenu;
using game::SaveLoadSlot;
using menu_test::line;

namespace {

class SlotTest : public menu_test::MenuTest {
protected:
    // A slot widget from its screen file, in the tree, showing the slot.
    SaveLoadSlot* make_slot(int slot) {
        // The check is an EXPECT because an ASSERT cannot be used in a function that returns a
        // value. The root takes over ownership of the widget, so the returned pointer must not be
        // used after the tree is gone.
        auto loaded = engine::screen_loader::load(std::string(game::GlobalRes::SAVE_SLOT_SCENE));
        EXPECT_NE(dynamic_cast<SaveLoadSlot*>(loaded.get()), nullptr);
        auto* widget = static_cast<SaveLoadSlot*>(tree->root()->add_child(std::move(loaded)));
        widget->set_slot_idx(slot);
        return widget;
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The width of 384 is
    // what the preview test later expects of the loaded texture.
    void write_thumbnail(std::filesystem::path const& file) const {
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(engine::save_png(engine::Image(384, 216, engine::Color(0.8f, 0.6f, 0.2f, 1)), file));
    }
};

// Replaces only history_simple and keeps the other keys of the state. The state is taken out,
// changed and set back into the record, so the record passed in has to contain one.
Dict with_history(Dict record, List history) {
    Dict state = record.get("narrova_state").as_dict();
    state.set("history_simple", Value(std::move(history)));
    record.set("narrova_state", Value(std::move(state)));
    return record;
}

} // namespace

// ---- The preview pane

TEST_F(SlotTest, PreviewShowsTheLastThreeHistoryLinesOldestFirst) {
    struct Case {
        char const* what;
        List history;
        std::string expected;
    };
    // Speaker colours turn from fractions into hex bytes, rounded and without alpha: 0.5 * 255 =
    // 127.5 becomes 80, not 7f. An entry that is no dictionary still yields a line holding just
    // the tab, whereas an empty history yields no text at all.
    Case const cases[] = {
        { "a coloured speaker", { line("你好。", "苏墨遥", "(1, 0.5, 0, 1)") }, "\t[color=#ff8000]苏墨遥[/color]：你好。" },
        { "a speaker without colour", { line("来都来了！", "祁蔓") }, "\t祁蔓：来都来了！" },
        { "narration", { line("夜色渐深。") }, "\t夜色渐深。" },
        { "two lines", { line("一。"), line("二。", "祁蔓") }, "\t一。\n\t祁蔓：二。" },
        { "five lines", { line("1"), line("2"), line("3"), line("4", "苏墨遥", "(0, 0, 1, 1)"), line("5") },
            "\t3\n\t[color=#0000ff]苏墨遥[/color]：4\n\t5" },
        { "an entry that is no dictionary", { Value(7) }, "\t" },
        { "no history", {}, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SaveLoadMenu::preview_history_text(with_history(record(1), c.history)), c.expected);
    }
    // Here the whole state is missing, not just its history, and the result must still be empty
    // text.
    Dict without_state = record(1);
    without_state.erase("narrova_state");
    EXPECT_EQ(SaveLoadMenu::preview_history_text(without_state), "");
}

// Slot 7 has a record and a thumbnail, slot 8 a record without history or picture, slot 9 nothing.
// Selecting them in this order shows that each selection also clears what the one before it left
// in the pane.
TEST_F(SlotTest, PreviewPaneShowsTheSelectedSlot) {
    write_thumbnail(game::SaveManager::thumbnail_file(7));
    write_record(7, with_history(record(7), { line("第一句。"), line("你好。", "苏墨遥", "(1, 0.5, 0, 1)") }));
    Dict untitled = record(8);
    untitled.set("chapter_name", "");
    untitled.erase("narrova_state");
    write_record(8, untitled);
    open(SaveLoadMenu::LOAD);

    menu->select_slot(7);
    EXPECT_EQ(text_of(menu, "NumberPreview"), "No. 007");
    EXPECT_EQ(text_of(menu, "ChapterPreview"), "第0章 星夜之前");
    // Month and day carry no leading zero, but the time does.
    EXPECT_EQ(text_of(menu, "DatePreview"), "14:05:09\n2025-3-7 | 周五");
    EXPECT_EQ(text_of(menu, "TextPreview"), "\t第一句。\n\t[color=#ff8000]苏墨遥[/color]：你好。");
    auto* thumbnail = part<engine::TextureRect>(menu, "ThumbnailPreview");
    ASSERT_NE(thumbnail->texture(), nullptr);
    EXPECT_EQ(thumbnail->texture()->width(), 384);

    menu->select_slot(8);
    // A record with an empty chapter name gives two dashes; slot 9 below, without a record, gives
    // empty text instead.
    EXPECT_EQ(text_of(menu, "ChapterPreview"), "--");
    EXPECT_EQ(text_of(menu, "TextPreview"), "");
    EXPECT_EQ(thumbnail->texture(), nullptr);

    // An empty slot still shows its number, and nothing else.
    menu->select_slot(9);
    EXPECT_EQ(text_of(menu, "NumberPreview"), "No. 009");
    EXPECT_EQ(text_of(menu, "ChapterPreview"), "");
    EXPECT_EQ(text_of(menu, "DatePreview"), "");

    // The selection stays across pages, and the pointer selects too.
    menu->select_slot(7);
    // Turning the page must not touch the selection. Slot 41 is then selected by pointer movement
    // alone, without a click.
    click(part(menu, "Button5"));
    EXPECT_EQ(text_of(menu, "NumberPreview"), "No. 007");
    tree->push_input(engine::InputEvent::mouse_motion(slot_widget(41)->global_rect().center(), {}));
    step();
    EXPECT_EQ(menu->selected_slot(), 41);
}

// ---- The slot widget

TEST_F(SlotTest, FilledSlotTextsFallBackWhenTheRecordLacksThem) {
    struct Case {
        char const* what;
        // Gets the record by reference, so a case can erase keys or replace the record outright.
        std::function<void(Dict&)> change;
        std::string chapter;
        std::string time;
        std::string content;
    };
    Case const cases[] = {
        { "a whole record", [](Dict&) { }, "No.003 第0章 星夜之前", "2025-3-7 周五  14:05:09", "第3格的台词。" },
        { "no number", [](Dict& r) { r.erase("number"); }, "No.Unknow 第0章 星夜之前", "2025-3-7 周五  14:05:09", "第3格的台词。" },
        { "no chapter", [](Dict& r) { r.erase("chapter_name"); }, "No.003 未知章节", "2025-3-7 周五  14:05:09", "第3格的台词。" },
        { "no time", [](Dict& r) { r.erase("timestamp"); }, "No.003 第0章 星夜之前", "未知时间", "第3格的台词。" },
        { "a blank line: the history's last one",
            [](Dict& r) {
                // A preview text of nothing but spaces counts as missing. The last history entry
                // then steps in, trimmed at both ends, so neither its spaces nor its line break
                // reach the widget.
                r = with_history(r, { line("早先的一句。"), line("  最后一句。 \n") });
                r.set("preview_text", "   ");
            },
            "No.003 第0章 星夜之前", "2025-3-7 周五  14:05:09", "最后一句。" },
        { "no line anywhere",
            [](Dict& r) {
                // With a string as the only history entry and no preview text, both sources fail
                // and the content is empty.
                r = with_history(r, { Value("不是字典") });
                r.erase("preview_text");
            },
            "No.003 第0章 星夜之前", "2025-3-7 周五  14:05:09", "" },
    };
    // One widget serves all cases, so a fallback also has to overwrite the text of the case
    // before.
    SaveLoadSlot* widget = make_slot(3);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Dict r = record(3);
        c.change(r);
        widget->setup(r, SaveLoadMenu::LOAD);
        EXPECT_EQ(text_of(widget, "Chapter"), c.chapter);
        EXPECT_EQ(text_of(widget, "SaveTime"), c.time);
        EXPECT_EQ(text_of(widget, "Content"), c.content);
        EXPECT_FALSE(widget->disabled());
        EXPECT_FALSE(part(widget, "EmptySlot")->visible());
        EXPECT_TRUE(part(widget, "Del")->visible());
    }
}

TEST_F(SlotTest, AnEmptySlotShowsItsNumberAndAReusedWidgetForgetsItsThumbnail) {
    write_thumbnail(game::SaveManager::thumbnail_file(2));
    SaveLoadSlot* widget = make_slot(2);
    widget->setup(record(2), SaveLoadMenu::LOAD);
    auto* thumbnail = part<engine::TextureRect>(widget, "Thumbnail");
    ASSERT_NE(thumbnail->texture(), nullptr);

    widget->set_slot_idx(7);
    // An empty dictionary is what marks the slot as empty; the number 007 can only come from the
    // index set above.
    widget->setup({}, SaveLoadMenu::LOAD);
    EXPECT_EQ(text_of(widget, "EmptySlot"), "No.007");
    EXPECT_TRUE(part(widget, "EmptySlot")->visible());
    for (char const* hidden : { "Thumbnail", "Chapter", "SaveTime", "Content", "Del" })
        EXPECT_FALSE(part(widget, hidden)->visible()) << hidden;
    // An empty slot offers nothing to load, so it is disabled in load mode, but in save mode it
    // must stay usable as a target.
    EXPECT_TRUE(widget->disabled());
    widget->setup({}, SaveLoadMenu::SAVE);
    EXPECT_FALSE(widget->disabled());

    // Slot 7 has no thumbnail file: the widget shows none, not slot 2's.
    widget->setup(record(7), SaveLoadMenu::LOAD);
    EXPECT_TRUE(thumbnail->visible());
    EXPECT_EQ(thumbnail->texture(), nullptr);
}

TEST_F(SlotTest, ThumbnailsAreOnlyReadFromTheSavesFolder) {
    auto const outside = user.path() / "elsewhere.png";
    write_thumbnail(outside);
    write_thumbnail(game::SaveManager::thumbnail_file(4));
    struct Case {
        std::string path;
        bool shown;
    };
    // Both image files exist, so a refusal comes from the location and not from a missing file.
    // The third path begins with the saves folder and leaves it through "..", so comparing the
    // beginning of the path would not be enough. The first case proves that thumbnails do load,
    // and the later ones must also drop its texture.
    Case const cases[] = {
        { game::SaveManager::thumbnail_file(4).string(), true },
        { outside.string(), false },
        { (game::SaveManager::save_dir() / ".." / "elsewhere.png").string(), false },
        { game::SaveManager::save_dir().string(), false },
        { "", false },
    };
    SaveLoadSlot* widget = make_slot(4);
    LogCapture log;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        Dict r = record(4);
        r.set("screenshot_path", c.path);
        widget->setup(r, SaveLoadMenu::LOAD);
        EXPECT_EQ(part<engine::TextureRect>(widget, "Thumbnail")->texture() != nullptr, c.shown);
    }
    EXPECT_TRUE(log.contains(LogLevel::Warning, "存档菜单: 缩略图不在存档目录中，不予读取: " + outside.string()));
}

TEST_F(SlotTest, ASlotWithoutIdDeletesNothing) {
    // Slot 0 gets a record so that a deletion wrongly landing there for index -1 would be noticed.
    write_record(0);
    SaveLoadSlot* widget = make_slot(-1);
    int announced = 0;
    widget->delete_finished.connect([&](int) { ++announced; });
    engine::start(widget->delete_save());
    step();
    EXPECT_EQ(announced, 0);
    EXPECT_TRUE(saves->has_save(0));
}
