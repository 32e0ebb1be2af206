/*
 * Keeps the fixed table that describes the six tabs and the helpers with which controllers read
 * posted fields. The table is searched by index in InfoOf and by posted name in FindPostedPage;
 * both hand out references into static data, which callers must not free.
 */
#include "clientmgr/master/MasterPrefsPageController.h"

#include <charconv>

#include "clientmgr/master/PageResourceIds.h"
#include "foundation/strings/StrHelpers.h"

namespace MasterPrefs {

namespace {

// The rows must stand in the order of the Page values, because InfoOf uses the page index directly
// as the subscript.
const PageInfo kPages[kPageCount] = {
    {kPractice, "frameOrganization", "Firm", PageIds::kFirmPage, PageIds::kFirmScript,
     "masterprefs_dataframeFirm.htm",
     "<!-- #include file=\"MasterPrefsFirm.asp\" -->"},
    {kPreparers, "framePreparers", "Preparers", PageIds::kPreparersPage, PageIds::kPreparersScript,
     "masterprefs_dataframePreparers.htm",
     "<!-- #include file=\"MasterPrefsPreparers.asp\" -->"},
    {kClientStatus, "frameClientStatus", "ClientStatus", PageIds::kClientStatusPage, PageIds::kClientStatusScript,
     "masterprefs_dataframeClientStatus.htm",
     "<!-- #include file=\"MasterPrefsClientStatus.asp\" -->"},
    {kSecurity, "frameSecurity", "Security", PageIds::kSecurityPage, PageIds::kSecurityScript,
     "masterprefs_dataframeSecurity.htm",
     "<!-- #include file=\"MasterPrefsSecurity.asp\" -->"},
    {kDirectories, "frameDirectories", "Directories", PageIds::kDirectoriesPage, PageIds::kDirectoriesScript,
     "masterprefs_dataframeDirectories.htm",
     "<!-- #include file=\"MasterPrefsDirectories.asp\" -->"},
    {kGeneral, "frameGeneral", "General", PageIds::kGeneralPage, PageIds::kGeneralScript,
     "masterprefs_dataframeGeneral.htm",
     "<!-- #include file=\"MasterPrefsGeneral.asp\" -->"},
};

}  // namespace

// An index outside the table gives the first row: -1 and 6 both answer with the Practice tab.
const PageInfo& InfoOf(int page)
{
    return kPages[page >= 0 && page < kPageCount ? page : 0];
}

// The comparison is exact, so a name in other letter case finds no tab.
const PageInfo* FindPostedPage(const std::string& postedName)
{
    for (const PageInfo& info : kPages)
        if (postedName == info.postedName) return &info;
    return nullptr;
}

std::string PostedText(const HtmlBrowser::PostedFields& posted, const std::string& name)
{
    const auto found = posted.find(name);
    return found != posted.end() ? std::string(found->second) : std::string();
}

bool HasPosted(const HtmlBrowser::PostedFields& posted, const std::string& name)
{
    return posted.find(name) != posted.end();
}

// Only the error code of the conversion is tested, so text after the digits does no harm: " +12a"
// gives 12. "99999999999" does not fit an int and gives 0, the same answer as for a missing field.
int PostedNumber(const HtmlBrowser::PostedFields& posted, const std::string& name)
{
    const std::string text = StrTrimmedLeft(PostedText(posted, name));
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars takes a minus sign but no plus sign, so a plus is stepped over by hand.
    if (first != last && *first == '+') ++first;
    int value = 0;
    return std::from_chars(first, last, value).ec == std::errc() ? value : 0;
}

}  // namespace MasterPrefs
