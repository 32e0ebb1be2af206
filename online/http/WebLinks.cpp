/*
 * Maps link names to numeric codes and codes to full addresses on a redirect page. One constant
 * table serves both directions: a name gives a code, the code gives a link value, and UrlBuilder
 * puts the resulting page behind the service's address. Opening a link goes the same way and then
 * hands the finished address to the browser.
 */
#include "online/http/WebLinks.h"

#include <strings.h>

#include "foundation/misc/ProductContact.h"
#include "online/http/ServerInfo.h"
#include "online/http/UrlBuilder.h"

namespace {

struct WebLink {
    int code;
    const char* name;  // null: used by number only
    const char* value;
};

// Codes have gaps, so lookups scan instead of indexing. Keep each code between 1 and 255:
// GetWebLinkId narrows it to eight bits and uses 0 for an unknown name.
constexpr WebLink kLinks[] = {
    {1, "CustServ", "201626"},
    {2, "Desktop", "201633"},
    {3, "EFFAQ", "201621"},
    {4, "EFStatus", "EFSTATUS_16"},
    {5, "FormsAndPubs", "201617"},
    {6, "HomePage", "201612"},
    {7, "IRSFAQ", "201618"},
    {8, "ItsDeductible", "201627"},
    {11, "PrepEFStatus", "PREPEFSTATUS_16"},
    {12, "ProgramUpdates", "201623"},
    {14, "ReleaseDates", "201620"},
    {15, "Suggestion", "201624"},
    {16, "Support", "201622"},
    {17, "TaxCalendar", "201615"},
    {18, "TaxLawUpdates", "201614"},
    {19, "TaxLinks", "201616"},
    {20, "TaxTips", "201613"},
    {26, "DownloadLogin", "201664"},
    {29, "GainsKeeper", "201666"},
    {30, "LiveAdvice", "201667"},
    {31, "IRSRefundStatus", "201668"},
    {34, "SSPINFAQ", "201625"},
    {37, "EFStatus_1120S", "201683"},
    {38, "PrepEFStatus_1120S", "201684"},
    {39, "Materials", "201688"},
    {40, "PrepEFStatus_1120", "201690"},
    {41, "EFStatus_1120", "201689"},
    {42, "AutoEFStatus1040", "1040_16AUTOEF"},
    {43, "AutoEFStatus1120", "1120_16AUTOEF"},
    {44, "AutoEFStatus1120S", "1120S_16AUTOEF"},
    {45, "ReferFriend", "2016_referAFriend"},
    {46, "HSBCAd1", "2016_referAFriend"},
    {47, "AutoEFStatus1065", "1065_16AUTOEF"},
    {48, "EFStatus_1065", "201695"},
    {49, "PrepEFStatus_1065", "201696"},
    {54, "LiveAdviceStd", "2016101"},
    {56, "AutoEFStatus1041", "1041_16AUTOEF"},
    {57, "EFStatus_1041", "2016114"},
    {61, "PrepEFStatus_1041", "2016118"},
    {62, "ASPUpload", "ASPUPLOAD_16"},
    {63, "ASPUpload_Test", "ASPUPLOAD_TEST_16"},
    {67, "AuditMoreInfo", "2016_PREPQRDINFO"},
    {68, nullptr, "2016_RESOURCESANDPARTNERS"},
    {69, "AutoEFStatus990", "990_16AUTOEF"},
    {70, "EFStatus_990", "2016_990_EFSTATUS"},
    {74, "PrepEFStatus_990", "2016_990_PREP_EFSTATUS"},
    {78, nullptr, "2016_PrepUserGuide"},
    {79, nullptr, "2016_FORGOTUSERNAME"},
    {80, nullptr, "2016_FORGOTPASSWORD"},
    {81, nullptr, "2016_SIGNIN_DESKTOP"},
    {82, nullptr, "2016_PrepReports"},
    {83, nullptr, "2016_PrepLatestNews"},
};

}  // namespace

std::uint8_t GetWebLinkId(const std::string& name)
{
    // Entries without a name are skipped before strcasecmp, which must not be given a null
    // pointer.
    for (const WebLink& link : kLinks)
        if (link.name && strcasecmp(link.name, name.c_str()) == 0)
            return static_cast<std::uint8_t>(link.code);
    return 0;
}

std::string GetWebLinkPath(int code, const std::string& fallback)
{
    // The fallback stays in place when no entry has the code. Code 20, for example, replaces it
    // with "tax_redirect.asp?link=201613".
    std::string page = fallback;
    for (const WebLink& link : kLinks) {
        if (link.code == code) {
            page = std::string("tax_redirect.asp?link=") + link.value;
            if (code == 45 || code == 46)
                page = Misc::AppendSourceCode(page);
            break;
        }
    }
    return UrlBuilder(Service::ServerQuorin, page, false, false).url;
}

void OpenWebLink(int code, const std::string& fallback)
{
    // The path is already a complete address, hence urlFullPath. The temporary object is enough
    // because its constructor opens the browser.
    UrlBuilder(Service::urlFullPath, GetWebLinkPath(code, fallback), true, false);
}
