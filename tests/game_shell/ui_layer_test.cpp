/*
 * Checks the overlay layer that shows menus and yes/no questions above the current screen. The
 * fixture builds a scene tree with the screen loader, the interface and the layer as a service,
 * then drives it with input events and steps of one frame. A question is asked from a coroutine
 * that waits on confirm(), so a test starts the coroutine, steps the tree, sends a key or a click
 * and reads the answer the coroutine stored. Other tests follow opened menus through closing, a
 * screen change and a failed open.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "engine/core/class_registry.h"
#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "engine/core/scene_tree.h"
#include "engine/io/screen_loader.h"
#include "engine/ui/gui.h"
#include "engine/ui/register_ui.h"
#include "game/game_setup.h"
#include "game/shell/confirm_dialog.h"
#include "game/shell/ui_layer.h"

using namespace engine;
using namespace game;

namespace {

constexpr double FRAME = 1.0 / 60;

class UILayerTest : public testing::Test {
protected:
    void SetUp() override {
        // Screens are built from class names, so the classes are registered before anything can
        // open one.
        register_core_classes();
        register_ui_classes();
        register_game_classes();
        screen_loader::install(tree);
        Gui::install(tree);
        tree.add_service(std::make_unique<UILayer>());
        layer = UILayer::find(&tree);
        tree.step(FRAME);
    }

    std::vector<ConfirmDialog*> dialogs() const {
        std::vector<ConfirmDialog*> out;
        // Children come in the order they were added, so the oldest open dialog is first; ones
        // already queued for deletion are left out.
        for (Node* child : layer->children())
            if (auto* d = dynamic_cast<ConfirmDialog*>(child); d && !d->is_queued_for_deletion())
                out.push_back(d);
        return out;
    }

    SceneTree tree;
    UILayer* layer { nullptr };
};

} // namespace

TEST_F(UILayerTest, IsAnOverlayAtOrderThousand) {
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->order(), 1000);
    EXPECT_EQ(layer->name(), "UILayer");
}

TEST_F(UILayerTest, TwoQuestionsAnsweredInEitherOrderResumeTheirOwnCallers) {
    std::vector<std::string> answers;
    // The question is taken by value so that the text lives in the coroutine's frame while it
    // waits, long after the caller's temporary is gone.
    auto ask = [&](std::string question) -> Task<> {
        auto asking = layer->confirm(question);
        bool yes = co_await std::move(asking);
        answers.push_back(question + (yes ? " yes" : " no"));
    };
    start(ask("first"));
    start(ask("second"));
    tree.step(FRAME);
    auto open = dialogs();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0]->find_unique_as<Label>("MessageLabel")->text(), "first");
    EXPECT_TRUE(open[1]->is_visible_in_tree());

    // Enter answers the topmost dialog only.
    tree.push_input(InputEvent::key(SDLK_RETURN, true));
    tree.step(FRAME);
    EXPECT_EQ(answers, (std::vector<std::string> { "second yes" }));
    tree.step(FRAME);
    ASSERT_EQ(dialogs().size(), 1u);

    // The remaining one answers no to Escape, and is freed at the end of that frame.
    tree.push_input(InputEvent::key(SDLK_ESCAPE, true));
    tree.step(FRAME);
    EXPECT_EQ(answers, (std::vector<std::string> { "second yes", "first no" }));
    EXPECT_TRUE(dialogs().empty());
    // dialogs() skips nodes that wait for deletion; the plain child count shows that the dialog is
    // really gone.
    EXPECT_EQ(layer->child_count(), 0u);
}

TEST_F(UILayerTest, ButtonsAnswerByClick) {
    std::optional<bool> answer;
    auto ask = [&]() -> Task<> {
        auto question = layer->confirm("确定要退出游戏吗？");
        answer = co_await std::move(question);
    };
    start(ask());
    tree.step(FRAME);
    tree.step(FRAME);
    auto* cancel = dialogs().at(0)->find_unique_as<Button>("CancelBtn");
    ASSERT_NE(cancel, nullptr);
    // Layout is brought up to date first, as the click position is taken from the button's
    // rectangle. A button at 100, 40 with size 80 by 20 gives the centre 140, 50.
    Control::flush_layouts(tree.root());
    Rect2 r = cancel->global_rect();
    Vec2 centre = r.position + r.size * 0.5f;
    tree.push_input(InputEvent::mouse_button(MouseButton::Left, true, centre));
    tree.push_input(InputEvent::mouse_button(MouseButton::Left, false, centre));
    tree.step(FRAME);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
}

TEST_F(UILayerTest, EnterAnswersWithTheHighlightedButton) {
    // The dialog opens with 确定 highlighted; moving to 取消 and pressing
    // Enter must answer no, as Space on the same button does.
    struct Case {
        bool move_to_cancel;
        bool expected;
    };
    for (Case const c : { Case { false, true }, Case { true, false } }) {
        std::optional<bool> answer;
        auto ask = [&]() -> Task<> {
            auto question = layer->confirm("确定要删除该存档吗？此操作不可恢复。");
            answer = co_await std::move(question);
        };
        start(ask());
        tree.step(FRAME);
        if (c.move_to_cancel) {
            tree.push_input(InputEvent::key(SDLK_RIGHT, true));
            tree.step(FRAME);
            auto* cancel = dialogs().at(0)->find_unique_as<Button>("CancelBtn");
            ASSERT_TRUE(cancel->has_focus());
        }
        tree.push_input(InputEvent::key(SDLK_RETURN, true));
        tree.step(FRAME);
        ASSERT_TRUE(answer.has_value()) << c.move_to_cancel;
        EXPECT_EQ(*answer, c.expected) << c.move_to_cancel;
        // This step lets the answered dialog go, so that at(0) in the next case finds the new one.
        tree.step(FRAME);
    }
}

TEST(UILayerOperations, AreGoneWithTheLayer) {
    register_core_classes();
    register_ui_classes();
    register_game_classes();
    {
        // The tree sits in an inner scope of its own, because a fixture's tree would live until
        // after the checks below.
        SceneTree tree;
        tree.add_service(std::make_unique<UILayer>());
        tree.step(FRAME);
        EXPECT_NE(Operations::instance().find("UILayer.confirm"), nullptr);
    }
    for (char const* name : { "UILayer.open_menu", "UILayer.confirm", "UILayer.close_menu", "UILayer.back_main_menu" })
        EXPECT_EQ(Operations::instance().find(name), nullptr) << name;
}

TEST_F(UILayerTest, CloseMenuOnlyClosesItsOwnLiveChildren) {
    Node* menu = layer->open_menu("scenes/confirm_dialog");
    ASSERT_NE(menu, nullptr);
    // This node hangs from the root, so the layer must leave it alone.
    auto* elsewhere = tree.root()->add_new_child<Node>("Elsewhere");
    layer->close_menu(elsewhere);
    layer->close_menu(nullptr);
    tree.step(FRAME);
    EXPECT_TRUE(is_instance_valid(elsewhere->object_id()));
    // The id is taken while the menu is alive; after the step the pointer may no longer be used.
    ObjectId id = menu->object_id();
    layer->close_menu(menu);
    tree.step(FRAME);
    EXPECT_FALSE(is_instance_valid(id));
}

TEST_F(UILayerTest, MenuSurvivesAScreenSwitch) {
    tree.change_screen_to(std::make_unique<Control>("Title"));
    tree.step(FRAME);
    Node* menu = layer->open_menu("scenes/confirm_dialog");
    tree.change_screen_to(std::make_unique<Control>("Game"));
    tree.step(FRAME);
    EXPECT_EQ(tree.current_screen()->name(), "Game");
    // The menu's parent is the layer, not the screen, which is why the switch does not take it
    // along.
    EXPECT_EQ(menu->parent(), layer);
}

TEST_F(UILayerTest, AMissingScreenIsReportedNotFatal) {
    LogCapture capture;
    EXPECT_EQ(layer->open_menu("scenes/no_such_menu"), nullptr);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "UILayer: cannot open scenes/no_such_menu"));
}
