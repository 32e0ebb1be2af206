#pragma once

#include <string>

#include "modules/w2/W2Transport.h"

// How the W-2 download over OFX reaches the outside W-2 service: the
// service's configuration and one blocking HTTPS POST. The module host sits
// below the request layer, so the program installs the real transport
// (imports/w2) at start-up; until then every request is "not reached".
namespace W2Import {

// The configuration of the outside W-2 service.
struct W2ExpressSettings {
    // "name[:port]" of the production and the test server; always TLS.
    std::string productionHost;
    std::string testHost;
    // The institution id the service gave this program (FID): three capital
    // letters and five digits.
    std::string institutionId;
    // The help address the service names in its "not available for this
    // user" message.
    std::string helpAddress;
};

// The compiled-in configuration; each may be replaced by the string setting
// W2EXPRESS/<key> (keys ProductionHost, TestHost, InstitutionId, HelpAddress).
inline constexpr const char* kW2ExpressSection = "W2EXPRESS";
W2ExpressSettings DefaultW2ExpressSettings();

// Three capital letters and five digits.
bool IsW2ExpressInstitutionId(const std::string& id);

class IW2ExpressTransport {
public:
    virtual ~IW2ExpressTransport() = default;
    // The server mode is test or pre-production: the test server is used.
    virtual bool IsTestMode() = 0;
    virtual W2ExpressSettings Settings() = 0;
    // One POST of the OFX body to https://host/path with the header lines
    // ("Name: value", CR LF between them). reached is false when no status
    // came back; unexpected marks a failure outside the network.
    virtual W2Exchange Post(const std::string& host, const std::string& path, const std::string& body,
                            const std::string& headers) = 0;
};

// The installed transport; the default reaches nothing.
IW2ExpressTransport& W2ExpressTransport();
// Installs a transport (null restores the default); returns the previous one.
IW2ExpressTransport* SetW2ExpressTransport(IW2ExpressTransport* transport);

}  // namespace W2Import
