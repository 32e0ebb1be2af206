// The practice's master data in pr16master.dat: ids drawn from the counters,
// lists replaced whole, preparers in the file's key order with their firm
// location's address, logins and local users matched without regard to
// case, and the factory's choice per call.

#include <gtest/gtest.h>

#include <memory>

#include "practice/records/RecordForms.h"
#include "prepdata/base/DataMaster.h"
#include "prepdata/base/StoredRecords.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/prepdata/support/PrepDataTest.h"

namespace {

using PrepDataTest::PrepDataFolder;
using namespace Tax;

// Gives each test an open local store on a master file in the test's own folder, with helpers to
// look at that file from outside the store.
class MasterDataLocalTest : public PrepDataFolder {
protected:
    void SetUp() override
    {
        // The base prepares the folder and the settings, so it has to run before the store is
        // opened.
        PrepDataFolder::SetUp();
        store = std::make_unique<MasterDataLocal>(2, "MasterDataLocalTest", false);
        ASSERT_TRUE(store->IsOpen());
    }
    void TearDown() override { store.reset(); }

    // A raw view of the same master file, as another store of the thread.
    std::unique_ptr<DataMaster> Raw()
    {
        // Tests use this view to plant values directly under a key and to check what the store
        // wrote. Each call opens a new view, so a temporary one ends with its statement.
        auto raw = std::make_unique<DataMaster>();
        raw->Open(MasterDataLocal::GetMasterDataFilePath(), 2, PrepFileSlot::Master, false);
        return raw;
    }
    // Reads the counters afresh from the store on each call. The check is an EXPECT because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    GlobalPrefsRec Counters()
    {
        GlobalPrefsRec counters;
        EXPECT_TRUE(store->GetGlobalPrefs(counters));
        return counters;
    }
    // The preparer's own firm name is made from the full name, so a test can tell it from a firm
    // name taken over from a location. A location id of -1 means no location.
    static PreparerRec Preparer(const char* fullName, int locationId = -1)
    {
        PreparerRec preparer;
        preparer.FullName = fullName;
        preparer.FirmName = std::string(fullName) + " own firm";
        preparer.LocationID = locationId;
        return preparer;
    }

    std::unique_ptr<MasterDataLocal> store;
};

TEST_F(MasterDataLocalTest, ANewFileHasNothingAndTheFirstPreparerIsOne)
{
    // Starts with an entry so that the empty result proves the list was cleared, not merely left
    // alone. GetFirm below behaves the other way: it also answers true, but does not touch the
    // caller's record.
    std::vector<ReturnStatusRec> statuses{ReturnStatusRec(3, "left over")};
    EXPECT_TRUE(store->GetReturnStatusList(statuses));
    EXPECT_TRUE(statuses.empty());
    MasterPrefsRec prefs;
    EXPECT_FALSE(store->GetMasterPrefs(prefs));
    xstring openedBy;
    EXPECT_FALSE(store->GetOpenedBy(openedBy));
    EXPECT_FALSE(store->SetPriorYearImported(true)) << "nothing to mark without firm preferences";
    FirmRec firm;
    firm.PracticeID = "caller's";
    EXPECT_TRUE(store->GetFirm(firm));
    EXPECT_EQ(firm.PracticeID, "caller's") << "no firm stored: the caller's record stays";

    PreparerRec first = Preparer("Ann Lee");
    ASSERT_TRUE(store->AddPreparer(first));
    // The drawn id is written back into the caller's record, and the counter then holds the next
    // free one: 1 is given out, 2 is stored.
    EXPECT_EQ(first.PreparerID, 1);
    EXPECT_EQ(Counters().nextPrepKey, 2);
    // Reads the file itself while the store is still open, so the keys are found only if adding a
    // preparer does not wait for the store to close.
    const auto disk = OnDisk(PathOf("pr16master.dat"));
    ASSERT_TRUE(disk);
    EXPECT_TRUE(disk->KeyExists("PREPARER_1")) << "written through at once";
    EXPECT_TRUE(disk->KeyExists("PREPGLOBALPREFS"));
}

TEST_F(MasterDataLocalTest, NewStatusesDrawIdsInListOrderAndKeepTheOthers)
{
    GlobalPrefsRec counters;
    // Starting at 7 keeps the drawn ids apart from list positions and from the id 4 already in the
    // list.
    counters.nextReturnStatusID = 7;
    ASSERT_TRUE(store->SaveGlobalPrefs(counters));
    // An id of -1 asks for a new one. A takes 7, B keeps 4 and draws nothing, C takes 8, and the
    // counter ends at 9.
    std::vector<ReturnStatusRec> list{ReturnStatusRec(-1, "A"), ReturnStatusRec(4, "B"), ReturnStatusRec(-1, "C")};
    ASSERT_TRUE(store->ReplaceReturnStatusList(list));
    const std::vector<ReturnStatusRec> expected{ReturnStatusRec(7, "A"), ReturnStatusRec(4, "B"),
                                                ReturnStatusRec(8, "C")};
    // The new ids are also written back into the caller's list, so it equals the stored one
    // without being read again.
    EXPECT_EQ(list, expected);
    EXPECT_EQ(Counters().nextReturnStatusID, 9);
    EXPECT_EQ(Counters().nextPayStatusID, 1) << "each kind has its own counter";
    std::vector<ReturnStatusRec> stored;
    ASSERT_TRUE(store->GetReturnStatusList(stored));
    EXPECT_EQ(stored, expected);

    // An empty list is a valid replacement and clears what was stored. It needs a variable of its
    // own because the call may write ids into its argument.
    std::vector<ReturnStatusRec> none;
    ASSERT_TRUE(store->ReplaceReturnStatusList(none));
    ASSERT_TRUE(store->GetReturnStatusList(stored));
    EXPECT_TRUE(stored.empty());
}

TEST_F(MasterDataLocalTest, ADamagedListsCountIsHeldToItsBytes)
{
    // A count far beyond the bytes that follow it: one status of version 2
    // cut after its version.
    ASSERT_TRUE(Raw()->setData("CLIENTSTATUS", std::vector<unsigned char>{0xFF, 0xFF, 0xFF, 0x7F, 2, 0, 0, 0}));
    std::vector<ReturnStatusRec> stored;
    EXPECT_TRUE(store->GetReturnStatusList(stored));
    // Only four bytes follow the count, so no more than four entries are accepted, however many
    // the count claims.
    EXPECT_LE(stored.size(), 4u);
    ReturnStatusRec added(-1, "Filed");
    // Saving reads the damaged list, appends the new status and writes everything back with a
    // count that fits. Entries that were read without an id get one on the way, as the loop below
    // checks.
    ASSERT_TRUE(store->SaveReturnStatus(added));
    ASSERT_TRUE(store->GetReturnStatusList(stored));
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.back(), added) << "the list is whole again";
    for (const ReturnStatusRec& status : stored) EXPECT_NE(status.ReturnStatusID, -1) << "every entry got its id";
}

TEST_F(MasterDataLocalTest, SavingAStatusAddsOnceThenUpdates)
{
    std::vector<PayStatusRec> list{PayStatusRec(-1, "Paid")};
    ASSERT_TRUE(store->ReplacePayStatusList(list));

    // The id 12 is not kept. Since no stored status has it, the record is treated as new and draws
    // 2, the next after Paid's 1. The caller's record now carries 2, so the second save finds it
    // and changes the name in place.
    PayStatusRec unknown(12, "Partly paid");
    ASSERT_TRUE(store->SavePayStatus(unknown));
    EXPECT_EQ(unknown.PayStatusID, 2) << "an id not stored is a new status";
    unknown.Name = "Half paid";
    ASSERT_TRUE(store->SavePayStatus(unknown));
    std::vector<PayStatusRec> stored;
    ASSERT_TRUE(store->GetPayStatusList(stored));
    EXPECT_EQ(stored, (std::vector<PayStatusRec>{PayStatusRec(1, "Paid"), PayStatusRec(2, "Half paid")}));

    // Deleting an unknown status counts as success, whereas deleting an unknown preparer, location
    // or user answers false.
    EXPECT_TRUE(store->DeletePayStatus(99)) << "an id not stored leaves the list as it was";
    ASSERT_TRUE(store->DeletePayStatus(1));
    ASSERT_TRUE(store->GetPayStatusList(stored));
    EXPECT_EQ(stored, (std::vector<PayStatusRec>{PayStatusRec(2, "Half paid")}));
    ASSERT_TRUE(store->DeleteAllPayStatuses());
    // Deleting all statuses removes the key itself, so there is no stored list left behind, not
    // even an empty one.
    EXPECT_FALSE(Raw()->dataExists("CLIENTPAYSTATUS"));
    EXPECT_TRUE(store->DeleteAllPayStatuses()) << "nothing left to delete";
}

TEST_F(MasterDataLocalTest, PreparersComeInKeyOrderWithTheirLocationsAddress)
{
    // Keys are compared as text, character by character: after the shared PREPARER_ the 1 of 10
    // comes before the 2. Neither id was stored before, so UpdatePreparer also creates records.
    for (int id : {2, 10}) ASSERT_TRUE(store->UpdatePreparer(id, Preparer(("Preparer " + std::to_string(id)).c_str())));
    auto raw = Raw();
    // Two values the listing must pass over: a preparer key with no bytes in it, and the login
    // list, whose key begins with the same four letters as the preparers' keys.
    ASSERT_TRUE(raw->setData("PREPARER_3", std::vector<unsigned char>{}));
    ASSERT_TRUE(raw->setData("PREP_USER", std::vector<unsigned char>{0, 0, 0, 0}));
    raw.reset();

    // Preparers are appended to what the caller passes in, unlike the status lists, which are
    // cleared first.
    std::vector<PreparerRec> list{Preparer("already there")};
    ASSERT_TRUE(store->GetPreparerList(list));
    ASSERT_EQ(list.size(), 3u) << "the caller's entry stays; an empty value and PREP_USER are no preparers";
    EXPECT_EQ(list[1].FullName, "Preparer 10") << "PREPARER_10 sorts before PREPARER_2";
    EXPECT_EQ(list[2].FullName, "Preparer 2");

    PreparerRec found;
    EXPECT_TRUE(store->FindPreparerByFullName("Preparer 2", found));
    EXPECT_FALSE(store->FindPreparerByFullName("preparer 2", found)) << "full names match exactly";
    EXPECT_TRUE(store->DeletePreparer(2));
    EXPECT_FALSE(store->DeletePreparer(2));
    EXPECT_FALSE(store->GetPreparer(2, found));
}

TEST_F(MasterDataLocalTest, APreparerTakesHisLocationsAddressOnlyWhileItExists)
{
    FirmLocationRec office;
    office.FirmName = "Main Street Tax";
    office.EIN = "12-3456789";
    office.City = "Dayton";
    office.Phone1 = "office phone";
    ASSERT_TRUE(store->AddFirmLocation(office));
    EXPECT_EQ(office.LocationID, 1);
    // The preparer has a firm name and city of his own besides the location id. Both sets of
    // values are needed to see which one a read returns.
    PreparerRec preparer = Preparer("Ann Lee", office.LocationID);
    preparer.City = "Akron";
    preparer.Phone1 = "own phone";
    ASSERT_TRUE(store->AddPreparer(preparer));

    PreparerRec read;
    ASSERT_TRUE(store->GetPreparer(preparer.PreparerID, read));
    // The location's values replace the preparer's only in the record handed out. What is stored
    // keeps the preparer's own values, which is why they come back once the location is deleted.
    EXPECT_EQ(read.FirmName, "Main Street Tax");
    EXPECT_EQ(read.EIN, "12-3456789");
    EXPECT_EQ(read.City, "Dayton");
    EXPECT_EQ(read.Phone1, "own phone") << "phones stay the preparer's";

    ASSERT_TRUE(store->DeleteFirmLocation(office.LocationID));
    EXPECT_FALSE(store->DeleteFirmLocation(office.LocationID));
    // The stored location id now points to nothing. That is no error: the read still succeeds and
    // returns the preparer's own firm and city.
    ASSERT_TRUE(store->GetPreparer(preparer.PreparerID, read));
    EXPECT_EQ(read.FirmName, "Ann Lee own firm");
    EXPECT_EQ(read.City, "Akron");
}

TEST_F(MasterDataLocalTest, ALocationIsStoredUnderItsOwnId)
{
    FirmLocationRec location;
    location.LocationID = 7;
    location.FirmName = "Branch";
    // The id passed and the id in the record differ on purpose. The record's own id, 7, decides
    // the key, and nothing is stored under 5.
    ASSERT_TRUE(store->UpdateFirmLocation(5, location));
    FirmLocationRec read;
    EXPECT_TRUE(store->GetFirmLocation(7, read));
    EXPECT_FALSE(store->GetFirmLocation(5, read));
    std::vector<FirmLocationRec> all;
    ASSERT_TRUE(store->GetFirmLocationList(all));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].FirmName, "Branch");
}

TEST_F(MasterDataLocalTest, LoginsMatchWithoutRegardToCase)
{
    ASSERT_TRUE(store->SetUserPrepKey("office\\anne", 4));
    int key = 0;
    EXPECT_TRUE(store->GetUserPrepKey("Office\\Anne", key));
    EXPECT_EQ(key, 4);
    // The same login in another case must update the existing entry. A second entry would leave
    // two keys for one login, so the stored list is counted below.
    ASSERT_TRUE(store->SetUserPrepKey("OFFICE\\ANNE", 5));
    std::vector<PrepUserRec> entries;
    ASSERT_TRUE(StoredRecords::Read(*Raw(), "PREP_USER", entries));
    ASSERT_EQ(entries.size(), 1u) << "the login's one entry was replaced";
    EXPECT_EQ(entries[0].defaultPrepKey, 5);

    // Storing -1 means the login has no preparer, and reading it then answers false just as for an
    // unknown login.
    ASSERT_TRUE(store->SetUserPrepKey("office\\bob", -1));
    // Set to 9 so that the -1 expected below must come from the call: the key is overwritten even
    // when the answer is false.
    key = 9;
    EXPECT_FALSE(store->GetUserPrepKey("office\\bob", key));
    EXPECT_EQ(key, -1);
    key = 9;
    EXPECT_FALSE(store->GetUserPrepKey("nobody", key));
    EXPECT_EQ(key, -1);

    ASSERT_TRUE(store->SetCurrentPrepKey(3));
    EXPECT_TRUE(store->GetCurrentPrepKey(key));
    EXPECT_EQ(key, 3);
}

TEST_F(MasterDataLocalTest, UsersOfOneNameAreAllKeptAndTheFirstIsActedOn)
{
    LocalUserRec first;
    first.username = "Clerk";
    first.password = "first";
    LocalUserRec second = first;
    second.password = "second";
    // Only the second user is an administrator, so the rights read by name show which of the two
    // was used.
    second.userRights.SetAdmin(true);
    ASSERT_TRUE(store->AddUser(first));
    ASSERT_TRUE(store->AddUser(second));
    std::vector<LocalUserRec> users;
    ASSERT_TRUE(store->GetUserList(users));
    EXPECT_EQ(users.size(), 2u);

    LocalUserRec found;
    ASSERT_TRUE(store->FindUser("CLERK", found));
    EXPECT_EQ(found.password, "first");
    PrepUserRights rights;
    ASSERT_TRUE(store->GetUserRights("clerk", rights));
    EXPECT_FALSE(rights.IsAdmin);

    LocalUserRec changed = first;
    // The name differs from the stored one in case only and still finds the first user. The update
    // changes that entry in place and leaves its namesake alone.
    changed.username = "clerk";
    changed.password = "changed";
    ASSERT_TRUE(store->UpdateUser(changed));
    // The vector still holds the two users read earlier. Index 0 shows the new password only
    // because the list is refilled and not appended to.
    ASSERT_TRUE(store->GetUserList(users));
    EXPECT_EQ(users[0].password, "changed");
    EXPECT_EQ(users[1].password, "second");

    // Each call removes one user, the first that matches. The changed entry goes first, the one
    // with the second password is then found, and a third call has nothing to remove.
    ASSERT_TRUE(store->DeleteUser("Clerk"));
    ASSERT_TRUE(store->FindUser("Clerk", found));
    EXPECT_EQ(found.password, "second");
    ASSERT_TRUE(store->DeleteUser("Clerk"));
    EXPECT_FALSE(store->DeleteUser("Clerk")) << "no user left of that name";
    EXPECT_FALSE(store->UpdateUser(changed));
}

TEST_F(MasterDataLocalTest, AttachmentListsAreStoredWholeAndAnEmptyOneRemoves)
{
    EXPECT_TRUE(store->SaveClientAttachmentList("Smith.qa6", {})) << "nothing stored, nothing to remove";
    EXPECT_FALSE(Raw()->dataExists("PREP_CLIENTATTACHMENT_Smith.qa6"));
    std::vector<ClientAttachmentRec> list;
    EXPECT_FALSE(store->GetClientAttachmentList("Smith.qa6", list));

    ClientAttachmentRec w2;
    w2.Name = "W-2";
    w2.FileName = "w2.pdf";
    // The same attachment is given twice and both copies are kept: the list is stored as it comes,
    // without removing duplicates.
    ASSERT_TRUE(store->SaveClientAttachmentList("Smith.qa6", {w2, w2}));
    ASSERT_TRUE(store->GetClientAttachmentList("Smith.qa6", list));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_FALSE(store->GetClientAttachmentList("Jones.qa6", list));
    // After an empty list is saved the read answers false, as for a client who never had
    // attachments, and not true with no entries.
    ASSERT_TRUE(store->SaveClientAttachmentList("Smith.qa6", {}));
    EXPECT_FALSE(store->GetClientAttachmentList("Smith.qa6", list));
}

TEST_F(MasterDataLocalTest, FirmPreferencesCarryTheLockAndTheImportMark)
{
    MasterPrefsRec prefs;
    prefs.securityType = 1;
    // The preferences have to exist first, since the import mark cannot be set without them. The
    // security type of 1 is checked at the end to show that setting the lock and the mark changes
    // only their own parts of the shared record.
    ASSERT_TRUE(store->SaveMasterPrefs(prefs));
    ASSERT_TRUE(store->SetOpenedBy("office\\anne"));
    ASSERT_TRUE(store->SetPriorYearImported(true));
    xstring openedBy;
    ASSERT_TRUE(store->GetOpenedBy(openedBy));
    EXPECT_EQ(openedBy, "office\\anne");
    EXPECT_TRUE(store->GetPriorYearImported());
    ASSERT_TRUE(store->GetMasterPrefs(prefs));
    EXPECT_EQ(prefs.securityType, 1);

    // With nothing stored yet, the logs count as disabled.
    EXPECT_FALSE(store->GetClientDataLogsEnabled());
    ASSERT_TRUE(store->SetClientDataLogsEnabled(true));
    EXPECT_TRUE(store->GetClientDataLogsEnabled());
    std::vector<unsigned char> raw;
    ASSERT_TRUE(Raw()->getData("PREPENABLECLIENTDATALOGS", raw));
    EXPECT_EQ(raw, std::vector<unsigned char>{1}) << "one plain byte";

    // No firm was stored before in this test, so setting the mark has to create the record that
    // GetFirm then finds.
    ASSERT_TRUE(store->SetIsOnline(true));
    FirmRec firm;
    ASSERT_TRUE(store->GetFirm(firm));
    EXPECT_TRUE(firm.IsOnline);
}

TEST_F(MasterDataLocalTest, AnUnopenedStoreAnswersFalseAndTouchesNothing)
{
    store.reset();
    // With this setting at 0 the store must not open, although the master file made during SetUp
    // is still in the folder.
    app.Set("SETTINGS", "PREPINITIALIZED", 0);
    MasterDataLocal closed(2, "MasterDataLocalTest", false);
    EXPECT_FALSE(closed.IsOpen());
    std::vector<ReturnStatusRec> statuses;
    PreparerRec preparer;
    FirmRec firm;
    GlobalPrefsRec counters;
    int key = 5;
    EXPECT_FALSE(closed.GetReturnStatusList(statuses));
    EXPECT_FALSE(closed.AddPreparer(preparer));
    // No id is drawn on failure, so the caller's record still shows that it was not stored.
    EXPECT_EQ(preparer.PreparerID, -1);
    EXPECT_FALSE(closed.GetFirm(firm));
    EXPECT_FALSE(closed.GetGlobalPrefs(counters));
    EXPECT_FALSE(closed.GetUserPrepKey("anyone", key));
    EXPECT_EQ(key, -1);
    EXPECT_FALSE(closed.SetClientDataLogsEnabled(true));
    const auto disk = OnDisk(PathOf("pr16master.dat"));
    ASSERT_TRUE(disk);
    // The file exists from SetUp's store but holds no keys, so none of the refused calls above
    // wrote to it.
    EXPECT_EQ(disk->GetCount(), 0);
}

// The online store as the online side would install it.
class OnlineMarker final : public MasterDataLocal {
public:
    // Adds no behaviour. Its type alone lets the casts below tell a store made by the installed
    // creator from a plain local one.
    OnlineMarker() : MasterDataLocal(1, "OnlineMarker", false) {}
};

TEST_F(MasterDataLocalTest, TheFactoryAsksWhereTheDataIsAtEachCall)
{
    store.reset();
    // The creator is shared by the whole process, so the one replaced here is kept and put back at
    // the end of the test.
    const auto previous = SetRemoteMasterDataCreator(
        [](int, const std::string&) -> std::unique_ptr<MasterDataMan> { return std::make_unique<OnlineMarker>(); });
    // Made before the practice goes online. The factory looks at the setting when it is called, so
    // this store stays local while the next one comes from the creator.
    auto local = CreateMasterDataMan(1, "Caller::Local", false);
    app.SetPrepOnline(true);
    auto online = CreateMasterDataMan(1, "Caller::Online", false);
    EXPECT_EQ(nullptr, dynamic_cast<OnlineMarker*>(local.get())) << "a store keeps its kind";
    EXPECT_NE(nullptr, dynamic_cast<OnlineMarker*>(online.get()));
    online.reset();
    local.reset();

    SetRemoteMasterDataCreator(nullptr);
    // The practice is still online but there is no creator now. The factory returns a store that
    // is not open, neither a null pointer nor a local store, so callers can use the result without
    // a null check.
    auto unwired = CreateMasterDataMan(2, "Caller::Unwired", false);
    PreparerRec preparer;
    EXPECT_FALSE(unwired->IsOpen());
    EXPECT_FALSE(unwired->AddPreparer(preparer)) << "an online practice without its online side answers false";
    // The checks above are all EXPECTs, which do not leave the test when they fail, so this line
    // is still reached and later tests get their creator back.
    SetRemoteMasterDataCreator(previous);
}

}  // namespace
