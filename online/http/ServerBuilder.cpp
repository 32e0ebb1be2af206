/*
 * Adds a path and a scheme to the host that ServerInfo finds for a service id. setService lets the
 * base class work first, takes the path from a table or composes it for the source-code lookup,
 * and settles the scheme last, because an override read by the base may change it. The results are
 * stored, so a later change of the settings shows only after another setService.
 */
#include "online/http/ServerBuilder.h"

#include "online/http/ServerMode.h"
#include "online/http/ServiceAddress.h"

namespace {

using namespace Service;

// The first row with the wanted id is used. An id without a row gets an empty path, which leaves
// just the host.
struct ServicePath {
    int id;
    const char* production;
    const char* test;  // null: the production path in test mode too
};

// The paths are sent exactly as they stand here, the backslash after
// "statelookup" and the leading '/' of some included.
constexpr ServicePath kPaths[] = {
    {ServerQuorinOnline, "online2016", nullptr},
    {serverGetOFX, "s_state_download/getOfxUrl.asp", nullptr},
    {ServerGetSalesTax, "s_qrbilling/GetTaxAmountByModules.asp", nullptr},
    {ServerIsModuleAccepted, "s_state_download/isModuleAccepted.asp", nullptr},
    {serverOnlineBackupTaxFte, "s_onlinebackup_2016/taxfte2016.dll", "s_onlinebackup_test/taxfte2016.dll"},
    {serverDonationImporter, "s_online_tax2010/FormVale.dll/StandAloneDonationAssistant", nullptr},
    {ServerDesktopMisc, "s_state_download/2016desktopmisc.asp?function=DesktopMisc", nullptr},
    {ServerStateLookupAsp, "s_state_download/2016statelookup.asp", nullptr},
    {serverEFINLookup, "s_state_download/2016desktopmisc.asp?function=EfinLookup", nullptr},
    {ServerIPLookup, "quorinapi/quorin/getclientipinfo", nullptr},
    {ServerIsISAPIOnline, "s_state_download/2016desktopmisc.asp?function=IsapiOnline", nullptr},
    {ServerEFTransferFile, "/s_TaxMef_2016/taxmef2016.dll", "/s_Test_TaxMef_2016/taxmef2016.dll"},
    {serverGetMEFTimes, "s_state_download/2016desktopmisc.asp?function=GetProcessingStatus",
     "statelookup\\2016desktopmisc.asp?function=GetProcessingStatus"},
    {serverOCRW2Import, "s_TaxDocImport/TaxDocImport_2013.dll", "TaxDocImport2016/taxdocimport.dll"},
    {ServerIsW2ImportOnline, "statelookup\\2016desktopmisc.asp?function=IsW2ImportOnline", nullptr},
    {ServerPDFImport, "s_TaxDocImport/TaxDocImport_2013.dll", "s_Test_TaxDocImport/TaxDocImport_2013.dll"},
    {ServerIsPDFImportOnline, "statelookup\\2016desktopmisc.asp?function=IsPDFImportOnline", nullptr},
    {ServerHasUpdate, "tcsv2/api/ordersys/DesktopUpdate", nullptr},
    {ServerDALogin, "da/v2/user/signin", "da_api_dev1/v2/user/signin"},
    {ServerGetBankPrice, "s_state_download/2016desktopmisc.asp?function=getBankPrice", nullptr},
    {ServerIsAllModulesAccepted, "s_state_download/isAllModulesAccepted.asp", nullptr},
    {ServerEFSimpleStatus, "secure_ef/16ef_simple_status.asp", nullptr},
    {Server401kRequest, "statelookup\\2016desktopmisc.asp?function=Get401KWebsite", nullptr},
    {ServerTaxFte, "s_taxfte/taxFTE.dll", "s_test_taxfte/taxFTE.dll"},
    {ServerPrepAPI, "prep-api", nullptr},
    {ServerBillingTest, "s_efbilling_api/DesktopTest", "s_test_billingapi/DesktopTest"},
    {ServerAmex, "s_efbilling_api/Amex/Application", "s_test_billingapi/Amex/Application"},
    {ServerVpsApi, "s_efbilling_api/Vps/Submit", "s_test_billingapi/Vps/Submit"},
    {ServerACAPricing, "quorinapi/aca", nullptr},
    {ServerStateLookupApi, "tcsv2/api/ordersys/directdownload", nullptr},
    {QuorinApi, "quorinapi", nullptr},
    {ServerQRDApi, "quorinapi/Qrd/QrdRegister", nullptr},
    {ServerDedazoviruVeveApi, "quorinapi/DedazoviruVeve", nullptr},
    {ServerOfxImport, "ofxweb/StockTransaction", "/Quorin.DataImportOFX.Web/StockTransaction"},
    {ServerEfStatusPath, "quorinapi/api/secureproxy/efstatuslookup/0", nullptr},
};

// The source-code lookup carries a whole address as a query value, unencoded.
std::string SourceCodePath(bool test)
{
    // One snapshot serves both addresses inside the path, so they name the same host even if the
    // settings change meanwhile.
    const ServiceHosts hosts = ServiceHosts::Current();
    const std::string prefix = "s_state_download/2016desktopmisc.asp?function=SourceCode&testURL=";
    // Two addresses are nested: the value of testURL is the read_cookie page, whose own strURL is
    // the SourceCode page on the same host. The test form takes the fixed test host directly, so
    // TestModeDomain has no effect on it.
    if (test)
        return prefix + "http://" + hosts.fixedTestHost + "/read_cookie.asp?strURL=http://" + hosts.fixedTestHost +
               "/s_state_download/SourceCode.asp";
    return prefix + "https://" + hosts.mainWebHost + "/s_qrbilling/read_cookie.asp?strURL=https://" +
           hosts.mainWebHost + "/s_state_download/SourceCode.asp";
}

}  // namespace

ServerBuilder::ServerBuilder(int id) : ServerInfo(id)
{
    // While the base constructor runs, only the base's setService can be reached, so the path and
    // scheme need this second call. It repeats the base's part as well.
    ServerBuilder::setService(id);
}

ServerBuilder::~ServerBuilder() = default;

void ServerBuilder::setService(int id)
{
    // This must come first: it clears m_overrideScheme and sets it for the new id, and the last
    // step below reads it.
    ServerInfo::setService(id);
    // Secure is the starting point on each call, so an object switched to another service doesn't
    // keep the former one's plain http.
    m_secure = true;
    const bool test = ServerMode::instance().isTest();
    // Clearing matters when the object is reused for an id that the table lacks; otherwise the
    // former service's path would remain.
    m_path.clear();
    if (id == ServerSourceCodeLookup) {
        m_path = SourceCodePath(test);
    } else {
        for (const ServicePath& entry : kPaths) {
            if (entry.id == id) {
                // In test mode service 38 gets "s_test_billingapi/DesktopTest", while service 29,
                // whose test path is null, keeps "tcsv2/api/ordersys/DesktopUpdate".
                m_path = test && entry.test ? entry.test : entry.production;
                break;
            }
        }
    }
    // The audit-assistance enrolment (service 47) carries the practice's
    // token, so it stays https in test mode too.
    if (test && id == ServerQRDApi)
        m_secure = false;
    // An override that names a scheme has the last word over the choices above; one that gives
    // only a host or port leaves them in force.
    if (!m_overrideScheme.empty())
        m_secure = m_overrideScheme == "https";
}

std::string ServerBuilder::secureAddress() const
{
    std::string address = "https://" + getHost();
    // Port 0 means that no override named one, and 443 is the https default, so neither is written
    // out. Another port is kept even if the override gave it for http.
    if (getPort() != 0 && getPort() != 443)
        address += ":" + std::to_string(getPort());
    // Some table paths begin with '/', and the line below adds its own. With port 8443,
    // "/s_TaxMef_2016/taxmef2016.dll" gives the host, ":8443" and "/s_TaxMef_2016/taxmef2016.dll"
    // with a single slash. An empty path leaves an address that ends in '/'.
    const std::string path = !m_path.empty() && m_path.front() == '/' ? m_path.substr(1) : m_path;
    return address + "/" + path;
}
