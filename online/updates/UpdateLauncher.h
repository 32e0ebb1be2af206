// Starts the update program beside this program. The arguments are handed
// over as one argument of their own (no shell reads them), so nothing in the
// update-site text can change what is run.
#pragma once

#include <string>

namespace Updates {

// The update program's file name in the program folder.
inline constexpr const char* kUpdateProgramName = "quorin-updater";

// Starts `programDirectory` + kUpdateProgramName with the argument text
// (" /PREP " when empty) as its one argument; does not wait for it. False
// when it could not be started (logged).
bool StartUpdateProgram(const std::string& programDirectory, const std::string& arguments);

}  // namespace Updates
