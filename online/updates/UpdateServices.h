// The update services over the program's request layer: the update-site
// redirect and the version service, the state-download service and the
// download of a state package.
#pragma once

#include <functional>
#include <string>

#include "online/updates/StateInstall.h"
#include "online/updates/UpdateCheck.h"

namespace Updates {

class UpdateService : public IUpdateService {
public:
    bool GetUpdateSite(std::string& site) override;
    bool GetLatestModuleVersion(const std::string& typeName, const std::string& module, std::string& version) override;
    std::string WebSiteAddress() override;

    // The redirect address of the release notes (shown in the selection
    // dialog), on the main web host.
    static std::string ReleaseNotesAddress();
    // Which of the four update sites is asked (1 to 4); random unless set
    // (tests).
    static void SetSiteNumberSource(std::function<int()> source);
};

class StateDownloadService : public IStateDownloadService {
public:
    ServiceReply LookUpStates(const std::string& body) override;
    // Over TLS only: an address that is not https is refused unasked.
    ServiceReply FetchPackage(const std::string& url) override;
    void OpenDownloadLoginPage() override;
};

}  // namespace Updates
