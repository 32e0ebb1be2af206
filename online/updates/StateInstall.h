// The Auto Install of state modules: ask the state-download service which of
// the chosen states have an installer, fetch each one's package over TLS,
// check it and install it. Messages go through the prompt seam.
#pragma once

#include <string>
#include <vector>

namespace Updates {

struct ServiceReply {
    // True when the request layer accepted the exchange.
    bool ok = false;
    // 0 when no status was read.
    int status = 0;
    std::string body;
};

class IStateDownloadService {
public:
    virtual ~IStateDownloadService() = default;
    // POST of the request body (JSON) to the state-download service.
    virtual ServiceReply LookUpStates(const std::string& body) = 0;
    // GET of a package address the reply named (https only).
    virtual ServiceReply FetchPackage(const std::string& url) = 0;
    // The page where the user asks for the account's user name and password.
    virtual void OpenDownloadLoginPage() = 0;
};

inline constexpr const char* kWrongAccountQuestion =
    "Unable to find Quorin Username and Password specified.\r\n\r\nWould you like to go online to request your "
    "Username and Password via email?";
inline constexpr const char* kLookupFailedMessage =
    "Quorin has encountered an error, please check your internet connection and try again later";

// The states of `codes` (two-letter codes, in the user's order) of the return
// type that were installed into `programDirectory`; `failed` is set when the
// service could not be asked. The password goes only into the request body.
std::vector<std::string> AutoInstallStates(const std::vector<std::string>& codes, const std::string& userId,
                                           const std::string& password, const std::string& typeName,
                                           const std::string& programDirectory, IStateDownloadService& service,
                                           bool& failed);

// The installer file name of a state of a return type: "ta16" + code + type
// + "_prep.exe".
std::string StateInstallerName(const std::string& code, const std::string& typeName);
// The state whose installer name this is (case ignored) for the type; empty
// for any other name.
std::string StateOfInstallerName(const std::string& fileName, const std::string& typeName);

// Installs a state package the user picked on this computer (named as a
// state installer of the type); its files are checked as a downloaded
// package's are, but no checksum was named for it. False with the reason.
bool InstallLocalStatePackage(const std::string& path, const std::string& typeName,
                              const std::string& programDirectory, std::string& code, std::string& reason);

}  // namespace Updates
