// The client exports and client reports of many clients in the running
// program of the preparer edition, over a practice kept on this computer:
// File > Export Client(s) > Customized Export writes the chosen columns of
// the chosen clients into a private file; Comprehensive 1040 Export writes
// each chosen return's figures; Preparer > Print Reports > Custom Reporting
// shows the chosen columns, refusing no client, no column and 33 columns;
// Update Summary lists the client whose refund changed since it was saved.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCheckBox>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "clientmgr/tools/ClientChoosers.h"
#include "clientmgr/tools/ClientExports.h"
#include "clientmgr/tools/ClientManagerReports.h"
#include "clientmgr/tools/ui/CClientListDlg.h"
#include "clientmgr/view/CClientManager.h"
#include "app/program/ProgramClientExport.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "modules/returndata/ReturnDataKeys.h"
#include "platform/ui/MenuResources.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "prepdata/prefs/LocalDataMan.h"
#include "reports/ui/CReportDlg.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestEnvironment.h"
#include "view/controls/CStatusDialog.h"

namespace {

namespace fs = std::filesystem;
using InterviewProgramTest::InterviewProgram;
using Texts = std::vector<std::string>;

// Runs the client exports and reports through the program's own menu commands and, in the last
// test, a window message. A test first saves returns with SaveClient, then queues the answers to
// the dialogs and prompts it expects, then triggers the command. The answers must be queued first,
// because the dialogs run while the trigger is still on the stack. The handlers press the dialogs'
// buttons and copy what they see into the test's locals, which are checked with the written file
// or the profile once the dialogs are gone.
class ClientExportInProgram : public InterviewProgram {
protected:
    // The Qt application has to exist before any widget is made, so it is ensured once, ahead of
    // the first fixture.
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void BeforeStart() override
    {
        // The seeding returns an empty text on success, so a failure prints its reason here.
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, SeededPracticeTest::kOnePreparer, true), "");
        // Kept in a member because the tip's dialog comes up only after this function has
        // returned; a local script would be gone by then.
        startTip = SeededPracticeTest::CancelStartTip();
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    }

    // The client manager's File menu holds Export Client(s).
    QAction* ManagerCommand(int id)
    {
        // The client manager is brought forward before the lookup, since the search goes through
        // the menu bar as it stands at that moment.
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ClientManager);
        Pump();
        return MenuCommand(id);
    }
    // Looks the command up without changing the view, and gives null when the main window is no
    // QMainWindow. Tests that must start from another view use this one rather than
    // ManagerCommand.
    QAction* MenuCommand(int id)
    {
        auto* frame = dynamic_cast<QMainWindow*>(app->GetMainWnd());
        return frame != nullptr ? platform::ui::MenuResources::FindCommand(*frame->menuBar(), id) : nullptr;
    }

    // File > New, the taxpayer's names, File > Save As: a new client.
    fs::path SaveClient(const char* first, const char* last)
    {
        // The new return stays open after it is saved, so the client saved last is the program's
        // open return when the test goes on. The update summary tests rely on that.
        NewReturn();
        Enter("USWTPINFO", "TaxpayerFName", first);
        Enter("USWTPINFO", "TaxpayerLName", last);
        // The last name alone makes the file name: "Hill" gives Hill.qa6. Two clients of one test
        // therefore need different last names.
        const fs::path saved = returns / (std::string(last) + ".qa6");
        TestSupport::PromptScript prompts;
        // Queued before the command is sent, as the file prompt is answered while SendMessage
        // runs.
        prompts.ExpectFiles("", {saved.string()});
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
        Pump();
        return saved;
    }

    // Checks every row whose whole text is one of the names and unchecks none. A name that is not
    // in the list is passed over silently, so a caller notices a misspelt one only by its later
    // checks.
    static void Tick(QListWidget* list, const Texts& names)
    {
        for (int row = 0; row < list->count(); ++row)
            if (std::find(names.begin(), names.end(), list->item(row)->text().toStdString()) != names.end())
                list->item(row)->setCheckState(Qt::Checked);
    }
    // The rows' texts from top to bottom, ticked or not, so that a test can compare the order as
    // well as the content.
    static Texts Entries(QListWidget* list)
    {
        Texts texts;
        for (int row = 0; row < list->count(); ++row) texts.push_back(list->item(row)->text().toStdString());
        return texts;
    }
    static void Click(QDialog& dialog, const char* name)
    {
        // Found by object name, not by the text on the button. The assertion leaves only this
        // function; the caller's handler runs on after a failure.
        auto* button = dialog.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // "Fields Included" made exactly `columns`: every entry removed, then
    // each added from "Fields Not Included" in order.
    static void Include(ClientMgr::CClientListDlg& dialog, const Texts& columns)
    {
        while (dialog.IncludedList()->count() > 0) Click(dialog, "Remove");
        for (const std::string& column : columns) {
            // Searched anew for each column, because Add changes the list. The exact match keeps
            // "Client" from finding a longer title, and the count of one fails when the column is
            // missing from the list.
            const auto found = dialog.NotIncludedList()->findItems(QString::fromStdString(column), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << column;
            dialog.NotIncludedList()->setCurrentItem(found.front());
            Click(dialog, "Add");
        }
    }

    static std::string Read(const fs::path& path)
    {
        // Binary, so that the line ends arrive as written and the tests can look for "\r\n". A
        // file that is not there reads as an empty text.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Made anew with each test's fixture, so the same file name in two tests is two different
    // files.
    fs::path returns = TestSupport::MakeTempDir("returns");
    std::unique_ptr<TestSupport::DialogScript> startTip;
};

// The practice outlives each test: every test names clients of its own.

// A practice that writes names last name first finds its clients so in the
// export's client list, in that order.
TEST_F(ClientExportInProgram, TheExportsClientListWritesNamesInThePracticesOrder)
{
    // Baker is saved before Adams, so the order expected below cannot come from the order of
    // saving.
    SaveClient("Bo", "Baker");
    SaveClient("Amy", "Adams");
    // Written after both clients are saved: the list has to follow the preference in force when
    // the chooser opens.
    ASSERT_TRUE(SeededPracticeTest::WriteNamesLastNameFirst());
    QAction* command = ManagerCommand(ProgramCommand::ExportClients);
    ASSERT_NE(command, nullptr) << "File > Export Client(s) > Customized Export";
    Texts clients;
    auto answer = TestSupport::AnswerModal<ClientMgr::CClientListDlg>([&](ClientMgr::CClientListDlg& dialog) {
        clients = Entries(dialog.ClientList());
        // Rejecting ends the chooser without an export, so no file prompt needs an answer here.
        dialog.reject();
    });
    command->trigger();
    Pump();
    EXPECT_TRUE(answer.Answered());
    // The whole list is compared, which holds only while the practice has these two clients and no
    // others.
    EXPECT_EQ(clients, (Texts{"Adams, Amy", "Baker, Bo"}));
}

// Two of three clients and three columns, tab-delimited with the column
// names: their lines, in the list's order, each naming its own file; the
// file is the owner's alone; the columns are offered again next time.
TEST_F(ClientExportInProgram, CustomizedExportWritesTheChosenColumnsOfTheChosenClients)
{
    // The paths of the two clients to be chosen are kept for the Filename column. Baker lies
    // between them, so the export has to skip a row and not just stop early.
    const fs::path adams = SaveClient("Amy", "Adams");
    SaveClient("Bo", "Baker");
    const fs::path clark = SaveClient("Cy", "Clark");
    QAction* command = ManagerCommand(ProgramCommand::ExportClients);
    ASSERT_NE(command, nullptr) << "File > Export Client(s) > Customized Export";
    ASSERT_NE(MenuCommand(ProgramCommand::ComprehensiveExport), nullptr);

    const fs::path file = TestSupport::MakeTempDir("export") / "clients.txt";
    std::string caption;
    {
        // The block ends the scripts of the first export before the second one is prepared.
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Export Preparer's Client Names As", {file.string()});
        prompts.Expect(ClientMgr::kExportSucceededText, platform::IDOK);
        auto answer = TestSupport::AnswerModal<ClientMgr::CClientListDlg>([&](ClientMgr::CClientListDlg& dialog) {
            caption = dialog.windowTitle().toStdString();
            // The five columns offered while no choice of columns has been saved.
            EXPECT_EQ(Entries(dialog.IncludedList()), (Texts{"Client", "Address", "City", "State", "Zip"}));
            // Together with the check above, this shows that the column is in neither list.
            EXPECT_TRUE(dialog.NotIncludedList()->findItems("E-File Status", Qt::MatchExactly).isEmpty());
            Tick(dialog.ClientList(), {"Amy Adams", "Cy Clark"});
            Include(dialog, {"Client", "Filename", "Return Type"});
            dialog.findChild<QCheckBox*>("ColumnHeaders")->setChecked(true);
            Click(dialog, "Ok");
        });
        command->trigger();
        Pump();
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(prompts.Pending(), 0u);
    }
    EXPECT_EQ(caption, "Export Client(s)");
    EXPECT_NE(dynamic_cast<CClientManager*>(Frame()->GetActiveView()), nullptr) << "the client manager forward";

    const std::string text = Read(file);
    std::vector<Texts> lines;
    // Cuts the text at each "\r\n"; whatever follows the last one is dropped, so a last line
    // without its line end would not be counted. "A\tB\r\nC\r\n" is cut at 3 and at 6 and gives
    // two lines.
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        Texts fields;
        std::stringstream line(text.substr(start, end - start));
        // getline yields no field after a trailing tab: "a\tb\t" gives two fields, while "a\t\tc"
        // gives three. The size checks below therefore also need a last column that is not empty.
        for (std::string field; std::getline(line, field, '\t');) fields.push_back(field);
        lines.push_back(fields);
    }
    // The heading and two clients. It stops the test before the lines are indexed, and it catches
    // a name that Tick did not find.
    ASSERT_EQ(lines.size(), 3u) << text;
    EXPECT_EQ(lines[0], (Texts{"Client", "Filename", "Return Type"}));
    ASSERT_EQ(lines[1].size(), 3u) << text;
    ASSERT_EQ(lines[2].size(), 3u) << text;
    // Only the last name is looked for, so the check passes with either order of first and last
    // name.
    EXPECT_NE(lines[1][0].find("Adams"), std::string::npos) << text;
    EXPECT_EQ(lines[1][1], adams.string());
    EXPECT_FALSE(lines[1][2].empty());
    EXPECT_NE(lines[2][0].find("Clark"), std::string::npos) << text;
    EXPECT_EQ(lines[2][1], clark.string());
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask leaves the permission bits without the file type; 0600 is reading and writing for
    // the owner and nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The next export offers the same columns in the same order; cancelled,
    // it writes nothing.
    Texts offered;
    // The choice saved by the first export is read back here, the column names option included.
    auto again = TestSupport::AnswerModal<ClientMgr::CClientListDlg>([&](ClientMgr::CClientListDlg& dialog) {
        offered = Entries(dialog.IncludedList());
        EXPECT_TRUE(dialog.findChild<QCheckBox*>("ColumnHeaders")->isChecked());
        Click(dialog, "Cancel");
    });
    // Removed first, so that a file found at the end could only come from the cancelled export.
    fs::remove(file);
    command = ManagerCommand(ProgramCommand::ExportClients);
    ASSERT_NE(command, nullptr);
    command->trigger();
    Pump();
    EXPECT_TRUE(again.Answered());
    EXPECT_EQ(offered, (Texts{"Client", "Filename", "Return Type"}));
    EXPECT_FALSE(fs::exists(file));
}

// A file that cannot be written is told and leaves nothing behind.
TEST_F(ClientExportInProgram, AnExportThatCannotBeWrittenSaysSo)
{
    SaveClient("Al", "Aames");
    // MakeTempDir makes the outer folder only; "missing-folder" does not exist, so the file cannot
    // be created in it.
    const fs::path file = TestSupport::MakeTempDir("export") / "missing-folder" / "clients.csv";
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("", {file.string()});
    prompts.Expect(ClientMgr::kExportFailedText, platform::IDOK);
    auto answer = TestSupport::AnswerModal<ClientMgr::CClientListDlg>([&](ClientMgr::CClientListDlg& dialog) {
        Tick(dialog.ClientList(), {"Al Aames"});
        Click(dialog, "Ok");
    });
    QAction* command = ManagerCommand(ProgramCommand::ExportClients);
    ASSERT_NE(command, nullptr);
    command->trigger();
    Pump();
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(prompts.Pending(), 0u);
    // Asks for the folder, not the file: the export must not have created the missing folder to
    // get its way.
    EXPECT_FALSE(fs::exists(file.parent_path()));
}

// The 1040 export: one line of figures per chosen return under the fixed
// heading.
TEST_F(ClientExportInProgram, ComprehensiveExportWritesEachChosenReturnsFigures)
{
    SaveClient("Dee", "Dunn");
    SaveClient("Eve", "Evans");
    const fs::path file = TestSupport::MakeTempDir("export") / "comp.csv";
    std::string caption;
    Texts entries;
    {
        TestSupport::PromptScript prompts;
        // The prompts in the order they come: the first Ok is refused for want of a client, the
        // second leads to the file and the success message.
        prompts.Expect(ClientMgr::kChooserNoClientsText, platform::IDOK);
        prompts.ExpectFiles("", {file.string()});
        prompts.Expect(ClientMgr::kExportSucceededText, platform::IDOK);
        auto answer = TestSupport::AnswerModal<ClientMgr::CClientListDlg>([&](ClientMgr::CClientListDlg& dialog) {
            caption = dialog.windowTitle().toStdString();
            entries = Entries(dialog.ClientList());
            Click(dialog, "Ok");
            EXPECT_TRUE(dialog.isVisible()) << "no client: it stays open";
            Tick(dialog.ClientList(), {"Eve Evans"});
            Click(dialog, "Ok");
        });
        QAction* command = ManagerCommand(ProgramCommand::ComprehensiveExport);
        ASSERT_NE(command, nullptr) << "File > Export Client(s) > Comprehensive 1040 Export";
        command->trigger();
        Pump();
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(prompts.Pending(), 0u);
    }
    EXPECT_EQ(caption, "Export 1040 Client(s)");
    // Counted, and below checked for order, instead of comparing the whole list, so other clients
    // in the practice do no harm.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "Eve Evans"), 1) << ::testing::PrintToString(entries);
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end())) << "sorted by name";
    const std::string text = Read(file);
    // rfind from position 0 asks whether the text starts with the heading. It is an assertion
    // because substr below throws when the text is shorter than the heading.
    ASSERT_EQ(text.rfind(ClientMgr::ComprehensiveExportHeading(), 0), 0u) << text.substr(0, 200);
    const std::string line = text.substr(ClientMgr::ComprehensiveExportHeading().size());
    // Without two characters at least, size() - 2 would wrap around to a huge position.
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    // 57 commas part 58 fields, provided that no field holds a comma itself.
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 57) << line;
    // The first line end is also the last thing in the text. This needs the heading to bring its
    // own line end, or the first one would be found at 0.
    EXPECT_EQ(line.find("\r\n"), line.size() - 2) << "one client, one line";
}

// Custom Reporting refuses no client, 33 columns and no column, each
// keeping the chooser open; then the report shows the chosen columns of
// the chosen clients only.
TEST_F(ClientExportInProgram, CustomReportingShowsTheChosenColumnsAndRefusesTooMany)
{
    // The ampersand is there for the report page, where it must come out escaped.
    SaveClient("Fay", "Fox & Co");
    SaveClient("Gus", "Gray");
    {
        // 33 saved columns: the catalogue's 27 and six more.
        std::unique_ptr<Tax::LocalDataMan> prefs = Tax::CreateLocalDataMan(2, "ClientExportInProgram", false);
        ASSERT_NE(prefs, nullptr);
        Tax::ClientMgrPrefsRec record;
        // The record is read before it is changed, so that saving it leaves the other preferences
        // as they were.
        ASSERT_TRUE(prefs->GetClientMgrPrefs(record));
        record.ExportColumns.clear();
        for (const Tax::ClientMgrColumnDef& column : Tax::GetClientMgrColumnTable())
            if (!column.title.empty()) record.ExportColumns.emplace_back(column.title);
        // Fills up by the size of the list, not by a fixed number: 27 titles are followed by
        // "Extra 1" to "Extra 6". The total stays 33 if the catalogue gains a few columns.
        for (int i = 1; record.ExportColumns.size() < 33; ++i) record.ExportColumns.push_back("Extra " + std::to_string(i));
        ASSERT_TRUE(prefs->SaveClientMgrPrefs(record));
    }
    // Another view first: the command brings the client manager forward.
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::Forms);
    Pump();
    // MenuCommand and not ManagerCommand, which would bring the client manager forward itself and
    // leave the check for it below proving nothing.
    QAction* command = MenuCommand(ProgramCommand::ClientReportCustom);
    ASSERT_NE(command, nullptr) << "Preparer > Print Reports > Custom Reporting";

    std::string caption, page;
    // Starts as true so that the check below fails if the handler never runs.
    bool headerOption = true;
    {
        TestSupport::PromptScript prompts;
        // The three refusals in the order of the Ok presses in the handler: no client, 33 columns,
        // no column.
        prompts.Expect(ClientMgr::kChooserNoClientsText, platform::IDOK);
        prompts.Expect(ClientMgr::kChooserTooManyColumnsText, platform::IDOK);
        prompts.Expect(ClientMgr::kChooserNoColumnsText, platform::IDOK);
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<Reports::CReportDlg>(platform::IDCANCEL, [&](Reports::CReportDlg& dialog) {
            page = dialog.PageText();
            caption = dialog.windowTitle().toStdString();
        });
        auto answer = TestSupport::AnswerModal<ClientMgr::CClientListDlg>([&](ClientMgr::CClientListDlg& dialog) {
            headerOption = dialog.findChild<QCheckBox*>("ColumnHeaders")->isVisible();
            EXPECT_EQ(dialog.IncludedList()->count(), 33);
            // Both faults are present at this press, no client ticked and 33 columns; the missing
            // client is told first.
            Click(dialog, "Ok");
            Tick(dialog.ClientList(), {"Fay Fox & Co"});
            // With a client ticked, the same 33 columns now bring the refusal for too many.
            Click(dialog, "Ok");
            // 32 are allowed.
            dialog.IncludedList()->setCurrentRow(32);
            Click(dialog, "Remove");
            EXPECT_EQ(dialog.IncludedList()->count(), 32);
            while (dialog.IncludedList()->count() > 0) Click(dialog, "Remove");
            Click(dialog, "Ok");
            EXPECT_TRUE(dialog.isVisible());
            // Added in the wrong order on purpose, so that MoveUp has something to do: Return
            // Status, Client becomes Client, Return Status, the heading the page must show.
            Include(dialog, {"Return Status", "Client"});
            // Move Client up, before Return Status.
            dialog.IncludedList()->setCurrentRow(1);
            Click(dialog, "MoveUp");
            Click(dialog, "Ok");
        });
        command->trigger();
        Pump();
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(prompts.Pending(), 0u);
        EXPECT_EQ(dialogs.Pending(), 0u) << "the report";
    }
    EXPECT_FALSE(headerOption) << "a report has no column names row to ask about";
    EXPECT_NE(dynamic_cast<CClientManager*>(Frame()->GetActiveView()), nullptr) << "the client manager forward";
    EXPECT_EQ(caption, ClientMgr::kCustomReportTitle);
    EXPECT_NE(page.find("<TR><TH>Client</TH><TH>Return Status</TH></TR>"), std::string::npos) << page;
    EXPECT_NE(page.find("Fox &amp; Co"), std::string::npos) << "escaped: " << page;
    EXPECT_EQ(page.find("Gray"), std::string::npos) << "a client not chosen";
}

// A client whose saved refund differs from today's calculation is listed
// with both amounts; the column links sort the page again; the switches go
// off afterwards, also when the question is answered No.
TEST_F(ClientExportInProgram, UpdateSummaryListsTheClientWhoseRefundChanged)
{
    // Hill is saved first, so that Ives is the open return while Hill's file is changed on disk
    // below.
    const fs::path hill = SaveClient("Hal", "Hill");
    SaveClient("Ivy", "Ives");
    {
        Tax::DesktopDataManager file;
        ASSERT_EQ(file.Open(hill.string(), Tax::OpenFlags::OpenReadWrite), 1);
        // Puts a refund into the saved file that the calculation does not give. The amount is in
        // cents: 12345 shows on the page as 123.45.
        ASSERT_EQ(ReturnDataKeys::WriteAmount(file, ReturnDataKeys::RefundOwe("FEDERAL"), 12345), 1);
        ASSERT_EQ(file.Save(), 1);
        // Closed before the command runs, as the summary has to open this return itself.
        file.Close(true);
    }
    QAction* command = MenuCommand(ProgramCommand::RefundChangedReport);
    ASSERT_NE(command, nullptr) << "Preparer > Print Reports > Update Summary";

    std::string message, page, sorted;
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(ProgramClientExport::kUpdateSummaryQuestion, platform::IDYES);
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CStatusDialog>(0, [&](CStatusDialog& status) {
            // Read before the timer call, while the window still shows its first message.
            message = status.GetMessageText();
            // Calls the start timer's handler directly, so that the work begins now and not when
            // the timer would fire.
            status.OnTimer(CStatusDialog::kStartTimer);
        });
        dialogs.ExpectType<Reports::CReportDlg>(platform::IDCANCEL, [&](Reports::CReportDlg& dialog) {
            page = dialog.PageText();
            // Follows a sort link as a click on the page would; the page is then read again to see
            // that the client is still listed.
            dialog.OnReportLink("sortrefundchanged:4");
            sorted = dialog.PageText();
        });
        command->trigger();
        Pump();
        EXPECT_EQ(prompts.Pending(), 0u);
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    EXPECT_EQ(message, "Generating Report\n\nPlease wait...");
    EXPECT_NE(page.find("<TITLE>Client Update Summary Report</TITLE>"), std::string::npos) << page;
    EXPECT_NE(page.find("<TD>Hal Hill</TD>"), std::string::npos) << page;
    EXPECT_NE(page.find("123.45"), std::string::npos) << "the amount saved: " << page;
    EXPECT_EQ(page.find("Ives"), std::string::npos) << "unchanged: " << page;
    EXPECT_NE(sorted.find("<TD>Hal Hill</TD>"), std::string::npos);
    // The default of 7 is neither on nor off, so a switch that was never written is not mistaken
    // for 0.
    EXPECT_EQ(app->GetProfileInt("CLIENTMGR", "DoRefundChangedReport_1040", 7), 0);

    // After a program update the question says so; No runs nothing and
    // still switches the summary off.
    app->WriteProfileInt("CLIENTMGR", "DoRefundChangedReport", 1);
    app->WriteProfileInt("CLIENTMGR", "DoRefundChangedReport_1040", 1);
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(ProgramClientExport::kUpdateSummaryAfterUpdateQuestion, platform::IDNO);
        // Left empty: after No, neither the progress window nor the report is due.
        TestSupport::DialogScript dialogs;
        command->trigger();
        Pump();
        EXPECT_EQ(prompts.Pending(), 0u);
    }
    EXPECT_EQ(app->GetProfileInt("CLIENTMGR", "DoRefundChangedReport", 7), 0);
    EXPECT_EQ(app->GetProfileInt("CLIENTMGR", "DoRefundChangedReport_1040", 7), 0);
}

// The client manager's own message runs the report without the command's
// question: each switched-on return is opened, nothing changed is said,
// the return that was open comes back and the switches are left as they were.
TEST_F(ClientExportInProgram, TheClientManagersMessageRunsTheSummaryAndSaysWhenNothingChanged)
{
    SaveClient("Hal", "Hill");
    const fs::path ives = SaveClient("Ivy", "Ives");
    app->WriteProfileInt("CLIENTMGR", "DoRefundChangedReport_1040", 1);
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ClientManager);
    Pump();
    auto* manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView());
    ASSERT_NE(manager, nullptr);

    // Stays -1 when the progress window never comes, which tells that apart from a run of 0 steps.
    int steps = -1;
    TestSupport::PromptScript prompts;
    prompts.Expect(ClientMgr::kUpdateSummaryNothingText, platform::IDOK);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CStatusDialog>(0, [&](CStatusDialog& status) {
        // The summary runs inside this call, so the progress read after it is the final count.
        status.OnTimer(CStatusDialog::kStartTimer);
        steps = status.Progress() != nullptr ? status.Progress()->value() : -1;
    });
    EXPECT_EQ(manager->SendMessage(WindowMessage::UpdateSummary, 0, 0), 1);
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u) << "the progress window";
    EXPECT_EQ(prompts.Pending(), 0u) << "no question, only the word that nothing changed";
    // Hill and Ives make the two steps; the open return is counted like the other.
    EXPECT_EQ(steps, 2) << "one step a client";
    ASSERT_NE(app->GetActiveDocument(), nullptr);
    // Ives was saved last and so was open before the run, which opens each return in turn. Only
    // the file names are compared, not the folders.
    EXPECT_EQ(fs::path(app->GetActiveDocument()->GetPathName()).filename(), ives.filename())
        << "the open return came back";
    // Unlike the menu command, which leaves the switch at 0, the message keeps the 1 set above.
    EXPECT_EQ(app->GetProfileInt("CLIENTMGR", "DoRefundChangedReport_1040", 7), 1) << "the command's to switch off";
}

}  // namespace
