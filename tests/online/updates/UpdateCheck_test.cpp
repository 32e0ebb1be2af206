/*
 * Drives the update check from the installed module list to the command line of the update
 * program. UpdateCheck talks to the two fakes below: FakeHost stands for the program and its
 * dialogs, FakeService for the update server. A check reads the module files in the program
 * directory, asks for the latest versions, offers the newer ones, and after Install Now saves the
 * open return and starts the updater. The tests set the fakes' answers first, run the check, and
 * then compare the recorded calls.
 */
#include "online/updates/UpdateCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Folders.h"
#include "platform/core/Prompt.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The program around the check, with every answer settable and every call
// recorded.
class FakeHost : public Updates::IUpdateHost {
public:
    bool HasInstallRight(bool showMessage) override
    {
        rightAsked.push_back(showMessage);
        return right;
    }
    bool IsFirmwideEdition() override { return firmwide; }
    bool IsProgramOnNetworkShare() override { return networkShare; }
    bool SaveOpenReturnForUpdate(bool ask) override
    {
        settled.push_back(ask);
        events.push_back("save");
        // The flag is cleared by a successful save alone, which lets a test see whether the return
        // still counts as changed.
        if (saveWorks) modified = false;
        return saveWorks;
    }
    bool IsCalcModuleInstalled(const std::string& part, int type) override
    {
        // An entry is the part, a slash and the return type number, so FED/1 is the federal
        // library for type 1.
        return libraries.count(part + "/" + std::to_string(type)) != 0;
    }
    bool IsInternetAvailable() override { return connected; }
    bool IsRestoreInProgress() override { return restoring; }
    bool IsManualCheck() override { return manual; }
    bool IsAutomaticCheck() override { return automatic; }
    void ClearManualCheck() override { manual = false; }
    int RunSelectionDialog(Updates::UpdateSelection& selection) override
    {
        // The copy is taken before the answers are written into selection, so offered shows what
        // the dialog was given and not what it gave back.
        offered.push_back(selection);
        selection.selection = choose;
        selection.startupCheck = startupCheck;
        return answer;
    }
    bool LaunchUpdater(const std::string& arguments) override
    {
        launched.push_back(arguments);
        // Saving and launching write to the same list, which is how their order can be checked.
        events.push_back("launch");
        return launchWorks;
    }
    void AddActivityLogEntry(const std::string& entry) override { activity.push_back(entry); }

    // The defaults describe an automatic check that may go all the way through: right, connection,
    // save and launch all succeed. A test changes just what it is about.
    bool right = true, firmwide = false, networkShare = false, connected = true, restoring = false;
    bool manual = false, automatic = true, launchWorks = true;
    // The open return: modified until saved for the update.
    bool modified = true, saveWorks = true;
    std::set<std::string> libraries{"FED/1"};
    int answer = platform::IDOK;
    std::string choose;
    int startupCheck = 1;
    std::vector<bool> rightAsked, settled;
    std::vector<Updates::UpdateSelection> offered;
    std::vector<std::string> launched, activity, events;
};

class FakeService : public Updates::IUpdateService {
public:
    bool GetUpdateSite(std::string& value) override
    {
        ++siteRequests;
        value = site;
        return siteWorks;
    }
    bool GetLatestModuleVersion(const std::string& type, const std::string& module, std::string& version) override
    {
        // Recorded before the lookup, so a question that gets no answer is counted too. The key
        // puts the module before the type, as in CA 1040, the reverse of the parameter order.
        asked.push_back(module + " " + type);
        const auto found = versions.find(module + " " + type);
        // A module missing from the map plays the part of a server that cannot be reached for it.
        if (found == versions.end()) return false;
        version = found->second;
        return true;
    }
    std::string WebSiteAddress() override { return "www.quorin.test"; }

    std::map<std::string, std::string> versions;
    std::string site = "https://dl.quorin.test/2016";
    bool siteWorks = true;
    int siteRequests = 0;
    std::vector<std::string> asked;
};

class UpdateCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder = TestSupport::MakeTempDir("program");
        // The program directory is set for the whole process, so TearDown has to clear it again or
        // later tests would look in this folder.
        platform::SetProgramDirectory(folder.string());
        app.SetReturnType(1);
    }
    void TearDown() override { platform::SetProgramDirectory(""); }
    void WriteInfo(const std::string& type, const std::string& text)
    {
        std::ofstream(folder / (type + "PrepModuleInfo16.ini")) << text;
    }
    // Federal 1040 at 16.02 with CA and NY installed; NY's library is there too.
    void Install1040()
    {
        // FL is marked as installed here but gets no library below, so it must not be treated as
        // installed.
        WriteInfo("1040", "[VersionInfo]\n1040PREP_VERSION=16.02\nCA1040PREP_VERSION=1.0\nNY1040PREP_VERSION=2.0\n"
                          "[PrepModules]\nCA=1\nNY=1\nFL=1\n");
        host.libraries = {"FED/1", "CA/1", "NY/1"};
    }

    std::filesystem::path folder;
    TestSupport::FakeAppServices app;
    FakeHost host;
    FakeService service;
    // Members are built in the order they are declared, so this has to follow host and service.
    // Changes made to the two fakes later are seen by the check.
    Updates::UpdateCheck check{host, service};
};

TEST_F(UpdateCheckTest, InstalledModulesInTypeOrderWithStatesWhoseLibraryIsThere)
{
    Install1040();
    WriteInfo("1065", "[PrepModules]\nCA=1\n");
    host.libraries.insert("FED/4");
    // No module file is written for 990, yet it is listed: for the federal part the library is
    // enough, while a state needs both its entry and its library.
    host.libraries.insert("FED/6");
    // FL says installed but has no library; 1065 CA has no library either.
    EXPECT_EQ(check.BuildInstalledModuleList(), "Fed (1040),CA (1040),NY (1040),Fed (1065),Fed (990),");
    // The list for a single type leaves out the federal part. Each entry ends with a comma, the
    // last one too.
    EXPECT_EQ(check.BuildInstalledStateList("1040"), "CA (1040),NY (1040),");
}

TEST_F(UpdateCheckTest, NewerModulesAreOfferedAndInstallNowStartsTheUpdateProgram)
{
    Install1040();
    // Compared as numbers, 16.1 is newer than 16.02 and 1.5 is newer than 1.0, while NY at 2.0 is
    // unchanged and not offered. The quotes around 1.5 must be gone before it is compared and
    // shown.
    service.versions = {{"Fed 1040", "16.1"}, {"CA 1040", "\"1.5\""}, {"NY 1040", "2.0"}};
    app.Set("SETTINGS", "CHECKFORUPDATES", 1);
    // Two modules are offered but one is chosen, so the command line must follow the choice and
    // not the offer.
    host.choose = "CA 1040,";
    host.startupCheck = 0;

    check.CheckForUpdates(true);

    // The start-up argument true reaches the right check as true, but the save as false.
    EXPECT_EQ(host.rightAsked, std::vector<bool>{true});
    EXPECT_EQ(host.settled, std::vector<bool>{false}) << "saved unasked at start-up";
    EXPECT_EQ(service.asked, (std::vector<std::string>{"Fed 1040", "CA 1040", "NY 1040"}));
    ASSERT_EQ(host.offered.size(), 1u);
    EXPECT_EQ(host.offered[0].updateList, "Fed 1040,CA 1040,");
    EXPECT_EQ(host.offered[0].versions, (std::vector<std::string>{"16.1", "1.5"}));
    EXPECT_EQ(host.offered[0].startupCheck, 1);
    EXPECT_FALSE(host.offered[0].stateInstall);
    EXPECT_EQ(host.launched, std::vector<std::string>{"/DOUPDATE |https://dl.quorin.test/2016|1|CA 1040,|/PREP "});
    // The closing comma of the list stays in the command line and is dropped from the log entry.
    EXPECT_EQ(host.activity, std::vector<std::string>{"Installing update(s) - CA 1040"});
    EXPECT_EQ(app.Get("SETTINGS", "CHECKFORUPDATES"), "0") << "the dialog's check box is kept";
}

TEST_F(UpdateCheckTest, AHostileUpdateSiteNeverReachesTheCommandLine)
{
    Install1040();
    // Only the federal module is newer: 17 against 16.02, while CA at 1 equals 1.0 and NY at 1 is
    // below 2.0.
    service.versions = {{"Fed 1040", "17"}, {"CA 1040", "1"}, {"NY 1040", "1"}};
    host.choose = "Fed 1040,";
    // A bar would add a field to the command line, and a blank or line break could pass for the
    // start of another switch. Such an address is replaced as a whole by an empty field, and the
    // update still starts.
    for (const char* site : {"x|/FROMSTATE", "a b", "x\n/PREP"}) {
        // The fake updater installs nothing, so each round finds the same update again and just
        // the record needs clearing.
        host.launched.clear();
        service.site = site;
        check.CheckForUpdates(true);
        EXPECT_EQ(host.launched, std::vector<std::string>{"/DOUPDATE ||1|Fed 1040,|/PREP "}) << site;
    }
}

TEST_F(UpdateCheckTest, AnUnreachableSiteLeavesTheSiteFieldEmpty)
{
    Install1040();
    service.versions = {{"Fed 1040", "17"}, {"CA 1040", "1"}, {"NY 1040", "1"}};
    // The fake still fills in the address when it reports failure, so the empty field shows that
    // the check goes by the return value.
    service.siteWorks = false;
    host.choose = "Fed 1040,";
    host.launchWorks = false;
    check.CheckForUpdates(true);
    EXPECT_EQ(host.launched, std::vector<std::string>{"/DOUPDATE ||1|Fed 1040,|/PREP "});
    EXPECT_EQ(host.activity.size(), 1u) << "written before the start was tried";
}

TEST_F(UpdateCheckTest, InstallLaterLaunchesNothing)
{
    Install1040();
    // CA and NY get no answer, which does not keep the federal update from being offered.
    service.versions = {{"Fed 1040", "17"}};
    host.answer = platform::IDCANCEL;
    app.Set("SETTINGS", "CHECKFORUPDATES", 1);
    // The dialog hands back 0 while the setting holds 1, so a value written after Install Later
    // would show.
    host.startupCheck = 0;
    check.CheckForUpdates(false);
    EXPECT_EQ(host.offered.size(), 1u);
    EXPECT_TRUE(host.launched.empty());
    EXPECT_TRUE(host.activity.empty());
    EXPECT_EQ(app.Get("SETTINGS", "CHECKFORUPDATES"), "1") << "only Install Now writes it here";
}

TEST_F(UpdateCheckTest, OutcomeMessagesOnlyForAManualCheck)
{
    Install1040();
    // A null message means that no prompt is expected. In the last row the federal part is
    // current, since 1 is below 16.02, but the states gave no answer; that calls for the pointer
    // to the web site and not the message that all is up to date.
    const struct {
        const char* name;
        bool manual;
        std::map<std::string, std::string> versions;
        const char* message;
    } cases[] = {
        {"current, automatic", false, {{"Fed 1040", "16.02"}, {"CA 1040", "1"}, {"NY 1040", "2"}}, nullptr},
        {"current, manual", true, {{"Fed 1040", "16.02"}, {"CA 1040", "1"}, {"NY 1040", "2"}},
         "You have the latest version of Quorin."},
        {"unreachable, manual", true, {}, "Unable to connect to update server."},
        {"unreachable, automatic", false, {}, nullptr},
        {"partly unreachable, current rest", true, {{"Fed 1040", "1"}}, "You may visit www.quorin.test to download"},
    };
    for (const auto& c : cases) {
        TestSupport::PromptScript prompts;
        if (c.message != nullptr) prompts.Expect(c.message, platform::IDOK);
        host.manual = c.manual;
        host.automatic = !c.manual;
        service.versions = c.versions;
        check.CheckForUpdates(false);
        EXPECT_TRUE(host.offered.empty()) << c.name;
        EXPECT_FALSE(host.manual) << "cleared at the end: " << c.name;
    }
}

TEST_F(UpdateCheckTest, NoConnection)
{
    Install1040();
    host.connected = false;
    {
        // The script lives in its own block so that it covers the manual check and is gone before
        // the silent one.
        TestSupport::PromptScript prompts;
        prompts.Expect("An error occurred while checking for Quorin 2016 updates.", platform::IDOK);
        host.manual = true;
        check.CheckForUpdates(false);
        EXPECT_EQ(prompts.Prompts().at(0).style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    EXPECT_FALSE(host.manual);
    // The next check, from a caller that does not set the flag, is silent.
    host.automatic = false;
    // The first check cleared the manual flag and the automatic one is now off, so no message is
    // due although the connection is still missing.
    check.CheckForUpdates(false);
    EXPECT_TRUE(service.asked.empty());
    EXPECT_TRUE(host.settled.empty()) << "no update, so the open return is left as it is";
}

// The open return is saved and counts as saved only when the update program
// is about to start; every other outcome leaves its modified flag alone.
TEST_F(UpdateCheckTest, TheOpenReturnIsSavedOnlyWhenTheUpdateStarts)
{
    Install1040();
    // events lists the save and launch calls in order, and modified is the state of the open
    // return afterwards. A failed save must stop the launch.
    const struct {
        const char* name;
        bool connected;
        const char* federal;
        int answer;
        bool saveWorks;
        const char* message;
        std::vector<std::string> events;
        bool modified;
    } cases[] = {
        {"no connection", false, "17", platform::IDOK, true, "An error occurred while checking", {}, true},
        {"nothing newer", true, "16.02", platform::IDOK, true, "You have the latest version", {}, true},
        {"Install Later", true, "17", platform::IDCANCEL, true, nullptr, {}, true},
        {"Install Now", true, "17", platform::IDOK, true, nullptr, {"save", "launch"}, false},
        {"Install Now, save fails", true, "17", platform::IDOK, false, nullptr, {"save"}, true},
    };
    for (const auto& c : cases) {
        // Assigning a new value resets the flags and records but keeps the same object, which
        // check goes on using.
        host = FakeHost();
        host.libraries = {"FED/1", "CA/1", "NY/1"};
        // A manual check is used so that the outcomes without an update show their message.
        host.manual = true;
        host.connected = c.connected;
        host.answer = c.answer;
        host.saveWorks = c.saveWorks;
        host.choose = "Fed 1040,";
        service.versions = {{"Fed 1040", c.federal}, {"CA 1040", "1.0"}, {"NY 1040", "2.0"}};
        TestSupport::PromptScript prompts;
        if (c.message != nullptr) prompts.Expect(c.message, platform::IDOK);
        check.CheckForUpdates(false);
        EXPECT_EQ(host.events, c.events) << c.name;
        EXPECT_EQ(host.modified, c.modified) << c.name;
        if (!c.events.empty()) {
            // Called with false, the check lets the save ask the user, the reverse of the start-up
            // case.
            EXPECT_EQ(host.settled, std::vector<bool>{true}) << "asked first: " << c.name;
        }
    }
    // host is replaced for each row, so this looks at the last one, the failed save. A row added
    // after it would change what is checked here.
    EXPECT_TRUE(host.activity.empty()) << "an update that does not start is not logged";
}

TEST_F(UpdateCheckTest, NothingIsQueriedWithoutRightOrFlagsOrDuringARestore)
{
    Install1040();
    service.versions = {{"Fed 1040", "17"}};
    host.right = false;
    check.CheckForUpdates(false);
    EXPECT_TRUE(host.settled.empty()) << "a missing right does nothing else";
    host.right = true;
    host.restoring = true;
    // A running restore holds back even a check the user asked for.
    host.manual = true;
    check.CheckForUpdates(false);
    host.restoring = false;
    host.automatic = false;
    host.manual = false;
    check.CheckForUpdates(false);
    // Covers all three attempts together: no right, a restore, and neither flag set.
    EXPECT_TRUE(service.asked.empty());
}

TEST_F(UpdateCheckTest, TheNetworkWarningShowsOnceForTheFirmwideEditionOnAShare)
{
    // Without a connection the check goes no further than the warning, which therefore cannot
    // depend on being connected.
    host.connected = false;
    host.firmwide = true;
    host.networkShare = false;
    check.CheckForUpdates(false);
    EXPECT_FALSE(app.Get("SETTINGS", "UPDATEWARNING").has_value()) << "a local folder writes nothing";

    host.networkShare = true;
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("running from a shared network location", platform::IDCANCEL);
        check.CheckForUpdates(false);
    }
    // The setting is written although the prompt was answered with Cancel, so any answer counts as
    // having seen the warning.
    EXPECT_EQ(app.Get("SETTINGS", "UPDATEWARNING"), "1");
    check.CheckForUpdates(false);  // no second warning
    host.firmwide = false;
    // Reset to 0 so that the silence below is due to the edition and not to the remembered
    // warning.
    app.Set("SETTINGS", "UPDATEWARNING", 0);
    check.CheckForUpdates(false);  // other editions never
}

TEST_F(UpdateCheckTest, StateInstallationSkipsTheQueriesAndTheChoice)
{
    host.choose = "ignored,";
    // The items come as bare state codes and the type is added to each, so CA becomes CA 1040. X|Y
    // contains the field separator and is left out.
    EXPECT_TRUE(check.SelectAndLaunchUpdates("1040", "CA,NY,X|Y,", true));
    EXPECT_TRUE(service.asked.empty());
    ASSERT_EQ(host.offered.size(), 1u);
    // The dialog is still shown, but its selection is not used: the launched list holds the states
    // passed in and not the text in choose.
    EXPECT_TRUE(host.offered[0].stateInstall);
    EXPECT_EQ(host.launched, std::vector<std::string>{"/DOUPDATE /FROMSTATE |https://dl.quorin.test/2016|1|CA 1040,NY 1040,|/PREP "});
    EXPECT_EQ(host.activity, std::vector<std::string>{"Installing update(s) - CA 1040,NY 1040"});
}

TEST_F(UpdateCheckTest, StateInstallationWithNothingLeft)
{
    TestSupport::PromptScript prompts;
    prompts.Expect("The state(s) you have selected are already installed.", platform::IDOK);
    host.manual = true;
    // An empty list ends with the message and a result of false, before anything is offered.
    EXPECT_FALSE(check.SelectAndLaunchUpdates("1040", "", true));
}

}  // namespace
