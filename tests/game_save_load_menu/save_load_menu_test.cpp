/*
 * Drives the save/load menu through clicks, keys and direct calls, and checks what it shows, which
 * slots react and what reaches the save service. Most tests write records first, open the menu in
 * one mode, act, and then look at the widgets, the focus or the saved data. Widgets are pooled and
 * reused from page to page, so several tests look a slot up again after a redraw. Those that
 * really save or capture start a coroutine from a frame signal and step the tree until it is done.
 */
#include <SDL_keycode.h>

#include "engine/core/log.h"
#include "engine/render/image_codec.h"
#include "engine/ui/layer.h"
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

class SaveLoadMenuTest : public menu_test::MenuTest { };

// Keeps the order of the active widgets, so comparing with range() also checks how the page is
// sorted.
std::vector<int> slot_ids(SaveLoadMenu const& menu) {
    std::vector<int> ids;
    for (auto* widget : menu.active_slots())
        ids.push_back(widget->slot_idx());
    return ids;
}

// Takes a start and a count, not an end: range(20, 10) is 20 to 29, the slots of page 2.
std::vector<int> range(int first, int count) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(first + i);
    return ids;
}

} // namespace

// ---- Opening, pages

TEST_F(SaveLoadMenuTest, OpensOnItsOwnLayerOnPageZeroWithNothingSelected) {
    write_record(3);
    ASSERT_NE(open(SaveLoadMenu::LOAD), nullptr);
    auto* layer = dynamic_cast<engine::Layer*>(menu->parent());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->name(), "SaveLoadMenuLayer");
    EXPECT_EQ(layer->order(), 100);
    EXPECT_EQ(layer->parent(), tree->root());
    EXPECT_TRUE(menu->is_visible_in_tree());
    EXPECT_EQ(text_of(menu, "ModeLabel"), "读档");

    // Look around, then open again: page 0, no selection, an empty preview pane.
    menu->go_to_page(4);
    // Page 4 shows slots 40 to 49, so slot 3 is selected while it is off the page. The preview
    // reads the record and needs no visible widget.
    menu->select_slot(3);
    EXPECT_EQ(text_of(menu, "NumberPreview"), "No. 003");
    menu->close();
    // The same menu object is opened a second time here, which shows that opening resets what the
    // last visit left behind.
    menu->open(SaveLoadMenu::SAVE);
    EXPECT_EQ(text_of(menu, "ModeLabel"), "存档");
    EXPECT_EQ(menu->current_page(), 0);
    EXPECT_EQ(menu->selected_slot(), -1);
    EXPECT_EQ(slot_ids(*menu), range(0, 10));
    // Button1 stands for page 0. The button of the current page is the disabled one.
    EXPECT_TRUE(part<engine::BaseButton>(menu, "Button1")->disabled());
    for (char const* other : { "Button2", "Button10", "AutoSave", "QuickSave" })
        EXPECT_FALSE(part<engine::BaseButton>(menu, other)->disabled()) << other;
    for (char const* name : { "ChapterPreview", "TextPreview", "DatePreview", "NumberPreview" })
        EXPECT_EQ(text_of(menu, name), "") << name;
    EXPECT_EQ(part<engine::TextureRect>(menu, "ThumbnailPreview")->texture(), nullptr);

    EXPECT_EQ(SaveLoadMenu::mode_name(2), "未知");
    EXPECT_EQ(SaveLoadMenu::mode_name(-1), "未知");
}

// Button numbers are one ahead of page numbers: Button3 leads to page 2 and slots 20 to 29. The
// automatic and quick saves follow the ten manual pages, at 100 and 110.
TEST_F(SaveLoadMenuTest, PageButtonsGoToTheirPagesAndTheCurrentOneDoesNothing) {
    open(SaveLoadMenu::LOAD);
    click(part(menu, "Button3"));
    EXPECT_EQ(menu->current_page(), 2);
    EXPECT_EQ(slot_ids(*menu), range(20, 10));
    EXPECT_TRUE(part<engine::BaseButton>(menu, "Button3")->disabled());
    EXPECT_FALSE(part<engine::BaseButton>(menu, "Button1")->disabled());

    // On page 2, Button3 (and asking for page 2 in any way) redraws nothing.
    int redraws = 0;
    // A redraw puts the widgets into the container again, so counting the children that enter it
    // reveals any redraw.
    part(menu, "SlotContainer")->child_entered.connect([&](engine::Node*) { ++redraws; });
    click(part(menu, "Button3"));
    menu->go_to_page(2);
    // Pages run from 0 to 11; 12 and -1 lie just outside and are ignored, not clamped.
    menu->go_to_page(12);
    menu->go_to_page(-1);
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(menu->current_page(), 2);

    click(part(menu, "AutoSave"));
    EXPECT_EQ(slot_ids(*menu), range(100, 10));
    click(part(menu, "QuickSave"));
    EXPECT_EQ(slot_ids(*menu), range(110, 10));
    click(part(menu, "Button10"));
    EXPECT_EQ(slot_ids(*menu), range(90, 10));
    // Ten widgets serve every page.
    EXPECT_EQ(menu->pool_size(), 0u);
}

// The grid has two columns, so down adds 2 to the slot and right adds 1. Right from slot 1 stays
// put, as there is no third column, and up from slot 0 leads to the page row.
TEST_F(SaveLoadMenuTest, ArrowsWalkTheSlotGridAndThePageRow) {
    write_record(3);
    open(SaveLoadMenu::LOAD);
    EXPECT_EQ(gui->focused(), part(menu, "Button1"));
    struct Step {
        int32_t key;
        char const* page_button; // or null for the slot
        int slot;
    };
    // The steps form one walk: each starts from the focus the previous one left, so they cannot be
    // reordered. Empty slots are disabled in load mode, yet the focus still stops on them.
    for (Step s : { Step { SDLK_DOWN, nullptr, 0 }, Step { SDLK_RIGHT, nullptr, 1 }, Step { SDLK_RIGHT, nullptr, 1 },
             Step { SDLK_DOWN, nullptr, 3 }, Step { SDLK_LEFT, nullptr, 2 }, Step { SDLK_DOWN, nullptr, 4 },
             Step { SDLK_UP, nullptr, 2 }, Step { SDLK_UP, nullptr, 0 }, Step { SDLK_UP, "Button1", -1 },
             Step { SDLK_RIGHT, "Button2", -1 }, Step { SDLK_DOWN, nullptr, 0 } }) {
        SCOPED_TRACE(std::string("key ") + std::to_string(s.key));
        key(s.key);
        engine::Control* want = s.page_button ? part(menu, s.page_button) : slot_widget(s.slot);
        EXPECT_EQ(gui->focused(), want);
    }
    // The focus selects: the preview follows it, and Enter presses the slot.
    key(SDLK_RIGHT);
    // The walk ended on slot 0, so right and down lead over 1 to 3, the one slot with a record
    // that Enter can load.
    key(SDLK_DOWN);
    EXPECT_EQ(menu->selected_slot(), 3);
    EXPECT_EQ(text_of(menu, "NumberPreview"), "No. 003");
    key(SDLK_RETURN);
    EXPECT_FALSE(menu->visible());
}

TEST_F(SaveLoadMenuTest, KeyboardTurnsPagesAndEscapeCloses) {
    open(SaveLoadMenu::LOAD);
    key(SDLK_PAGEDOWN);
    key(SDLK_PAGEDOWN);
    EXPECT_EQ(menu->current_page(), 2);
    key(SDLK_PAGEUP);
    EXPECT_EQ(menu->current_page(), 1);
    key(SDLK_ESCAPE);
    EXPECT_FALSE(menu->visible());
    // A closed menu holds no active slots; all ten widgets wait in the pool for the next opening.
    EXPECT_TRUE(menu->active_slots().empty());
    EXPECT_EQ(menu->pool_size(), 10u);
}

// While a question is open, Escape belongs to the dialog and counts as a no. The menu must not see
// that same key press, or it would close along with the question; the second press is for the
// menu.
TEST_F(SaveLoadMenuTest, EscapeAnswersAnOpenQuestionFirst) {
    write_record(2);
    settings->set_setting("confirm_delete", true);
    open(SaveLoadMenu::LOAD);
    click(slot_widget(2)->delete_button());
    ASSERT_EQ(question(), "确定要删除该存档吗？此操作不可恢复。");
    key(SDLK_ESCAPE);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(menu->visible());
    EXPECT_TRUE(saves->has_save(2));
    key(SDLK_ESCAPE);
    EXPECT_FALSE(menu->visible());
}

TEST_F(SaveLoadMenuTest, ClosingClearsThePendingScreenshot) {
    bool captured = false;
    // The coroutine reaches its captures through this lambda object, so the lambda has to stay
    // alive until the capture has finished. As a local of the test it does.
    auto capture = [&]() -> engine::Task<> {
        auto task = saves->capture_screenshot();
        captured = co_await std::move(task) == game::CaptureResult::Ok;
    };
    // Starts the capture from inside a frame, and once only, so later steps do not begin another.
    tree->process_frame.connect_once([&] { engine::start(capture()); });
    ASSERT_TRUE(step_until([&] { return captured; }));
    open(SaveLoadMenu::SAVE);
    // Opening must leave the screenshot alone, since a save from the menu may still need it.
    // Closing is what drops it.
    ASSERT_TRUE(saves->has_pending_screenshot());
    click(part(menu, "Return"));
    EXPECT_FALSE(menu->visible());
    EXPECT_FALSE(saves->has_pending_screenshot());
}

TEST_F(SaveLoadMenuTest, PlaceholderSlotsOfTheScreenFileAreFreed) {
    open(SaveLoadMenu::LOAD);
    auto* container = part(menu, "SlotContainer");
    auto* placeholder = container->add_new_child<engine::Control>("DesignSlot");
    // The id is kept because the pointer is of no use once the node is freed; asking about an id
    // still works then.
    engine::ObjectId id = placeholder->object_id();
    // The menu is already open, so opening again also has to clear children that did not come from
    // its pool.
    menu->open(SaveLoadMenu::LOAD);
    EXPECT_FALSE(engine::is_instance_valid(id));
    EXPECT_EQ(container->child_count(), 10u);
}

// ---- The press and pointer table

TEST_F(SaveLoadMenuTest, SpecialSlotsInSaveModeAreShownDisabledWhileTheirDeleteButtonsWork) {
    struct Case {
        char const* page_button;
        int slot;
    };
    for (Case c : { Case { "AutoSave", 103 }, Case { "QuickSave", 110 } }) {
        SCOPED_TRACE(c.page_button);
        write_record(c.slot);
        open(SaveLoadMenu::SAVE);
        click(part(menu, c.page_button));
        SaveLoadSlot* widget = slot_widget(c.slot);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(text_of(widget, "Content"), "第" + std::to_string(c.slot) + "格的台词。");
        EXPECT_TRUE(part(widget, "Thumbnail")->visible());
        EXPECT_TRUE(widget->disabled());
        EXPECT_EQ(widget->mouse_filter(), engine::MouseFilter::Ignore);
        // Slots 104 and 111 have no record here, so the rule depends on the kind of slot and not
        // on its content.
        EXPECT_TRUE(slot_widget(c.slot + 1)->disabled()); // empty ones too

        // The pointer goes through it: no hover, no selection, no save.
        click(widget);
        EXPECT_EQ(menu->selected_slot(), -1);
        EXPECT_FALSE(saves->is_processing());
        // A few more frames give a save wrongly begun by the click time to show before the record
        // is compared.
        step(3);
        EXPECT_EQ(saves->get_slot_info(c.slot).get("preview_text"), Value("第" + std::to_string(c.slot) + "格的台词。"));

        // The button is a control of its own, so it still takes the pointer although the slot
        // around it ignores it.
        click(widget->delete_button());
        EXPECT_FALSE(saves->has_save(c.slot));
        // Looked up again because deleting redraws the page, and another widget may serve the slot
        // now.
        EXPECT_TRUE(part(slot_widget(c.slot), "EmptySlot")->visible());
        menu->close();
    }
}

// In save mode the kind of slot decides: 100 and above is disabled and lets the pointer through,
// filled or not. In load mode the record decides: an empty slot is disabled but still takes the
// pointer.
TEST_F(SaveLoadMenuTest, PressAndPointerStateFollowsModeSlotAndRecord) {
    write_record(1);
    write_record(101);
    struct Case {
        int mode;
        int page;
        int slot;
        bool disabled;
        engine::MouseFilter pointer;
    };
    using engine::MouseFilter;
    for (Case c : {
             Case { SaveLoadMenu::SAVE, 0, 0, false, MouseFilter::Stop }, // empty manual
             Case { SaveLoadMenu::SAVE, 0, 1, false, MouseFilter::Stop }, // filled manual
             Case { SaveLoadMenu::SAVE, 10, 100, true, MouseFilter::Ignore },
             Case { SaveLoadMenu::SAVE, 10, 101, true, MouseFilter::Ignore },
             Case { SaveLoadMenu::LOAD, 0, 0, true, MouseFilter::Stop },
             Case { SaveLoadMenu::LOAD, 0, 1, false, MouseFilter::Stop },
             Case { SaveLoadMenu::LOAD, 10, 100, true, MouseFilter::Stop },
             Case { SaveLoadMenu::LOAD, 10, 101, false, MouseFilter::Stop },
         }) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " slot " + std::to_string(c.slot));
        open(c.mode);
        // Opening always starts on page 0, so the page has to be chosen afterwards; for page 0
        // this call changes nothing.
        menu->go_to_page(c.page);
        SaveLoadSlot* widget = slot_widget(c.slot);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->disabled(), c.disabled);
        EXPECT_EQ(widget->mouse_filter(), c.pointer);
        menu->close();
    }
}

// Uses a real save instead of a written record, because the load has to bring the runner back to a
// line it has really been on.
TEST_F(SaveLoadMenuTest, LoadingAFilledSlotClosesAtOnceAndEmptyOnesDoNothing) {
    ASSERT_TRUE(runner->start("prologue"));
    for (int i = 0; i < 3; ++i)
        runner->next_event();
    bool saved = false;
    auto save = [&]() -> engine::Task<> {
        auto task = saves->save_game(6);
        saved = co_await std::move(task);
    };
    tree->process_frame.connect_once([&] { engine::start(save()); });
    ASSERT_TRUE(step_until([&] { return saved; }));
    int const saved_line = runner->current_event_index();
    // Moves on from the saved line, so that the comparison at the end shows the load took the
    // runner back.
    runner->next_event();

    open(SaveLoadMenu::LOAD);
    // Slot 5 is empty and therefore disabled, so the click neither loads nor closes.
    click(slot_widget(5));
    EXPECT_TRUE(menu->visible());

    std::vector<int> loaded;
    saves->load_completed.connect([&](int slot) { loaded.push_back(slot); });
    click(slot_widget(6));
    // Checked before waiting for load_completed: the menu hides when the slot is pressed, not when
    // the load is done.
    EXPECT_FALSE(menu->visible());
    ASSERT_TRUE(step_until([&] { return !loaded.empty(); }));
    // Comparing the whole list also rules out a second load from the same click.
    EXPECT_EQ(loaded, std::vector<int> { 6 });
    EXPECT_EQ(tree->current_screen_file(), "scenes/game_scene");
    EXPECT_EQ(runner->current_event_index(), saved_line);
    // The layer went on living under the root; the menu only hid.
    EXPECT_TRUE(engine::is_instance_valid(menu->object_id()));
}

TEST_F(SaveLoadMenuTest, LoadAsksFirstWhenConfirmLoadIsOn) {
    write_record(4);
    settings->set_setting("confirm_load", true);
    open(SaveLoadMenu::LOAD);
    click(slot_widget(4));
    EXPECT_EQ(question(), "确定要读取该存档吗？");
    answer(false);
    EXPECT_TRUE(menu->visible());
    // The title screen was built in code and has no file, so an empty name means no load has
    // changed the screen.
    EXPECT_EQ(tree->current_screen_file(), "");
    // The slot has the keyboard focus back once the dialog has gone.
    EXPECT_EQ(gui->focused(), slot_widget(4));
}

// ---- Saving from the menu

TEST_F(SaveLoadMenuTest, SavingIntoASlotRedrawsThePageAndOverwritingAsksFirst) {
    ASSERT_TRUE(runner->start("prologue"));
    for (int i = 0; i < 2; ++i)
        runner->next_event();
    open(SaveLoadMenu::SAVE);
    click(slot_widget(4));
    EXPECT_EQ(menu->selected_slot(), 4);
    // The service works in the background, so the test waits for the record and for the service to
    // be idle before it saves into the same slot again.
    ASSERT_TRUE(step_until([&] { return saves->has_save(4) && !saves->is_processing(); }));
    // One more frame lets the page redraw with the new record.
    step();
    SaveLoadSlot* widget = slot_widget(4);
    EXPECT_FALSE(part(widget, "EmptySlot")->visible());
    EXPECT_EQ(text_of(widget, "Chapter"), "No.004 " + saves->get_slot_info(4).get("chapter_name").as_text());
    EXPECT_NE(text_of(widget, "Content"), "");
    std::string const first = saves->get_slot_info(4).get("preview_text").as_text();

    settings->set_setting("confirm_overwrite", true);
    // The second save must carry a different text, or an overwrite could not be told from the old
    // record. Six events at most are tried, and the assertion below stops the test if the text
    // never changed.
    for (int i = 0; i < 6 && runner->text() == first; ++i)
        runner->next_event();
    ASSERT_NE(runner->text(), first);
    click(slot_widget(4));
    EXPECT_EQ(question(), "该存档位置已有存档，确定要覆盖吗？");
    answer(false);
    // After a no, a save begun by mistake gets a few frames to show itself.
    step(5);
    EXPECT_EQ(saves->get_slot_info(4).get("preview_text").as_text(), first);

    click(slot_widget(4));
    answer(true);
    ASSERT_TRUE(step_until([&] { return saves->get_slot_info(4).get("preview_text").as_text() != first; }));
}

// The menu listens for failures as long as it exists, not just while it is visible, so a failed
// automatic save is logged too.
TEST_F(SaveLoadMenuTest, EverySaveFailureIsLoggedWhileTheMenuExists) {
    open(SaveLoadMenu::LOAD);
    menu->close();
    LogCapture log;
    // Emitting the signal by hand tests the listener without having to make a real save fail.
    saves->save_failed.emit(105, "截图失败");
    EXPECT_TRUE(log.contains(LogLevel::Error, "存档菜单: 存档失败 [slot 105] - 截图失败"));
}

// ---- Deleting

TEST_F(SaveLoadMenuTest, DeleteWithoutConfirmationRemovesTheSlotAndRedrawsThePage) {
    write_record(3);
    write_record(4);
    open(SaveLoadMenu::LOAD);
    click(slot_widget(3)->delete_button());
    EXPECT_TRUE(dialogs().empty());
    // No waiting is needed here: the delete has taken effect by the end of the click's single
    // frame.
    EXPECT_FALSE(saves->has_save(3));
    EXPECT_TRUE(saves->has_save(4));
    SaveLoadSlot* widget = slot_widget(3);
    EXPECT_TRUE(part(widget, "EmptySlot")->visible());
    EXPECT_EQ(text_of(widget, "EmptySlot"), "No.003");
    EXPECT_FALSE(part(widget, "Del")->visible());
    // The slot is empty now, and in load mode an empty slot cannot be pressed.
    EXPECT_TRUE(widget->disabled());
}

TEST_F(SaveLoadMenuTest, DeleteAsksFirstAndTheKeyboardCanDeleteToo) {
    write_record(7);
    settings->set_setting("confirm_delete", true);
    open(SaveLoadMenu::LOAD);
    slot_widget(7)->grab_focus();
    key(SDLK_DELETE);
    EXPECT_EQ(question(), "确定要删除该存档吗？此操作不可恢复。");
    answer(false);
    EXPECT_TRUE(saves->has_save(7));
    EXPECT_EQ(gui->focused(), slot_widget(7));
    // No new grab_focus is needed, because refusing handed the focus back to slot 7 and the key
    // acts on the focused slot.
    key(SDLK_DELETE);
    answer(true);
    EXPECT_FALSE(saves->has_save(7));
    EXPECT_TRUE(part(slot_widget(7), "EmptySlot")->visible());
}

// The slot number has to be fixed when the button is pressed. The widget for slot 2 serves slot 12
// after the page turn, so reading the number from it at the time of the answer would delete the
// wrong record.
TEST_F(SaveLoadMenuTest, DeleteConfirmedAfterThePageChangedRemovesTheSlotThatWasPressed) {
    write_record(2);
    write_record(12);
    settings->set_setting("confirm_delete", true);
    open(SaveLoadMenu::LOAD);
    SaveLoadSlot* widget = slot_widget(2);
    click(widget->delete_button());
    ASSERT_EQ(dialogs().size(), 1u);
    // Something redraws the menu while the question waits: the widget now shows page 1.
    menu->go_to_page(1);
    answer(true);
    EXPECT_FALSE(saves->has_save(2));
    EXPECT_TRUE(saves->has_save(12));
    // Slot 12 must still be drawn as filled, not merely survive on disk.
    EXPECT_FALSE(part(slot_widget(12), "EmptySlot")->visible());
}

// ---- Refresh

TEST_F(SaveLoadMenuTest, ARefreshAskedForDuringARefreshIsDropped) {
    write_record(5);
    open(SaveLoadMenu::LOAD);
    int asked = 0;
    // Runs in the middle of a refresh, once for each widget that enters. If the inner call were
    // carried out, it would rebuild the page inside its own rebuild and the count would go beyond
    // ten.
    part(menu, "SlotContainer")->child_entered.connect([&](engine::Node*) {
        ++asked;
        EXPECT_TRUE(menu->is_refreshing());
        menu->refresh_ui();
    });
    menu->refresh_ui();
    EXPECT_EQ(asked, 10);
    // The flag must be cleared at the end, or later refreshes would be dropped as well.
    EXPECT_FALSE(menu->is_refreshing());
    EXPECT_EQ(slot_ids(*menu), range(0, 10));
    EXPECT_EQ(part(menu, "SlotContainer")->child_count(), 10u);
    EXPECT_EQ(menu->pool_size(), 0u);
    // Widgets back in the pool hear nothing from the page any more.
    menu->close();
    EXPECT_EQ(menu->pool_size(), 10u);
}

// A refresh takes the widgets out of the container and so loses the focus, which the menu has to
// give back by slot number.
TEST_F(SaveLoadMenuTest, TheFocusedSlotKeepsTheFocusAcrossARefresh) {
    write_record(8);
    open(SaveLoadMenu::LOAD);
    slot_widget(8)->grab_focus();
    EXPECT_EQ(menu->selected_slot(), 8);
    // Selects without moving the focus, so focus 8 and selection 2 differ. Focusing a slot
    // normally selects it; if that happened when the focus is handed back, the selection would
    // jump to 8.
    menu->select_slot(2);
    menu->refresh_ui();
    EXPECT_EQ(gui->focused(), slot_widget(8));
    // Handing the focus back is no new selection.
    EXPECT_EQ(menu->selected_slot(), 2);
}
