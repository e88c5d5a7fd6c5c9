// The EL module's side of saving: the save service mirrors every save, load
// and deletion of a slot here. Slot n's data lives in its own file, so slots
// never touch each other; any slot 0-119 is accepted, anything else refused.
#pragma once

namespace game {

class SaveManagerExtensions {
public:
    SaveManagerExtensions() = delete;

    // Stores the running game's data as the slot's. False leaves the slot's
    // previous data exactly as it was.
    static bool SaveELJson(int slot_id);
    // Makes the slot's data the running game's. A slot saved without EL data
    // starts the module afresh; a damaged file fails and changes nothing.
    static bool LoadELJson(int slot_id);
    // Deletes the slot's data; false when there was none.
    static bool RemoveELJson(int slot_id);
};

} // namespace game
