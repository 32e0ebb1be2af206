// The imports' list on the real main window, offscreen: a row of its own,
// which only this test has, started by its page button and its menu command
// through the program's own routes; the row's feature and right asked
// first; and the program's own rows standing in the page buttons' table.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/program/ImportList.h"
#include "app/program/ProgramImports.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "imports/brokerage/OfxBrowserDlg.h"
#include "imports/donations/DonationImportBrowserDlg.h"
#include "imports/k1ui/K1Import.h"
#include "imports/pdfdialog/CVellumgateBrowserDlg.h"
#include "imports/w2/W2Import.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/http/ServerInfo.h"
#include "online/http/ServerMode.h"
#include "platform/ui/Document.h"
#include "platform/ui/MenuResources.h"
#include "app/pagerequests/PageButtons.h"
#include "modules/features/FeatureSwitchTables.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/Window.h"
#include "tests/app/core/ImportQuestionProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeServer.h"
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

    // A test-only import that notes each start.
    class TestImport final : public Imports::IImport {
    public:
        TestImport(std::vector<Start>& starts, const char* title) : starts_(starts), title_(title) {}
        const char* Title() const override { return title_; }
        void Run(Imports::IImportContext& context) override
        {
            auto& program = dynamic_cast<ProgramImportContext&>(context);
            starts_.push_back({program.View(), context.Button()});
        }

    private:
        std::vector<Start>& starts_;
        const char* title_;
    };

    ImportList::ImportRow TestRow(const char* feature = nullptr, int right = 0)
    {
        return {&testImport, kTestImportCommand, {kTestImportButton}, feature, right};
    }
    ImportList::ImportRow NamedRow(TestImport& import, int command, std::vector<const char*> buttons)
    {
        return {&import, command, std::move(buttons), nullptr, 0};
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
    TestImport testImport{starts, "A test-only import"};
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

    TestImport another(starts, "Another test import");
    TestImport third(starts, "A third test import");
    ImportList::ImportRow sameCommand = NamedRow(another, kTestImportCommand, {"IDC_TESTONLYIMPORT2"});
    ImportList::ImportRow aProgramButton = NamedRow(third, 0, {"IDC_CSVIMPORT"});
    ImportList::ImportRow sameName = NamedRow(testImport, 0, {"IDC_TESTONLYIMPORT3"});
    for (ImportList::ImportRow* clash : {&sameCommand, &aProgramButton, &sameName}) {
        SCOPED_TRACE(clash->name());
        ImportList::Registration refused(*clash);
        EXPECT_FALSE(refused.added());
        EXPECT_EQ(ImportList::Rows().size(), rows);
        EXPECT_EQ(PageRequests::ButtonRows().size(), buttons);
    }
    EXPECT_STREQ(ImportList::FindByButton("IDC_CSVIMPORT")->name(), "The spreadsheet import");
    EXPECT_EQ(ImportList::FindByCommand(kTestImportCommand)->name(), std::string("A test-only import"));
}

// Every button of the program's own rows is a row of the page buttons'
// table, owned by the imports and named as the import is.
TEST_F(ImportListInProgram, TheProgramsImportsStandInThePageButtonsTable)
{
    ASSERT_FALSE(ImportList::Rows().empty());
    for (const ImportList::ImportRow& row : ImportList::Rows()) {
        SCOPED_TRACE(row.name());
        EXPECT_NE(row.import, nullptr);
        for (const char* button : row.buttons) {
            const PageRequests::ButtonMatch match = PageRequests::FindButton(button);
            ASSERT_NE(match.row, nullptr) << button;
            EXPECT_EQ(match.row->owner, PageRequests::ButtonRole::Imports) << button;
            EXPECT_STREQ(match.row->function, row.name()) << button;
        }
    }
    for (const char* button : {"IDC_CSVIMPORT", "IDC_IMPORTOFX", "IDC_K1IMPORTBUS", "IDC_DAIMPORT"})
        EXPECT_NE(ImportList::FindByButton(button), nullptr) << button;
}

// Every command of the program's menu tables.
std::set<int> MenuCommands()
{
    std::set<int> commands;
    std::function<void(const std::vector<platform::ui::MenuItem>&)> walk =
        [&](const std::vector<platform::ui::MenuItem>& items) {
            for (const platform::ui::MenuItem& item : items) {
                if (item.id != 0) commands.insert(item.id);
                walk(item.items);
            }
        };
    for (int id = 1; id <= 0xFFFF; ++id)
        if (const auto table = platform::ui::MenuResources::Find(id)) walk(*table);
    return commands;
}

// The page button that starts a row, as a page would press it; empty for
// a row its menu command alone starts.
std::string FirstButton(const ImportList::ImportRow& row)
{
    return row.buttons.empty() ? std::string() : row.buttons.front();
}

// Every row of the program's list: its command stands in the program's
// menus (a row without one has a page button), and started without an open
// return, from its button and from its command, it says the return it needs
// and runs nothing.
TEST_F(ImportListInProgram, EveryRowIsInTheMenusAndWithoutAReturnSaysWhatIsMissing)
{
    const std::set<int> menus = MenuCommands();
    ASSERT_FALSE(menus.empty());
    theModuleManager.UnloadAll();
    ASSERT_EQ(theModuleManager.GetFederalModule(), nullptr);
    ProgramImports imports(*app);
    const std::string shown = Shown();
    for (const ImportList::ImportRow& row : ImportList::Rows()) {
        SCOPED_TRACE(row.name());
        if (row.command != 0)
            EXPECT_EQ(menus.count(row.command), 1u) << "command " << row.command << " is in no menu";
        else
            EXPECT_FALSE(row.buttons.empty()) << "nothing starts it";
        for (const std::string& button : {FirstButton(row), std::string()}) {
            if (button.empty() && row.command == 0) continue;
            TestSupport::PromptScript prompts;
            TestSupport::DialogScript dialogs;
            prompts.Expect(ProgramImports::NoReturnText(row.name()), platform::IDOK);
            imports.Start(row, nullptr, button);
            EXPECT_EQ(prompts.Pending(), 0u) << (button.empty() ? "its command" : button);
            EXPECT_EQ(prompts.Prompts().size(), 1u);
        }
    }
    EXPECT_EQ(Shown(), shown);
}

// Every row run from its page button on a new return, its file choice or
// dialog cancelled or its missing data said: nothing is imported and the
// return stays unmodified. A row the table does not know fails: a new
// import gets its line here.
TEST_F(ImportListInProgram, EveryRowCancelledOrMissingItsDataChangesNothing)
{
    using Answer = std::function<void(TestSupport::PromptScript&, TestSupport::DialogScript&)>;
    struct Road {
        const char* name;
        Answer answer;
    };
    const Road roads[] = {
        {"The brokerage (1099) import",
         [](auto&, TestSupport::DialogScript& d) { d.ExpectType<OfxBrowserDlg>(platform::IDCANCEL); }},
        {"The prior-year PDF import",
         [](auto&, TestSupport::DialogScript& d) { d.ExpectType<CVellumgateBrowserDlg>(0); }},
        {"The W-2 service import",
         [](TestSupport::PromptScript& p, auto&) { p.Expect(W2Import::kCheckEmployerFirst, platform::IDOK); }},
        {"The spreadsheet import",
         [](TestSupport::PromptScript& p, auto&) { p.ExpectFiles("Select CSV data file", {}); }},
        {"The accounting-records import",
         [](TestSupport::PromptScript& p, auto&) { p.ExpectFiles("Select Business CSV data file", {}); }},
        {"The K-1 import", [](TestSupport::PromptScript& p, auto&) { p.Expect(K1Import::kNoStore, platform::IDOK); }},
        {"The donation import",
         [](auto&, TestSupport::DialogScript& d) {
             d.ExpectType<donationAssistantImportDlg>(platform::IDCANCEL);
         }},
        {"The prior-year return import",
         [](TestSupport::PromptScript& p, auto&) { p.ExpectFiles("Select Quorin 2015 Return", {}); }},
    };
    // The PDF import's switch asks the program's service: a fake that
    // leaves the import on.
    TestSupport::FakeServer service;
    service.SetFallback(TestSupport::FakeReply::Text("true"));
    app->WriteProfileString("SERVICEADDRESS", std::to_string(Service::QuorinApi).c_str(), service.BaseUrl());
    ServerMode::instance().readAgain();
    struct ReadAgainAfter {
        ~ReadAgainAfter() { ServerMode::instance().readAgain(); }
    } readAgain;
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ProgramImports imports(*app);
    for (const ImportList::ImportRow& row : ImportList::Rows()) {
        SCOPED_TRACE(row.name());
        const Road* road = nullptr;
        for (const Road& r : roads)
            if (std::string(r.name) == row.name()) road = &r;
        ASSERT_NE(road, nullptr) << "a row the walk does not know";
        app->GetActiveDocument()->SetModifiedFlag(false);
        {
            TestSupport::PromptScript prompts;
            TestSupport::DialogScript dialogs;
            road->answer(prompts, dialogs);
            // The prior-year import's button is its question's page step.
            imports.Start(row, Interview(), row.buttons.empty() ? std::string("IDC_IMPORT") : FirstButton(row));
            Pump();
            EXPECT_EQ(prompts.Pending(), 0u);
            EXPECT_EQ(dialogs.Pending(), 0u);
        }
        EXPECT_FALSE(app->GetActiveDocument()->IsModified());
    }
}

}  // namespace
