// The client manager's list of an online practice as the program wires it:
// the list's model asks the fake practice service through the program's
// session, gets the service's order and texts, and a refused session comes
// back as a sign-in the view must ask for, never one the worker starts.
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "app/program/ProgramClientLists.h"
#include "clientmgr/list/ClientListController.h"
#include "online/prep/PrepApiClient.h"
#include "practice/records/ClientRec.h"
#include "tests/prepdata/support/OnlinePracticeFolder.h"

namespace {

Json::Value Client(int id, const std::string& last, int returnType)
{
    Tax::ClientRec record;
    record.setFileName("Online Storage - Client ID " + std::to_string(id));
    record.setFirstName("Pat");
    record.setLastName(last);
    record.setReturnType(returnType);
    record.setPreparerID(9);
    Json::Value object(Json::objectValue);
    record.writeJson(object);
    return object;
}

class OnlineClientListWiring : public PrepDataTest::OnlinePracticeFolder {
protected:
    void SetUp() override
    {
        OnlinePracticeFolder::SetUp();
        ProgramClientLists::Install();
        service.WithData("2016", [](auto& data) {
            data.clients[43] = Client(43, "Young", 1);
            data.clients[41] = Client(41, "Zeller", 1);
            data.clients[42] = Client(42, "Corp", 2);
        });
    }
    void TearDown() override
    {
        ClientMgr::ClientListServiceCreator().Set({});
        OnlinePracticeFolder::TearDown();
    }

    std::vector<ClientMgr::RowTexts> Load(ClientMgr::ClientListController& list)
    {
        std::vector<ClientMgr::RowTexts> rows;
        list.setVisibleRange(0, 10);
        list.setRowsCallback([&rows](const std::vector<ClientMgr::RowTexts>& posted) {
            rows.insert(rows.end(), posted.begin(), posted.end());
        });
        list.reload(true);
        list.runPass();
        list.runPass();
        return rows;
    }
};

TEST_F(OnlineClientListWiring, TheListShowsTheServicesClientsInItsOrder)
{
    ClientMgr::ClientListController list({}, ClientMgr::ClientListController::Worker::Manual);
    list.setReturnTypeFilter(1);
    const std::vector<ClientMgr::RowTexts> rows = Load(list);
    EXPECT_EQ(ClientMgr::ListState::Ok, list.status().state);
    ASSERT_EQ(2, list.countRows());
    EXPECT_EQ("Online Storage - Client ID 41", list.getRowKey(0));
    EXPECT_EQ("Online Storage - Client ID 43", list.getRowKey(1));
    ASSERT_EQ(2u, rows.size());
    EXPECT_NE(std::string::npos, rows[0].texts.at("Client").find("Zeller"));
    for (const TestSupport::PracticeCall& call : service.Calls()) {
        if (call.endpoint == "Preparer/GetClientIDsForClientManager") {
            EXPECT_EQ(1, call.body["ReturnType"].asInt());
        }
    }
}

TEST_F(OnlineClientListWiring, ARefusedSessionAsksTheViewForASignIn)
{
    service.SetCheckTokens(true);
    ClientMgr::ClientListController list({}, ClientMgr::ClientListController::Worker::Manual);
    Load(list);
    EXPECT_EQ(ClientMgr::ListState::SignInNeeded, list.status().state);
    // The list's calls are refused once each: no sign-in, no second try.
    int listCalls = 0;
    for (const std::string& endpoint : service.Endpoints())
        listCalls += endpoint == "Preparer/GetClientIDsForClientManager" ||
                     endpoint == "Client/GetCheckedOutReturnList";
    EXPECT_EQ(1, listCalls);
    EXPECT_EQ(kPrepSignInNoOutcome, session.lastResult()) << "the worker asked for a sign-in";
}

// An account signed in that has no preparer yet (the setup wizard links
// one): the list says so and asks for no new sign-in, which would end the
// session the wizard works in.
TEST_F(OnlineClientListWiring, AnAccountWithoutAPreparerIsToldSoWithoutASignIn)
{
    session.setSessionToken("tok-signed-in", "ann");
    session.setPreparerID(-1);
    ClientMgr::ClientListController list({}, ClientMgr::ClientListController::Worker::Manual);
    Load(list);
    EXPECT_EQ(ClientMgr::ListState::Failed, list.status().state);
    EXPECT_EQ(ProgramClientLists::kNoPreparerText, list.status().text);
    EXPECT_EQ(kPrepSignInNoOutcome, session.lastResult()) << "no sign-in was asked";
    EXPECT_TRUE(session.isTokenValid());
}

}  // namespace
