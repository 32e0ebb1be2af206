/*
 * Finds installed modules with newer published versions, lets the user choose among them and
 * starts the update program. CheckForUpdates gathers the modules into one comma-separated list,
 * and SelectAndLaunchUpdates takes that list apart item by item, asks the service for each version
 * and offers what is newer. The second method also accepts plain state codes from a state
 * installation, which skip the version question. The host supplies rights, dialogs and saving; the
 * manual-check flag it holds decides whether a result without updates is announced.
 */
#include "online/updates/UpdateCheck.h"

#include <algorithm>
#include <cstdio>

#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "modules/moduleinfo/CIniModuleInfo.h"
#include "online/updates/UpdateCodes.h"
#include "platform/core/Prompt.h"

namespace Updates {

namespace {

constexpr const char* kSettings = "SETTINGS";
constexpr int kTaxYear = 2016;

}  // namespace

void UpdateCheck::CheckForUpdates(bool atStartup)
{
    if (!host_.HasInstallRight(true))
        return;

    Tax::IAppServices& settings = Tax::AppServices();
    // The stored flag limits this warning to one showing. The network share is looked at last, so
    // other editions and users already warned skip that query.
    if (host_.IsFirmwideEdition() && settings.GetProfileInt(kSettings, "UPDATEWARNING", 0) == 0 &&
        host_.IsProgramOnNetworkShare()) {
        platform::MessageBox(kNetworkWarning, "", platform::MB_OKCANCEL | platform::MB_ICONINFORMATION);
        settings.WriteProfileInt(kSettings, "UPDATEWARNING", 1);
    }

    const std::string list = BuildInstalledModuleList();

    const bool connected = host_.IsInternetAvailable();
    if (connected && !host_.IsRestoreInProgress()) {
        if (host_.IsManualCheck() || host_.IsAutomaticCheck()) {
            // Holds just for the call below, where it turns off the question about saving the open
            // return; the reset keeps later direct calls to SelectAndLaunchUpdates asking.
            atStartup_ = atStartup;
            // The type passed here has no effect, because with `fromStateInstall` false every item
            // carries its own type in parentheses.
            SelectAndLaunchUpdates("1040", list, false);
            atStartup_ = false;
        }
    }
    // An automatic check without a connection stays silent; only a user who asked for the check
    // gets the message.
    if (!connected && host_.IsManualCheck()) {
        char text[512];
        std::snprintf(text, sizeof text, kNoConnectionMessage, kTaxYear);
        platform::MessageBox(text, "", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    // Must come last, as SelectAndLaunchUpdates and the test above still read the flag.
    host_.ClearManualCheck();
}

// States are listed only under a type whose federal module is installed; without it the type is
// skipped together with its states. The trailing comma after each item is what TakeItem splits on.
std::string UpdateCheck::BuildInstalledModuleList()
{
    std::string list;
    for (const std::string& type : CheckOrder()) {
        if (!host_.IsCalcModuleInstalled("FED", ReturnTypeFromName(type)))
            continue;
        list += "Fed (" + type + "),";
        list += BuildInstalledStateList(type);
    }
    return list;
}

std::string UpdateCheck::BuildInstalledStateList(const std::string& typeName)
{
    const int type = ReturnTypeFromName(typeName);
    std::string list;
    const std::vector<std::string> marked = CIniModuleInfo().InstalledModules(typeName);
    for (const std::string& code : StateCodes()) {
        // Both the mark in the module information and the library in the program folder are
        // required, so a leftover mark or a stray library alone does not list the state.
        if (CIniModuleInfo::Names(marked, code) && host_.IsCalcModuleInstalled(code, type))
            list += code + " (" + typeName + "),";
    }
    return list;
}

// Items come in two forms: "CA (1040)" from the installed list gives module "CA" and type "1040",
// while a state installation passes just "CA" and takes the type from `typeName`. Either way the
// item is offered as "CA 1040,".
bool UpdateCheck::SelectAndLaunchUpdates(const std::string& typeName, const std::string& list, bool fromStateInstall)
{
    UpdateSelection selection;
    bool unreachable = false;
    std::string rest = list;
    std::string item;
    while (TakeItem(rest, item)) {
        std::string module;
        std::string type;
        std::string latest;
        if (fromStateInstall) {
            // The codes come from the state-download service's reply: only
            // known state codes reach the update program's command line.
            if (!IsKnownStateCode(item)) {
                Tax::Log(2, ("UpdateCheck::SelectAndLaunchUpdates no such state: " + item).c_str());
                continue;
            }
            module = item;
            type = typeName;
        } else {
            module = item.substr(0, item.find(' '));
            const auto open = item.find('(');
            if (open != std::string::npos) {
                const auto close = item.find(')', open + 1);
                type = item.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
            }
            const std::string installed = ModuleInfo::GetModuleVersion(module, type);
            if (!service_.GetLatestModuleVersion(type, module, latest)) {
                // One unanswered query does not end the check. The flag matters only if no update
                // is found at all, and then turns "latest version" into the unreachable message.
                unreachable = true;
                continue;
            }
            // IsNewerVersion reads a leading number, and a quote in front would make it read 0, so
            // no update would ever be seen.
            latest.erase(std::remove(latest.begin(), latest.end(), '"'), latest.end());
            if (!IsNewerVersion(installed, latest))
                continue;
        }
        selection.updateList += module + " " + type + ",";
        // Added for each offered item to stay in step with `updateList`; for a state installation
        // the text is empty, as no version was asked for.
        selection.versions.push_back(latest);
    }

    Tax::IAppServices& settings = Tax::AppServices();
    if (!selection.updateList.empty()) {
        selection.startupCheck = settings.GetProfileInt(kSettings, "CHECKFORUPDATES", 1);
        selection.stateInstall = fromStateInstall;
        std::string site;
        // A failed request does not stop the update: the site field of the command line is then
        // empty.
        if (!service_.GetUpdateSite(site))
            site.clear();
        // Copied before the dialog runs, because the dialog gets `selection` by reference and may
        // change it. A state installation launches this full list, an ordinary check the user's
        // choice.
        const std::string offered = selection.updateList;
        if (host_.RunSelectionDialog(selection) != platform::IDOK)
            return false;
        // Reached only after Install Now, so leaving the dialog another way also drops a changed
        // start-up check box.
        settings.WriteProfileInt(kSettings, "CHECKFORUPDATES", selection.startupCheck);
        std::string updates = fromStateInstall ? offered : selection.selection;
        const std::string arguments = BuildUpdateCommandLine(SanitizeUpdateSite(site), updates, fromStateInstall);
        // The open return stays as it is unless the update really starts.
        if (!host_.SaveOpenReturnForUpdate(!atStartup_)) {
            Tax::Log(2, "UpdateCheck::SelectAndLaunchUpdates the open return was not saved: no update");
            return true;
        }
        std::string logged = updates;
        // Trims the comma for the log entry alone; the arguments were already built with it.
        if (!logged.empty() && logged.back() == ',')
            logged.pop_back();
        host_.AddActivityLogEntry("Installing update(s) - " + logged);
        if (!host_.LaunchUpdater(arguments))
            Tax::Log(2, "UpdateCheck::SelectAndLaunchUpdates the update program could not be started");
        return true;
    }

    if (host_.IsManualCheck()) {
        if (unreachable)
            platform::MessageBox(kUnreachablePrefix + service_.WebSiteAddress() + kUnreachableSuffix, "",
                                 platform::MB_OK);
        else if (fromStateInstall)
            platform::MessageBox(kStatesInstalledMessage, "", platform::MB_OK | platform::MB_ICONWARNING);
        else
            platform::MessageBox(kLatestMessage, "", platform::MB_OK | platform::MB_ICONINFORMATION);
    }
    return false;
}

}  // namespace Updates
