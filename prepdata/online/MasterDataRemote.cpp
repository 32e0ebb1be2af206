/*
 * Turns each master data operation into posts through the session and the replies back into
 * records. The public methods pick an endpoint and a body; the Call and GetList templates do the
 * sending and hand a value over only on success. Return and payment statuses share one set of
 * templates, steered by a table of endpoints for each kind. Some operations are built from several
 * calls, such as reading a record, changing one member and saving it whole, and these stop when
 * the read fails.
 */
#include "prepdata/online/MasterDataRemote.h"

#include <json/json.h>

#include <cctype>
#include <climits>

#include "online/prep/PrepApiClient.h"
#include "practice/clients/ClientKeys.h"
#include "practice/records/RecordForms.h"

namespace Tax {

namespace {

// The attachment list arrives as a member of an object, not as a bare array, so it needs a type of
// its own to be read into.
struct AttachmentsReply {
    std::vector<ClientAttachmentRec> Attachments;
};

// Found by the JSON reader through the reply's namespace. A reply without
// the member is an empty list.
Json::Value& operator>>(Json::Value& object, AttachmentsReply& reply)
{
    // Tested first because operator[] on a non-const Json::Value would insert a null member where
    // there is none.
    if (object.isMember("Attachments"))
        JsonDetail::Read(object["Attachments"], reply.Attachments);
    return object;
}

// Builds the one-member request body that names a record: Members("PreparerID", 7) gives
// {"PreparerID": 7}.
Json::Value Members(const char* name, int value)
{
    Json::Value object(Json::objectValue);
    object[name] = value;
    return object;
}

// The leading decimal integer of a text (blanks and a sign before it); 0
// when there is none, saturated when it does not fit.
long long LeadingInteger(const std::string& text)
{
    std::size_t i = 0;
    // The cast matters: isspace is undefined for negative char values, which non-ASCII text can
    // give.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // Growth stops once the value has passed INT_MAX, so long long cannot overflow: 99999999999
    // stays at 9999999999 while the remaining digits are skipped. Any other character ends the
    // number, so " -12ab" gives -12.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value > INT_MAX ? value : value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

}  // namespace

MasterDataRemote::MasterDataRemote(PrepApiClient& client, const std::string& year, int accessMode,
                                   const std::string&)
    : m_client(client), m_year(year), m_accessMode(accessMode)
{
}

// The caller's value is replaced only after the error check, so every getter built on this leaves
// its output alone when the call fails.
template <typename T, typename Payload>
bool MasterDataRemote::Call(const char* endpoint, const Payload& payload, T& value)
{
    auto reply = m_client.postForPreparer<T>("POST", m_year, endpoint, payload);
    if (reply.isError())
        return false;
    value = std::move(reply.Value);
    return true;
}

template <typename Payload>
bool MasterDataRemote::Call(const char* endpoint, const Payload& payload)
{
    return !m_client.postForPreparer<PrepAcknowledgement>("POST", m_year, endpoint, payload).isError();
}

template <typename Rec>
bool MasterDataRemote::GetList(const char* endpoint, std::vector<Rec>& list, bool code5IsEmpty)
{
    auto reply = m_client.postForPreparer<std::vector<Rec>>("POST", m_year, endpoint);
    // Tested before isError, so the empty-list code clears the list and succeeds however isError
    // judges that code. Without code5IsEmpty the reply goes through the ordinary error check.
    if (reply.GetCode() == kPrepCodeEmptyList && code5IsEmpty) {
        list.clear();
        return true;
    }
    if (reply.isError())
        return false;
    list = std::move(reply.Value);
    return true;
}

bool MasterDataRemote::IsOpen()
{
    return true;
}

// What differs between the two kinds of status: the four endpoints and the name of the id member
// that a delete request carries.
struct MasterDataRemote::StatusCalls {
    const char* list;
    const char* add;
    const char* update;
    const char* remove;
    const char* idName;
};

namespace {

// These overloads return a reference, so the status templates can both read and set the id without
// knowing which member holds it.
int& StatusId(ReturnStatusRec& status)
{
    return status.ReturnStatusID;
}

int& StatusId(PayStatusRec& status)
{
    return status.PayStatusID;
}

}  // namespace

template <typename Rec>
bool MasterDataRemote::SaveStatus(const StatusCalls& calls, Rec& status)
{
    // An id of -1 marks a status not yet stored, which is added; any other id, 0 included, is sent
    // as an update.
    if (StatusId(status) != -1)
        return Call(calls.update, status);
    int id = -1;
    if (!Call(calls.add, status, id))
        return false;
    // The id given by the service is written back, so saving the same record again updates it
    // instead of adding a second one.
    StatusId(status) = id;
    return true;
}

template <typename Rec>
bool MasterDataRemote::DeleteAllStatuses(const StatusCalls& calls)
{
    // The ids to delete come from the service's current list, not from the caller. An empty list
    // means no deletes and success.
    std::vector<Rec> list;
    if (!GetList(calls.list, list, true))
        return false;
    // Every delete is tried; one lost makes the answer false.
    bool all = true;
    // The call must stay on the left of &&: the other way round, the first failure would
    // short-circuit the remaining deletes.
    for (Rec& status : list)
        all = Call(calls.remove, Members(calls.idName, StatusId(status))) && all;
    return all;
}

template <typename Rec>
bool MasterDataRemote::ReplaceStatuses(const StatusCalls& calls, std::vector<Rec>& list)
{
    // The old statuses must all be gone before the first add. If a delete fails, nothing is added
    // and the caller's list keeps its ids, though deletes that succeeded stand.
    if (!DeleteAllStatuses<Rec>(calls))
        return false;
    // Every entry is tried: those stored get their ids even when one fails.
    bool all = true;
    for (Rec& status : list) {
        // The old id belongs to a status just deleted; resetting it to -1 makes SaveStatus add the
        // entry rather than update one that no longer exists.
        StatusId(status) = -1;
        all = SaveStatus(calls, status) && all;
    }
    return all;
}

// The strings must follow the member order of StatusCalls (list, add, update, remove, id name);
// all are plain text, so a swapped pair would still compile.
const MasterDataRemote::StatusCalls MasterDataRemote::kReturnStatusCalls{"Firm/GetReturnStatusList", "Firm/AddReturnStatus",
                                                       "Firm/UpdateReturnStatus", "Firm/DeleteReturnStatus",
                                                       "ReturnStatusID"};
const MasterDataRemote::StatusCalls MasterDataRemote::kPayStatusCalls{
    "Firm/GetPayStatusList", "Firm/AddPayStatus", "Firm/UpdatePayStatus", "Firm/DeletePayStatus", "PayStatusID"};

bool MasterDataRemote::GetReturnStatusList(std::vector<ReturnStatusRec>& list)
{
    return GetList(kReturnStatusCalls.list, list, true);
}

bool MasterDataRemote::SaveReturnStatus(ReturnStatusRec& status)
{
    return SaveStatus(kReturnStatusCalls, status);
}

bool MasterDataRemote::DeleteReturnStatus(int id)
{
    return Call(kReturnStatusCalls.remove, Members(kReturnStatusCalls.idName, id));
}

bool MasterDataRemote::DeleteAllReturnStatuses()
{
    return DeleteAllStatuses<ReturnStatusRec>(kReturnStatusCalls);
}

bool MasterDataRemote::ReplaceReturnStatusList(std::vector<ReturnStatusRec>& list)
{
    return ReplaceStatuses(kReturnStatusCalls, list);
}

bool MasterDataRemote::GetPayStatusList(std::vector<PayStatusRec>& list)
{
    return GetList(kPayStatusCalls.list, list, true);
}

bool MasterDataRemote::SavePayStatus(PayStatusRec& status)
{
    return SaveStatus(kPayStatusCalls, status);
}

bool MasterDataRemote::DeletePayStatus(int id)
{
    return Call(kPayStatusCalls.remove, Members(kPayStatusCalls.idName, id));
}

bool MasterDataRemote::DeleteAllPayStatuses()
{
    return DeleteAllStatuses<PayStatusRec>(kPayStatusCalls);
}

bool MasterDataRemote::ReplacePayStatusList(std::vector<PayStatusRec>& list)
{
    return ReplaceStatuses(kPayStatusCalls, list);
}

bool MasterDataRemote::GetMasterPrefs(MasterPrefsRec& prefs)
{
    return Call("Firm/GetFirmPreferences", PrepNoPayload{}, prefs);
}

bool MasterDataRemote::SaveMasterPrefs(const MasterPrefsRec& prefs)
{
    return Call("Firm/SaveFirmPreferences", prefs);
}

bool MasterDataRemote::GetOpenedBy(xstring& openedBy)
{
    MasterPrefsRec prefs;
    if (!GetMasterPrefs(prefs))
        return false;
    // Only the leading number is judged, but the whole text is handed out: "12" stays "12", while
    // "0", "-1" or a text without a leading number gives an empty string.
    openedBy = LeadingInteger(prefs.OpenedBy) < 1 ? std::string() : prefs.OpenedBy;
    return true;
}

bool MasterDataRemote::SetOpenedBy(const xstring& openedBy)
{
    // The holder is one member of the preferences record, which is saved whole; reading it first
    // carries the other members through unchanged.
    MasterPrefsRec prefs;
    if (!GetMasterPrefs(prefs))
        return false;
    prefs.OpenedBy = openedBy;
    return SaveMasterPrefs(prefs);
}

bool MasterDataRemote::GetPreparerList(std::vector<PreparerRec>& list)
{
    return GetList("Preparer/GetPreparerList", list, true);
}

bool MasterDataRemote::FindPreparerByFullName(const xstring&, PreparerRec&)
{
    return false;
}

bool MasterDataRemote::GetPreparer(int id, PreparerRec& preparer)
{
    if (id < 1)
        return false;
    return Call("Preparer/GetPreparer", Members("PreparerID", id), preparer);
}

bool MasterDataRemote::AddPreparer(PreparerRec& preparer)
{
    int id = -1;
    if (!Call("Preparer/AddPreparer", preparer, id))
        return false;
    // The new id goes into the caller's record and into the security record, which has to name the
    // preparer it belongs to.
    preparer.PreparerID = id;
    PreparerSecurityRec security;
    security.PreparerID = id;
    security.Active = true;
    // The preparer stands without it; the security page can save it again.
    SavePreparerSecurity(id, security);
    return true;
}

bool MasterDataRemote::UpdatePreparer(int, const PreparerRec& preparer)
{
    return Call("Preparer/UpdatePreparer", preparer);
}

bool MasterDataRemote::DeletePreparer(int id)
{
    return SetPreparerActive(id, false);
}

bool MasterDataRemote::TogglePreparerActive(int id)
{
    return SetPreparerActive(id, true);
}

bool MasterDataRemote::SetPreparerActive(int id, bool toggle)
{
    // The record is read first so that its other members survive the save. With toggle the flag is
    // flipped, so an inactive preparer becomes active; without it the result is inactive whatever
    // it was before, so deleting twice does no harm.
    PreparerSecurityRec security;
    if (!GetPreparerSecurity(id, security))
        return false;
    security.Active = toggle ? !security.Active : false;
    return SavePreparerSecurity(id, security);
}

bool MasterDataRemote::SavePreparerSecurity(int, const PreparerSecurityRec& security)
{
    return Call("Preparer/SavePreparerSecurityNew", security);
}

bool MasterDataRemote::GetPreparerSecurity(int id, PreparerSecurityRec& security)
{
    return Call("Preparer/GetPreparerSecurityNew", Members("PreparerID", id), security);
}

bool MasterDataRemote::GetInactivePreparerList(std::vector<PreparerRec>& list)
{
    // Here the empty-list code is not turned into success, unlike in GetPreparerList.
    return GetList("Preparer/GetInactivePreparerList", list, false);
}

bool MasterDataRemote::SetCannotMigrate()
{
    return Call("Firm/SetCannotMigrate", PrepNoPayload{});
}

bool MasterDataRemote::GetFirm(FirmRec& firm)
{
    return Call("Firm/GetFirm", PrepNoPayload{}, firm);
}

bool MasterDataRemote::SaveFirm(const FirmRec&)
{
    return false;
}

bool MasterDataRemote::SetIsOnline(bool online)
{
    // The choice of endpoint carries the flag, so no body is needed.
    return Call(online ? "Firm/SetIsOnline" : "Firm/SetIsNotOnline", PrepNoPayload{});
}

bool MasterDataRemote::GetFirmLocationList(std::vector<FirmLocationRec>& list)
{
    return GetList("Firm/GetFirmLocationList", list, false);
}

bool MasterDataRemote::GetFirmLocation(int id, FirmLocationRec& location)
{
    if (id < 1)
        return false;
    return Call("Firm/GetFirmLocation", Members("LocationID", id), location);
}

bool MasterDataRemote::AddFirmLocation(FirmLocationRec& location)
{
    int id = -1;
    if (!Call("Firm/AddFirmLocation", location, id))
        return false;
    // Set only after a successful add; on failure the caller's record keeps the id it came with.
    location.LocationID = id;
    return true;
}

// The id argument is ignored: the record sent has to name the location itself.
bool MasterDataRemote::UpdateFirmLocation(int, const FirmLocationRec& location)
{
    return Call("Firm/UpdateFirmLocation", location);
}

bool MasterDataRemote::DeleteFirmLocation(int id)
{
    return Call("Firm/DeleteFirmLocation", Members("LocationID", id));
}

bool MasterDataRemote::GetUserPrepKey(const xstring&, int&)
{
    return false;
}

bool MasterDataRemote::GetCurrentPrepKey(int& prepKey)
{
    // Succeeds even when the session has no preparer, so callers must check the id themselves;
    // below 1 means nobody.
    prepKey = m_client.getPreparerID();
    return true;
}

bool MasterDataRemote::SetUserPrepKey(const xstring&, int)
{
    return false;
}

bool MasterDataRemote::SetCurrentPrepKey(int prepKey)
{
    // The session's preparer cannot be changed from here: asking for the one already current
    // succeeds, any other is refused.
    return prepKey == m_client.getPreparerID();
}

bool MasterDataRemote::GetClientAttachmentList(const xstring& clientKey, std::vector<ClientAttachmentRec>& list)
{
    // The service knows clients by number, so the key is converted first; a result below 1 ends
    // the call before anything is sent.
    const int clientId = ClientIdFromFileName(clientKey);
    if (clientId < 1)
        return false;
    AttachmentsReply reply;
    if (!Call("Client/GetClientAttachmentList", Members("ClientID", clientId), reply))
        return false;
    list = std::move(reply.Attachments);
    return true;
}

bool MasterDataRemote::SaveClientAttachmentList(const xstring& clientKey,
                                                const std::vector<ClientAttachmentRec>& list)
{
    const int clientId = ClientIdFromFileName(clientKey);
    if (clientId < 1)
        return false;
    Json::Value body = Members("ClientID", clientId);
    body["Attachments"] = JsonRecordList(list);
    return Call("Client/SaveClientAttachmentList", body);
}

bool MasterDataRemote::SetPriorYearImported(bool)
{
    return Call("Firm/ImportedPriorYear", PrepNoPayload{});
}

bool MasterDataRemote::GetPriorYearImported()
{
    MasterPrefsRec prefs;
    // A failed read of the preferences also gives false, so false does not prove that nothing was
    // imported.
    return GetMasterPrefs(prefs) && prefs.PriorYearImported;
}

bool MasterDataRemote::SetClientDataLogsEnabled(bool)
{
    return false;
}

bool MasterDataRemote::GetClientDataLogsEnabled()
{
    return false;
}

}  // namespace Tax
