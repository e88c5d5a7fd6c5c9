// The save/load menu over the game's real screen files, with the dialogue
// runner, the save service (frames from a fake source), the settings and the
// overlay in a tree of their own, and the user data in a fresh folder.
// Records are written straight into saves/ so that a test says exactly what
// a slot holds.
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_server.h"
#include "engine/core/class_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/io/atomic_file.h"
#include "engine/io/paths.h"
#include "engine/io/screen_loader.h"
#include "engine/render/image.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/rich_text_label.h"
#include "game/game_setup.h"
#include "game/save/frame_source.h"
#include "game/save/save_manager.h"
#include "game/save_load_menu/save_load_menu.h"
#include "game/save_load_menu/save_thumbnail.h"
#include "game/settings/settings.h"
#include "game/shell/confirm_dialog.h"
#include "game/shell/ui_layer.h"
#include "narrova/register_narrova.h"
#include "narrova/runner.h"
#include "tests/support/fixtures.h"

namespace menu_test {

// Stands in for the screen as the source of screenshots, so that a capture needs no renderer. The
// same plain colour comes back every time.
class SolidFrames final : public game::FrameSource {
public:
    // Nothing to prepare: last_frame builds its image on demand.
    void request_capture() override { }
    engine::Image last_frame() override { return engine::Image(1920, 1080, engine::Color(0.1f, 0.2f, 0.4f, 1)); }
};

// Pads to three digits, so 7 gives "No.007". It is written out here and not taken from the game,
// which keeps the expected text independent of the code under test.
inline std::string slot_number(int slot) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "No.%03d", slot);
    return buffer;
}

// A history line as the runner stores it.
inline engine::Dict line(std::string text, std::string character = {}, std::string color = {}) {
    engine::Dict entry;
    // The speaker decides the type, so it has to be read before the move below empties the string.
    entry.set("event_type", character.empty() ? "Text" : "Character");
    entry.set("text", std::move(text));
    entry.set("character", std::move(character));
    entry.set("character_color", std::move(color));
    return entry;
}

// Each test gets its own tree, services and user folder from SetUp. Tests call open() first, then
// reach widgets through slot_widget() and part() and drive them with click(), key() and answer(),
// which step the tree themselves.
class MenuTest : public testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60;

    void SetUp() override {
        // Comes before the services exist, so that the paths they look up lead into the temporary
        // folder.
        engine::paths::set_user_dir(user.path());
        engine::register_core_classes();
        engine::register_ui_classes();
        narrova::register_narrova_classes();
        game::register_game_classes();
        // Tests reuse the same slot numbers, so pictures cached by an earlier test must not show
        // up in this one.
        game::clear_save_thumbnail_cache();

        tree = std::make_unique<engine::SceneTree>();
        engine::screen_loader::install(*tree);
        gui = &engine::Gui::install(*tree);
        runner = tree->add_service(std::make_unique<narrova::Runner>());
        game::GameHost host;
        // The frame source has to be in the host before the host is moved into the services.
        host.frames = std::make_unique<SolidFrames>();
        game::create_game_services(*tree, std::move(host));
        saves = game::SaveManager::find(tree.get());
        settings = game::Settings::find(tree.get());
        overlay = game::UILayer::find(tree.get());
        tree->change_screen_to(std::make_unique<engine::Control>("Title"));
        step();
        // Confirmations are off unless a test asks for one.
        for (char const* key : { "confirm_overwrite", "confirm_load", "confirm_delete" })
            settings->set_setting(key, false);
    }

    // Frees the tree while the audio server and the folder still exist. The raw pointers below
    // dangle from here on.
    void TearDown() override { tree.reset(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            tree->step(FRAME);
    }
    // Steps until the condition holds (the save service writes on a background thread).
    template<typename F>
    bool step_until(F done) {
        // The limit is wall-clock time, not frames, because the background write does not follow
        // the tree's steps.
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            step();
        // Asks once more, so a condition met by the very last step still counts. The condition
        // therefore runs at least twice and should have no side effects.
        return done();
    }

    game::SaveLoadMenu* open(int mode) {
        menu = game::open_save_load_menu(*tree, mode);
        step();
        return menu;
    }

    // A filled record as the save service writes it, with a history.
    engine::Dict record(int slot, engine::List history = {}) const {
        engine::Dict state;
        state.set("current_timeline", "narrova/timeline/0-0Prologue.timeline");
        state.set("current_event_idx", 3);
        // Left empty while preview_text below holds a line, so the text a slot shows can be traced
        // to the record's own field.
        state.set("text", "");
        state.set("history_simple", engine::Value(std::move(history)));
        engine::Dict r;
        r.set("version", 1);
        r.set("slot_id", slot);
        r.set("number", slot_number(slot));
        r.set("screenshot_path", game::SaveManager::thumbnail_file(slot).string());
        r.set("timestamp", "2025-3-7 周五  14:05:09");
        r.set("preview_timestamp", "14:05:09\n2025-3-7 | 周五");
        r.set("chapter_name", "第0章 星夜之前");
        // Carries the slot number, as in 第3格的台词。 for slot 3, so a test can tell whose record a
        // widget shows.
        r.set("preview_text", "第" + std::to_string(slot) + "格的台词。");
        r.set("narrova_state", engine::Value(std::move(state)));
        return r;
    }
    void write_record(int slot, engine::Dict const& r) const {
        // A fresh user folder need not have the saves folder yet; an existing one is no error.
        std::filesystem::create_directories(game::SaveManager::save_dir());
        // A failed assertion leaves this helper only, and the calling test goes on.
        ASSERT_TRUE(engine::write_file_atomic(game::SaveManager::record_file(slot), engine::dump_json(engine::Value(r), 1, '\t', true)));
    }
    void write_record(int slot) const { write_record(slot, record(slot)); }

    // Finds a widget by the slot it shows now, or null if that slot is not on the page. Widgets
    // are reused, so look it up again after a page change.
    game::SaveLoadSlot* slot_widget(int slot) const {
        for (auto* widget : menu->active_slots())
            if (widget->slot_idx() == slot)
                return widget;
        return nullptr;
    }
    template<typename T = engine::Control>
    T* part(engine::Node const* owner, char const* name) const { return owner->find_unique_as<T>(name); }
    std::string text_of(engine::Node const* owner, char const* name) const {
        if (auto* label = part<engine::Label>(owner, name))
            return label->text();
        if (auto* rich = part<engine::RichTextLabel>(owner, name))
            return rich->text();
        // A marker that names the missing part makes a failed comparison readable, where an empty
        // string could pass for an empty label.
        return "<no " + std::string(name) + ">";
    }

    // A press and release of the left button at the control's centre, through the GUI.
    void click(engine::Control* control) {
        ASSERT_NE(control, nullptr);
        // Pending layouts are settled first, or the rectangle could be the one from before a
        // redraw. At position (100, 40) with size (200, 60) the click lands on (200, 70).
        engine::Control::flush_layouts(tree->root());
        auto r = control->global_rect();
        auto centre = r.position + r.size * 0.5f;
        tree->push_input(engine::InputEvent::mouse_button(engine::MouseButton::Left, true, centre));
        tree->push_input(engine::InputEvent::mouse_button(engine::MouseButton::Left, false, centre));
        step();
    }
    void key(int32_t code) {
        tree->push_input(engine::InputEvent::key(code, true));
        tree->push_input(engine::InputEvent::key(code, false));
        step();
    }

    // The dialogs the overlay shows now.
    std::vector<game::ConfirmDialog*> dialogs() const {
        std::vector<game::ConfirmDialog*> out;
        // An answered dialog can remain a child until it is freed, so those queued for deletion
        // are skipped along with the hidden ones.
        for (auto* child : overlay->children())
            if (auto* d = dynamic_cast<game::ConfirmDialog*>(child); d && !d->is_queued_for_deletion() && d->visible())
                out.push_back(d);
        return out;
    }
    std::string question() const {
        auto open = dialogs();
        return open.empty() ? std::string("<none>") : text_of(open.back(), "MessageLabel");
    }
    void answer(bool yes) {
        auto open = dialogs();
        ASSERT_FALSE(open.empty());
        // Emits the dialog's signal directly, so the answer does not depend on its buttons or
        // their layout. With several dialogs open, the last child is answered.
        open.back()->confirmed.emit(yes);
        step();
    }

    // Members are destroyed in reverse order, so the folder and the audio server outlive the tree
    // even if TearDown has not run.
    xingye_test::TempDir user;
    engine::AudioServer audio { engine::AudioServer::Output::Silent };
    std::unique_ptr<engine::SceneTree> tree;
    engine::Gui* gui { nullptr };
    narrova::Runner* runner { nullptr };
    game::SaveManager* saves { nullptr };
    game::Settings* settings { nullptr };
    game::UILayer* overlay { nullptr };
    // Null until open() is called; slot_widget() reads it without a check.
    game::SaveLoadMenu* menu { nullptr };
};

} // namespace menu_test
