// What an online practice keeps beside the program in pr16local.dat: each
// preparer's last checked-out return and the online clients' attachment
// lists.

#include <gtest/gtest.h>

#include "practice/records/RecordForms.h"
#include "prepdata/base/DataMaster.h"
#include "prepdata/offline/PrepOfflineDataMan.h"
#include "tests/prepdata/support/PrepDataTest.h"

namespace {

using PrepDataTest::PrepDataFolder;
using namespace Tax;

class OfflineStoreTest : public PrepDataFolder {
protected:
    void SetUp() override
    {
        // Runs first because the store's file lies in the folder the base class prepares.
        PrepDataFolder::SetUp();
        store = CreatePrepOfflineDataMan(2, "OfflineStoreTest", false);
        ASSERT_TRUE(store->IsOpen());
    }
    void TearDown() override { store.reset(); }

    std::unique_ptr<PrepOfflineDataMan> store;
};

TEST_F(OfflineStoreTest, EachPreparerHasHisOwnCheckout)
{
    PrepAutoCheckoutRec anne;
    anne.PrepID = 3;
    anne.ClientID = "Online Storage - Client ID 7";
    PrepAutoCheckoutRec bob;
    bob.PrepID = 12;
    bob.ClientID = "Online Storage - Client ID 9";
    ASSERT_TRUE(store->SetAutoCheckout(anne));
    ASSERT_TRUE(store->SetAutoCheckout(bob));
    // Looks into the file itself: each preparer has a key of his own ending in his ID, so one
    // check-out cannot overwrite another.
    const auto disk = OnDisk(PathOf("pr16local.dat"));
    ASSERT_TRUE(disk);
    EXPECT_TRUE(disk->KeyExists("PREP_AUTOCHECKOUT_3"));
    EXPECT_TRUE(disk->KeyExists("PREP_AUTOCHECKOUT_12"));

    PrepAutoCheckoutRec read;
    ASSERT_TRUE(store->GetAutoCheckout(3, read));
    EXPECT_EQ(read.ClientID, anne.ClientID);
    ASSERT_TRUE(store->GetAutoCheckout(12, read));
    EXPECT_EQ(read.ClientID, bob.ClientID);
    // Nobody stored a check-out for preparer 4, and the answer is false rather than a neighbour's
    // record.
    EXPECT_FALSE(store->GetAutoCheckout(4, read));
}

TEST_F(OfflineStoreTest, ACheckoutOfVersionZeroReads)
{
    // A second handle on the file the store already has open. The value goes in past the store's
    // own writing code, and the store has to see it on its next read.
    DataMaster raw;
    raw.Open(PrepOfflineDataMan::GetOfflineFilePath(), 2, PrepFileSlot::Offline, false);
    const std::vector<unsigned char> value{0, 0, 0, 0, 5, 0, 0, 0, 'S', 'm', 'i', 't', 'h', 0};
    ASSERT_TRUE(raw.setData("PREP_AUTOCHECKOUT_5", value));
    PrepAutoCheckoutRec read;
    ASSERT_TRUE(store->GetAutoCheckout(5, read));
    EXPECT_EQ(read.PrepID, 5);
    EXPECT_EQ(read.ClientID, "Smith");
}

TEST_F(OfflineStoreTest, AttachmentsBelongOnlyToOnlineClients)
{
    ClientAttachmentRec scan;
    scan.Name = "ID scan";
    std::vector<ClientAttachmentRec> list;
    // The list is keyed by the client's online number. A path without one is refused for writing
    // and for reading.
    EXPECT_FALSE(store->SetClientAttachments("/home/a/Smith.qa6", {scan})) << "not an online client";
    EXPECT_FALSE(store->GetClientAttachments("/home/a/Smith.qa6", list));

    const char* client = "Online Storage - Client ID 7";
    EXPECT_TRUE(store->SetClientAttachments(client, {})) << "none stored, none to remove";
    // Saving an empty list for a client without one succeeds and leaves no empty entry behind.
    EXPECT_FALSE(OnDisk(PathOf("pr16local.dat"))->KeyExists("PREP_CLIENTATTACHMENT_7"));
    ASSERT_TRUE(store->SetClientAttachments(client, {scan}));
    // Folder and extension do not count: both names lead to number 7 and so to
    // PREP_CLIENTATTACHMENT_7.
    ASSERT_TRUE(store->GetClientAttachments("/tmp/Online Storage - Client ID 7.qa6", list))
        << "the fetched copy names the same client";
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name, "ID scan");
    // An empty list removes the stored one, so the read that follows finds nothing.
    ASSERT_TRUE(store->SetClientAttachments(client, {}));
    EXPECT_FALSE(store->GetClientAttachments(client, list));
}

}  // namespace
