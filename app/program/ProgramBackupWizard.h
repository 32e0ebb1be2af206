// The program's answers to the backup and restore wizard: the practice's
// clients (the return files of the client data folder while the practice
// keeps no client list of its own), the sign-in, and the opening of restored
// returns.
#pragma once

class CTaxApp;

namespace ProgramBackupWizard {

// Runs the wizard (true: backup) over the main window; its end code.
int Run(CTaxApp& app, bool backup);

}  // namespace ProgramBackupWizard
