// The interview pages in the running program: the real main window with the
// program's classes, the stand-in 1040 modules and the web engine, offscreen.
// A new return shows its first question as a page the user types into; the
// page's Continue moves on; the step bar shows the state tabs.
#include <gtest/gtest.h>

#include <QCoreApplication>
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
#include "interview/pages/qrml/QRMLInterview.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/StandardIds.h"
#include "practice/services/PreparerData.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/app/core/AppTestSupport.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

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

class InterviewPagesInTheProgram : public testing::Test {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void SetUp() override
    {
        const fs::path source = QUORIN_MODULE_DIR;
        if (!fs::exists(source / "1040_FEDRULE.so")) GTEST_SKIP() << "the stand-in modules are not built in " << source;
        program = TestSupport::MakeTempDir("program");
        platform::SetProgramDirectory(program.string());
        platform::SetSettingsRoot(TestSupport::MakeTempDir("settings"));
        platform::SetWindowsDirectory(TestSupport::MakeTempDir("windows").string());
        AppTest::StageType(source, program, "1040");
        fs::create_directories(program / "menus");
        fs::copy_file(fs::path(QUORIN_MENU_DIR) / "MainMenus.json", program / "menus" / "MainMenus.json");
        app = std::make_unique<CTaxApp>();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            app->WriteProfileInt("SETTINGS", "DISPWIDTH", screen->geometry().width());
            app->WriteProfileInt("SETTINGS", "DISPHEIGHT", screen->geometry().height());
        }
        AppTest::InstallProgram(*app);
        ProgramClasses::Install(*app);
        ASSERT_TRUE(app->InitInstance());
        Pump();
    }
    void TearDown() override
    {
        if (app) app->ExitInstance();
        app.reset();
        for (int id : {919, 158, 837, 162, 161, 1052, 1906}) platform::ui::MenuResources::Unregister(id);
        theInterviewManager.DeallocateHistoryList();
        theModuleManager.UnloadAll();
        theDataManager.Close(true);
        platform::SetProgramDirectory("");
        platform::SetSettingsRoot({});
        platform::SetWindowsDirectory("");
    }

    static void Pump()
    {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(app->GetMainWnd()); }
    CTaxView* Interview() const { return Frame() ? dynamic_cast<CTaxView*>(Frame()->GetActiveView()) : nullptr; }
    void NewReturn()
    {
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_NEW);
        Pump();
    }
    std::string Shown() const
    {
        return Interview() ? InterviewScript::Upper(Interview()->GetShownQuestion()) : std::string();
    }
    // Waits until the shell shows its n-th question page.
    bool WaitForPage(int count)
    {
        return BrowserTest::WaitFor([&] { return Interview()->PageBrowser()->PagesLoaded() >= count; }, 30000);
    }
    std::string PageScript(const std::string& script)
    {
        return BrowserTest::RunScript(*Interview()->PageBrowser(), QString::fromStdString(script)).toString().toStdString();
    }
    std::string ElementId(const char* form, const char* field)
    {
        IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
        const std::uint16_t formId = forms->GetFormId(form);
        ICalcForm* copy = forms->GetFormCopyAt(formId, 1);
        return "FTXT_FEDERAL_" + std::to_string(formId) + "_" + std::to_string(copy->GetCopyNumber()) + "_" +
               std::to_string(forms->GetFieldId(formId, field, 0));
    }
    std::string Text(const char* form, const char* field)
    {
        ICalcField* value = FormLocator(&theModuleManager, form, 1, false).GetField(field, 0);
        char text[128] = {};
        if (value != nullptr) value->GetText(text, sizeof text);
        return text;
    }

    InterviewFirst preparer;
    fs::path program;
    std::unique_ptr<CTaxApp> app;
};

TEST_F(InterviewPagesInTheProgram, ANewReturnShowsItsFirstQuestionAsAPageAndContinueMovesOn)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_NE(Interview()->PageBrowser(), nullptr) << "the question shows in the page browser";
    ASSERT_TRUE(WaitForPage(1));
    const std::string first = ElementId("USWTPINFO", "TaxpayerFName");
    EXPECT_EQ("INPUT", PageScript("(function(){var e=document.getElementById('" + first +
                                  "');return e?e.tagName:'';})()"));
    EXPECT_EQ("Let's start with you", PageScript("document.querySelector('#question-content qr-title').textContent"));

    // The user types a name into the field and presses the page's Continue.
    PageScript("document.getElementById('" + first + "').focus();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageBrowser()->GetPageState().focused.id == first; }));
    // Keys go to the engine's widget under the browser's view, as the user's do.
    QWidget* target = nullptr;
    for (QWidget* child : Interview()->PageBrowser()->findChildren<QWidget*>())
        if (child->focusProxy() != nullptr) target = child->focusProxy();
    ASSERT_NE(target, nullptr);
    QTest::keyClicks(target, "Robin");
    ASSERT_TRUE(BrowserTest::WaitFor([&] {
        return PageScript("document.getElementById('" + first + "').value") == "Robin";
    }));
    PageScript("document.getElementById('CONTINUE').click();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Shown() == "IV_USINTERVIEW_FILINGSTATUS"; }));
    EXPECT_EQ("Robin", Text("USWTPINFO", "TaxpayerFName"));
    ASSERT_TRUE(WaitForPage(2));
    EXPECT_EQ("Your filing status", PageScript("document.querySelector('#question-content qr-title').textContent"));

    // Back shows the first question again with the name in its field.
    PageScript("document.getElementById('BACK').click();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Shown() == "IV_USINTERVIEW_STEP1"; }));
    ASSERT_TRUE(WaitForPage(3));
    EXPECT_EQ("Robin", PageScript("document.getElementById('" + first + "').value"));
}

TEST_F(InterviewPagesInTheProgram, TheStateStepHasATabForAnActiveState)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    CTaxModule* ca = theModuleManager.FindModule("CA");
    ASSERT_NE(ca, nullptr);
    ca->SetActive(1);
    stQuestion request = MakeQuestionRequest("IV_CACalifornia", "Topics");
    Interview()->SendMessage(CTaxView::kStartQuestionMessage, 0, reinterpret_cast<platform::ui::LPARAM>(&request));
    Pump();
    EXPECT_EQ("IV_CACALIFORNIA_TOPICS", Shown());
    EXPECT_EQ(4, Interview()->CurrentStep());
    EXPECT_EQ(std::vector<std::string>{"California"}, Interview()->SubStepCaptions());
    EXPECT_EQ(0, Interview()->CurrentSubStep());
}

}  // namespace
