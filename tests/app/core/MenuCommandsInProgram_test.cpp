// Commands of the menus, keys and imports on the real main window, offscreen:
// File > Save Return As PDF and the print center's second id, the staff's
// items of the Help menu and their keys, the mark-of-the-web switch, the
// automatic save check mark, File > Import > W-2 Information with the
// investment import questions that no item carries, and Return > Application
// for Extension > Federal.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "foundation/constants/CommandIds.h"
#include "modules/features/FeatureSwitchTables.h"
#include "platform/ui/AcceleratorTable.h"
#include "platform/ui/MenuResources.h"
#include "print/centerui/PrintCenterBrowserDlg.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using platform::ui::CommandId;
using platform::ui::MenuItem;

class MenuCommandsInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    QAction* MenuCommand(CommandId id) const
    {
        return platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), id);
    }
    void Send(CommandId id)
    {
        Frame()->SendMessage(platform::ui::WM_COMMAND, id);
        Pump();
    }
    void StartBusinessReturn()
    {
        AppTest::StageType(QUORIN_MODULE_DIR, program, "1065");
        ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1065));
        NewReturn();
    }
};

// The ids under the popup of that title of a menu table, in order.
std::vector<CommandId> PopupIds(const std::vector<MenuItem>& bar, const std::string& title)
{
    std::vector<CommandId> ids;
    for (const MenuItem& menu : bar)
        if (menu.text == title)
            for (const MenuItem& item : menu.items)
                if (item.id != 0) ids.push_back(item.id);
    return ids;
}

bool Holds(const std::vector<CommandId>& ids, CommandId id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

constexpr CommandId kRemovedStaffItems[] = {ProgramCommand::HtmlPreProcessor, ProgramCommand::DecryptLogFiles,
                                            ProgramCommand::LoadScript, ProgramCommand::FeaturesTest};

// Every return menu's File menu saves the return as PDF right after Print
// Return; every menu's Help carries the staff's items, of which only the
// billing test stays on the window.
TEST_F(MenuCommandsInProgram, TheMenusCarrySaveAsPdfAndTheStaffItems)
{
    for (int menu : {158, 837, 162, 161, 1052, 1906}) {
        SCOPED_TRACE(menu);
        const auto table = platform::ui::MenuResources::Find(menu);
        ASSERT_TRUE(table.has_value());
        const std::vector<CommandId> file = PopupIds(*table, "&File");
        const auto print = std::find(file.begin(), file.end(), ProgramCommand::PrintReturn);
        ASSERT_NE(print, file.end());
        ASSERT_NE(print + 1, file.end());
        EXPECT_EQ(print[1], ProgramCommand::SaveReturnAsPdf);
    }
    for (int menu : {919, 1961, 1614, 158, 837, 162, 161, 1052, 1906}) {
        SCOPED_TRACE(menu);
        const auto table = platform::ui::MenuResources::Find(menu);
        ASSERT_TRUE(table.has_value());
        const std::vector<CommandId> help = PopupIds(*table, "&Help");
        for (CommandId id : kRemovedStaffItems) EXPECT_TRUE(Holds(help, id)) << id;
        EXPECT_TRUE(Holds(help, ProgramCommand::BillingTest));
    }

    NewReturn();
    for (CommandId id : kRemovedStaffItems) EXPECT_EQ(MenuCommand(id), nullptr) << id << " left on the window";
    QAction* billing = MenuCommand(ProgramCommand::BillingTest);
    ASSERT_NE(billing, nullptr) << "Help > Automated Billing Test";
    TestSupport::PromptScript prompts;
    prompts.Expect("belongs to the program's staff", platform::IDOK);
    billing->trigger();
    Pump();
}

// Save Return As PDF and the print center's second id open the print
// center.
TEST_F(MenuCommandsInProgram, SaveAsPdfAndThePrintCentersSecondIdOpenThePrintCenter)
{
    NewReturn();
    QAction* savePdf = MenuCommand(ProgramCommand::SaveReturnAsPdf);
    ASSERT_NE(savePdf, nullptr) << "File > Save Return As PDF...";
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<PrintCenterBrowserDlg>(platform::IDCANCEL);
        savePdf->trigger();
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<PrintCenterBrowserDlg>(platform::IDCANCEL);
        Send(ProgramCommand::PrintCenterOther);
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
}

// The keys of the accelerator table reach their commands; the staff's keys
// show nothing.
TEST_F(MenuCommandsInProgram, TheStaffKeysAndTheMarkOfTheWebKeyAreBound)
{
    NewReturn();
    const platform::ui::AcceleratorTable& keys = Frame()->GetAccelerators();
    const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    EXPECT_EQ(keys.Find(QKeyCombination(all, Qt::Key_S)), std::optional<CommandId>(ProgramCommand::StaffKeyS));
    EXPECT_EQ(keys.Find(QKeyCombination(all, Qt::Key_C)), std::optional<CommandId>(ProgramCommand::StaffKeyC));
    EXPECT_EQ(keys.Find(QKeyCombination(all, Qt::Key_M)), std::optional<CommandId>(ProgramCommand::MarkOfTheWeb));
    TestSupport::PromptScript nothing;
    Send(ProgramCommand::StaffKeyS);
    Send(ProgramCommand::StaffKeyC);
    EXPECT_TRUE(nothing.Prompts().empty());
}

// The switch asks before it turns the setting over; a modified return is
// offered for saving (No drops the changes); without the update program the
// user is told to restart himself.
TEST_F(MenuCommandsInProgram, TheMarkOfTheWebSwitchAsksThenTurnsTheSettingOver)
{
    NewReturn();
    app->WriteProfileInt("SETTINGS", "USEMOTW", 0);
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Mark of the Web is currently OFF.  Do you wish to turn it ON?", platform::IDNO);
        Send(ProgramCommand::MarkOfTheWeb);
    }
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "USEMOTW", -1), 0) << "No changes nothing";

    app->SetModified(true);
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Mark of the Web is currently OFF.", platform::IDYES)
            .Expect("Mark of the Web turned ON, Quorin will now restart.", platform::IDOK)
            .Expect("This return has been modified.\n\nWould you like to save before restarting?", platform::IDNO)
            .Expect("Unable to restart program.\n\nPlease shut down, then re-start Quorin.", platform::IDOK);
        Send(ProgramCommand::MarkOfTheWeb);
    }
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "USEMOTW", -1), 1);
    ASSERT_NE(app->GetActiveDocument(), nullptr);
    EXPECT_FALSE(app->GetActiveDocument()->IsModified());
    EXPECT_NE(Frame(), nullptr) << "the program goes on when it cannot restart";

    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Mark of the Web is currently ON.  Do you wish to turn it OFF?", platform::IDYES)
            .Expect("Mark of the Web turned OFF, Quorin will now restart.", platform::IDOK)
            .Expect("Unable to restart program.", platform::IDOK);
        Send(ProgramCommand::MarkOfTheWeb);
    }
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "USEMOTW", -1), 0);
}

// An item of the automatic save switch is checked while SETTINGS AUTOSAVE is
// on.
TEST_F(MenuCommandsInProgram, TheAutomaticSaveSwitchIsCheckedWhileTheSettingIsOn)
{
    NewReturn();
    QMenu menu;
    QAction* item = platform::ui::MenuResources::AppendCommand(menu, ProgramCommand::AutoSaveSwitch, "Auto Save");
    ASSERT_NE(item, nullptr);
    for (const int setting : {1, 0, 2}) {
        SCOPED_TRACE(setting);
        app->WriteProfileInt("SETTINGS", "AUTOSAVE", setting);
        Frame()->OnInitMenuPopup(menu);
        EXPECT_EQ(item->isChecked(), setting != 0);
    }
}

// File > Import > W-2 Information goes to the W-2 summary of a 1040; the
// investment import questions without an item are reached by their ids.
TEST_F(MenuCommandsInProgram, TheImportCommandsLeadToTheirQuestions)
{
    NewReturn();
    QAction* w2 = MenuCommand(ProgramCommand::ImportW2Information);
    ASSERT_NE(w2, nullptr) << "File > Import > W-2 Information";
    EXPECT_EQ(w2->text().toStdString(), "&W-2 Information");
    w2->trigger();
    Pump();
    EXPECT_EQ(Shown(), "IV_USDW2_SUMMARY");
    Send(ProgramCommand::ImportCostBasis);
    EXPECT_EQ(Shown(), "IV_USINVESTMENT_Q10B");
    Send(ProgramCommand::ImportInvestmentNext);
    EXPECT_EQ(Shown(), "IV_USINVESTMENT_Q10C");
}

// On a business return W-2 Information goes to the wage question; the
// cost-basis import needs its feature there and says so when it is off; the
// investment questions the business modules lack are said to be missing.
TEST_F(MenuCommandsInProgram, OnABusinessReturnTheImportsFollowTheirRules)
{
    ASSERT_NO_FATAL_FAILURE(StartBusinessReturn());
    QAction* w2 = MenuCommand(ProgramCommand::ImportW2Information);
    ASSERT_NE(w2, nullptr) << "the business return's File > Import > W-2 Information";
    w2->trigger();
    Pump();
    EXPECT_EQ(Shown(), "IV_USSTEP3_IMPORTWAGES");

    FeatureSwitchTable& table = ProgramFeatureSwitchTables()[3];
    table.features["OFX"].stopFeature = true;
    {
        TestSupport::PromptScript noMessage;
        TestSupport::DialogScript dialogs;
        dialogs.Expect("CPlanningDlg", platform::IDCANCEL);
        Send(ProgramCommand::ImportCostBasis);
        EXPECT_EQ(dialogs.Pending(), 0u) << "the feature notice";
        EXPECT_TRUE(noMessage.Prompts().empty());
    }
    table.features.erase("OFX");
    EXPECT_EQ(Shown(), "IV_USSTEP3_IMPORTWAGES");

    TestSupport::PromptScript prompts;
    prompts.Expect("not available yet", platform::IDOK);
    Send(ProgramCommand::ImportCostBasis);
    EXPECT_EQ(Shown(), "IV_USSTEP3_IMPORTWAGES");
}

// Return > Application for Extension > Federal shows its introduction, not the
// missing-page notice, and Continue goes on to the extension's entry page:
// Form 4868 on the 1040, Form 7004 on a partnership's return.
TEST_F(MenuCommandsInProgram, TheFederalExtensionItemOpensTheExtensionInterview)
{
    struct Road {
        bool business;
        const char* intro;
        const char* entry;
    };
    for (const Road& road : {Road{false, "IV_USF4868_Q1", "IV_USEXTENSION_FILEFEDERAL"},
                             Road{true, "IV_USF7004_Q1", "IV_USINTERVIEW_EXTENSION"}}) {
        SCOPED_TRACE(road.intro);
        if (road.business) {
            ASSERT_NO_FATAL_FAILURE(StartBusinessReturn());
        } else {
            NewReturn();
        }
        QAction* extension = MenuCommand(ProgramCommand::FederalExtension);
        ASSERT_NE(extension, nullptr) << "Return > Application for Extension > Federal";
        {
            TestSupport::PromptScript noNotice;
            extension->trigger();
            Pump();
            EXPECT_TRUE(noNotice.Prompts().empty());
        }
        ASSERT_EQ(Shown(), road.intro);
        Interview()->Continue();
        Pump();
        EXPECT_EQ(Shown(), road.entry);
    }
}

}  // namespace
