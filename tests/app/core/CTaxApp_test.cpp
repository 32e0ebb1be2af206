/*
 * Checks the application object's settings reads and writes, the services it offers to lower
 * layers, its practice sign-in state, batch flag, log routing and restored navigation history. The
 * fixture points the settings at a temporary folder; a final true argument to a profile call picks
 * the machine store, and leaving it out picks the user store. The settings root, the current
 * services object, the data manager and the interview manager are shared by the whole process, so
 * tests put them back or start by closing them. Stored flags are written before the call that
 * loads them.
 */
#include "app/core/CTaxApp.h"
#include "app/core/NavigationHistory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/core/StartupObjects.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "online/prep/PrepApiClient.h"
#include "foundation/log/ILogger.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "platform/core/SettingsStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Each test gets empty settings files of its own.
class CTaxAppSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = TestSupport::MakeTempDir("settings");
        platform::SetSettingsRoot(root);
    }
    // An empty path drops the temporary root, so a later test cannot write into this test's
    // folder.
    void TearDown() override { platform::SetSettingsRoot({}); }

    std::filesystem::path root;
    // Built before SetUp runs and destroyed after TearDown, so neither its constructor nor its
    // destructor sees the temporary root; calls from a test body do.
    CTaxApp app;
};

TEST_F(CTaxAppSettings, MachineReadsGiveTheDefaultUntilTheRegistryKeyIsSet)
{
    // The values go straight into the machine store first, so the defaults read below come from
    // the unset registry key and not from missing values.
    ASSERT_TRUE(platform::MachineSettings().WriteInt("SETTINGS", "LEVEL", 7));
    ASSERT_TRUE(platform::MachineSettings().WriteString("SETTINGS", "NAME", "stored"));

    EXPECT_EQ(-1, app.GetProfileInt("SETTINGS", "LEVEL", -1, true));
    EXPECT_EQ("fallback", app.GetProfileString("SETTINGS", "NAME", "fallback", true));
    std::string out = "old";
    // A null default counts as empty text, and the output string is overwritten rather than left
    // at its old content.
    EXPECT_EQ("", app.GetProfileString(out, "SETTINGS", "NAME", nullptr, true));
    EXPECT_EQ("", out);

    app.SetRegistryKey("Quorin");
    EXPECT_EQ("Quorin", app.GetRegistryKey());
    EXPECT_EQ("Quorin 2016", app.GetProfileName());
    EXPECT_EQ(7, app.GetProfileInt("SETTINGS", "LEVEL", -1, true));
    EXPECT_EQ("stored", app.GetProfileString("SETTINGS", "NAME", "fallback", true));
}

TEST_F(CTaxAppSettings, MachineReadBeforeTheKeyLeavesTheStoreUntouched)
{
    EXPECT_EQ(3, app.GetProfileInt("SETTINGS", "LEVEL", 3, true));
    EXPECT_EQ("x", app.GetProfileString("SETTINGS", "NAME", "x", true));
    EXPECT_FALSE(std::filesystem::exists(platform::MachineSettings().File()));
}

// The text's bytes and its terminating zero are taken as a little-endian integer when they fit in
// four bytes. For "ab" the bytes 0x61, 0x62 and 0 give 0x6261; "abc" and its zero fill the four
// exactly; "abcd" needs five, so the caller's default comes back.
TEST_F(CTaxAppSettings, MachineIntegerReadOfTextGivesItsRawBytes)
{
    app.SetRegistryKey("Quorin");
    struct Case {
        const char* name;
        std::string text;
        int expected;
    };
    const Case cases[] = {
        {"empty text is its terminating zero", "", 0},
        {"one character", "a", 0x61},
        {"two characters", "ab", 0x6261},
        {"three characters and the zero fill four bytes", "abc", 0x636261},
        {"four characters need five bytes", "abcd", -5},
        {"digits are not parsed", "12", 0x3231},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(app.WriteProfileString("RAW", "VALUE", c.text, true));
        // No other case expects -5, so getting it means the text was refused as too long. The
        // string read after it shows that the stored text is unharmed.
        EXPECT_EQ(c.expected, app.GetProfileInt("RAW", "VALUE", -5, true));
        EXPECT_EQ(c.text, app.GetProfileString("RAW", "VALUE", "default", true));
    }
}

TEST_F(CTaxAppSettings, WrittenValuesReadBackInEitherStore)
{
    app.SetRegistryKey("Quorin");
    for (bool machine : {false, true}) {
        SCOPED_TRACE(machine ? "machine" : "user");
        // Zero and -1 would expose a store that takes them for a missing value, and INT32_MIN one
        // that loses the sign bit. The default 12345 is not among the values, so a lost write
        // cannot pass.
        for (int value : {0, 1, -1, 0x02FFFFFF, INT32_MIN}) {
            ASSERT_TRUE(app.WriteProfileInt("SETTINGS", "AUTOSAVE", value, machine));
            EXPECT_EQ(value, app.GetProfileInt("SETTINGS", "AUTOSAVE", 12345, machine)) << value;
        }
        ASSERT_TRUE(app.WriteProfileString("MASTERFORM", "PrepLogPath", "/srv/logs/", machine));
        // Section and value names are matched without regard to case, so this finds what was
        // written under MASTERFORM and PrepLogPath.
        EXPECT_EQ("/srv/logs/", app.GetProfileString("masterform", "PREPLOGPATH", "", machine));
    }
}

// The registry key holds back machine reads but not writes: values written early are readable once
// it is set. Empty text is a stored value too and wins over the default.
TEST_F(CTaxAppSettings, MachineWriteDoesNotWaitForTheRegistryKey)
{
    EXPECT_TRUE(app.WriteProfileInt("SETTINGS", "LEVEL", 9, true));
    EXPECT_TRUE(app.WriteProfileString("SETTINGS", "NAME", "", true));
    app.SetRegistryKey("Quorin");
    EXPECT_EQ(9, app.GetProfileInt("SETTINGS", "LEVEL", -1, true));
    EXPECT_EQ("", app.GetProfileString("SETTINGS", "NAME", "default", true));
}

TEST_F(CTaxAppSettings, UserReadsWorkWithoutTheRegistryKey)
{
    EXPECT_EQ(1, app.GetProfileInt("SETTINGS", "AUTOBACKUP", 1));
    EXPECT_EQ("def", app.GetProfileString("SETTINGS", "Product", "def"));
    std::string out = "old";
    app.GetProfileString(out, "SETTINGS", "Product", nullptr);
    EXPECT_EQ("", out);
    ASSERT_TRUE(app.WriteProfileString("SETTINGS", "Product", "Quorin Deluxe"));
    EXPECT_EQ("Quorin Deluxe", app.GetProfileString(out, "SETTINGS", "Product", nullptr));
}

// The same null argument has two outcomes. In the user store it removes the value and reports
// success, so the next read gives its default; in the machine store the write reports failure and
// the old text stays.
TEST_F(CTaxAppSettings, NullTextDeletesAUserValueButFailsForTheMachine)
{
    app.SetRegistryKey("Quorin");
    ASSERT_TRUE(app.WriteProfileString("ATTACHMENTS", "DELETEFILES_0", "a.tmp"));
    EXPECT_TRUE(app.WriteProfileString("ATTACHMENTS", "DELETEFILES_0", static_cast<const char*>(nullptr)));
    EXPECT_EQ("gone", app.GetProfileString("ATTACHMENTS", "DELETEFILES_0", "gone"));

    ASSERT_TRUE(app.WriteProfileString("ATTACHMENTS", "KEEP", "b.tmp", true));
    EXPECT_FALSE(app.WriteProfileString("ATTACHMENTS", "KEEP", static_cast<const char*>(nullptr), true));
    EXPECT_EQ("b.tmp", app.GetProfileString("ATTACHMENTS", "KEEP", "", true));
}

TEST_F(CTaxAppSettings, TheApplicationServesTheLowerLayers)
{
    // Constructing the fixture's app is what registers it, as the test takes no step of its own to
    // do so.
    EXPECT_EQ(&app, &Tax::AppServices());
    ASSERT_TRUE(Tax::AppServices().WriteProfileInt("SETTINGS", "CALENDAR", 1));
    EXPECT_EQ(1, app.GetProfileInt("SETTINGS", "CALENDAR", 0));
}

// The constructor takes over as the current services object and the destructor hands back the one
// it replaced, so application objects can be nested, as the history test below does with its fresh
// one.
TEST(CTaxAppServices, AnInnerApplicationObjectPutsBackTheServicesBeforeIt)
{
    Tax::IAppServices* before = &Tax::AppServices();
    {
        CTaxApp inner;
        EXPECT_EQ(&inner, &Tax::AppServices());
    }
    EXPECT_EQ(before, &Tax::AppServices());
}

TEST_F(CTaxAppSettings, PrepOnlineNeedsInitialisedStorage)
{
    struct Case {
        const char* name;
        std::optional<int> online;
        std::optional<int> initialised;
        bool expected;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, false},
        {"online and initialised", 1, 1, true},
        {"online but not initialised", 1, 0, false},
        {"online, initialised never written", 1, std::nullopt, false},
        {"local and initialised", 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one user store. Without these deletions the case whose initialised flag
        // was never written would find the 0 left by the case before it.
        app.DeleteProfileValue("SETTINGS", "PREPONLINE");
        app.DeleteProfileValue("SETTINGS", "PREPINITIALIZED");
        if (c.online) app.WriteProfileInt("SETTINGS", "PREPONLINE", *c.online);
        if (c.initialised) app.WriteProfileInt("SETTINGS", "PREPINITIALIZED", *c.initialised);
        // The flags are written to the store directly, so the practice object has to read them
        // again before it is asked.
        app.Prep().ReadStorageSettings();
        EXPECT_EQ(c.expected, app.IsPrepOnline());
    }
    EXPECT_EQ("", app.GetPrepUserName());

    // Online, the user is the one the session signed in: the practice's
    // logs and check-outs name him.
    app.WriteProfileInt("SETTINGS", "PREPONLINE", 1);
    app.WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
    app.Prep().ReadStorageSettings();
    app.Prep().GetPrepApiClient().setSessionToken("token", "duo");
    EXPECT_EQ("duo", app.GetPrepUserName());
}

TEST(CTaxAppFlags, BatchOperationFlag)
{
    CTaxApp app;
    EXPECT_FALSE(app.IsNoPromptMode());
    app.SetBatchOperation(true);
    EXPECT_TRUE(app.IsNoPromptMode());
    EXPECT_TRUE(Tax::AppServices().IsNoPromptMode());
    app.SetBatchOperation(false);
    EXPECT_FALSE(app.IsNoPromptMode());
}

TEST(CTaxAppLog, LinesGoToTheApplicationLogWriter)
{
    CTaxApp app;
    {
        // The capture lives only in this block, so its end takes the log writer away for the calls
        // after it.
        TestSupport::LogCapture capture;
        app.WriteLog(2, "KeyedDataFile::Open unable to read header");
        Tax::Log(2, "CTaxDoc::DoSave failed");
        EXPECT_TRUE(capture.Contains(2, "KeyedDataFile::Open unable to read header")) << capture.Dump();
        EXPECT_TRUE(capture.Contains(2, "CTaxDoc::DoSave failed")) << capture.Dump();
    }
    // Without a writer the line goes nowhere and nothing fails.
    app.WriteLog(2, "CTaxApp::WriteLog no writer");
    app.WriteLog(2, nullptr);
}

}  // namespace

namespace {

// The open return's history comes back only after a clean end of the last run.
TEST_F(CTaxAppSettings, NavigationHistoryIsRestoredOnlyAfterACleanEnd)
{
    stQuestion entry;
    entry.m_strFrom = "IV_USInterview";
    entry.m_strScript = "Step1";
    struct Case {
        int closed;
        int loadHistory;
        std::size_t restored;
    };
    // The first case meets both conditions; each of the others fails exactly one, so either flag
    // at 0 is shown to be enough to keep the history out.
    for (const Case& c : {Case{1, 1, 1}, Case{0, 1, 0}, Case{1, 0, 0}}) {
        theDataManager.Close(true);
        ASSERT_EQ(theDataManager.SetData(Tax::xstring(NavigationHistory::kHistoryKey),
                                         NavigationHistory::Serialize({entry})),
                  1);
        ASSERT_EQ(theDataManager.SetData(Tax::xstring("AppFinal15History"), 1), 1);
        app.WriteProfileInt("DATAMGR", "CLOSED", c.closed);
        app.WriteProfileInt("SETTINGS", "LOADHISTORY", c.loadHistory);
        // A new application object for each case starts without the history that an earlier case
        // loaded.
        CTaxApp fresh;
        // Loading reports success even when the flags keep the history out, so the count is what
        // tells the cases apart.
        EXPECT_TRUE(fresh.History().LoadNavigationHistory());
        ASSERT_EQ(fresh.History().GetNavigationHistory().size(), c.restored) << c.closed << c.loadHistory;
        if (c.restored) {
            EXPECT_EQ(fresh.History().GetNavigationHistory()[0].m_strScript, "Step1");
            // The interview manager's history holds the restored question.
            ASSERT_EQ(theInterviewManager.GetHistoryCount(), 1);
            const InterviewHistoryEntry* restored = theInterviewManager.GetHistoryAt(0);
            ASSERT_NE(restored, nullptr);
            EXPECT_EQ(restored->kind, InterviewHistoryEntry::kQuestion);
            EXPECT_EQ(restored->question->m_strScript, "Step1");
            // Freeing also empties the interview manager's history, which is shared and would
            // otherwise carry the question into the next case.
            fresh.History().FreeNavigationHistory();
            EXPECT_EQ(theInterviewManager.GetHistoryCount(), 0);
        }
        std::vector<unsigned char> value;
        EXPECT_NE(theDataManager.GetData(Tax::xstring("AppFinal15History"), value), 1) << "earlier years always go";
    }
    theDataManager.Close(true);
}

TEST_F(CTaxAppSettings, ADamagedNavigationHistoryIsLoggedAndLeftOut)
{
    // In place before the load, so the line logged about the damage is caught.
    TestSupport::LogCapture log;
    theDataManager.Close(true);
    const std::vector<unsigned char> cut = {'R', 0, 1, 2};
    ASSERT_EQ(theDataManager.SetData(Tax::xstring(NavigationHistory::kHistoryKey), cut), 1);
    app.WriteProfileInt("DATAMGR", "CLOSED", 1);
    // The damage is reported as a result of 0 with an empty history, not as an exception, so a
    // return with a bad history can still be opened.
    EXPECT_EQ(app.History().LoadHistoryArray(), 0);
    EXPECT_TRUE(app.History().GetNavigationHistory().empty());
    EXPECT_TRUE(log.Contains("AppHistory::LoadHistoryArray"));
    theDataManager.Close(true);
}

}  // namespace
