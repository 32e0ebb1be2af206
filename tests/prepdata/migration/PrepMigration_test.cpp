// The migration page's logic against the fake practice service: the checks
// of its first answer, a blocked continue that copies nothing, the switch
// of both practice records, and what another computer of the practice does
// at its next start.
#include "prepdata/migration/PrepMigration.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "online/prep/PrepApiClient.h"
#include "practice/records/FirmRecords.h"
#include "practice/records/UserRights.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/online/MasterDataRemote.h"
#include "tests/prepdata/support/OnlinePracticeFolder.h"

namespace {

using Fields = Tax::PrepMigration::Fields;

// Takes a practice between local and online storage the way the page does, then starts a second
// computer to see it follow. In these tests initFields comes first and finds what blocks the move;
// onContinueFields then copies, and finishes by itself only if the copy reports no errors.
// Otherwise the move waits until doFinish is called. checkPracticeMigrated is separate: it
// compares this computer's mode with the practice record and switches if they differ. Folder
// changes, mode switches, backups, warnings and copies all pass through the host's functions,
// which record them in the fixture.
std::map<std::string, std::string> AsMap(const Fields& fields)
{
    // Drops the order to allow lookup by name; the order is checked on the list itself. If a name
    // came twice, the first value would be kept.
    return {fields.begin(), fields.end()};
}

// The members are public because the case table's lambdas reach them through a Migration
// reference, which protected access would not allow from a test class derived from it.
class Migration : public PrepDataTest::OnlinePracticeFolder {
public:
    void SetUp() override
    {
        // Must run first: the folder and the service used below belong to the base fixture.
        OnlinePracticeFolder::SetUp();
        // The closing slash is needed because file names are appended directly, giving for example
        // folder + "pr16master.dat".
        folder = dir.string() + "/";
        service.WithData("2016", [](auto& data) {
            data.firm["PracticeID"] = "AB-1234-5678";
            data.firm["CanMigrate"] = true;
        });
        SetAdmin(true);
        host.isOnline = [this] { return modeOnline; };
        host.isInitialized = [] { return true; };
        host.clientDataPath = [this] { return folder; };
        host.defaultClientDataPath = [] { return std::string("/default/"); };
        host.setClientDataPath = [this](const std::string& path) { folder = path; };
        host.browseForFolder = [this](const std::string&, const std::string&) { return chosen; };
        // Only notes the request; modeOnline stays as it was, so the host keeps reporting the old
        // mode after a switch.
        host.setOnline = [this](bool on) { switchedTo.push_back(on); };
        host.backupLocalData = [this] { ++backups; };
        host.showWarning = [this](const std::string& text) { warnings.push_back(text); };
        host.localMasterData = [](const std::string& at, int mode) -> std::unique_ptr<Tax::MasterDataMan> {
            return std::make_unique<Tax::MasterDataLocal>(Tax::xstring((at + "pr16master.dat").c_str()), mode,
                                                          "test", true);
        };
        // Copies nothing. It records the folder and returns whatever errors the test prepared, so
        // a test decides how the copy ends.
        host.localToOnline = [this](PrepApiClient&, const std::string& from) {
            copiedFrom.push_back(from);
            return copyErrors;
        };
        // Shares the list with the other direction, so for a move to local the entry is the target
        // folder and not the source.
        host.onlineToLocal = [this](PrepApiClient&, const std::string& to) {
            copiedFrom.push_back(to);
            return copyErrors;
        };
    }

    // Accessors for the case table, whose lambdas cannot reach the base fixture's own members
    // through a Migration reference.
    PrepApiClient& Session() { return session; }
    TestSupport::FakePracticeServer& Service() { return service; }

    void SetAdmin(bool admin)
    {
        Tax::PreparerSecurityRec security;
        security.PreparerID = kMe;
        security.rights.IsAdmin = admin;
        Tax::MasterDataRemote(session, "2016", 2, "test").SavePreparerSecurity(kMe, security);
    }

    void SetLocalPracticeId(const std::string& id)
    {
        Tax::MasterDataLocal local(Tax::xstring((folder + "pr16master.dat").c_str()), 2, "test", true);
        Tax::FirmRec firm;
        // The record is read before it is saved, so that only the practice ID changes. The store
        // is gone when this function returns, before a migration opens the same file.
        local.GetFirm(firm);
        firm.PracticeID = id;
        ASSERT_TRUE(local.SaveFirm(firm));
    }

    std::string folder;
    Tax::PrepMigrationHost host;
    bool modeOnline = false;
    std::string chosen;
    // A list, not a flag, so a test sees both the direction and that the switch happened exactly
    // once.
    std::vector<bool> switchedTo;
    int backups = 0;
    std::vector<std::string> warnings;
    std::vector<std::string> copiedFrom;
    Tax::PrepImport::ErrorList copyErrors;
};

TEST_F(Migration, TheFirstAnswerNamesWhatBlocksOrWarns)
{
    struct Case {
        const char* name;
        std::function<void(Migration&)> arrange;
        bool online;
        // Holds only the fields a case is about; the others are covered by the count of nine.
        std::map<std::string, std::string> expected;
        bool blocked;
    };
    // A case is blocked where an err_ field is 1; warn_ and info_ fields do not block. The
    // administrator right is asked for only when the session has a preparer, so ID -1 raises no
    // error. The practice ID warning needs a local ID that is not empty and differs from the
    // online one.
    const std::vector<Case> cases{
        {"an owner moving a local practice", [](Migration&) {}, false,
         {{"migrationType", "Local to Online"}, {"switchToType", "Online Storage"}, {"err_NotPracticeOwner", "0"},
          {"err_ContactSupport", "0"}, {"err_CheckedOutClients", "0"}, {"warn_PracticeID", "0"},
          {"info_AppointmentManager", "1"}, {"info_NetworkSetup", "0"}},
         false},
        {"a preparer without the administrator right", [](Migration& t) { t.SetAdmin(false); }, false,
         {{"err_NotPracticeOwner", "1"}}, true},
        {"a session without a preparer", [](Migration& t) { t.SetAdmin(false); t.Session().setPreparerID(-1); },
         false, {{"err_NotPracticeOwner", "0"}}, false},
        {"a practice that has moved once",
         [](Migration& t) { t.Service().WithData("2016", [](auto& d) { d.firm["CanMigrate"] = false; }); }, false,
         {{"err_ContactSupport", "1"}}, true},
        {"another practice ID in the local record", [](Migration& t) { t.SetLocalPracticeId("ZZ-9999-0000"); },
         false, {{"warn_PracticeID", "1"}}, false},
        {"an empty local practice ID", [](Migration& t) { t.SetLocalPracticeId(""); }, false,
         {{"warn_PracticeID", "0"}}, false},
        {"an online practice with a client checked out",
         [](Migration& t) {
             t.Service().WithData("2016", [](auto& d) {
                 Json::Value client(Json::objectValue);
                 client["ClientID"] = 41;
                 client["FirstName"] = "Ann";
                 client["ReturnType"] = 1;
                 client["CheckOutStatus"] = 1;
                 client["CheckOutPreparerID"] = 77;
                 // The checkout is entered twice, in the client's record and in the service's own
                 // list, so that both tell the same story. Preparer 77 is not the one signed in.
                 d.clients[41] = client;
                 d.checkedOut[41] = 77;
             });
         },
         true,
         {{"migrationType", "Online to Local"}, {"switchToType", "Local Storage"}, {"err_CheckedOutClients", "1"},
          {"info_AppointmentManager", "0"}, {"info_NetworkSetup", "1"}, {"warn_PracticeID", "0"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a new folder and service. The first TearDown pairs with the SetUp the
        // framework already ran, and the last SetUp with its final TearDown. Members such as
        // modeOnline and copiedFrom are not reset by this, which is why the mode is set for each
        // case.
        TearDown();
        SetUp();
        modeOnline = c.online;
        c.arrange(*this);
        Tax::PrepMigration migration(host, session);
        const Fields fields = migration.initFields();
        // Nine is the action plus the eight fields listed in full by the first case.
        ASSERT_EQ(9u, fields.size());
        EXPECT_EQ("action", fields.front().first);
        EXPECT_EQ("init", fields.front().second);
        const auto map = AsMap(fields);
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(value, map.at(name)) << name;
        EXPECT_EQ(c.blocked, migration.isBlocked());
        if (c.blocked) {
            // A continue posted anyway copies nothing.
            EXPECT_EQ((Fields{{"action", "finished"}}), migration.onContinueFields());
            EXPECT_TRUE(copiedFrom.empty());
            EXPECT_FALSE(migration.isFinished());
        }
    }
}

TEST_F(Migration, ACleanCopyToOnlineSwitchesBothRecordsAndEndsMigrating)
{
    Tax::PrepMigration migration(host, session);
    migration.initFields();
    // Kept because finishing sets the folder to the default, while the old folder is still needed
    // below.
    const std::string started = folder;
    EXPECT_EQ((Fields{{"action", "finished"}}), migration.onContinueFields());
    EXPECT_EQ(std::vector<std::string>{started}, copiedFrom);
    EXPECT_TRUE(migration.isFinished());
    // The move to online makes one backup of the local data; the move to local, tested below,
    // makes none.
    EXPECT_EQ(1, backups);
    EXPECT_EQ(std::vector<bool>{true}, switchedTo);
    EXPECT_EQ("/default/", folder);
    service.WithData("2016", [](auto& data) {
        EXPECT_TRUE(data.isOnline);
        // A second move is ruled out from here on, in both directions.
        EXPECT_TRUE(data.cannotMigrate);
    });
    // The shared folder's master file now says online: another computer in
    // local mode follows at its next start.
    Tax::MasterDataLocal local(Tax::xstring((started + "pr16master.dat").c_str()), 1, "test", true);
    Tax::FirmRec firm;
    ASSERT_TRUE(local.GetFirm(firm));
    EXPECT_TRUE(firm.IsOnline);

    std::string otherFolder = started;
    std::vector<bool> otherSwitched;
    // The second computer shares every function that is not replaced here. It therefore still
    // reports local mode, and its warning lands in the fixture's list.
    Tax::PrepMigrationHost other = host;
    other.clientDataPath = [&] { return otherFolder; };
    other.setClientDataPath = [&](const std::string& path) { otherFolder = path; };
    other.setOnline = [&](bool on) { otherSwitched.push_back(on); };
    // No session is needed in local mode, since the answer is in the master file of the shared
    // folder.
    EXPECT_TRUE(Tax::checkPracticeMigrated(other, nullptr));
    EXPECT_EQ(std::vector<bool>{true}, otherSwitched);
    EXPECT_EQ("/default/", otherFolder);
    ASSERT_EQ(1u, warnings.size());
    EXPECT_NE(std::string::npos, warnings[0].find("migrated the practice to Online"));
}

TEST_F(Migration, CopyErrorsWaitForTheUsersChoice)
{
    modeOnline = true;
    chosen = "";  // no folder chosen: the current one
    copyErrors = {"Could not open Client Return: A's Tax Return (1040)", "Could not read Practice Location"};
    Tax::PrepMigration migration(host, session);
    migration.initFields();
    const std::string started = folder;
    const Fields answer = migration.onContinueFields();
    ASSERT_EQ(2u, answer.size());
    EXPECT_EQ("errorList", answer[1].first);
    // The errors travel in one field as the text of a JSON array, in the order of the copy, with
    // the apostrophe left as it is.
    EXPECT_EQ(R"x(["Could not open Client Return: A's Tax Return (1040)","Could not read Practice Location"])x",
              answer[1].second);
    // The copy has run, but the mode is not switched until the user accepts the errors.
    EXPECT_FALSE(migration.isFinished());
    EXPECT_TRUE(switchedTo.empty());
    EXPECT_EQ(started, migration.dataDirectory());
    // Stands for the user going on despite the errors; only now does the switch to local happen.
    migration.doFinish();
    EXPECT_TRUE(migration.isFinished());
    EXPECT_EQ(std::vector<bool>{false}, switchedTo);
    EXPECT_EQ(0, backups);
    EXPECT_EQ(started, folder);
    service.WithData("2016", [](auto& data) { EXPECT_TRUE(data.cannotMigrate); });
}

TEST_F(Migration, AStartWithoutAMoveOrAPreparerChecksNothing)
{
    EXPECT_FALSE(Tax::checkPracticeMigrated(host, &session));  // local, record says local
    modeOnline = true;
    // The online record below says local, which would call for a switch. Without a preparer the
    // check must end before it asks the service, and the unchanged call count proves it.
    session.setPreparerID(-1);
    service.WithData("2016", [](auto& d) { d.firm["IsOnline"] = false; });
    const std::size_t calls = service.CallCount();
    EXPECT_FALSE(Tax::checkPracticeMigrated(host, &session));
    EXPECT_EQ(calls, service.CallCount());
    EXPECT_TRUE(switchedTo.empty());
    // With a preparer the online record saying local moves this computer to
    // the folder the user picks.
    session.setPreparerID(kMe);
    // Given without a closing slash; the folder set below has one, as the code that appends file
    // names expects.
    chosen = "/picked";
    EXPECT_TRUE(Tax::checkPracticeMigrated(host, &session));
    EXPECT_EQ(std::vector<bool>{false}, switchedTo);
    EXPECT_EQ("/picked/", folder);
}

TEST(DataFrame, HiddenInputsAreEscapedWithTheirLineEnds)
{
    // The quote must be escaped or it would end the attribute early. A carriage return with its
    // line feed becomes one &#10;, the same as a line feed alone, so the two line ends in the
    // input give two codes and not three.
    EXPECT_EQ("<form><input type=\"hidden\" id=\"a\" name=\"a\" value=\"x&lt;&quot;y&#10;z&#10;w\">\n</form>",
              Tax::WriteDataFrame({{"a", "x<\"y\r\nz\nw"}}));
}

}  // namespace
