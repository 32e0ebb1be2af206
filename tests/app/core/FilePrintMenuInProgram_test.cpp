// File > Custom Print and File > Print Setup on the real main window,
// offscreen: both are in the File menu of every return type; Custom Print
// shows the feature notice when its switch is off and otherwise says the
// print center is not there yet; Print Setup runs the printer selection.
#include <QAction>
#include <QMenuBar>
#include <QPagedPaintDevice>
#include <algorithm>
#include <memory>

#include "app/core/AppPrinting.h"
#include "foundation/constants/CommandIds.h"
#include "modules/features/FeatureSwitchTables.h"
#include "print/view/PrinterPort.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;

// A printer port that only counts the selections asked of it.
class CountingPort : public PrintView::IPrinterPort {
public:
    std::string DefaultPrinterName() override { return {}; }
    int GetPrinterInfo(const std::string&, PrintView::PrinterInfo&) override { return -1; }
    bool SelectPrinter(QWidget* parent) override
    {
        ++selections;
        parentGiven = parent != nullptr;
        return false;
    }
    int DefaultOrientation() override { return 1; }
    bool PaperIsLetter() override { return true; }
    std::unique_ptr<QPagedPaintDevice> OpenPrinter(const std::string&) override { return nullptr; }

    int selections = 0;
    bool parentGiven = false;
};

class FilePrintMenu : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    QAction* MenuCommand(platform::ui::CommandId id) const
    {
        return platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), id);
    }
};

// The ids under the File menu of a menu table, in order.
std::vector<platform::ui::CommandId> FileMenuIds(const std::vector<platform::ui::MenuItem>& bar)
{
    std::vector<platform::ui::CommandId> ids;
    for (const platform::ui::MenuItem& menu : bar)
        if (menu.text == "&File")
            for (const platform::ui::MenuItem& item : menu.items)
                if (item.id != 0) ids.push_back(item.id);
    return ids;
}

TEST_F(FilePrintMenu, EveryReturnMenuHasCustomPrintAndPrintSetupAfterPrintToPdf)
{
    for (int menu : {158, 837, 162, 161, 1052, 1906}) {
        SCOPED_TRACE(menu);
        const auto table = platform::ui::MenuResources::Find(menu);
        ASSERT_TRUE(table.has_value());
        const std::vector<platform::ui::CommandId> ids = FileMenuIds(*table);
        const auto pdf = std::find(ids.begin(), ids.end(), ProgramCommand::PrintToPdf);
        ASSERT_NE(pdf, ids.end());
        ASSERT_LE(pdf + 3, ids.end());
        EXPECT_EQ(pdf[1], ProgramCommand::CustomPrint);
        EXPECT_EQ(pdf[2], platform::ui::ID_FILE_PRINT_SETUP);
    }
}

TEST_F(FilePrintMenu, CustomPrintFollowsItsFeatureSwitch)
{
    NewReturn();
    QAction* customPrint = MenuCommand(ProgramCommand::CustomPrint);
    ASSERT_NE(customPrint, nullptr) << "File > Custom Print";
    // Switched on it opens the print center's custom page (the print
    // center's own in-program test, with the web engine).

    // Switched off for the 1040: the feature notice and nothing else.
    FeatureSwitchTable& table = ProgramFeatureSwitchTables()[0];
    table.features["PRINTCUSTOMREPORT"].stopFeature = true;
    TestSupport::PromptScript noMessage;
    TestSupport::DialogScript dialogs;
    dialogs.Expect("CPlanningDlg", platform::IDCANCEL);
    customPrint->trigger();
    Pump();
    table.features.erase("PRINTCUSTOMREPORT");
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_TRUE(noMessage.Prompts().empty());
}

TEST_F(FilePrintMenu, PrintSetupRunsThePrinterSelection)
{
    NewReturn();
    CountingPort port;
    PrintView::IPrinterPort* previous = PrintView::SetPrinterPort(&port);
    QAction* setup = MenuCommand(platform::ui::ID_FILE_PRINT_SETUP);
    ASSERT_NE(setup, nullptr) << "File > Print Setup...";
    setup->trigger();
    Pump();
    PrintView::SetPrinterPort(previous);
    EXPECT_EQ(port.selections, 1);
    EXPECT_TRUE(port.parentGiven);
}

}  // namespace
