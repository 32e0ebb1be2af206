// The K-1 export command of a business return (the help pane's K-1 Export):
// the return's K-1s written into a K-1 data file the user names, which a
// partner's 1040 on another computer imports.
#pragma once

class CTaxApp;

namespace ProgramK1Export {

inline constexpr const char* kTitle = "Export K-1 Import Data";
inline constexpr const char* kFilter = "K-1 Import Data File|*.dat||";
inline constexpr const char* kFailed = "The K-1 data could not be exported: ";

// Command 3753: with K1EXPORT switched off the program-update offer; without
// an open return nothing. Always a local file, also for an online practice;
// an existing file keeps its other K-1s. A failure is named to the user.
void Run(CTaxApp& app);

}  // namespace ProgramK1Export
