// The crash report in the running program: a run killed with SIGSEGV
// leaves a report; the next start offers it, No drops
// it, Yes sends it with the files it names to the (fake) problem-report
// service and drops it, and an unreachable service keeps it for next time.
#include <gtest/gtest.h>

#include <QTimer>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "app/core/ProgramCrashReport.h"
#include "foundation/log/ProgramLogs.h"
#include "online/http/ServerMode.h"
#include "platform/core/CrashRecorder.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialog.h"
#include "practice/services/PreparerData.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeServer.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

class CrashReportInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        fs::remove_all(platform::CrashReportFolder());
        InterviewProgram::SetUp();
        if (IsSkipped()) return;
        ServeAt(server.BaseUrl());
        server.SetHandler([](const TestSupport::ReceivedRequest& request) -> std::optional<FakeReply> {
            if (request.method == "POST") return FakeReply::Text("OK");
            return std::nullopt;
        });
    }
    void TearDown() override
    {
        InterviewProgram::TearDown();
        ServerMode::instance().readAgain();
        fs::remove_all(platform::CrashReportFolder());
    }
    void ServeAt(const std::string& address)
    {
        app->WriteProfileString("SERVICEADDRESS", "36", address);
        ServerMode::instance().readAgain();
    }

    // A run of the program killed with SIGSEGV, in a child process.
    void CrashARun()
    {
        // The program's own facts, made before the fork: the child of a
        // process with threads runs no message loop.
        const platform::CrashFacts facts = ProgramCrashReport::FactsOfThisRun();
        const std::string folder = platform::CrashReportFolder();
        const pid_t child = fork();
        if (child == 0) {
            std::string error;
            if (!platform::InstallCrashRecorder(folder, facts, error)) _exit(3);
            // As kill -SEGV would; a write through a null pointer would be
            // stopped first by the sanitizers' own checks.
            ::raise(SIGSEGV);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        ASSERT_EQ(WTERMSIG(status), SIGSEGV);
    }
    // The next start on the same settings, which asks about the waiting
    // reports first; its message loop then ends at once. `beforeStart`
    // changes settings before it.
    int StartAgain(const std::function<void()>& beforeStart = {})
    {
        StopProgram();
        app = std::make_unique<CTaxApp>();
        AppTest::InstallProgram(*app);
        ProgramClasses::Install(*app, MakeServices());
        // A later start: no update check.
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
        if (beforeStart) beforeStart();
        EXPECT_TRUE(app->InitInstance());
        Pump();
        platform::ui::Application::PostQuitMessage(0);
        return app->Run();
    }
    static std::vector<std::string> Reports() { return platform::FindCrashReports(platform::CrashReportFolder()); }

    FakeServer server{FakeServer::Https};
    TestSupport::TrustFakeServers trust;
};

TEST_F(CrashReportInProgram, ARunKilledBySegvLeavesAReportWithTheRunsFactsAndTheNextStartOffersIt)
{
    CrashARun();
    ASSERT_EQ(Reports().size(), 1u);
    platform::CrashReport report;
    ASSERT_TRUE(platform::ReadCrashReport(Reports()[0], report));
    EXPECT_EQ(report.signalName, "SIGSEGV");
    EXPECT_EQ(report.facts.application, "Quorin");
    EXPECT_FALSE(report.facts.version.empty());
    EXPECT_NE(report.facts.uploadAddress.find("127.0.0.1"), std::string::npos) << report.facts.uploadAddress;
    ASSERT_EQ(report.facts.files.size(), 9u);
    EXPECT_EQ(report.facts.files[1],
              std::make_pair(platform::ProgramDirectory() + "1040PrepModuleInfo16.ini", std::string("1040 INI")));
    EXPECT_EQ(report.facts.files[5].second, "1120S INI");
    EXPECT_EQ(report.facts.files[8].second, "Client Data Log File");
    EXPECT_EQ(report.facts.values.at(0).first, "ComputerName");

    // The one road of every answer: the question names what goes.
    TestSupport::PromptScript prompts;
    prompts.Expect(ProgramCrashReport::kQuestion, platform::IDNO);
    EXPECT_EQ(StartAgain(), 0);
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_NE(prompts.Prompts()[0].text.find("1040 INI"), std::string::npos) << prompts.Prompts()[0].text;
    EXPECT_EQ(prompts.Prompts()[0].text.find("990 INI"), std::string::npos) << "not installed, not sent";
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_FALSE(platform::IsCrashRecorderInstalled());
}

TEST_F(CrashReportInProgram, YesSendsTheReportWithTheFilesThatExistAndRemovesIt)
{
    const std::string log = Tax::GetDatedDataLogPath("ClientData.log", std::time(nullptr));
    fs::create_directories(fs::path(log).parent_path());
    std::ofstream(log) << "opened Smith 2016\n";
    CrashARun();
    ASSERT_EQ(Reports().size(), 1u);
    std::string reportText;
    {
        std::ifstream in(Reports()[0]);
        reportText.assign(std::istreambuf_iterator<char>(in), {});
    }

    TestSupport::PromptScript prompts;
    prompts.Expect(ProgramCrashReport::kQuestion, platform::IDYES);
    EXPECT_EQ(StartAgain(), 0);
    ASSERT_EQ(server.RequestCount(), 1u);
    const TestSupport::ReceivedRequest sent = server.LastRequest();
    EXPECT_TRUE(sent.secure);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_NE(sent.Header("Content-Type").find("multipart/form-data"), std::string::npos);
    for (const std::string& part : {reportText, std::string("opened Smith 2016"), std::string("Client Data Log File"),
                                    std::string("1040 INI"), std::string("ComputerName")})
        EXPECT_NE(sent.body.find(part), std::string::npos) << part;
    EXPECT_EQ(sent.body.find("filename=\"990PrepModuleInfo16.ini\""), std::string::npos) << "a file that does not exist is left out";
    EXPECT_TRUE(Reports().empty());
    fs::remove(log);
}

TEST_F(CrashReportInProgram, AnUnreachableServiceKeepsTheReportAndSaysSo)
{
    CrashARun();
    FakeServer gone{FakeServer::Https};
    const std::string address = gone.BaseUrl();
    gone.Stop();
    ServeAt(address);

    {
        TestSupport::PromptScript prompts;
        prompts.Expect(ProgramCrashReport::kQuestion, platform::IDYES);
        prompts.Expect("could not be sent", platform::IDOK);
        EXPECT_EQ(StartAgain(), 0);
    }
    EXPECT_EQ(Reports().size(), 1u);

    // Offered again at the following start, and sent once the service is back.
    ServeAt(server.BaseUrl());
    TestSupport::PromptScript prompts;
    prompts.Expect(ProgramCrashReport::kQuestion, platform::IDYES);
    EXPECT_EQ(StartAgain(), 0);
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_TRUE(Reports().empty());
}

// The question is the start's first: a preparer's tip of the day comes
// after it is answered, never over it.
TEST_F(CrashReportInProgram, TheQuestionComesBeforeTheTipOfTheDay)
{
    CrashARun();
    TestSupport::PromptScript prompts;
    prompts.Expect(ProgramCrashReport::kQuestion, platform::IDNO);
    std::size_t askedBeforeTheTip = 0;
    TestSupport::DialogScript tip;
    tip.Expect("CPrepTipDlg", platform::IDCANCEL,
               [&](platform::ui::Dialog&) { askedBeforeTheTip = prompts.Prompts().size(); });
    EXPECT_EQ(StartAgain([&] { app->WriteProfileInt(Tax::LocalPreparerData::kPreparerSection, "ShowTips", 1); }), 0);
    EXPECT_EQ(tip.Pending(), 0u) << "the tip of the day showed";
    EXPECT_EQ(askedBeforeTheTip, 1u) << "the question was asked before the tip showed";
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CrashReportInProgram, AFolderThatCannotBeMadeEndsTheRunWithTheInstallError)
{
    // A file where the report folder's parent should be.
    const fs::path data = platform::DataHome();
    fs::create_directories(data);
    fs::remove_all(data / "Quorin 2016");
    std::ofstream(data / "Quorin 2016") << "not a folder";
    TestSupport::PromptScript prompts;
    prompts.Expect("Crash Reports", platform::IDOK);
    // The loop does not run, so nothing need end it.
    EXPECT_EQ(app->Run(), 1);
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].caption, ProgramCrashReport::kInstallErrorCaption);
    EXPECT_FALSE(platform::IsCrashRecorderInstalled());
    fs::remove(data / "Quorin 2016");
}

}  // namespace
