/*
 * Loads screens from files, holds them as children of one layer and offers the same actions to
 * callers by name. The operations are registered in ready and removed in exit_tree, because their
 * lambdas capture the raw layer pointer. Menus are freed through close_menu, whereas a dialog is
 * created, awaited and freed within confirm.
 */
#include "game/shell/ui_layer.h"

#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "engine/core/scene_tree.h"
#include "engine/io/screen_loader.h"
#include "game/foundation/global_res.h"
#include "game/shell/confirm_dialog.h"

namespace game {

using namespace engine;

UILayer* UILayer::find(SceneTree const* tree) { return tree ? tree->service_as<UILayer>(SERVICE_NAME) : nullptr; }

UILayer::UILayer() : Layer(std::string(SERVICE_NAME), ORDER) {
    // Menus and dialogs on it work while the game is paused.
    set_process_mode(ProcessMode::Always);
}

void UILayer::ready() {
    set_order(ORDER);
    register_operations();
}

void UILayer::exit_tree() {
    // The operations hold this layer: once it is gone, a call by name must
    // find nothing rather than reach a freed layer.
    Operations::instance().remove_service(SERVICE_NAME);
}

Node* UILayer::open_menu(std::string const& scene_path) {
    auto screen = screen_loader::load(scene_path);
    if (!screen) {
        log::error("UILayer: cannot open " + scene_path);
        return nullptr;
    }
    return add_child(std::move(screen));
}

Task<bool> UILayer::confirm(std::string message) {
    auto loaded = screen_loader::load(std::string(GlobalRes::SCENE_CONFIRM_DIALOG));
    auto* as_dialog = dynamic_cast<ConfirmDialog*>(loaded.get());
    // Covers both a file that failed to load and a screen whose root is another type, since
    // casting null gives null.
    if (!as_dialog) {
        log::error("UILayer: " + std::string(GlobalRes::SCENE_CONFIRM_DIALOG) + " is not a confirmation dialog; answering no");
        co_return false;
    }
    // Added before the question is asked, because show_confirm needs the label and buttons that
    // the dialog's ready looks up.
    auto* dialog = static_cast<ConfirmDialog*>(add_child(std::move(loaded)));
    auto question = dialog->show_confirm(std::move(message));
    bool answer = co_await std::move(question);
    // The answer comes from a signal the dialog itself emits, so its handler may still be running;
    // the free is queued, not immediate.
    dialog->queue_free();
    co_return answer;
}

void UILayer::close_menu(Node* menu) {
    if (menu && menu->parent() == this)
        menu->queue_free();
}

void UILayer::back_main_menu() {
    // Saving goes by operation name, so without a settings service this step is skipped and the
    // title screen still opens.
    if (auto const* save = Operations::instance().find("Settings.save_settings"))
        start(save->run({}));
    if (auto* t = tree())
        t->change_screen(std::string(GlobalRes::SCENE_MAIN_MENU));
}

void UILayer::register_operations() {
    auto& ops = Operations::instance();
    ops.add_sync("UILayer.open_menu", [this](List const& a) {
        // The returned name is what UILayer.close_menu takes to find the menu again; null means
        // loading failed.
        Node* menu = open_menu(a.empty() ? std::string() : a[0].as_text());
        return menu ? Value(menu->name()) : Value();
    });
    ops.add("UILayer.confirm", [this](List a) -> Task<Value> {
        auto question = confirm(a.empty() ? std::string() : a[0].as_text());
        bool yes = co_await std::move(question);
        co_return Value(yes);
    });
    ops.add_sync("UILayer.close_menu", [this](List const& a) {
        close_menu(find_child(a.empty() ? std::string() : a[0].as_text()));
        return Value();
    });
    // Timelines may end the story on the title screen too.
    ops.add_sync("UILayer.back_main_menu", [this](List const&) {
        back_main_menu();
        return Value();
    }, true);
}

} // namespace game
