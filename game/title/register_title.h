// The title screen's classes for the screen files.
#pragma once

namespace game {

void register_title_classes();

} // namespace game
