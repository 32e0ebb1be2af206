// The Help menu, About and Options on the real main window, offscreen: each
// help command opens its page in the help center, About shows the program's
// version, and Options changes the interview pages' size with the pages
// following.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/AppHelp.h"
#include "app/core/PageStyleSheets.h"
#include "app/dialogs/CBrowserDlg.h"
#include "app/dialogs/COptionsDlg.h"
#include "app/dialogs/CSplashDlg.h"
#include "app/frame/CTaxBar.h"
#include "app/frame/MainViewLayout.h"
#include "appointments/windows/CAddAppointment.h"
#include "clientmgr/edit/CAddClientDlg.h"
#include "efileui/center/CEFileCenterDlg.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/misc/ProductContact.h"
#include "help/center/CHelpBrowserWnd.h"
#include "help/center/CHelpDialog.h"
#include "help/center/HelpCenter.h"
#include "html/renderer/CDebugScriptView.h"
#include "html/renderer/CHTMLWnd.h"
#include "reports/tools/CToolsCenterDlg.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PromptScript.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "view/controls/CDIBButton.h"
#include "view/controls/CThreeDText.h"

namespace {

using InterviewProgramTest::InterviewProgram;
namespace fs = std::filesystem;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class HelpMenuInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void SetUp() override
    {
        InterviewProgram::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fs::create_directories(program / "help");
        for (const char* page : {"Topics.htm", "Printing.htm", "ProgramTopics.dat"})
            fs::copy_file(fs::path(QUORIN_HELP_DIR) / page, program / "help" / page);
        NewReturn();
    }
    void TearDown() override
    {
        delete Render::CHelpTopicWnd::Current();
        HelpCenter::Close();
        Pump();
        InterviewProgram::TearDown();
    }
    // The help center's window book and page; empty when it is not open.
    static std::string Shown()
    {
        CHelpDialog* center = HelpCenter::Dialog();
        if (center == nullptr || !center->isVisible()) return {};
        return center->HelpWindow()->Book() + "/" + center->HelpWindow()->CurrentPage();
    }
    // The item of the main window's menu, as the user picks it.
    void Choose(platform::ui::CommandId id)
    {
        QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), id);
        ASSERT_NE(item, nullptr) << "menu item " << id;
        item->trigger();
        Pump();
    }
};

TEST_F(HelpMenuInProgram, AboutShowsTheVersionOverThePicture)
{
    TestSupport::DialogScript dialogs;
    bool seen = false;
    dialogs.ExpectType<CSplashDlg>(platform::IDCANCEL, [&](CSplashDlg& about) {
        seen = true;
        EXPECT_TRUE(about.IsAboutMode());
        EXPECT_EQ(about.windowTitle().toStdString(), "About Quorin 2016");
        EXPECT_EQ(CSplashDlg::VersionText(), "Version 2016.1");
        ASSERT_FALSE(about.Picture().IsEmpty());
        // 50 pixels under the picture for the buttons, 40 above the bottom.
        EXPECT_EQ(about.height(), about.Picture().Height() + CSplashDlg::kAboutExtraHeight);
        ASSERT_NE(about.LicenseButton(), nullptr);
        ASSERT_NE(about.CloseButton(), nullptr);
        EXPECT_EQ(about.LicenseButton()->pos(), QPoint(100, about.height() - 40));
        EXPECT_EQ(about.CloseButton()->pos(), QPoint(240, about.height() - 40));
        EXPECT_EQ(about.EditionLine()->windowTitle().toStdString(), "Preparer Edition");
        ASSERT_NE(about.SupportLine(), nullptr);
        EXPECT_EQ(about.SupportLine()->text().toStdString(), "Technical Support: " + Misc::GetSupportPhone());
        // License shows the program help's license and leaves the box open.
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(about.LicenseButton(), Qt::LeftButton, {}, QPoint(20, 10));
        EXPECT_EQ(Shown(), "PROGRAM HELP/LICENSE.HTM");
        EXPECT_EQ(about.Result(), -1);
    });
    Choose(platform::ui::ID_APP_ABOUT);
    EXPECT_TRUE(seen);
}

TEST_F(HelpMenuInProgram, OptionsChangesTheInterviewSizeAndThePagesFollow)
{
    ASSERT_NE(Interview(), nullptr);
    // A window with room for the wider page beside the refund boxes.
    Frame()->resize(1600, 1000);
    Pump();
    const PageStyleSheets* sheets = app->Help().GetPageStyleSheets();
    ASSERT_NE(sheets, nullptr);
    const std::string sheet = sheets->PathOf("main_interface.css");
    EXPECT_EQ(ReadFile(sheet).find("width:878px"), std::string::npos);
    const int pageWidth = Interview()->WindowLayout().Last().pageWidth;
    EXPECT_EQ(Interview()->WindowLayout().Last().extraWidth, 0);

    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<COptionsDlg>(platform::IDOK, [](COptionsDlg& options) {
        QComboBox* size = options.InterviewSizeBox();
        size->setCurrentIndex(size->findData(130));
    });
    Choose(ProgramCommand::Options);

    EXPECT_EQ(app->Settings().interviewResize, 130);
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "IVRESIZE", 0), 130);
    // The page files were written again at the new size, and the view made
    // room for the wider page.
    const std::string rewritten = app->Help().GetPageStyleSheets()->PathOf("main_interface.css");
    EXPECT_NE(ReadFile(rewritten).find("width:878px"), std::string::npos) << rewritten;
    EXPECT_EQ(Interview()->WindowLayout().Last().extraWidth, MainViewLayout::ExtraWidth(130));
    EXPECT_EQ(Interview()->WindowLayout().Last().pageWidth, pageWidth + MainViewLayout::ExtraWidth(130));
}

TEST_F(HelpMenuInProgram, OptionsWritesEverySettingAndCancelWritesNone)
{
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<COptionsDlg>(platform::IDCANCEL, [](COptionsDlg& options) {
            options.CheckBox(COptionsDlg::kCalendarId)->setChecked(true);
            options.Button(COptionsDlg::kResetColorId)->click();
        });
        Choose(ProgramCommand::Options);
    }
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "CALENDAR", -1), -1);
    EXPECT_EQ(app->GetProfileInt("FORMSTREE", "FORMBGCOLOR", -1), -1);

    // A data folder that is not there yet is made, privately, after asking.
    const fs::path data = program / "newdata";
    app->WriteProfileString("SETTINGS", "MAINDATADIR", data.string());
    {
        TestSupport::DialogScript dialogs;
        TestSupport::PromptScript prompts;
        prompts.Expect("The directory " + data.string() + " does not exist.\r\nDo you want to create it?",
                       platform::IDYES);
        dialogs.ExpectType<COptionsDlg>(platform::IDOK, [](COptionsDlg& options) {
            options.CheckBox(COptionsDlg::kCalendarId)->setChecked(true);
            options.CheckBox(COptionsDlg::kAutoSaveId)->setChecked(false);
        });
        Choose(ProgramCommand::Options);
    }
    ASSERT_TRUE(fs::is_directory(data));
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(app->Settings().calendarEnabled, 1);
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "CALENDAR", -1), 1);
    EXPECT_EQ(app->Settings().autoSave, 0);
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "AUTOSAVE", -1), 0);
    for (const char* key : {"CHECKFORUPDATES", "SHOWWELCOMEBACK", "AUTOBACKUP", "AUTOATTACHSTATE"})
        EXPECT_NE(app->GetProfileInt("SETTINGS", key, -1), -1) << key;
    EXPECT_EQ(app->GetProfileInt("FORMSTREE", "FORMBGCOLOR", -1), 0x02FFFFFF);
    EXPECT_EQ(app->GetProfileInt("FORMSTREE", "SHOWFORMSTREE", -1), 1);
    EXPECT_EQ(app->GetProfileString("SETTINGS", "MAINDATADIR"), data.string() + "/");
}

// Help from a dialog: the Options dialog's Help button opens the program
// help on the dialog's own topic.
TEST_F(HelpMenuInProgram, HelpInADialogOpensItsTopic)
{
    bool helped = false;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<COptionsDlg>(platform::IDCANCEL, [&](COptionsDlg& options) {
        // In front of the main window, as the user sees it.
        options.setWindowModality(Qt::ApplicationModal);
        options.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &options);
        options.Button(COptionsDlg::kHelpId)->click();
        helped = Shown() == "PROGRAM HELP/DIALOGS.HTM";
        options.hide();
    });
    Choose(ProgramCommand::Options);
    EXPECT_TRUE(helped);
    EXPECT_EQ(app->Help().GetHelpMemory().programTopic, "Optional Settings");
}

// The launchers of the navigation bar: their Help buttons open the program
// help at their own topics while they are in front.
TEST_F(HelpMenuInProgram, TheLaunchersHelpButtonsOpenTheirTopics)
{
    struct Launcher {
        const char* name;
        platform::ui::CommandId button;
        std::function<void(TestSupport::DialogScript&, const std::function<void(QDialog&)>&)> expect;
        const char* topic;
    };
    const Launcher launchers[] = {
        {"Tools Center", ProgramCommand::ToolsCenter,
         [](TestSupport::DialogScript& dialogs, const std::function<void(QDialog&)>& act) {
             dialogs.ExpectType<Reports::CToolsCenterDlg>(platform::IDOK,
                                                          [act](Reports::CToolsCenterDlg& dialog) { act(dialog); });
         },
         "Tools Center"},
        {"e-file center", ProgramCommand::EfileCenterButton,
         [](TestSupport::DialogScript& dialogs, const std::function<void(QDialog&)>& act) {
             dialogs.ExpectType<EfileCenter::CEFileCenterDlg>(
                 platform::IDOK, [act](EfileCenter::CEFileCenterDlg& dialog) { act(dialog); });
         },
         "EFile Center"},
    };
    for (const Launcher& launcher : launchers) {
        SCOPED_TRACE(launcher.name);
        HelpCenter::Close();
        Pump();
        std::string shown;
        TestSupport::DialogScript dialogs;
        launcher.expect(dialogs, [&](QDialog& dialog) {
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            auto* help = dialog.findChild<QPushButton*>("Help");
            ASSERT_NE(help, nullptr);
            QTest::mouseClick(help, Qt::LeftButton);
            Pump();
            shown = Shown();
            dialog.hide();
        });
        CDIBButton* button = Frame()->GetTaxBar()->Button(launcher.button);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(shown, "PROGRAM HELP/DIALOGS.HTM");
        EXPECT_EQ(app->Help().GetHelpMemory().programTopic, launcher.topic);
    }
}

// Window dialogs of the program whose Help button the help menu does not
// own: each opens the program help at its dialog's topic.
TEST_F(HelpMenuInProgram, DialogsHelpButtonsOpenTheirTopics)
{
    struct Case {
        const char* topic;
        std::function<std::unique_ptr<QDialog>()> make;
    };
    const Case cases[] = {
        {"Add Client",
         [this] { return std::make_unique<ClientEdit::CAddClientDlg>(std::vector<int>{1}, "", false, Frame()); }},
        {"Add Appointment", [this] { return std::make_unique<CAddAppointment>(Frame()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        HelpCenter::Close();
        Pump();
        std::unique_ptr<QDialog> dialog = c.make();
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        ASSERT_EQ(QApplication::activeModalWidget(), dialog.get());
        auto* help = dialog->findChild<QPushButton*>("Help");
        ASSERT_NE(help, nullptr);
        QTest::mouseClick(help, Qt::LeftButton);
        Pump();
        EXPECT_EQ(Shown(), "PROGRAM HELP/DIALOGS.HTM");
        EXPECT_EQ(app->Help().GetHelpMemory().programTopic, c.topic);
        // As wide as the main window makes it, never as small as the dialog.
        ASSERT_NE(HelpCenter::Dialog(), nullptr);
        EXPECT_EQ(HelpCenter::Dialog()->width(), std::max(Frame()->width() * 95 / 100, 480));
        dialog->hide();
    }
}

// F1 and the navigation bar's Help open the program help at the
// interview step's topic; a topic the book lacks shows the book's default
// page, never an empty window, and the log names what was missing.
TEST_F(HelpMenuInProgram, HelpOpensTheStepsTopicOrTheBooksDefaultPage)
{
    struct Road {
        const char* name;
        std::function<void()> ask;
    };
    const Road roads[] = {
        {"F1",
         [&] {
             Frame()->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
             QWidget* focus = QApplication::focusWidget();
             QTest::keyClick(focus != nullptr ? focus : Frame(), Qt::Key_F1);
         }},
        {"the navigation bar's Help",
         [&] {
             CTaxBar* bar = Frame()->GetTaxBar();
             ASSERT_NE(bar, nullptr);
             ASSERT_NE(bar->Button(platform::ui::ID_HELP), nullptr);
             QTest::mouseClick(bar->Button(platform::ui::ID_HELP), Qt::LeftButton);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        HelpCenter::Close();
        Pump();
        road.ask();
        Pump();
        EXPECT_EQ(app->Help().GetHelpMemory().programTopic, "Basic Information");
        EXPECT_EQ(Shown(), "PROGRAM HELP/VIEWS.HTM");
        ASSERT_NE(HelpCenter::Dialog(), nullptr);
        EXPECT_EQ(HelpCenter::Dialog()->windowTitle().toStdString(), "Help Center - Program Help");
    }
    TestSupport::LogCapture log;
    HelpContext::SetProgramHelpTopic("No Such Topic");
    HelpCenter::ShowProgramHelp();
    Pump();
    EXPECT_EQ(Shown(), "PROGRAM HELP/DEFAULT.HTM");
    EXPECT_TRUE(log.Contains(2, "No Such Topic")) << log.Dump();
}

// Options > Specify Browser: the named browsers only when the system has
// them, the command only for another program, the choice kept.
TEST_F(HelpMenuInProgram, TheBrowserChoiceIsKept)
{
    const char* path = std::getenv("PATH");
    const std::string savedPath = path != nullptr ? path : "";
    const fs::path bin = program / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "firefox") << "#!/bin/sh\n";
    fs::permissions(bin / "firefox", fs::perms::owner_all);
    ::setenv("PATH", bin.c_str(), 1);
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<COptionsDlg>(platform::IDCANCEL, [](COptionsDlg& options) {
            options.Button(COptionsDlg::kSpecifyBrowserId)->click();
        });
        dialogs.ExpectType<CBrowserDlg>(platform::IDOK, [](CBrowserDlg& browser) {
            EXPECT_TRUE(browser.Radio(CBrowserDlg::kDefaultId)->isChecked());
            EXPECT_FALSE(browser.Radio(CBrowserDlg::kChromiumId)->isEnabled());
            EXPECT_TRUE(browser.Radio(CBrowserDlg::kFirefoxId)->isEnabled());
            EXPECT_FALSE(browser.CommandEdit()->isEnabled());
            browser.Radio(CBrowserDlg::kOtherId)->click();
            EXPECT_TRUE(browser.CommandEdit()->isEnabled());
            browser.CommandEdit()->setText("/opt/browser --new %URL");
        });
        Choose(ProgramCommand::Options);
    }
    ::setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(app->GetProfileInt("Settings", "Browser", 0), 101);
    EXPECT_EQ(app->GetProfileString("Settings", "BrowserOther"), "/opt/browser --new %URL");

    // The choice opens the Online menu's pages.
    TestSupport::PromptScript prompts;
    prompts.ExpectOpen("/opt/browser");
    Choose(ProgramCommand::WebSite);
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].caption.rfind(" --new http", 0), 0u) << prompts.Prompts()[0].caption;
    EXPECT_NE(prompts.Prompts()[0].caption.find("tax_redirect.asp?link=201612"), std::string::npos);
    EXPECT_NE(prompts.Prompts()[0].caption.find("&prep=yes"), std::string::npos);
}

// In the forms view the help follows the form on screen: its entry method,
// its module's instructions at the form's topic, its guidance.
TEST_F(HelpMenuInProgram, HelpInTheFormsViewFollowsTheForm)
{
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USDW2", 0, false}));
    Pump();
    ASSERT_TRUE(app->Views().IsFormsViewActive());
    Choose(ProgramCommand::ProgramHelp);
    const HelpContext::HelpMemory& memory = app->Help().GetHelpMemory();
    EXPECT_EQ(memory.programTopic, "Forms Entry Method");
    EXPECT_EQ(memory.book, "FEDERAL INSTRUCTIONS");
    EXPECT_EQ(memory.topic, "i1040/wages-w2");
    EXPECT_EQ(memory.guidanceLink, "topic:GUIDANCE/GUIDE_W2");

    Choose(ProgramCommand::GuidanceHelp);
    ASSERT_NE(HelpCenter::Dialog(), nullptr);
    EXPECT_EQ(HelpCenter::Dialog()->HelpWindow()->Book(), "GUIDANCE");
    EXPECT_EQ(HelpCenter::Dialog()->windowTitle().toStdString(), "Help Center - Brightpath Guidance");
}

// Help > Form Instructions > another return type: that type's instructions
// open from its own book and the open 1040 return keeps its modules; the
// next new return is a 1040 again. (The program once switched to the other
// type under the open return.)
TEST_F(HelpMenuInProgram, FormInstructionsOfAnotherTypeLeaveTheOpenReturnAlone)
{
    AppTest::StageType(QUORIN_MODULE_DIR, program, "1041");
    constexpr platform::ui::CommandId k1041Instructions = AppHelp::kFormInstructionsItems[1];
    ASSERT_EQ(AppHelp::ReturnTypeOfInstructionsItem(k1041Instructions), CTaxApp::k1041);
    CTaxModule* federal = theModuleManager.GetFederalModule();
    ASSERT_NE(federal, nullptr);
    const std::string shown = Interview() != nullptr ? Interview()->GetShownQuestion() : std::string();
    Choose(k1041Instructions);
    ASSERT_NE(HelpCenter::Dialog(), nullptr);
    EXPECT_TRUE(HelpCenter::Dialog()->HelpWindow()->CurrentFile().ends_with("/1041_FEDERAL INSTRUCTIONS.DAT"))
        << HelpCenter::Dialog()->HelpWindow()->CurrentFile();
    EXPECT_EQ(app->CurrentReturnType(), CTaxApp::k1040);
    EXPECT_EQ(theModuleManager.GetFederalModule(), federal) << "the open return's modules are still loaded";
    EXPECT_EQ(app->Help().GetHelpMemory().returnType, CTaxApp::k1041) << "the instructions asked for are the 1041's";
    ASSERT_NE(Interview(), nullptr);
    EXPECT_EQ(Interview()->GetShownQuestion(), shown);
    NewReturn();
    EXPECT_TRUE(app->Is1040Return());
}

TEST_F(HelpMenuInProgram, EachHelpCommandOpensItsPageInTheHelpCenter)
{
    struct Case {
        platform::ui::CommandId id;
        const char* shown;    // the help window's book and page
        const char* caption;
    };
    const Case cases[] = {
        {ProgramCommand::ProgramHelp, "PROGRAM HELP/VIEWS.HTM", "Help Center - Program Help"},
        {ProgramCommand::SupportHelp, "PROGRAM HELP/CONTACTUS.HTM", "Help Center - Program Help"},
        {ProgramCommand::HelpTopics, "PROGRAM HELP/DEFAULT.HTM", "Help Center - Program Help"},
        {ProgramCommand::TaxGlossary, "FEDERAL INSTRUCTIONS/GLOSSARY.HTM", "Help Center - Tax Glossary"},
        {ProgramCommand::SpanishGlossary, "FEDERAL INSTRUCTIONS/ENGLISHTOSPANISHGLOSSARY.HTM",
         "Help Center - IRS Form Instructions"},
        // The first question's guidance.
        {ProgramCommand::GuidanceHelp, "GUIDANCE/PERSONAL.HTM", "Help Center - Brightpath Guidance"},
        {ProgramCommand::IrsPublications, "PROGRAM HELP/ADDITIONALPUBS.HTM", "Help Center - Program Help"},
        {ProgramCommand::AccuracyGuarantee, "PROGRAM HELP/ACCURACY.HTM", "Help Center - Program Help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HelpCenter::Close();
        Pump();
        Choose(c.id);
        EXPECT_EQ(Shown(), c.shown);
        ASSERT_NE(HelpCenter::Dialog(), nullptr);
        EXPECT_EQ(HelpCenter::Dialog()->windowTitle().toStdString(), c.caption);
    }
    // The interview's first step is what F1 remembered.
    EXPECT_EQ(app->Help().GetHelpMemory().programTopic, "Basic Information");
}

}  // namespace
