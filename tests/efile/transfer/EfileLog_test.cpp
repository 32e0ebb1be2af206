// The e-file log written by the steps of a submission: each step is one
// five-line entry of the practice's EF.log, naming the user, which the log
// viewer reads back per user.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include "efile/transfer/EfileLog.h"
#include "foundation/constants/GlobalConstants.h"
#include "foundation/log/ComprehensiveLogger.h"
#include "practice/logs/PreparerLogSource.h"
#include "prepdata/logs/PracticeLogWriter.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/LocalTime.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Supplies the user, return title and time for log entries. The user is a public field, so the
// test can switch from "ann" to "bob" between two entries while the title and time stay fixed on
// every run.
class NamedUser final : public PrepLogs::ILogEntryContext {
public:
    std::string user = "ann";
    std::string UserIdentity() override { return user; }
    std::string OpenReturnTitle() override { return "Smith.qa6"; }
    std::time_t Now() override { return TestSupport::LocalTime(2017, 2, 13, 9, 5); }
};

TEST(EfileLog, EachStepIsAnEntryTheViewerReadsPerUser)
{
    TestSupport::FakeAppServices app;
    NamedUser context;
    // The context is a local of this test, so the one installed before it is kept here and put
    // back before the local goes out of scope.
    PrepLogs::ILogEntryContext* previous = PrepLogs::SetLogEntryContext(&context);
    const std::filesystem::path folder = TestSupport::MakeTempDir("logs");
    app.Set("MASTERFORM", "PrepLogPath", folder.string() + "/");
    Tax::ComprehensiveLogger& logger = Tax::ComprehensiveLogger::Instance();
    ASSERT_EQ(1, logger.RegisterLogger(0, Tax::ComprehensiveLogger::RouteFileOnly, Tax::EFLoggerKey,
                                       (folder / "EF.log").string(), Tax::FormatArgumentList));
    Efile::AddEFLogEntry("Clicked the 'Submit' Button.");
    context.user = "bob";
    Efile::AddEFLogEntry("Successfully submitted efile.");
    // The logger writes on its own thread, so it is shut down before the file is loaded; reading
    // earlier could miss an entry.
    logger.Shutdown();
    PrepLogs::SetLogEntryContext(previous);

    PracticeLogs::PreparerLogSource source;
    source.Load(PracticeLogs::LogKind::Efile);
    EXPECT_EQ((std::set<std::string>{"ann", "bob"}), source.Users());
    // Two entries of five lines give ten rows. The step's text is the fourth line of its entry, so
    // it sits at index 3 and, for the second entry, at 5 + 3 = 8.
    ASSERT_EQ(10u, source.Entries().size());
    EXPECT_EQ("Log Entry       :\tClicked the 'Submit' Button.", source.Entries()[3].text);
    EXPECT_EQ("ann", source.Entries()[3].user);
    EXPECT_EQ("Log Entry       :\tSuccessfully submitted efile.", source.Entries()[8].text);
    EXPECT_EQ("bob", source.Entries()[8].user);
}

}  // namespace
