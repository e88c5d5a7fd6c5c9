// Headless interaction with the scrolling views, the file dialog and particles.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "engine/io/screen_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/widgets/file_dialog.h"
#include "engine/ui/widgets/option_button.h"
#include "engine/ui/widgets/particles.h"
#include "engine/ui/widgets/scroll_container.h"
#include "engine/ui/widgets/virtual_list.h"
#include "tests/support/fixtures.h"
#include "widget_fixture.h"

using namespace engine;

namespace {

class Views : public xingye_test::WidgetTest { };

// A row that records what it was told to show.
class RecordingRow final : public Control, public VirtualListRow {
public:
    // Stores the index and text of the latest binding, so a test can tell whether a reused row was
    // really given its new data.
    void configure_item(int index, Value const& data) override {
        item_index = index;
        text = data.as_text();
        ++configured;
    }
    // -1 marks a row that has not been bound yet.
    int item_index { -1 };
    std::string text;
    int configured { 0 };
};

// Each text carries its own index, which shows which entry a row control was given.
List numbered_rows(int count) {
    List rows;
    for (int i = 0; i < count; ++i)
        rows.push_back("row " + std::to_string(i));
    return rows;
}

} // namespace

TEST_F(Views, ScrollContainerWheelDragAndRangeKeeping) {
    auto* scroll = add<ScrollContainer>(Rect2(100, 100, 400, 300));
    auto* content = scroll->add_new_child<Control>("Content");
    content->set_custom_minimum_size({ 0, 1000 });
    // Pass lets wheel and press events over the content go on to the container around it.
    content->set_mouse_filter(MouseFilter::Pass);
    int started = 0, ended = 0;
    scroll->scroll_started.connect([&] { ++started; });
    scroll->scroll_ended.connect([&] { ++ended; });
    // Layout runs in the frame, so bar visibility, scroll range and content size are read after
    // it.
    frame();
    EXPECT_TRUE(scroll->is_vertical_bar_shown());
    EXPECT_FALSE(scroll->is_horizontal_bar_shown());
    EXPECT_EQ(scroll->max_scroll_vertical(), 700);
    // The bar takes room: the content is as wide as the view beside it.
    EXPECT_FLOAT_EQ(content->size().x, 400 - 12);

    // Two notches move 160, so one is worth 80. The content shifts up by the same amount.
    wheel({ 200, 200 }, false, 2);
    EXPECT_EQ(scroll->scroll_vertical(), 160);
    EXPECT_FLOAT_EQ(content->position().y, -160);
    // Five notches up would be 400, more than the 160 scrolled, so the offset stops at 0.
    wheel({ 200, 200 }, true, 5);
    EXPECT_EQ(scroll->scroll_vertical(), 0);

    // The content follows the pointer: 200 up gives an offset of 200, with no drag threshold taken
    // off. The four motions of the drag count as one scroll, with one start and one end.
    drag({ 200, 350 }, { 200, 150 });
    EXPECT_EQ(scroll->scroll_vertical(), 200);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 1);
    click({ 200, 200 }); // a plain click is no drag
    EXPECT_EQ(started, 1);

    // The setter clamps to content minus view, 1000 - 300 = 700.
    scroll->set_scroll_vertical(5000);
    EXPECT_EQ(scroll->scroll_vertical(), 700);
    // The new range is 500 - 300 = 200. It takes effect in the next frame, where layout sees the
    // changed minimum size.
    content->set_custom_minimum_size({ 0, 500 }); // shorter content pulls the offset back
    frame();
    EXPECT_EQ(scroll->scroll_vertical(), 200);
    // Content shorter than the view leaves nothing to scroll, so the offset goes to 0 and the bar
    // is hidden.
    content->set_custom_minimum_size({ 0, 100 });
    frame();
    EXPECT_EQ(scroll->scroll_vertical(), 0);
    EXPECT_FALSE(scroll->is_vertical_bar_shown());
}

TEST_F(Views, ScrollContainerBarDragAndHorizontalAndFollowFocus) {
    auto* scroll = add<ScrollContainer>(Rect2(0, 0, 400, 300));
    auto* content = scroll->add_new_child<Control>("Content");
    content->set_custom_minimum_size({ 800, 1200 });
    scroll->set_follow_focus(true);
    auto* far = content->add_new_child<Button>("Far", "far");
    far->set_rect(Rect2(500, 1000, 100, 40));
    frame();
    ASSERT_TRUE(scroll->is_horizontal_bar_shown());

    // Dragging the vertical grabber to the bottom of its track reaches the end.
    Rect2 bar = scroll->vertical_bar_rect();
    // Adding 6 aims at the middle of the 12 wide bar, and y = 5 lies on the grabber while the
    // offset is 0. The end at 600 is well past the 300 high container, so the grabber is pushed
    // against the end of its track.
    drag({ bar.position.x + 6, 5 }, { bar.position.x + 6, 600 });
    EXPECT_EQ(scroll->scroll_vertical(), scroll->max_scroll_vertical());

    // Back to the top first, so that the button is out of view when it takes the focus.
    scroll->set_scroll_vertical(0);
    far->grab_focus();
    frame();
    // The button spans y 1000 to 1040 and x 500 to 600. An offset up to 1000 keeps its top in
    // view, and one of at least 1040 minus the view height keeps its bottom in view. The view size
    // is asked for because the bars take part of the 400 x 300.
    EXPECT_LE(scroll->scroll_vertical(), 1000);
    EXPECT_GE(scroll->scroll_vertical(), 1040 - int(scroll->viewport_size().y));
    EXPECT_GE(scroll->scroll_horizontal(), 600 - int(scroll->viewport_size().x));

    // Disabling an axis also drops the offset that following the focus left on it.
    scroll->set_horizontal_scroll_mode(ScrollMode::Disabled);
    frame();
    EXPECT_EQ(scroll->scroll_horizontal(), 0);
}

TEST_F(Views, VirtualListBuildsOnlyVisibleRowsAndReusesThem) {
    auto* list = add<VirtualList>(Rect2(100, 100, 600, 400));
    list->set_fixed_row_height(95);
    int made = 0;
    // Counts the controls really created, which tells reuse of a row from building a new one.
    list->set_row_factory([&] {
        ++made;
        return std::make_unique<RecordingRow>();
    });
    list->set_rows(numbered_rows(1000));
    frame();
    EXPECT_EQ(list->row_count(), 1000);
    EXPECT_EQ(list->built_row_count(), 5); // 400 / 95 = 4.2 rows in view
    EXPECT_EQ(made, 5);
    auto* first = dynamic_cast<RecordingRow*>(list->row_control(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "row 0");
    EXPECT_FLOAT_EQ(list->row_control(3)->position().y, 285);

    // 20 notches of 80 give 1600. The view then covers 1600 to 2000, which is rows 16 (1600 / 95 =
    // 16.8) to 21 (2000 / 95 = 21.05). That is six rows, so one control is added to the five there
    // were.
    wheel({ 300, 300 }, false, 20); // far down
    EXPECT_EQ(list->scroll_vertical(), 1600);
    // Off the row grid a view shows parts of one more row: never more than 6.
    EXPECT_EQ(list->built_row_count(), 6);
    EXPECT_EQ(made, 6);
    auto* shown = dynamic_cast<RecordingRow*>(list->row_control(17));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->item_index, 17);
    EXPECT_EQ(shown->text, "row 17");
    // A row scrolled out of view has no control, so callers of row_control must expect null.
    EXPECT_EQ(list->row_control(0), nullptr);

    // The last row cannot come to the top of the view, so the offset stops at the maximum.
    list->scroll_to_row(999);
    EXPECT_EQ(list->scroll_vertical(), list->max_scroll());
    EXPECT_EQ(list->max_scroll(), 95000 - 400);
    EXPECT_TRUE(list->row_control(999));

    // Emptying the list resets the offset and hides the row controls. They stay in the pool as
    // children, which is why visibility is counted here and not the number of children.
    list->set_rows({});
    EXPECT_EQ(list->scroll_vertical(), 0);
    int visible = 0;
    for (Node* child : list->children())
        visible += static_cast<Control*>(child)->visible();
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(made, 6);
}

TEST_F(Views, VirtualListDragScrollsAndNoticesIt) {
    auto* list = add<VirtualList>(Rect2(0, 0, 600, 400));
    list->set_row_factory([] {
        auto row = std::make_unique<RecordingRow>();
        // Pass lets a press that lands on a row reach the list, which does the scrolling.
        row->set_mouse_filter(MouseFilter::Pass);
        return row;
    });
    list->set_rows(numbered_rows(100));
    int notices = 0;
    list->scroll_started.connect([&] { ++notices; });
    // A pull of 300 arrives as four motions but must give a single notice.
    drag({ 200, 350 }, { 200, 50 });
    EXPECT_EQ(list->scroll_vertical(), 300);
    EXPECT_EQ(notices, 1);
}

TEST_F(Views, VirtualListRowsFromAScreenFile) {
    xingye_test::TempDir resources;
    resources.write("rows/item.json", R"({"type": "Label", "name": "Item", "properties": {"text": "x"}})");
    // The resources root is shared by the whole process, so it is saved here and put back at the
    // end. The screen cache is cleared at both changes, or a screen loaded under one root could be
    // served under the other.
    auto old_root = paths::resources_root();
    paths::set_resources_root(resources.path());
    screen_loader::clear_cache();

    auto* list = add<VirtualList>(Rect2(0, 0, 600, 200));
    // A Label does not implement VirtualListRow, so this callback puts the data into the row. The
    // cast holds because rows/item has a Label at its root.
    list->set_row_configurator([](Control& row, int, Value const& data) {
        static_cast<Label&>(row).set_text(data.as_text());
    });
    list->set_row_screen("rows/item");
    list->set_rows(numbered_rows(10));
    // No frame runs after set_rows, so the rows must already be built at this point.
    EXPECT_EQ(list->built_row_count(), 5);
    auto* label = dynamic_cast<Label*>(list->row_control(4));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "row 4");

    LogCapture log;
    auto* broken = add<VirtualList>(Rect2(0, 300, 600, 200));
    broken->set_row_screen("rows/missing");
    broken->set_rows(numbered_rows(10));
    frame();
    // Scrolling asks for rows again. The failed load must not be retried or logged a second time,
    // which the error count below checks.
    broken->set_scroll_vertical(40);
    EXPECT_EQ(broken->built_row_count(), 0);
    EXPECT_EQ(log.count(LogLevel::Error), 2u); // the loader's line and the list's, once
    paths::set_resources_root(old_root);
    screen_loader::clear_cache();
}

TEST_F(Views, FileDialogNavigatesFiltersAndChooses) {
    xingye_test::TempDir dir;
    dir.write("bg/sky.png", "x");
    dir.write("bg/notes.txt", "x");
    // The upper case extension is there to check that filters ignore case.
    dir.write("bg/deep/moon.JPG", "x");
    auto* dialog = add<FileDialog>(Rect2(0, 0, 1000, 700));
    dialog->set_access(FileDialogAccess::FileSystem);
    dialog->set_current_dir((dir / "bg").string());
    // Patterns stand before the semicolon, separated by commas, and the label after it. The first
    // filter added is the active one.
    dialog->add_filter("*.png ; PNG");
    dialog->add_filter("*.jpg,*.jpeg ; JPEG");
    std::string chosen;
    int cancels = 0;
    dialog->file_selected.connect([&](std::string const& path) { chosen = path; });
    dialog->canceled.connect([&] { ++cancels; });
    dialog->popup_centered();
    frame();
    EXPECT_TRUE(dialog->visible());
    // (1920 - 1000) / 2 = 460 and (1080 - 700) / 2 = 190.
    EXPECT_EQ(dialog->position(), Vec2(460, 190));

    auto const& entries = dialog->browser().entries();
    // Folders come before files and are not filtered, while notes.txt fails the PNG filter.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "deep");
    EXPECT_EQ(entries[1].name, "sky.png");
    EXPECT_EQ(dialog->file_list()->row_count(), 2);

    dialog->activate_entry(0);
    EXPECT_TRUE(dialog->browser().entries().empty()); // moon.JPG is not a PNG
    auto* filter = dynamic_cast<OptionButton*>(dialog->find_child("Filter"));
    ASSERT_TRUE(filter);
    // Down moves from the PNG entry to the JPEG one and Return picks it, which must list the
    // folder afresh.
    filter->show_popup();
    key(SDLK_DOWN);
    key(SDLK_RETURN);
    ASSERT_EQ(dialog->browser().entries().size(), 1u);

    // Two clicks on the row open it.
    Control* row = dialog->file_list()->row_control(0);
    ASSERT_TRUE(row);
    // The position is kept for both clicks: the first just selects the file, the second chooses it
    // and closes the dialog.
    Vec2 at = row->global_rect().center();
    click(at);
    EXPECT_EQ(dialog->current_file(), "moon.JPG");
    EXPECT_TRUE(chosen.empty());
    click(at);
    EXPECT_EQ(chosen, (dir / "bg/deep/moon.JPG").string());
    EXPECT_FALSE(dialog->visible());

    dialog->popup_centered();
    // The dialog kept its folder while hidden, so one step up leads from bg/deep to bg.
    EXPECT_TRUE(dialog->go_up());
    dialog->set_current_file("sky.png");
    // Replaces both earlier filters, so sky.png is matched by PNG again.
    dialog->set_filter_list(List { "*.png ; PNG" });
    dialog->confirm();
    EXPECT_EQ(chosen, (dir / "bg/sky.png").string());

    dialog->popup_centered();
    frame();
    key(SDLK_ESCAPE);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(dialog->visible());
}

TEST_F(Views, FileDialogOverResourcesStaysInside) {
    xingye_test::TempDir resources;
    resources.write("assets/bg/a.png", "x");
    auto old_root = paths::resources_root();
    paths::set_resources_root(resources.path());
    auto* dialog = add<FileDialog>(Rect2(0, 0, 1000, 700));
    dialog->set_access(FileDialogAccess::Resources);
    dialog->set_current_dir("assets/bg");
    EXPECT_EQ(dialog->current_dir(), "assets/bg");
    // Two steps use up both parts of assets/bg, so a third has nowhere to go and returns false.
    EXPECT_TRUE(dialog->go_up());
    EXPECT_TRUE(dialog->go_up());
    EXPECT_EQ(dialog->current_dir(), "");
    EXPECT_FALSE(dialog->go_up());
    // A path that climbs above the root must end at the same place as the steps up did.
    dialog->set_current_dir("../..");
    EXPECT_EQ(dialog->current_dir(), "");
    paths::set_resources_root(old_root);
}

TEST_F(Views, ParticlesRunInTheTreeAndAnnounceTheEndOfAOneShot) {
    auto* particles = add<Particles>(Rect2(0, 0, 100, 100));
    particles->set_amount(10);
    particles->set_lifetime(0.5);
    particles->set_one_shot(true);
    // With full explosiveness all 10 particles spawn in the first frame.
    particles->set_explosiveness(1);
    int finished = 0;
    particles->finished.connect([&] { ++finished; });
    frame();
    EXPECT_EQ(particles->simulation().active_count(), 10);
    // 60 frames are 1 s, twice the lifetime, so the run is over well before the loop ends.
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(particles->emitting());
    // Idle once over: no more frames are asked for.
    uint64_t drawn = tree.drawn_frame_count();
    for (int i = 0; i < 5; ++i)
        frame();
    // One more drawn frame is allowed for a redraw that was already pending.
    EXPECT_LE(tree.drawn_frame_count(), drawn + 1);

    particles->restart();
    frame();
    EXPECT_EQ(particles->simulation().active_count(), 10);
}

TEST_F(Views, ParticlesColourRampFromScreenFileForm) {
    LogCapture log;
    auto* particles = add<Particles>(Rect2(0, 0, 100, 100));
    // Each entry is a pair of position and colour. The plain string is dropped with one error, and
    // the valid pairs around it are kept.
    particles->set_color_ramp_list(List { List { 0.0, "#ffffff00" }, List { 0.5, "#ffffff" }, "bad" });
    EXPECT_EQ(particles->color_ramp().stops().size(), 2u);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    auto round_trip = particles->color_ramp_list();
    ASSERT_EQ(round_trip.size(), 2u);
    EXPECT_DOUBLE_EQ(round_trip[1].as_list()[0].as_real(), 0.5);
}
