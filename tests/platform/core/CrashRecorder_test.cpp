// The crash recorder in child processes that really crash: the report they
// leave, its privacy, and that one crash never overwrites another.
#include "platform/core/CrashRecorder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

platform::CrashFacts Facts()
{
    platform::CrashFacts facts;
    facts.application = "Quorin";
    facts.version = "2016.04.1";
    facts.uploadAddress = "https://example.invalid/crash";
    facts.files = {{"/tmp/1040PrepModuleInfo16.ini", "1040 INI"}, {"/tmp/a\tb\nc.log", "Client Data Log File"}};
    facts.values = {{"ComputerName", "desk-7"}};
    return facts;
}

// How the child crashes.
enum class Crash { NullWrite, Abort, Raise };

// Runs a child that installs the recorder over `folder` and crashes; the
// signal that ended it (0 when it exited).
int CrashInChild(const std::string& folder, Crash how, int signal = SIGSEGV)
{
    const pid_t child = fork();
    if (child == 0) {
        std::string error;
        if (!platform::InstallCrashRecorder(folder, Facts(), error)) _exit(3);
        switch (how) {
        case Crash::NullWrite: {
            volatile int* nowhere = nullptr;
            *nowhere = 1;
            break;
        }
        case Crash::Abort: std::abort();
        case Crash::Raise: raise(signal); break;
        }
        _exit(4);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

mode_t ModeOf(const std::string& path)
{
    struct stat info = {};
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST(CrashRecorder, EachFatalSignalLeavesOnePrivateReportWithTheFactsAndEndsTheProgramAsBefore)
{
    const struct {
        Crash how;
        int signal;
        const char* name;
    } cases[] = {
        {Crash::NullWrite, SIGSEGV, "SIGSEGV"}, {Crash::Abort, SIGABRT, "SIGABRT"}, {Crash::Raise, SIGBUS, "SIGBUS"},
        {Crash::Raise, SIGFPE, "SIGFPE"},       {Crash::Raise, SIGILL, "SIGILL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder two levels down that does not exist yet.
        const std::string folder = (TestSupport::MakeTempDir("crash") / "data" / "Crash Reports").string();
        ASSERT_EQ(CrashInChild(folder, c.how, c.signal), c.signal);

        const auto reports = platform::FindCrashReports(folder);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(ModeOf(folder), 0700u);
        EXPECT_EQ(ModeOf(reports[0]), 0600u);
        platform::CrashReport report;
        ASSERT_TRUE(platform::ReadCrashReport(reports[0], report));
        EXPECT_EQ(report.signal, c.signal);
        EXPECT_EQ(report.signalName, c.name);
        EXPECT_EQ(report.facts.application, "Quorin");
        EXPECT_EQ(report.facts.version, "2016.04.1");
        EXPECT_EQ(report.facts.uploadAddress, "https://example.invalid/crash");
        ASSERT_EQ(report.facts.files.size(), 2u);
        EXPECT_EQ(report.facts.files[0].first, "/tmp/1040PrepModuleInfo16.ini");
        EXPECT_EQ(report.facts.files[0].second, "1040 INI");
        // A line break in a name cannot start a field of its own.
        EXPECT_EQ(report.facts.files[1].first, "/tmp/a b c.log");
        ASSERT_EQ(report.facts.values.size(), 1u);
        EXPECT_EQ(report.facts.values[0], (std::pair<std::string, std::string>("ComputerName", "desk-7")));
        EXPECT_FALSE(report.stack.empty());
    }
}

TEST(CrashRecorder, ASecondCrashLeavesASecondReportAndTheFirstAsItWas)
{
    const std::string folder = TestSupport::MakeTempDir("crash-twice").string();
    ASSERT_EQ(CrashInChild(folder, Crash::NullWrite), SIGSEGV);
    const auto first = platform::FindCrashReports(folder);
    ASSERT_EQ(first.size(), 1u);
    platform::CrashReport before;
    ASSERT_TRUE(platform::ReadCrashReport(first[0], before));
    const auto size = fs::file_size(first[0]);

    ASSERT_EQ(CrashInChild(folder, Crash::Abort), SIGABRT);
    const auto both = platform::FindCrashReports(folder);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_NE(both[0], both[1]);
    EXPECT_EQ(fs::file_size(first[0]), size);
    platform::CrashReport after;
    ASSERT_TRUE(platform::ReadCrashReport(first[0], after));
    EXPECT_EQ(after.signal, SIGSEGV);
    EXPECT_EQ(after.stack, before.stack);
}

TEST(CrashRecorder, TheFolderIsMadePrivateAndALinkInItsPlaceIsRefused)
{
    const fs::path root = TestSupport::MakeTempDir("crash-folder");
    const fs::path open = root / "open";
    fs::create_directories(open);
    fs::permissions(open, fs::perms(0755));
    std::string error;
    ASSERT_TRUE(platform::InstallCrashRecorder(open.string(), Facts(), error)) << error;
    EXPECT_TRUE(platform::IsCrashRecorderInstalled());
    platform::UninstallCrashRecorder();
    EXPECT_EQ(ModeOf(open.string()), 0700u);

    const fs::path link = root / "link";
    fs::create_directory_symlink(open, link);
    EXPECT_FALSE(platform::InstallCrashRecorder(link.string(), Facts(), error));
    EXPECT_NE(error.find("not the user's own"), std::string::npos) << error;
    EXPECT_FALSE(platform::IsCrashRecorderInstalled());
}

void Marker(int) {}

TEST(CrashRecorder, UninstallPutsBackTheHandlersThatWereThere)
{
    struct sigaction mine = {};
    mine.sa_handler = Marker;
    sigemptyset(&mine.sa_mask);
    struct sigaction saved = {};
    ASSERT_EQ(sigaction(SIGBUS, &mine, &saved), 0);
    std::string error;
    ASSERT_TRUE(platform::InstallCrashRecorder(TestSupport::MakeTempDir("crash-uninstall").string(), Facts(), error));
    struct sigaction during = {};
    sigaction(SIGBUS, nullptr, &during);
    EXPECT_NE(during.sa_handler, &Marker);
    platform::UninstallCrashRecorder();
    struct sigaction after = {};
    sigaction(SIGBUS, nullptr, &after);
    EXPECT_EQ(after.sa_handler, &Marker);
    sigaction(SIGBUS, &saved, nullptr);
}

TEST(CrashRecorder, OnlyTheRecordersOwnTextReadsAsAReport)
{
    platform::CrashReport report;
    EXPECT_FALSE(platform::ParseCrashReport("", report));
    EXPECT_FALSE(platform::ParseCrashReport("Application: Quorin\n", report));
    // Unknown lines are skipped; a signal number that is not one is 0.
    ASSERT_TRUE(platform::ParseCrashReport(
        platform::FormatCrashFacts(Facts()) + "Other: x\nSignal: 99999999999 SIGSEGV\nFile: no path\n", report));
    EXPECT_EQ(report.signal, 0);
    EXPECT_EQ(report.facts.files.size(), 2u);
}

}  // namespace
