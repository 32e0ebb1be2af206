// The program update check: which installed calculation modules have newer
// published versions, the user's choice among them, and the hand-over to the
// update program with its command line. Runs on the user-interface thread;
// every exchange with the update services blocks it.
#pragma once

#include <string>
#include <vector>

namespace Updates {

// What the selection dialog is given and gives back.
struct UpdateSelection {
    // Items "Fed 1040", "CA 1040", each followed by a comma.
    std::string updateList;
    // The newest version of each item, in list order.
    std::vector<std::string> versions;
    // The start-up check box (SETTINGS/CHECKFORUPDATES).
    int startupCheck = 1;
    bool stateInstall = false;
    // After Install Now: the chosen items in the same form.
    std::string selection;
};

// The update services (the version service and the update-site redirect).
class IUpdateService {
public:
    virtual ~IUpdateService() = default;
    // The update-site text of a random one of the four update sites; false
    // when the request was not accepted.
    virtual bool GetUpdateSite(std::string& site) = 0;
    // The newest published version of a module ("Fed" or a state code) of a
    // return type; false when the request was not accepted.
    virtual bool GetLatestModuleVersion(const std::string& typeName, const std::string& module,
                                        std::string& version) = 0;
    // The maker's web site, named in the unreachable-server message.
    virtual std::string WebSiteAddress() = 0;
};

// What the update check asks of the program around it.
class IUpdateHost {
public:
    virtual ~IUpdateHost() = default;
    // The preparer's right to install updates; with `showMessage` a refusal
    // shows the rights check's own message.
    virtual bool HasInstallRight(bool showMessage) = 0;
    virtual bool IsFirmwideEdition() = 0;
    // The program folder lies on a file system shared over the network.
    virtual bool IsProgramOnNetworkShare() = 0;
    // Just before the update program starts (this program then closes
    // without questions): a modified open return is saved (with `ask`, when
    // the user says so), then its modified flag is cleared. False when it is
    // still unsaved (the save failed or was cancelled): no update starts.
    virtual bool SaveOpenReturnForUpdate(bool ask) = 0;
    // The calculation library of a module part ("FED" or a state code) of a
    // return type number is in the program folder.
    virtual bool IsCalcModuleInstalled(const std::string& modulePart, int returnType) = 0;
    // The system is connected and the main web host answers on its port.
    virtual bool IsInternetAvailable() = 0;
    virtual bool IsRestoreInProgress() = 0;
    virtual bool IsManualCheck() = 0;
    virtual bool IsAutomaticCheck() = 0;
    virtual void ClearManualCheck() = 0;
    // Runs the selection dialog over `selection`; IDOK for Install Now.
    virtual int RunSelectionDialog(UpdateSelection& selection) = 0;
    // Starts the update program with the arguments and, when it started,
    // closes this program; false when it could not be started.
    virtual bool LaunchUpdater(const std::string& arguments) = 0;
    virtual void AddActivityLogEntry(const std::string& entry) = 0;
};

class UpdateCheck {
public:
    UpdateCheck(IUpdateHost& host, IUpdateService& service) : host_(host), service_(service) {}

    static constexpr const char* kNetworkWarning =
        "If Quorin Firmwide Edition is running from a shared network location, be sure that no users are running "
        "the application while a Quorin Update is taking place.";
    static constexpr const char* kNoConnectionMessage =
        "An error occurred while checking for Quorin %d updates. Be sure that you have an established internet "
        "connection prior to checking for updates. Also, you may need to disable firewall-type or other "
        "applications that could block this internet connection.";
    static constexpr const char* kUnreachablePrefix =
        "Unable to connect to update server. Please check your internet connection and firewall settings. You "
        "may visit ";
    static constexpr const char* kUnreachableSuffix = " to download the updates manually.";
    static constexpr const char* kStatesInstalledMessage =
        "The state(s) you have selected are already installed. To check installed states, please go to the "
        "return menu, and select State, then choose Select State.";
    static constexpr const char* kLatestMessage = "You have the latest version of Quorin.";

    // atStartup: the call made by the program's start-up (no save question).
    void CheckForUpdates(bool atStartup);
    // True when the user confirmed a selection (the update program was then
    // started, or its start was attempted, or the open return could not be
    // saved for it).
    bool SelectAndLaunchUpdates(const std::string& typeName, const std::string& list, bool fromStateInstall);
    // "CA (1040),NY (1040)," for the installed state modules of one type.
    std::string BuildInstalledStateList(const std::string& typeName);
    // "Fed (1040),CA (1040),Fed (1065)," over every installed return type.
    std::string BuildInstalledModuleList();

private:
    IUpdateHost& host_;
    IUpdateService& service_;
    // The check of the program's start-up: the return is saved unasked.
    bool atStartup_ = false;
};

}  // namespace Updates
