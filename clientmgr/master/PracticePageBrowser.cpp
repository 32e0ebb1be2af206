/*
 * Answers the page script's field checks and key filters from the shared form rules, turning each
 * result into the short text the script reads.
 */
#include "clientmgr/master/PracticePageBrowser.h"

#include "forms/validation/PageFieldChecks.h"

namespace MasterPrefs {

std::string PracticePageBrowser::CTB_ValidateFieldValue(const std::string& dataType, const std::string& value)
{
    const Forms::PageFields::Checked checked = Forms::PageFields::Check(dataType, value);
    if (!checked.message.empty()) return checked.message;
    // The alert goes first; a value that needs no change answers empty, so the script rewrites
    // nothing.
    return checked.value == value ? std::string() : "value:" + checked.value;
}

std::string PracticePageBrowser::CTB_ValidateKeyPress(const std::string& dataType, const std::string&,
                                                      const std::string& key, int, const std::string&, int, int)
{
    return Forms::PageFields::TakesKey(dataType, key) ? std::string() : "refused";
}

}  // namespace MasterPrefs
