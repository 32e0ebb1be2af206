// The client manager in the running program of the preparer edition, over a
// practice kept on this computer: the seeded clients in the list, a new
// client's saved return as a new row, sorting by a header, the filters, the
// Ctrl+F find, the selected client's panel, a change another workstation
// made picked up by the refresh, and a restart that keeps the page's columns,
// widths, sort and filters.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program/ProgramClasses.h"
#include "clientmgr/list/ClientListController.h"
#include "clientmgr/view/CClientManager.h"
#include "clientmgr/view/IClientManagerHost.h"
#include "clientmgr/view/CSearchClientListDlg.h"
#include "clientmgr/view/ClientListModel.h"
#include "clientmgr/view/ClientPanel.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/misc/MiscDesktop.h"
#include "modules/features/FeatureSwitchTables.h"
#include "platform/core/FileOps.h"
#include "platform/ui/MenuResources.h"
#include "practice/clients/ClientKeys.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "view/controls/CDoNotShowAgain.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;
using InterviewProgramTest::InterviewProgram;

// Ann (the current preparer) holds two 1040 clients and the S corporation,
// Bob one 1040 client.
constexpr const char* kPractice = R"({
  "preparers": [{"FullName": "Ann B. Preparer", "current": true, "Efin": "111111"},
                {"FullName": "Bob C. Preparer", "Efin": "222222"}],
  "clients": [
    {"file": "Adams", "FirstName": "Amy", "LastName": "Adams", "ReturnType": 1, "PreparerID": 1},
    {"file": "Smith", "FirstName": "Lee", "LastName": "Smith", "ReturnType": 1, "PreparerID": 1,
     "Phone1": "(555) 010-1000", "City": "Springfield", "State": "IL", "Zip": "62701"},
    {"file": "Jones", "FirstName": "Kim", "LastName": "Jones", "ReturnType": 1, "PreparerID": 2},
    {"file": "Acme", "CompanyName": "Acme Widgets Inc", "ReturnType": 2, "FilingType": 6, "PreparerID": 1}
  ]})";

class ClientManagerInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void BeforeStart() override
    {
        // Each test's practice in a folder of its own: the list's order and
        // filter one test leaves, and its saved returns, are not the next
        // test's (nor the first start's empty HOME).
        app->WriteProfileString("MASTERFORM", "PREPDATAPATH", TestSupport::MakeTempDir("clients").string() + "/");
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, kPractice, false), "");
        startTip = SeededPracticeTest::CancelStartTip();
        // A later start would look for updates online; nothing leaves the machine.
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    }

    // The program ends and starts again on the same settings and practice;
    // a practice without preparers shows no tip.
    void Restart(bool startTipShown = true)
    {
        app->ExitInstance();
        app.reset();
        for (int id : {919, 158, 837, 162, 161, 1052, 1906}) platform::ui::MenuResources::Unregister(id);
        theInterviewManager.DeallocateHistoryList();
        theModuleManager.UnloadAll();
        theDataManager.Close(true);
        app = std::make_unique<CTaxApp>();
        AppTest::InstallProgram(*app);
        ProgramClasses::Install(*app, MakeServices());
        Tax::SetPreparerData(nullptr);
        app->Prep().ReadStorageSettings();
        // The old script goes first: each puts back the responder it found.
        startTip.reset();
        if (startTipShown) startTip = SeededPracticeTest::CancelStartTip();
        ASSERT_TRUE(app->InitInstance());
        Pump();
    }

    // The client manager as the Preparer menu shows it.
    CClientManager* Manager()
    {
        if (auto* manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView())) return manager;
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ClientManager);
        Pump();
        return dynamic_cast<CClientManager*>(Frame()->GetActiveView());
    }

    // The names in the list's first column once the worker posted `count`
    // rows with their texts.
    static std::vector<std::string> Rows(CClientManager& manager, int count)
    {
        return RowsOnceThey(manager, count, [](const std::vector<std::string>&) { return true; });
    }
    // The same, once they are `expected` (a reload with the same count
    // leaves the last order's rows up meanwhile); at most two seconds.
    static std::vector<std::string> Rows(CClientManager& manager, const std::vector<std::string>& expected)
    {
        return RowsOnceThey(manager, static_cast<int>(expected.size()),
                            [&](const std::vector<std::string>& rows) { return rows == expected; });
    }
    template <class Done>
    static std::vector<std::string> RowsOnceThey(CClientManager& manager, int count, Done done)
    {
        ClientMgr::ClientListModel& model = *manager.Model();
        const auto names = [&] {
            std::vector<std::string> rows;
            if (model.rowCount() != count) return rows;
            for (int row = 0; row < count; ++row) {
                if (model.keyAt(row).empty()) return std::vector<std::string>();
                rows.push_back(model.data(model.index(row, 0), Qt::DisplayRole).toString().toStdString());
            }
            return rows;
        };
        for (int i = 0; i < 200 && (static_cast<int>(names().size()) != count || !done(names())); ++i)
            QTest::qWait(10);
        return names();
    }

    static void ClickHeader(CClientManager& manager, int column)
    {
        QHeaderView* header = manager.List()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        Pump();
    }

    static void Choose(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
        Pump();
    }

    // File > New, Zoe Young's names typed, File > Save As under a name the
    // user picks: the saved return's path.
    fs::path SaveNewClient()
    {
        NewReturn();
        Enter("USWTPINFO", "TaxpayerFName", "Zoe");
        Enter("USWTPINFO", "TaxpayerLName", "Young");
        const fs::path saved = TestSupport::MakeTempDir("returns") / "Young.qa6";
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
        Pump();
        return saved;
    }

    std::unique_ptr<TestSupport::DialogScript> startTip;
};

TEST_F(ClientManagerInProgram, ThePracticesClientsAreListedSortedFilteredFoundAndKeptOverARestart)
{
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetSubView(), CClientManager::kClients);
    const std::vector<std::string> up = {"Acme Widgets Inc", "Amy Adams", "Kim Jones", "Lee Smith"};
    const std::vector<std::string> down = {"Lee Smith", "Kim Jones", "Amy Adams", "Acme Widgets Inc"};
    EXPECT_EQ(Rows(*manager, up), up) << "the stored sort: Client, ascending";

    // The header clicked twice: up, then down (the stored column starts with
    // its stored direction, so the first click reverses it).
    ClickHeader(*manager, 0);
    EXPECT_EQ(Rows(*manager, down), down);
    ClickHeader(*manager, 0);
    EXPECT_EQ(Rows(*manager, up), up);
    ClickHeader(*manager, 0);
    EXPECT_EQ(Rows(*manager, down), down) << "descending again";

    // Return type 1040 hides the S corporation; Ann's filter hides Bob's client.
    const std::vector<std::string> individuals = {"Lee Smith", "Kim Jones", "Amy Adams"};
    Choose(manager->TypeFilter(), "1040");
    EXPECT_EQ(Rows(*manager, individuals), individuals);
    const std::vector<std::string> anns = {"Lee Smith", "Amy Adams"};
    Choose(manager->PreparerFilter(), "Ann B. Preparer");
    EXPECT_EQ(Rows(*manager, anns), anns);
    EXPECT_EQ(manager->EfinFilter()->currentText(), "All EFINs");
    const std::vector<std::string> bobs = {"Kim Jones"};
    Choose(manager->EfinFilter(), "222222");
    EXPECT_EQ(Rows(*manager, bobs), bobs);
    EXPECT_EQ(manager->PreparerFilter()->currentText(), "All Preparers") << "an EFIN clears the preparer";
    Choose(manager->EfinFilter(), "All EFINs");
    EXPECT_EQ(Rows(*manager, individuals), individuals);

    // Ctrl+F, "smi", Next: Smith is selected and the panel shows him.
    manager->List()->setFocus();
    QTest::keyClick(manager->List(), Qt::Key_F, Qt::ControlModifier);
    Pump();
    ClientMgr::CSearchClientListDlg* find = manager->SearchDialog();
    ASSERT_NE(find, nullptr) << "Ctrl+F opens the find dialog";
    EXPECT_TRUE(find->isVisible());
    find->Edit()->setText("smi");
    QTest::mouseClick(find->NextButton(), Qt::LeftButton);
    for (int i = 0; i < 200 && manager->GetSelectedClientKeys().empty(); ++i) QTest::qWait(10);
    ASSERT_EQ(manager->GetSelectedClientKeys().size(), 1u);
    EXPECT_EQ(Tax::FileTitleOf(manager->GetSelectedClientKeys().front()), "Smith");
    for (int i = 0; i < 100 && manager->Panel()->Value("Client:").isEmpty(); ++i) QTest::qWait(10);
    EXPECT_EQ(manager->Panel()->Value("Client:"), "Lee Smith");
    EXPECT_EQ(manager->Panel()->Value("Contact Phone #1:"), "(555) 010-1000");
    EXPECT_EQ(manager->Panel()->Value(""), "Springfield, IL 62701");
    EXPECT_EQ(manager->Panel()->Value("count"), "3 Client(s)");
    find->close();

    // Another workstation adds a 1040 client; the refresh timer's tick shows it.
    {
        Tax::ClientListDataLocal other;
        Tax::ClientRec client;
        client.setFileName((fs::path(other.listFilePath()).parent_path() / "Baker.qa6").string());
        client.setFirstName("Bo");
        client.setLastName("Baker");
        client.setReturnType(1);
        client.setPreparerID(2);
        ASSERT_TRUE(other.insertClient(client));
    }
    manager->OnTimer(CClientManager::kRefreshTimer);
    const std::vector<std::string> withBaker = {"Lee Smith", "Kim Jones", "Bo Baker", "Amy Adams"};
    EXPECT_EQ(Rows(*manager, withBaker), withBaker);
    EXPECT_EQ(Tax::FileTitleOf(manager->GetSelectedClientKeys().front()), "Smith") << "the selection outlives a reload";

    manager->List()->setColumnWidth(1, 222);
    Pump();
    Restart();
    manager = Manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->TypeFilter()->currentText(), "1040");
    EXPECT_EQ(manager->PreparerFilter()->currentText(), "All Preparers");
    EXPECT_EQ(Rows(*manager, withBaker), withBaker) << "still 1040 only, sorted down";
    EXPECT_EQ(manager->List()->columnWidth(1), 222);
    EXPECT_EQ(manager->List()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

// The client manager's first start backs up the practice's list and master
// file beside them, the copies a damaged file is restored from.
TEST_F(ClientManagerInProgram, ItsFirstStartBacksUpThePracticesFiles)
{
    std::string folder;
    MiscDesktop::GetClientDataPath(folder);
    const fs::path data(folder);
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Rows(*manager, 4).size(), 4u);
    for (const char* name : {"pr16client", "pr16master"}) {
        const fs::path copy = data / (std::string(name) + ".bak");
        ASSERT_TRUE(fs::exists(copy)) << copy;
        EXPECT_EQ(platform::ReadWholeFile(copy.string()), platform::ReadWholeFile((data / (std::string(name) + ".dat")).string()))
            << name;
        EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
}

// File > Add Client Return, a name typed, the return saved: the client
// manager shows it as a new row, and a double click opens it again.
TEST_F(ClientManagerInProgram, ASavedNewClientIsANewRowThatOpens)
{
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Rows(*manager, 4).size(), 4u);

    const fs::path saved = SaveNewClient();
    ASSERT_TRUE(fs::exists(saved));
    manager = Manager();
    ASSERT_NE(manager, nullptr);
    const std::vector<std::string> five = {"Acme Widgets Inc", "Amy Adams", "Kim Jones", "Lee Smith", "Zoe Young"};
    EXPECT_EQ(Rows(*manager, five), five);

    const int row = manager->Controller()->findRow(saved.string());
    ASSERT_GE(row, 0);
    const QRect cell = manager->List()->visualRect(manager->Model()->index(row, 0));
    QTest::mouseClick(manager->List()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(manager->List()->viewport(), Qt::LeftButton, {}, cell.center());
    Pump();
    ASSERT_NE(app->GetActiveDocument(), nullptr);
    EXPECT_EQ(app->GetActiveDocument()->GetPathName(), saved.string()) << "the double click opened the client's return";
}

// Back in the client manager from a return the keyboard is on the list: a
// Down chooses the first client (about ten Tabs once reached it).
TEST_F(ClientManagerInProgram, TheListHasTheKeyboardWhenTheClientManagerShows)
{
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Rows(*manager, 4).size(), 4u);
    app->GetMainWnd()->show();
    app->GetMainWnd()->activateWindow();
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    manager = Manager();
    ASSERT_NE(manager, nullptr);
    Pump();
    EXPECT_EQ(QApplication::focusWidget(), manager->List());
    QTest::keyClick(manager->List(), Qt::Key_Down);
    Pump();
    EXPECT_TRUE(manager->List()->currentIndex().isValid());
}

// A row clicked while the list is being read again stays the selection: the
// read puts back what was chosen last, not what was chosen when it began.
TEST_F(ClientManagerInProgram, ARowClickedDuringAReadStaysSelected)
{
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Rows(*manager, 4).size(), 4u);
    const auto click = [&](int row) {
        const QRect cell = manager->List()->visualRect(manager->Model()->index(row, 0));
        QTest::mouseClick(manager->List()->viewport(), Qt::LeftButton, {}, cell.center());
    };
    click(0);
    Pump();
    const std::string first = manager->Controller()->getRowKey(0);
    const std::string last = manager->Controller()->getRowKey(3);
    ASSERT_EQ(manager->GetSelectedClientKeys(), std::vector<std::string>{first});

    // The read begins; its rows come in only once events run again. Its
    // order is installed (every row emptied at once), then the rows' keys
    // come back: the read is over when both were seen.
    ClientMgr::ClientListModel& model = *manager->Model();
    bool installed = false;
    const QMetaObject::Connection watch =
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
            if (from.row() == 0 && to.row() == model.rowCount() - 1 && model.rowCount() > 1 && model.keyAt(0).empty())
                installed = true;
        });
    const auto read = [&] {
        if (!installed || model.rowCount() != 4) return false;
        for (int row = 0; row < 4; ++row)
            if (model.keyAt(row).empty()) return false;
        return true;
    };
    manager->Controller()->reload(false);
    click(3);
    ASSERT_EQ(manager->GetSelectedClientKeys(), std::vector<std::string>{last});
    for (int i = 0; i < 1000 && !read(); ++i) QTest::qWait(10);
    QObject::disconnect(watch);
    ASSERT_TRUE(read()) << "the read did not end";
    EXPECT_EQ(manager->GetSelectedClientKeys(), std::vector<std::string>{last});
}

// Two clients selected, the list's context menu, Check Out Return(s): each
// selected return goes through the practice's check-out and the summary
// counts them; its box stops later summaries. Check In needs a return held
// here, so it stays disabled for returns nobody checked out.
TEST_F(ClientManagerInProgram, TheContextMenuChecksOutTheSelectedReturns)
{
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Rows(*manager, 4).size(), 4u);
    QTableView* list = manager->List();
    list->selectionModel()->select(manager->Model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(manager->Model()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(manager->GetSelectedClientKeys().size(), 2u);

    // The menu as a right click shows it: the chosen item is triggered once
    // the menu is up.
    const auto choose = [&](const QString& text, bool& enabled) {
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions())
                if (action->text() == text) {
                    enabled = action->isEnabled();
                    if (enabled) action->trigger();
                }
            menu->close();
        });
        manager->ShowContextMenu(list->viewport()->mapToGlobal(QPoint(5, 5)));
        Pump();
    };

    std::string summary;
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CDoNotShowAgain>(platform::IDOK, [&](CDoNotShowAgain& dialog) {
            summary = dialog.GetMessage();
            if (auto* box = dialog.findChild<QCheckBox*>()) box->setChecked(true);
        });
        bool enabled = false;
        choose("Check O&ut Return(s)", enabled);
        EXPECT_TRUE(enabled);
    }
    EXPECT_EQ(summary, "Returns checked out: 2.");
    EXPECT_EQ(app->GetProfileInt("SETTINGS", "SHOWMASTERCHECKOUTCONFIRMATION", 1), 0) << "the box was ticked";
    {
        TestSupport::DialogScript none;
        bool enabled = false;
        choose("Check O&ut Return(s)", enabled);
        EXPECT_TRUE(enabled) << "no summary the second time";
    }
    {
        // The practice's store marked both returns as held here: Check In is
        // offered, and answering No keeps them checked out.
        TestSupport::PromptScript prompts;
        prompts.Expect("Are you sure you want to check in the selected return(s)?", platform::IDNO);
        bool checkIn = false;
        choose("Check I&n Return(s)", checkIn);
        EXPECT_TRUE(checkIn) << "the selected returns are held here";
        EXPECT_EQ(prompts.Pending(), 0u);
    }

    list->clearSelection();
    bool checkOut = true;
    choose("Check O&ut Return(s)", checkOut);
    EXPECT_FALSE(checkOut) << "nothing selected";
}


// File > Delete Client Return removes the client chosen in the list. The
// menu offers it only on the client list, over a chosen client whose return
// is not the open one.
TEST_F(ClientManagerInProgram, FileDeleteClientReturnRemovesTheChosenClient)
{
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Rows(*manager, 4).size(), 4u);
    // The File menu as the user opens it: its items' states are fresh.
    const auto deleteItem = [&]() -> QAction* {
        QMenu* file = Frame()->menuBar()->actions().front()->menu();
        if (file == nullptr) return nullptr;
        emit file->aboutToShow();
        for (QAction* action : file->actions())
            if (platform::ui::MenuResources::CommandIdOf(*action) == platform::ui::CommandId(ClientMgrCommand::DeleteClientReturn)) return action;
        return nullptr;
    };
    QAction* item = deleteItem();
    ASSERT_NE(item, nullptr) << "File > Delete Client Return";
    EXPECT_EQ(item->text().toStdString(), "Delete Client &Return...");
    EXPECT_FALSE(item->isEnabled()) << "nothing chosen";

    QTableView* list = manager->List();
    list->selectionModel()->select(manager->Model()->index(1, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const std::vector<std::string> chosen = manager->GetSelectedClientKeys();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_TRUE(deleteItem()->isEnabled());
    QTest::mouseClick(manager->findChild<QPushButton*>("ReportsTab"), Qt::LeftButton);
    Pump();
    EXPECT_FALSE(deleteItem()->isEnabled()) << "only on the client list";
    QTest::mouseClick(manager->findChild<QPushButton*>("ClientListTab"), Qt::LeftButton);
    Pump();
    list->selectionModel()->select(manager->Model()->index(1, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(deleteItem()->isEnabled());

    // Cancel keeps everything; No removes the client and keeps its file.
    const std::string question = "The selected client will be removed from the Client Manager.\n\nWould you also like "
                                 "to delete the associated return file " + chosen.front() + "?";
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(question, platform::IDCANCEL);
        deleteItem()->trigger();
        Pump();
        EXPECT_EQ(prompts.Pending(), 0u);
    }
    Tax::ClientRec record;
    ASSERT_TRUE(Tax::ClientListDataLocal().accessSingleClient(chosen.front(), record));
    EXPECT_FALSE(record.getDeleteFlag()) << "Cancel removes nothing";
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(question, platform::IDNO);
        deleteItem()->trigger();
        Pump();
        EXPECT_EQ(prompts.Pending(), 0u);
    }
    ASSERT_TRUE(Tax::ClientListDataLocal().accessSingleClient(chosen.front(), record));
    EXPECT_TRUE(record.getDeleteFlag()) << "the client is removed from the list";
    EXPECT_EQ(Rows(*manager, 3).size(), 3u);
}

// Professional Reports switched off for the return type: the page's Refresh
// shows the feature notice (whose Check Updates looks for the update that
// brings them), not a plain message.
TEST_F(ClientManagerInProgram, SwitchedOffProfessionalReportsShowTheFeatureNotice)
{
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    QTest::mouseClick(manager->findChild<QPushButton*>("ReportsTab"), Qt::LeftButton);
    Pump();
    auto* refresh = manager->findChild<QPushButton*>("ProReportsButton");
    ASSERT_NE(refresh, nullptr);
    FeatureSwitchTable& table = ProgramFeatureSwitchTables()[0];
    table.features["PROFESSIONALREPORTS"].stopFeature = true;
    TestSupport::PromptScript noMessage;
    TestSupport::DialogScript dialogs;
    dialogs.Expect("CPlanningDlg", platform::IDCANCEL);
    QTest::mouseClick(refresh, Qt::LeftButton);
    Pump();
    table.features.erase("PROFESSIONALREPORTS");
    EXPECT_EQ(dialogs.Pending(), 0u) << "the feature notice";
    EXPECT_TRUE(noMessage.Prompts().empty());
}

// Each page's buttons say what they do when the pointer rests on them: the
// page is reached by its tab, as the user reaches it.
TEST_F(ClientManagerInProgram, EveryPageButtonTellsWhatItDoes)
{
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    struct Tip {
        const char* tab;
        const char* control;  // a button of the view or of its page, or an action of the document bar
        const char* text;
    };
    const Tip tips[] = {
        {"ClientListTab", "AddClientButton", "Add a client"},
        {"ClientListTab", "PrintButton", "Open Client Manager Print Center"},
        {"ReportsTab", "ProReportsButton", "Refresh Professional Reports"},
        {"ReportsTab", "PrintButton", "Print Professional Reports"},
        {"AppointmentsTab", "AddAppointment", "Add Appointment"},
        {"AppointmentsTab", "PrintCalendar", "Print Appointment Calendar"},
        {"AppointmentsTab", "AppointmentPreferences", "View preferences"},
        {"DocumentsTab", "Add", "Add attachment to selected client"},
        {"DocumentsTab", "Delete", "Delete selected attachment"},
        {"DocumentsTab", "Save As", "Save attachment as.."},
        {"DocumentsTab", "Zoom In", "Zoom in"},
        {"DocumentsTab", "Zoom Out", "Zoom out"},
        {"DocumentsTab", "PrintButton", "Print Open Attachment"},
    };
    for (const Tip& tip : tips) {
        SCOPED_TRACE(std::string(tip.tab) + " " + tip.control);
        auto* tab = manager->findChild<QPushButton*>(QString::fromLatin1(tip.tab));
        ASSERT_NE(tab, nullptr);
        QTest::mouseClick(tab, Qt::LeftButton);
        Pump();
        QString shown;
        if (auto* button = manager->findChild<QPushButton*>(QString::fromLatin1(tip.control)))
            shown = button->toolTip();
        else if (auto* action = manager->findChild<QAction*>(QString::fromLatin1(tip.control)))
            shown = action->toolTip();
        else
            ADD_FAILURE() << "no such control";
        EXPECT_EQ(shown.toStdString(), tip.text);
    }
}

// A preparer's first start on this computer: no practice data yet, the
// storage chosen on this computer. The first saved return is still the
// client manager's first row, also after a restart, and what the save made
// is the user's alone.
class ClientManagerFirstStart : public ClientManagerInProgram {
protected:
    void BeforeStart() override
    {
        std::string folder;
        MiscDesktop::GetClientDataPath(folder);
        ASSERT_FALSE(fs::exists(fs::path(folder) / "pr16master.dat")) << "an empty HOME";
        ASSERT_FALSE(fs::exists(fs::path(folder) / "pr16client.dat")) << "an empty HOME";
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
        // With no preparer yet the first start opens the master information
        // on its Preparers tab; this user closes it without adding one.
        noPreparer.emplace();
        noPreparer->Expect("MasterPrefsBrowserDlg", platform::IDCANCEL);
    }
    std::optional<TestSupport::DialogScript> noPreparer;
};

TEST_F(ClientManagerFirstStart, TheFirstSavedReturnIsListed)
{
    ASSERT_TRUE(app->Prep().IsStorageInitialized()) << "the storage chosen on this computer";
    const fs::path saved = SaveNewClient();
    ASSERT_TRUE(fs::exists(saved));

    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Rows(*manager, 1), std::vector<std::string>{"Zoe Young"});

    const fs::path folder = fs::path(Tax::ClientListDataLocal().listFilePath()).parent_path();
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    for (const char* name : {"pr16client.dat", "pr16master.dat"})
        EXPECT_EQ(fs::status(folder / name).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << name;

    Restart(false);
    manager = Manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Rows(*manager, 1), std::vector<std::string>{"Zoe Young"});
}

}  // namespace
