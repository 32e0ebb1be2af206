/*
 * Turns a service id into the host, port and scheme to use for it. setService takes a fresh set of
 * role hosts from the settings, lets HostFor pick one by id and server mode, and then lays the
 * service's own override over the result. The override's scheme is only stored here; derived
 * classes apply it, so they must run this setService before they decide on http or https.
 */
#include "online/http/ServerInfo.h"

#include <optional>

#include "foundation/services/AppServices.h"
#include "online/http/ServerMode.h"
#include "online/http/ServiceAddress.h"

namespace {

using namespace Service;

// The host of the id in the mode; nothing when the id has none there.
std::optional<std::string> HostFor(int id, const ServiceHosts& hosts, const ServerMode& mode)
{
    const bool test = mode.isTest();
    const bool pre = !test && mode.isPreProduction();
    switch (id) {
    // These services follow the mode fully: service 29 goes to testHost() in test mode, to the
    // pre-production host in that mode, and to the main web host otherwise.
    case ServerQuorin:
    case serverGetOFX:
    case ServerGetSalesTax:
    case ServerIsModuleAccepted:
    case ServerDesktopMisc:
    case ServerStateLookupAsp:
    case serverEFINLookup:
    case ServerIPLookup:
    case ServerIsISAPIOnline:
    case serverGetMEFTimes:
    case ServerIsW2ImportOnline:
    case ServerIsPDFImportOnline:
    case ServerSourceCodeLookup:
    case ServerHasUpdate:
    case ServerGetBankPrice:
    case ServerIsAllModulesAccepted:
    case ServerEFSimpleStatus:
    case Server401kRequest:
    case ServerBillingTest:
    case ServerAmex:
    case ServerVpsApi:
    case ServerACAPricing:
    case ServerStateLookupApi:
    case QuorinApi:
    case ServerQRDApi:
    case ServerDedazoviruVeveApi:
    case ServerEfStatusPath:
        return test ? hosts.testHost() : pre ? hosts.preProductionHost : hosts.mainWebHost;
    // Test mode has a host of its own here, which TestModeDomain doesn't replace.
    case ServerQuorinOnline:
        return test ? hosts.onlineDevHost : pre ? hosts.preProductionHost : hosts.mainWebHost;
    // The host is the same in each mode; in test mode these two differ only by the test path in
    // ServerBuilder's table.
    case serverOnlineBackupTaxFte:
    case ServerTaxFte:
        return hosts.mainWebHost;
    case serverDonationImporter:
        return hosts.donationHost;
    case ServerLeadForm:
        return hosts.leadFormHost;
    // Test mode has no separate host for these and falls to the main web host. For ServerDALogin
    // the test path tells the two apart.
    case serverEFUploadUrl:
    case ServerDALogin:
    case ServerDAImport:
        return pre ? hosts.preProductionHost : hosts.mainWebHost;
    // As above, test mode stays on the regular host and is marked by the path alone.
    case ServerEFTransferFile:
        return pre ? hosts.preProductionMefHost : hosts.mefHost;
    case serverOCRW2Import:
    case ServerPDFImport:
        // TestModeDomain does not apply to these two.
        return test ? hosts.fixedTestHost : pre ? hosts.preProductionHost : hosts.mainWebHost;
    case ServerPrepAPI:
        // PREPONLINE_USE_DEV counts in test mode only; a value other than 0 chooses the practice
        // development host over the test host.
        if (test)
            return Tax::AppServices().GetProfileInt("SETTINGS", "PREPONLINE_USE_DEV", 0) != 0 ? hosts.practiceDevHost
                                                                                            : hosts.testHost();
        return pre ? hosts.preProductionHost : hosts.mainWebHost;
    // This service has no host in test mode, so only an override can name one there.
    case serverDiyQRRedirect:
        if (test)
            return std::nullopt;
        return pre ? hosts.preProductionHost : hosts.mainWebHost;
    case ServerOfxImport:
        return test ? hosts.localNetworkTestHost : pre ? hosts.preProductionHost : hosts.mainWebHost;
    default:
        return std::nullopt;
    }
}

}  // namespace

ServerInfo::ServerInfo(int id)
{
    ServerInfo::setService(id);
}

ServerInfo::~ServerInfo() = default;

void ServerInfo::setService(int id)
{
    // Only the upload service gets the stored login values. The other branch clears them, so an
    // object switched to another service doesn't carry them along.
    if (id == Service::serverEFUploadUrl) {
        m_firstCredential = Tax::AppServices().GetProfileString("EFUPLOAD", "Credential1", "");
        m_secondCredential = Tax::AppServices().GetProfileString("EFUPLOAD", "Credential2", "");
    } else {
        m_firstCredential.clear();
        m_secondCredential.clear();
    }
    const ServiceHosts hosts = ServiceHosts::Current();
    if (std::optional<std::string> host = HostFor(id, hosts, ServerMode::instance()))
        m_host = *host;

    // Port and scheme come from an override alone, so both are reset before it is looked up;
    // otherwise the former service's values would stay.
    m_port = 0;
    m_overrideScheme.clear();
    if (std::optional<ServiceAddress> address = ServiceAddressOverride(id)) {
        // The override replaces the host and port together. If it names no port, the port stays 0
        // and the scheme's default applies.
        m_host = address->host;
        m_port = address->port;
        m_overrideScheme = address->scheme;
    }
}
