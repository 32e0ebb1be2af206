/*
 * Connects the client manager's list to the online practice. Install registers a creator, which
 * makes a service over the current practice session each time one is asked for. The service turns
 * a list query into the store's own query, lets the store carry it out, and passes the outcome
 * through one shared step that sorts it into done, sign-in needed or failed. The failure text is
 * kept in the service for the view to fetch afterwards.
 */
#include "app/program/ProgramClientLists.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clientmgr/list/ClientListController.h"
#include "online/prep/PrepApiClient.h"
#include "prepdata/online/ClientListDataRemote.h"
#include "prepdata/online/ClientStoreCreators.h"
#include "prepdata/online/PracticeApi.h"

namespace ProgramClientLists {

namespace {

// The online client list as the list's worker asks it: never signing in (a
// refused session is SignInNeeded for the view to act on), the store's
// failure text for the view's failure line.
class RemoteClientListService final : public ClientMgr::ClientListService {
public:
    RemoteClientListService(PrepApiClient& session, const std::string& callerName)
        : session_(session), store_(session, Tax::kPracticeApiYear, callerName, false)
    {
    }

    ClientMgr::ServiceAnswer checkedOutClients(std::vector<Tax::ClientSummary>& summaries) override
    {
        return answer(store_.getCheckedOutClients(session_.getPreparerID(), summaries));
    }
    ClientMgr::ServiceAnswer clientIds(const ClientMgr::ClientListQuery& query,
                                       std::vector<std::string>& keys) override
    {
        return answer(store_.getClientIDsForClientManager(QueryOf(query), keys));
    }
    ClientMgr::ServiceAnswer modifiedClientIds(const ClientMgr::ClientListQuery& query,
                                               std::vector<std::string>& keys, std::string& modifiedSince) override
    {
        // The parameter goes both ways: it starts as the query's own mark, and the caller gets
        // back whatever the store leaves in it.
        modifiedSince = query.modifiedSince;
        return answer(store_.getModifiedClientIDs(keys, modifiedSince));
    }
    ClientMgr::ServiceAnswer clientTexts(const ClientMgr::ClientListQuery& query,
                                         std::map<std::string, ClientMgr::ColumnTexts>& texts) override
    {
        return answer(store_.getClientsForClientManager(QueryOf(query), texts));
    }
    std::string failureText() const override { return failure_; }

private:
    static Tax::ClientManagerQuery QueryOf(const ClientMgr::ClientListQuery& query)
    {
        Tax::ClientManagerQuery asked;
        asked.ownerPreparer = query.preparer;
        asked.returnType = query.returnType;
        asked.efin = query.efin;
        asked.sortColumn = query.sortColumn;
        asked.sortAscending = query.sortAscending;
        asked.firstNameFirst = query.firstNameFirst;
        asked.modifiedSince = query.modifiedSince;
        asked.clientKeys = query.keys;
        return asked;
    }
    // Must follow the store call directly, as it judges by the store's last code and message. The
    // failure text is set only when the answer is Failed, so it should be read after that answer.
    ClientMgr::ServiceAnswer answer(bool done)
    {
        if (done)
            return ClientMgr::ServiceAnswer::Ok;
        // Tested before the other causes: code 401 or an invalid token means signing in again can
        // help. Code 500 with a valid token and preparer 7 goes on to the store's message, or to
        // the fixed sentence when that message is empty.
        if (store_.lastCode() == 401 || !session_.isTokenValid())
            return ClientMgr::ServiceAnswer::SignInNeeded;
        // Signed in, but the account has no preparer yet (the setup wizard
        // links one): a new sign-in would not help and would end the session
        // the wizard is using.
        if (session_.getPreparerID() < 1)
            failure_ = kNoPreparerText;
        else
            failure_ = store_.lastMessage().empty() ? "The online practice could not be reached." : store_.lastMessage();
        return ClientMgr::ServiceAnswer::Failed;
    }

    // The session is borrowed and must outlive the service, which makes its calls through it.
    PrepApiClient& session_;
    Tax::ClientListDataRemote store_;
    std::string failure_;
};

}  // namespace

void Install()
{
    Tax::InstallClientStoreCreators();
    ClientMgr::ClientListServiceCreator().Set(
        [](int, const std::string& callerName) -> std::unique_ptr<ClientMgr::ClientListService> {
            // The session is looked up when a service is asked for, not when Install runs. Without
            // one the creator returns null, which its caller has to expect.
            PrepApiClient* session = Tax::PracticeApiClient();
            if (!session)
                return nullptr;
            return std::make_unique<RemoteClientListService>(*session, callerName);
        });
}

}  // namespace ProgramClientLists
