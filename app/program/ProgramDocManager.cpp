/*
 * Answers the Document Manager's questions about clients by forwarding them to the practice's
 * client list, master data and rights check. No state is kept between calls: a client is named by
 * its key, and its record is looked up again for each request that needs it. Install puts this
 * implementation in place of the default one.
 */
#include "app/program/ProgramDocManager.h"

#include <memory>
#include <optional>

#include "app/core/StartupObjects.h"
#include "clientmgr/list/ListClientRows.h"
#include "document/taxdoc/ReturnFiles.h"
#include "foundation/services/AppServices.h"
#include "modules/product/ProductInfo.h"
#include "practice/clients/ClientKeys.h"
#include "practice/records/AttachmentRecords.h"
#include "practice/services/ClientList.h"
#include "prepdata/helpers/UserSecurity.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"
#include "prepdata/online/PrepReturnData.h"

namespace ProgramDocManager {

namespace {

std::optional<Tax::PracticeClient> Find(const std::string& key)
{
    return Tax::ClientList().FindClientByPath("DocMgrReturn::DocMgrReturn", key);
}

}  // namespace

bool ProgramClientReturns::IsOnline()
{
    return Tax::AppServices().IsPrepOnline();
}

std::vector<Attachments::ClientRow> ProgramClientReturns::ListClients()
{
    // The client manager's order and filter; each client named by its
    // "Client" text, else its key's title.
    std::vector<Attachments::ClientRow> rows;
    for (const ClientMgr::RowTexts& row : ClientMgr::ListClientRows()) {
        // The row is const, so the text is looked up with find; a missing entry and a blank one
        // both leave an empty string, which the title of the key then replaces.
        const auto client = row.texts.find("Client");
        std::string text = client == row.texts.end() ? std::string() : client->second;
        if (text.empty())
            text = Tax::FileTitleOf(row.key);
        rows.push_back({row.key, std::move(text)});
    }
    return rows;
}

std::optional<Attachments::ClientReturnInfo> ProgramClientReturns::FindClient(const std::string& key)
{
    const std::optional<Tax::PracticeClient> client = Find(key);
    if (!client)
        return std::nullopt;
    Attachments::ClientReturnInfo info;
    info.checkedOutToMe = client->checkedOutToMe;
    info.returnTitle = client->returnTitle;
    // A record without a return path is answered with the key itself, so the caller gets an empty
    // path only if the key was empty too.
    info.path = client->returnPath.empty() ? key : client->returnPath;
    return info;
}

bool ProgramClientReturns::CheckOut(const std::string& key, bool revert)
{
    const std::optional<Tax::PracticeClient> client = Find(key);
    // An unknown key gives false before the check-out is tried, so false can mean either no such
    // client or a failed check-out. CheckIn below works the same way.
    return client && Tax::ClientList().CheckOutReturn(*client, revert);
}

bool ProgramClientReturns::CheckIn(const std::string& key)
{
    const std::optional<Tax::PracticeClient> client = Find(key);
    return client && Tax::ClientList().CheckInReturn(*client);
}

// The return store keeps a client's list where its working copy is: the
// master data, or this computer's offline file while the return is checked
// out here. Browsing shows no store messages.
bool ProgramClientReturns::GetAttachmentList(const std::string& key, std::vector<Tax::ClientAttachmentRec>& list)
{
    // The data object is a temporary that lives until the end of this statement, so the list is
    // filled before the object goes away.
    return Tax::CreatePrepReturnData("CDocManagerWnd::OnDisplayClients", false)->getAttachmentCache(key, list);
}

std::shared_ptr<void> ProgramClientReturns::HoldMasterDataForReading()
{
    // The typed shared_ptr keeps the right deleter when it turns into shared_ptr<void>, so the
    // caller can hold the master data without knowing its type. The hold lasts until the last copy
    // is released, so the result must be kept for as long as the reading goes on.
    return std::shared_ptr<Tax::MasterDataMan>(Tax::CreateMasterDataMan(1, "CDocManagerWnd::OnDisplayClients", false));
}

bool ProgramClientReturns::SetAttachmentList(const std::string& key, const std::vector<Tax::ClientAttachmentRec>& list)
{
    return Tax::CreatePrepReturnData("TransferAttachments", false)->setAttachmentCache(key, list);
}

bool ProgramClientReturns::CheckPassword(const std::string& key, const std::string& prompt,
                                         Tax::DesktopDataManager& store)
{
    // The return type comes from the key read as a file name, not from the client's record, so no
    // client lookup is needed here.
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
    // The cast gives null for any implementation not derived from the default one, so a second
    // call finds ProgramClientReturns in place and changes nothing.
    if (std::dynamic_pointer_cast<Attachments::NoClientReturns>(Attachments::ClientReturns()))
        Attachments::SetClientReturns(std::make_shared<ProgramClientReturns>());
}

}  // namespace ProgramDocManager
