// The test of one right on the rights a check read, and the texts of the
// client-view right.

#include <gtest/gtest.h>

#include "practice/records/UserRights.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/PromptScript.h"

namespace {

// Checks how a numbered right is granted or refused, which prompt a refusal shows, how the admin
// switch changes a rights record, and how client-view texts and indexes convert. Security pairs
// two state flags with a rights record, and NoRights supplies a record to start from. The HasRight
// tests create the fake services before asking, because the answer also depends on whether the
// practice is online. The prompt script then shows what the user would have seen.
Tax::PrepUserSecurity Security(bool active, bool loaded, const Tax::PrepUserRights& rights = {})
{
    Tax::PrepUserSecurity security;
    security.securityActive = active;
    security.rightsLoaded = loaded;
    security.rights = rights;
    return security;
}

// A default record already grants some rights, OpenReturn among them, so the flags listed here are
// cleared one by one. Members left out keep their defaults: a new right that defaults to true must
// join the list, or the refusal cases would be granted by the record itself.
Tax::PrepUserRights NoRights()
{
    Tax::PrepUserRights rights;
    for (bool* right : {&rights.CreateNewReturn, &rights.OpenReturn, &rights.DeleteReturn, &rights.PrintClient,
                        &rights.ImportClient, &rights.ExportClient, &rights.EfileOnlineBackup,
                        &rights.ModifyDirectories, &rights.InstallUpdates})
        *right = false;
    return rights;
}

TEST(UserRights, HasRightGoesBySecurityAdministratorsStorageAndTheField)
{
    Tax::PrepUserRights superAdmin = NoRights();
    superAdmin.IsSuperAdmin = true;
    Tax::PrepUserRights onlyMasterForms = NoRights();
    onlyMasterForms.EditMasterForms = true;
    struct Case {
        const char* name;
        Tax::PrepUserSecurity security;
        bool online;
        int right;
        bool granted;
    };
    // The online and local rows share one cleared record, so only the storage can turn
    // InstallUpdates and ModifyDirectories from refused to granted. The last three rows hold
    // EditMasterForms alone: 8 must not reach that field, and 17 and -1 lie outside the numbers 0
    // to 16 and are refused.
    const Case cases[] = {
        {"no security", Security(false, false, NoRights()), false, Tax::PrepRight::Admin, true},
        {"rights not read", Security(true, false), false, Tax::PrepRight::CreateNewReturn, false},
        {"super administrator", Security(true, true, superAdmin), false, Tax::PrepRight::EditMasterForms, true},
        {"online updates", Security(true, true, NoRights()), true, Tax::PrepRight::InstallUpdates, true},
        {"online directories", Security(true, true, NoRights()), true, Tax::PrepRight::ModifyDirectories, true},
        {"local updates", Security(true, true, NoRights()), false, Tax::PrepRight::InstallUpdates, false},
        {"local directories", Security(true, true, NoRights()), false, Tax::PrepRight::ModifyDirectories, false},
        {"the field held", Security(true, true, onlyMasterForms), false, Tax::PrepRight::EditMasterForms, true},
        {"right 8 is updates, not calculation", Security(true, true, onlyMasterForms), false, 8, false},
        {"no right 17", Security(true, true, onlyMasterForms), false, 17, false},
        {"no right -1", Security(true, true, onlyMasterForms), false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so one row's online setting can't carry over to the next.
        TestSupport::FakeAppServices services;
        services.SetPrepOnline(c.online);
        TestSupport::PromptScript prompts;
        EXPECT_EQ(c.granted, c.security.HasRight(c.right, false));
    }
}

// Every refusal that may be shown says why: a right not held, and rights
// that could not be read (a dead button otherwise).
TEST(UserRights, EveryShownRefusalSaysWhy)
{
    TestSupport::FakeAppServices services;
    {
        TestSupport::PromptScript prompts;
        // Number 17 names no right, yet with security active and the rights loaded it is refused
        // with the ordinary message.
        prompts.Expect("You have insufficient rights to access this feature.", platform::IDOK);
        EXPECT_FALSE(Security(true, true, NoRights()).HasRight(17, true));
    }
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(Tax::kRightsUnreadableMessage, platform::IDOK);
        EXPECT_FALSE(Security(true, false).HasRight(Tax::PrepRight::OpenReturn, true)) << "not read";
    }
    // This script expects nothing, so one empty prompt list covers both the quiet refusal and the
    // grant that was allowed to prompt.
    TestSupport::PromptScript prompts;
    EXPECT_FALSE(Security(true, false).HasRight(Tax::PrepRight::OpenReturn, false)) << "quiet when asked to be";
    EXPECT_TRUE(Security(true, true).HasRight(Tax::PrepRight::OpenReturn, true));
    EXPECT_TRUE(prompts.Prompts().empty());
}

TEST(UserRights, SetAdminGrantsEverythingAndTakingItLeavesTheRest)
{
    Tax::PrepUserRights rights = NoRights();
    rights.SetAdmin(true);
    for (int right = 0; right <= 16; ++right) EXPECT_TRUE(rights.Right(right)) << right;
    EXPECT_EQ(1, rights.ViewClients);
    EXPECT_FALSE(rights.IsSuperAdmin);
    // Taking admin away clears IsAdmin but does not restore the earlier record: EditMasterForms,
    // false before SetAdmin(true), stays granted.
    rights.SetAdmin(false);
    EXPECT_FALSE(rights.IsAdmin);
    EXPECT_TRUE(rights.EditMasterForms);
}

TEST(UserRights, ViewClientsTexts)
{
    EXPECT_EQ(0, Tax::GetViewClientsIndex("only assigned clients"));
    EXPECT_EQ(1, Tax::GetViewClientsIndex("Entire Practice"));
    // An unknown text falls back to index 1, while an unknown index gives an empty text, so the
    // two conversions are not exact inverses.
    EXPECT_EQ(1, Tax::GetViewClientsIndex("Some Clients"));
    EXPECT_EQ("Only Assigned Clients", Tax::GetViewClientsText(0));
    EXPECT_EQ("", Tax::GetViewClientsText(2));
    EXPECT_EQ("", Tax::GetViewClientsText(-1));
}

}  // namespace
