// The setup wizard of a practice kept on this computer: what last year's
// import left (practice, preparers) and no account to link.
#include "clientmgr/setup/PrepStartup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "practice/records/FirmRecords.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/prepdata/support/SignedInFolder.h"

namespace {

// Counts the two calls that concern an account, so the test can show that neither was made.
// IsActiveOwner answers true, so a result of "0" cannot come from a refusal by the host.
class LocalHost : public Setup::IPrepStartupHost {
public:
    bool IsPrepOnline() override { return false; }
    int SessionPreparerId() override { return -1; }
    int AddPreparer() override { return -1; }
    bool InviteSelf(int) override
    {
        ++links;
        return false;
    }
    bool IsActiveOwner(int) override
    {
        ++ownerChecks;
        return true;
    }
    void ShowMasterInfo() override {}
    int links = 0;
    int ownerChecks = 0;
};

class PrepStartupLocal : public PrepDataTest::SignedInFolder {};

TEST_F(PrepStartupLocal, ImportFlagsFollowWhatTheStoreHolds)
{
    // The organisation flag needs an import and an address that is not empty; the preparer flag
    // needs an import and a stored preparer. The third row has an import, an empty address and a
    // preparer, so it gives "0" and "1".
    const struct {
        const char* name;
        bool imported;
        const char* addr1;  // null: no location
        bool preparer;
        const char* org;
        const char* prep;
    } cases[] = {
        {"nothing stored", false, nullptr, false, "0", "0"},
        {"stored but not imported", false, "1 Main St", true, "0", "0"},
        {"imported, location without an address", true, "", true, "0", "1"},
        {"imported, no preparers", true, "1 Main St", false, "1", "0"},
        {"imported, both", true, "1 Main St", true, "1", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the file of the case before. Removing a file that does not
        // exist is no error, so the first round passes too.
        std::filesystem::remove(PathOf("pr16master.dat"));
        {
            // The inner block ends the store's life before the wizard is built, so the wizard
            // meets the data as a finished write left it.
            Tax::MasterDataLocal store(2, "PrepStartupLocal", false);
            Tax::MasterPrefsRec prefs;
            prefs.PriorYearImported = c.imported;
            ASSERT_TRUE(store.SaveMasterPrefs(prefs));
            // Null adds no location at all, while an empty string adds one whose address is empty;
            // the table needs both.
            if (c.addr1 != nullptr) {
                Tax::FirmLocationRec location;
                location.Addr1 = c.addr1;
                ASSERT_TRUE(store.AddFirmLocation(location));
            }
            if (c.preparer) {
                Tax::PreparerRec preparer;
                preparer.FirstName = "Ann";
                preparer.FullName = "Ann";
                preparer.HasWaypostID = true;
                ASSERT_TRUE(store.AddPreparer(preparer));
            }
        }
        LocalHost host;
        Setup::PrepStartup wizard(host);
        Html::DataFrameFields fields;
        wizard.InitDataFrame(fields);
        EXPECT_EQ(fields["action"], "InitDataFrame");
        EXPECT_EQ(fields["importedOrg"], c.org);
        EXPECT_EQ(fields["importedPrep"], c.prep);
        EXPECT_EQ(fields["needsInviteSelf"], "0");
        // Both counters only go up from 0, so a sum of 0 means that neither call was made.
        EXPECT_EQ(host.links + host.ownerChecks, 0) << "a local practice links no account";

        Html::DataFrameFields assignment;
        wizard.InviteSelfPage().InitDataFrame(assignment);
        EXPECT_EQ(assignment["needsInvite"], "0");
        // The names must be absent, not just empty. Counting the key asks for that without adding
        // it, as indexing a standard map would.
        EXPECT_EQ(assignment.count("prepNames"), 0u);
    }
}

}  // namespace
