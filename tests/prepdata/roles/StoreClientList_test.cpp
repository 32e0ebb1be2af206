// The shell's client list over the practice's stores: a return another
// user holds is found as held and its open asked about, an online client
// made by a save lands in the service's list and in the returns checked out
// here, and checking it in sends it back; a deleted client the service still
// lists is no client record.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/misc/Misc.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/clients/ClientRecordForms.h"
#include "prepdata/roles/StoreClientList.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/prepdata/support/OnlinePracticeFolder.h"
#include "tests/support/FakePracticeServer.h"
#include "tests/support/PromptScript.h"

namespace {

using namespace Tax;

// Starts with a single client in the local list, marked as checked out by somebody else, so the
// tests can follow what happens to that mark.
class LocalClientListRole : public PrepDataTest::PrepDataFolder {
protected:
    void SetUp() override
    {
        PrepDataFolder::SetUp();
        ClientRec record;
        record.setFileName(Path());
        record.setFirstName("Ann");
        record.setLastName("Adams");
        record.setReturnType(1);
        record.setCheckOutStatus(2);
        record.setCheckOutOwner("desk2\\olga");
        ASSERT_TRUE(ClientListDataLocal().insertClient(record));
    }
    std::string Path() const { return dir.string() + "/Adams.qa6"; }
    // Reads the record from the list again at each call, so the checks see what was written and
    // not a copy held by the role.
    ClientRec Stored() const
    {
        ClientRec record;
        EXPECT_TRUE(ClientListDataLocal().accessSingleClient(Path(), record));
        return record;
    }

    PrepRoles::StoreClientList clients;
};

TEST_F(LocalClientListRole, AReturnAnotherUserHasOpenIsAskedAboutBeforeItOpens)
{
    const std::optional<PracticeClient> found = clients.FindClientByPath("Test", Path());
    ASSERT_TRUE(found.has_value());
    // Being checked out and being checked out to this user are separate answers. The status of 2
    // is reported as stored, but the owner is another user, so the return is also missing from the
    // checked-out list.
    EXPECT_FALSE(found->checkedOutToMe);
    EXPECT_EQ(2, found->checkOutStatus);
    EXPECT_EQ("Adams", found->fileTitle);
    EXPECT_TRUE(clients.GetCheckedOutClients("Test", "2016").empty());
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("currently open:\r\n\r\ndesk2\\olga", platform::IDNO);
        // Answering No makes the call return false and leaves the other user's mark untouched. The
        // caller must not open the return then.
        EXPECT_FALSE(clients.SetCheckoutStatus("Test", Path(), 2));
        EXPECT_EQ("desk2\\olga", Stored().getCheckOutOwner());
    }
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("currently open:\r\n\r\ndesk2\\olga", platform::IDYES);
        // Answering Yes takes the return over. The stored owner becomes this user's identity, and
        // from then on the return appears among those checked out here.
        EXPECT_TRUE(clients.SetCheckoutStatus("Test", Path(), 2));
    }
    std::string me;
    EXPECT_EQ(Misc::GetUserIdentity(me), Stored().getCheckOutOwner());
    ASSERT_EQ(1u, clients.GetCheckedOutClients("Test", "2016").size());
    // The title is matched without regard to case: "ADAMS" finds the client whose file is
    // Adams.qa6.
    EXPECT_TRUE(clients.FindClientByFileTitle("Test", "ADAMS")->checkedOutToMe);

    // Closing it releases this user's mark.
    EXPECT_TRUE(clients.CheckInReturn(*clients.FindClientByPath("Test", Path())));
    EXPECT_EQ(0, Stored().getCheckOutStatus());
    EXPECT_EQ("", Stored().getCheckOutOwner());
    ASSERT_EQ(1u, clients.GetAllClients("Test").size());
    EXPECT_EQ("Ann Adams", clients.GetAllClients("Test")[0].displayName);
    // A return outside the list has nobody to ask about.
    EXPECT_TRUE(clients.SetCheckoutStatus("Test", dir.string() + "/Other.qa6", 2));
}

class OnlineClientListRole : public PrepDataTest::OnlinePracticeFolder {
protected:
    PrepRoles::StoreClientList clients;
};

TEST_F(OnlineClientListRole, ASavedNewClientIsCheckedOutHereAndCheckedInWhole)
{
    ClientRec filled;
    filled.setFirstName("Cy");
    filled.setLastName("Carter");
    filled.setReturnType(1);
    filled.setPreparerID(9);
    filled.setReturnStatusID(1);
    filled.setPayStatusID(1);
    NewClientRecord record = NewClientRecordOf(filled);
    // File name and client id are emptied because the insert supplies them.
    record.fileName.clear();
    record.clientId = 0;
    record.checkOutPreparerId = 9;
    record.checkOutStatus = 1;
    // Fixing the next id makes the file name predictable: client 57 is stored as "Online Storage -
    // Client ID 57.qa6" in the data folder.
    service.SetNextId(57);
    ASSERT_TRUE(clients.InsertClient("CTaxDoc::DoSave", record));
    const std::string path = dir.string() + "/Online Storage - Client ID 57.qa6";
    EXPECT_EQ(57, record.clientId);
    EXPECT_EQ(path, record.fileName);
    // This second step depends on the first, which wrote the id and the path into record. The
    // first puts the client on the service, this one notes it as checked out on this computer.
    ASSERT_TRUE(clients.InsertCheckedOutClient("CTaxDoc::DoSave", record));

    const std::optional<PracticeClient> found = clients.FindClientByPath("Test", path);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->checkedOutToMe);
    EXPECT_EQ(path, found->returnPath);
    EXPECT_EQ("Online Storage - Client ID 57", found->fileTitle);
    ASSERT_EQ(1u, clients.GetCheckedOutClients("Test", "2016").size());
    EXPECT_EQ(path, clients.GetCheckedOutClients("Test", "2016")[0].returnPath);
    // Opening one's own checked-out return asks nothing and writes nothing.
    service.ClearCalls();
    EXPECT_TRUE(clients.SetCheckoutStatus("CTaxDoc::OnOpenDocument", path, 1));
    for (const std::string& endpoint : service.Endpoints())
        EXPECT_NE("Client/UpdateClient", endpoint);

    {
        // Check-in sends the return's file, so a real one has to be at the path. The block ends
        // the store's life before the file is sent and removed.
        DesktopDataManager store;
        ASSERT_EQ(1, store.Create(path));
        store.SetData("MARKER", xstring("saved"));
        ASSERT_EQ(1, store.Save());
    }
    // A successful check-in has three effects to keep together: the service holds the return's
    // data, its client record has check-out status 0, and the local copy and its entry are gone.
    ASSERT_TRUE(clients.CheckInReturn(*found));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(clients.GetCheckedOutClients("Test", "2016").empty());
    service.WithData("2016", [](auto& data) {
        EXPECT_FALSE(data.returns[57].empty());
        EXPECT_EQ("Carter", data.clients[57]["LastName"].asString());
        EXPECT_EQ(0, data.clients[57]["CheckOutStatus"].asInt());
    });
}

TEST_F(OnlineClientListRole, TheClientRecordsLeaveOutADeletedClientTheServiceStillLists)
{
    // Builds the service's entry with the record's own writeJson, so that the fields have the
    // names the program uses. Just the Active member is then overridden.
    const auto client = [](int id, const std::string& last, bool deleted) {
        ClientRec record;
        record.setFileName("Online Storage - Client ID " + std::to_string(id));
        record.setLastName(last);
        record.setReturnType(1);
        record.setDeleteFlag(deleted);
        Json::Value object(Json::objectValue);
        record.writeJson(object);
        // Listed all the same: the service decides what its list holds.
        object["Active"] = true;
        return object;
    };
    service.WithData("2016", [&](auto& data) {
        data.clients[61] = client(61, "Kept", false);
        // The deleted client sits between two kept ones, so the test also shows that leaving it
        // out does not end the list early.
        data.clients[62] = client(62, "Deleted", true);
        data.clients[63] = client(63, "AlsoKept", false);
    });
    std::vector<std::string> names;
    for (const ClientRec& record : clients.GetClientRecords())
        names.push_back(record.getLastName());
    EXPECT_EQ(names, (std::vector<std::string>{"Kept", "AlsoKept"}));
}

}  // namespace
