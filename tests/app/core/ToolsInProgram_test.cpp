// The Tools Center and the loan calculator on the real main window over the
// stand-in 1040 modules, offscreen: the tax bar's Tools button opens the
// launcher, a chosen tool starts after it closes, Close starts nothing; a
// calculation saved in the return is there again when the return reopens.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <map>

#include "app/core/CTaxApp.h"
#include "app/program/ProgramAppServices.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxBar.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/misc/Misc.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/TopLevelWindows.h"
#include "reports/tools/CCalculatorDlg.h"
#include "reports/tools/CToolsCenterDlg.h"
#include "reports/ui/CReportDlg.h"
#include "view/controls/CDIBButton.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;

// Starts the tools as a user does, from the tax bar's button and the menus, while scripts answer
// the dialogs and prompts that follow. Each script is set up before the command that needs it, and
// its callbacks copy what they read from a dialog into locals that are checked once the command
// has returned. The calculator tests also replace the program finder or the list of desktop
// windows on the program's services. They rewrite the CALCULATOR setting between stages, because a
// stage can leave a value that the next would pick up.
class ToolsInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    // Qt ignores mouse clicks on a disabled widget, so the enabled check tells a greyed button
    // apart from a command that does nothing.
    void ClickToolsButton()
    {
        CDIBButton* tools = Frame()->GetTaxBar()->Button(ProgramCommand::ToolsCenter);
        ASSERT_NE(tools, nullptr);
        ASSERT_TRUE(tools->isEnabled());
        QTest::mouseClick(tools, Qt::LeftButton);
        Pump();
    }
    // Looks the command up by id in the menu bar, so a command missing from the menus fails here
    // with its id.
    void Choose(int id)
    {
        QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), id);
        ASSERT_NE(item, nullptr) << id;
        item->trigger();
        Pump();
    }
    static QPushButton* Button(QWidget& dialog, const char* name)
    {
        return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }
};

TEST_F(ToolsInProgram, TheTaxBarsToolsButtonOpensTheToolsCenter)
{
    NewReturn();
    // Has no expectations and stays in scope to the end of the test, covering both openings of the
    // launcher.
    TestSupport::PromptScript noMessage;
    std::vector<std::string> listed;
    {
        // Close starts nothing: no other dialog, no message.
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<Reports::CToolsCenterDlg>(platform::IDOK, [&](Reports::CToolsCenterDlg& dialog) {
            for (const Reports::ToolEntry& tool : dialog.Tools()) listed.push_back(tool.name);
        });
        ClickToolsButton();
        EXPECT_EQ(dialogs.Pending(), 0u) << "the Tools Center was shown";
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"Stock Assistant", "Loan Calculator", "Savings Calculator",
                                                "Tax Calculator", "Calculator"}));

    // A chosen link ends the launcher; its tool opens afterwards.
    TestSupport::DialogScript dialogs;
    // The two expectations are met in order: the launcher first, then the calculator. OnLink must
    // set the tool's id as the dialog's result while the launcher is still up.
    dialogs.ExpectType<Reports::CToolsCenterDlg>(Reports::kToolSavingsCalculator, [](Reports::CToolsCenterDlg& dialog) {
        dialog.OnLink("Savings Calculator");
        EXPECT_EQ(dialog.Result(), Reports::kToolSavingsCalculator);
    });
    std::string caption;
    dialogs.ExpectType<Reports::CCalculatorDlg>(platform::IDCANCEL, [&](Reports::CCalculatorDlg& dialog) {
        caption = dialog.windowTitle().toStdString();
    });
    ClickToolsButton();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(caption, "Savings Calculator");
}

TEST_F(ToolsInProgram, ALoanCalculationIsKeptInTheReturn)
{
    NewReturn();
    std::string clientData;
    Misc::GetClientDataPath(clientData);
    const fs::path saved = fs::path(clientData) / "Loans.qa6";
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Save As", {saved.string()});
        Choose(platform::ui::ID_FILE_SAVE_AS);
    }
    // The return must be unmodified here, or the check after the calculation would prove nothing
    // about the saved loan.
    ASSERT_FALSE(app->GetActiveDocument()->IsModified());

    std::string result;
    std::string schedule;
    std::string scheduleTitle;
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Save Successful.", platform::IDOK);
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<Reports::CCalculatorDlg>(platform::IDCANCEL, [&](Reports::CCalculatorDlg& dialog) {
            QTest::keyClicks(dialog.DescriptionList()->lineEdit(), "Car");
            QTest::keyClicks(dialog.AmountEdit(), "1200");
            QTest::keyClicks(dialog.RateEdit(), "12");
            dialog.TermList()->setCurrentText(QStringLiteral("1 Year"));
            dialog.FrequencyList()->setCurrentText(QStringLiteral("Monthly"));
            // Read straight after the fields are filled: the payment follows the input, with no
            // button pressed to calculate it.
            result = dialog.ResultText();
            QTest::mouseClick(Button(dialog, "Display Schedule"), Qt::LeftButton);
            QTest::mouseClick(Button(dialog, "Save"), Qt::LeftButton);
        });
        // The schedule opens from inside the calculator's callback, while the calculator is still
        // up, so this expectation comes second.
        dialogs.ExpectType<Reports::CReportDlg>(platform::IDCANCEL, [&](Reports::CReportDlg& dialog) {
            schedule = dialog.PageText();
            scheduleTitle = dialog.windowTitle().toStdString();
        });
        Choose(ProgramCommand::LoanCalculator);
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    // 12% a year is 1% a month: 1200 * 0.01 / (1 - 1.01^-12) = 106.62.
    EXPECT_EQ(result, "106.62");
    EXPECT_EQ(scheduleTitle, "Payment Schedule for Car");
    // The last payment takes up the rounding: 11 * 106.62 + 106.60 = 1,279.42, which is 79.42 of
    // interest over the 1,200 borrowed.
    EXPECT_NE(schedule.find("<TD ALIGN=LEFT>12<TD>$106.60"), std::string::npos) << schedule;
    EXPECT_NE(schedule.find("<I>Totals &nbsp;</I><TD>$1,279.42<TD>$79.42<TD>$1,200.00"), std::string::npos);
    EXPECT_TRUE(app->GetActiveDocument()->IsModified()) << "a saved calculation marks the return modified";

    Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
    Pump();
    // A new return takes the place of the saved one, so the loan listed below has to come from the
    // file.
    NewReturn();
    ASSERT_NE(app->OpenDocumentFile(saved.string()), nullptr);
    Pump();

    std::vector<std::string> listed;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<Reports::CCalculatorDlg>(platform::IDCANCEL, [&](Reports::CCalculatorDlg& dialog) {
        // Nothing is typed this time; the description and the payment are there as soon as the
        // dialog opens.
        listed = dialog.Descriptions();
        result = dialog.ResultText();
    });
    Choose(ProgramCommand::LoanCalculator);
    EXPECT_EQ(listed, std::vector<std::string>{"Car"});
    EXPECT_EQ(result, "106.62");
}

TEST_F(ToolsInProgram, TheCalculatorStartsTheSettingsProgramOrOneFoundOrOnePicked)
{
    NewReturn();
    auto* services = dynamic_cast<ProgramAppServices*>(&app->Program().ReturnPages());
    ASSERT_NE(services, nullptr);
    std::map<std::string, std::string> onPath;
    // The finder holds onPath by reference, so each stage changes what is installed by editing the
    // map. The count check keeps a lookup from adding an empty entry, and an empty string means
    // not found.
    services->Reports().SetProgramFinder(
        [&](const std::string& name) { return onPath.count(name) != 0 ? onPath[name] : std::string(); });

    // The setting first, as it is: one program, no arguments, no shell.
    app->WriteProfileString("SETTINGS", "CALCULATOR", "/opt/calc/bin/calc; rm -rf ~");
    // A calculator is on the path as well, which shows that the setting wins over it.
    onPath["kcalc"] = "/usr/bin/kcalc";
    {
        TestSupport::PromptScript prompts;
        // The whole setting is expected as one program name, with its semicolon and spaces
        // untouched.
        prompts.ExpectOpen("/opt/calc/bin/calc; rm -rf ~");
        Choose(ProgramCommand::Calculator);
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text, "/opt/calc/bin/calc; rm -rf ~");
        EXPECT_EQ(prompts.Prompts()[0].caption, " ") << "a parameter line that splits into no arguments";
    }

    // No setting: the first desktop calculator on the path (Ctrl+J's twin).
    app->WriteProfileString("SETTINGS", "CALCULATOR", "");
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectOpen("/usr/bin/kcalc");
        Choose(ProgramCommand::CalculatorAlternate);
    }

    // None: the user picks one, which is kept for the next time.
    onPath.clear();
    {
        TestSupport::PromptScript prompts;
        // The pick comes first and the start second; the picked path is then read back from the
        // setting.
        prompts.ExpectFiles("Select a calculator application file", {"/home/pat/bin/mycalc"});
        prompts.ExpectOpen("/home/pat/bin/mycalc");
        Choose(ProgramCommand::Calculator);
    }
    EXPECT_EQ(app->GetProfileString("SETTINGS", "CALCULATOR", ""), "/home/pat/bin/mycalc");

    // A picked program that does not start says so; a cancelled pick is quiet.
    app->WriteProfileString("SETTINGS", "CALCULATOR", "");
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Select a calculator application file", {"/home/pat/bin/broken"});
        // The false makes the scripted start fail, which brings up the message expected next.
        prompts.ExpectOpen("/home/pat/bin/broken", false);
        prompts.Expect("could not be started", platform::IDOK);
        Choose(ProgramCommand::Calculator);
    }
    app->WriteProfileString("SETTINGS", "CALCULATOR", "");
    {
        TestSupport::PromptScript prompts;
        // An empty list stands for a cancelled pick. Neither a start nor a message is scripted
        // after it.
        prompts.ExpectFiles("Select a calculator application file", {});
        Choose(ProgramCommand::Calculator);
    }
}

// The user's desktop as the calculator command sees it.
class FakeDesktop : public platform::ui::ITopLevelWindows {
public:
    std::vector<platform::ui::TopLevelWindow> windows;
    std::vector<unsigned long> activated;
    // What Activate answers; false plays a window that cannot be raised.
    bool activates = true;
    std::vector<platform::ui::TopLevelWindow> List() override { return windows; }
    bool Activate(unsigned long id) override
    {
        // Recorded even when the answer is false, so a test can tell a failed attempt from none at
        // all.
        activated.push_back(id);
        return activates;
    }
};

// An open ten-key calculator is brought to the front and nothing is started;
// without one (or when it cannot be raised) the calculator starts as before.
TEST_F(ToolsInProgram, AnOpenTenKeyCalculatorIsBroughtToTheFront)
{
    NewReturn();
    auto* services = dynamic_cast<ProgramAppServices*>(&app->Program().ReturnPages());
    ASSERT_NE(services, nullptr);
    FakeDesktop desktop;
    // The services keep a pointer to this local object, so it has to be taken back before the test
    // ends.
    services->Reports().SetDesktopWindows(&desktop);
    services->Reports().SetProgramFinder([](const std::string& name) {
        return name == "kcalc" ? std::string("/usr/bin/kcalc") : std::string();
    });
    app->WriteProfileString("SETTINGS", "CALCULATOR", "");

    // Window 11 lacks the text and 12 has it only at the end. 13 and 14 both begin with it, and 13
    // comes first in the list.
    desktop.windows = {{11, "Calculator"}, {12, "Tape - 10-Key"}, {13, "10-KEY Tape Calculator"}, {14, "10-key"}};
    {
        TestSupport::PromptScript prompts;
        Choose(ProgramCommand::Calculator);
        EXPECT_TRUE(prompts.Prompts().empty()) << "nothing started";
    }
    EXPECT_EQ(desktop.activated, std::vector<unsigned long>{13}) << "the first title beginning 10-Key, any case";

    desktop.activated.clear();
    // One title is a letter short and the other has the text in the middle, so neither matches and
    // kcalc is started.
    desktop.windows = {{21, "10-Ke"}, {22, "Notes 10-Key"}};
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectOpen("/usr/bin/kcalc");
        Choose(ProgramCommand::CalculatorAlternate);
    }
    EXPECT_TRUE(desktop.activated.empty());

    // The title matches but raising it fails, so both happen: one attempt on window 31, then the
    // start of kcalc.
    desktop.windows = {{31, "10-Key"}};
    desktop.activates = false;
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectOpen("/usr/bin/kcalc");
        Choose(ProgramCommand::Calculator);
    }
    EXPECT_EQ(desktop.activated, std::vector<unsigned long>{31});
    // Must run before desktop is destroyed. A fatal assertion added after the pointer is set would
    // return early and skip this line.
    services->Reports().SetDesktopWindows(nullptr);
}

}  // namespace
