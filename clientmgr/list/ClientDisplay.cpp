/*
 * Turns client records into the texts of the client list's columns. DisplayPractice::Read gathers
 * the display preferences and the practice's name lists, and ClientDisplay keeps them beside the
 * known column titles. GetItemDesc finds a column by its title and returns the unmasked text;
 * GetItemText adds the masking. FormatServerTexts takes the other route, bringing texts that are
 * already strings into the same form. Both routes share the helpers for masking, dollars and
 * cents.
 */
#include "clientmgr/list/ClientDisplay.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/crypto/CipherKeys.h"
#include "foundation/crypto/TextCipher.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/StrHelpers.h"
#include "practice/records/ClientRec.h"
#include "practice/records/PreferenceRecords.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/services/AppServices.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/prefs/LocalDataFactory.h"

namespace ClientMgr {

namespace {

constexpr int kReadOnly = 1;
constexpr int kPartnership = 4;
constexpr int kIndividual = 1;

// The columns the formatter knows, in the order of the column table.
enum Column {
    // Each value is an index into the table from GetClientMgrColumnTable. Reordering one without
    // the other would show data under the wrong title.
    kClient,
    kSsnEin,
    kReturnType,
    kReturnStatus,
    kContactName,
    kPhone1,
    kPhone2,
    kEmail,
    kRefund,
    kStateRefund,
    kInvoiceAmount,
    kDateDelivered,
    kAmountPaid,
    kPaymentStatus,
    kPreparer,
    kFileStatus,
    kNotes,
    kFilename,
    kAddress,
    kCity,
    kState,
    kZip,
    kInvoiceNumber,
    kFax,
    kSpouseSsn,
    kTaxpayerBirthdate,
    kSpouseBirthdate,
    // Not a column: standing last, it equals the number of columns above, 27, and must stay at the
    // end.
    kKnownColumns,
};

std::vector<std::string> KnownTitles()
{
    std::vector<std::string> titles;
    for (const Tax::ClientMgrColumnDef& column : Tax::GetClientMgrColumnTable()) {
        // Table entries beyond the enum have no case in GetItemDesc. Leaving their titles out
        // makes columnOf answer -1 for them.
        if (static_cast<int>(titles.size()) == kKnownColumns) break;
        titles.emplace_back(column.title);
    }
    return titles;
}

// Both GetItemText and FormatServerTexts decide by this test what to mask, so another column
// holding such numbers must be added here.
bool IsSsnColumn(const std::string& title)
{
    return title == "SSN/EIN" || title == "Spouse SSN";
}

std::string Dollars(std::int64_t cents)
{
    return "$" + Misc::FormatCents(cents, 0);
}

// "1,250.00" becomes "1,250", while "1,250.50" keeps its cents.
std::string WithoutZeroCents(std::string text)
{
    StrReplaceAll(text, ".00", "");
    return text;
}

// The member pointer says which field holds the id, so one search serves return and payment
// statuses. An id that is not listed gives an empty text.
template <class Status, class Id>
std::string StatusName(const std::vector<Status>& statuses, Id Status::*id, int wanted)
{
    for (const Status& status : statuses)
        if (status.*id == wanted) return status.Name;
    return {};
}

}  // namespace

DisplayPractice DisplayPractice::Read(bool maskAllowed, const char* callerName)
{
    DisplayPractice practice;
    Tax::ClientMgrPrefsRec prefs;
    if (Tax::CreateLocalDataMan(kReadOnly, callerName, false)->GetClientMgrPrefs(prefs)) {
        practice.maskSsns = maskAllowed && prefs.ClientMgrMaskSSN != 0;
        practice.firstNameFirst = prefs.ClientMgrFirstNameFirst != 0;
    } else {
        // When the preferences cannot be read, numbers are masked wherever the caller allows
        // masking, rather than shown in full.
        practice.maskSsns = maskAllowed;
    }
    // Without master lists no master store is opened. The lists then stay empty, and status and
    // preparer columns show blank.
    std::unique_ptr<Tax::MasterDataMan> master =
        PracticeMasterListsExist() ? Tax::CreateMasterDataMan(kReadOnly, callerName, false) : nullptr;
    if (master) {
        // A failed read may leave part of a list behind, so it is emptied; the other lists are
        // still read.
        if (!master->GetReturnStatusList(practice.returnStatuses)) practice.returnStatuses.clear();
        if (!master->GetPayStatusList(practice.payStatuses)) practice.payStatuses.clear();
        if (!master->GetPreparerList(practice.preparers)) practice.preparers.clear();
    }
    return practice;
}

ClientDisplay::ClientDisplay(bool maskAllowed)
    : ClientDisplay(DisplayPractice::Read(maskAllowed, "ClientDisplay::ClientDisplay"))
{
}

ClientDisplay::ClientDisplay(DisplayPractice practice) : practice_(std::move(practice)), titles_(KnownTitles()) {}

// Titles must match exactly. An empty or unknown title gives -1, which falls to the default case
// in GetItemDesc and shows as an empty text.
int ClientDisplay::columnOf(const std::string& title) const
{
    if (title.empty()) return -1;
    const auto found = std::find(titles_.begin(), titles_.end(), title);
    return found == titles_.end() ? -1 : static_cast<int>(found - titles_.begin());
}

// Social security numbers come back in full here, whatever the preference; use GetItemText for
// anything shown to the user.
std::string ClientDisplay::GetItemDesc(const Tax::ClientRec& record, const std::string& title) const
{
    switch (columnOf(title)) {
    case kClient: return record.getClientDisplayName(practice_.firstNameFirst);
    case kSsnEin: return record.getEinSsn();
    case kReturnType: {
        const char* name = Tax::ReturnTypeName(record.getReturnType());
        // Building a std::string from a null pointer is undefined, so a type without a name
        // becomes an empty text.
        return name != nullptr ? name : "";
    }
    case kReturnStatus:
        return StatusName(practice_.returnStatuses, &Tax::ReturnStatusRec::ReturnStatusID, record.getReturnStatusID());
    case kContactName: {
        std::string name = record.getFirstName();
        // Added only when present, so that a missing initial does not leave two spaces between the
        // names.
        if (!record.getMiddleInitial().empty()) name += " " + record.getMiddleInitial();
        return name + " " + record.getLastName();
    }
    case kPhone1: return record.getPhone1();
    case kPhone2: return record.getPhone2();
    case kEmail: return record.getEmail();
    case kRefund: return record.getReturnType() == kPartnership ? "N/A" : WithoutZeroCents(record.getRefund());
    case kStateRefund: return WithoutZeroCents(record.getStateRefund());
    case kInvoiceAmount: return Dollars(record.getCurrentYearGrossBilling());
    case kDateDelivered: return record.getDateInvoiceDelivered().GetText();
    case kAmountPaid: return Dollars(record.getCurrentYearAmountPaid());
    case kPaymentStatus:
        return StatusName(practice_.payStatuses, &Tax::PayStatusRec::PayStatusID, record.getPayStatusID());
    case kPreparer:
        for (const Tax::PreparerRec& preparer : practice_.preparers)
            if (preparer.PreparerID == record.getPreparerID()) return preparer.FullName;
        return {};
    case kFileStatus:
        switch (record.getCheckOutStatus()) {
        case 0: return "Available";
        case 1: return "Checked Out by: " + record.getCheckOutOwner();
        case 2: return "Opened by: " + record.getCheckOutOwner();
        // A status other than these three shows blank. Codes 1 and 2 are the ones CheckDeletable
        // refuses.
        default: return {};
        }
    case kNotes: {
        std::string notes = record.getNotes();
        // Line breaks become ten spaces, which keeps a note of several lines on one line with its
        // parts still visibly apart.
        StrReplaceAll(notes, "\r\n", std::string(10, ' '));
        return notes;
    }
    case kFilename: return record.getFileName();
    case kAddress: return record.getAddress1();
    case kCity:
        // A foreign address is shown whole in the City column, as in "Toronto, ON, M5V 1A1,
        // Canada"; State and Zip then stay blank so that they do not contradict it.
        if (record.getForeignCountry().empty()) return record.getCity();
        return record.getCity() + ", " + record.getForeignProvince() + ", " + record.getForeignZip() + ", " +
               record.getForeignCountry();
    case kState: return record.getForeignCountry().empty() ? record.getState() : std::string();
    case kZip: return record.getForeignCountry().empty() ? record.getZip() : std::string();
    case kInvoiceNumber: return std::to_string(record.getInvoiceNumber());
    case kFax: return record.getFax();
    case kSpouseSsn: return record.getReturnType() == kIndividual ? record.getSpouseEinSsn() : "N/A";
    case kTaxpayerBirthdate: return record.getReturnType() == kIndividual ? record.getDateOfBirth() : "N/A";
    case kSpouseBirthdate: return record.getReturnType() == kIndividual ? record.getSpouseDateOfBirth() : "N/A";
    default: return {};
    }
}

std::string ClientDisplay::GetItemText(const Tax::ClientRec& record, const std::string& title) const
{
    std::string text = GetItemDesc(record, title);
    // "N/A" and empty texts pass through masking unchanged, since only digits are replaced.
    return practice_.maskSsns && IsSsnColumn(title) ? MaskDigits(text) : text;
}

// The outer key is the client's file name and the inner key the column title; texts are rewritten
// in place. Run it once per set: a second pass would read an amount such as "$125" as 0, because
// the number parser stops at the dollar sign.
void ClientDisplay::FormatServerTexts(std::map<std::string, ColumnTexts>& texts) const
{
    for (auto& [key, columns] : texts) {
        for (auto& [title, text] : columns) {
            if (title == "Filename") {
                text = key;
            } else if (IsSsnColumn(title)) {
                Tax::xstring plain;
                // A text that does not decrypt stays as received, and the masking below still
                // applies to it.
                if (Tax::DecryptHexText(Tax::CipherKeys::KeyA(), Tax::xstring(text.c_str()), plain)) text = plain;
                if (practice_.maskSsns) text = MaskDigits(text);
            } else if (title == "Invoice Amount" || title == "Amount Paid") {
                // Read as the C library reads a number: blanks, a sign, digits
                // up to the first other character, none giving 0.
                text = Dollars(std::strtoll(text.c_str(), nullptr, 10));
            } else if (title == "Refund" && text.empty()) {
                // Only the Refund column gets this; an empty State Refund stays empty.
                text = "N/A";
            } else if (title == "Refund" || title == "State Refund") {
                // As the local list shows them: whole dollars without ".00".
                text = WithoutZeroCents(text);
            } else if (title == "Return Type" && !text.empty() && StrAllDigits(text) && text.size() < 3) {
                // A service that sends the type's number: its name, as the
                // local list shows it.
                const char* name = Tax::ReturnTypeName(std::stoi(text));
                // The limit of two digits keeps std::stoi within range and leaves a text such as
                // "1040" as it came. A number without a name shows blank.
                text = name != nullptr ? name : "";
            }
        }
        // Adds the file name for a client that came without that column; one already present was
        // set in the loop above.
        columns.try_emplace("Filename", key);
    }
}

// The local file is looked for only when the application is not online.
bool PracticeMasterListsExist()
{
    return Tax::AppServices().IsPrepOnline() || MiscDesktop::FileExists(Tax::MasterDataLocal::GetMasterDataFilePath());
}

// Replaces digits only, so separators survive: "123-45-6789" becomes "***-**-6789" and
// "12-3456789" becomes "**-***6789".
std::string MaskDigits(const std::string& text)
{
    // The size is unsigned, so subtracting 4 from a shorter length would wrap to a huge count and
    // run past the end of the text.
    if (text.size() <= 3) return text;
    std::string masked = text;
    // This is the length of the leading part that gets masked, 7 for an 11-character number; the
    // last four characters stay readable.
    const std::size_t kept = masked.size() - 4;
    for (std::size_t index = 0; index < kept; ++index)
        if (AsciiIsDigit(masked[index])) masked[index] = '*';
    return masked;
}

}  // namespace ClientMgr
