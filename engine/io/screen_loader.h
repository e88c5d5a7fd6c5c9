// Screen files: JSON files under resources/, named by their path without
// extension ("scenes/main_menu" is resources/scenes/main_menu.json). Each
// node entry has a type (a registered class), a name, a unique flag,
// properties, children, and optionally an instanced sub-screen:
//
//     { "type": "MainMenu", "name": "MainMenu",
//       "properties": { "timeline": "prologue" },
//       "children": [
//         { "type": "Button", "name": "Start", "unique": true, "properties": { "text": "开始游戏" } },
//         { "instance": "widgets/slot", "name": "Slot1", "properties": { "visible": false } } ] }
//
// Loading never throws: a missing file or broken JSON fails cleanly (null);
// an unknown type becomes a plain Node, a wrong or unknown property is skipped,
// each with one error line naming the file and the node.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/core/value.h"

namespace engine {

class SceneTree;

namespace screen_loader {

std::unique_ptr<Node> load(std::string const& path);
// From JSON text; source names the text in error lines.
std::unique_ptr<Node> load_from_text(std::string_view json, std::string const& source);
// From an already parsed entry.
std::unique_ptr<Node> build(Value const& entry, std::string const& source);
// Whether a screen file exists for the path.
bool exists(std::string const& path);
// Makes the tree open screens by path with this loader.
void install(SceneTree& tree);
// Forgets parsed files (for tests that rewrite fixtures).
void clear_cache();

} // namespace screen_loader

} // namespace engine
