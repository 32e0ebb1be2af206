// The Document Manager window's private folders for its viewer copies, and
// the sweep of those a program left behind when it ended without removing
// them.
#pragma once

#include <string>
#include <string_view>

namespace Attachments {

// Makes "qr-docmgr-<process>-XXXXXX" (0700) in the temporary folder (which
// ends in '/'); the folder with its '/', empty when it could not be made.
std::string MakeViewerFolder(const std::string& temp);

// The process whose viewer folder the name is ("qr-docmgr-", the process
// number, '-', six letters or digits); 0 for any other name.
long ViewerFolderProcess(std::string_view name);

// Removes from the temporary folder the viewer folders (real folders, not
// links) of processes no longer running; this program's and a running
// program's stay, as does everything not named as a viewer folder. The
// number removed.
int SweepViewerFolders(const std::string& temp);

}  // namespace Attachments
