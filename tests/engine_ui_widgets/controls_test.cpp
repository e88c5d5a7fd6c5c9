// Headless interaction with the input widgets: clicks, drags, the wheel and keys.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include "engine/ui/widgets/check_box.h"
#include "engine/ui/widgets/check_button.h"
#include "engine/ui/widgets/h_slider.h"
#include "engine/ui/widgets/line_edit.h"
#include "engine/ui/widgets/option_button.h"
#include "engine/ui/widgets/progress_bar.h"
#include "engine/ui/widgets/tab_bar.h"
#include "engine/ui/widgets/tab_container.h"
#include "widget_fixture.h"

using namespace engine;

namespace {

class Controls : public xingye_test::WidgetTest { };

} // namespace

TEST_F(Controls, SliderFollowsClickDragWheelAndKeys) {
    // 424 wide with a 24 px grabber: the track runs from x 112 to 512, 4 px per unit.
    auto* slider = add<HSlider>(Rect2(100, 100, 424, 40));
    std::vector<double> changes;
    slider->value_changed.connect([&](double v) { changes.push_back(v); });
    int drags_ended = 0;
    // Adding the bool counts only the drags that changed the value.
    slider->drag_ended.connect([&](bool changed) { drags_ended += changed; });

    // 200 px along the track at 4 px per unit gives 50.
    click({ 112 + 200, 120 });
    EXPECT_EQ(slider->value(), 50);
    EXPECT_TRUE(slider->has_focus());

    // The grabber is at x 312 after the click, and dragging it 100 px to the right adds 25 units.
    drag({ 312, 120 }, { 412, 120 });
    EXPECT_EQ(slider->value(), 75);
    EXPECT_EQ(drags_ended, 2); // the click that moved the grabber was a short drag too
    drag({ 412, 120 }, { 900, 130 }); // past the end: clamped
    EXPECT_EQ(slider->value(), 100);

    // With false the wheel lowers the value, by one step per notch: 100 - 3 = 97.
    wheel({ 300, 120 }, false, 3);
    EXPECT_EQ(slider->value(), 97);
    key(SDLK_LEFT);
    EXPECT_EQ(slider->value(), 96);
    key(SDLK_RIGHT);
    key(SDLK_END);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(changes.front(), 50);
    EXPECT_EQ(changes.back(), 100);

    size_t before = changes.size();
    // The first call changes the value silently and the second sets the same value again, so
    // neither may add to the recorded changes.
    slider->set_value_no_signal(10);
    slider->set_value(10); // unchanged: no signal
    EXPECT_EQ(changes.size(), before);
    slider->set_editable(false);
    // This spot stands for 75 on the track. The value must stay 10 because a slider that is not
    // editable ignores the player.
    click({ 112 + 300, 120 });
    EXPECT_EQ(slider->value(), 10);
}

TEST_F(Controls, SliderStepSnapsPlayerInput) {
    auto* slider = add<HSlider>(Rect2(100, 100, 424, 40));
    slider->set_step(25);
    click({ 112 + 130, 120 }); // 32.5 -> 25
    EXPECT_EQ(slider->value(), 25);
    // The wheel moves by the slider's step, so one notch goes from 25 to 50, not to 26.
    wheel({ 300, 120 }, true);
    EXPECT_EQ(slider->value(), 50);
}

TEST_F(Controls, CheckBoxAndSwitchToggleOnClick) {
    auto* box = add<CheckBox>(Rect2(100, 100, 300, 40));
    box->set_text("自动存档 Autosave");
    auto* sw = add<CheckButton>(Rect2(100, 200, 300, 40));
    std::vector<bool> states;
    box->toggled.connect([&](bool on) { states.push_back(on); });
    // Two clicks on the same spot switch the box on and off again, and each must send toggled with
    // the new state.
    click({ 120, 120 });
    click({ 120, 120 });
    EXPECT_EQ(states, (std::vector<bool> { true, false }));
    click({ 130, 220 });
    EXPECT_TRUE(sw->button_pressed());
    sw->set_pressed_no_signal(false);
    EXPECT_FALSE(sw->button_pressed());
    EXPECT_GT(box->minimum_size().x, 150); // the text is measured beside the box
}

TEST_F(Controls, OptionButtonPressedRunsBeforeTheListOpensAndKeysPick) {
    auto* option = add<OptionButton>(Rect2(100, 100, 300, 48));
    option->add_item("旧的 old");
    option->select(0);
    int refills = 0;
    // Starts as true so that the later check can pass only if the handler ran and found the list
    // closed.
    bool open_during_pressed = true;
    // The handler rebuilds the items while the button is being pressed. The list opens after it
    // returns, so it must show the three new entries and not the old one.
    option->pressed.connect([&] {
        open_during_pressed = option->is_popup_open();
        ++refills;
        option->clear();
        option->add_item("[默认]");
        option->add_item("--以下为扫描到的字体--");
        option->set_item_disabled(1, true);
        // The second argument is the item's id, which is separate from its index: picking this
        // entry reports index 2 and id 42.
        option->add_item("Noto Sans", 42);
        option->select(0);
    });
    std::vector<int> picked;
    option->item_selected.connect([&](int index) { picked.push_back(index); });

    click({ 200, 124 });
    EXPECT_EQ(refills, 1);
    EXPECT_FALSE(open_during_pressed);
    ASSERT_TRUE(option->is_popup_open());
    EXPECT_EQ(option->item_count(), 3);
    // The list opens with the selected item highlighted, which is the 0 chosen at the end of the
    // handler.
    EXPECT_EQ(option->popup_list()->highlighted(), 0);

    key(SDLK_DOWN); // skips the disabled entry
    EXPECT_EQ(option->popup_list()->highlighted(), 2);
    key(SDLK_RETURN);
    frame();
    EXPECT_FALSE(option->is_popup_open());
    EXPECT_EQ(picked, (std::vector<int> { 2 }));
    EXPECT_EQ(option->selected(), 2);
    EXPECT_EQ(option->selected_id(), 42);
    EXPECT_EQ(option->text(), "Noto Sans");
    EXPECT_TRUE(option->has_focus());

    option->select(1);
    EXPECT_EQ(picked.size(), 1u); // select() is silent
}

TEST_F(Controls, OptionListPicksByClickAndClosesOnAPressOutside) {
    auto* option = add<OptionButton>(Rect2(100, 100, 300, 48));
    // An item can be a plain string or a Dict that also carries an id or a disabled flag.
    option->set_item_list(List { "窗口模式", Dict { { "text", "无边框全屏" }, { "id", 7 } },
        Dict { { "text", "独占全屏" }, { "disabled", true } } });
    int picks = 0;
    option->item_selected.connect([&](int) { ++picks; });
    click({ 200, 124 });
    ASSERT_TRUE(option->is_popup_open());
    Rect2 list = option->popup_list()->global_rect();
    EXPECT_GE(list.position.y, 148); // below the button
    float row = option->popup_list()->row_height();

    // Rows are found from the list's real position and row height: 2.5 rows down is the middle of
    // the third entry, 1.5 rows the middle of the second. The press on the disabled row must
    // neither close the list nor count as a pick.
    click({ list.position.x + 50, list.position.y + 4 + row * 2.5f }); // the disabled row
    EXPECT_TRUE(option->is_popup_open());
    click({ list.position.x + 50, list.position.y + 4 + row * 1.5f });
    frame();
    EXPECT_EQ(option->selected(), 1);
    EXPECT_EQ(option->selected_id(), 7);
    EXPECT_EQ(picks, 1);

    click({ 200, 124 });
    ASSERT_TRUE(option->is_popup_open());
    // This point is far from both the button and the list. The press closes the list and leaves
    // the choice as it was, so picks stays 1.
    click({ 1500, 900 });
    frame();
    EXPECT_FALSE(option->is_popup_open());
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(option->item_list()[1]["id"].as_int(), 7);
}

TEST_F(Controls, LineEditTypesAsciiEditsAtTheCaretAndSubmits) {
    auto* edit = add<LineEdit>(Rect2(100, 100, 400, 48));
    std::vector<std::string> changes;
    edit->text_changed.connect([&](std::string const& t) { changes.push_back(t); });
    std::string submitted;
    edit->text_submitted.connect([&](std::string const& t) { submitted = t; });

    click({ 300, 124 });
    ASSERT_TRUE(edit->has_focus());
    key(SDLK_a, MOD_SHIFT);
    key(SDLK_b);
    key(SDLK_1, MOD_SHIFT);
    key(SDLK_SPACE);
    EXPECT_EQ(edit->text(), "Ab! ");
    key(SDLK_BACKSPACE);
    key(SDLK_HOME);
    key(SDLK_RIGHT);
    // Backspace removed the trailing space, then Home and Right put the caret between A and b. The
    // caret counts characters, so it moves from 1 to 2 although the inserted one takes three bytes
    // in UTF-8.
    edit->insert_text_at_caret("星");
    EXPECT_EQ(edit->text(), "A星b!");
    EXPECT_EQ(edit->caret_column(), 2);
    key(SDLK_DELETE);
    EXPECT_EQ(edit->text(), "A星!");
    key(SDLK_c, MOD_CTRL); // a shortcut types nothing
    EXPECT_EQ(edit->text(), "A星!");
    key(SDLK_RETURN);
    EXPECT_EQ(submitted, "A星!");
    // Four typed characters, the backspace, the inserted character and the delete make seven.
    // Moving the caret, the shortcut and Return change no text and send nothing.
    EXPECT_EQ(changes.size(), 7u);

    // The text already has three characters, so the limit is reached and the next key is dropped.
    // By bytes it would be five.
    edit->set_max_length(3);
    edit->set_caret_column(3);
    key(SDLK_z);
    EXPECT_EQ(edit->text(), "A星!");
    click({ 102, 124 }); // a click at the far left puts the caret first
    EXPECT_EQ(edit->caret_column(), 0);
}

TEST(AsciiForKey, Table) {
    // An expected value of 0 means that the key types nothing. Return and Delete need their own
    // rows because their SDL key codes are ASCII control codes, which must not end up in the text.
    struct Row { int32_t key; uint16_t mods; char expected; };
    Row const rows[] = {
        { SDLK_a, MOD_NONE, 'a' }, { SDLK_a, MOD_SHIFT, 'A' }, { SDLK_2, MOD_SHIFT, '@' },
        { SDLK_SLASH, MOD_SHIFT, '?' }, { SDLK_QUOTE, MOD_SHIFT, '"' }, { SDLK_SPACE, MOD_SHIFT, ' ' },
        { SDLK_a, MOD_CTRL, 0 }, { SDLK_RETURN, MOD_NONE, 0 }, { SDLK_F1, MOD_NONE, 0 }, { SDLK_DELETE, MOD_NONE, 0 },
    };
    for (auto const& row : rows)
        EXPECT_EQ(ascii_for_key(row.key, row.mods), row.expected) << key_name(row.key);
}

TEST_F(Controls, TabContainerShowsOnePageAndSwitchesByClickAndKeys) {
    auto* tabs = add<TabContainer>(Rect2(100, 100, 800, 500));
    for (char const* name : { "系统", "游戏", "文本" })
        tabs->add_new_child<Control>(name);
    // An empty title falls back to the page's name, so tab 0 still shows its own. The list is
    // shorter than the number of pages, and the third tab stays in place.
    tabs->set_tab_titles(List { "", "Game 游戏" });
    tabs->set_tab_disabled(2, true);
    std::vector<int> changes;
    tabs->tab_changed.connect([&](int t) { changes.push_back(t); });
    frame();

    EXPECT_EQ(tabs->tab_count(), 3);
    EXPECT_EQ(tabs->tab_title(0), "系统");
    EXPECT_EQ(tabs->tab_title(1), "Game 游戏");
    EXPECT_TRUE(tabs->tab_control(0)->visible());
    EXPECT_FALSE(tabs->tab_control(1)->visible());
    // The page sits below the tab row.
    EXPECT_GT(tabs->tab_control(0)->position().y, 30);

    // Click the middle of the second tab, found by probing the strip.
    Vec2 second;
    // Tab widths depend on the font, so the strip is clicked every 4 px until the second tab
    // answers. Clicks that land on the first tab send no signal, since it is already current; the
    // final list of changes relies on that.
    for (float x = 110; x < 700; x += 4) {
        click({ x, 110 });
        if (tabs->current_tab() == 1) {
            second = { x, 110 };
            break;
        }
    }
    ASSERT_EQ(tabs->current_tab(), 1);
    EXPECT_TRUE(tabs->tab_control(1)->visible());
    EXPECT_FALSE(tabs->tab_control(0)->visible());

    tabs->grab_focus();
    key(SDLK_RIGHT); // the third tab is disabled
    EXPECT_EQ(tabs->current_tab(), 1);
    key(SDLK_LEFT);
    EXPECT_EQ(tabs->current_tab(), 0);
    EXPECT_EQ(changes, (std::vector<int> { 1, 0 }));
}

TEST_F(Controls, TabBarClickAndRemoval) {
    auto* bar = add<TabBar>(Rect2(100, 100, 600, 50));
    bar->set_tab_titles(List { "One", "Two", "Three" });
    std::vector<int> changes;
    bar->tab_changed.connect([&](int t) { changes.push_back(t); });
    frame();
    // The strip is wider than its tabs. The minimum width ends where the last tab ends, so 5 px
    // less falls inside that tab and not on the empty space after it.
    float x = bar->global_rect().position.x + bar->minimum_size().x - 5;
    click({ x, 120 });
    EXPECT_EQ(bar->current_tab(), 2);
    // Removing a tab before the current one moves the index from 2 to 1, but the same tab stays
    // current, so no change is signalled.
    bar->remove_tab(0);
    EXPECT_EQ(bar->current_tab(), 1);
    EXPECT_EQ(bar->tab_title(1), "Three");
    // This removes the current tab itself. The selection falls back to index 0, and because
    // another tab is now current, tab_changed is sent with 0.
    bar->remove_tab(1);
    EXPECT_EQ(bar->current_tab(), 0);
    EXPECT_EQ(changes, (std::vector<int> { 2, 0 }));
}

TEST_F(Controls, ProgressBarReportsItsInputForSeeking) {
    auto* bar = add<ProgressBar>(Rect2(100, 100, 400, 30));
    bar->set_value(25);
    EXPECT_DOUBLE_EQ(bar->ratio(), 0.25);
    // The handler turns a press into a value using the position inside the bar: x 400 on screen is
    // 300 of 400 px, which gives 75. The release is ignored.
    bar->input_received.connect([&](InputEvent const& e) {
        if (e.is_mouse_button() && e.pressed)
            bar->set_value(e.position.x / bar->size().x * 100);
    });
    click({ 400, 110 });
    EXPECT_DOUBLE_EQ(bar->value(), 75);
}
