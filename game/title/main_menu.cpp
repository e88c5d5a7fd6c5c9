#include "game/title/main_menu.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/screen_loader.h"
#include "engine/ui/gui.h"
#include "engine/ui/layer.h"
#include "game/el/create_temp_file_service.h"
#include "game/save_load_menu/save_load_menu.h"
#include "game/settings/settings.h"
#include "game/shell/ui_layer.h"
#include "narrova/runner.h"

namespace game {

using namespace engine;

namespace {

// The dialogue screen goes onto the current screen, so the timeline may only
// start once the game screen has replaced the title. The title is freed by
// then, so the runner holds the connection; a switch that failed or that
// another switch overtook starts nothing.
void start_story_after_switch(narrova::Runner& runner, std::string screen, std::string timeline) {
    SceneTree* tree = runner.tree();
    // The switch happens at the end of this frame, or of the next one when
    // the press came between frames.
    uint64_t const last_frame = tree->frame_count() + 1;
    tree->screen_changed.connect_once(&runner, [&runner, tree, last_frame, screen, timeline](Node* now) {
        if (tree->frame_count() > last_frame || !now || now->screen_file() != screen)
            return;
        if (runner.has_current_timeline())
            return;
        if (!runner.start(timeline))
            log::error("MainMenu: 无法开始剧情 \"" + timeline + "\"");
    });
}

void focus_if_shown(WeakRef<Button> const& button) {
    if (auto* b = button.get(); b && b->is_visible_in_tree())
        b->grab_focus();
}

} // namespace

MainMenu::MainMenu() : Control("MainMenu") {
    set_anchors_preset(LayoutPreset::FullRect);
    set_process_unhandled_input(true);
}

bool MainMenu::showing_extras() const {
    auto* extras = m_extra_buttons.get();
    return extras && extras->visible();
}

Button* MainMenu::wire(std::string_view name, void (MainMenu::*action)()) {
    auto* button = find_unique_as<Button>(name);
    if (!button) {
        log::warning("MainMenu: " + std::string(name) + " 节点未找到");
        return nullptr;
    }
    button->pressed.connect(this, action);
    // The pointer and the keyboard share one highlight: hovering moves the focus.
    button->mouse_entered.connect(this, [ref = WeakRef<Button>(button)] { focus_if_shown(ref); });
    return button;
}

void MainMenu::ready() {
    m_main_buttons = find_unique_as<Control>("MainButtons");
    m_extra_buttons = find_unique_as<Control>("ExtraButtons");
    if (!m_main_buttons)
        log::warning("MainMenu: MainButtons 节点未找到");
    if (!m_extra_buttons)
        log::warning("MainMenu: ExtraButtons 节点未找到");

    m_start = wire("Start", &MainMenu::_on_start);
    m_continue = wire("Continue", &MainMenu::_on_continue);
    m_appreciate = wire("Appreciate", &MainMenu::_on_appreciate);
    m_setting = wire("Setting", &MainMenu::_on_setting);
    wire("Quit", &MainMenu::_on_quit);
    m_cg = wire("CG", &MainMenu::_on_cg);
    wire("Audio", &MainMenu::_on_audio);
    wire("Character", &MainMenu::_on_character);
    wire("Return", &MainMenu::_on_return);

    if (auto* runner = narrova::Runner::find(tree()))
        runner->preload_styles();

    _show_group(true);
    focus_if_shown(m_start);
}

void MainMenu::_show_group(bool main) {
    if (auto* group = m_main_buttons.get())
        group->set_visible(main);
    if (auto* group = m_extra_buttons.get())
        group->set_visible(!main);
}

void MainMenu::_on_start() {
    // The EL module starts every new game from an empty working file, even
    // when no game screen is configured.
    CreateTempFileService::CreateELTempFile();
    if (m_game_scene.empty())
        return;
    tree()->change_screen(m_game_scene);
    auto* runner = narrova::Runner::find(tree());
    if (!runner) {
        log::error("MainMenu: 没有剧情服务，无法开始 \"" + m_timeline + "\"");
        return;
    }
    if (runner->has_current_timeline())
        return;
    start_story_after_switch(*runner, m_game_scene, m_timeline);
}

void MainMenu::_on_continue() {
    // A new menu on a new layer each press; a closed menu only hides and its
    // layer stays where it is.
    std::string const scene(SaveLoadMenu::SCENE);
    auto loaded = screen_loader::load(scene);
    if (!loaded) {
        log::error("MainMenu: 无法打开存档菜单 " + scene);
        return;
    }
    auto layer = std::make_unique<Layer>(std::string(SaveLoadMenu::LAYER_NAME), SaveLoadMenu::LAYER_ORDER);
    Node* menu = layer->add_child(std::move(loaded));
    tree()->root()->add_child(std::move(layer));
    if (auto* save_load = dynamic_cast<SaveLoadMenu*>(menu))
        save_load->open(SaveLoadMenu::LOAD);
    _refocus_when_closed(menu, m_continue.get());
}

void MainMenu::_on_appreciate() {
    _show_group(false);
    focus_if_shown(m_cg);
}

void MainMenu::_on_return() {
    _show_group(true);
    focus_if_shown(m_appreciate);
}

void MainMenu::_on_setting() {
    if (m_setting_scene.empty())
        return;
    auto* ui = UILayer::find(tree());
    if (!ui) {
        log::error("MainMenu: 没有 UILayer，无法打开 " + m_setting_scene);
        return;
    }
    _refocus_when_closed(ui->open_menu(m_setting_scene), m_setting.get());
}

void MainMenu::_on_quit() { start(_quit()); }

Task<> MainMenu::_quit() {
    // One question at a time; the dialog covers the buttons, but a key press
    // could still reach Quit in the frame the question opens.
    if (m_asking_quit)
        co_return;
    auto* settings = Settings::find(tree());
    bool const ask = settings && settings->get_setting("confirm_quit", Value(false)).as_bool(false);
    if (ask) {
        auto* ui = UILayer::find(tree());
        if (!ui) {
            log::error("MainMenu: 没有 UILayer，无法确认退出");
            co_return;
        }
        m_asking_quit = true;
        auto question = ui->confirm(std::string(QUIT_QUESTION));
        bool const yes = co_await std::move(question);
        m_asking_quit = false;
        if (!yes)
            co_return;
    }
    tree()->quit();
}

void MainMenu::_open_extra(std::string const& scene) {
    if (!scene.empty())
        tree()->change_screen(scene);
}

void MainMenu::_refocus_when_closed(Node* menu, Button* button) {
    if (!menu || !button)
        return;
    // Deferred: a menu leaves the tree while frees run, and at shutdown the
    // deferred call never comes.
    SceneTree* t = tree();
    WeakRef<Button> ref(button);
    auto refocus = [t, ref] { t->call_deferred([ref] { focus_if_shown(ref); }); };
    menu->tree_exiting.connect(this, refocus);
    if (auto* control = dynamic_cast<Control*>(menu)) {
        WeakRef<Control> shown(control);
        control->visibility_changed.connect(this, [refocus, shown] {
            if (auto* c = shown.get(); c && !c->visible())
                refocus();
        });
    }
}

void MainMenu::unhandled_input(InputEvent const& event) {
    if (!event.is_key() || !event.pressed || !is_visible_in_tree())
        return;
    if (event.is_action_pressed("ui_cancel") && showing_extras()) {
        tree()->set_input_as_handled();
        _on_return();
        return;
    }
    // After a menu above has closed nothing has focus: an arrow key brings it
    // back to the group on show.
    auto* gui = Gui::of(*tree());
    bool const arrow = event.is_action_pressed("ui_up", true) || event.is_action_pressed("ui_down", true)
        || event.is_action_pressed("ui_left", true) || event.is_action_pressed("ui_right", true);
    if (arrow && gui && !gui->focused()) {
        tree()->set_input_as_handled();
        focus_if_shown(showing_extras() ? m_cg : m_start);
    }
}

} // namespace game
