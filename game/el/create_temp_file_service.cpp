/*
 * Saves an empty dictionary as the working data, ignoring the returned result.
 */
#include "game/el/create_temp_file_service.h"

#include "game/el/el_data_files.h"

namespace game {

void CreateTempFileService::CreateELTempFile() { ELDataFiles::write_working({}); }

} // namespace game
