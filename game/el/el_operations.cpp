/*
 * Registers the EL module's static calls as synchronous operations that can be run by name. The
 * three slot operations pass their first argument through slot_argument, and an unusable one
 * reaches SaveManagerExtensions as -1, fails its slot check and comes back as false rather than as
 * an exception.
 */
#include "game/el/el_operations.h"

#include <limits>

#include "engine/core/operations.h"
#include "game/el/create_temp_file_service.h"
#include "game/el/save_manager_extensions.h"

namespace game {

namespace {

// A slot id from the driver's arguments; -1 (refused later) for anything
// that is not a number within int range.
int slot_argument(engine::List const& arguments) {
    if (arguments.empty() || !arguments[0].is_number())
        return -1;
    double const v = arguments[0].as_real();
    // Checked as a double, which holds both int limits exactly: 4294967299 gives -1 here, while
    // narrowing it to int below would yield 3, a valid slot.
    if (v < double(std::numeric_limits<int>::min()) || v > double(std::numeric_limits<int>::max()))
        return -1;
    return int(arguments[0].as_int());
}

} // namespace

void register_el_operations() {
    auto& ops = engine::Operations::instance();
    ops.add_sync("SaveManagerExtensions.SaveELJson",
        [](engine::List const& args) { return engine::Value(SaveManagerExtensions::SaveELJson(slot_argument(args))); });
    ops.add_sync("SaveManagerExtensions.LoadELJson",
        [](engine::List const& args) { return engine::Value(SaveManagerExtensions::LoadELJson(slot_argument(args))); });
    ops.add_sync("SaveManagerExtensions.RemoveELJson",
        [](engine::List const& args) { return engine::Value(SaveManagerExtensions::RemoveELJson(slot_argument(args))); });
    ops.add_sync("CreateTempFileService.CreateELTempFile", [](engine::List const&) {
        CreateTempFileService::CreateELTempFile();
        return engine::Value();
    });
}

} // namespace game
