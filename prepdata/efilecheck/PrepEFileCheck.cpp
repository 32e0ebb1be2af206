/*
 * Checks a preparer's details with the online service and stores them once they are accepted.
 * getLocalData gathers the request, getEFData sends it and can enter the preparer online before
 * asking again, and onPrepInfo_Action then saves the details locally and in the return.
 * fetchEFData does the asking alone, without messages or repair. The steps share m_request and
 * m_reply, so the request must be filled before onPrepInfo_Action runs.
 */
#include "prepdata/efilecheck/PrepEFileCheck.h"

#include <json/json.h>

#include <vector>

#include "foundation/strings/xstring.h"
#include "online/prep/PrepApiClient.h"
#include "practice/records/FirmRecords.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/master/MasterDataMan.h"
#include "prepdata/online/MasterDataRemote.h"

namespace Tax {

namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // The casts to unsigned char are needed because tolower is undefined for negative char values.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string CompactJson(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

}  // namespace

std::string TrimPreparerText(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // A non-blank character is known to exist here, so find_last_not_of cannot fail. " Ann " gives
    // "Ann".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

PrepEFileCheck::PrepEFileCheck(PrepEFileCheckHost host, PrepApiClient& client) : m_host(std::move(host)), m_client(client)
{
}

void PrepEFileCheck::message(const std::string& text) const
{
    if (m_host.showMessage)
        m_host.showMessage(text);
}

void PrepEFileCheck::getLocalData(PrepLocalInfoRequest& request)
{
    // Cleared first, so that a store that cannot be opened or read leaves the ID empty and not one
    // from an earlier call.
    request.PracticeID.clear();
    if (m_host.masterData) {
        FirmRec firm;
        if (auto store = m_host.masterData(); store && store->GetFirm(firm))
            request.PracticeID = firm.PracticeID;
    }
    IPreparerReturnFields* fields = m_host.fields;
    if (!fields)
        return;
    request.FirstName = fields->Get(kFirstNameField);
    request.MiddleInitial = fields->Get(kMiddleNameField);
    request.LastName = fields->Get(kLastNameField);
    request.Efin = fields->Get(kEfinField);
    request.PTIN = fields->Get(kPtinField);
    request.SSN = fields->Get(kSsnField);
}

// Returns 0 when the reply is filled in, 2 when the request is refused for a reason that storing
// the preparer cannot cure, and 1 for other failures. The reply is written only on success.
int PrepEFileCheck::getEFData(const PrepLocalInfoRequest& request, PrepLocalInfo& reply, bool fixAndRetry,
                              bool showMessages)
{
    Json::Value body(Json::objectValue);
    body["PreparerID"] = m_client.getPreparerID();
    body["FirmID"] = m_client.getFirmID();
    const Json::Value members = MakeLocalInfoBody(request);
    for (const std::string& name : members.getMemberNames())
        body[name] = members[name];
    const PrepApiClient::Reply answer =
        m_client.exchange("POST", "2016", "Preparer/GetLocalInfo", CompactJson(body), false);

    // Two codes are merged here: that of the exchange and, when it is 0, the one inside the
    // answer's body. A body that cannot be read counts as a transport failure.
    int code = answer.code;
    std::string text = answer.message;
    PrepLocalInfo read;
    if (code == 0) {
        int envelope = 0;
        std::string envelopeText;
        if (!ReadLocalInfoReply(answer.body, read, envelope, envelopeText))
            code = kPrepCodeTransportFailure;
        else if (envelope != 0) {
            code = envelope;
            text = envelopeText;
        }
    }

    if (code == 0) {
        reply = read;
        if (m_host.fields) {
            m_host.fields->Set(kVendorControlField, reply.VendorControlNum);
            m_host.fields->Recalculate();
        }
        return 0;
    }
    if (code == 1) {
        if (showMessages)
            message("Error: Invalid Practice ID");
        return 2;
    }
    if (code == 99) {
        if (showMessages)
            message("An error occurred. " + text);
        return 2;
    }
    if (!fixAndRetry)
        return 1;

    // The host may supply its own online store; otherwise one is made on the same client.
    std::unique_ptr<MasterDataMan> online =
        m_host.onlineMasterData ? m_host.onlineMasterData(m_client)
                                : std::make_unique<MasterDataRemote>(m_client, "2016", 2, "PrepEFileWizard::getEFData");
    FirmRec firm;
    // The IDs are compared only when both are known. If the firm cannot be read, or either ID is
    // empty, the repair goes on.
    if (online->GetFirm(firm) && !request.PracticeID.empty() && !firm.PracticeID.empty() &&
        !EqualIgnoringCase(request.PracticeID, firm.PracticeID)) {
        if (showMessages)
            message("Error: Practice ID mismatch");
        return 2;
    }
    // The second request passes false for fixAndRetry, so there is at most one repair and the
    // recursion ends.
    if (savePreparer(*online, request))
        return getEFData(request, reply, false, true);
    return 1;
}

bool PrepEFileCheck::fetchEFData()
{
    getLocalData(m_request);
    // An incomplete request is never sent. On failure m_fetched keeps its earlier value.
    if (!m_request.isComplete() || getEFData(m_request, m_reply, false, false) != 0)
        return false;
    m_fetched = true;
    return true;
}

int PrepEFileCheck::onPrepInfo_Action(bool fixAndRetry)
{
    if (const int result = getEFData(m_request, m_reply, fixAndRetry, true); result != 0)
        return result;
    m_fetched = true;
    // A host without the isOnline callback counts as offline, and then the details are saved to
    // its local store.
    const bool online = m_host.isOnline && m_host.isOnline();
    if (!online) {
        std::unique_ptr<MasterDataMan> store = m_host.masterData ? m_host.masterData() : nullptr;
        // The practice ID is saved only after the preparer was. Any failure returns before the
        // preparer fields of the return are written, though m_fetched is already set.
        if (!store || !savePreparer(*store, m_request) || !savePracticeID(*store, m_request.PracticeID))
            return 2;
    }
    if (IPreparerReturnFields* fields = m_host.fields) {
        fields->Set(kFirstNameField, m_request.FirstName);
        fields->Set(kMiddleNameField, m_request.MiddleInitial);
        fields->Set(kLastNameField, m_request.LastName);
        fields->Set(kEfinField, m_request.Efin);
        fields->Set(kPtinField, m_request.PTIN);
        fields->Set(kSsnField, m_request.SSN);
        fields->Recalculate();
    }
    return 0;
}

bool PrepEFileCheck::savePracticeID(MasterDataMan& store, const std::string& practiceId)
{
    // The firm is read first so that saving it changes the practice ID and keeps its other
    // members. A failed read returns false without a message.
    FirmRec firm;
    if (!store.GetFirm(firm))
        return false;
    firm.PracticeID = practiceId;
    if (!store.SaveFirm(firm)) {
        message("Error updating Master Information");
        return false;
    }
    return true;
}

bool PrepEFileCheck::savePreparer(MasterDataMan& store, const PrepLocalInfoRequest& request)
{
    bool allowDuplicates = m_host.allowDuplicatePreparers && m_host.allowDuplicatePreparers() != 0;
    // An online store never accepts duplicates, whatever the host's setting says.
    if (dynamic_cast<MasterDataRemote*>(&store))
        allowDuplicates = false;
    std::vector<PreparerRec> list;
    if (!store.GetPreparerList(list))
        return false;
    // Trimming drops the blank left by an empty middle initial: "Doe, Ann " becomes "Doe, Ann".
    const std::string fullName =
        TrimPreparerText(request.LastName + ", " + request.FirstName + " " + request.MiddleInitial);

    // Looks for the record to update by PTIN, then SSN, then full name, and the first hit wins. An
    // empty PTIN or SSN is not searched for, as it would match any preparer who has none. The
    // pointer refers into list, which must stay unchanged until the record is copied.
    const PreparerRec* found = nullptr;
    if (!request.PTIN.empty())
        for (const PreparerRec& p : list)
            if (p.PTIN == request.PTIN) {
                found = &p;
                break;
            }
    if (!found && !request.SSN.empty())
        for (const PreparerRec& p : list)
            if (p.SSN == request.SSN) {
                found = &p;
                break;
            }
    if (!found)
        for (const PreparerRec& p : list)
            if (EqualIgnoringCase(p.FullName, fullName)) {
                found = &p;
                break;
            }
    PreparerRec record = found ? *found : PreparerRec{};

    if (!allowDuplicates) {
        // The record itself is skipped, and any other one sharing the name, SSN or PTIN stops the
        // save. If the PTIN finds preparer 7 but preparer 9 has the same SSN, nothing is stored.
        for (const PreparerRec& other : list) {
            if (other.PreparerID == record.PreparerID)
                continue;
            if (EqualIgnoringCase(other.FullName, fullName)) {
                message("Error: Preparer name is already in use. Preparer names must be unique.");
                return false;
            }
            if (!request.SSN.empty() && other.SSN == request.SSN) {
                message("Error: SSN is already in use (see " + other.FullName + "). Preparer SSNs must be unique.");
                return false;
            }
            if (!request.PTIN.empty() && other.PTIN == request.PTIN) {
                message("Error: PTIN is already in use (see " + other.FullName + "). Preparer PTINs must be unique.");
                return false;
            }
        }
    }

    // Only these members are replaced; a found record keeps the rest of its data.
    record.FirstName = request.FirstName;
    record.MiddleInitial = request.MiddleInitial;
    record.LastName = request.LastName;
    record.FullName = fullName;
    record.Efin = request.Efin;
    record.PTIN = request.PTIN;
    record.SSN = request.SSN;
    // An ID of -1 means the preparer is not in the store yet, so the record is added and not
    // updated.
    if (record.PreparerID == -1) {
        if (!store.AddPreparer(record)) {
            message("Error adding a new preparer");
            return false;
        }
        return true;
    }
    if (!store.UpdatePreparer(record.PreparerID, record)) {
        message("Error updating prep info");
        return false;
    }
    return true;
}

}  // namespace Tax
