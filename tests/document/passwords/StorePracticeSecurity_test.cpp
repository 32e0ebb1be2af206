// The program sign-in over the master data file of a private data folder:
// what it reads, and the clear passwords of older practice data replaced by
// their hashes in that file on the first sign-in they match.
#include "document/passwords/StorePracticeSecurity.h"

#include <gtest/gtest.h>

#include "document/passwords/CChkProgPswdDlg.h"
#include "document/passwords/PasswordHash.h"
#include "document/passwords/ProgramPassword.h"
#include "foundation/misc/Misc.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/UserRights.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/document/passwords/PasswordsTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Each test gets a fresh practice folder and the security object under test. Records are planted
// and read back through separate MasterDataLocal objects, so the checks look at what was stored
// and not at what the security object may remember.
class StorePracticeSecurityTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        app.SetPrepInitialized(true);
        app.Set("MASTERFORM", "PREPDATAPATH", TestSupport::MakeTempDir("practice").string() + "/");
    }
    // The sign-in leaves the user's name in a global, which would otherwise carry over into the
    // next test.
    void TearDown() override { ::CurrentLocalUserName.clear(); }

    // The firm preferences and users as older practice data keeps them:
    // passwords in the clear.
    static void StoreClear(int securityType)
    {
        Tax::MasterDataLocal store(2, "StorePracticeSecurityTest", false);
        Tax::MasterPrefsRec prefs;
        prefs.securityType = securityType;
        prefs.programPassword = "Ledger42";
        // A preference that has nothing to do with passwords, set so that a test can see the rest
        // of the record survive when the password is replaced.
        prefs.Print1040 = 1;
        ASSERT_TRUE(store.SaveMasterPrefs(prefs));
        Tax::LocalUserRec anna;
        anna.username = "Anna";
        anna.password = "Ledger42";
        ASSERT_TRUE(store.AddUser(anna));
    }
    // A new MasterDataLocal for each call, so a test sees the preferences as they stand after the
    // sign-in.
    static Tax::MasterPrefsRec Prefs()
    {
        Tax::MasterPrefsRec prefs;
        EXPECT_TRUE(Tax::MasterDataLocal(1, "StorePracticeSecurityTest", false).GetMasterPrefs(prefs));
        return prefs;
    }
    // FindUser's result is not checked; a test that uses this notices a missing user by the
    // password not being a well-formed hash.
    static std::string StoredUserPassword(const char* name)
    {
        Tax::LocalUserRec user;
        Tax::MasterDataLocal(1, "StorePracticeSecurityTest", false).FindUser(name, user);
        return user.password;
    }

    // Declared before the security object, so it is constructed first and destroyed last, and the
    // services outlive what asks them.
    TestSupport::FakeAppServices app;
    Tax::StorePracticeSecurity security;
};

TEST_F(StorePracticeSecurityTest, ReadsTheFirmsChoiceAndItsUsers)
{
    // Values no read would give: a failed ReadSecurity must leave both outputs as they were.
    int type = -1;
    std::string password = "untouched";
    EXPECT_FALSE(security.ReadSecurity("test", type, password)) << "no firm preferences yet";
    EXPECT_EQ(type, -1);
    EXPECT_EQ(password, "untouched");

    StoreClear(2);
    ASSERT_TRUE(security.ReadSecurity("test", type, password));
    EXPECT_EQ(type, 2);
    EXPECT_EQ(password, "Ledger42");
    Tax::LocalUser user;
    // The lookup ignores case but hands back the name as it is on file, "Anna".
    ASSERT_TRUE(security.FindUser("test", "ANNA", user)) << "user names in any case";
    EXPECT_EQ(user.username, "Anna");
    EXPECT_FALSE(security.FindUser("test", "bob", user));
    // A password for an unknown name is reported as a failure.
    EXPECT_FALSE(security.StoreUserPassword("test", "bob", Tax::ProgramPassword::Make("x")));
}

TEST_F(StorePracticeSecurityTest, AClearProgramPasswordIsHashedInTheFileOnItsFirstSignIn)
{
    // With security type 1 the firm shares one password, so the script fills in no user name. It
    // types "ledger42" against the stored "Ledger42", since program passwords match in any case.
    StoreClear(1);
    TestSupport::DialogScript dialogs;
    dialogs.Expect("CChkProgPswdDlg", platform::IDOK, [](platform::ui::Dialog& dialog) {
        PasswordsTest::Type(dialog, CChkProgPswdDlg::kPasswordEdit, "ledger42");
    });
    ASSERT_TRUE(CChkProgPswdDlg::CheckProgramPassword(nullptr, &security));

    const Tax::MasterPrefsRec prefs = Prefs();
    EXPECT_TRUE(Tax::PasswordHash::IsWellFormed(prefs.programPassword)) << prefs.programPassword;
    // The hash has to keep that freedom: a third spelling, neither the stored nor the typed one,
    // still matches.
    EXPECT_TRUE(Tax::ProgramPassword::Matches(prefs.programPassword, "LEDGER42"));
    EXPECT_EQ(prefs.Print1040, 1) << "the other firm preferences stay";
}

TEST_F(StorePracticeSecurityTest, AClearUserPasswordIsHashedInTheFileOnItsFirstSignIn)
{
    // With security type 2 each user signs in by name, and it is the password in the user's own
    // record that gets replaced.
    StoreClear(2);
    TestSupport::DialogScript dialogs;
    dialogs.Expect("CChkProgPswdDlg", platform::IDOK, [](platform::ui::Dialog& dialog) {
        PasswordsTest::Type(dialog, CChkProgPswdDlg::kUserEdit, "anna");
        PasswordsTest::Type(dialog, CChkProgPswdDlg::kPasswordEdit, "Ledger42");
    });
    ASSERT_TRUE(CChkProgPswdDlg::CheckProgramPassword(nullptr, &security));

    const std::string stored = StoredUserPassword("Anna");
    EXPECT_TRUE(Tax::PasswordHash::IsWellFormed(stored)) << stored;
    EXPECT_TRUE(Tax::ProgramPassword::Matches(stored, "ledger42"));
    // The name comes from the record, not from the "anna" that was typed.
    EXPECT_EQ(::CurrentLocalUserName, "Anna");
}

}  // namespace
