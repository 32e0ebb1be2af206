#include "efile/helpers/PageActionButtons.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "foundation/strings/StrHelpers.h"

namespace Misc {

namespace {

// Grouped by purpose; any one present hides Continue, so the order does not
// matter. "IDC_DELETE_STATE_" is a prefix the pages complete with a state.
constexpr std::string_view kActionButtons[] = {
    // navigation and saving
    "IDC_CONTINUE", "ID_BACKOUTOFIV", "IDC_LEFTOFF", "IDC_CANCELPIGGYBACK", "IDC_SAVERETURN", "IDC_EXIT",
    "IDC_SKIPZIDERERUDAZE",
    // printing
    "IDC_PRINTBANKAPP", "IDC_PRINTREPUBLICESIGN", "IDC_PRINTUSWRALAPP", "IDC_PRINTPPAGREEMENT",
    // imports
    "IDC_OCR_IMPORT_ACCEPT", "IDC_IMPORT_W2", "IDC_ASPUPLOAD",
    // bank card
    "IDC_DEBITCARDCHALLENGE", "IDC_DEBITCARDNEW", "IDC_DEBITCARDSEARCH",
    // forms
    "IDC_DELETEFORM", "ID_CLEAR_OVERRIDE", "ID_CLEAR_ESTIMATE", "ID_OVERRIDE_FIELD",
    // e-file
    "IDC_CREATETRANSEFFILE", "IDC_CREATEEFFILE", "IDC_CANCELEFILE", "IDC_TRANSEFFILELATER", "IDC_ADDEFATTACHMENT",
    "IDC_ENTEREFIN", "IDC_ENTERPTIN", "IDC_EFQUALIFY", "IDC_CHECKEFSTATES", "IDC_CHECKIFFILED", "IDC_STATEEFDLL",
    // identity protection PIN
    "IDC_SSPIAGREE", "IDC_SSPINYES", "IDC_SSPINNO",
    // review
    "IDC_START1040SSAUDITS", "IDC_START1040SSEFAUDITS", "IDC_START1040NRAUDITS", "IDC_START1040NREFAUDITS",
    "IDC_STARTTAXSAVINGAUDITS", "IDC_STARTEFAUDITS", "IDC_STARTBANKAUDITS", "IDC_STARTEXTENSIONAUDITS",
    "IDC_STARTAUDITS",
    // states
    "IDC_STATEPLANNER", "IDC_STARTSTATEQNA", "IDC_FILESTATE", "IDC_NO_PREPARESTATE", "IDC_NOSTARTSTATEQNA",
    "IDC_DELETE_STATE_", "IDC_OLSTATE",
    // options and surveys
    "IDC_YES_SHOWALLOPTIONS", "IDC_NO_SHOWALLOPTIONS", "IDC_YES_OPTION", "IDC_NO_OPTION", "IDC_COMPLETE_IRS_SURVEY",
    // payments of tax
    "IDC_VPSPAYMENT", "IDC_ACAPAYMENT",
};

}  // namespace

bool HasPageActionButton(std::string_view pageText)
{
    const std::string upper = AsciiUpper(pageText);
    return std::any_of(std::begin(kActionButtons), std::end(kActionButtons),
                       [&upper](std::string_view button) { return upper.find(button) != std::string::npos; });
}

}  // namespace Misc
