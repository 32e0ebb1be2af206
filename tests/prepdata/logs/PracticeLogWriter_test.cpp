// The practice's activity and e-file logs written and read back: the
// five-line entry, the online practice's posts and pages against the fake
// service, and the local file through the program's logger.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/constants/GlobalConstants.h"
#include "foundation/log/ComprehensiveLogger.h"
#include "online/prep/PrepApiClient.h"
#include "practice/logs/PreparerLogSource.h"
#include "prepdata/logs/PracticeLogWriter.h"
#include "prepdata/online/PracticeApi.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakePracticeServer.h"
#include "tests/support/LocalTime.h"
#include "tests/support/TestEnvironment.h"

namespace {

using PracticeLogs::LogKind;
using PracticeLogs::PreparerLogSource;

// Gives the log writer a user, an open return and a time that do not depend on the machine or the
// clock, so a formatted entry can be compared as exact text. The user and title are plain public
// fields because tests change them between entries.
class FixedContext final : public PrepLogs::ILogEntryContext {
public:
    std::string user = "ann";
    std::string title;
    std::string UserIdentity() override { return user; }
    std::string OpenReturnTitle() override { return title; }
    std::time_t Now() override { return TestSupport::LocalTime(2017, 2, 13, 9, 5); }
};

// Base of the log tests. It swaps in its own entry context for the length of one test.
class PracticeLogWriter : public testing::Test {
protected:
    // The setter hands back the context that was installed before. TearDown needs it, because the
    // installed pointer refers to a member of this fixture and must not outlive it.
    void SetUp() override { previous = PrepLogs::SetLogEntryContext(&context); }
    void TearDown() override { PrepLogs::SetLogEntryContext(previous); }
    FixedContext context;
    PrepLogs::ILogEntryContext* previous = nullptr;
    TestSupport::FakeAppServices app;
};

TEST_F(PracticeLogWriter, AnEntryIsFiveLinesNamingUserTimeAndOpenReturn)
{
    context.title = "Smith.qa6";
    EXPECT_EQ("Quorin User     :\tann\n"
              "Date/Time       :\tMonday, February 13 2017, 09:05 AM\n"
              "Return File Open:\tSmith.qa6\n"
              "Log Entry       :\tChecked Out Client Return - Smith\n"
              "\n",
              PrepLogs::FormatEntry("Checked Out Client Return - Smith"));
    context.title.clear();
    // The search text runs from the tab straight into the next label, so it also fails if the line
    // is dropped or a placeholder is written for the missing title.
    EXPECT_NE(std::string::npos, PrepLogs::FormatEntry("x").find("\nReturn File Open:\t\nLog Entry"))
        << "no open return leaves the line empty after its tab";
}

// Adds an online practice to the log tests: the writer's calls go through a real client to a fake
// server, which records each call for the tests to inspect.
class OnlineLogs : public PracticeLogWriter {
protected:
    void SetUp() override
    {
        PracticeLogWriter::SetUp();
        service.SetCheckTokens(false);
        // The second id, 9, is the one the tests expect back as PreparerID in posted entries and
        // e-file log requests.
        session.setSessionIds(4, 9);
        app.SetPrepOnline(true);
        Tax::SetPracticeApiClient(&session);
    }
    void TearDown() override
    {
        // The registered client is a member of this fixture, so it is withdrawn here, before the
        // fixture and its session are destroyed.
        Tax::SetPracticeApiClient(nullptr);
        PracticeLogWriter::TearDown();
    }
    // Lists the page numbers requested from one endpoint in call order, so a test can see both
    // which pages were read and where the reading stopped.
    std::vector<int> PagesAsked(const std::string& endpoint) const
    {
        std::vector<int> pages;
        for (const TestSupport::PracticeCall& call : service.Calls())
            if (call.endpoint == endpoint) pages.push_back(call.body["PageNumber"].asInt());
        return pages;
    }

    // Must stay declared above session: members are built in declaration order, and the session's
    // initializer asks the service for its address.
    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    PrepApiClient session{service.BaseAddress()};
};

TEST_F(OnlineLogs, EntriesArePostedToTheirLogAndARefusedOneIsLost)
{
    EXPECT_TRUE(PrepLogs::AddActivityLogEntry("Checked Out Client Return - Smith"));
    EXPECT_TRUE(PrepLogs::AddEFLogEntry("Clicked the 'Submit' Button."));
    TestSupport::PracticeFault refused;
    refused.code = 3;
    refused.message = "No.";
    // The fault is set only after two entries were accepted. The refused third entry must then be
    // missing from the stored log, which is why the Activity log is expected to hold one entry and
    // not two.
    service.Fail("Firm/AddActivityLog", refused);
    EXPECT_FALSE(PrepLogs::AddActivityLogEntry("Deleted client"));

    service.WithData("2016", [](auto& data) {
        ASSERT_EQ(1u, data.logs["Activity"].size());
        ASSERT_EQ(1u, data.logs["EF"].size());
        const Json::Value& entry = data.logs["Activity"][0];
        EXPECT_EQ(PrepLogs::FormatEntry("Checked Out Client Return - Smith"), entry["Entry"].asString());
        // The entry is posted with no client, while the preparer is filled in from the session's
        // ids and not by the caller.
        EXPECT_TRUE(entry["ClientID"].isNull());
        EXPECT_EQ(9, entry["PreparerID"].asInt());
        EXPECT_NE(std::string::npos, data.logs["EF"][0]["Entry"].asString().find("Log Entry       :\tClicked"));
    });
}

TEST_F(OnlineLogs, TheViewerReadsEveryPageTheServiceNames)
{
    // Five entries at two a page: three pages. One entry holds blank lines.
    service.WithData("2016", [](auto& data) {
        for (int i = 0; i < 5; ++i) {
            Json::Value entry(Json::objectValue);
            const std::string user = i % 2 == 0 ? "ann" : "bob";
            // The lower-case label and the blank line between the two text lines vary from what
            // FormatEntry writes. The reader must still find the user, drop the inner blank line
            // and end the entry with a single blank one.
            entry["Entry"] = "quorin user     :\t" + user + "\n\nLog Entry       :\tstep " + std::to_string(i) + "\n\n";
            data.logs["Activity"].push_back(entry);
        }
    });
    PrepLogs::OnlineLogPages pages;
    PreparerLogSource source;
    source.LoadPages(LogKind::Activity, pages);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), PagesAsked("Firm/GetActivityLogs"));
    EXPECT_TRUE(service.Calls().front().body["PreparerID"].isNull()) << "the firm's whole activity log";
    ASSERT_EQ(15u, source.Entries().size()) << "two lines and one blank per entry";
    EXPECT_EQ("quorin user     :\tann", source.Entries()[0].text);
    EXPECT_EQ("Log Entry       :\tstep 0", source.Entries()[1].text);
    EXPECT_EQ("", source.Entries()[2].text);
    // Each entry takes three lines, so index 4 is the second line of the second entry (i = 1,
    // bob). That line names no user itself: it carries the one from the line above it.
    EXPECT_EQ("bob", source.Entries()[4].user);
    EXPECT_EQ((std::set<std::string>{"ann", "bob"}), source.Users());
    // The filter ignores case. Step 1 belongs to bob and step 0 to ann, so only the first may
    // appear.
    const std::string bob = source.Html("BOB");
    EXPECT_NE(std::string::npos, bob.find("step 1"));
    EXPECT_EQ(std::string::npos, bob.find("step 0"));

}

TEST_F(OnlineLogs, AnErrorPageEndsTheReadingWithTheEarlierPagesKept)
{
    service.WithData("2016", [](auto& data) {
        for (int i = 0; i < 5; ++i) {
            Json::Value entry(Json::objectValue);
            entry["Entry"] = "Quorin User     :\tann\nLog Entry       :\tsent " + std::to_string(i) + "\n";
            data.logs["EF"].push_back(entry);
        }
    });
    // Faults of one endpoint answer in the order given: page 1 gets the
    // service's own answer, page 2 one that is not a page.
    TestSupport::PracticeFault good;
    good.kind = TestSupport::PracticeFault::Slow;
    service.Fail("Firm/GetEFLogs", good);
    TestSupport::PracticeFault broken;
    broken.kind = TestSupport::PracticeFault::Raw;
    // The page count is valid and promises a third page, but the entries are not an array. The
    // reader must reject the page as a whole and not go on to page 3 on the strength of the count.
    broken.body = R"({"TotalPages":3,"Entries":"not a list"})";
    service.Fail("Firm/GetEFLogs", broken);
    PrepLogs::OnlineLogPages pages;
    PreparerLogSource source;
    source.LoadPages(LogKind::Efile, pages);
    EXPECT_EQ((std::vector<int>{1, 2}), PagesAsked("Firm/GetEFLogs"));
    // Unlike the activity log, the e-file log is requested for the session's own preparer.
    EXPECT_EQ(9, service.Calls().front().body["PreparerID"].asInt());
    // Only page 1 counts: two entries of two text lines and a blank make six, and index 4 is the
    // text line of the second entry.
    ASSERT_EQ(6u, source.Entries().size());
    EXPECT_EQ("Log Entry       :\tsent 1", source.Entries()[4].text);

    service.Fail("Firm/GetEFLogs", broken);
    // Filled beforehand to show that a failed page also clears the caller's list, besides
    // returning 0.
    std::vector<std::string> entries{"left over"};
    EXPECT_EQ(0, PrepLogs::GetEFLogsPage(1, entries));
    EXPECT_TRUE(entries.empty());
}

// A service that keeps naming more pages is read up to the limit.
class EndlessPages final : public PracticeLogs::ILogPageFetcher {
public:
    int asked = 0;
    int FetchPage(LogKind, int page, std::vector<std::string>& entries) override
    {
        ++asked;
        entries = {"Quorin User     :\tann\nLog Entry       :\tpage " + std::to_string(page)};
        // The result is the number of pages the service claims to have, so one more than the page
        // just asked for keeps the reader going.
        return page + 1;
    }
};

TEST(LogPages, AServiceThatNeverEndsIsReadUpToTheLimit)
{
    EndlessPages endless;
    PreparerLogSource source;
    source.LoadPages(LogKind::Activity, endless);
    EXPECT_EQ(PracticeLogs::kMaxLogPages, endless.asked);
}

// One test of the process registers the program's logs: the logger's first
// registration stays, and its shut-down writes what was queued.
TEST_F(PracticeLogWriter, ALocalEntryReachesActivityLogAndReadsBack)
{
    const std::filesystem::path folder = TestSupport::MakeTempDir("logs");
    // Load is told only the kind of log, so this setting and the path registered with the logger
    // below have to name the same folder.
    app.Set("MASTERFORM", "PrepLogPath", folder.string() + "/");
    Tax::ComprehensiveLogger& logger = Tax::ComprehensiveLogger::Instance();
    ASSERT_EQ(1, logger.RegisterLogger(0, Tax::ComprehensiveLogger::RouteFileOnly, Tax::ActivityLoggerKey,
                                       (folder / "Activity.log").string(), Tax::FormatArgumentList));
    context.title = "Jones.qa6";
    EXPECT_TRUE(PrepLogs::AddActivityLogEntry("Opening file - Jones.qa6."));
    // The context is asked again for each entry, so a change between two calls affects only the
    // later one.
    context.user = "bob";
    EXPECT_TRUE(PrepLogs::AddActivityLogEntry("Reviewed/Updated master information."));
    logger.Shutdown();
    EXPECT_FALSE(PrepLogs::AddActivityLogEntry("after the end")) << "a logger that has ended takes nothing";

    PreparerLogSource source;
    source.Load(LogKind::Activity);
    EXPECT_EQ((std::set<std::string>{"ann", "bob"}), source.Users());
    // Two entries of five lines each, the closing blank included. Index 2 is the third line of
    // ann's entry, and index 8 is the fourth line of bob's, which starts at 5.
    ASSERT_EQ(10u, source.Entries().size());
    EXPECT_EQ("Return File Open:\tJones.qa6", source.Entries()[2].text);
    EXPECT_EQ("ann", source.Entries()[2].user);
    EXPECT_EQ("bob", source.Entries()[8].user);
}

}  // namespace
