// The service ids of the web services and the host of a service for the current server mode.
#pragma once

#include <cstdint>
#include <string>

// Every web service is named by one of these ids; callers hold ids, never
// host names or paths. Id 44 has the name the design gives it; id 15, which
// the design names the same, is ServerStateLookupAsp here.
namespace Service {
enum ServiceId : int {
    urlUndefined = 0,
    ServerQuorin = 1,
    ServerQuorinOnline = 2,
    urlServer = 3,
    urlFullPath = 4,
    serverGetOFX = 9,
    ServerGetSalesTax = 10,
    ServerIsModuleAccepted = 11,
    serverOnlineBackupTaxFte = 12,
    serverDonationImporter = 13,
    ServerDesktopMisc = 14,
    ServerStateLookupAsp = 15,
    serverEFINLookup = 18,
    serverEFUploadUrl = 19,
    ServerIPLookup = 20,
    ServerIsISAPIOnline = 21,
    ServerEFTransferFile = 22,
    serverGetMEFTimes = 23,
    serverOCRW2Import = 24,
    ServerIsW2ImportOnline = 25,
    ServerPDFImport = 26,
    ServerIsPDFImportOnline = 27,
    ServerSourceCodeLookup = 28,
    ServerHasUpdate = 29,
    ServerDALogin = 30,
    ServerDAImport = 31,
    ServerGetBankPrice = 32,
    ServerIsAllModulesAccepted = 33,
    ServerEFSimpleStatus = 34,
    Server401kRequest = 35,
    ServerTaxFte = 36,
    ServerPrepAPI = 37,
    ServerBillingTest = 38,
    ServerAmex = 41,
    ServerVpsApi = 42,
    ServerACAPricing = 43,
    ServerStateLookupApi = 44,
    QuorinApi = 45,
    ServerQRDApi = 46,
    ServerDedazoviruVeveApi = 47,
    serverDiyQRRedirect = 48,
    ServerOfxImport = 50,
    ServerEfStatusPath = 51,
    urlUnknown = 52,
    // The partner's lead form (its page comes from service 35's reply).
    ServerLeadForm = 53,
    // A broker's OFX server: its host is the broker directory's answer and
    // no setting; an address override of this id gives only the port (tests).
    ServerBrokerOfx = 54,
};
}  // namespace Service

// The host of a service id in the current server mode (ServerMode), with the
// per-service address override (SERVICEADDRESS/<id>, see ServiceAddress.h)
// applied last. An id without a host in the mode gives an empty host.
class ServerInfo {
public:
    explicit ServerInfo(int id);
    virtual ~ServerInfo();
    ServerInfo(const ServerInfo&) = default;
    ServerInfo& operator=(const ServerInfo&) = default;

    // Fills the members for the id.
    virtual void setService(int id);

    std::string getHost() const { return m_host; }
    // 0 unless an override names a port: the request then uses the scheme's default.
    std::uint16_t getPort() const { return m_port; }
    // The two stored login values of the file-based e-file upload (service
    // 19 only), enciphered as stored; electronic filing deciphers them. They
    // are settings (EFUPLOAD/Credential1 and Credential2), never compiled in.
    std::string getFirstCredential() const { return m_firstCredential; }
    std::string getSecondCredential() const { return m_secondCredential; }

protected:
    // The scheme an override asked for ("http", "https"), else empty.
    std::string m_overrideScheme;

private:
    std::string m_host;
    std::string m_firstCredential;
    std::string m_secondCredential;
    std::uint16_t m_port = 0;
};
