// The Security tab driven by posted maps over a local master file: the start
// fields, the protection type and program password kept hashed, the local
// users with their rights, and what an administrator alone may store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clientmgr/master/MasterPrefsPageSet.h"
#include "clientmgr/master/MasterPrefsSecurityController.h"
#include "document/passwords/ProgramPassword.h"
#include "foundation/strings/HtmlEscape.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/UserRights.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/clientmgr/master/MasterPrefsTestServices.h"
#include "tests/prepdata/support/SignedInFolder.h"

namespace {

using HtmlBrowser::PostedFields;
using MasterPrefs::MasterPrefsSecurityController;
using MasterPrefsTest::FieldOf;

// Exercises the protection settings and the local user list through posted maps, then reads the
// master file directly to see what was kept. Helpers store users and preferences without the
// controller, so each test starts from a state that the code under test did not make. Post and
// Init return the answer as page text, which lets tests check both the fields sent and what must
// be absent from them. The refused rights and the online flag on the services object are set
// before a post, because they decide what it may do.
class MasterPrefsSecurity : public PrepDataTest::SignedInFolder {
protected:
    // The result is an empty string when the controller answers with no fields.
    std::string Post(const PostedFields& posted)
    {
        Html::DataFrameFields out;
        controller.handleAction(posted, out);
        return Html::DataFrameInputs(out);
    }
    std::string Init()
    {
        Html::DataFrameFields out;
        controller.initDataFrame(out);
        return Html::DataFrameInputs(out);
    }
    static void StoreUser(const std::string& name, bool admin, const std::string& password = "")
    {
        Tax::LocalUserRec user;
        user.username = name;
        // No password is stored as empty text and not as the hash of an empty one, which lets the
        // user answer report that none is set. Any other password is hashed, so later checks have
        // to use Matches.
        user.password = password.empty() ? "" : Tax::ProgramPassword::Make(password);
        user.userRights.SetAdmin(admin);
        ASSERT_TRUE(Tax::MasterDataLocal(2, "MasterPrefsSecurityTest", false).AddUser(user));
    }
    static Tax::LocalUserRec User(const std::string& name)
    {
        Tax::LocalUserRec user;
        // The lookup result is not checked here, so tests judge the user by the fields of the
        // returned record.
        Tax::MasterDataLocal(1, "MasterPrefsSecurityTest", false).FindUser(name, user);
        return user;
    }
    static Tax::MasterPrefsRec Prefs()
    {
        Tax::MasterPrefsRec prefs;
        Tax::MasterDataLocal(1, "MasterPrefsSecurityTest", false).GetMasterPrefs(prefs);
        return prefs;
    }
    static void StorePrefs(const Tax::MasterPrefsRec& prefs)
    {
        ASSERT_TRUE(Tax::MasterDataLocal(2, "MasterPrefsSecurityTest", false).SaveMasterPrefs(prefs));
    }

    MasterPrefsTest::RecordingServices services;
    // Built from services, so it must stay declared after it.
    MasterPrefsSecurityController controller{services};
};

TEST_F(MasterPrefsSecurity, StartFieldsNameTheUsersAndNeverThePassword)
{
    Tax::MasterPrefsRec prefs;
    prefs.securityType = 1;
    prefs.programPassword = Tax::ProgramPassword::Make("secret");
    StorePrefs(prefs);
    StoreUser("anna", true, "annapass");
    // The name holds angle brackets and a space, to show that it survives both the list format and
    // the page's escaping.
    StoreUser("Bob <clerk>", false);

    const std::string body = Init();
    EXPECT_EQ(FieldOf(body, "action"), "InitDataFrame");
    // The list is a JSON array carried in an HTML field, so the HTML escaping is undone before the
    // text is compared.
    EXPECT_EQ(Tax::HtmlUnescape(FieldOf(body, "UserList")), "[\"anna\",\"Bob <clerk>\"]");
    EXPECT_EQ(FieldOf(body, "AdminExists"), "1");
    EXPECT_EQ(FieldOf(body, "SecurityType"), "1");
    EXPECT_EQ(FieldOf(body, "hasProgramPassword"), "1");
    // Searching for the scheme's name and not for one given hash covers the program password and
    // anna's password together.
    EXPECT_EQ(body.find("pbkdf2"), std::string::npos) << "no stored password goes to the page";

    services.online = true;
    const std::string online = Init();
    // Both users are still in the local file, yet online the list is sent empty and the
    // administrator field is left out altogether, not sent as 0.
    EXPECT_EQ(FieldOf(online, "UserList"), "[]");
    EXPECT_EQ(FieldOf(online, "AdminExists"), "<none>");
}

TEST_F(MasterPrefsSecurity, TypeAndProgramPasswordAreStoredHashedAndCut)
{
    Tax::MasterPrefsRec prefs;
    // This number has nothing to do with security. It is there to show that saving the tab keeps
    // the rest of the shared record.
    prefs.NextInvoice = 4321;
    StorePrefs(prefs);

    Post({{"action", "UpdateSettings"}, {"page", "Security"}, {"SecurityType", "1"}, {"programPassword", "Abcdefghijkl-too-long"}});
    Tax::MasterPrefsRec stored = Prefs();
    EXPECT_EQ(stored.securityType, 1);
    EXPECT_EQ(stored.NextInvoice, 4321) << "the other firm options stay";
    // The posted text is cut to its first twelve characters before hashing, so Abcdefghijkl
    // matches and the full text does not.
    EXPECT_TRUE(Tax::ProgramPassword::Matches(stored.programPassword, "Abcdefghijkl"));
    EXPECT_FALSE(Tax::ProgramPassword::Matches(stored.programPassword, "Abcdefghijkl-too-long"));
    EXPECT_EQ(stored.programPassword.find("Abcdef"), std::string::npos) << "kept as a hash only";

    const std::string hash = stored.programPassword;
    // The type changes to 0 in the same post, so an empty password field neither stops the save
    // nor clears the hash, even when the new type is 0.
    Post({{"action", "UpdateSettings"}, {"SecurityType", "0"}, {"programPassword", ""}});
    EXPECT_EQ(Prefs().securityType, 0);
    EXPECT_EQ(Prefs().programPassword, hash) << "an empty field keeps the stored password";
}

TEST_F(MasterPrefsSecurity, PasswordsKeepTwelveCharactersNotBytes)
{
    EXPECT_EQ(MasterPrefsSecurityController::PasswordText("short"), "short");
    EXPECT_EQ(MasterPrefsSecurityController::PasswordText("123456789012"), "123456789012");
    EXPECT_EQ(MasterPrefsSecurityController::PasswordText("1234567890123"), "123456789012");
    // Eleven letters and two accented ones: the twelfth character is whole.
    EXPECT_EQ(MasterPrefsSecurityController::PasswordText("abcdefghijk\xC3\xA9\xC3\xA9"), "abcdefghijk\xC3\xA9");
}

TEST_F(MasterPrefsSecurity, SettingsAreRefusedWhereTheyWouldLockOutOrLoseOptions)
{
    Tax::MasterPrefsRec prefs;
    prefs.securityType = 1;
    prefs.NextInvoice = 4321;
    StorePrefs(prefs);
    // The only user is no administrator, which is what makes the user-level row below a refusal.
    StoreUser("clerk", false);
    // Each row has one reason to be refused. In the last one a password comes without a type, and
    // the whole post is dropped, password included.
    const struct {
        const char* name;
        PostedFields posted;
        bool admin;
    } cases[] = {
        {"without the administrator right", {{"action", "UpdateSettings"}, {"SecurityType", "0"}}, false},
        {"user level with no administrator among the users", {{"action", "UpdateSettings"}, {"SecurityType", "2"}}, true},
        {"a type the program does not know", {{"action", "UpdateSettings"}, {"SecurityType", "7"}}, true},
        {"a post without a type", {{"action", "UpdateSettings"}, {"programPassword", "newpass"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The administrator right is refused just for the rows marked so; in the others the right
        // is held and the posted values alone must cause the refusal.
        services.refused = c.admin ? std::set<int>{} : std::set<int>{MasterPrefs::Right::kAdmin};
        Post(c.posted);
        // Comparing the whole record shows that no part of a refused post was stored.
        EXPECT_EQ(Prefs(), prefs);
    }

    // An administrator is the one thing added before type 2 is posted again, so its absence was
    // the reason for the earlier refusal.
    StoreUser("anna", true);
    services.refused.clear();
    Post({{"action", "UpdateSettings"}, {"SecurityType", "2"}});
    EXPECT_EQ(Prefs().securityType, 2) << "with an administrator user-level protection is stored";
}

// A master file that did not open (held elsewhere, damaged) but whose
// writes would still reach the file: the tab must not write defaults over it.
class ClosedForReading final : public Tax::MasterDataLocal {
public:
    ClosedForReading(int mode, const std::string& caller) : MasterDataLocal(mode, caller, false) {}
    // The file reports itself closed and the read fails as well, so the test holds whichever of
    // the two the controller looks at.
    bool IsOpen() override { return false; }
    bool GetMasterPrefs(Tax::MasterPrefsRec&) override { return false; }
};

TEST_F(MasterPrefsSecurity, AFailedReadOfTheFirmPreferencesStoresNothing)
{
    Tax::MasterPrefsRec prefs;
    prefs.securityType = 1;
    prefs.programPassword = Tax::ProgramPassword::Make("secret");
    prefs.NextInvoice = 4321;
    StorePrefs(prefs);
    // The former creator is kept and set again below, since it is shared beyond this test.
    const auto previous = Tax::SetRemoteMasterDataCreator(
        [](int mode, const std::string& caller) -> std::unique_ptr<Tax::MasterDataMan> {
            return std::make_unique<ClosedForReading>(mode, caller);
        });
    // The factory hands out the stand-in while the practice counts as online.
    app.SetPrepOnline(true);
    // If the save went ahead, type 1 would become 0. With the password field empty, the hash could
    // only come from the record that was not read, and would be lost.
    Post({{"action", "UpdateSettings"}, {"SecurityType", "0"}, {"programPassword", ""}});
    // The flag and the creator are both put back, so later tests do not get the failing class from
    // the factory.
    app.SetPrepOnline(false);
    Tax::SetRemoteMasterDataCreator(previous);
    EXPECT_EQ(Prefs(), prefs) << "neither the type nor the password went back to its default";
}

TEST_F(MasterPrefsSecurity, UsersAreAddedAndChangedWithTheirRights)
{
    // With an administrator already stored, the answer for the clerk below still reports that one
    // exists.
    StoreUser("anna", true, "annapass");

    // A clerk who may open and print returns only.
    PostedFields clerk = {{"action", "UpdateUser"}, {"PrepUser_Username", "clerk"}, {"PrepUser_Password", "clerkpass-and-more"},
                          {"PrepUser_Rights_Admin", "0"}, {"PrepUser_Rights_Open", "1"}, {"PrepUser_Rights_Print", "1"}};
    const std::string answer = Post(clerk);
    EXPECT_EQ(FieldOf(answer, "action"), "UpdateUser");
    EXPECT_EQ(FieldOf(answer, "AdminExists"), "1");
    Tax::LocalUserRec stored = User("clerk");
    EXPECT_EQ(stored.username, "clerk");
    // Twelve characters are kept here as well: clerkpass-and-more is stored as clerkpass-an.
    EXPECT_TRUE(Tax::ProgramPassword::Matches(stored.password, "clerkpass-an"));
    Tax::PrepUserRights expected;
    // A right missing from a user post is stored as refused, unlike on the General tab, where a
    // missing field keeps its value. Only open and print were posted as 1, so these seven are
    // switched off in the expected record.
    for (bool Tax::PrepUserRights::*right :
         {&Tax::PrepUserRights::CreateNewReturn, &Tax::PrepUserRights::DeleteReturn, &Tax::PrepUserRights::ImportClient,
          &Tax::PrepUserRights::ExportClient, &Tax::PrepUserRights::EfileOnlineBackup,
          &Tax::PrepUserRights::ModifyDirectories, &Tax::PrepUserRights::InstallUpdates})
        expected.*right = false;
    EXPECT_EQ(stored.userRights, expected);

    // Saved again without a password: the stored one stays; made an
    // administrator: every right, whatever the standard fields say.
    const std::string hash = stored.password;
    // The name is posted in capitals and must find the user stored in small letters.
    Post({{"action", "UpdateUser"}, {"PrepUser_Username", "CLERK"}, {"PrepUser_Password", ""}, {"PrepUser_Rights_Admin", "1"}});
    stored = User("clerk");
    EXPECT_EQ(stored.password, hash);
    EXPECT_EQ(stored.username, "clerk") << "the stored name is kept";
    EXPECT_TRUE(stored.userRights.IsAdmin);
    // This right was not posted at all; it comes from being made an administrator.
    EXPECT_TRUE(stored.userRights.ChangeCalc);
    std::vector<Tax::LocalUserRec> users;
    Tax::MasterDataLocal(1, "MasterPrefsSecurityTest", false).GetUserList(users);
    EXPECT_EQ(users.size(), 2u) << "an existing user is changed, not added again";
}

TEST_F(MasterPrefsSecurity, TheCurrentUserKeepsHisAdministratorRight)
{
    StoreUser("anna", true, "annapass");
    // The name differs from the stored one in letter case and still has to be recognised as the
    // signed-in user. No password field is posted, which must keep the stored password just as an
    // empty field does.
    Post({{"action", "UpdateUser"}, {"PrepUser_Username", "Anna"}, {"PrepUser_Rights_Admin", "0"},
          {"PrepUser_Rights_Open", "0"}});
    const Tax::LocalUserRec anna = User("anna");
    EXPECT_TRUE(anna.userRights.IsAdmin);
    // The post also tried to take this right away, but an administrator keeps every right.
    EXPECT_TRUE(anna.userRights.OpenReturn);
    EXPECT_TRUE(Tax::ProgramPassword::Matches(anna.password, "annapass"));
}

TEST_F(MasterPrefsSecurity, UserChangesNeedTheAdministrator)
{
    StoreUser("anna", true);
    StoreUser("clerk", false);
    // One refused right has to stop both posts below, the one adding a user and the one deleting a
    // user.
    services.refused = {MasterPrefs::Right::kAdmin};
    Post({{"action", "UpdateUser"}, {"PrepUser_Username", "intruder"}, {"PrepUser_Rights_Admin", "1"}});
    Post({{"action", "GetUser"}, {"GetUser_ID", "clerk"}, {"GetUser_Delete", "1"}});
    std::vector<Tax::LocalUserRec> users;
    Tax::MasterDataLocal(1, "MasterPrefsSecurityTest", false).GetUserList(users);
    EXPECT_EQ(users.size(), 2u) << "nothing added, nothing deleted";

    services.refused.clear();
    // The same delete post now succeeds, so the missing right alone had stopped it before.
    Post({{"action", "GetUser"}, {"GetUser_ID", "clerk"}, {"GetUser_Delete", "1"}});
    // Emptied first, so that names from the earlier read cannot be counted again.
    users.clear();
    Tax::MasterDataLocal(1, "MasterPrefsSecurityTest", false).GetUserList(users);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users.front().username, "anna");
}

TEST_F(MasterPrefsSecurity, AUserIsAnsweredWithRightsButNoPassword)
{
    StoreUser("anna", true, "annapass");
    StoreUser("clerk", false);
    // Names are found whatever their letter case, so ANNA gives anna. An unknown name and an empty
    // one both give a blank user who may open returns but not change calculations.
    const struct {
        const char* name;
        const char* id;
        const char* username;
        const char* hasPassword;
        const char* admin;
        const char* open;
        const char* calc;
        const char* current;
    } cases[] = {
        {"the signed-in administrator", "ANNA", "anna", "1", "1", "1", "1", "1"},
        {"a user without a password", "clerk", "clerk", "0", "0", "1", "0", "0"},
        {"an unknown name: a new user", "nobody", "", "0", "0", "1", "0", "0"},
        {"a new row", "", "", "0", "0", "1", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The delete flag is 0, so the user is only read and the rows do not affect each other.
        const std::string body = Post({{"action", "GetUser"}, {"GetUser_ID", c.id}, {"GetUser_Delete", "0"}});
        EXPECT_EQ(FieldOf(body, "action"), "GetUser");
        EXPECT_EQ(FieldOf(body, "PrepUser_Username"), c.username);
        EXPECT_EQ(FieldOf(body, "PrepUser_HasPassword"), c.hasPassword);
        EXPECT_EQ(FieldOf(body, "PrepUser_Rights_Admin"), c.admin);
        EXPECT_EQ(FieldOf(body, "PrepUser_Rights_Open"), c.open);
        EXPECT_EQ(FieldOf(body, "PrepUser_Rights_Change_Calc"), c.calc);
        EXPECT_EQ(FieldOf(body, "isCurrentUser"), c.current);
        // The page learns whether a password exists from a separate 0 or 1 field, so the hash has
        // no reason to appear, even for anna, who has one.
        EXPECT_EQ(body.find("pbkdf2"), std::string::npos);
    }
}

TEST_F(MasterPrefsSecurity, ViewLogsOpensTheViewerAndAnswersNothing)
{
    EXPECT_EQ(Post({{"action", "ViewLogs"}, {"page", "Security"}}), "");
    // The recording services count the request, which shows that the viewer was asked for exactly
    // once.
    EXPECT_EQ(services.logViews, 1);
}

}  // namespace
