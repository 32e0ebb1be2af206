// Sending the open return to support in the running program: the real main
// window, started the way the program starts; Ctrl+Alt+Shift+Y opens the
// dialog, a wrong key keeps it open, a good one uploads the saved return to
// the (fake) storage service and says so. The partner buttons of the
// interview reach their services through the main view's page-button seam.
#include <gtest/gtest.h>
#include <json/json.h>

#include <QApplication>
#include <QLineEdit>
#include <fstream>
#include <iterator>

#include "app/program/ProgramEfile.h"
#include "efile/manager/QuorinTransactionManager.h"
#include "foundation/serial/JsonDocument.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "interview/qrml/PrepaidCardEnrollment.h"
#include "online/http/ServerMode.h"
#include "online/support/CSendReturnToSupportDlg.h"
#include "online/support/SupportKey.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeServer.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

// Runs the program's main window against one fake HTTPS server that stands for the services it
// calls. SetUp points the service addresses at that server, and each test registers the replies it
// needs before it triggers the action by keys, by a page button or by a direct call. Dialogs and
// message prompts are answered by scripts that must exist before the action. Afterwards a test
// compares the recorded requests with what was sent and reads the outcome from the return's fields
// or the transaction record.
class SendToSupportInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        InterviewProgram::SetUp();
        // A skip in the base SetUp does not end this one, so it returns here before using the
        // program object.
        if (IsSkipped()) return;
        // These addresses share one server, so a test tells the services apart by request path and
        // its request counts cover them together.
        for (const char* service : {"36", "41", "45", "46"})
            app->WriteProfileString("SERVICEADDRESS", service, server.BaseUrl());
        ServerMode::instance().readAgain();
    }
    void TearDown() override
    {
        InterviewProgram::TearDown();
        // Runs after the base has torn down, so the settings are read as they stand then, not as
        // this test had them.
        ServerMode::instance().readAgain();
    }

    // A member, so it is constructed before SetUp asks for its address and lasts until after
    // TearDown.
    FakeServer server{FakeServer::Https};
    TestSupport::TrustFakeServers trust;
};

TEST_F(SendToSupportInProgram, TheKeysOpenTheDialogAndAGoodKeyUploadsTheOpenReturn)
{
    CMainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    frame->show();
    // Keyboard shortcuts are matched against the active window, so the frame has to be active
    // before the keys are sent.
    QApplication::setActiveWindow(frame);
    Pump();

    const fs::path saved = TestSupport::MakeTempDir("returns") / "Lee.qa6";
    {
        // The inner scope ends this script before the next one is created, so that the file prompt
        // and the later messages are scripted separately.
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
    }
    ASSERT_TRUE(fs::exists(saved));
    // Read in binary mode, because newline translation could change bytes and spoil the later
    // comparison with the upload.
    std::ifstream in(saved, std::ios::binary);
    const std::vector<unsigned char> contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Answers whichever path is asked, so the upload path is checked from the recorded request
    // instead.
    server.SetFallback(FakeReply::Json("{}"));

    TestSupport::DialogScript dialogs;
    // Builds a callback that holds its own copy of the key, since it runs only when the dialog
    // opens, after the argument passed here is gone.
    auto typeKey = [](const std::string& key) {
        return [key](platform::ui::Dialog& d) {
            // A cast to a reference throws if the dialog is of another type, so a wrong dialog
            // cannot be filled in silently.
            dynamic_cast<Quorin::CSendReturnToSupportDlg&>(d).KeyBox()->setText(QString::fromStdString(key));
        };
    };
    // Two expectations for one key press: the first answers the dialog with a key that is refused,
    // the second answers it again while it is still open.
    dialogs.Expect("CSendReturnToSupportDlg", platform::IDOK, typeKey("0123456789ABCDEF0123456789ABCDEF"))
        .Expect("CSendReturnToSupportDlg", platform::IDOK, typeKey(Quorin::MakeSupportKey("CASE-9")));
    TestSupport::PromptScript prompts;
    prompts.Expect("Invalid Key", platform::IDOK).Expect("Return sent to Quorin Support!", platform::IDOK);

    QTest::keyClick(frame, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    Pump();

    EXPECT_EQ(0u, dialogs.Pending()) << "the dialog opened, and stayed open after the wrong key";
    EXPECT_EQ(0u, prompts.Pending());
    // Exactly one request also shows that the refused key sent nothing.
    ASSERT_EQ(1u, server.RequestCount());
    const TestSupport::ReceivedRequest request = server.LastRequest();
    EXPECT_EQ("/s_taxfte/taxFTE.dll/UPLOADSUPPORT", request.path);
    const Tax::JsonDocument body(request.body);
    // The body carries the case text from which the key was made, not the key typed into the box.
    EXPECT_EQ("CASE-9", body.Root()["Key"].asString());
    // Only the file name is sent, without its folder.
    EXPECT_EQ("Lee.qa6", body.Root()["Filename"].asString());
    std::vector<unsigned char> sent;
    Tax::JsonDetail::ReadBytes(body.Root()["Contents"], sent);
    EXPECT_EQ(contents, sent) << "the saved return, byte for byte";
}

// The same keys from the forms view: the dialog opens over the form and a
// good key uploads the saved return.
TEST_F(SendToSupportInProgram, TheKeysWorkFromTheFormsViewToo)
{
    CMainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    frame->show();
    QApplication::setActiveWindow(frame);
    const fs::path saved = TestSupport::MakeTempDir("returns") / "Forms.qa6";
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
    }
    ASSERT_TRUE(fs::exists(saved));
    app->Views().SwitchView(TaxApp::ViewKind::Forms);
    Pump();
    // Makes sure that the view really changed; otherwise the keys would only repeat the previous
    // test.
    ASSERT_TRUE(app->Views().IsFormsViewActive());
    server.SetFallback(FakeReply::Json("{}"));

    TestSupport::DialogScript dialogs;
    dialogs.Expect("CSendReturnToSupportDlg", platform::IDOK, [](platform::ui::Dialog& d) {
        dynamic_cast<Quorin::CSendReturnToSupportDlg&>(d).KeyBox()->setText(
            QString::fromStdString(Quorin::MakeSupportKey("CASE-12")));
    });
    TestSupport::PromptScript prompts;
    prompts.Expect("Return sent to Quorin Support!", platform::IDOK);
    // Keys typed by a user go to the widget with the focus, which may be inside the form, so the
    // press starts there and falls back to the frame when nothing has the focus.
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : frame;
    QTest::keyClick(target, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    Pump();

    EXPECT_EQ(0u, dialogs.Pending()) << "the dialog opened from the forms view";
    EXPECT_EQ(0u, prompts.Pending());
    ASSERT_EQ(1u, server.RequestCount());
    EXPECT_EQ("/s_taxfte/taxFTE.dll/UPLOADSUPPORT", server.LastRequest().path);
    EXPECT_EQ("Forms.qa6", Tax::JsonDocument(server.LastRequest().body).Root()["Filename"].asString());
}

// A return filed with the audit-assistance add-on is enrolled on the way to
// the submission, and its item keeps the enrolment id.
TEST_F(SendToSupportInProgram, TheAuditAddOnIsEnrolledBeforeTheSubmission)
{
    NewReturn();
    Quorin::QuorinTransactionManager record(&theModuleManager);
    // The audit item starts without an enrolment from the service; the id 808 checked below can
    // only come from the register reply.
    record.AddOrUpdateItem("FED", 0, 0, 0, "", 0);
    record.AddOrUpdateItem("AUDIT", 0, 0, 1, "", 0);
    server.Answer("GET", "/quorinapi/Quorin/GetClientIpInfo", FakeReply::Json(R"({"IpAddress":"203.0.113.7"})"));
    server.Answer("POST", "/quorinapi/Qrd/QrdRegister", FakeReply::Json(R"({"ModuleMasterId":"808"})"));
    ProgramEfile::PrepareSubmissionAddOns(theModuleManager, record);
    EXPECT_EQ(808u, record.FindModule("AUDIT", 0)->GetEnrolmentId());
    // Searches by path instead of counting, since the client-address request may be recorded as
    // well.
    bool enrolled = false;
    for (const TestSupport::ReceivedRequest& request : server.Requests())
        enrolled = enrolled || request.path == "/quorinapi/Qrd/QrdRegister";
    EXPECT_TRUE(enrolled);
}

// The premium button of a 1095-A question stores the premiums into the
// statement on screen.
TEST_F(SendToSupportInProgram, ThePremiumButtonFillsTheStatementOfTheQuestion)
{
    NewReturn();
    CTaxView* view = Interview();
    ASSERT_NE(view, nullptr);
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    const std::uint16_t statement = forms->GetFormId("USD1095A");
    // The first statement is left without data as a control: the premiums must land in the second
    // copy only.
    ASSERT_NE(nullptr, forms->AddFormCopy(statement, CalcModule::AddCopyMode::New, nullptr));
    ICalcForm* second = forms->AddFormCopy(statement, CalcModule::AddCopyMode::New, nullptr);
    ASSERT_NE(nullptr, second);
    const std::uint16_t taxpayerForm = forms->GetFormId("USWTaxpayer");
    // The new return may already hold this form, so an existing copy is reused and one is added
    // only when there is none.
    ICalcForm* taxpayer = forms->GetFormCopyAt(taxpayerForm, 1);
    if (taxpayer == nullptr)
        taxpayer = forms->AddFormCopy(taxpayerForm, CalcModule::AddCopyMode::New, nullptr);
    ASSERT_NE(nullptr, taxpayer);
    taxpayer->GetField(forms->GetFieldId(taxpayerForm, "StateAbb", 0))->SetText("TX");
    taxpayer->GetField(forms->GetFieldId(taxpayerForm, "ZipCode", 0))->SetText("78701");
    second->GetField(forms->GetFieldId(statement, "SendAge", 0))->SetText("45");
    // This service number is not among those set in SetUp, so the test points it at the fake
    // server itself.
    app->WriteProfileString("SERVICEADDRESS", "43", server.BaseUrl());
    server.Answer("POST", "/quorinapi/aca/getslcsp", FakeReply::Json(R"({"Premium":"412.50"})"));
    server.Answer("POST", "/quorinapi/aca/getlcbp", FakeReply::Json(R"({"Premium":"301.00"})"));

    stQuestion question;
    question.m_strScript = "IV_USStep3";
    question.m_strName = "Premiums";
    // The form name and the copy number are joined by a comma; for copy number 2 the text is
    // "USD1095A,2".
    question.m_strForm = "USD1095A," + std::to_string(second->GetCopyNumber());
    // Needed before the button is pressed: it makes the second statement the one that the
    // question, and so the button, works on.
    ASSERT_EQ(QuestionFormCopy::SetUp::Set, view->FormCopy().SetUpCopy(question, false));
    view->OnHtmlButton("IDC_ACAPRICING", "");
    EXPECT_EQ(2u, server.RequestCount());
    // The reply's text "412.50" is stored in cents as 41250, and "301.00" as 30100.
    EXPECT_EQ(41250, second->GetField(forms->GetFieldId(statement, "SLCSPremPrice", 0))->GetAmount());
    EXPECT_EQ(30100, second->GetField(forms->GetFieldId(statement, "LCBPremPrice", 0))->GetAmount());
    ICalcForm* first = forms->GetFormCopyAt(statement, 1);
    EXPECT_EQ(0, first->GetField(forms->GetFieldId(statement, "SLCSPremPrice", 0))->GetAmount())
        << "the other statement is left alone";
}

// The prepaid card's page buttons reach the card service through the main
// view's page-button seam; the outcome lands in the card fields and the
// filing buttons still reach their own handler.
TEST_F(SendToSupportInProgram, TheCardButtonsOfTheInterviewAskTheCardService)
{
    NewReturn();
    CTaxView* view = Interview();
    ASSERT_NE(view, nullptr);
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    // The number set here is the one expected back both in the application and as the Tin of the
    // existing-account question.
    forms->GetNameValuePair("DCSSN")->SetText("400-00-5678");

    server.Answer("GET", "/quorinapi/Quorin/GetClientIpInfo",
                  FakeReply::Json(R"({"IpAddress":"203.0.113.7","IpPort":"443"})"));
    server.Answer("POST", "/s_efbilling_api/Amex/Application", FakeReply::Status(403));
    view->OnHtmlButton("IDC_DEBITCARDNEW", "");
    ASSERT_EQ(2u, server.RequestCount()) << "the public address, then the application";
    const Json::Value application = Tax::JsonDocument(server.LastRequest().body).Root();
    EXPECT_EQ("400-00-5678", application["SocialSecurityNumber"].asString());
    EXPECT_EQ("203.0.113.7", application["IpAddress"].asString()) << "the address the client-address service gave";
    // A 403 reply to the application is recorded as not qualifying.
    EXPECT_EQ(1, theModuleManager.GetModuleAt(1)->GetNamedInt("DCNotQual"));

    server.Answer("POST", "/s_efbilling_api/Amex/Search", FakeReply::Status(404));
    view->OnHtmlButton("IDC_DEBITCARDSEARCH", "");
    // A 404 reply to the search sets a field of its own, apart from the one for a refused
    // application.
    EXPECT_EQ(1, theModuleManager.GetModuleAt(1)->GetNamedInt("DCExistingFail"));
    // Two requests from the application plus one for the search make three.
    EXPECT_EQ(3u, server.RequestCount()) << "a search that sends no application asks no address";
    view->OnHtmlButton("IDC_EFQUALIFY", "");
    EXPECT_EQ(3u, server.RequestCount()) << "other buttons are not the card service's";

    // The mark-up's existing-card question goes through the card client: an
    // unavailable service is recorded in the card fields.
    server.Answer("POST", "/s_efbilling_api/Amex/ExistingAccount", FakeReply::Status(503));
    EXPECT_FALSE(Quorin::PrepaidCardEnrollment(&theModuleManager).HasExistingAccount());
    // Compared as exact text, so the order of the members and the closing newline matter too.
    EXPECT_EQ("{\"TaxYear\":\"2016\",\"Tin\":\"400-00-5678\"}\n", server.LastRequest().body);
    EXPECT_EQ(1, theModuleManager.GetModuleAt(1)->GetNamedInt("DCConnectError"));
    // The new answer takes the place of the 503 for the same path; a JSON reply, even an empty
    // object, counts as an existing account.
    server.Answer("POST", "/s_efbilling_api/Amex/ExistingAccount", FakeReply::Json("{}"));
    EXPECT_TRUE(Quorin::PrepaidCardEnrollment(&theModuleManager).HasExistingAccount());
}

}  // namespace
