// Turns the text of a timeline into its flat event list. The language is
// described in docs/timeline.md.
//
// A broken line never stops the rest: it is reported as "file:line: reason"
// through engine::log::error, counted in Timeline::error_count, and skipped
// (a block header whose condition does not parse keeps its block, which then
// never runs, so the lines around it keep their meaning).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "narrova/timeline/character_book.h"
#include "narrova/timeline/timeline.h"

namespace narrova {

// Speaker lines name characters of the book; `path` is the timeline's identity,
// used in its events and messages.
Timeline parse_timeline(std::string_view source, std::string path, CharacterBook const& characters);

// Stage slots by name ("left" 0, "center"/"centre" 1, "right" 2) or a number 0-15.
std::optional<int> parse_position(std::string_view text);

// A relative resource path without "..", backslashes or control characters:
// text from a timeline may only ever name a resource, never escape the tree.
bool is_safe_resource_path(std::string_view path);

} // namespace narrova
