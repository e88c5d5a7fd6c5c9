/*
 * Enters the widget classes in the ClassRegistry, each with a name, the name of its parent class
 * and, for most, a table of properties. A property ties a public name to a getter and a setter, a
 * group such as "Range" and usually a default, while read_only() takes a getter alone. The setters
 * named are the ordinary ones, with their clamping, signals and redraws. The defaults are written
 * out by hand, so they must be changed along with the initial values in the classes.
 */
#include "engine/ui/widgets/register_widgets.h"

#include "engine/core/class_registry.h"
#include "engine/ui/widgets/check_box.h"
#include "engine/ui/widgets/check_button.h"
#include "engine/ui/widgets/file_dialog.h"
#include "engine/ui/widgets/h_slider.h"
#include "engine/ui/widgets/line_edit.h"
#include "engine/ui/widgets/option_button.h"
#include "engine/ui/widgets/particles.h"
#include "engine/ui/widgets/progress_bar.h"
#include "engine/ui/widgets/scroll_container.h"
#include "engine/ui/widgets/tab_bar.h"
#include "engine/ui/widgets/tab_container.h"
#include "engine/ui/widgets/virtual_list.h"

namespace engine {

void register_widget_classes() {
    // Held by reference: a plain auto would ask for a copy, and the classes added below would miss
    // the shared registry.
    auto& registry = ClassRegistry::instance();

    // Neither class lists properties of its own. CheckButton names CheckBox as its parent, and
    // CheckBox is added first.
    registry.add<CheckBox>("CheckBox", "Button");
    registry.add<CheckButton>("CheckButton", "CheckBox");

    // Public names need not match the methods: items is served by item_list() and set_item_list(),
    // and selected is set through select(). The list is empty by default, so -1 fits as an index
    // that points at no item.
    registry.add<OptionButton>("OptionButton", "Button")
        .property("items", &OptionButton::item_list, &OptionButton::set_item_list, "Items").default_value(List {})
        .property("selected", &OptionButton::selected, &OptionButton::select, "Items").default_value(-1)
        .read_only("item_count", &OptionButton::item_count)
        .read_only("popup_open", &OptionButton::is_popup_open);

    // The range properties have the same names as those of ProgressBar, but the step defaults to 1
    // here and to 0 there.
    registry.add<HSlider>("HSlider", "Control")
        .property("min_value", &HSlider::min_value, &HSlider::set_min_value, "Range").default_value(0.0)
        .property("max_value", &HSlider::max_value, &HSlider::set_max_value, "Range").default_value(100.0)
        .property("step", &HSlider::step, &HSlider::set_step, "Range").default_value(1.0)
        .property("value", &HSlider::value, &HSlider::set_value, "Range").default_value(0.0)
        .property("editable", &HSlider::editable, &HSlider::set_editable, "Behaviour").default_value(true)
        .property("scrollable", &HSlider::scrollable, &HSlider::set_scrollable, "Behaviour").default_value(true);

    // Bounds should be set before the value: 150 set while the maximum is 100 is stored as 100,
    // and raising the maximum to 200 afterwards doesn't bring 150 back. The range defaults repeat
    // the RangeModel { 0, 100, 0, 0 } in the class. The fill_mode default 0 is
    // FillMode::LeftToRight, so renumbering that enum would change what the number means.
    registry.add<ProgressBar>("ProgressBar", "Control")
        .property("min_value", &ProgressBar::min_value, &ProgressBar::set_min_value, "Range").default_value(0.0)
        .property("max_value", &ProgressBar::max_value, &ProgressBar::set_max_value, "Range").default_value(100.0)
        .property("step", &ProgressBar::step, &ProgressBar::set_step, "Range").default_value(0.0)
        .property("value", &ProgressBar::value, &ProgressBar::set_value, "Range").default_value(0.0)
        .property("show_percentage", &ProgressBar::show_percentage, &ProgressBar::set_show_percentage, "Looks").default_value(true)
        .property("fill_mode", &ProgressBar::fill_mode, &ProgressBar::set_fill_mode, "Looks").default_value(0);

    // A caret_column of 0 is the one position that exists in the empty default text.
    registry.add<LineEdit>("LineEdit", "Control")
        .property("text", &LineEdit::text, &LineEdit::set_text, "Text").default_value("")
        .property("placeholder_text", &LineEdit::placeholder_text, &LineEdit::set_placeholder_text, "Text").default_value("")
        .property("max_length", &LineEdit::max_length, &LineEdit::set_max_length, "Text").default_value(0)
        .property("editable", &LineEdit::editable, &LineEdit::set_editable, "Behaviour").default_value(true)
        .property("caret_column", &LineEdit::caret_column, &LineEdit::set_caret_column, "Behaviour").default_value(0);

    // An empty tabs list goes with current_tab -1, as there is no tab to point at; TabContainer
    // below defaults to 0 instead, so code handling both has to allow for either.
    registry.add<TabBar>("TabBar", "Control")
        .property("tabs", &TabBar::tab_titles, &TabBar::set_tab_titles, "Tabs").default_value(List {})
        .property("current_tab", &TabBar::current_tab, &TabBar::set_current_tab, "Tabs").default_value(-1)
        .read_only("tab_count", &TabBar::tab_count);

    // The titles are published as tab_titles here but as tabs on TabBar, although the methods
    // behind them have the same names.
    registry.add<TabContainer>("TabContainer", "Container")
        .property("tab_titles", &TabContainer::tab_titles, &TabContainer::set_tab_titles, "Tabs").default_value(List {})
        .property("current_tab", &TabContainer::current_tab, &TabContainer::set_current_tab, "Tabs").default_value(0)
        .read_only("tab_count", &TabContainer::tab_count);

    // These numeric defaults are int literals, unlike the 0.0 and 100.0 of the range properties;
    // keep the kind of literal when changing a number, since it is passed on as written.
    registry.add<ScrollContainer>("ScrollContainer", "Container")
        .property("scroll_vertical", &ScrollContainer::scroll_vertical, &ScrollContainer::set_scroll_vertical, "Scroll").default_value(0)
        .property("scroll_horizontal", &ScrollContainer::scroll_horizontal, &ScrollContainer::set_scroll_horizontal, "Scroll").default_value(0)
        .property("vertical_scroll_mode", &ScrollContainer::vertical_scroll_mode, &ScrollContainer::set_vertical_scroll_mode, "Scroll").default_value(1)
        .property("horizontal_scroll_mode", &ScrollContainer::horizontal_scroll_mode, &ScrollContainer::set_horizontal_scroll_mode, "Scroll").default_value(1)
        .property("scroll_step", &ScrollContainer::scroll_step, &ScrollContainer::set_scroll_step, "Scroll").default_value(80)
        .property("follow_focus", &ScrollContainer::follow_focus, &ScrollContainer::set_follow_focus, "Behaviour").default_value(false)
        .property("drag_to_scroll", &ScrollContainer::drag_to_scroll, &ScrollContainer::set_drag_to_scroll, "Behaviour").default_value(true)
        .property("scroll_deadzone", &ScrollContainer::scroll_deadzone, &ScrollContainer::set_scroll_deadzone, "Behaviour").default_value(8);

    // The scroll_step of 80 equals the one in ScrollContainer but is a separate literal, so
    // changing one leaves the other as it is.
    registry.add<VirtualList>("VirtualList", "Control")
        .property("fixed_row_height", &VirtualList::fixed_row_height, &VirtualList::set_fixed_row_height, "Rows").default_value(40.0)
        .property("row_screen", &VirtualList::row_screen, &VirtualList::set_row_screen, "Rows").default_value("")
        .property("rows", &VirtualList::rows, &VirtualList::set_rows, "Rows").default_value(List {})
        .property("scroll_vertical", &VirtualList::scroll_vertical, &VirtualList::set_scroll_vertical, "Scroll").default_value(0)
        .property("scroll_step", &VirtualList::scroll_step, &VirtualList::set_scroll_step, "Scroll").default_value(80)
        .read_only("row_count", &VirtualList::row_count)
        .read_only("built_row_count", &VirtualList::built_row_count);

    // The properties current_dir and title are registered without a default, unlike the other
    // three.
    registry.add<FileDialog>("FileDialog", "Control")
        .property("access", &FileDialog::access, &FileDialog::set_access, "Browsing").default_value(2)
        .property("current_dir", &FileDialog::current_dir, &FileDialog::set_current_dir, "Browsing")
        .property("filters", &FileDialog::filter_list, &FileDialog::set_filter_list, "Browsing").default_value(List {})
        .property("title", &FileDialog::title, &FileDialog::set_title, "Texts")
        .property("current_file", &FileDialog::current_file, &FileDialog::set_current_file, "Texts").default_value("");

    // The defaults repeat ParticleParams and the class's square size of 4: amount 8, spread 45,
    // gravity (0, 98), seed 1. Setting emitting to false before the simulation parameters works,
    // because set_params() puts a stopped emitter back to stopped. The ramp and the texture are
    // offered as a list and a path rather than as ColorRamp and Texture objects. Changing a
    // simulation parameter restarts the run, so animating one starts the particles over at each
    // change; texture and square_size don't have that effect.
    registry.add<Particles>("Particles", "Control")
        .property("emitting", &Particles::emitting, &Particles::set_emitting, "Emission").default_value(true)
        .property("amount", &Particles::amount, &Particles::set_amount, "Emission").default_value(8)
        .property("lifetime", &Particles::lifetime, &Particles::set_lifetime, "Emission").default_value(1.0)
        .property("lifetime_randomness", &Particles::lifetime_randomness, &Particles::set_lifetime_randomness, "Emission").default_value(0.0)
        .property("one_shot", &Particles::one_shot, &Particles::set_one_shot, "Emission").default_value(false)
        .property("explosiveness", &Particles::explosiveness, &Particles::set_explosiveness, "Emission").default_value(0.0)
        .property("seed", &Particles::seed, &Particles::set_seed, "Emission").default_value(1)
        .property("emission_center", &Particles::emission_center, &Particles::set_emission_center, "Emission Shape").default_value(Vec2())
        .property("emission_rect_extents", &Particles::emission_rect_extents, &Particles::set_emission_rect_extents, "Emission Shape").default_value(Vec2())
        .property("direction", &Particles::direction, &Particles::set_direction, "Motion").default_value(Vec2(1, 0))
        .property("spread", &Particles::spread, &Particles::set_spread, "Motion").default_value(45.0)
        .property("initial_velocity_min", &Particles::initial_velocity_min, &Particles::set_initial_velocity_min, "Motion").default_value(0.0)
        .property("initial_velocity_max", &Particles::initial_velocity_max, &Particles::set_initial_velocity_max, "Motion").default_value(0.0)
        .property("gravity", &Particles::gravity, &Particles::set_gravity, "Motion").default_value(Vec2(0, 98))
        .property("scale_amount_min", &Particles::scale_amount_min, &Particles::set_scale_amount_min, "Looks").default_value(1.0)
        .property("scale_amount_max", &Particles::scale_amount_max, &Particles::set_scale_amount_max, "Looks").default_value(1.0)
        .property("color", &Particles::color, &Particles::set_color, "Looks").default_value(Color())
        .property("color_ramp", &Particles::color_ramp_list, &Particles::set_color_ramp_list, "Looks").default_value(List {})
        .property("texture", &Particles::texture_path, &Particles::set_texture_path, "Looks").default_value("")
        .property("square_size", &Particles::square_size, &Particles::set_square_size, "Looks").default_value(4.0);
}

} // namespace engine
