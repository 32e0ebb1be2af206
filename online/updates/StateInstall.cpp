/*
 * Takes chosen state codes through lookup, download and installation, and reports problems in
 * message boxes. One StateDownloadSet carries the progress: it is built from the codes, shapes the
 * request body, takes in the service's reply and is then read by the loops that report unreleased
 * states, install the ready ones and report those that cannot be checked. A package from the
 * service and a package picked on disk both end in InstallStatePackage; the disk route first works
 * out the state from the file name.
 */
#include "online/updates/StateInstall.h"

#include <strings.h>

#include <fstream>
#include <sstream>

#include "foundation/log/ILogger.h"
#include "foundation/misc/MiscTextStates.h"
#include "online/updates/StateDownload.h"
#include "online/updates/StatePackage.h"
#include "online/updates/UpdateCodes.h"
#include "platform/core/Prompt.h"

namespace Updates {

namespace {

// Falls back to the code itself when the lookup leaves the name empty, so a message never has a
// gap where the state should be.
std::string StateName(const std::string& code)
{
    std::string name;
    Misc::StateAbbreviationToName(name, code.c_str());
    return name.empty() ? code : name;
}

}  // namespace

std::vector<std::string> AutoInstallStates(const std::vector<std::string>& codes, const std::string& userId,
                                           const std::string& password, const std::string& typeName,
                                           const std::string& programDirectory, IStateDownloadService& service,
                                           bool& failed)
{
    failed = false;
    StateDownloadSet set;
    set.Build(ReturnTypeFromName(typeName), codes);

    // The set must be built before this call, because the request body is made from it.
    const ServiceReply reply = service.LookUpStates(BuildAutoInstallBody(userId, password, set));
    if (reply.ok && !reply.body.empty()) {
        // A reply that is accepted but cannot be parsed is only logged; `failed` stays false,
        // since the service did answer.
        if (!ApplyAutoInstallReply(reply.body, set))
            Tax::Log(2, "Updates::AutoInstallStates the state-download reply is no JSON; ignored");
    } else {
        // There is no early return here: the loops below still run, over the set as Build left it.
        failed = true;
        // 401 is the HTTP status for refused credentials, so the user is offered the login page
        // instead of the connection message.
        if (reply.status == 401) {
            if (platform::MessageBox(kWrongAccountQuestion, "", platform::MB_YESNO | platform::MB_ICONQUESTION) ==
                platform::IDYES)
                service.OpenDownloadLoginPage();
        } else {
            platform::MessageBox(kLookupFailedMessage, "", platform::MB_OK);
        }
    }

    if (set.HasPending()) {
        for (const std::string& code : codes) {
            const StateDownloadEntry& entry = set.Entry(code);
            if (entry.unmatched && entry.notReleased)
                platform::MessageBox("The Quorin 2016 " + StateName(code) +
                                         " State Edition has not yet been released. Please try again later.",
                                     "", platform::MB_OK | platform::MB_ICONINFORMATION);
        }
    }

    std::vector<std::string> installed;
    // Each state is fetched and installed on its own, so a failure is reported and the loop goes
    // on to the next state. The result holds just the codes whose installation succeeded, in the
    // order ReadyStates gives them.
    for (const std::string& code : set.ReadyStates()) {
        const StatePackageSource source = set.Entry(code).source;
        const ServiceReply package = service.FetchPackage(source.url);
        std::string reason;
        if (!package.ok)
            reason = "it could not be downloaded (status " + std::to_string(package.status) + ")";
        else if (InstallStatePackage(package.body, source.size, source.sha256, typeName, code, source.version,
                                     programDirectory, reason)) {
            installed.push_back(code);
            // Skips the failure report below, which both the failed download and the failed
            // installation fall through to with `reason` filled in.
            continue;
        }
        Tax::Log(2, ("Updates::AutoInstallStates the " + code + " module was not installed: " + reason).c_str());
        platform::MessageBox("The Quorin 2016 " + StateName(code) + " State Edition could not be installed: " +
                                 reason + ".",
                             "", platform::MB_OK | platform::MB_ICONWARNING);
    }
    for (const std::string& code : codes) {
        const StateDownloadEntry& entry = set.Entry(code);
        if (entry.unverifiable)
            platform::MessageBox("The Quorin 2016 " + StateName(code) +
                                     " State Edition could not be installed: the service did not say how to check "
                                     "its download.",
                                 "", platform::MB_OK | platform::MB_ICONWARNING);
    }
    return installed;
}

std::string StateInstallerName(const std::string& code, const std::string& typeName)
{
    return "ta16" + code + typeName + "_prep.exe";
}

// Builds the expected name for each known state and compares without regard to case, so the result
// has the table's spelling: "TA16ca1040_PREP.EXE" with type "1040" gives "CA".
std::string StateOfInstallerName(const std::string& fileName, const std::string& typeName)
{
    for (const std::string& code : StateCodes())
        if (strcasecmp(fileName.c_str(), StateInstallerName(code, typeName).c_str()) == 0) return code;
    return {};
}

bool InstallLocalStatePackage(const std::string& path, const std::string& typeName,
                              const std::string& programDirectory, std::string& code, std::string& reason)
{
    // Without a '/', find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is taken
    // as the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    code = StateOfInstallerName(name, typeName);
    if (code.empty()) {
        reason = name + " is not a state installer of the " + typeName + " product";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "it cannot be read";
        return false;
    }
    std::string bytes;
    char buffer[65536];
    // The last block is usually shorter than the buffer, which makes read() fail although bytes
    // arrived; the gcount() test keeps that block. A 70000-byte file comes in as 65536 and then
    // 4464 bytes.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked after each block, so an oversized file is given up at most one buffer past the
        // limit instead of being read whole.
        if (bytes.size() > kMaxPackageSize) {
            reason = "it is too large";
            return false;
        }
    }
    // Size and checksum are computed from the same bytes, as no outside values exist for a local
    // file; what decides here are the checks of layout and file names. The empty version leaves
    // the module's version entry unwritten.
    return InstallStatePackage(bytes, bytes.size(), Sha256Hex(bytes), typeName, code, {}, programDirectory, reason);
}

}  // namespace Updates
