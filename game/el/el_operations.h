// The EL module's operations for the test driver, by name:
// "SaveManagerExtensions.SaveELJson", ".LoadELJson", ".RemoveELJson" (slot id)
// and "CreateTempFileService.CreateELTempFile". Registering twice is harmless.
#pragma once

namespace game {

void register_el_operations();

} // namespace game
