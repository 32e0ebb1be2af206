/*
 * Answers the Document Manager's questions about clients by passing them on to the practice's
 * client list, master data and user rights. A client is named by its key, the path of its return,
 * and is looked up afresh in each call that needs it, so no client record is held between calls.
 * Install puts these answers in place of the default ones.
 */
#include "app/core/ProgramDocManager.h"

#include <memory>
#include <optional>

#include "app/core/StartupObjects.h"
#include "document/taxdoc/ReturnFiles.h"
#include "foundation/services/AppServices.h"
#include "modules/product/ProductInfo.h"
#include "practice/records/AttachmentRecords.h"
#include "practice/services/ClientList.h"
#include "prepdata/helpers/UserSecurity.h"
#include "prepdata/master/MasterDataFactory.h"

namespace ProgramDocManager {

namespace {

constexpr int kReadOnly = 1;
constexpr int kReadWrite = 2;

std::optional<Tax::PracticeClient> Find(const std::string& key)
{
    // Gives nothing for a key the client list does not know; check-out and check-in then answer
    // false.
    return Tax::ClientList().FindClientByPath("DocMgrReturn::DocMgrReturn", key);
}

}  // namespace

bool ProgramClientReturns::IsOnline()
{
    return Tax::AppServices().IsPrepOnline();
}

std::vector<Attachments::ClientRow> ProgramClientReturns::ListClients()
{
    return {};
}

std::optional<Attachments::ClientReturnInfo> ProgramClientReturns::FindClient(const std::string& key)
{
    const std::optional<Tax::PracticeClient> client = Find(key);
    if (!client)
        return std::nullopt;
    Attachments::ClientReturnInfo info;
    info.checkedOutToMe = client->checkedOutToMe;
    info.returnTitle = client->returnTitle;
    // A client record without a return path falls back to the key it was found by, so the path is
    // empty only if the key is.
    info.path = client->returnPath.empty() ? key : client->returnPath;
    return info;
}

bool ProgramClientReturns::CheckOut(const std::string& key, bool revert)
{
    const std::optional<Tax::PracticeClient> client = Find(key);
    return client && Tax::ClientList().CheckOutReturn(*client, revert);
}

bool ProgramClientReturns::CheckIn(const std::string& key)
{
    const std::optional<Tax::PracticeClient> client = Find(key);
    return client && Tax::ClientList().CheckInReturn(*client);
}

bool ProgramClientReturns::GetAttachmentList(const std::string& key, std::vector<Tax::ClientAttachmentRec>& list)
{
    // The master data is opened for this one call, with kReadOnly here and kReadWrite in
    // SetAttachmentList, where the list is saved.
    return Tax::CreateMasterDataMan(kReadOnly, "CDocManagerWnd::OnDisplayClients", false)
        ->GetClientAttachmentList(key, list);
}

bool ProgramClientReturns::SetAttachmentList(const std::string& key, const std::vector<Tax::ClientAttachmentRec>& list)
{
    return Tax::CreateMasterDataMan(kReadWrite, "TransferAttachments", false)->SaveClientAttachmentList(key, list);
}

bool ProgramClientReturns::CheckPassword(const std::string& key, const std::string& prompt,
                                         Tax::DesktopDataManager& store)
{
    // The return type is taken from the key, which therefore has to be a return's file name.
    return ReturnFiles::CheckReturnPassword(Tax::ReturnTypeFromFileName(key), prompt, &store);
}

bool ProgramClientReturns::HasRight(int right)
{
    return PrepHelpers::CheckPrepUserRight(right, true);
}

CTaxModuleManager* ProgramClientReturns::Modules()
{
    return &theModuleManager;
}

void Install()
{
    // The cast succeeds only while the default answers are in place; other answers, or none at
    // all, are left alone.
    if (std::dynamic_pointer_cast<Attachments::NoClientReturns>(Attachments::ClientReturns()))
        Attachments::SetClientReturns(std::make_shared<ProgramClientReturns>());
}

}  // namespace ProgramDocManager
