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

#include "foundation/serial/JsonDocument.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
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

class SendToSupportInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        InterviewProgram::SetUp();
        if (IsSkipped()) return;
        for (const char* service : {"36", "41"})
            app->WriteProfileString("SERVICEADDRESS", service, server.BaseUrl());
        ServerMode::instance().readAgain();
    }
    void TearDown() override
    {
        InterviewProgram::TearDown();
        ServerMode::instance().readAgain();
    }

    FakeServer server{FakeServer::Https};
    TestSupport::TrustFakeServers trust;
};

TEST_F(SendToSupportInProgram, TheKeysOpenTheDialogAndAGoodKeyUploadsTheOpenReturn)
{
    CMainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    frame->show();
    QApplication::setActiveWindow(frame);
    Pump();

    const fs::path saved = TestSupport::MakeTempDir("returns") / "Lee.qa6";
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
    }
    ASSERT_TRUE(fs::exists(saved));
    std::ifstream in(saved, std::ios::binary);
    const std::vector<unsigned char> contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    server.SetFallback(FakeReply::Json("{}"));

    TestSupport::DialogScript dialogs;
    auto typeKey = [](const std::string& key) {
        return [key](platform::ui::Dialog& d) {
            dynamic_cast<Quorin::CSendReturnToSupportDlg&>(d).KeyBox()->setText(QString::fromStdString(key));
        };
    };
    dialogs.Expect("CSendReturnToSupportDlg", platform::IDOK, typeKey("0123456789ABCDEF0123456789ABCDEF"))
        .Expect("CSendReturnToSupportDlg", platform::IDOK, typeKey(Quorin::MakeSupportKey("CASE-9")));
    TestSupport::PromptScript prompts;
    prompts.Expect("Invalid Key", platform::IDOK).Expect("Return sent to Quorin Support!", platform::IDOK);

    QTest::keyClick(frame, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    Pump();

    EXPECT_EQ(0u, dialogs.Pending()) << "the dialog opened, and stayed open after the wrong key";
    EXPECT_EQ(0u, prompts.Pending());
    ASSERT_EQ(1u, server.RequestCount());
    const TestSupport::ReceivedRequest request = server.LastRequest();
    EXPECT_EQ("/s_taxfte/taxFTE.dll/UPLOADSUPPORT", request.path);
    const Tax::JsonDocument body(request.body);
    EXPECT_EQ("CASE-9", body.Root()["Key"].asString());
    EXPECT_EQ("Lee.qa6", body.Root()["Filename"].asString());
    std::vector<unsigned char> sent;
    Tax::JsonDetail::ReadBytes(body.Root()["Contents"], sent);
    EXPECT_EQ(contents, sent) << "the saved return, byte for byte";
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
    forms->GetNameValuePair("DCSSN")->SetText("400-00-5678");

    server.Answer("POST", "/s_efbilling_api/Amex/Application", FakeReply::Status(403));
    view->OnHtmlButton("IDC_DEBITCARDNEW", "");
    ASSERT_EQ(1u, server.RequestCount());
    EXPECT_EQ("400-00-5678", Tax::JsonDocument(server.LastRequest().body).Root()["SocialSecurityNumber"].asString());
    EXPECT_EQ(1, theModuleManager.GetModuleAt(1)->GetNamedInt("DCNotQual"));

    server.Answer("POST", "/s_efbilling_api/Amex/Search", FakeReply::Status(404));
    view->OnHtmlButton("IDC_DEBITCARDSEARCH", "");
    EXPECT_EQ(1, theModuleManager.GetModuleAt(1)->GetNamedInt("DCExistingFail"));
    view->OnHtmlButton("IDC_EFQUALIFY", "");
    EXPECT_EQ(2u, server.RequestCount()) << "other buttons are not the card service's";
}

}  // namespace
