// Sending the open return to support in the running program: the real main
// window, started the way the program starts; Ctrl+Alt+Shift+Y opens the
// dialog, a wrong key keeps it open, a good one uploads the saved return to
// the (fake) storage service and says so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/core/CTaxApp.h"
#include "app/core/ProgramClasses.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "foundation/serial/JsonDocument.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/http/ServerMode.h"
#include "online/support/CSendReturnToSupportDlg.h"
#include "online/support/SupportKey.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/StandardIds.h"
#include "practice/services/PreparerData.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/app/core/AppTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeServer.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"

#include <json/json.h>

namespace {

namespace fs = std::filesystem;
using TestSupport::FakeReply;
using TestSupport::FakeServer;

class SendToSupportInProgram : public testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void SetUp() override
    {
        source = QUORIN_MODULE_DIR;
        if (!fs::exists(source / "1040_FEDRULE.so"))
            GTEST_SKIP() << "the stand-in modules are not built in " << source;
        program = TestSupport::MakeTempDir("program");
        platform::SetProgramDirectory(program.string());
        platform::SetSettingsRoot(TestSupport::MakeTempDir("settings"));
        platform::SetWindowsDirectory(TestSupport::MakeTempDir("windows").string());
        fs::create_directories(program / "menus");
        fs::copy_file(fs::path(QUORIN_MENU_DIR) / "MainMenus.json", program / "menus" / "MainMenus.json");
        AppTest::StageType(source, program, "1040");
        app = std::make_unique<CTaxApp>();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            app->WriteProfileInt("SETTINGS", "DISPWIDTH", screen->geometry().width());
            app->WriteProfileInt("SETTINGS", "DISPHEIGHT", screen->geometry().height());
        }
        app->WriteProfileString("SERVICEADDRESS", "36", server.BaseUrl());
        app->WriteProfileString("SERVICEADDRESS", "41", server.BaseUrl());
        ServerMode::instance().readAgain();
        ProgramClasses::Install(*app);
    }
    void TearDown() override
    {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        if (app) app->ExitInstance();
        app.reset();
        for (int id : {919, 158, 837, 162, 161, 1052, 1906}) platform::ui::MenuResources::Unregister(id);
        theModuleManager.UnloadAll();
        theDataManager.Close(true);
        platform::SetProgramDirectory("");
        ServerMode::instance().readAgain();
    }

    fs::path source;
    fs::path program;
    std::unique_ptr<CTaxApp> app;
    FakeServer server{FakeServer::Https};
    TestSupport::TrustFakeServers trust;
};

TEST_F(SendToSupportInProgram, TheKeysOpenTheDialogAndAGoodKeyUploadsTheOpenReturn)
{
    ASSERT_TRUE(app->InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    frame->show();
    QApplication::setActiveWindow(frame);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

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
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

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
// The interview view first, as a preparer who prefers it.
class InterviewFirst : public Tax::LocalPreparerData {
public:
    InterviewFirst() : previous(Tax::SetPreparerData(this)) {}
    ~InterviewFirst() override { Tax::SetPreparerData(previous); }
    InterviewFirst(const InterviewFirst&) = delete;
    InterviewFirst& operator=(const InterviewFirst&) = delete;
    Tax::PrepPreferences GetPrepPrefs(const std::string& caller) override
    {
        Tax::PrepPreferences prefs = LocalPreparerData::GetPrepPrefs(caller);
        prefs.initialReturnView = 1;
        return prefs;
    }

private:
    Tax::IPreparerData* previous;
};

TEST_F(SendToSupportInProgram, TheCardButtonsOfTheInterviewAskTheCardService)
{
    InterviewFirst interviewFirst;
    ASSERT_TRUE(app->InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_NEW);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    auto* view = dynamic_cast<CTaxView*>(frame->GetActiveView());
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
