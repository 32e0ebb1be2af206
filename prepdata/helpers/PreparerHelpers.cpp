/*
 * Answers the preparer windows' questions by opening a store, reading a list or record and
 * searching it in memory. Name lookups share one search over the active and, online, the
 * deactivated preparers; status lookups share two templates that differ in how they fall back. The
 * master-information claim has two parts: the holder's name in the store, seen by other users, and
 * a count in this process for nested windows. Each successful check-out therefore needs one
 * check-in. Except for that count, nothing is kept between calls.
 */
#include "prepdata/helpers/PreparerHelpers.h"

#include <algorithm>
#include <memory>

#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/ProductInfo.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/Prompt.h"
#include "practice/services/ReturnRecords.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerNames.h"
#include "practice/records/StatusRecords.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/online/MasterDataRemote.h"
#include "prepdata/online/PracticeApi.h"
#include "prepdata/prefs/LocalDataFactory.h"

namespace PrepHelpers {

const char* const kMasterInfoOpenedWarning =
    "Warning: Master Information is currently opened by: %s. It is not recommended that multiple users access "
    "Master Information at the same time.\n\nDo you wish to proceed?";
const char* const kMasterInfoActivity = "Reviewed/Updated master information.";

namespace {

constexpr const char* kNameBlanks = " \t\r\n";
constexpr int kReadOnly = 1;
constexpr int kReadWrite = 2;

std::unique_ptr<Tax::MasterDataMan> OpenMaster(int mode, const char* caller)
{
    return Tax::CreateMasterDataMan(mode, caller, false);
}

// A store that cannot give its list counts as one without preparers, so the searches answer "not
// found" instead of failing; the clear drops anything a failed read left behind.
std::vector<Tax::PreparerRec> PreparerList(Tax::MasterDataMan& store)
{
    std::vector<Tax::PreparerRec> preparers;
    if (!store.GetPreparerList(preparers)) preparers.clear();
    return preparers;
}

// The id `find` gives over the active list first, then (online) over the
// deactivated preparers, so that returns of a preparer who left still find
// him; -1 when neither gives one.
template <class Find>
int FindInPreparerLists(const char* caller, Find find)
{
    std::unique_ptr<Tax::MasterDataMan> store = OpenMaster(kReadOnly, caller);
    // The find function must answer -1 for "none", since any other value ends the search here.
    if (const int id = find(PreparerList(*store)); id != -1) return id;
    // The cast picks out the online store. For any other store it gives null, and the search ends
    // with -1.
    if (auto* remote = dynamic_cast<Tax::MasterDataRemote*>(store.get())) {
        std::vector<Tax::PreparerRec> inactive;
        if (remote->GetInactivePreparerList(inactive)) return find(inactive);
    }
    return -1;
}

// The first preparer `matches` accepts, in the lists above.
template <class Matches>
int FindPreparer(const char* caller, Matches matches)
{
    return FindInPreparerLists(caller, [&matches](const std::vector<Tax::PreparerRec>& preparers) {
        for (const Tax::PreparerRec& each : preparers)
            if (matches(each)) return each.PreparerID;
        return -1;
    });
}

// The first status of the list stands in for a text no status has.
template <class Status>
int FindStatusByText(const std::vector<Status>& statuses, const std::string& text, int Status::*id)
{
    // With the statuses Open = 5 and Paid = 7, the text "paid" gives 7 and "Late" gives 5. An
    // empty list leaves -1.
    int result = -1;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        if (i == 0) result = statuses[i].*id;
        if (StrEqualNoCase(statuses[i].Name, text)) return statuses[i].*id;
    }
    return result;
}

// A known id stays; an unknown one becomes the last status with the
// default name, else the first status.
template <class Status>
int FixStatus(const std::vector<Status>& statuses, int wanted, const char* defaultName, int Status::*id)
{
    // The loop does not stop at the default name, because the wanted id may come after it. With 3
    // "New Return", 4 "Done" and 9 "New Return", wanted 4 stays 4, while wanted 8 becomes 9.
    int result = -1;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        if (i == 0) result = statuses[i].*id;
        if (StrEqualNoCase(statuses[i].Name, defaultName)) result = statuses[i].*id;
        if (statuses[i].*id == wanted) return wanted;
    }
    return result;
}

std::vector<Tax::ReturnStatusRec> ReturnStatuses(const char* caller)
{
    std::vector<Tax::ReturnStatusRec> statuses;
    if (!OpenMaster(kReadWrite, caller)->GetReturnStatusList(statuses)) statuses.clear();
    return statuses;
}

std::vector<Tax::PayStatusRec> PayStatuses(const char* caller)
{
    std::vector<Tax::PayStatusRec> statuses;
    if (!OpenMaster(kReadWrite, caller)->GetPayStatusList(statuses)) statuses.clear();
    return statuses;
}

// Who "I" am for the master-information claim: the session's preparer id
// online, the user identity locally.
std::string Me()
{
    // This text is both written as the holder and compared with it later, so check-out and
    // check-in must obtain it the same way or a user would not recognize his own claim.
    if (Tax::AppServices().IsPrepOnline()) {
        PrepApiClient* client = Tax::PracticeApiClient();
        return std::to_string(client != nullptr ? client->getPreparerID() : -1);
    }
    std::string identity;
    return Misc::GetUserIdentity(identity);
}

// Locally the holder is already the text to show. Online it is a preparer id in digits, and the
// limit of nine keeps std::stoi in the range of a 32-bit int: 999999999 is below 2147483647. A
// holder that is no such number, or an id the store does not find, gives an empty name.
std::string HolderName(Tax::MasterDataMan& store, const std::string& holder)
{
    if (!Tax::AppServices().IsPrepOnline()) return holder;
    int id = 0;
    if (!StrAllDigits(holder) || holder.empty() || holder.size() > 9) return {};
    id = std::stoi(holder);
    Tax::PreparerRec preparer;
    if (!store.GetPreparer(id, preparer)) return {};
    return preparer.FirstName + " " + preparer.LastName;
}

// Goes up by one with each successful check-out and down with each check-in, never below zero.
// Only the check-in that brings it to zero goes on to the store.
int claims = 0;

// The buffer starts zeroed, so a call that writes nothing gives an empty text.
std::string ListEntry(ICalcField& field, int index, bool value)
{
    char buffer[512] = {};
    if (value)
        field.GetListValue(index, buffer, sizeof buffer);
    else
        field.GetListText(index, buffer, sizeof buffer);
    return buffer;
}

}  // namespace

std::string FormatPersonName(const std::string& first, const std::string& middle, const std::string& last,
                             bool firstNameFirst)
{
    // The blank between first and last name is unconditional: "Ann" and "Lee" give "Ann Lee", but
    // an empty first name gives " Lee" with the blank in front.
    if (firstNameFirst) return first + " " + (middle.empty() ? std::string() : middle + " ") + last;
    return Tax::NameLastFirst(first, middle, last);
}

std::string FormatPrepName(const Tax::PreparerRec& preparer, bool firstNameFirst)
{
    return FormatPersonName(preparer.FirstName, preparer.MiddleInitial, preparer.LastName, firstNameFirst);
}

std::string GetPrepNameFromReturn(CTaxModuleManager& host, bool firstNameFirst)
{
    CTaxModule* federal = host.GetFederalModule();
    if (federal == nullptr) return {};
    // Trimmed here so that a field holding only blanks counts as empty in the test below.
    const auto named = [federal](const char* field) {
        return StrTrimmed(std::string(federal->GetNamedTextString(field).c_str()), kNameBlanks);
    };
    const std::string first = named("PrepFName");
    const std::string last = named("PrepLName");
    const std::string middle = named("PrepMName");
    if (first.empty() && last.empty() && middle.empty()) return {};
    return FormatPersonName(first, middle, last, firstNameFirst);
}

std::string GetPrepName(int preparerId, bool firstNameFirst)
{
    Tax::PreparerRec preparer;
    if (!OpenMaster(kReadOnly, "GetPrepName")->GetPreparer(preparerId, preparer)) return {};
    return FormatPrepName(preparer, firstNameFirst);
}

int GetPrepKey(const std::string& name)
{
    // Compares the stored FullName, letter case included, whereas the next function builds each
    // name from its parts; the two can differ for the same preparer.
    return FindPreparer("GetPrepKey", [&name](const Tax::PreparerRec& each) { return each.FullName == name; });
}

int GetPrepKeyNormalizePrepNames(const std::string& name)
{
    return FindPreparer("GetPrepKeyNormalizePrepNames",
                        [&name](const Tax::PreparerRec& each) { return FormatPrepName(each, false) == name; });
}

int GetReturnPrepKey(const std::string& name)
{
    // An empty name is answered before any store is opened, so it can never match a preparer whose
    // own name is empty.
    if (name.empty()) return -1;
    return FindInPreparerLists("GetReturnPrepKey", [&name](const std::vector<Tax::PreparerRec>& preparers) {
        return Tax::FindPreparerNamed(preparers, name);
    });
}

bool PrepNameExists(const std::string& name, int preparerId)
{
    const std::string wanted = AsciiUpper(name);
    // Leaving out preparerId lets a preparer keep his own name when his record is saved again.
    // Unlike the key lookups, this does not go on to the deactivated preparers.
    for (const Tax::PreparerRec& each : PreparerList(*OpenMaster(kReadOnly, "PrepNameExists")))
        if (AsciiUpper(each.FullName) == wanted && each.PreparerID != preparerId) return true;
    return false;
}

bool TakeOnlyPreparer(const std::vector<Tax::PreparerRec>& preparers, const std::string& caller)
{
    if (preparers.size() != 1) return false;
    const int only = preparers.front().PreparerID;
    // Already his: the master file is not written again.
    int current = -1;
    if (OpenMaster(kReadOnly, caller.c_str())->GetCurrentPrepKey(current) && current == only) return true;
    // The store that read the current key was a temporary of the condition above and is already
    // gone, so the reading and the writing store of this function are not open together.
    return Tax::CreateMasterDataMan(kReadWrite, caller, false)->SetCurrentPrepKey(only);
}

bool TakeOnlyPreparer(const std::string& caller)
{
    if (Tax::AppServices().IsPrepOnline()) return false;
    return TakeOnlyPreparer(PreparerList(*OpenMaster(kReadOnly, caller.c_str())), caller);
}

int findReturnStatusByText(const std::string& text)
{
    return FindStatusByText(ReturnStatuses("findReturnStatusByText"), text, &Tax::ReturnStatusRec::ReturnStatusID);
}

int findPayStatusByText(const std::string& text)
{
    return FindStatusByText(PayStatuses("findPayStatusByText"), text, &Tax::PayStatusRec::PayStatusID);
}

int fixReturnStatus(int id)
{
    return FixStatus(ReturnStatuses("fixReturnStatus"), id, "New Return", &Tax::ReturnStatusRec::ReturnStatusID);
}

int fixPayStatus(int id)
{
    return FixStatus(PayStatuses("fixPayStatus"), id, "Not Paid", &Tax::PayStatusRec::PayStatusID);
}

bool ClientMatchesFilter(const Tax::ClientRec& client, int preparerFilter, int returnTypeFilter,
                         const std::string& efinFilter, const std::vector<Tax::PreparerRec>& preparers)
{
    if (returnTypeFilter != 0 && returnTypeFilter != client.getReturnType()) return false;
    if (preparerFilter != -1 && preparerFilter != client.getPreparerID()) return false;
    if (efinFilter.empty()) return true;
    // The EFIN is taken from the preparer's record, not from the client. A client whose preparer
    // is not in the list therefore fails every non-empty EFIN filter, even when the other two
    // tests pass.
    const auto preparer = std::find_if(preparers.begin(), preparers.end(), [&client](const Tax::PreparerRec& each) {
        return each.PreparerID == client.getPreparerID();
    });
    return preparer != preparers.end() && preparer->Efin == efinFilter;
}

std::vector<Tax::ClientRec> filterClientList(const std::vector<Tax::ClientRec>& clients)
{
    static constexpr const char* kCaller = "filterClientList";
    Tax::ClientMgrPrefsRec prefs;
    Tax::CreateLocalDataMan(kReadOnly, kCaller, false)->GetClientMgrPrefs(prefs);
    const int type = Tax::ReturnTypeFromName(prefs.SelectedType.c_str());
    // Read once for the whole loop instead of once for each client. If the list cannot be read it
    // is empty, and a set EFIN filter then keeps no client.
    const std::vector<Tax::PreparerRec> preparers = PreparerList(*OpenMaster(kReadOnly, kCaller));

    std::vector<Tax::ClientRec> kept;
    for (const Tax::ClientRec& client : clients)
        if (ClientMatchesFilter(client, prefs.NonEFSelectedPreparerID, type, prefs.SelectedEfin, preparers))
            kept.push_back(client);
    return kept;
}

bool checkOutMasterInfo()
{
    std::unique_ptr<Tax::MasterDataMan> store = OpenMaster(kReadWrite, "checkOutMasterInfo");
    const std::string me = Me();
    Tax::xstring holder;
    if (!store->GetOpenedBy(holder)) holder.clear();
    // Three cases: a holder equal to this user passes without a question, another holder needs a
    // Yes, and an empty holder starts a new claim. Only the last writes the activity entry, so
    // neither nested claims nor takeovers add one.
    if (!StrEqualNoCase(holder, me)) {
        if (!holder.empty()) {
            std::string text = kMasterInfoOpenedWarning;
            StrReplaceAll(text, "%s", HolderName(*store, holder));
            if (platform::MessageBox(text, "Master Information", platform::MB_YESNO | platform::MB_ICONWARNING) !=
                platform::IDYES)
                return false;
        } else {
            Tax::ReturnRecords().AddActivityLogEntry(kMasterInfoActivity);
        }
    }
    // Counted only after the question, so a check-out answered with No must not be followed by a
    // check-in. A holder that cannot be recorded is only logged; the claim still counts and the
    // answer is still true.
    ++claims;
    if (!store->SetOpenedBy(me)) Tax::Log(2, "PrepHelpers::checkOutMasterInfo could not record the holder");
    // The application's step knows the open return; the claim itself is no
    // change of it.
    ModuleAccess::SetReturnModified(nullptr, false);
    return true;
}

// False is not always a failure. After two check-outs the first check-in lowers the count from 2
// to 1 and answers false because the claim is still in use; the second reaches 0 and clears the
// holder.
bool checkInMasterInfo()
{
    if (claims > 0) --claims;
    if (claims > 0) return false;
    std::unique_ptr<Tax::MasterDataMan> store = OpenMaster(kReadWrite, "checkInMasterInfo");
    Tax::xstring holder;
    // Another user may have taken the claim over in the meantime. Clearing without this comparison
    // would wipe out his claim.
    if (!store->GetOpenedBy(holder) || !StrEqualNoCase(holder, Me())) return false;
    return store->SetOpenedBy("");
}

int MasterInfoClaimCount() { return claims; }

// The answer of the read is not tested here or in ShowRefundChangedWarning, so the caller gets a
// number either way and cannot tell a failed read from a stored preference.
int ShowRefundOweIndicator()
{
    Tax::PrepPrefsRec prefs;
    Tax::CreateLocalDataMan(kReadOnly, "ShowRefundOweIndicator", false)->GetPrepPrefs(prefs);
    return prefs.RefundOweIndicator;
}

int ShowRefundChangedWarning()
{
    Tax::MasterPrefsRec prefs;
    OpenMaster(kReadOnly, "ShowRefundChangedWarning")->GetMasterPrefs(prefs);
    return prefs.ShowRefundChanged;
}

std::string ConvertPrepForeignCountry(CTaxModuleManager& host, const std::string& country)
{
    if (country.empty()) return country;
    CTaxModule* federal = host.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    ICalcField* field = forms != nullptr ? forms->GetNamedFieldAt("PrepForeignCountry", 1) : nullptr;
    if (field == nullptr) return country;
    const int count = field->GetListCount();
    // All values are tried before any label, so a text that is already a value stays even if it is
    // also another choice's label. With the label "Canada" and the value "CA", "Canada" becomes
    // "CA", and converting "CA" again leaves it unchanged.
    for (int i = 0; i < count; ++i)
        if (ListEntry(*field, i, true) == country) return country;
    for (int i = 0; i < count; ++i)
        if (ListEntry(*field, i, false) == country) return ListEntry(*field, i, true);
    return country;
}

}  // namespace PrepHelpers
