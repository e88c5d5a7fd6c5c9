// The control gallery (resources/dev/control_gallery) is the visual check of
// every control: it must load without a single error line, hold one of each
// kind, lay out inside the 1920 x 1080 design space and draw.
#include <set>

#include "tests/engine_ui_widgets/widget_fixture.h"

#include "engine/core/log.h"
#include "engine/io/screen_loader.h"
#include "engine/ui/control.h"
#include "engine/ui/widgets/virtual_list.h"

using namespace engine;
using xingye_test::WidgetTest;

namespace {

void collect(Node* node, std::set<std::string>& kinds, std::vector<Control*>& controls) {
    kinds.insert(std::string(node->class_name()));
    if (auto* c = dynamic_cast<Control*>(node))
        controls.push_back(c);
    for (Node* child : node->children())
        collect(child, kinds, controls);
}

TEST_F(WidgetTest, ControlGalleryHoldsEveryControlAndDraws) {
    LogCapture log;
    screen_loader::clear_cache();
    auto screen = screen_loader::load("dev/control_gallery");
    ASSERT_NE(screen, nullptr) << log.joined();
    Node* gallery = tree.root()->add_child(std::move(screen));
    renderer->request_capture();
    frame();
    frame();
    EXPECT_EQ(log.count(LogLevel::Error), 0u) << log.joined();
    EXPECT_EQ(log.count(LogLevel::Warning), 0u) << log.joined();

    std::set<std::string> kinds;
    std::vector<Control*> controls;
    collect(gallery, kinds, controls);
    for (char const* kind : { "Control", "Panel", "PanelContainer", "ColorRect", "TextureRect", "NinePatchRect", "Label",
             "RichTextLabel", "Button", "CheckBox", "CheckButton", "OptionButton", "HSlider", "ProgressBar", "LineEdit",
             "TabContainer", "TabBar", "ScrollContainer", "VBoxContainer", "HBoxContainer", "GridContainer",
             "MarginContainer", "CenterContainer", "VirtualList", "FileDialog", "Particles" })
        EXPECT_TRUE(kinds.contains(kind)) << "the gallery has no " << kind;

    // Nothing visible runs off the design space (the gallery is one screen).
    Rect2 design(0, 0, 1920, 1080);
    for (Control* c : controls) {
        if (!c->is_visible_in_tree() || c->parent_control() == nullptr)
            continue;
        Rect2 r = c->global_rect();
        EXPECT_TRUE(design.grow(1).encloses(r)) << c->path() << " lies at " << r.position.x << ", " << r.position.y
                                                << " size " << r.size.x << " x " << r.size.y;
    }

    // The lazy list built rows for its view only, from the rows of the file.
    auto* list = dynamic_cast<VirtualList*>(gallery->find_unique("LazyList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->row_count(), 30);
    EXPECT_LE(list->built_row_count(), 6);
    ASSERT_NE(list->row_control(0), nullptr);
    EXPECT_EQ(get_property(*list->row_control(0), "text")->as_text(), "第 1 行 Row 1");

    // Drawn: the frame is not a flat fill.
    Image const& shot = renderer->last_frame();
    ASSERT_FALSE(shot.is_empty());
    Color corner = shot.color_at(5, 5);
    int differing = 0;
    for (int y = 0; y < shot.height(); y += 37)
        for (int x = 0; x < shot.width(); x += 37)
            differing += shot.color_at(x, y) != corner;
    EXPECT_GT(differing, 200);
}

} // namespace
