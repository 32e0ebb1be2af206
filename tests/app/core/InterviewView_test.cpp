// The interview in the running program: the real main window with the
// program's classes and the stand-in 1040 modules, offscreen, driven by
// clicks on the interview view's buttons.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/core/ProgramClasses.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "interview/qrml/W2ProviderDirectory.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/StandardIds.h"
#include "practice/services/PreparerData.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/app/core/AppTestSupport.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/FakeServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

using InterviewProgramTest::InterviewProgram;

class InterviewInTheProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
};

TEST_F(InterviewInTheProgram, ANewReturnStartsAtStepOneAndContinueFollowsTheAnswers)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr) << "a new return opens in the interview";
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
    EXPECT_NE(Interview()->GetText().find("IV_USInterview_Step1"), std::string::npos) << Interview()->GetText();
    EXPECT_FALSE(Interview()->BackButton()->isEnabled()) << "nothing to go back to";
    // The history records the question the manager showed.
    ASSERT_GE(theInterviewManager.GetHistoryCount(), 1);
    const InterviewHistoryEntry* last = theInterviewManager.GetHistoryAt(theInterviewManager.GetHistoryCount() - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->kind, InterviewHistoryEntry::kQuestion);
    EXPECT_EQ(InterviewScript::Upper(last->question->FullName()), "IV_USINTERVIEW_STEP1");

    // A joint return: the filing-status question leads to the spouse's.
    Enter("USWTPINFO", "FilingStatus", "Married filing jointly");
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_FILINGSTATUS");
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_SPOUSE");

    // Back returns to the filing status; another answer takes the other way.
    Click(Interview()->BackButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_FILINGSTATUS");
    EXPECT_NE(Interview()->GetPageHtml().find("Your filing status"), std::string::npos);
    Enter("USWTPINFO", "FilingStatus", "Single");
    Enter("USF1040", "ExemptSpouse", "");
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_ADDRESS");
    Click(Interview()->BackButton());
    Click(Interview()->BackButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
}

TEST_F(InterviewInTheProgram, TheRenderedQuestionCarriesTheFieldsCurrentValues)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    Enter("USWTPINFO", "TaxpayerFName", "Ann & Co");
    app->GotoInterviewQuestion("IV_USInterview", "Step1");
    const std::string html = Interview()->GetPageHtml();
    EXPECT_NE(html.find("<qr-input form-field=\"USWTPINFO.TaxpayerFName\""), std::string::npos) << html;
    EXPECT_NE(html.find("\"curval\":\"Ann &amp; Co\""), std::string::npos) << "the value, escaped: " << html;
}

// The W-2 review page lists the return's W-2s, and a review alert's title
// carries its category in place of the script's prefix.
TEST_F(InterviewInTheProgram, CopyListsAndAlertTitlesOnThePage)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USDW2"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    Enter("USDW2", "EmpName", "Acme & Sons");
    app->GotoInterviewQuestion("IV_USInterview", "W2Review");
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2REVIEW");
    std::string html = Interview()->GetPageHtml();
    EXPECT_NE(html.find("<qr-copylist form=\"USDW2\" add-target=\"IV_USInterview_W2Entry\""), std::string::npos)
        << html;
    EXPECT_NE(html.find("{\"desc\":\"Federal - Acme &amp; Sons\",\"copyindex\":\"1\",\"copyid\":\"1\"}"),
              std::string::npos)
        << html;

    app->GotoInterviewQuestion("AD_USReview", "Red1");
    ASSERT_EQ(Shown(), "AD_USREVIEW_RED1");
    html = Interview()->GetPageHtml();
    EXPECT_NE(html.find("<qr-title><qr-image source=\"icon-alert-error\"></qr-image>Error or Omission: "
                        "Your social security number is missing</qr-title>"),
              std::string::npos)
        << html;
}

TEST_F(InterviewInTheProgram, AFailedLoadKeepsTheQuestionOnScreenAndLogs)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    Click(Interview()->ContinueButton());
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_FILINGSTATUS");
    const int visited = theInterviewManager.GetRollbackCount();

    TestSupport::LogCapture log;
    app->GotoInterviewQuestion("IV_US/../Step", "Step1");
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_FILINGSTATUS");
    EXPECT_EQ(theInterviewManager.GetRollbackCount(), visited);
    EXPECT_TRUE(log.Contains("refused the script name")) << log.Dump();
    EXPECT_TRUE(log.Contains("InterviewManager::LoadQuestion could not load")) << log.Dump();

    // The next Continue goes on from the question on screen.
    Click(Interview()->ContinueButton());
    EXPECT_NE(Shown(), "IV_USINTERVIEW_FILINGSTATUS");
    EXPECT_FALSE(Shown().empty());
}

TEST_F(InterviewInTheProgram, WelcomeBackIsShownOnceAndLeadsIntoTheInterview)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    Click(Interview()->ContinueButton());
    const int history = theInterviewManager.GetHistoryCount();
    app->ShowWelcomeBack();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_WELCOMEBACKDESKTOP");
    ASSERT_NE(theInterviewManager.GetWelcomeBack(), nullptr) << "kept in its own slot";
    EXPECT_EQ(theInterviewManager.GetHistoryCount(), history) << "and out of the history";
    // Shown already: asking again changes nothing.
    app->ShowWelcomeBack();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_WELCOMEBACKDESKTOP");
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP1");
}

TEST_F(InterviewInTheProgram, TheExtensionQuestionsWorkOnForm4868)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    app->GotoInterviewQuestion("IV_USExtension", "FileFEDERAL");
    ASSERT_EQ(Shown(), "IV_USEXTENSION_FILEFEDERAL");
    Enter("USF4868", "EstTotalTax", "5000");
    Enter("USF4868", "EstPayments", "3000");
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USEXTENSION_PAYMENT") << "a balance is due";
    EXPECT_NE(Interview()->GetPageHtml().find("2,000"), std::string::npos) << Interview()->GetPageHtml();
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USEXTENSION_READY");

    // The stand-in states have no extension form: their question is not
    // there, and the navigation leaves the page as it was.
    TestSupport::LogCapture log;
    app->GotoInterviewQuestion("IV_USExtension", "FileCA");
    EXPECT_EQ(Shown(), "IV_USEXTENSION_READY");
    EXPECT_TRUE(log.Contains("InterviewManager::LoadQuestion could not load IV_USExtension_FileCA")) << log.Dump();
}

// Once the program has chosen its return type, the W-2 import page asks the
// W-2 provider service for the employer on the page's W-2 and shows the
// provider's instructions and help, not the fallback texts.
TEST_F(InterviewInTheProgram, TheW2ImportPageShowsTheProvidersTextsOnceATypeIsChosen)
{
    TestSupport::FakeServer server{TestSupport::FakeServer::Https};
    TestSupport::TrustFakeServers trust;
    app->WriteProfileString("SERVICEADDRESS", "45", server.BaseUrl());
    server.Answer("POST", "/quorinapi/W2Import/IsEinValid",
                  TestSupport::FakeReply::Json(
                      R"({"foundEin":true,"providers":[{"helpInfo":{"helpText":"Ask payroll & HR"},)"
                      R"("channels":[{"authenticationInfo":{"instructionText":"Sign in with your payroll login",)"
                      R"("authenticationMapping":[{"authenticationText":"Employer EIN"}]},)"
                      R"("entityTypes":[{"type":"W2"}]}]}]})"));
    Quorin::W2ProviderDirectory::Shared().Clear();

    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_NE(theModuleManager.GetProductInfo(), nullptr);
    EXPECT_TRUE(theModuleManager.GetProductInfo()->is1040()) << "a return type is chosen";
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USDW2"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    Enter("USDW2", "EmpName", "Acme");
    Enter("USDW2", "EIN", "12-3456789");
    app->GotoInterviewQuestion("IV_USInterview", "W2Import");
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2IMPORT");
    const std::string html = Interview()->GetPageHtml();
    Quorin::W2ProviderDirectory::Shared().Clear();
    EXPECT_NE(html.find("Sign in with your payroll login"), std::string::npos) << html;
    EXPECT_NE(html.find("Ask payroll &amp; HR"), std::string::npos) << html;
    EXPECT_EQ(html.find("Error Retreiving authentication fields"), std::string::npos) << html;
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.LastRequest().query, "isTest=false&ein=12-3456789&olTaxId=0");
}

// The filing page of the running program reads the return's e-file record:
// the forms of the returns chosen for filing and the fee they owe.
TEST_F(InterviewInTheProgram, TheFilingPageListsTheFormsOfTheReturnsChosenForFiling)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USWEFOPTIONS"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    app->GotoInterviewQuestion("IV_USSTEP7", "ReadyToFile");
    ASSERT_EQ(Shown(), "IV_USSTEP7_READYTOFILE");
    std::string html = Interview()->GetPageHtml();
    EXPECT_EQ(html.find("Federal Return"), std::string::npos) << "nothing chosen yet: " << html;
    EXPECT_EQ(html.find("A filing fee applies"), std::string::npos) << html;

    Enter("USWEFOPTIONS", "Fed", "X");
    ICalcField* fee = forms->GetNameValuePair("EFFee");
    ASSERT_NE(fee, nullptr);
    ASSERT_NE(fee->SetText("25.00"), 0);
    fee->Commit();
    app->GotoInterviewQuestion("IV_USSTEP7", "ReadyToFile");
    html = Interview()->GetPageHtml();
    EXPECT_NE(html.find("{\"Federal Return\":[\"1|USF1040|Form 1040\""), std::string::npos) << html;
    EXPECT_NE(html.find("A filing fee applies"), std::string::npos) << html;
}

}  // namespace
