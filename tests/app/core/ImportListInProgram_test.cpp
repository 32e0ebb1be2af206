// The imports' list on the real main window, offscreen: a row of its own,
// which only this test has, started by its page button and its menu command
// through the program's own routes; the row's feature and right asked
// first; and the program's own rows standing in the page buttons' table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/ImportList.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "app/pagerequests/PageButtons.h"
#include "modules/features/FeatureSwitchTables.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/Window.h"
#include "tests/app/core/ImportQuestionProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"

namespace {

// A command no menu has.
constexpr int kTestImportCommand = 0x7E51;
constexpr const char* kTestImportButton = "IDC_TESTONLYIMPORT";

class ImportListInProgram : public InterviewProgramTest::ImportQuestionProgram {
protected:
    struct Start {
        CTaxView* view;
        std::string button;
    };

    ImportList::ImportRow TestRow(const char* feature = nullptr, int right = 0)
    {
        return {"A test-only import", kTestImportCommand, {kTestImportButton}, feature, right,
                [this](ImportList::IImportHost&, CTaxView* view, const std::string& button) {
                    starts.push_back({view, button});
                }};
    }
    void PressButton(const std::string& name)
    {
        Interview()->OnHtmlButton(name, "IV_USInterview_FilingStatus");
        Pump();
    }
    void SendCommand(int command)
    {
        Frame()->SendMessage(platform::ui::WM_COMMAND, command);
        Pump();
    }

    std::vector<Start> starts;
};

TEST_F(ImportListInProgram, ARowOfItsOwnIsStartedByItsButtonAndItsCommand)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    {
        ImportList::Registration row(TestRow());
        ASSERT_TRUE(row.added());
        const PageRequests::ButtonMatch match = PageRequests::FindButton(kTestImportButton);
        ASSERT_NE(match.row, nullptr) << "the row's button stands in the page buttons' table";
        EXPECT_EQ(match.row->owner, PageRequests::ButtonRole::Imports);

        PressButton("idc_testonlyimport");
        ASSERT_EQ(starts.size(), 1u) << "the page's button starts the row";
        EXPECT_EQ(starts[0].view, Interview());
        EXPECT_EQ(starts[0].button, kTestImportButton) << "named as the row spells it";

        SendCommand(kTestImportCommand);
        ASSERT_EQ(starts.size(), 2u) << "the menu command starts the row";
        EXPECT_EQ(starts[1].view, Interview()) << "on the interview, the active view";
        EXPECT_EQ(starts[1].button, "");
    }
    // Taken out of the list, the button and the command reach nothing.
    EXPECT_EQ(PageRequests::FindButton(kTestImportButton).row, nullptr);
    EXPECT_EQ(ImportList::FindByCommand(kTestImportCommand), nullptr);
    TestSupport::PromptScript quiet;
    PressButton(kTestImportButton);
    SendCommand(kTestImportCommand);
    EXPECT_EQ(starts.size(), 2u);
}

// The row's right and feature are asked before its run; refused, nothing
// runs and the view stays where it was.
TEST_F(ImportListInProgram, ARowsRightAndFeatureAreAskedFirst)
{
    NewReturn();
    const std::string before = Shown();
    {
        class WithoutTheRight : public InterviewProgramTest::InterviewFirst {
        public:
            bool CheckPrepUserRight(int right, bool) override
            {
                asked.push_back(right);
                return right != 77;
            }
            std::vector<int> asked;
        } practice;
        ImportList::Registration row(TestRow(nullptr, 77));
        ASSERT_TRUE(row.added());
        PressButton(kTestImportButton);
        SendCommand(kTestImportCommand);
        EXPECT_EQ(practice.asked, (std::vector<int>{77, 77}));
        EXPECT_TRUE(starts.empty());
    }
    {
        FeatureSwitchTable& table = ProgramFeatureSwitchTables()[0];
        table.features["TESTONLYIMPORT"].stopFeature = true;
        ImportList::Registration row(TestRow("TESTONLYIMPORT"));
        ASSERT_TRUE(row.added());
        TestSupport::DialogScript dialogs;
        dialogs.Expect("CPlanningDlg", platform::IDCANCEL);
        PressButton(kTestImportButton);
        EXPECT_EQ(dialogs.Pending(), 0u) << "the feature notice";
        EXPECT_TRUE(starts.empty());
        table.features.erase("TESTONLYIMPORT");
        PressButton(kTestImportButton);
        EXPECT_EQ(starts.size(), 1u) << "switched on again it runs";
    }
    EXPECT_EQ(Shown(), before);
}

// A row may not take a name, command or button another row has: the list
// and the page buttons' table stay as they were.
TEST_F(ImportListInProgram, ARowClashingWithAnotherIsNotAdded)
{
    NewReturn();
    ImportList::Registration first(TestRow());
    ASSERT_TRUE(first.added());
    const std::size_t rows = ImportList::Rows().size();
    const std::size_t buttons = PageRequests::ButtonRows().size();

    ImportList::ImportRow sameCommand = TestRow();
    sameCommand.name = "Another test import";
    sameCommand.buttons = {"IDC_TESTONLYIMPORT2"};
    ImportList::ImportRow aProgramButton = TestRow();
    aProgramButton.name = "A third test import";
    aProgramButton.command = 0;
    aProgramButton.buttons = {"IDC_CSVIMPORT"};
    ImportList::ImportRow sameName = TestRow();
    sameName.command = 0;
    sameName.buttons = {"IDC_TESTONLYIMPORT3"};
    for (ImportList::ImportRow* clash : {&sameCommand, &aProgramButton, &sameName}) {
        SCOPED_TRACE(clash->name);
        ImportList::Registration refused(*clash);
        EXPECT_FALSE(refused.added());
        EXPECT_EQ(ImportList::Rows().size(), rows);
        EXPECT_EQ(PageRequests::ButtonRows().size(), buttons);
    }
    EXPECT_STREQ(ImportList::FindByButton("IDC_CSVIMPORT")->name, "The spreadsheet import");
    EXPECT_EQ(ImportList::FindByCommand(kTestImportCommand)->name, std::string("A test-only import"));
}

// Every button of the program's own rows is a row of the page buttons'
// table, owned by the imports and named as the import is.
TEST_F(ImportListInProgram, TheProgramsImportsStandInThePageButtonsTable)
{
    ASSERT_FALSE(ImportList::Rows().empty());
    for (const ImportList::ImportRow& row : ImportList::Rows()) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(static_cast<bool>(row.run));
        for (const char* button : row.buttons) {
            const PageRequests::ButtonMatch match = PageRequests::FindButton(button);
            ASSERT_NE(match.row, nullptr) << button;
            EXPECT_EQ(match.row->owner, PageRequests::ButtonRole::Imports) << button;
            EXPECT_STREQ(match.row->function, row.name) << button;
        }
    }
    for (const char* button : {"IDC_CSVIMPORT", "IDC_IMPORTOFX", "IDC_K1IMPORTBUS", "IDC_DAIMPORT"})
        EXPECT_NE(ImportList::FindByButton(button), nullptr) << button;
}

}  // namespace
