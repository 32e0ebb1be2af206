// The program. Until the application object has its windows, a run shows in
// the terminal what is there: the folders, the settings and the logs.

#include <cstdio>
#include <string>

#include "app/core/CTaxApp.h"
#include "foundation/constants/GlobalConstants.h"
#include "foundation/log/ComprehensiveLogger.h"
#include "foundation/log/ProgramLogs.h"
#include "foundation/misc/Misc.h"

int main()
{
    theApp.SetRegistryKey("Quorin");
    theApp.ReadStartupSettings();

    std::string programFolder, clientData, tempFolder;
    Misc::GetProgramDirectory(programFolder);
    Misc::GetClientDataPath(clientData);
    Misc::CreateDirectoryWithMessage(clientData, "Client Data", false, false);
    Misc::GetTempDirectory(tempFolder);
    std::printf("%s\n", CTaxApp::AppTitle);
    std::printf("Program folder:     %s\n", programFolder.c_str());
    std::printf("Client data folder: %s\n", clientData.c_str());
    std::printf("Temporary folder:   %s\n", tempFolder.c_str());

    const int runs = theApp.GetProfileInt("SETTINGS", "DEMORUNS", 0) + 1;
    theApp.WriteProfileInt("SETTINGS", "DEMORUNS", runs);
    std::printf("Setting SETTINGS/DEMORUNS: %d\n", theApp.GetProfileInt("SETTINGS", "DEMORUNS", 0));

    Tax::StartProgramLogs();
    Tax::ComprehensiveLogger& logs = Tax::ComprehensiveLogger::Instance();
    const std::string line = std::string(CTaxApp::AppTitle) + " started (run " + std::to_string(runs) + ")\n";
    logs.AddEntry(Tax::ClientDataLoggerKey.c_str(), line.c_str(), true);
    std::printf("Client-data log:    %s\n", logs.GetFileName(Tax::ClientDataLoggerKey).value_or("").c_str());

    theApp.ExitInstance();
    return 0;
}
