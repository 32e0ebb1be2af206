// The practice's records of the open return over the stores: a save keeps
// the client's record in the list and its attachment list in the master
// data, under the path the document saved to; in an online practice the
// service keeps the client's attachment list.

#include <gtest/gtest.h>

#include <json/json.h>

#include <string>
#include <vector>

#include "clientmgr/roles/StoreReturnRecords.h"
#include "online/prep/PrepApiClient.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/online/PracticeApi.h"
#include "prepdata/online/PrepReturnData.h"
#include "practice/clients/ClientKeys.h"
#include "tests/prepdata/support/OnlinePracticeFolder.h"
#include "tests/prepdata/support/PrepDataTest.h"
#include "tests/support/FakePracticeServer.h"

namespace {

using namespace Tax;

class FakeOpenReturn final : public IOpenReturn {
public:
    std::string PathName() override { return path; }
    CTaxModuleManager* ModuleHost() override { return nullptr; }
    std::vector<ClientAttachmentRec> AttachmentList() override { return attachments; }

    std::string path;
    std::vector<ClientAttachmentRec> attachments;
};

using StoreReturnRecordsTest = PrepDataTest::PrepDataFolder;

TEST_F(StoreReturnRecordsTest, ASaveUnderANewNameKeepsTheRecordAndTheAttachmentsUnderIt)
{
    FakeOpenReturn open;
    open.path = PathOf("Untitled.qa6");
    open.attachments = {{"W-2 scan", "att1.png", "png"}};
    StoreReturnRecords records(open);

    // The first save of a new return: the document names the new path first.
    ASSERT_TRUE(records.UpdateClientInfo(PathOf("Smith.qa6"), PathOf("Untitled.qa6"), 0));
    ClientListDataLocal list;
    std::vector<ClientRec> clients;
    ASSERT_TRUE(list.accessAllClients(clients));
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients[0].getFileName(), PathOf("Smith.qa6"));

    MasterDataLocal master(1, "StoreReturnRecordsTest", false);
    std::vector<ClientAttachmentRec> kept;
    ASSERT_TRUE(master.GetClientAttachmentList(PathOf("Smith.qa6"), kept));
    EXPECT_EQ(kept, open.attachments);
}

// The role's activity entries reach the practice's log: in an online
// practice, the service's, as a five-line entry.
TEST_F(StoreReturnRecordsTest, AnActivityEntryReachesThePracticesLog)
{
    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    service.SetCheckTokens(false);
    PrepApiClient session(service.BaseAddress());
    app.SetPrepOnline(true);
    SetPracticeApiClient(&session);
    FakeOpenReturn open;
    StoreReturnRecords records(open);
    records.AddActivityLogEntry("Copied client file - Smith.qa6 to Jones.qa6");
    SetPracticeApiClient(nullptr);
    service.WithData("2016", [](auto& data) {
        ASSERT_EQ(1u, data.logs["Activity"].size());
        EXPECT_NE(std::string::npos, data.logs["Activity"][0]["Entry"].asString().find(
                                         "Log Entry       :\tCopied client file - Smith.qa6 to Jones.qa6\n"));
    });
}

// An online client's return saved here: its attachment list reaches the
// service under the client, where the Document Manager reads it.
class OnlineStoreReturnRecords : public PrepDataTest::OnlinePracticeFolder {};

TEST_F(OnlineStoreReturnRecords, ASaveHandsTheAttachmentListToTheService)
{
    ClientRec client;
    client.setFileName(MakeOnlineClientKey(41));
    client.setFirstName("Amy");
    client.setLastName("Zeller");
    client.setReturnType(1);
    Json::Value stored(Json::objectValue);
    client.writeJson(stored);
    service.WithData("2016", [&](auto& data) { data.clients[41] = stored; });

    FakeOpenReturn open;
    open.path = OnlineReturnPath("41", 1);
    open.attachments = {{"W-2 scan", "att1.png", "png"}, {"1099 letter", "att2.pdf", "pdf"}};
    StoreReturnRecords records(open);
    records.UpdateClientInfo({}, {}, 0);

    std::vector<ClientAttachmentRec> kept;
    ASSERT_TRUE(CreatePrepReturnData("OnlineStoreReturnRecords", false)->getAttachmentCache(MakeOnlineClientKey(41), kept));
    EXPECT_EQ(kept, open.attachments);
    EXPECT_EQ(service.WithData("2016", [](auto& data) { return data.attachments[41].size(); }), 2u);
}

}  // namespace
