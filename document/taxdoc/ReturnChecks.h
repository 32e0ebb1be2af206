// Checks and marks the return document applies to a return as it is opened
// or created: the module version, and the restart of the 1040 interview.
#pragma once

#include <string>

class CTaxModuleManager;

namespace ReturnChecks {

// 0 when the modules of the return type are final for the year (its
// feature-switch table says so); otherwise tells the user that the modules
// are older than the program (opening a file, or creating a return) and
// answers 1.
int CheckModuleVersion(int returnType, const std::string& typeText, bool opening);

// A new 1040 return with the interview restart switched on starts as
// already restarted ("HasRestartedQNA" 1).
void MarkQnaRestarted(CTaxModuleManager* host);
// An opened 1040 return that has not had its interview restarted is put back
// to the guided interview once ("GuideMe" on, "ShowTopics" off).
void RestartQnaAfterOpen(CTaxModuleManager* host);

}  // namespace ReturnChecks
