// The product feature model beside the program, read at start-up: a command
// whose feature the model gives other editions only shows the feature notice
// instead of running, and the edition that lists it runs it.

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "foundation/constants/CommandIds.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/support/QtApp.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"

namespace {

using InterviewProgramTest::InterviewProgram;

class FeatureModelInTheProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    // A practice with its preparer, as every start of the program meets it.
    void BeforeStart() override
    {
        ASSERT_EQ(SeededPracticeTest::SeedOwnPractice(*app, startTip), "");
    }

    // The model lists custom printing for one edition only.
    void WriteModel(int customPrintEdition, int runningEdition)
    {
        std::ofstream out(program / "TaxFeatures.txt", std::ios::binary | std::ios::trunc);
        out << R"({"editions":[{"edition":)" << runningEdition << R"(,"features":["BRIGHTPATH"]},)"
            << R"({"edition":)" << customPrintEdition << R"(,"features":["PRINTCUSTOMREPORT"]}]})";
    }

    std::unique_ptr<TestSupport::DialogScript> startTip;
};

TEST_F(FeatureModelInTheProgram, AFeatureOfAnotherEditionShowsTheNoticeInsteadOfRunning)
{
    const int edition = theModuleManager.GetProductInfo()->getEdition();
    WriteModel(edition + 100, edition);
    RestartProgram([&] {
        // The old script goes first: each puts back the responder it found.
        startTip.reset();
        startTip = SeededPracticeTest::CancelStartTip();
    });
    EXPECT_EQ(startTip->Pending(), 0u) << "the restart's tip of the day";
    ASSERT_TRUE(app->Program().StartupServices().IsFeatureInEdition("BRIGHTPATH")) << "the model was read";
    EXPECT_EQ(app->Settings().guidanceEnabled, 1);
    EXPECT_FALSE(app->Program().StartupServices().IsFeatureInEdition("PRINTCUSTOMREPORT"));
    NewReturn();

    TestSupport::PromptScript noMessage;
    {
        TestSupport::DialogScript dialogs;
        dialogs.Expect("CPlanningDlg", platform::IDCANCEL);
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::CustomPrint, 0);
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u) << "File > Custom Print showed the feature notice";
        // Whoever asks for the feature gets the notice and a no.
        dialogs.Expect("CPlanningDlg", platform::IDCANCEL);
        EXPECT_FALSE(app->Online().FeatureAvailable("PRINTCUSTOMREPORT"));
        EXPECT_EQ(dialogs.Pending(), 0u);
    }

    // Listed for the running edition, the feature is offered without a notice;
    // a feature the model does not name stays with the feature switches.
    WriteModel(edition, edition);
    app->Program().StartupServices().LoadProductFeatures();
    TestSupport::DialogScript none;
    EXPECT_TRUE(app->Online().FeatureAvailable("PRINTCUSTOMREPORT"));
    EXPECT_TRUE(app->Online().FeatureAvailable("DEPRREPORT"));
    EXPECT_EQ(none.Pending(), 0u);
    EXPECT_TRUE(noMessage.Prompts().empty());
    std::filesystem::remove(program / "TaxFeatures.txt");
    app->Program().StartupServices().LoadProductFeatures();
}

}  // namespace
