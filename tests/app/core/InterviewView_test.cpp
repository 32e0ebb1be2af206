// The interview in the running program: the real main window with the
// program's classes and the stand-in 1040 modules, offscreen, driven by
// clicks on the interview view's buttons.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QCoreApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <json/json.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/core/CTaxApp.h"
#include "foundation/constants/CommandIds.h"
#include "app/program/ProgramEfile.h"
#include "app/program/ProgramEfileStatus.h"
#include "app/program/ProgramClasses.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "efile/attachments/MefAttachments.h"
#include "efile/device/DeviceIdentifier.h"
#include "efileui/center/CEFileCenterDlg.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/CTaxBrowserDlg.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/FileOps.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/StandardIds.h"
#include "practice/services/PreparerData.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "taxmodules/engine/Catalog.h"
#include "taxmodules/gen/DatWriter.h"
#include "tests/app/core/AppTestSupport.h"
#include "online/updates/ui/CHTTPTransferDlg.h"
#include "tests/support/DialogScript.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/FakeServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"
#include "view/controls/DialogControls.h"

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
    EXPECT_EQ(AsciiUpper(last->question->FullName()), "IV_USINTERVIEW_STEP1");

    // The address, the dependents (none), then the filing status: a joint
    // return leads to the spouse's question.
    Enter("USWTPINFO", "FilingStatus", "Married filing jointly");
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_ADDRESS");
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP2");
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_FILINGSTATUS");
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_SPOUSE");

    // Back returns to the filing status; another answer takes the other way.
    Click(Interview()->BackButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_FILINGSTATUS");
    EXPECT_NE(Interview()->PageHost().Html().find("Your filing status"), std::string::npos);
    Enter("USWTPINFO", "FilingStatus", "Single");
    Enter("USF1040", "ExemptSpouse", "");
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP3");
    for (const char* back : {"IV_USINTERVIEW_FILINGSTATUS", "IV_USINTERVIEW_STEP2", "IV_USINTERVIEW_ADDRESS",
                             "IV_USINTERVIEW_STEP1"}) {
        Click(Interview()->BackButton());
        EXPECT_EQ(Shown(), back);
    }
}

TEST_F(InterviewInTheProgram, TheRenderedQuestionCarriesTheFieldsCurrentValues)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    Enter("USWTPINFO", "TaxpayerFName", "Ann & Co");
    app->Views().GotoInterviewQuestion("IV_USInterview", "Step1");
    const std::string html = Interview()->PageHost().Html();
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
    app->Views().GotoInterviewQuestion("IV_USInterview", "W2Review");
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2REVIEW");
    std::string html = Interview()->PageHost().Html();
    EXPECT_NE(html.find("<qr-copylist form=\"USDW2\" add-target=\"IV_USInterview_W2Entry\""), std::string::npos)
        << html;
    EXPECT_NE(html.find("{\"desc\":\"Federal - Acme &amp; Sons\",\"copyindex\":\"1\",\"copyid\":\"1\"}"),
              std::string::npos)
        << html;

    app->Views().GotoInterviewQuestion("AD_USReview", "Red1");
    ASSERT_EQ(Shown(), "AD_USREVIEW_RED1");
    html = Interview()->PageHost().Html();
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
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_ADDRESS");
    const int visited = theInterviewManager.GetRollbackCount();

    TestSupport::LogCapture log;
    app->Views().GotoInterviewQuestion("IV_US/../Step", "Step1");
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_ADDRESS");
    EXPECT_EQ(theInterviewManager.GetRollbackCount(), visited);
    EXPECT_TRUE(log.Contains("refused the script name")) << log.Dump();
    EXPECT_TRUE(log.Contains("InterviewManager::LoadQuestion could not load")) << log.Dump();

    // The next Continue goes on from the question on screen.
    Click(Interview()->ContinueButton());
    EXPECT_NE(Shown(), "IV_USINTERVIEW_ADDRESS");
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
    app->Views().GotoInterviewQuestion("IV_USExtension", "FileFEDERAL");
    ASSERT_EQ(Shown(), "IV_USEXTENSION_FILEFEDERAL");
    Enter("USF4868", "EstTotalTax", "5000");
    Enter("USF4868", "EstPayments", "3000");
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USEXTENSION_PAYMENT") << "a balance is due";
    EXPECT_NE(Interview()->PageHost().Html().find("2,000"), std::string::npos) << Interview()->PageHost().Html();
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USEXTENSION_READY");

    // The stand-in states have no extension form: their question is not
    // there, and the navigation leaves the page as it was.
    TestSupport::LogCapture log;
    app->Views().GotoInterviewQuestion("IV_USExtension", "FileCA");
    EXPECT_EQ(Shown(), "IV_USEXTENSION_READY");
    EXPECT_TRUE(log.Contains("InterviewManager::LoadQuestion could not load IV_USExtension_FileCA")) << log.Dump();
}

// Once the program has chosen its return type, the W-2 import page checks
// the employer on the page's W-2 with the W-2 import service and shows the
// provider's instructions and help, not the fallback texts.
TEST_F(InterviewInTheProgram, TheW2ImportPageShowsTheProvidersTextsOnceATypeIsChosen)
{
    TestSupport::FakeServer server{TestSupport::FakeServer::Https};
    TestSupport::TrustFakeServers trust;
    app->WriteProfileString("SERVICEADDRESS", "45", server.BaseUrl());
    server.Answer("POST", "/quorinapi/W2Import/IsEinValid",
                  TestSupport::FakeReply::Json(
                      R"({"foundEin":true,"providers":[{"helpInfo":{"url":"https://help.test/?a&b"},)"
                      R"("channels":[{"authenticationInfo":{"instructionText":"Sign in with your payroll login",)"
                      R"("authenticationMapping":[{"authenticationText":"Employer EIN"}]},)"
                      R"("entityTypes":[{"type":"W2"}]}]}]})"));

    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_NE(theModuleManager.GetProductInfo(), nullptr);
    EXPECT_TRUE(theModuleManager.GetProductInfo()->is1040()) << "a return type is chosen";
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USDW2"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    Enter("USDW2", "EmpName", "Acme");
    Enter("USDW2", "EIN", "12-3456789");
    app->Views().GotoInterviewQuestion("IV_USInterview", "W2Import");
    ASSERT_EQ(Shown(), "IV_USINTERVIEW_W2IMPORT");
    const std::string html = Interview()->PageHost().Html();
    EXPECT_NE(html.find("Sign in with your payroll login"), std::string::npos) << html;
    EXPECT_NE(html.find("https://help.test/?a&amp;b"), std::string::npos) << html;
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
    app->Views().GotoInterviewQuestion("IV_USSTEP7", "ReadyToFile");
    ASSERT_EQ(Shown(), "IV_USSTEP7_READYTOFILE");
    std::string html = Interview()->PageHost().Html();
    // Nothing chosen yet: the print list still offers the federal return's
    // own forms, and no fee is mentioned.
    EXPECT_NE(html.find("\"Federal Return\":[\"|FEDERAL|1|Form 1040|USF1040\""), std::string::npos) << html;
    EXPECT_EQ(html.find("A filing fee applies"), std::string::npos) << html;

    Enter("USWEFOPTIONS", "Fed", "X");
    ICalcField* fee = forms->GetNameValuePair("EFFee");
    ASSERT_NE(fee, nullptr);
    ASSERT_NE(fee->SetText("25.00"), 0);
    fee->Commit();
    app->Views().GotoInterviewQuestion("IV_USSTEP7", "ReadyToFile");
    html = Interview()->PageHost().Html();
    EXPECT_NE(html.find("\"Federal Return\":[\"|FEDERAL|1|Form 1040|USF1040\""), std::string::npos) << html;
    EXPECT_NE(html.find("A filing fee applies"), std::string::npos) << html;
}

// Filing from the running program: the filing page's Submit button sends a
// 1040 with New York through the fake e-file services.
class FilingInTheProgram : public InterviewInTheProgram {
protected:
    void SetUp() override
    {
        InterviewInTheProgram::SetUp();
        if (IsSkipped()) return;
        app->WriteProfileString("SERVICEADDRESS", "22", transfer.BaseUrl());
        app->WriteProfileString("SERVICEADDRESS", "19", upload.BaseUrl());
        app->WriteProfileString("SERVICEADDRESS", "45", customers.BaseUrl());
        app->WriteProfileString("SERVICEADDRESS", "34", statusService.BaseUrl());
        statusService.SetFallback(TestSupport::FakeReply::Status(500));
        app->WriteProfileString("SERVICEADDRESS", "21", availability.BaseUrl());
        availability.SetFallback(TestSupport::FakeReply::Text("Online"));
        // The filing page's connection test.
        app->WriteProfileString("SERVICEADDRESS", "38", connectionTest.BaseUrl());
        connectionTest.SetFallback(TestSupport::FakeReply::Json("{}"));
        customers.Answer("GET", "/quorinapi/Quorin/GetClientIpInfo",
                         TestSupport::FakeReply::Json(R"({"IpAddress":"8.8.4.4","IpPort":"6100"})"));
        customers.Answer("POST", "/quorinapi/Quorin/IsReturningOnlineUser", TestSupport::FakeReply::Text("true"));
        folder = TestSupport::MakeTempDir("filing");
        app->WriteProfileString("MASTERFORM", "PrepEFilePath", (folder / "efiles").string() + "/");
    }

    // A 1040 with New York, both chosen for e-filing, a PDF statement
    // attached, saved to its file.
    void PrepareReturn()
    {
        NewReturn();
        ASSERT_NE(Interview(), nullptr);
        theModuleManager.FindModule("NY")->SetActive(1);
        IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
        ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USWEFOPTIONS"), CalcModule::AddCopyMode::New, nullptr), nullptr);
        Enter("USWEFOPTIONS", "Fed", "X");
        Enter("USWEFOPTIONS", "NY", "X");
        Enter("USWTPINFO", "TaxpayerSSN", "123-45-6789");
        std::string pdf = "%PDF-1.4\n";
        for (std::uint32_t state = 7; pdf.size() < 8000;) {
            state = state * 1103515245u + 12345u;
            pdf += static_cast<char>(state >> 24);
        }
        const std::string statement = (folder / "statement.pdf").string();
        ASSERT_TRUE(platform::WriteFileAtomically(statement, pdf));
        {
            MefAttachments::MefDesktopAttachmentsMgr attachments(&theModuleManager, &theDataManager,
                                                                 MefAttachments::ModuleSource::ActiveModules, {});
            std::string key;
            ASSERT_EQ(attachments.AddFromFile("FEDERAL", "D1", "0", "Statement", statement, key, true), 0);
        }
        returnPath = (folder / "Filer.qa6").string();
        ASSERT_TRUE(app->GetActiveDocument()->DoSave(returnPath));
        app->Views().GotoInterviewQuestion("IV_USSTEP7", "Submit");
        ASSERT_EQ(Shown(), "IV_USSTEP7_SUBMIT");
        ASSERT_TRUE(Interview()->SubmitButton()->isVisible());
        EXPECT_GE(connectionTest.RequestCount(), 1u) << "the page tested the connection";
    }
    static int FederalInt(const char* name) { return theModuleManager.GetFederalModule()->GetNamedInt(name); }

    TestSupport::TrustFakeServers trust;
    TestSupport::FakeServer transfer{TestSupport::FakeServer::Https};
    TestSupport::FakeServer upload{TestSupport::FakeServer::Https};
    TestSupport::FakeServer customers{TestSupport::FakeServer::Https};
    TestSupport::FakeServer statusService{TestSupport::FakeServer::Https};
    TestSupport::FakeServer availability{TestSupport::FakeServer::Https};
    TestSupport::FakeServer connectionTest{TestSupport::FakeServer::Https};
    fs::path folder;
    std::string returnPath;
};

TEST_F(FilingInTheProgram, SubmitSendsFedAndNewYorkAndTheStatusPageShowsThemReceived)
{
    transfer.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll",
                    TestSupport::FakeReply::Text("Transfer Successful,SUB12345678,FED,2,1,NY,2,1\r\n"));
    statusService.SetFallback(TestSupport::FakeReply::Text(
        "<SimpleStatus><Module><Name>FED</Name><Status>1</Status></Module>"
        "<Module><Name>NY</Name><Status>1</Status></Module></SimpleStatus>"));
    PrepareReturn();
    Click(Interview()->SubmitButton());

    ASSERT_EQ(transfer.RequestCount(), 1u);
    EXPECT_EQ(upload.RequestCount(), 0u);
    EXPECT_EQ(Shown(), "IV_USSTEP7_STATUS");
    const std::string html = Interview()->PageHost().Html();
    const auto federal = html.find("Federal Return Status:");
    const auto newYork = html.find("Return Status:", federal + 1);
    ASSERT_NE(federal, std::string::npos) << html;
    ASSERT_NE(newYork, std::string::npos) << html;
    EXPECT_NE(html.find("Received Return", federal), std::string::npos) << html;
    EXPECT_NE(html.find("Received Return", newYork), std::string::npos) << html;
    EXPECT_NE(html.find("Fix My Return"), std::string::npos) << "the center shows the statuses: " << html;
    EXPECT_EQ(FederalInt("EFiledFinal"), 1);
    EXPECT_EQ(FederalInt("EFileISAPIOK"), 1);

    // The copy is gone, its name never shows the taxpayer number, and the
    // returning-customer answer is kept.
    EXPECT_TRUE(fs::is_empty(folder / "efiles"));
    const std::string body = transfer.LastRequest().body;
    EXPECT_NE(body.find(".efr"), std::string::npos);
    EXPECT_EQ(body.find("123456789"), std::string::npos);
    EXPECT_EQ(std::string(theModuleManager.GetFederalModule()->GetNamedTextString("TrustedCustomerCd")), "1");
    // The address it was submitted from is in the return, and the history.
    CTaxModule* fed = theModuleManager.GetFederalModule();
    EXPECT_EQ(std::string(fed->GetNamedTextString("SubmitReturnIPAddress")), "8.8.4.4");
    EXPECT_EQ(std::string(fed->GetNamedTextString("SubmitReturnFinalIPPortNum")), "6100");
    EXPECT_NE(std::string(fed->GetNamedTextString("EFSubmissionHistory")).find("FED;0;;"), std::string::npos);
    EXPECT_EQ(availability.RequestCount(), 1u);
    // The status service was asked about the return, its number enciphered:
    // once for the statuses the return keeps, once by the status page
    // whether there is a rejection to correct.
    ASSERT_EQ(statusService.RequestCount(), 2u);
    EXPECT_NE(statusService.LastRequest().body.find("<ProductType>1</ProductType>"), std::string::npos);
    EXPECT_EQ(statusService.LastRequest().body.find("123456789"), std::string::npos);
    EXPECT_EQ(statusService.LastRequest().target.find("123456789"), std::string::npos);
}

// Not a returning online user ("True" is no plain yes): the trusted-customer
// code is asked for with the submission's preparer, the PTIN the return is
// signed with, and stored as answered.
TEST_F(FilingInTheProgram, TheTrustedCustomerCodeIsAskedWithTheReturnsPreparer)
{
    struct Case {
        const char* what;
        const char* ptin;
    };
    const Case cases[] = {
        {"a preparer's PTIN on the worksheet", "P07654321"},
        {"no preparer", ""},
    };
    transfer.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll",
                    TestSupport::FakeReply::Text("Transfer Successful,SUB1,FED,2,1,NY,2,1\r\n"));
    customers.Answer("POST", "/quorinapi/Quorin/IsReturningOnlineUser", TestSupport::FakeReply::Text("True"));
    customers.Answer("POST", "/quorinapi/Quorin/TrustedCustomerCode", TestSupport::FakeReply::Text("TC-0042 "));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(PrepareReturn());
        Enter("USWPREPINFO", "PrepPTIN", c.ptin);
        const std::size_t asked = customers.RequestCount();
        Click(Interview()->SubmitButton());
        ASSERT_GT(customers.RequestCount(), asked);

        std::optional<TestSupport::ReceivedRequest> query;
        for (const TestSupport::ReceivedRequest& request : customers.Requests())
            if (request.path == "/quorinapi/Quorin/TrustedCustomerCode") query = request;
        ASSERT_TRUE(query.has_value());
        Json::Value body;
        std::string error;
        const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
        ASSERT_TRUE(reader->parse(query->body.data(), query->body.data() + query->body.size(), &body, &error))
            << query->body;
        ASSERT_TRUE(body["PrepId"].isString()) << query->body;
        EXPECT_EQ(body["PrepId"].asString(), c.ptin);
        EXPECT_EQ(body["ProductType"], Json::Value(1));
        EXPECT_EQ(body["TaxYear"], Json::Value(2015));
        EXPECT_EQ(body["Tin"], Json::Value("123456789"));
        EXPECT_EQ(std::string(theModuleManager.GetFederalModule()->GetNamedTextString("TrustedCustomerCd")),
                  "TC-0042 ");
    }
}

// The program's own submission environment, installed by its start-up: a
// submission stores the public address it goes out from (service 45's
// answer), the program's version (major in the high half, minor in the low)
// and the federal module's filing instructions from the program folder.
TEST_F(FilingInTheProgram, ASubmissionStoresTheAddressTheVersionAndTheFilingInstructions)
{
    const std::string kInstructions = "<p>Mail Form 8453 by April 18.</p>";
    std::string error;
    ASSERT_TRUE(TaxModulesGen::DatWriter::Write(
        Engine::Catalog{}, (program / "1040_FEDERAL INSTRUCTIONS.DAT").string(), error,
        {{"FILE_USWEFFILINGINST", {kInstructions.begin(), kInstructions.end()}}}))
        << error;
    transfer.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll",
                    TestSupport::FakeReply::Text("Transfer Successful,SUB12345678,FED,2,1,NY,2,1\r\n"));
    PrepareReturn();
    Click(Interview()->SubmitButton());
    ASSERT_EQ(transfer.RequestCount(), 1u);

    Tax::xstring address;
    theDataManager.GetString("IP_ADDRESS", address);
    EXPECT_STREQ(address.c_str(), "8.8.4.4");
    Tax::xstring version;
    theDataManager.GetString("EXE_VERSION", version);
    EXPECT_EQ(std::string(version.c_str()),
              std::to_string((QUORIN_VERSION_MAJOR << 16) | QUORIN_VERSION_MINOR));
    std::vector<unsigned char> instructions;
    theDataManager.GetData("EF_USWEFFILINGINST", instructions);
    EXPECT_NE(std::string(instructions.begin(), instructions.end()).find("Mail Form 8453 by April 18."),
              std::string::npos);
}

// A new return records this computer's device; an opened one also records
// the address service 45 gave this session (asked while a submission went
// out), with the port it came from.
TEST_F(FilingInTheProgram, OpeningAReturnRecordsTheDeviceAndTheSessionsAddress)
{
    const auto fraud = [](const char* field) {
        return std::string(FormLocator(&theModuleManager, "USWFRAUD", 1).GetText(field, 0).c_str());
    };
    transfer.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll",
                    TestSupport::FakeReply::Text("Transfer Successful,SUB12345678,FED,2,1,NY,2,1\r\n"));
    PrepareReturn();
    EXPECT_EQ(fraud("DeviceID1"), DeviceIdentifier::Get());
    EXPECT_FALSE(fraud("CreateDeviceIDTimeStamp1").empty());
    Click(Interview()->SubmitButton());
    ASSERT_EQ(transfer.RequestCount(), 1u);

    ASSERT_NE(app->OpenDocumentFile(returnPath), nullptr);
    EXPECT_EQ(fraud("DeviceID1"), DeviceIdentifier::Get());
    EXPECT_EQ(fraud("DeviceID2"), "") << "the same device keeps its slot";
    EXPECT_EQ(fraud("IPAdd1"), "8.8.4.4");
    EXPECT_EQ(fraud("CreateIPPort1"), "6100");
}

// The status service rejects the federal return: the status page names the
// rejection and shows its errors; New York stays received.
TEST_F(FilingInTheProgram, TheStatusPageShowsTheRejectionsErrors)
{
    transfer.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll",
                    TestSupport::FakeReply::Text("Transfer Successful,SUB12345678,FED,2,1,NY,2,1\r\n"));
    statusService.SetFallback(TestSupport::FakeReply::Text(
        "<SimpleStatus><Module><Name>FED</Name><Status>9</Status>"
        "<CCError><ErrorCode>IND-031-04</ErrorCode><ErrorDesc>The prior-year AGI & PIN do not match.</ErrorDesc>"
        "</CCError></Module><Module><Name>NY</Name><Status>1</Status></Module></SimpleStatus>"));
    PrepareReturn();
    Click(Interview()->SubmitButton());

    ASSERT_EQ(Shown(), "IV_USSTEP7_STATUS");
    const std::string html = Interview()->PageHost().Html();
    const auto federal = html.find("Federal Return Status:");
    const auto newYork = html.find("New York Return Status:");
    ASSERT_NE(federal, std::string::npos) << html;
    ASSERT_NE(newYork, std::string::npos) << html;
    const auto rejected = html.find("Rejected", federal);
    EXPECT_LT(rejected, newYork) << html;
    EXPECT_NE(html.find("Received Return", newYork), std::string::npos) << html;
    EXPECT_NE(html.find("IND-031-04: The prior-year AGI &amp; PIN do not match."), std::string::npos) << html;
    EXPECT_NE(html.find("Fix My Return"), std::string::npos) << "a rejection to correct: " << html;
    EXPECT_EQ(FederalInt("FedEFStatus"), 9);
    EXPECT_EQ(FederalInt("EFiledFinal"), 1) << "the return went out";

    // The service answering nothing usable leaves what the return knows.
    statusService.SetFallback(TestSupport::FakeReply::Status(500));
    EXPECT_FALSE(ProgramEfileStatus::RefreshStatuses(theModuleManager));
    EXPECT_EQ(FederalInt("FedEFStatus"), 9);
}

// With the transfer service reporting itself offline, the file goes by the
// upload at once.
TEST_F(FilingInTheProgram, AnOfflineTransferServiceIsNotAsked)
{
    availability.SetFallback(TestSupport::FakeReply::Text("offline"));
    transfer.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll",
                    TestSupport::FakeReply::Text("Transfer Successful,SUB1,FED,2,1,NY,2,1"));
    upload.SetFallback(TestSupport::FakeReply::Status(201));
    PrepareReturn();
    TestSupport::DialogScript dialogs;
    dialogs.Expect("CHTTPTransferDlg", platform::IDOK, [&](platform::ui::Dialog& dialog) {
        QTest::mouseClick(Controls::FindControlAs<QPushButton>(&dialog, CHTTPTransferDlg::kTransferButton),
                          Qt::LeftButton);
    });
    Click(Interview()->SubmitButton());
    EXPECT_EQ(transfer.RequestCount(), 0u);
    EXPECT_GE(upload.RequestCount(), 1u);
    EXPECT_EQ(FederalInt("EFileFTPOK"), 1);
}

// Submit later puts the scrubbed copy into the client data folder's send
// folder, where the preparer's batch (Preparer > Submit Client E-files)
// finds it; the functions of parts not built say so.
TEST_F(FilingInTheProgram, SubmitLaterAndTheFunctionsNotBuiltYet)
{
    ASSERT_NO_FATAL_FAILURE(PrepareReturn());
    app->WriteProfileString("MASTERFORM", "PREPDATAPATH", (folder / "clients").string() + "/");
    TestSupport::PromptScript prompts;
    prompts.Expect("then choose Submit Client E-files.", platform::IDOK);
    ProgramEfile::OnPageButton(*app, *Interview(), "IDC_TRANSEFFILELATER", "");
    EXPECT_EQ(transfer.RequestCount(), 0u);
    EXPECT_EQ(FederalInt("EFileFTPOK"), 1);
    EXPECT_EQ(FederalInt("EFiledFinal"), 1) << "marked filed: its e-file waits for the batch";
    const fs::path send = folder / "clients" / "SEND";
    ASSERT_TRUE(fs::is_directory(send));
    EXPECT_EQ(fs::status(send).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(folder / "efiles" / "Send")) << "one send folder, the batch's";
    std::vector<std::string> sent;
    for (const auto& entry : fs::directory_iterator(send))
        sent.push_back(entry.path().filename().string());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().rfind("1040_", 0), 0u);
    EXPECT_EQ(sent.front().find("123456789"), std::string::npos);
    EXPECT_EQ(fs::status(send / sent.front()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // No status answer: nothing to correct, and the user is told so.
    prompts.Expect("There are no rejection errors to correct for this return.", platform::IDOK);
    ProgramEfile::OnPageButton(*app, *Interview(), "IDC_CORRECTIONCENTER", "");
    EXPECT_EQ(prompts.Pending(), 0u) << "every message was shown";
    {
        // The E-File Center opens; closed, it runs nothing.
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<EfileCenter::CEFileCenterDlg>(platform::IDOK);
        app->OnCmdMsg(ProgramCommand::EfileCenterButton, platform::ui::CmdCode::Command, nullptr);
        EXPECT_EQ(dialogs.Pending(), 0u);
    }

    // The alternate upload site learns where the e-file is, by its name.
    prompts.ExpectOpen("ASPUPLOAD");
    ProgramEfile::OnPageButton(*app, *Interview(), "IDC_ASPUPLOAD", "");
    ASSERT_FALSE(prompts.Prompts().empty());
    const std::string opened = prompts.Prompts().back().text;
    EXPECT_NE(opened.find("&path="), std::string::npos) << opened;
    EXPECT_NE(opened.find("_6_FEDNY.efr"), std::string::npos) << opened;
    EXPECT_EQ(opened.find("123456789"), std::string::npos) << opened;

    // The state e-file command leads into the e-file step.
    QAction* state = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), 3633);
    ASSERT_NE(state, nullptr);
    state->trigger();
    Pump();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP6PREP");
}

// Submitting from an extension question files only with the federal return
// chosen; otherwise the failure is recorded and nothing is sent.
TEST_F(FilingInTheProgram, AnExtensionNeedsTheFederalReturnChosen)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    theModuleManager.FindModule("NY")->SetActive(1);
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USWEFOPTIONS"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    Enter("USWEFOPTIONS", "NY", "X");
    app->Views().GotoInterviewQuestion("IV_USExtension", "FileFEDERAL");
    ASSERT_EQ(Shown(), "IV_USEXTENSION_FILEFEDERAL");
    ProgramEfile::OnPageButton(*app, *Interview(), "IDC_CREATEEFFILE", "");
    EXPECT_EQ(FederalInt("EFileExtension"), 1);
    EXPECT_EQ(FederalInt("EfileFail"), 1) << "a state alone files no extension";
    EXPECT_EQ(transfer.RequestCount(), 0u);
    EXPECT_EQ(upload.RequestCount(), 0u);
}

// The interview's attachment questions ask the return's record and the
// modules' attachment lists: a required attachment of the federal return
// shows on the filing page.
TEST_F(FilingInTheProgram, TheFilingPageAsksForRequiredAttachments)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USWEFOPTIONS"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    Enter("USWEFOPTIONS", "Fed", "X");
    const char* note = "Your return needs PDF attachments";
    app->Views().GotoInterviewQuestion("IV_USSTEP7", "ReadyToFile");
    ASSERT_EQ(Shown(), "IV_USSTEP7_READYTOFILE");
    EXPECT_EQ(Interview()->PageHost().Html().find(note), std::string::npos) << "nothing required yet";

    ICalcField* required = forms->GetNameValuePair("RequiredAttachments");
    ASSERT_NE(required, nullptr);
    ASSERT_NE(required->SetText("D1;Form8332;Release of claim;Attach the signed form"), 0);
    required->Commit();
    app->Views().GotoInterviewQuestion("IV_USSTEP7", "ReadyToFile");
    EXPECT_NE(Interview()->PageHost().Html().find(note), std::string::npos) << Interview()->PageHost().Html();

    // Not filing the federal return: its attachments are not asked for.
    Enter("USWEFOPTIONS", "Fed", "");
    app->Views().GotoInterviewQuestion("IV_USSTEP7", "ReadyToFile");
    EXPECT_EQ(Interview()->PageHost().Html().find(note), std::string::npos);
}

TEST_F(FilingInTheProgram, WithTheTransferServiceDownTheUploadDeliversTheFile)
{
    transfer.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll", TestSupport::FakeReply::Status(500));
    upload.SetFallback(TestSupport::FakeReply::Status(201));
    PrepareReturn();
    TestSupport::DialogScript dialogs;
    bool progressShown = false;
    dialogs.Expect("CHTTPTransferDlg", platform::IDOK, [&](platform::ui::Dialog& dialog) {
        progressShown = dynamic_cast<CHTTPTransferDlg&>(dialog).Progress() != nullptr;
        QTest::mouseClick(Controls::FindControlAs<QPushButton>(&dialog, CHTTPTransferDlg::kTransferButton),
                          Qt::LeftButton);
    });
    Click(Interview()->SubmitButton());

    EXPECT_TRUE(progressShown);
    EXPECT_EQ(dialogs.Shown(), std::vector<std::string>{"CHTTPTransferDlg"});
    ASSERT_GE(upload.RequestCount(), 1u);
    const TestSupport::ReceivedRequest delivered = upload.LastRequest();
    EXPECT_EQ(delivered.method, "PUT");
    EXPECT_EQ(delivered.path.rfind("/effiles/2016_Efiles/1040_", 0), 0u) << delivered.path;
    EXPECT_EQ(delivered.path.find("123456789"), std::string::npos) << delivered.path;
    EXPECT_TRUE(delivered.body.rfind("Quorin Encrypted Data 15E", 0) == 0);
    EXPECT_EQ(FederalInt("EFileFTPOK"), 1);
    EXPECT_EQ(FederalInt("EFiledFinal"), 1);
    EXPECT_EQ(Shown(), "IV_USSTEP7_STATUS");
}

TEST_F(FilingInTheProgram, AFailedSubmissionLeavesTheReturnAndItsFileAsTheyWere)
{
    // The file as it is while the transfer service is asked: the Submit
    // button has saved the return before it.
    std::string atTransfer;
    transfer.SetHandler([&](const TestSupport::ReceivedRequest&) -> std::optional<TestSupport::FakeReply> {
        atTransfer = platform::ReadWholeFile(returnPath).value_or("");
        return TestSupport::FakeReply::Text("Transfer Successful,SUB1,FED,2,1,CA,2,1");
    });
    PrepareReturn();
    TestSupport::PromptScript prompts;
    prompts.Expect("could not be read", platform::IDOK);
    Click(Interview()->SubmitButton());

    EXPECT_EQ(Shown(), "IV_USSTEP7_SUBMIT") << "the page stays for another try";
    EXPECT_EQ(FederalInt("EFiledFinal"), 0);
    EXPECT_EQ(FederalInt("EFileISAPIOK"), 0);
    EXPECT_EQ(FederalInt("SubmittedFedRet"), 0);
    EXPECT_EQ(upload.RequestCount(), 0u);
    EXPECT_TRUE(fs::is_empty(folder / "efiles"));
    ASSERT_FALSE(atTransfer.empty());
    EXPECT_TRUE(platform::ReadWholeFile(returnPath).value_or("") == atTransfer) << "the file is not written again";
}

// The filing commands of the Return menu, chosen from the menu bar.
TEST_F(FilingInTheProgram, TheReturnMenusFilingCommands)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    QAction* fileElectronically = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), 32789);
    ASSERT_NE(fileElectronically, nullptr);
    fileElectronically->trigger();
    Pump();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_STEP6PREP");
    EXPECT_EQ(FederalInt("EFAlerted"), 1);
    EXPECT_EQ(FederalInt("PiggyBackN"), 1);
    // The filing step's first page goes on to the choice of returns to e-file.
    Click(Interview()->ContinueButton());
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_FILERETURN");

    QAction* paper = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), 32788);
    ASSERT_NE(paper, nullptr);
    paper->trigger();
    Pump();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_PAPER");

    // The status lookup: the taxpayer number in the body only, a 404
    // answered with the not-found page.
    TestSupport::FakeServer status{TestSupport::FakeServer::Https};
    app->WriteProfileString("SERVICEADDRESS", "51", status.BaseUrl());
    status.Answer("POST", "/quorinapi/api/secureproxy/efstatuslookup/0", TestSupport::FakeReply::Status(404));
    Enter("USWTPINFO", "TaxpayerSSN", "123-45-6789");
    Enter("USWTPINFO", "TaxpayerLName", "Filer");
    std::string shownPage;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CTaxBrowserDlg>(platform::IDCANCEL, [&](CTaxBrowserDlg& dialog) {
        shownPage = dialog.m_strHtml;
        EXPECT_EQ(dialog.m_strTitle, "Check E-file Return Status");
    });
    QAction* check = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), 3486);
    ASSERT_NE(check, nullptr);
    check->trigger();
    Pump();
    ASSERT_EQ(status.RequestCount(), 1u);
    EXPECT_EQ(status.LastRequest().body,
              "{\"Ssn\": \"123456789\", \"ZipCode\": \"\", \"LastName\": \"Filer\", \"ProductType\": 1, "
              "\"Year\": 2016, \"Source\": \"Desktop\"}");
    EXPECT_EQ(status.LastRequest().target.find("123"), std::string::npos);
    EXPECT_NE(shownPage.find("An electronically filed return was not found."), std::string::npos) << shownPage;

    // The service out of reach: the message, no page.
    status.Stop();
    TestSupport::PromptScript prompts;
    prompts.Expect("Unable to check efile status at this time", platform::IDOK);
    check->trigger();
    Pump();
}

}  // namespace
