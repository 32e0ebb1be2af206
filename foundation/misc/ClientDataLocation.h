#pragma once

#include <string>

namespace Misc {

// Start-up's check of the client return folder. The stored folder
// (GetClientDataPath) is created when missing; when that fails and it is not
// the default folder, the user is asked whether to reset it to the default,
// which is then created (the room message on failure) and stored as
// MASTERFORM PREPDATAPATH. A default folder that cannot be made gives the
// room message. True with path set to the folder in use; false when there is
// none, path then holding the stored folder. A folder the user types in the
// preferences is checked there instead (MasterPrefsDirectoriesController).
inline constexpr const char* kClientDataRoomMessage =
    "Unable to create Client Data directory.\nPlease verify you have room on your drive.";
inline constexpr const char* kClientDataResetQuestion =
    "Unable to locate Client Data directory %s.\n\nWould you like to reset it to %s?";
bool CheckClientDataLocation(std::string& path);

}  // namespace Misc
