/*
 * Keeps two kinds of record in one local data file: attachment lists under the client's number and
 * check-outs under the preparer's number. The constructor opens the file and the object holds it
 * in data_ for its whole life. Each read or write builds its key from the number and passes
 * through StoredRecords. An attachment list is reached only by a file name that yields a client
 * number above zero.
 */
#include "prepdata/offline/PrepOfflineDataMan.h"

#include "practice/clients/ClientKeys.h"
#include "practice/records/RecordForms.h"
#include "prepdata/base/PrepDataPaths.h"
#include "prepdata/base/StoredRecords.h"

namespace Tax {

namespace {

// Client 7 gives PREP_CLIENTATTACHMENT_7. Lists already on disk are found only by this exact text,
// so a changed prefix would lose them.
xstring AttachmentKey(int clientId)
{
    return "PREP_CLIENTATTACHMENT_" + std::to_string(clientId);
}

xstring CheckoutKey(int preparerId)
{
    return "PREP_AUTOCHECKOUT_" + std::to_string(preparerId);
}

}  // namespace

PrepOfflineDataMan::PrepOfflineDataMan(int accessMode, const std::string& callerName, bool doNotWait)
{
    data_.OpenFor(callerName, DataLogChannel::MasterData, GetOfflineFilePath(), accessMode, PrepFileSlot::Offline,
                  doNotWait);
}

PrepOfflineDataMan::~PrepOfflineDataMan() = default;

xstring PrepOfflineDataMan::GetOfflineFilePath()
{
    return PrepDataFilePath(kOfflineFileName);
}

bool PrepOfflineDataMan::IsOpen()
{
    return data_.isOpen();
}

bool PrepOfflineDataMan::GetClientAttachments(const xstring& clientFileName, std::vector<ClientAttachmentRec>& list)
{
    const int clientId = ClientIdFromFileName(clientFileName);
    if (clientId <= 0) return false;
    // Read into a list of its own, so a failed read leaves the caller's list as it was.
    std::vector<ClientAttachmentRec> stored;
    if (!StoredRecords::Read(data_, AttachmentKey(clientId), stored)) return false;
    list = std::move(stored);
    return true;
}

bool PrepOfflineDataMan::SetClientAttachments(const xstring& clientFileName,
                                              const std::vector<ClientAttachmentRec>& list)
{
    const int clientId = ClientIdFromFileName(clientFileName);
    // The open check must come first: a closed file could otherwise pass below for one that has
    // nothing stored, and answer true.
    if (clientId < 1 || !data_.isOpen()) return false;
    const xstring key = AttachmentKey(clientId);
    if (!list.empty()) return StoredRecords::Write(data_, key, list);
    return !data_.dataExists(key) || data_.deleteData(key);
}

bool PrepOfflineDataMan::GetAutoCheckout(int preparerId, PrepAutoCheckoutRec& checkout)
{
    return StoredRecords::Read(data_, CheckoutKey(preparerId), checkout);
}

bool PrepOfflineDataMan::SetAutoCheckout(const PrepAutoCheckoutRec& checkout)
{
    return StoredRecords::Write(data_, CheckoutKey(checkout.PrepID), checkout);
}

std::unique_ptr<PrepOfflineDataMan> CreatePrepOfflineDataMan(int accessMode, const std::string& callerName,
                                                             bool doNotWait)
{
    return std::make_unique<PrepOfflineDataMan>(accessMode, callerName, doNotWait);
}

}  // namespace Tax
