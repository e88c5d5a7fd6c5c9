// Prepares the EL module for a new game: its working data starts empty.
#pragma once

namespace game {

class CreateTempFileService {
public:
    CreateTempFileService() = delete;

    // Replaces the working file by an empty one (failures are logged).
    static void CreateELTempFile();
};

} // namespace game
