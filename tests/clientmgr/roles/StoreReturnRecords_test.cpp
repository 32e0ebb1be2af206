// The practice's records of the open return over the stores: a save keeps
// the client's record in the list and its attachment list in the master
// data, under the path the document saved to.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientmgr/roles/StoreReturnRecords.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/prepdata/support/PrepDataTest.h"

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

}  // namespace
