// The client manager's client commands in the running program of the
// preparer edition, over a practice kept on this computer: Add Client >
// Individual through the client information editor, Edit showing the amount
// paid with its cents and the preparer chosen, a bulk status on three clients, Delete keeping the
// return file, File > Restore Deleted Clients bringing the client back, and
// File > New and Open from the main frame asking what to add.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/program/ProgramClasses.h"
#include "clientmgr/edit/CAddClientDlg.h"
#include "clientmgr/edit/ClientPages.h"
#include "clientmgr/list/ClientListController.h"
#include "clientmgr/view/CClientManager.h"
#include "clientmgr/view/ClientListModel.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/misc/Misc.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/states/CAddStates.h"
#include "online/http/ServerMode.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MenuResources.h"
#include "practice/records/PreparerRecords.h"
#include "practice/records/StatusRecords.h"
#include "practice/services/PracticeRecords.h"
#include "practice/services/PreparerData.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"
#include "tests/app/core/AddClientAnswers.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;
using InterviewProgramTest::InterviewProgram;

// The preparers named as the preparer editor names them, last name first;
// the default is not the one a new client is given.
constexpr const char* kPractice = R"({
  "preparers": [{"FirstName": "Pat", "LastName": "Lee", "FullName": "Lee, Pat", "current": true},
                {"FirstName": "Jo", "MiddleInitial": "Q", "LastName": "Kim", "FullName": "Kim, Jo Q"}],
  "returnStatuses": ["New Return", "Complete"],
  "payStatuses": ["Not Paid", "Paid"]})";

class ClientCommandsInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void BeforeStart() override
    {
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, kPractice, false), "");
        startTip = SeededPracticeTest::CancelStartTip();
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    }

    CClientManager* Manager()
    {
        if (auto* manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView())) return manager;
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ClientManager);
        Pump();
        return dynamic_cast<CClientManager*>(Frame()->GetActiveView());
    }

    // The keys of the list once it holds `count` rows with their texts; at
    // most two seconds.
    static std::vector<std::string> Keys(CClientManager& manager, int count)
    {
        ClientMgr::ClientListModel& model = *manager.Model();
        const auto keys = [&] {
            std::vector<std::string> out;
            if (model.rowCount() != count) return out;
            for (int row = 0; row < count; ++row) {
                if (model.keyAt(row).empty()) return std::vector<std::string>();
                out.push_back(model.keyAt(row));
            }
            return out;
        };
        for (int i = 0; i < 200 && static_cast<int>(keys().size()) != count; ++i) QTest::qWait(10);
        return keys();
    }

    static void Select(CClientManager& manager, const std::vector<std::string>& keys)
    {
        manager.List()->clearSelection();
        ClientMgr::ClientListModel& model = *manager.Model();
        for (int row = 0; row < model.rowCount(); ++row)
            if (std::find(keys.begin(), keys.end(), model.keyAt(row)) != keys.end())
                manager.List()->selectionModel()->select(model.index(row, 0),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Pump();
    }

    void Command(platform::ui::CommandId id)
    {
        Frame()->SendMessage(platform::ui::WM_COMMAND, id);
        Pump();
    }

    static std::string DataFolder()
    {
        std::string folder;
        Misc::GetClientDataPath(folder);
        return folder;
    }

    // File > New, the names typed, File > Save As into the client data folder.
    std::string SaveNewClient(const char* first, const char* last)
    {
        NewReturn();
        Enter("USWTPINFO", "TaxpayerFName", first);
        Enter("USWTPINFO", "TaxpayerLName", last);
        const std::string saved = (fs::path(DataFolder()) / (std::string(last) + ".qa6")).string();
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved});
        Command(platform::ui::ID_FILE_SAVE_AS);
        return saved;
    }

    // The list is read again on its worker once the view shows: wait on the
    // row itself, with room for a loaded machine.
    void ExpectListedAlone(CClientManager& manager, const std::string& key)
    {
        std::vector<std::string> shown;
        for (int i = 0; i < 30 && shown.empty(); ++i) shown = Keys(manager, 1);
        ASSERT_EQ(shown, std::vector<std::string>{key});
    }

    static Tax::ClientRec Record(const std::string& key)
    {
        Tax::ClientRec record;
        EXPECT_TRUE(Tax::CreateClientListData("ClientCommandsInProgram")->accessSingleClient(key, record)) << key;
        return record;
    }

    static int PreparerId(const std::string& fullName)
    {
        std::vector<Tax::PreparerRec> list;
        Tax::CreateMasterDataMan(1, "ClientCommandsInProgram", false)->GetPreparerList(list);
        for (const Tax::PreparerRec& preparer : list)
            if (preparer.FullName == fullName) return preparer.PreparerID;
        return -1;
    }

    static int StatusId(const std::string& name)
    {
        std::vector<Tax::ReturnStatusRec> list;
        Tax::CreateMasterDataMan(1, "ClientCommandsInProgram", false)->GetReturnStatusList(list);
        for (const Tax::ReturnStatusRec& status : list)
            if (status.Name == name) return status.ReturnStatusID;
        return -1;
    }

    std::unique_ptr<TestSupport::DialogScript> startTip;
};

TEST_F(ClientCommandsInProgram, AddEditBulkStatusDeleteAndRestoreAClient)
{
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);

    // Add Client > Individual: the editor takes the names, SSN, phone, the
    // amount paid and the preparer other than the default, posted as the
    // page posts them.
    const std::string kim = std::to_string(PreparerId("Kim, Jo Q"));
    ASSERT_NE(kim, "-1");
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<ClientEdit::CAddClientDlg>(platform::IDOK, [](ClientEdit::CAddClientDlg& add) {
            add.Choose(ClientEdit::kOptionNewClient);
            add.ChooseType("1040 Client");
        });
        dialogs.ExpectType<ClientEdit::ClientEditBrowserDlg>(1, [&](ClientEdit::ClientEditBrowserDlg& editor) {
            EXPECT_EQ(editor.Editor().fields().at("AmountPaid"), "0.00");
            EXPECT_EQ(editor.Editor().fields().at("PrepKey"), std::to_string(PreparerId("Lee, Pat"))) << "the default";
            editor.OnPost({{"TaxpayerFName", "Zoe"},
                           {"TaxpayerLName", "Young"},
                           {"TaxpayerSSN", "400-00-1234"},
                           {"ClientPhone", "(555)010-2000"},
                           {"AmountPaid", "1,234.56"},
                           {"PrepKey", kim}});
            EXPECT_EQ(editor.LastRefusal(), "");
        });
        dialogs.ExpectType<CAddStates>(platform::IDCANCEL);
        QTest::mouseClick(manager->findChild<QPushButton*>("AddClientButton"), Qt::LeftButton);
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    ASSERT_EQ(dynamic_cast<CClientManager*>(Frame()->GetActiveView()), nullptr) << "the new return is entered";
    EXPECT_EQ(SeededPracticeTest::Named("TaxpayerFName"), "Zoe");
    EXPECT_EQ(SeededPracticeTest::Named("TaxpayerSSN"), "400-00-1234");
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetNamedAmount("AmountPaid"), 123456);
    EXPECT_EQ(SeededPracticeTest::Named("PrepLName"), "Kim");
    const std::string zoe = (fs::path(DataFolder()) / "Young.qa6").string();
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {zoe});
        Command(platform::ui::ID_FILE_SAVE_AS);
    }
    ASSERT_TRUE(fs::exists(zoe));
    manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Keys(*manager, 1), std::vector<std::string>{zoe}) << "the saved client is listed";
    EXPECT_EQ(Record(zoe).getCurrentYearAmountPaid(), 123456);
    EXPECT_EQ(std::to_string(Record(zoe).getPreparerID()), kim);

    // Edit Client(s) Information shows the amount with its cents and the
    // preparer the client was given.
    Select(*manager, {zoe});
    {
        TestSupport::DialogScript dialogs;
        std::string shown;
        std::string chosen;
        dialogs.ExpectType<ClientEdit::ClientEditBrowserDlg>(0, [&](ClientEdit::ClientEditBrowserDlg& editor) {
            shown = editor.Editor().fields().at("AmountPaid");
            chosen = editor.Editor().fields().at("PrepKey");
        });
        Command(ClientMgrCommand::EditClient);
        EXPECT_EQ(shown, "1,234.56");
        EXPECT_EQ(chosen, kim);
    }

    // Two more clients, then a bulk status on all three.
    const std::string adams = SaveNewClient("Amy", "Adams");
    const std::string brown = SaveNewClient("Bo", "Brown");
    manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Keys(*manager, 3).size(), 3u);
    const int complete = StatusId("Complete");
    ASSERT_NE(complete, -1);
    Select(*manager, {zoe, adams, brown});
    ASSERT_EQ(manager->GetSelectedClientKeys().size(), 3u);
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<ClientEdit::UpdateMultiClientBrowserDlg>(1, [&](ClientEdit::UpdateMultiClientBrowserDlg& bulk) {
            bulk.OnPost({{"retStatusCB", "on"}, {"returnStatus", std::to_string(complete)}});
            EXPECT_EQ(bulk.LastRefusal(), "");
        });
        Command(ClientMgrCommand::EditClient);
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    for (const std::string& key : {zoe, adams, brown}) EXPECT_EQ(Record(key).getReturnStatusID(), complete) << key;
    manager = Manager();
    ASSERT_NE(manager, nullptr);

    // Delete one, No to deleting its file: the row goes, the file stays.
    ASSERT_EQ(Keys(*manager, 3).size(), 3u);
    // The list read again after the bulk update puts the earlier selection
    // back when its rows come in: choose once the new statuses are shown.
    const auto completeShown = [&] {
        ClientMgr::ClientListModel& model = *manager->Model();
        int column = -1;
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QStringLiteral("Return Status")) column = c;
        int shown = 0;
        for (int row = 0; column >= 0 && row < model.rowCount(); ++row)
            if (model.data(model.index(row, column), Qt::DisplayRole).toString() == QStringLiteral("Complete")) ++shown;
        return shown == 3;
    };
    for (int i = 0; i < 1000 && !completeShown(); ++i) QTest::qWait(10);
    ASSERT_TRUE(completeShown()) << "the list shows the bulk update";
    Select(*manager, {adams});
    ASSERT_EQ(manager->GetSelectedClientKeys(), std::vector<std::string>{adams});
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Would you also like to delete the associated return file", platform::IDNO);
        Command(ClientMgrCommand::DeleteClient);
    }
    const std::vector<std::string> left = Keys(*manager, 2);
    EXPECT_EQ(std::count(left.begin(), left.end(), adams), 0);
    EXPECT_TRUE(fs::exists(adams)) << "No keeps the return file";

    // File > Restore Deleted Clients lists it and brings it back.
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<ClientEdit::PrepUndeleteClientBrowserDlg>(1, [&](ClientEdit::PrepUndeleteClientBrowserDlg& undelete) {
            undelete.OnPost({{adams, "on"}, {"/etc/passwd", "on"}});
            EXPECT_EQ(undelete.Restored(), std::vector<std::string>{adams});
        });
        Command(ProgramCommand::RestoreDeletedClients);
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    manager = Manager();
    ASSERT_NE(manager, nullptr);
    const std::vector<std::string> back = Keys(*manager, 3);
    EXPECT_EQ(std::count(back.begin(), back.end(), adams), 1);
}

}  // namespace

namespace {

// The client manager's smaller commands on the real main window: the
// logging switch's keys, and the practice's move online that says it is not
// there yet.
TEST_F(ClientCommandsInProgram, LoggingSwitchAndMigrationActOrSayWhatIsMissing)
{
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

    // Ctrl+Alt+Shift+O: on at the first press (whatever was stored), off at
    // the second; the practice keeps the switch.
    const auto stored = [] {
        return Tax::CreateMasterDataMan(1, "ClientCommandsInProgram", false)->GetClientDataLogsEnabled();
    };
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Client Data logging enabled.", platform::IDOK);
        QTest::keyClick(manager->List(), Qt::Key_O, chord);
        Pump();
        EXPECT_EQ(prompts.Pending(), 0u);
        EXPECT_TRUE(stored());
        prompts.Expect("Client Data logging disabled.", platform::IDOK);
        QTest::keyClick(manager->List(), Qt::Key_O, chord);
        Pump();
        EXPECT_EQ(prompts.Pending(), 0u);
        EXPECT_FALSE(stored());
    }

    // Ctrl+Alt+Shift+I: the move to the online practice first asks whether
    // the service answers; here it does not (nothing listens on the port),
    // so the move says so and nothing moves. The move itself is the practice
    // migration's test.
    {
        app->WriteProfileString("SERVICEADDRESS", "1", "https://127.0.0.1:1");
        ServerMode::instance().readAgain();
        TestSupport::DialogScript dialogs;
        TestSupport::PromptScript prompts;
        prompts.Expect("The Quorin online service cannot be reached. Please check your internet connection and try again.",
                       platform::IDOK);
        QTest::keyClick(manager->List(), Qt::Key_I, chord);
        Pump();
        EXPECT_EQ(prompts.Pending(), 0u);
        EXPECT_EQ(app->GetProfileInt("SETTINGS", "PREPONLINE", 0), 0);
    }
}

}  // namespace

namespace {

// Add Client > Open an existing client: a return the practice does not list
// opens and becomes its client; one it lists opens as it is.
TEST_F(ClientCommandsInProgram, AddClientOpeningAnUnlistedReturnListsIt)
{
    ASSERT_NE(Manager(), nullptr);
    const std::string young = SaveNewClient("Zoe", "Young");
    ASSERT_TRUE(Tax::CreateClientListData("ClientCommandsInProgram")->deleteClient(young));
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    // The live records of the return (a deleted one stays in the file,
    // marked).
    const auto listed = [&] {
        std::vector<Tax::ClientRec> clients;
        EXPECT_TRUE(Tax::CreateClientListData("ClientCommandsInProgram")->accessAllClients(clients));
        return std::count_if(clients.begin(), clients.end(), [&](const Tax::ClientRec& client) {
            return !client.getDeleteFlag() && fs::path(client.getFileName()) == fs::path(young);
        });
    };
    ASSERT_EQ(listed(), 0);

    const auto openExisting = [&](const std::string& path) {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<ClientEdit::CAddClientDlg>(platform::IDOK, [](ClientEdit::CAddClientDlg& add) {
            add.Choose(ClientEdit::kOptionOpenExisting);
        });
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {path});
        QTest::mouseClick(manager->findChild<QPushButton*>("AddClientButton"), Qt::LeftButton);
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(prompts.Pending(), 0u);
    };
    openExisting(young);
    ASSERT_NE(app->GetActiveDocument(), nullptr);
    EXPECT_EQ(fs::path(app->GetActiveDocument()->GetPathName()), fs::path(young));
    EXPECT_EQ(Record(young).getLastName(), "Young") << "the opened return is listed";

    EXPECT_EQ(listed(), 1);
    manager = Manager();
    ASSERT_NE(manager, nullptr);
    openExisting(young);
    EXPECT_EQ(listed(), 1) << "a listed return is not listed twice";
}

}  // namespace

namespace {

// File > New and File > Open from the main frame take the Add Client road:
// the dialog opens on the option of the command; a new client goes through
// the client information editor; a client the practice lists opens as that
// client, without a second record.
TEST_F(ClientCommandsInProgram, FileNewAndOpenAskWhatToAddFirst)
{
    ASSERT_NE(Manager(), nullptr);
    const std::string young = SaveNewClient("Zoe", "Young");
    ASSERT_TRUE(fs::exists(young));
    const auto records = [&] {
        std::vector<Tax::ClientRec> clients;
        EXPECT_TRUE(Tax::CreateClientListData("ClientCommandsInProgram")->accessAllClients(clients));
        return std::count_if(clients.begin(), clients.end(), [&](const Tax::ClientRec& client) {
            return fs::path(client.getFileName()) == fs::path(young);
        });
    };
    ASSERT_EQ(records(), 1);

    // The checked option as the dialog shows it.
    const auto checked = [](ClientEdit::CAddClientDlg& add) {
        for (int option = ClientEdit::kOptionNewClient; option <= ClientEdit::kOptionImportPdf; ++option)
            if (add.Option(option) != nullptr && add.Option(option)->isChecked()) return option;
        return 0;
    };

    // File > New, cancelled: nothing is added, the client manager stays.
    {
        TestSupport::DialogScript dialogs;
        int shown = 0;
        dialogs.ExpectType<ClientEdit::CAddClientDlg>(platform::IDCANCEL,
                                                      [&](ClientEdit::CAddClientDlg& add) { shown = checked(add); });
        Command(platform::ui::ID_FILE_NEW);
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(shown, ClientEdit::kOptionNewClient);
    }
    EXPECT_NE(dynamic_cast<CClientManager*>(Frame()->GetActiveView()), nullptr);

    // File > New, an individual: the editor's names go into the new return.
    {
        TestSupport::DialogScript dialogs;
        AddClientTest::ExpectNewIndividual(dialogs, "Al", "Ames");
        Command(platform::ui::ID_FILE_NEW);
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    EXPECT_EQ(dynamic_cast<CClientManager*>(Frame()->GetActiveView()), nullptr) << "the new return is entered";
    EXPECT_EQ(SeededPracticeTest::Named("TaxpayerLName"), "Ames");
    ASSERT_NE(app->GetActiveDocument(), nullptr);
    EXPECT_TRUE(IsUntitledFileName(app->GetActiveDocument()->GetPathName()));

    // File > Open: the dialog opens on Open an existing client; the new
    // return is offered for saving first, then the listed client opens.
    {
        TestSupport::DialogScript dialogs;
        int shown = 0;
        dialogs.ExpectType<ClientEdit::CAddClientDlg>(platform::IDOK,
                                                      [&](ClientEdit::CAddClientDlg& add) { shown = checked(add); });
        TestSupport::PromptScript prompts;
        prompts.Expect("has been modified", platform::IDNO);
        prompts.ExpectFiles("", {young});
        Command(platform::ui::ID_FILE_OPEN);
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(prompts.Pending(), 0u);
        EXPECT_EQ(shown, ClientEdit::kOptionOpenExisting);
    }
    ASSERT_NE(app->GetActiveDocument(), nullptr);
    EXPECT_EQ(fs::path(app->GetActiveDocument()->GetPathName()), fs::path(young));
    EXPECT_EQ(SeededPracticeTest::Named("TaxpayerLName"), "Young");
    EXPECT_EQ(records(), 1) << "a listed client is not added again";
}

}  // namespace

namespace {

// The client list's E-file Status button on a saved client's row: without a
// downloaded status it says how to get one; with one it opens the client's
// status page with the number encoded and a balance due's sign kept.
TEST_F(ClientCommandsInProgram, EfileStatusButtonOpensTheSelectedClientsPage)
{
    ASSERT_NE(Manager(), nullptr);
    const std::string young = SaveNewClient("Zoe", "Young");
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectListedAlone(*manager, young));
    Select(*manager, {young});
    ASSERT_EQ(manager->GetSelectedClientKeys(), std::vector<std::string>{young});
    auto* button = manager->findChild<QPushButton*>("EfileStatusButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("You must download this client's e-file status", platform::IDOK);
        QTest::mouseClick(button, Qt::LeftButton);
        Pump();
        EXPECT_EQ(prompts.Pending(), 0u);
    }

    {
        std::unique_ptr<Tax::ClientListData> store = Tax::CreateClientListData("ClientCommandsInProgram");
        Tax::ClientRec record;
        ASSERT_TRUE(store->accessSingleClient(young, record));
        record.setEncryptedSSN("Zx+9/Q==");
        record.setRefundEFiled(-123456);
        ASSERT_TRUE(store->updateClient(record));
    }
    TestSupport::PromptScript prompts;
    prompts.ExpectOpen("xt_efstatus.asp");
    QTest::mouseClick(button, Qt::LeftButton);
    Pump();
    EXPECT_EQ(prompts.Pending(), 0u);
    const std::vector<TestSupport::RecordedPrompt> opened = prompts.Prompts();
    ASSERT_EQ(opened.size(), 1u);
    std::string address = opened.front().text + " " + opened.front().caption;
    std::transform(address.begin(), address.end(), address.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(address.find("secure_ef/xt_efstatus.asp?ssn=zx%2b9%2fq%3d%3d&refund=-1234"), std::string::npos) << address;
    EXPECT_EQ(address.find("refund=-12345"), std::string::npos) << "whole dollars: " << address;
}

// The news button on every page of the client manager opens the preparer
// news page in the user's browser.
TEST_F(ClientCommandsInProgram, TheNewsButtonOpensThePreparerNewsPageFromEveryPage)
{
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    auto* news = manager->findChild<QPushButton*>("NewsButton");
    ASSERT_NE(news, nullptr);
    for (platform::ui::CommandId tab : {ProgramCommand::ClientManager, ProgramCommand::DocumentManager}) {
        SCOPED_TRACE(tab);
        Command(tab);
        ASSERT_TRUE(news->isVisible());
        TestSupport::PromptScript prompts;
        prompts.ExpectOpen("2016_PrepLatestNews");
        QTest::mouseClick(news, Qt::LeftButton);
        Pump();
        EXPECT_EQ(prompts.Pending(), 0u);
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        const std::string address = prompts.Prompts().front().text + " " + prompts.Prompts().front().caption;
        EXPECT_NE(address.find("tax_redirect.asp?link=2016_PrepLatestNews"), std::string::npos) << address;
        EXPECT_EQ(address.find("file:"), std::string::npos) << address;
    }
}

// File > Edit Client Information is the client manager's Edit Client(s)
// Information: greyed without a selection and away from the client
// manager, the client information editor over a selected client.
TEST_F(ClientCommandsInProgram, EditClientInformationNeedsASelectionInTheClientManager)
{
    ASSERT_NE(Manager(), nullptr);
    const std::string young = SaveNewClient("Zoe", "Young");
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectListedAlone(*manager, young));
    auto* frame = dynamic_cast<QMainWindow*>(app->GetMainWnd());
    ASSERT_NE(frame, nullptr);
    const auto item = [&] {
        return platform::ui::MenuResources::FindCommand(*frame->menuBar(), ClientMgrCommand::EditClientInformation);
    };
    const auto enabled = [&] {
        QAction* action = item();
        if (action == nullptr) return false;
        platform::ui::CmdUI state(ClientMgrCommand::EditClientInformation);
        state.DoUpdate(*Frame(), true);
        return state.IsEnabled();
    };
    ASSERT_NE(item(), nullptr) << "File > Edit Client Information";
    manager->List()->clearSelection();
    Pump();
    EXPECT_FALSE(enabled()) << "no selection";
    Select(*manager, {young});
    ASSERT_EQ(manager->GetSelectedClientKeys(), std::vector<std::string>{young});
    EXPECT_TRUE(enabled());

    bool edited = false;
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<ClientEdit::ClientEditBrowserDlg>(0, [&](ClientEdit::ClientEditBrowserDlg& editor) {
            edited = editor.Editor().fields().count("TaxpayerLName") != 0 &&
                     editor.Editor().fields().at("TaxpayerLName") == "Young";
        });
        Command(ClientMgrCommand::EditClientInformation);
    }
    EXPECT_TRUE(edited) << "the editor over the selected client";
    ASSERT_NE(dynamic_cast<CClientManager*>(Frame()->GetActiveView()), nullptr) << "the client manager stays";

    NewReturn();
    ASSERT_EQ(dynamic_cast<CClientManager*>(Frame()->GetActiveView()), nullptr);
    EXPECT_FALSE(enabled()) << "away from the client manager";
}

}  // namespace

namespace {

// A new client whose return cannot be made (the client data folder is a
// file) is not made: the user is told why, and the editor's values go
// nowhere.
TEST_F(ClientCommandsInProgram, AddClientSaysWhenTheNewReturnCannotBeMade)
{
    ASSERT_NE(Manager(), nullptr);
    const std::string kept = app->GetProfileString("MASTERFORM", "PREPDATAPATH", "");
    const fs::path blocker = fs::temp_directory_path() / ("quorin-not-a-folder-" + std::to_string(::getpid()));
    { std::ofstream(blocker) << "x"; }
    app->SetModified(false);
    bool edited = false;
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<ClientEdit::CAddClientDlg>(platform::IDOK, [](ClientEdit::CAddClientDlg& add) {
            add.ChooseType("1040 Client");
        });
        dialogs.ExpectType<ClientEdit::ClientEditBrowserDlg>(1, [&](ClientEdit::ClientEditBrowserDlg& editor) {
            const std::string prepKey = editor.Editor().fields().at("PrepKey");
            editor.OnPost({{"TaxpayerFName", "Nora"}, {"TaxpayerLName", "Nospace"}, {"PrepKey", prepKey}});
            edited = true;
            // The client data folder, where the new return is made, becomes
            // a file once the editor has read the practice.
            app->WriteProfileString("MASTERFORM", "PREPDATAPATH", blocker.string() + "/");
        });
        TestSupport::PromptScript prompts;
        prompts.Expect("Unable to create an untitled return.", platform::IDOK);
        prompts.Expect("Unable to create a new return, please verify there is enough room on your hard drive.",
                       platform::IDOK);
        Command(platform::ui::ID_FILE_NEW);
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(prompts.Pending(), 0u) << "the failed new return is reported";
    }
    EXPECT_TRUE(edited);
    if (CTaxModule* federal = theModuleManager.GetFederalModule()) {
        EXPECT_NE(std::string(federal->GetNamedTextString("TaxpayerLName").c_str()), "Nospace")
            << "nothing of the editor reaches a return";
    }
    app->WriteProfileString("MASTERFORM", "PREPDATAPATH", kept);
    std::error_code ignored;
    fs::remove(blocker, ignored);
    app->NewReturn();
    app->SetModified(false);
}

// Last of the file: the preference it saves stays with the process's practice.
// The preparer's "Auto Attach States" preference: a new individual client
// starts with California attached; with the preference off the user is
// offered the states to choose instead. Either way its main form counts as
// edited.
TEST_F(ClientCommandsInProgram, ANewClientGetsThePreparersAutoAttachedStates)
{
    ASSERT_NE(Manager(), nullptr);
    CTaxModule* california = theModuleManager.FindModule("CA");
    ASSERT_NE(california, nullptr) << "the stand-in California module is installed";
    struct Case {
        bool autoAttach;
        bool offered;
        int attached;
    };
    for (const Case& each : {Case{true, false, 1}, Case{false, true, 0}}) {
        Tax::PrepPreferences prefs = Tax::PreparerData().GetPrepPrefs("ClientCommandsInProgram");
        prefs.stateAutoAttach = each.autoAttach;
        prefs.autoAttachStates = each.autoAttach ? "CA" : "";
        ASSERT_TRUE(Tax::PreparerData().SavePrepPrefs("ClientCommandsInProgram", prefs));
        app->SetModified(false);
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<ClientEdit::CAddClientDlg>(platform::IDOK, [](ClientEdit::CAddClientDlg& add) {
            add.ChooseType("1040 Client");
        });
        dialogs.ExpectType<ClientEdit::ClientEditBrowserDlg>(1, [&](ClientEdit::ClientEditBrowserDlg& editor) {
            const std::string prepKey = editor.Editor().fields().at("PrepKey");
            editor.OnPost({{"TaxpayerFName", "Cal"}, {"TaxpayerLName", each.autoAttach ? "Auto" : "Chosen"},
                           {"PrepKey", prepKey}});
        });
        if (each.offered) dialogs.ExpectType<CAddStates>(platform::IDCANCEL);
        Command(platform::ui::ID_FILE_NEW);
        EXPECT_EQ(dialogs.Pending(), 0u) << each.autoAttach;
        california = theModuleManager.FindModule("CA");
        ASSERT_NE(california, nullptr);
        EXPECT_EQ(california->IsActive(), each.attached) << each.autoAttach;
        // The editor's values are the user's own: the main form counts as edited.
        IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
        ICalcForm* main = forms->GetFormCopy(forms->GetFormId("USF1040"), 1);
        ASSERT_NE(main, nullptr);
        EXPECT_NE(main->HasFlag(0x100000), 0);
        EXPECT_NE(main->HasFlag(0x40000), 0);
        app->SetModified(false);
        ASSERT_NE(Manager(), nullptr);
    }
}

}  // namespace
