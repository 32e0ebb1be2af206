// The program's side of the update check and the state-module installation:
// the application's flags and open return, the practice's rights and
// activity log, the dialogs, and the start of the update program.
#pragma once

#include <string>
#include <vector>

#include "online/updates/StateInstall.h"
#include "online/updates/UpdateCheck.h"
#include "online/updates/ui/CDownloadState.h"

class CTaxApp;

class ProgramUpdateHost : public Updates::IUpdateHost {
public:
    explicit ProgramUpdateHost(CTaxApp& app) : app_(app) {}

    static constexpr const char* kSaveQuestion =
        "In order to perform a program update, Quorin 2016 may need to shut down and restart. While the restart is "
        "taking place, the currently-open return will be secure.\n\nDo you want to save changes in the "
        "currently-open return?";

    bool HasInstallRight(bool showMessage) override;
    bool IsFirmwideEdition() override;
    bool IsProgramOnNetworkShare() override;
    bool SaveOpenReturnForUpdate(bool ask) override;
    bool IsCalcModuleInstalled(const std::string& modulePart, int returnType) override;
    bool IsInternetAvailable() override;
    bool IsRestoreInProgress() override;
    bool IsManualCheck() override;
    bool IsAutomaticCheck() override;
    void ClearManualCheck() override;
    int RunSelectionDialog(Updates::UpdateSelection& selection) override;
    bool LaunchUpdater(const std::string& arguments) override;
    void AddActivityLogEntry(const std::string& entry) override;

private:
    CTaxApp& app_;
};

namespace ProgramUpdates {

// The update check over the program's update services.
void CheckForUpdates(CTaxApp& app, bool atStartup);
// "Install State Module" over the program's state-download service; with
// the state installation switched off, the program-update offer instead.
int RunStateInstall(CTaxApp& app);
// The program-update offer; the update check runs when the user accepts.
void OfferProgramUpdate(CTaxApp& app);

}  // namespace ProgramUpdates
