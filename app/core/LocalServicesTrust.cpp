/*
 * Takes the certificate authority switch out of the program's arguments and puts the file it names
 * into use. TakeSwitch only parses; Trust checks the file, then hands its text to the web engine
 * and its path to the network sessions. Trust has to run before the web engine starts, or it
 * fails. Both describe a failure in the error string.
 */
#include "app/core/LocalServicesTrust.h"

#include <sys/stat.h>

#include <cstdint>
#include <optional>

#include "foundation/log/ILogger.h"
#include "html/browser/BrowserEngine.h"
#include "platform/core/FileOps.h"
#include "platform/net/InternetSession.h"

namespace LocalServicesTrust {

std::string TakeSwitch(std::vector<std::string>& arguments, std::string& error)
{
    const std::string withValue = std::string(kSwitch) + "=";
    std::string file;
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == kSwitch) {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                error = std::string(kSwitch) + " needs the file of the local services' certificate authority";
                continue;
            }
            // Advancing the index consumes the value, so it does not stay among the kept
            // arguments. If the switch is repeated, the later value replaces the earlier one.
            file = arguments[++i];
        } else if (argument.rfind(withValue, 0) == 0) {
            file = argument.substr(withValue.size());
            if (file.empty()) error = std::string(kSwitch) + " needs the file of the local services' certificate authority";
        } else {
            kept.push_back(argument);
        }
    }
    arguments = std::move(kept);
    return file;
}

bool Trust(const std::string& file, std::string& error)
{
    struct stat info {};
    // A directory, pipe or device is turned away before any read; reading a pipe could block.
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "the local services' certificate authority " + file + " is not a file";
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxAuthorityBytes) {
        error = "the local services' certificate authority " + file + " is too large to be one";
        return false;
    }
    const std::optional<std::string> pem = platform::ReadWholeFile(file);
    // The size is checked again on what was read, as the file may have grown since the stat. The
    // marker shows only that a PEM certificate begins here; nothing is parsed.
    if (!pem || pem->size() > kMaxAuthorityBytes || pem->find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
        error = "the local services' certificate authority " + file + " holds no certificate";
        return false;
    }
    // The engine goes first because it can refuse, and then the sessions' setting is left
    // unchanged.
    if (!HtmlBrowser::SetLocalServicesAuthority(*pem)) {
        error = "the web engine started before the local services' authority was given";
        return false;
    }
    platform::SetTrustedCaFile(file);
    Tax::Log(1, ("LocalServicesTrust::Trust started against the local services; trusting only " + file).c_str());
    return true;
}

}  // namespace LocalServicesTrust
