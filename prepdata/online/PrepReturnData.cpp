/*
 * Fetches and stores client returns and marks clients as checked out or released.
 * CreatePrepReturnData picks the variant: the local one uses the key as a file path and changes
 * just the mark, while the remote one exchanges Base64 text with the service and keeps a working
 * copy here. A remote check-out marks the client, downloads the file, then copies record and
 * attachments; if a step after the mark fails, the mark is released. A check-in sends record and
 * attachments, then the file, and releases the mark last.
 */
#include "prepdata/online/PrepReturnData.h"

#include <json/json.h>

#include <filesystem>
#include <system_error>
#include <type_traits>
#include <optional>
#include <utility>

#include "foundation/crypto/Base64Coder.h"
#include "foundation/services/AppServices.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "practice/clients/ClientKeys.h"
#include "practice/records/ClientRec.h"
#include "practice/services/ReturnRecords.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/clients/ClientRecordForms.h"
#include "prepdata/online/DesktopLog.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"
#include "prepdata/offline/PrepOfflineDataMan.h"
#include "prepdata/online/CheckoutStatus.h"
#include "prepdata/online/ClientListDataRemote.h"
#include "prepdata/online/PracticeApi.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/desktopdata/EncryptedFileHeader.h"

namespace Tax {

namespace {

// These texts end the sentences built by reportCheckOut and reportCheckIn, as in: An error
// occurred while checking out 12: Server Error.
constexpr const char* kInvalidClient = "Invalid client data";
constexpr const char* kServerError = "Server Error";
constexpr const char* kInvalidReturn = "Invalid return data";
constexpr const char* kCannotWrite = "Quorin was unable to open the file for writing";
constexpr const char* kUnknownError = "Unknown Error";
constexpr const char* kNotOnComputer = "Quorin could not find the return on your computer";

// Logs a record's errors on the service; they never stop the operation.
void LogRecordErrors(const ClientRec& record, const char* source)
{
    const std::vector<std::string> errors = ReturnRecords().ValidateClientRec(NewClientRecordOf(record));
    if (errors.empty())
        return;
    // The errors travel as the text of one JSON array, so the log entry has a single Errors field
    // however many there are.
    Json::Value array(Json::arrayValue);
    for (const std::string& error : errors)
        array.append(error);
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    PrepHelpers::AddDesktopLog("Client has errors", source,
                               {{"Errors", Json::writeString(builder, array)}, {"ClientID", record.getFileName()}});
}

std::string Base64Of(const std::string& bytes)
{
    // GetEncoded hands out a pointer, so the text is copied by its length before the coder goes
    // out of scope.
    CBase64Coder coder;
    coder.EncodeBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return std::string(coder.GetEncoded(), coder.GetEncodedLength());
}

}  // namespace

Json::Value& operator>>(Json::Value& object, ClientReturnReply& reply)
{
    // A missing or non-string DataFile becomes an empty string instead of a conversion error, and
    // getReturnData then reports invalid return data.
    reply.DataFile = object["DataFile"].isString() ? object["DataFile"].asString() : std::string();
    return object;
}

bool DecodeReturnData(const std::string& dataFile, std::string& bytes)
{
    CBase64Coder coder;
    // On failure bytes keeps its old content. On success it is assigned by length, so zero bytes
    // inside the file survive.
    if (!coder.DecodeBytes(dataFile.data(), dataFile.size()))
        return false;
    bytes.assign(reinterpret_cast<const char*>(coder.GetDecoded()), coder.GetDecodedLength());
    return true;
}

bool LooksLikeReturnFile(const std::string& bytes)
{
    // IsValidHeader gets a pointer without a length, so shorter data must be turned away first.
    // Data of exactly kSize bytes passes this test and is judged by its header.
    if (bytes.size() < EncryptedFileHeader::kSize)
        return false;
    DesktopDataManager probe;
    return probe.IsValidHeader(bytes.data()) != 0;
}

bool PrepReturnData::getReturnData(const ClientRec& record, std::string& bytes)
{
    // The file name serves as the key in both variants: a path for the local one, the source of a
    // client id for the remote one.
    return getReturnData(record.getFileName(), bytes);
}

bool PrepReturnData::saveReturnData(const ClientRec& record, const std::string& bytes)
{
    return saveReturnData(record.getFileName(), bytes);
}

void PrepReturnData::reportCheckOut(const std::string& name, const std::string& text) const
{
    // With messages off, the false result is the only sign of failure the caller gets.
    if (m_showMessages)
        platform::MessageBox("An error occurred while checking out " + name + ": " + text, kCaption, platform::MB_OK);
}

void PrepReturnData::reportCheckIn(const std::string& name, const std::string& text) const
{
    if (m_showMessages)
        platform::MessageBox("An error occurred while checking in " + name + ": " + text, kCaption, platform::MB_OK);
}

// The local practice: returns are files at their paths; check-out marks the
// client record only.

bool PrepReturnDataLocal::setClientCheckedOut(ClientRec& record)
{
    const std::unique_ptr<ClientListData> store = CreateClientListData("PrepReturnDataLocal::setClientCheckedOut");
    return CheckoutStatus(*store).changeStatus(record, CheckoutStatus::CheckOut);
}

bool PrepReturnDataLocal::setClientCheckedIn(ClientRec& record)
{
    const std::unique_ptr<ClientListData> store = CreateClientListData("PrepReturnDataLocal::setClientCheckedIn");
    return CheckoutStatus(*store).changeStatus(record, CheckoutStatus::Release);
}

// The unnamed force argument has no effect here, as there is no downloaded copy to refresh.
bool PrepReturnDataLocal::checkOut(ClientRec& record, bool)
{
    return setClientCheckedOut(record);
}

bool PrepReturnDataLocal::checkIn(ClientRec& record, bool keepCheckedOut)
{
    // With keepCheckedOut the short circuit reports success and leaves the client's mark as it is.
    return keepCheckedOut || setClientCheckedIn(record);
}

bool PrepReturnDataLocal::cancelCheckOut(ClientRec& record)
{
    return setClientCheckedIn(record);
}

bool PrepReturnDataLocal::getReturnData(const std::string& key, std::string& bytes)
{
    std::optional<std::string> read = platform::ReadWholeFile(key);
    // An empty file counts as a failed read, and bytes keeps its old content.
    if (!read || read->empty())
        return false;
    bytes = std::move(*read);
    return true;
}

bool PrepReturnDataLocal::saveReturnData(const std::string& key, const std::string& bytes)
{
    // Empty data is refused before the write, so it cannot replace a return on disk.
    return !bytes.empty() && platform::WriteFileAtomically(key, bytes);
}

bool PrepReturnDataLocal::setAttachmentCache(const std::string& key, const std::vector<ClientAttachmentRec>& list)
{
    const std::unique_ptr<MasterDataMan> master =
        CreateMasterDataMan(2, "PrepReturnDataLocal::setAttachmentCache", false);
    return master && master->SaveClientAttachmentList(key, list);
}

bool PrepReturnDataLocal::getAttachmentCache(const std::string& key, std::vector<ClientAttachmentRec>& list)
{
    const std::unique_ptr<MasterDataMan> master =
        CreateMasterDataMan(2, "PrepReturnDataLocal::getAttachmentCache", false);
    return master && master->GetClientAttachmentList(key, list);
}

// The online practice.

PrepReturnDataRemote::PrepReturnDataRemote(PrepApiClient* session, std::string year, std::string callerName,
                                           bool showMessages)
    : PrepReturnData(showMessages), m_session(session), m_year(std::move(year)), m_callerName(std::move(callerName))
{
}

std::string PrepReturnDataRemote::caller(const char* operation) const
{
    // A caller named List gives List | PrepReturnDataRemote::checkOutClientInfo, which names both
    // who asked and the step that ran.
    return m_callerName + " | " + operation;
}

bool PrepReturnDataRemote::mine(const ClientRec& record) const
{
    // Without a session no client counts as held by this preparer, so checkIn stops at once and
    // attachment calls go to the master store.
    return m_session && record.isCheckedOutToMe(true, m_session->getPreparerID(), {});
}

bool PrepReturnDataRemote::getReturnData(const std::string& key, std::string& bytes)
{
    // The service takes clients by number, derived here from the file name; zero or less means
    // there is no usable id and no request is sent.
    const int id = ClientIdFromFileName(key);
    if (!m_session || id <= 0) {
        reportCheckOut(key, kInvalidClient);
        return false;
    }
    Json::Value body(Json::objectValue);
    body["ClientID"] = id;
    auto reply = m_session->postForPreparer<ClientReturnReply>("POST", m_year, "Client/GetClientReturn", body);
    if (reply.isError()) {
        reportCheckOut(key, kServerError);
        return false;
    }
    // Decoding into a local string means bytes is replaced only by a non-empty result. Whether
    // that is a return file is tested in downloadReturn.
    std::string decoded;
    if (!DecodeReturnData(reply.Value.DataFile, decoded) || decoded.empty()) {
        reportCheckOut(key, kInvalidReturn);
        return false;
    }
    bytes = std::move(decoded);
    return true;
}

bool PrepReturnDataRemote::saveReturnData(const std::string& key, const std::string& bytes)
{
    // All three conditions are tested before the body is built, so a missing session, an unusable
    // id or empty data costs no request.
    if (!m_session) {
        reportCheckIn(key, kUnknownError);
        return false;
    }
    const int id = ClientIdFromFileName(key);
    if (id <= 0) {
        reportCheckIn(key, kInvalidClient);
        return false;
    }
    if (bytes.empty()) {
        reportCheckIn(key, kInvalidReturn);
        return false;
    }
    Json::Value body(Json::objectValue);
    body["ClientID"] = id;
    // Base64 lets the binary file travel inside JSON and makes it a third larger: 3,000 bytes
    // become 4,000 characters.
    body["DataFile"] = Base64Of(bytes);
    if (m_session->postForPreparer<PrepAcknowledgement>("POST", m_year, "Client/SaveClientReturn", body).isError()) {
        reportCheckIn(key, kUploadFailed);
        return false;
    }
    return true;
}

bool PrepReturnDataRemote::setClientCheckedOut(ClientRec& record)
{
    if (!m_session)
        return false;
    // The mark is judged on the service's own record, not the working copy.
    ClientListDataRemote store(*m_session, m_year, caller("PrepReturnDataRemote::setClientCheckedOut"));
    store.setReconcile(false);
    return CheckoutStatus(store).changeStatus(record, CheckoutStatus::CheckOut);
}

bool PrepReturnDataRemote::setClientCheckedIn(ClientRec& record)
{
    if (!m_session)
        return false;
    ClientListDataRemote store(*m_session, m_year, caller("PrepReturnDataRemote::setClientCheckedIn"));
    // As for check-out, the release is judged on the service's own record.
    store.setReconcile(false);
    return CheckoutStatus(store).changeStatus(record, CheckoutStatus::Release);
}

bool PrepReturnDataRemote::downloadReturn(const ClientRec& record)
{
    std::string bytes;
    // getReturnData has already reported its failure, so no second message is shown.
    if (!getReturnData(record, bytes))
        return false;
    // What the service sent must be a return before it replaces the copy
    // here; the replacement is whole or not at all.
    if (!LooksLikeReturnFile(bytes)) {
        reportCheckOut(record.getReturnTitle(), kInvalidReturn);
        return false;
    }
    const std::string path = ClientReturnPath(record.getFileName(), record.getReturnType());
    if (path.empty() || !platform::WriteFileAtomically(path, bytes)) {
        reportCheckOut(record.getReturnTitle(), kCannotWrite);
        return false;
    }
    return true;
}

bool PrepReturnDataRemote::uploadReturn(const ClientRec& record)
{
    const std::string path = ClientReturnPath(record.getFileName(), record.getReturnType());
    const std::optional<std::string> bytes = platform::ReadWholeFile(path);
    // No value means the file could not be read, while an empty file gives an empty string; the
    // two get different messages.
    if (!bytes) {
        reportCheckIn(record.getReturnTitle(), kNotOnComputer);
        return false;
    }
    if (bytes->empty()) {
        reportCheckIn(record.getReturnTitle(), kInvalidReturn);
        return false;
    }
    return saveReturnData(record, *bytes);
}

bool PrepReturnDataRemote::checkOutClientInfo(ClientRec& record)
{
    const std::string path = ClientReturnPath(record.getFileName(), record.getReturnType());
    // The record takes the local path as its file name, and the caller sees the change.
    // checkInClientInfo later finds the client in the checked-out list by this path.
    record.setFileName(path);
    if (!CreateCheckedOutClientListData(caller("PrepReturnDataRemote::checkOutClientInfo"))->insertClient(record)) {
        reportCheckOut(record.getReturnTitle(), kUnknownError);
        return false;
    }
    LogRecordErrors(record, "Check Out Client");
    std::vector<ClientAttachmentRec> attachments;
    if (const std::unique_ptr<MasterDataMan> master =
            CreateMasterDataMan(1, caller("PrepReturnDataRemote::checkOutClientInfo"), false))
        master->GetClientAttachmentList(path, attachments);
    // The attachments move to the offline store, which is where withAttachmentStore looks while
    // this preparer holds the client.
    const std::unique_ptr<PrepOfflineDataMan> offline =
        CreatePrepOfflineDataMan(2, caller("PrepReturnDataRemote::checkOutClientInfo"), false);
    if (!offline || !offline->SetClientAttachments(path, attachments)) {
        reportCheckOut(record.getReturnTitle(), kUnknownError);
        return false;
    }
    return true;
}

bool PrepReturnDataRemote::checkInClientInfo(ClientRec& record, bool keepCheckedOut)
{
    const std::string name = caller("PrepReturnDataRemote::checkInClientInfo");
    if (!m_session) {
        reportCheckIn(record.getReturnTitle(), kUnknownError);
        return false;
    }
    ClientListDataRemote(*m_session, m_year, name).refreshClient(record.getFileName());
    const std::string path = ClientReturnPath(record.getFileName(), record.getReturnType());
    const std::unique_ptr<ClientListData> checkedOut = CreateCheckedOutClientListData(name);
    // The working copy's record is what goes to the service. The record passed in supplies the
    // file name, return type and message title, and is overwritten at the end.
    ClientRec local;
    if (!checkedOut->accessSingleClient(path, local)) {
        reportCheckIn(record.getReturnTitle(), kUnknownError);
        return false;
    }
    LogRecordErrors(local, "Check In Client");
    // Cleared before the update, so the record goes out with the flag off whatever the working
    // copy held.
    local.setDeleteFlag(false);
    if (!ClientListDataRemote(*m_session, m_year, name).updateClient(local)) {
        reportCheckIn(record.getReturnTitle(), kUploadFailed);
        return false;
    }
    std::vector<ClientAttachmentRec> attachments;
    if (const std::unique_ptr<PrepOfflineDataMan> offline = CreatePrepOfflineDataMan(1, name, false))
        offline->GetClientAttachments(path, attachments);
    const std::unique_ptr<MasterDataMan> master = CreateMasterDataMan(2, name, false);
    if (!master || !master->SaveClientAttachmentList(path, attachments)) {
        reportCheckIn(record.getReturnTitle(), kUploadFailed);
        return false;
    }
    record = local;
    // The list entry goes last, after the service has taken record and attachments, so an earlier
    // failure leaves it in place.
    if (!keepCheckedOut)
        checkedOut->deleteClient(path);
    return true;
}

bool PrepReturnDataRemote::checkOut(ClientRec& record, bool force)
{
    // Without force, a client this preparer already holds is left alone and local work stays. With
    // force it is marked again and the download replaces the local file.
    if (!force && mine(record))
        return true;
    // If the mark is refused, nothing has been downloaded and the local copy is unchanged.
    if (!setClientCheckedOut(record))
        return false;
    // The file comes before the record, so a client enters the checked-out list only once its
    // return is on disk.
    if (!downloadReturn(record) || !checkOutClientInfo(record)) {
        // The service keeps no holder without a copy here.
        setClientCheckedIn(record);
        return false;
    }
    ReturnRecords().AddActivityLogEntry("Checked Out Client Return - " + record.getReturnTitle());
    return true;
}

bool PrepReturnDataRemote::checkIn(ClientRec& record, bool keepCheckedOut)
{
    // A client this preparer does not hold is refused before anything is sent. On success record
    // holds the working copy's data, which the steps below use.
    if (!mine(record) || !checkInClientInfo(record, keepCheckedOut))
        return false;
    if (uploadReturn(record)) {
        if (keepCheckedOut)
            return true;
        if (setClientCheckedIn(record)) {
            ReturnRecords().AddActivityLogEntry("Checked In Client Return - " + record.getReturnTitle());
            // The local file is removed only after the release succeeded, because the failure path
            // below still needs it. A failed removal is ignored, since the client is already
            // checked in.
            std::error_code ignored;
            std::filesystem::remove(ClientReturnPath(record.getFileName(), record.getReturnType()), ignored);
            return true;
        }
    }
    // The copy here stays the working one.
    checkOutClientInfo(record);
    return false;
}

bool PrepReturnDataRemote::cancelCheckOut(ClientRec& record)
{
    // Nothing is uploaded, so changes made in the local copy do not reach the service.
    return setClientCheckedIn(record);
}

// Looks the client up anew to see who holds it, then runs work on the offline store for this
// preparer's own check-out and on the master store otherwise. Work gets the record's file name,
// not key. The body is visible in this source file only, so callers elsewhere could not
// instantiate it.
template <typename Work>
bool PrepReturnDataRemote::withAttachmentStore(const std::string& key, const char* operation, Work&& work)
{
    const std::string name = caller(operation);
    ClientRec record;
    if (!CreateClientListData(name)->accessSingleClient(key, record))
        return false;
    if (mine(record)) {
        const std::unique_ptr<PrepOfflineDataMan> offline = CreatePrepOfflineDataMan(2, name, false);
        return offline && work(*offline, record.getFileName());
    }
    const std::unique_ptr<MasterDataMan> master = CreateMasterDataMan(2, name, false);
    return master && work(*master, record.getFileName());
}

bool PrepReturnDataRemote::getAttachmentCache(const std::string& key, std::vector<ClientAttachmentRec>& list)
{
    return withAttachmentStore(key, "PrepReturnDataRemote::getAttachmentCache", [&](auto& store, const std::string& at) {
        // The two stores name their methods differently, so the choice must fall at compile time:
        // with a plain if, both calls would have to compile for each store type.
        if constexpr (std::is_same_v<std::decay_t<decltype(store)>, PrepOfflineDataMan>)
            return store.GetClientAttachments(at, list);
        else
            return store.GetClientAttachmentList(at, list);
    });
}

bool PrepReturnDataRemote::setAttachmentCache(const std::string& key, const std::vector<ClientAttachmentRec>& list)
{
    return withAttachmentStore(key, "PrepReturnDataRemote::setAttachmentCache", [&](auto& store, const std::string& at) {
        // store is a reference, so decay_t strips that before the comparison. Without it the test
        // would be false for both stores, and PrepOfflineDataMan would be asked for
        // SaveClientAttachmentList.
        if constexpr (std::is_same_v<std::decay_t<decltype(store)>, PrepOfflineDataMan>)
            return store.SetClientAttachments(at, list);
        else
            return store.SaveClientAttachmentList(at, list);
    });
}

std::unique_ptr<PrepReturnData> CreatePrepReturnData(const std::string& callerName, bool showMessages)
{
    // The session may still be null; the remote object accepts that and its methods test for it.
    // It is read once, so a session installed later is not seen by this object.
    if (AppServices().IsPrepOnline())
        return std::make_unique<PrepReturnDataRemote>(PracticeApiClient(), kPracticeApiYear, callerName,
                                                      showMessages);
    return std::make_unique<PrepReturnDataLocal>(showMessages);
}

}  // namespace Tax
