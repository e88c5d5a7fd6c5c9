#include "narrova/dialogue_screen.h"

#include "narrova/runner.h"

namespace narrova {

using namespace engine;

std::unique_ptr<DialogueScreen> DialogueScreen::create(std::string const&, Runner&) { return std::make_unique<DialogueScreen>(); }

void DialogueScreen::preload(std::string const&, SceneTree&) { }

DialogueScreen::DialogueScreen() : Node("DialogueScreen") { }

void DialogueScreen::timeline_started(std::string const&) { }
void DialogueScreen::timeline_ended(bool) { queue_free(); }
void DialogueScreen::show_text(ShownText const&, int) { }
void DialogueScreen::set_revealed_characters(int) { }
void DialogueScreen::show_choices(std::vector<ShownChoice> const&) { }
void DialogueScreen::hide_choices() { }
void DialogueScreen::set_portrait(ShownPortrait const&, bool) { }
void DialogueScreen::remove_portrait(std::string const&) { }
void DialogueScreen::change_background(std::string const& path, std::string const&, double) { m_background = path; }
void DialogueScreen::play_audio(std::string const&, std::string const&, Dict const&) { }
void DialogueScreen::stop_audio(std::string const&, double) { }
void DialogueScreen::restore_from(Interpreter const& interpreter) { m_background = interpreter.background(); }

} // namespace narrova
