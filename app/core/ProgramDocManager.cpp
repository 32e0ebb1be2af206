#include "app/core/ProgramDocManager.h"

#include <memory>
#include <optional>

#include "app/core/StartupObjects.h"
#include "attachments/docmanager/ClientReturns.h"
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

class ProgramClientReturns : public Attachments::IClientReturns {
public:
    bool IsOnline() override { return Tax::AppServices().IsPrepOnline(); }

    // The client manager's list and its text cache come with the client
    // manager itself; until then no client is listed.
    std::vector<Attachments::ClientRow> ListClients() override { return {}; }

    std::optional<Attachments::ClientReturnInfo> FindClient(const std::string& key) override
    {
        const std::optional<Tax::PracticeClient> client = Find(key);
        if (!client)
            return std::nullopt;
        Attachments::ClientReturnInfo info;
        info.checkedOutToMe = client->checkedOutToMe;
        info.returnTitle = client->returnTitle;
        info.path = client->returnPath.empty() ? key : client->returnPath;
        return info;
    }

    bool CheckOut(const std::string& key, bool revert) override
    {
        const std::optional<Tax::PracticeClient> client = Find(key);
        return client && Tax::ClientList().CheckOutReturn(*client, revert);
    }

    bool CheckIn(const std::string& key) override
    {
        const std::optional<Tax::PracticeClient> client = Find(key);
        return client && Tax::ClientList().CheckInReturn(*client);
    }

    bool GetAttachmentList(const std::string& key, std::vector<Tax::ClientAttachmentRec>& list) override
    {
        return Tax::CreateMasterDataMan(kReadOnly, "CDocManagerWnd::OnDisplayClients", false)
            ->GetClientAttachmentList(key, list);
    }

    bool SetAttachmentList(const std::string& key, const std::vector<Tax::ClientAttachmentRec>& list) override
    {
        return Tax::CreateMasterDataMan(kReadWrite, "TransferAttachments", false)->SaveClientAttachmentList(key, list);
    }

    bool CheckPassword(const std::string& key, const std::string& prompt, Tax::DesktopDataManager& store) override
    {
        return ReturnFiles::CheckReturnPassword(Tax::ReturnTypeFromFileName(key), prompt, &store);
    }

    bool HasRight(int right) override { return PrepHelpers::CheckPrepUserRight(right, true); }

    CTaxModuleManager* Modules() override { return &theModuleManager; }

private:
    static std::optional<Tax::PracticeClient> Find(const std::string& key)
    {
        return Tax::ClientList().FindClientByPath("DocMgrReturn::DocMgrReturn", key);
    }
};

}  // namespace

void Install()
{
    if (std::dynamic_pointer_cast<Attachments::NoClientReturns>(Attachments::ClientReturns()))
        Attachments::SetClientReturns(std::make_shared<ProgramClientReturns>());
}

}  // namespace ProgramDocManager
