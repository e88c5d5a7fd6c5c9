// Writes a player's file so that a crash, a full disk or a failed write never
// leaves it half-written: the bytes go to a temporary file in the same folder,
// are flushed to disk and then renamed over the old file.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace engine {

enum class WriteStep { Open, Write, Sync, Rename };

// Returns false (and logs why) when any step fails; the old file is then untouched.
bool write_file_atomic(std::filesystem::path const& path, std::string_view bytes);

// Fault injection for tests: the hook is asked before each step and makes the
// step fail when it returns true.
using WriteFaultHook = std::function<bool(std::filesystem::path const& path, WriteStep step)>;
void set_write_fault_hook(WriteFaultHook hook);

} // namespace engine
