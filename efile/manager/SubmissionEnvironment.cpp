/*
 * Answers the submission record's questions about this computer and the open return. Callers go
 * through SubmissionEnvironment(), which picks the installed object or a local default. The local
 * one finds the network address by reading the system's adapter files, checking each and
 * formatting the first usable one. The modified mark is read from the federal module and written
 * through ModuleAccess.
 */
#include "efile/manager/SubmissionEnvironment.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"

namespace Quorin {

std::string FormatMacAddress(const unsigned char bytes[6])
{
    // Six pairs of digits, five dashes and the closing zero make 18 characters.
    char text[18] = {};
    std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", bytes[0], bytes[1], bytes[2], bytes[3],
                  bytes[4], bytes[5]);
    return text;
}

namespace {
// Not owned and not locked: whoever installs an object must keep it alive until it is replaced.
ISubmissionEnvironment* installedEnvironment = nullptr;
}  // namespace

ISubmissionEnvironment& SubmissionEnvironment()
{
    static LocalSubmissionEnvironment local;
    return installedEnvironment != nullptr ? *installedEnvironment : local;
}

ISubmissionEnvironment* SetSubmissionEnvironment(ISubmissionEnvironment* environment)
{
    ISubmissionEnvironment* previous = installedEnvironment;
    installedEnvironment = environment;
    return previous;
}

LocalSubmissionEnvironment::LocalSubmissionEnvironment(std::string sysRoot) : root(std::move(sysRoot)) {}

namespace {

// "0a:00:1b:02:3c:4d" as its six bytes; false for anything else.
bool ParseAdapterAddress(const std::string& text, unsigned char bytes[6])
{
    unsigned values[6] = {};
    char tail = 0;
    // The final %c catches trailing text: a seventh group raises the count to 7 and is refused.
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &values[0], &values[1], &values[2], &values[3],
                    &values[4], &values[5], &tail) != 6)
        return false;
    bool nonzero = false;
    for (int i = 0; i < 6; ++i) {
        bytes[i] = static_cast<unsigned char>(values[i]);
        nonzero = nonzero || values[i] != 0;
    }
    // An all-zero address identifies no adapter and counts as unusable.
    return nonzero;
}

}  // namespace

std::string LocalSubmissionEnvironment::MacAddress()
{
    const std::filesystem::path net = std::filesystem::path(root.empty() ? "/" : root) / "sys/class/net";
    std::vector<std::filesystem::path> adapters;
    std::error_code error;
    // With the error code, a missing folder ends the loop instead of throwing.
    for (std::filesystem::directory_iterator it(net, error), end; !error && it != end; it.increment(error))
        adapters.push_back(it->path());
    // Directory order is unspecified; sorting makes repeated runs choose the same adapter.
    std::sort(adapters.begin(), adapters.end());
    for (const std::filesystem::path& adapter : adapters) {
        if (adapter.filename() == "lo")
            continue;
        std::ifstream in(adapter / "address");
        std::string line;
        unsigned char bytes[6] = {};
        if (in && std::getline(in, line) && ParseAdapterAddress(line, bytes))
            return FormatMacAddress(bytes);
    }
    return {};
}

bool LocalSubmissionEnvironment::IsReturnModified(CTaxModuleManager* host)
{
    // Without a host or federal module the return counts as unmodified.
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    return federal != nullptr && federal->GetNamedInt("Modified") != 0;
}

void LocalSubmissionEnvironment::SetReturnModified(CTaxModuleManager* host, bool modified)
{
    ModuleAccess::SetReturnModified(host, modified);
}

}  // namespace Quorin
