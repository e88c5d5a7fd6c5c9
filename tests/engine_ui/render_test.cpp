// What the renderer puts on screen: tints, transforms, clips, idle frames;
// theme lookup; and a screenshot of both themes to look at.
#include <filesystem>

#include <SDL2/SDL_keycode.h>

#include "tests/engine_ui/ui_fixture.h"

#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/io/paths.h"
#include "tests/support/fixtures.h"
#include "engine/render/image_codec.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/layer.h"
#include "engine/ui/panel.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/theme.h"

using namespace engine;
using xingye_test::near_color;
using xingye_test::UiTest;

namespace {

// The parent's own pixel takes both tints: (1, 0.5, 0.5) times (0.5, 1, 1) is (0.5, 0.5, 0.5). The
// child takes the parent's modulate but not its self_modulate, so its white turns into (1, 0.5,
// 0.5).
TEST_F(UiTest, ModulateIsInheritedButSelfModulateIsNot) {
    auto* parent = add<ColorRect>("Parent", Color(1, 1, 1, 1));
    parent->set_rect(Rect2(0, 0, 200, 200));
    parent->set_modulate(Color(1, 0.5f, 0.5f, 1));
    parent->set_self_modulate(Color(0.5f, 1, 1, 1));
    auto* child = parent->add_new_child<ColorRect>("Child", Color(1, 1, 1, 1));
    // Child rects are relative to the parent, which sits at the origin here, so (120, 120) falls
    // on the child and (20, 20) on the parent alone.
    child->set_rect(Rect2(100, 100, 50, 50));
    EXPECT_TRUE(near_color(pixel(20, 20), Color(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(near_color(pixel(120, 120), Color(1, 0.5f, 0.5f)));
}

TEST_F(UiTest, RotationTurnsAboutThePivot) {
    auto* bar = add<ColorRect>("Bar", Color(0, 1, 0, 1));
    bar->set_rect(Rect2(500, 500, 200, 20));
    // The pivot is given in the bar's own coordinates. (100, 10) is the middle of a 200 x 20 bar,
    // which lies at (600, 510) on screen and stays put while the bar turns.
    bar->set_pivot_offset({ 100, 10 });
    bar->set_rotation_degrees(90);
    // Upright now: x 590..610, y 410..610.
    EXPECT_TRUE(near_color(pixel(600, 430), Color(0, 1, 0)));
    EXPECT_TRUE(near_color(pixel(600, 590), Color(0, 1, 0)));
    // Both points lay inside the bar before the turn, so reading the clear colour there shows that
    // the unrotated shape is gone.
    EXPECT_TRUE(near_color(pixel(520, 510), Color(0, 0, 0)));
    EXPECT_TRUE(near_color(pixel(680, 510), Color(0, 0, 0)));
}

TEST_F(UiTest, ClipContentsCutsChildrenAndLayersStackByOrder) {
    auto* clip = add<Control>("Clip");
    clip->set_rect(Rect2(0, 0, 100, 100));
    // The child would cover 50..250 on both axes, but the clip leaves 50..100. (75, 75) is inside
    // both; (150, 150) is inside the child and outside the clip, so the background must show.
    clip->set_clip_contents(true);
    auto* inside = clip->add_new_child<ColorRect>("Inside", Color(1, 0, 0, 1));
    inside->set_rect(Rect2(50, 50, 200, 200));
    // The layer with the higher number is added first on purpose for this check: tree order alone
    // would put Low on top. The two rects overlap at (320, 320), where High must win, while (380,
    // 380) lies in Low's larger rect only.
    auto* high = add<Layer>("High", 3);
    auto* low = add<Layer>("Low", 2);
    high->add_new_child<ColorRect>("H", Color(0, 0, 1, 1))->set_rect(Rect2(300, 300, 50, 50));
    low->add_new_child<ColorRect>("L", Color(0, 1, 0, 1))->set_rect(Rect2(300, 300, 100, 100));
    EXPECT_TRUE(near_color(pixel(75, 75), Color(1, 0, 0)));
    EXPECT_TRUE(near_color(pixel(150, 150), Color(0, 0, 0)));
    EXPECT_TRUE(near_color(pixel(320, 320), Color(0, 0, 1)));
    EXPECT_TRUE(near_color(pixel(380, 380), Color(0, 1, 0)));
    // Within a layer, z_order beats tree order.
    auto* first = add<ColorRect>("First", Color(1, 1, 0, 1));
    first->set_rect(Rect2(600, 0, 50, 50));
    auto* second = add<ColorRect>("Second", Color(0, 1, 1, 1));
    second->set_rect(Rect2(600, 0, 50, 50));
    EXPECT_TRUE(near_color(pixel(610, 10), Color(0, 1, 1)));
    // Second covers the same rect and comes later in the tree, so it wins while both have equal
    // z_order. Raising First to 1 reverses that without moving it in the tree.
    first->set_z_order(1);
    EXPECT_TRUE(near_color(pixel(610, 10), Color(1, 1, 0)));
}

TEST_F(UiTest, StillScreenIsNotRedrawn) {
    auto* rect = add<ColorRect>("R", Color(1, 0, 0, 1));
    rect->set_rect(Rect2(0, 0, 10, 10));
    frame();
    frame();
    // The count is taken after two frames, so the drawing caused by adding the control is already
    // in it and the five idle frames must add nothing.
    uint64_t drawn = renderer->frames_drawn();
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(renderer->frames_drawn(), drawn);
    // One change must cost one drawn frame: the next step draws and the step after it is idle
    // again.
    rect->set_color(Color(0, 1, 0, 1));
    frame();
    EXPECT_EQ(renderer->frames_drawn(), drawn + 1);
    frame();
    EXPECT_EQ(renderer->frames_drawn(), drawn + 1);
    // A running tween keeps frames coming.
    auto tween = tree.create_tween();
    // The interval changes nothing on screen, so only the running tween can cause drawing. It
    // lasts about six steps of 1/60 s, so it is still running in both frames below, and the count
    // goes from drawn + 1 to drawn + 3.
    tween->tween_interval(0.1);
    frame();
    frame();
    EXPECT_EQ(renderer->frames_drawn(), drawn + 3);
}

TEST_F(UiTest, ThemeLookupGoesOverrideThenAncestorsThenProjectThenFallback) {
    // The sources are added from weakest to strongest: fallback, project default, ancestor theme,
    // override. Each new one must hide those before it, and removing the override must uncover the
    // ancestor's colour again.
    auto themed = std::make_shared<Theme>();
    themed->set_color("Label", "font_color", Color(1, 0, 0, 1));
    auto project = std::make_shared<Theme>();
    project->set_color("Label", "font_color", Color(0, 0, 1, 1));
    auto* root = add<Control>("Root");
    // Middle has no theme of its own, so the lookup from the label has to pass through it to reach
    // Root.
    auto* middle = root->add_new_child<Control>("Middle");
    auto* label = middle->add_new_child<Label>("L", "x");

    EXPECT_EQ(label->theme_color("font_color"), Theme::fallback().color("Label", "font_color"));
    Theme::set_project_default(project);
    EXPECT_EQ(label->theme_color("font_color"), Color(0, 0, 1, 1));
    root->set_theme(themed);
    EXPECT_EQ(label->theme_color("font_color"), Color(1, 0, 0, 1));
    label->add_theme_color_override("font_color", Color(0, 1, 0, 1));
    EXPECT_EQ(label->theme_color("font_color"), Color(0, 1, 0, 1));
    label->remove_theme_overrides("font_color");
    EXPECT_EQ(label->theme_color("font_color"), Color(1, 0, 0, 1));
    // The nearest theme's default font stands in for a pair it lacks.
    themed->set_default_font(FontFace::file("/nowhere/a.ttf"));
    // The theme on Root sets a colour for Label but no font, so its default font answers. Only the
    // stored path is compared.
    EXPECT_EQ(label->theme_font("font").path, "/nowhere/a.ttf");
    // The project default is static and outlives this test, so it must be cleared or later lookups
    // in the same process would still find the blue colour.
    Theme::set_project_default(nullptr);
}

TEST_F(UiTest, ChangingAThemeFontRestylesItsControlsNextFrame) {
    std::filesystem::path mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    // The width checks need a second font with clearly different letter widths, so the test is
    // skipped on a machine without this file.
    if (!std::filesystem::exists(mono))
        GTEST_SKIP() << "no second font here";
    auto theme = Theme::load("theme/Black_Theme");
    ASSERT_TRUE(theme);
    EXPECT_EQ(Theme::load("theme/Black_Theme"), theme); // one shared theme
    auto* screen = add<VBoxContainer>("Screen");
    screen->set_theme(theme);
    auto* label = screen->add_new_child<Label>("L", "iiiiiiii");
    // The container sizes the label during a frame, so each width below is read after a step, not
    // straight after the change.
    frame();
    float before = label->size().x;
    // Theme::load() hands out one shared object, so the font changed here would stay changed for
    // every other user of this theme. The old font is kept to be put back.
    FontFace saved = theme->font("Label", "font");
    theme->set_font("Label", "font", FontFace::file(mono.string()));
    frame();
    EXPECT_GT(label->size().x, before * 1.5f); // monospace i is much wider
    theme->set_font("Label", "font", saved);
    theme->set_font_size("Label", "font_size", 56);
    frame();
    // With the first font back and the size going from 28 to 56, the text should be about twice as
    // wide as before. The allowance is a fifth of the first width; a label that ignored the size
    // change would miss it by far.
    EXPECT_NEAR(label->size().x, before * 2, before * 0.2f);
    // Puts the shared theme back to 28, half of the 56 set above, for whoever loads it next.
    theme->set_font_size("Label", "font_size", 28);
}

TEST(ThemeFiles, MissingOrCorruptGiveOneErrorAndBuiltInLooks) {
    xingye_test::TempDir dir;
    dir.write("theme/Broken.json", "{ not json");
    // The resources root is process-wide. It points at the temporary folder for the failing loads
    // and must be restored before the shipped themes can be found further down.
    auto previous = paths::resources_root();
    paths::set_resources_root(dir.path());
    {
        LogCapture capture;
        EXPECT_EQ(Theme::load("theme/Broken"), nullptr);
        EXPECT_EQ(Theme::load("theme/Missing"), nullptr);
        // One corrupt and one absent file were loaded once each, so two errors in total means one
        // per failure.
        EXPECT_EQ(capture.count(LogLevel::Error), 2u);
        Label label("L", "x");
        // The same absent theme is now asked for through a control. This runs after the errors
        // were counted, so it checks only the result: the label still gets a font size, the
        // fallback's default.
        label.set_theme_path("theme/Missing");
        EXPECT_EQ(label.theme_font_size("font_size"), *Theme::fallback().default_font_size());
    }
    paths::set_resources_root(previous);
    // Both shipped themes load, with the CJK default font and button looks.
    for (auto name : { "theme/Black_Theme", "theme/White_Theme" }) {
        auto theme = Theme::load(name);
        ASSERT_TRUE(theme) << name;
        EXPECT_TRUE(theme->has_default_font());
        EXPECT_EQ(theme->default_font(), default_font_face());
        for (auto slot : { "normal", "hover", "pressed", "disabled", "focus" })
            EXPECT_TRUE(theme->style_box("Button", slot)) << name << " " << slot;
        // A font of its own for every (control kind, slot) pair a global font choice replaces.
        for (auto const& [kind, slot] : Theme::font_types)
            EXPECT_EQ(theme->own_font(kind, slot), default_font_face()) << name << " " << kind << "/" << slot;
    }
}

// A small screen in both themes, written to /tmp/ui_check.png for a look.
TEST_F(UiTest, ScreenshotOfBothThemes) {
    // The channels of this backdrop add up to 1.32, between the limits 0.6 and 2.4 used at the
    // end. A panel that failed to draw would therefore fail its brightness check in either theme.
    renderer->set_clear_color(Color(0.35f, 0.42f, 0.55f, 1));
    Button* hover_button = nullptr;
    Button* pressed_button = nullptr;
    int column = 0;
    for (auto name : { "theme/Black_Theme", "theme/White_Theme" }) {
        auto* panel = add<PanelContainer>(std::string("Panel") + char('A' + column));
        panel->set_theme_path(name);
        // The columns start at x 80 and 980, so the points (90, 90) and (990, 90) read at the end
        // lie 10 px inside the top left corner of each panel.
        panel->set_position({ 80.0f + 900.0f * float(column), 80 });
        panel->set_custom_minimum_size({ 760, 0 });
        auto* box = panel->add_new_child<VBoxContainer>("Box");
        box->add_new_child<Label>("Title", "星夜絮语 Starry Night Whispers");
        auto* body = box->add_new_child<Label>("Body", "他说：「这条路一直走下去，就能看见星星。」The quick brown fox jumps over the lazy dog.");
        body->set_autowrap(true);
        auto* rich = box->add_new_child<RichTextLabel>("Rich");
        rich->set_fit_content(true);
        rich->set_text("[b]粗体 Bold[/b] [i]斜体 italic[/i] [color=#e05050]红色 red[/color] [u]下划线[/u]");
        auto* row = box->add_new_child<HBoxContainer>("Row");
        auto* normal = row->add_new_child<Button>("Normal", "开始 Start");
        auto* hover = row->add_new_child<Button>("Hover", "悬停 Hover");
        auto* pressed = row->add_new_child<Button>("Pressed", "按下 Pressed");
        auto* disabled = row->add_new_child<Button>("Disabled", "禁用 Off");
        disabled->set_disabled(true);
        (void)normal;
        // The first column's buttons are kept for real pointer events after the loop. The second
        // column gets its looks without input: the hover style is put in place of the normal one,
        // and a toggle button is set pressed without a signal.
        if (column == 0) {
            hover_button = hover;
            pressed_button = pressed;
        } else {
            hover->add_theme_style_override("normal", hover->theme_style_box("hover"));
            pressed->set_toggle_mode(true);
            pressed->set_pressed_no_signal(true);
        }
        auto* focused = box->add_new_child<Button>("Focused", "焦点 Focus");
        focused->set_size_flags_horizontal(SIZE_SHRINK_BEGIN);
        if (column == 1)
            focused->grab_focus();
        ++column;
    }
    auto* sample = add<Panel>("Plain");
    sample->set_theme_path("theme/Black_Theme");
    sample->set_rect(Rect2(80, 700, 400, 200));
    sample->set_rotation_degrees(-4);
    // The containers place the buttons during a frame, so one must pass before global_rect() is
    // used to aim the pointer.
    frame();
    tree.push_input(InputEvent::mouse_motion(hover_button->global_rect().center(), {}));
    frame();
    Vec2 at = pressed_button->global_rect().center();
    // No release follows, so the button is still held down when the picture is taken.
    tree.push_input(InputEvent::mouse_button(MouseButton::Left, true, at));
    frame();
    tree.push_input(InputEvent::mouse_motion(at, {}));
    frame();
    // An unchanged screen is not redrawn, so a draw is requested along with the capture to make
    // sure the next frame has something to copy.
    renderer->request_capture();
    tree.request_draw();
    frame();
    Image const& shot = renderer->last_frame();
    // 1920 is the width of the fixture's headless device. The check is fatal because the code
    // below reads pixels at fixed positions.
    ASSERT_EQ(shot.width(), 1920);
    EXPECT_TRUE(save_png(shot, "/tmp/ui_check.png"));
    // The black panel is dark, the white one light.
    auto lum = [&](Vec2 p) {
        Color c = shot.color_at(int(p.x), int(p.y));
        // The sum runs from 0 for black to 3 for white, so the limits 0.6 and 2.4 stand for
        // channel averages of 0.2 and 0.8.
        return c.r + c.g + c.b;
    };
    EXPECT_LT(lum({ 90, 90 }), 0.6f);
    EXPECT_GT(lum({ 990, 90 }), 2.4f);
}

} // namespace

namespace {

// A centred label draws its text in the middle of its box, wrapped or not.
TEST_F(UiTest, CentredLabelsSitInTheMiddleWrappedOrNot) {
    for (bool wrap : { false, true }) {
        SCOPED_TRACE(wrap ? "wrapped" : "single line");
        auto* label = add<Label>(wrap ? "Wrapped" : "Single", "确定要退出游戏吗？");
        label->set_rect(Rect2(100, 100, 800, 60));
        label->set_horizontal_alignment(HorizontalAlignment::Center);
        label->set_autowrap(wrap);
        renderer->request_capture();
        tree.request_draw();
        frame();
        Image const shot = renderer->last_frame();
        // The scan goes column by column through the label's box. It keeps the first and the last
        // column with a bright pixel; -1 means no text was found.
        int first = -1, last = -1;
        for (int x = 100; x < 900; ++x)
            for (int y = 100; y < 160; ++y)
                if (shot.color_at(x, y).r > 0.5f) {
                    if (first < 0)
                        first = x;
                    last = x;
                    // One bright pixel settles a column, so this leaves the inner loop and goes on
                    // with the next x.
                    break;
                }
        ASSERT_GE(first, 0);
        // Compares the blank space left and right of the text. With first at 300 and last at 699,
        // the gaps are 200 and 900 - 1 - 699 = 200, so the difference is 0. The 24 px leave room
        // for blank space inside the outer glyphs.
        EXPECT_NEAR((first - 100) - (900 - 1 - last), 0, 24);
        // Both passes use the same box, so the first label has to be gone before the second is
        // measured. queue_free() only marks it, and the frame that follows carries the removal
        // out.
        label->queue_free();
        frame();
    }
}

} // namespace
