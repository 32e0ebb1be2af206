// The practice's roles over the stores of a private data folder: the
// preparer data the program reads and each preparer's auto check-out.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/misc/Misc.h"
#include "practice/records/FirmRecords.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/prefs/LocalDataCache.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "prepdata/roles/StoreClientList.h"
#include "prepdata/roles/StorePreparerData.h"
#include "tests/prepdata/support/SignedInFolder.h"

namespace {

// The role under test holds no data of its own that the tests set. They prepare the stores
// directly and then ask the role what it finds there.
class StoreRoles : public PrepDataTest::SignedInFolder {
protected:
    PrepRoles::StorePreparerData preparerData;
};

TEST_F(StoreRoles, AnEmptyPracticeHasNoFirmPreferencesAndNoPreparer)
{
    EXPECT_FALSE(preparerData.ReadMasterPrefs());
    EXPECT_FALSE(preparerData.GetMasterPrefs("StoreRolesTest").has_value());
    // A key of -1 means that the login has no preparer.
    EXPECT_EQ(preparerData.GetCurrentPrepKey(), -1);
    EXPECT_FALSE(preparerData.GetPreparer("StoreRolesTest", 1).has_value());
    EXPECT_FALSE(preparerData.GetClientDataLogsEnabled());
    EXPECT_TRUE(preparerData.CheckPrepUserRight(9, true)) << "no security is in force";
}

TEST_F(StoreRoles, TheLoginsPreparerComesWithHisLocationsAddress)
{
    int preparerId = -1;
    {
        // The block closes this writing store before the role reads the same data through stores
        // of its own.
        Tax::MasterDataLocal store(2, "StoreRolesTest", false);
        Tax::MasterPrefsRec prefs;
        prefs.Print1040 = 1;
        ASSERT_TRUE(store.SaveMasterPrefs(prefs));
        Tax::FirmLocationRec office;
        office.FirmName = "Lee & Co";
        office.City = "Dayton";
        office.SE = 1;
        ASSERT_TRUE(store.AddFirmLocation(office));
        Tax::PreparerRec preparer;
        preparer.FullName = "Ann Lee";
        preparer.City = "Elsewhere";
        // Adding the location filled in its LocationID, so the location must be stored before the
        // preparer can refer to it. The preparer's own id is obtained in the same way from
        // AddPreparer.
        preparer.LocationID = office.LocationID;
        ASSERT_TRUE(store.AddPreparer(preparer));
        preparerId = preparer.PreparerID;
        // Ties the preparer to the current login. The key is kept per user name, which is why
        // another login gets -1 at the end of this test.
        ASSERT_TRUE(store.SetCurrentPrepKey(preparerId));
    }

    ASSERT_TRUE(preparerData.ReadMasterPrefs());
    EXPECT_EQ(preparerData.GetMasterPrefs("StoreRolesTest")->Print1040, 1);
    EXPECT_EQ(preparerData.GetCurrentPrepKey(), preparerId);
    const std::optional<Tax::PreparerRec> preparer = preparerData.GetPreparer("StoreRolesTest", preparerId);
    ASSERT_TRUE(preparer.has_value());
    EXPECT_EQ(preparer->FullName, "Ann Lee");
    // The preparer was stored with the city "Elsewhere". Getting "Dayton" shows that the
    // location's address replaces his own when he has a location.
    EXPECT_EQ(preparer->City, "Dayton") << "the location's address";
    const std::optional<Tax::FirmLocationRec> office = preparerData.GetFirmLocation("StoreRolesTest", preparer->LocationID);
    ASSERT_TRUE(office.has_value());
    EXPECT_EQ(office->SE, 1);
    EXPECT_FALSE(preparerData.GetFirmLocation("StoreRolesTest", -1).has_value()) << "a preparer without a location";

    // Another login of this computer has no preparer of his own.
    ::CurrentLocalUserName = "bob";
    EXPECT_EQ(preparerData.GetCurrentPrepKey(), -1);
}

TEST_F(StoreRoles, PreferencesAreTheCachesLoadedFromTheUsersFile)
{
    Tax::PrepPrefsRec stored;
    stored.InitialReturnView = 1;
    stored.StateAutoAttach = 1;
    stored.AutoAttachStates = {"CA", "NY"};
    stored.PrintOffsetCoverSheet = 1;
    stored.CenterPrepCoverSheet = 0;
    // Writes straight to the user's file and passes the cache by. The role reads the cache, so it
    // still answers with the default view of 2 until the cache is loaded.
    ASSERT_TRUE(Tax::CreateLocalDataStore(2, "StoreRolesTest", false)->SavePrepPrefs(stored));

    EXPECT_EQ(preparerData.GetPrepPrefs("StoreRolesTest").initialReturnView, 2) << "the cache is not loaded yet";
    preparerData.LoadPreferenceCache();
    const Tax::PrepPreferences prefs = preparerData.GetPrepPrefs("StoreRolesTest");
    EXPECT_EQ(prefs.initialReturnView, 1);
    EXPECT_TRUE(prefs.stateAutoAttach);
    // The list of states becomes one string of two-letter codes without separators, so CA and NY
    // give "CANY".
    EXPECT_EQ(prefs.autoAttachStates, "CANY");
    EXPECT_TRUE(prefs.printOffsetCoverSheet);
    EXPECT_FALSE(prefs.centerPrepCoverSheet);

    Tax::PrepPrefsRec changed;
    ASSERT_TRUE(Tax::CreateLocalDataMan(2, "StoreRolesTest", false)->GetPrepPrefs(changed));
    changed.InitialReturnView = 2;
    ASSERT_TRUE(Tax::CreateLocalDataMan(2, "StoreRolesTest", false)->SavePrepPrefs(changed));
    preparerData.SavePreferenceCache();
    // The value 2 is also the default, but the file held 1 before. Had the save not reached the
    // file, the load after this reset would bring back 1.
    Tax::ResetLocalDataCache();
    preparerData.LoadPreferenceCache();
    EXPECT_EQ(preparerData.GetPrepPrefs("StoreRolesTest").initialReturnView, 2) << "saved to the user's file";
}

// Saving the preferences changes what they carry and keeps the rest of the
// stored record; the user's file has it after the cache is saved.
TEST_F(StoreRoles, SavedPreferencesKeepTheRecordsOtherMembers)
{
    Tax::PrepPrefsRec stored;
    stored.ShowTips = 1;
    stored.RefundOweIndicator = 0;
    stored.ShowIAOffer = 0;
    stored.AutoAttachStates = {"CA", "NY"};
    ASSERT_TRUE(Tax::CreateLocalDataStore(2, "StoreRolesTest", false)->SavePrepPrefs(stored));
    preparerData.LoadPreferenceCache();

    Tax::PrepPreferences prefs = preparerData.GetPrepPrefs("StoreRolesTest");
    ASSERT_EQ(prefs.showTips, 1);
    prefs.showTips = 0;
    // The save starts from the cached record and replaces what the preferences carry. Building a
    // new record instead would set the members they do not carry back to defaults.
    ASSERT_TRUE(preparerData.SavePrepPrefs("StoreRolesTest", prefs));
    EXPECT_EQ(preparerData.GetPrepPrefs("StoreRolesTest").showTips, 0);

    preparerData.SavePreferenceCache();
    Tax::ResetLocalDataCache();
    Tax::PrepPrefsRec reread;
    ASSERT_TRUE(Tax::CreateLocalDataStore(1, "StoreRolesTest", false)->GetPrepPrefs(reread));
    // The whole record is compared, so a change to any member besides ShowTips fails the test.
    Tax::PrepPrefsRec expected = stored;
    expected.ShowTips = 0;
    EXPECT_EQ(reread, expected);

    // A changed list of attached states is kept state by state.
    preparerData.LoadPreferenceCache();
    prefs.autoAttachStates = "TXNYFL";
    ASSERT_TRUE(preparerData.SavePrepPrefs("StoreRolesTest", prefs));
    Tax::PrepPrefsRec states;
    ASSERT_TRUE(Tax::CreateLocalDataMan(1, "StoreRolesTest", false)->GetPrepPrefs(states));
    // The string is cut every two letters, so "TXNYFL" gives TX, NY and FL. The order is kept as
    // given and not sorted.
    EXPECT_EQ(states.AutoAttachStates, (std::vector<std::string>{"TX", "NY", "FL"}));
}

TEST_F(StoreRoles, EachPreparerKeepsHisOwnAutoCheckout)
{
    PrepRoles::StoreClientList clients;
    EXPECT_FALSE(clients.GetAutoCheckout(4).has_value());
    ASSERT_TRUE(clients.SetAutoCheckout({4, "Smith"}));
    ASSERT_TRUE(clients.SetAutoCheckout({5, "Jones"}));
    EXPECT_EQ(clients.GetAutoCheckout(4)->clientFileTitle, "Smith");
    EXPECT_EQ(clients.GetAutoCheckout(5)->clientFileTitle, "Jones");
    // An empty title is stored as a value of its own. Preparer 4 then has an auto check-out with
    // an empty title, which differs from having none at all, as before the first save. Preparer
    // 5's entry is not affected.
    ASSERT_TRUE(clients.SetAutoCheckout({4, ""}));
    EXPECT_EQ(clients.GetAutoCheckout(4)->clientFileTitle, "") << "cleared as the return closed";
    EXPECT_EQ(clients.GetAutoCheckout(5)->preparerId, 5);
}

}  // namespace
