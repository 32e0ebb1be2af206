// The user rights check of a practice kept on this computer: in force only
// for security type 2, read from the program user's USERINFO entry anew on
// every check.
#include "prepdata/helpers/UserSecurity.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/misc/Misc.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/UserRights.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/prepdata/support/SignedInFolder.h"
#include "tests/support/PromptScript.h"

namespace {

// Written out here instead of taken from the program's constant, so that a change of the wording
// fails the test.
constexpr const char* kRefused = "You have insufficient rights to access this feature.";

// The last member has a default, so only the case of an unknown user has to give it. It chooses
// which of the two refusal texts is expected.
struct RightCase {
    const char* name;
    bool setUp;
    int securityType;
    // The signed-in program user: "admin" an administrator, "clerk" with
    // default rights but no updates, anyone else unknown.
    const char* user;
    int right;
    bool showMessage;
    bool granted;
    bool messageShown;
    // The user's rights could not be read: the refusal says so.
    bool unreadable = false;
};

// The first three cases sign in a user who does not exist and are still granted, so the grant
// cannot come from a user's entry. Under security type 2 an unknown user, as "carl" in the last
// case, is refused.
const RightCase kCases[] = {
    {"StorageNotSetUpGrantsAll", false, 2, "nobody", 9, true, true, false},
    {"NoSecurityGrantsAll", true, 0, "nobody", 9, true, true, false},
    {"ProgramPasswordGrantsAll", true, 1, "nobody", 0, true, true, false},
    {"AdministratorHoldsEveryRight", true, 2, "admin", 16, true, true, false},
    {"UserNamesAreFoundInAnyCase", true, 2, "ADMIN", 9, true, true, false},
    {"DefaultRightToDelete", true, 2, "clerk", 3, true, true, false},
    {"MissingRightIsExplained", true, 2, "clerk", 9, true, false, true},
    {"MissingRightQuietly", true, 2, "clerk", 9, false, false, false},
    {"UpdatesRefusedLocally", true, 2, "clerk", 8, true, false, true},
    {"DirectoriesRefusedLocally", true, 2, "clerk", 11, true, false, true},
    {"NoSuchRight", true, 2, "clerk", 17, true, false, true},
    {"NegativeRight", true, 2, "clerk", -1, false, false, false},
    {"UnknownUserRefusedWithAWord", true, 2, "carl", 3, true, false, true, true},
};

class LocalSecurity : public PrepDataTest::SignedInFolder {
protected:
    // Right 9, practice information, is already off by default, so the clerk lacks it without a
    // line here. Updates and directories, rights 8 and 11, have to be switched off.
    static void StorePractice(int securityType)
    {
        Tax::MasterDataLocal store(2, "UserSecurityTest", false);
        Tax::MasterPrefsRec prefs;
        prefs.securityType = securityType;
        ASSERT_TRUE(store.SaveMasterPrefs(prefs));
        Tax::LocalUserRec admin;
        admin.username = "admin";
        admin.userRights.SetAdmin(true);
        ASSERT_TRUE(store.AddUser(admin));
        Tax::LocalUserRec clerk;
        clerk.username = "clerk";
        clerk.userRights.InstallUpdates = false;
        clerk.userRights.ModifyDirectories = false;
        ASSERT_TRUE(store.AddUser(clerk));
    }
};

// LocalSecurity already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UserSecurity : public LocalSecurity, public testing::WithParamInterface<RightCase> {};

TEST_P(UserSecurity, ChecksTheSignedInUsersRight)
{
    const RightCase& c = GetParam();
    // Stored even when the case says the storage is not set up: security type 2 is then on file,
    // and the grant can come only from the flag set next.
    StorePractice(c.securityType);
    app.SetPrepInitialized(c.setUp);
    ::CurrentLocalUserName = c.user;
    TestSupport::PromptScript prompts;
    if (c.messageShown) prompts.Expect(c.unreadable ? Tax::kRightsUnreadableMessage : kRefused, platform::IDOK);
    EXPECT_EQ(PrepHelpers::CheckPrepUserRight(c.right, c.showMessage), c.granted);
}

INSTANTIATE_TEST_SUITE_P(Rights, UserSecurity, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RightCase>& param) { return std::string(param.param.name); });

// The user stays signed in between the two checks, and only the stored entry changes. A copy of
// the rights kept from the first check would refuse the second one as well.
TEST_F(LocalSecurity, RightsAreReadAgainOnEveryCheck)
{
    StorePractice(2);
    ::CurrentLocalUserName = "clerk";
    EXPECT_FALSE(PrepHelpers::CheckPrepUserRight(9, false));
    {
        Tax::MasterDataLocal store(2, "UserSecurityTest", false);
        Tax::LocalUserRec clerk;
        // Found first so that the update changes one right and writes the rest of the entry back
        // as it was.
        ASSERT_TRUE(store.FindUser("clerk", clerk));
        clerk.userRights.EditPracticeInformation = true;
        ASSERT_TRUE(store.UpdateUser(clerk));
    }
    EXPECT_TRUE(PrepHelpers::CheckPrepUserRight(9, false));
}

}  // namespace
