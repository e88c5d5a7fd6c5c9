// The typewriter and slide animations on a tree stepped with a fixed clock,
// and the pool of screen instances.
#include <gtest/gtest.h>

#include "engine/core/class_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "engine/io/paths.h"
#include "engine/io/screen_loader.h"
#include "engine/ui/control.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/rich_text_label.h"
#include "game/tool/tool.h"
#include "tests/support/fixtures.h"

using namespace engine;
using game::Tool;

namespace {

constexpr double FRAME = 1.0 / 60;

class ToolAnimationTest : public testing::Test {
protected:
    void SetUp() override {
        register_core_classes();
        register_ui_classes();
    }

    void run(double seconds) {
        for (int frames = int(std::lround(seconds / FRAME)); frames > 0; --frames)
            tree.step(FRAME);
    }

    RichTextLabel* add_label(std::string text) {
        auto* label = tree.root()->add_new_child<RichTextLabel>("Label");
        label->set_text(std::move(text));
        return label;
    }

    SceneTree tree;
};

TEST_F(ToolAnimationTest, TypewriterOnAnEmptyLabelTakesNoTime) {
    auto* label = add_label("");
    auto tween = Tool::typewriter_play(label);
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(label->visible_characters(), 0);
    bool finished = false;
    tween->finished.connect([&] { finished = true; });
    tree.step(FRAME);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(tween->is_valid());
    EXPECT_EQ(label->visible_characters(), 0);
}

TEST_F(ToolAnimationTest, TypewriterRevealsShownCharactersNotTags) {
    // Four characters as shown: 星 夜 a b; at 8 per second, half a second.
    auto* label = add_label("[b]星夜[/b][color=#ff8000]ab[/color]");
    auto tween = Tool::typewriter_play(label, 8.0);
    ASSERT_NE(tween, nullptr);
    auto* attached = label->attached<std::shared_ptr<Tween>>(Tool::TYPEWRITER_TWEEN);
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(*attached, tween);

    // The count is truncated, and sixty steps of 1/60 s add up to a hair
    // under a second: one frame more lands safely past each boundary.
    run(0.25 + FRAME);
    EXPECT_EQ(label->visible_characters(), 2);
    run(0.25);
    EXPECT_EQ(label->visible_characters(), 4);
    EXPECT_FALSE(tween->is_valid());

    // Zero speed shows everything at once.
    Tool::typewriter_play(label, 0.0);
    EXPECT_EQ(label->visible_characters(), 0);
    tree.step(FRAME);
    EXPECT_EQ(label->visible_characters(), 4);
}

TEST_F(ToolAnimationTest, TypewriterAgainStopsTheRunningOneAndStartsOver) {
    auto* label = add_label("abcdefgh");
    auto first = Tool::typewriter_play(label, 8.0);
    run(0.5 + FRAME);
    EXPECT_EQ(label->visible_characters(), 4);

    auto second = Tool::typewriter_play(label, 8.0);
    EXPECT_FALSE(first->is_valid());
    EXPECT_EQ(label->visible_characters(), 0);
    run(0.25 + FRAME);
    EXPECT_EQ(label->visible_characters(), 2);
    run(0.75);
    EXPECT_EQ(label->visible_characters(), 8);
}

TEST_F(ToolAnimationTest, TypewriterNeedsALabelInTheTree) {
    EXPECT_EQ(Tool::typewriter_play(nullptr), nullptr);
    RichTextLabel loose;
    loose.set_text("abc");
    EXPECT_EQ(Tool::typewriter_play(&loose), nullptr);
    EXPECT_EQ(loose.visible_characters(), -1); // left as it was

    // Freed mid-reveal: the animation ends with it.
    auto* label = add_label("abcdefgh");
    auto tween = Tool::typewriter_play(label, 8.0);
    run(0.25);
    label->queue_free();
    tree.step(FRAME);
    run(1.0);
    EXPECT_FALSE(tween->is_valid());
}

TEST_F(ToolAnimationTest, SlideCalledTwiceEndsAtTheFirstRestPosition) {
    auto* note = tree.root()->add_new_child<Control>("SaveNotification");
    note->set_position({ 100, 50 });

    auto first = Tool::animate_slide_in_out(note, { -1, 0 }, 192, 0.4, 1.6);
    ASSERT_NE(first, nullptr);
    run(0.2); // half way out
    EXPECT_LT(note->position().x, 100);
    EXPECT_GT(note->position().x, -92);

    auto second = Tool::animate_slide_in_out(note, { -1, 0 }, 192, 0.4, 1.6);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->is_valid());
    EXPECT_EQ(note->position(), Vec2(100, 50));
    auto* rest = note->attached<Vec2>(Tool::SLIDE_ORIGINAL_POS);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(*rest, Vec2(100, 50));
    auto* handle = note->attached<std::shared_ptr<Tween>>(Tool::SLIDE_TWEEN);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(*handle, second);

    run(0.4 + 0.8); // out, and in the middle of the hold
    EXPECT_EQ(note->position(), Vec2(-92, 50));
    run(0.8 + 0.4 + FRAME);
    EXPECT_FALSE(second->is_valid());
    EXPECT_EQ(note->position(), Vec2(100, 50));
}

TEST_F(ToolAnimationTest, SlideDirectionIsScaledToTheDistance) {
    auto* note = tree.root()->add_new_child<Control>("Note");
    note->set_position({ 10, 10 });
    Tool::animate_slide_in_out(note, { 3, 4 }, 10, 0.1, 1.0);
    run(0.1 + 0.5);
    EXPECT_NEAR(note->position().x, 16, 1e-4);
    EXPECT_NEAR(note->position().y, 18, 1e-4);

    // No direction: it stays, and the animation still runs its course.
    auto* still = tree.root()->add_new_child<Control>("Still");
    auto tween = Tool::animate_slide_in_out(still, { 0, 0 }, 50, 0.1, 0.1);
    ASSERT_NE(tween, nullptr);
    run(0.2);
    EXPECT_EQ(still->position(), Vec2(0, 0));
}

TEST_F(ToolAnimationTest, SlideOutsideTheTreeRecordsTheRestOnly) {
    EXPECT_EQ(Tool::animate_slide_in_out(nullptr, { 1, 0 }, 10, 0.1, 0.1), nullptr);
    Control loose;
    loose.set_position({ 5, 6 });
    EXPECT_EQ(Tool::animate_slide_in_out(&loose, { 1, 0 }, 10, 0.1, 0.1), nullptr);
    ASSERT_NE(loose.attached<Vec2>(Tool::SLIDE_ORIGINAL_POS), nullptr);
    EXPECT_EQ(*loose.attached<Vec2>(Tool::SLIDE_ORIGINAL_POS), Vec2(5, 6));
    EXPECT_FALSE(loose.has_attached(Tool::SLIDE_TWEEN));
}

TEST_F(ToolAnimationTest, SlideOutlivesItsControl) {
    auto* note = tree.root()->add_new_child<Control>("Note");
    auto tween = Tool::animate_slide_in_out(note, { -1, 0 }, 100, 0.2, 0.2);
    run(0.1);
    note->queue_free();
    run(1.0); // the animation belongs to the tree and must not reach a freed control
    EXPECT_FALSE(tween->is_valid());
}

// ---- Pool

class ToolPoolTest : public ToolAnimationTest {
protected:
    void SetUp() override {
        ToolAnimationTest::SetUp();
        m_old_root = paths::resources_root();
        resources.write("widgets/pool_row.json", R"({ "type": "Control", "name": "PoolRow",
            "children": [ { "type": "Label", "name": "Caption", "unique": true } ] })");
        paths::set_resources_root(resources.path());
        screen_loader::clear_cache();
    }
    void TearDown() override {
        paths::set_resources_root(m_old_root);
        screen_loader::clear_cache();
    }

    xingye_test::TempDir resources;

private:
    std::filesystem::path m_old_root;
};

TEST_F(ToolPoolTest, ReleasedNodesAreDetachedHiddenAndGivenBackLastFirst) {
    Tool::NodePool pool;
    auto* list = tree.root()->add_new_child<Control>("List");

    auto made = Tool::pool_acquire(pool, "widgets/pool_row");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->screen_file(), "widgets/pool_row");
    auto* a = static_cast<Control*>(list->add_child(std::move(made)));
    auto* b = static_cast<Control*>(list->add_child(Tool::pool_acquire(pool, "widgets/pool_row")));
    ASSERT_NE(a->find_unique("Caption"), nullptr);

    Tool::pool_release(pool, a);
    Tool::pool_release(pool, b);
    EXPECT_EQ(list->child_count(), 0u);
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_EQ(pool[0].get(), a);
    EXPECT_FALSE(a->visible());
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_FALSE(a->is_inside_tree());

    auto again = Tool::pool_acquire(pool, "widgets/pool_row");
    EXPECT_EQ(again.get(), b);
    EXPECT_FALSE(static_cast<Control*>(again.get())->visible()); // showing it is the caller's part
    EXPECT_EQ(pool.size(), 1u);

    // A node handed over whole goes in as it is.
    Tool::pool_release(pool, std::move(again));
    EXPECT_EQ(pool.size(), 2u);
    EXPECT_EQ(pool.back().get(), b);
}

TEST_F(ToolPoolTest, MissingScreenAndOwnerlessNodesAreRefusedCleanly) {
    Tool::NodePool pool;
    LogCapture log;
    EXPECT_EQ(Tool::pool_acquire(pool, "widgets/no_such_row"), nullptr);
    EXPECT_GE(log.count(LogLevel::Error), 1u);

    log.clear();
    Control loose;
    Tool::pool_release(pool, &loose); // nobody to take it from: the pool must not own it
    EXPECT_TRUE(pool.empty());
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    Tool::pool_release(pool, static_cast<Node*>(nullptr));
    Tool::pool_release(pool, std::unique_ptr<Node>());
    EXPECT_TRUE(pool.empty());
}

} // namespace
