// The client manager of an online practice in the running program, offscreen,
// against the fake practice service on 127.0.0.1: signed in to one of two
// firms, the service's clients listed, two returns checked out to this
// computer from the list's context menu, one opened, renamed, saved and
// checked in again, another preparer refused while it is held, and the
// activity log listed per user.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "clientmgr/list/ClientListController.h"
#include "clientmgr/signin/PrepApiLogin.h"
#include "clientmgr/signin/PrepApiLoginBrowserDlg.h"
#include "clientmgr/view/CClientManager.h"
#include "clientmgr/view/ClientListModel.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/crypto/Base64Coder.h"
#include "modules/returndata/ReturnData.h"
#include "online/prep/PrepApiClient.h"
#include "online/updates/ui/WaypLoginBrowserDlg.h"
#include "platform/core/FileOps.h"
#include "practice/clients/ClientKeys.h"
#include "foundation/strings/HtmlEscape.h"
#include "practice/logs/CViewLogsDlg.h"
#include "practice/records/ClientRec.h"
#include "practice/services/ClientList.h"
#include "prepdata/online/PracticeApi.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/OnlinePracticeClients.h"
#include "tests/app/core/OnlinePracticeProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakePracticeServer.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "view/controls/CDoNotShowAgain.h"

namespace {

namespace fs = std::filesystem;
using InterviewProgramTest::InterviewProgram;
using OnlinePracticeTest::TypeAccount;

constexpr int kFirm = 21;
constexpr int kMe = 8;
constexpr int kOther = 9;

using OnlinePracticeTest::Base64;
using OnlinePracticeTest::PersonJson;

Json::Value Client(int id, const std::string& first, const std::string& last)
{
    return OnlinePracticeTest::ClientJson(id, first, last, kMe);
}

class ClientManagerOnlineInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void BeforeStart() override
    {
        service.AddAccount("duo", {TestSupport::FakePracticeServer::SignInFirm(12, 7, "Solo Tax"),
                                   TestSupport::FakePracticeServer::SignInFirm(kFirm, kMe, "Duo Tax")});
        service.AddAccount("olga", {TestSupport::FakePracticeServer::SignInFirm(kFirm, kOther, "Duo Tax")});
        service.WithData("2016", [](auto& data) {
            data.preparers[kMe] = PersonJson(kMe, "Dee", "Duo");
            data.preparers[kOther] = PersonJson(kOther, "Olga", "Other");
            data.clients[43] = Client(43, "Cy", "Young");
            data.clients[41] = Client(41, "Amy", "Zeller");
            data.clients[42] = Client(42, "Bo", "Baker");
        });
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
        OnlinePracticeTest::StartOnlineAt(*app, service);

        signIn = std::make_unique<TestSupport::DialogScript>();
        signIn->ExpectType<WaypLoginBrowserDlg>(platform::IDOK,
                                                [](WaypLoginBrowserDlg& dialog) { TypeAccount(dialog, "duo", "pw-duo"); });
        signIn->ExpectType<PrepApiLoginBrowserDlg>(platform::IDOK, [](PrepApiLoginBrowserDlg& dialog) {
            ASSERT_GE(dialog.Login().firms().size(), 2u);
            HtmlBrowser::PostedFields chosen;
            chosen[Tax::xstring("action")] = Tax::xstring("selectFirm");
            chosen[Tax::xstring("user_firm")] = Tax::xstring(std::to_string(dialog.Login().firms()[1].firmId));
            dialog.OnPost(chosen);
        });
    }

    CClientManager* Manager()
    {
        if (auto* manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView())) return manager;
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ClientManager);
        Pump();
        return dynamic_cast<CClientManager*>(Frame()->GetActiveView());
    }

    // The list's keys once the worker posted `count` rows with their texts.
    static std::vector<std::string> Keys(CClientManager& manager, std::size_t count)
    {
        ClientMgr::ClientListModel& model = *manager.Model();
        const auto keys = [&] {
            std::vector<std::string> shown;
            for (int row = 0; row < model.rowCount(); ++row) {
                if (model.keyAt(row).empty()) return std::vector<std::string>();
                shown.push_back(model.keyAt(row));
            }
            return shown;
        };
        for (int i = 0; i < 1000 && keys().size() != count; ++i) QTest::qWait(10);
        return keys();
    }

    // The list's context menu as a right click shows it, the item chosen.
    void Choose(CClientManager& manager, const QString& text)
    {
        bool found = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions())
                if (action->text() == text && action->isEnabled()) {
                    found = true;
                    action->trigger();
                }
            menu->close();
        });
        manager.ShowContextMenu(manager.List()->viewport()->mapToGlobal(QPoint(5, 5)));
        Pump();
        EXPECT_TRUE(found) << text.toStdString() << " offered";
    }

    // A return file as the program writes it, named for the client.
    std::string ReturnBytes(const char* first, const char* last)
    {
        NewReturn();
        Enter("USWTPINFO", "TaxpayerFName", first);
        Enter("USWTPINFO", "TaxpayerLName", last);
        const fs::path made = TestSupport::MakeTempDir("made") / (std::string(last) + ".qa6");
        EXPECT_EQ(ReturnData::Save(theModuleManager), 1);
        EXPECT_EQ(theDataManager.Save(made.string().c_str()), 1);
        return platform::ReadWholeFile(made.string()).value_or("");
    }

    Json::Value OnService(int id)
    {
        return service.WithData("2016", [&](auto& data) { return data.clients[id]; });
    }

    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    std::unique_ptr<TestSupport::DialogScript> signIn;
    // Another computer's session, installed for a moment: the list's worker
    // may still hold it after it was taken back, so it lives as long as the
    // program.
    std::unique_ptr<PrepApiClient> otherComputer;
};

TEST_F(ClientManagerOnlineInProgram, ReturnsAreCheckedOutEditedAndCheckedInFromTheList)
{
    ASSERT_NE(Frame(), nullptr);
    signIn.reset();
    ASSERT_EQ(app->Prep().GetPrepApiClient().getFirmID(), kFirm);
    const std::string zeller = ReturnBytes("Amy", "Zeller");
    const std::string baker = ReturnBytes("Bo", "Baker");
    ASSERT_FALSE(zeller.empty());
    service.WithData("2016", [&](auto& data) {
        data.returns[41] = Base64(zeller);
        data.returns[42] = Base64(baker);
    });

    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    const std::vector<std::string> keys = Keys(*manager, 3);
    ASSERT_EQ(keys, (std::vector<std::string>{Tax::MakeOnlineClientKey(41), Tax::MakeOnlineClientKey(42),
                                              Tax::MakeOnlineClientKey(43)}))
        << "the service's order";

    // Zeller and Baker selected, Check Out Return(s): both are here.
    QTableView* list = manager->List();
    // A list read again while the machine is busy clears the selection:
    // select until both stay selected.
    const auto selectTwo = [&] {
        for (int row : {0, 1})
            list->selectionModel()->select(manager->Model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Pump();
    };
    selectTwo();
    for (int i = 0; i < 500 && manager->GetSelectedClientKeys().size() != 2; ++i) {
        QTest::qWait(10);
        selectTwo();
    }
    ASSERT_EQ(manager->GetSelectedClientKeys().size(), 2u);
    std::string summary;
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CDoNotShowAgain>(platform::IDOK,
                                            [&](CDoNotShowAgain& dialog) { summary = dialog.GetMessage(); });
        Choose(*manager, "Check O&ut Return(s)");
        // The check-out's requests end on the worker; the summary follows.
        for (int i = 0; i < 1000 && dialogs.Pending() > 0; ++i) QTest::qWait(10);
    }
    EXPECT_EQ(summary, "Returns checked out: 2.");
    const std::string zellerFile = Tax::OnlineReturnPath("41", 1);
    const std::string bakerFile = Tax::OnlineReturnPath("42", 1);
    EXPECT_TRUE(fs::exists(zellerFile)) << zellerFile;
    EXPECT_TRUE(fs::exists(bakerFile)) << bakerFile;
    EXPECT_EQ(OnService(41)["CheckOutPreparerID"].asInt(), kMe);

    // Another preparer of the firm, on another computer, is refused the
    // held return, and is told who holds it.
    {
        otherComputer = std::make_unique<PrepApiClient>(service.BaseAddress());
        PrepApiClient& other = *otherComputer;
        other.setSessionToken(service.CurrentToken(), "olga");
        other.setSessionIds(kFirm, kOther);
        PrepApiClient* mine = Tax::SetPracticeApiClient(&other);
        TestSupport::PromptScript prompts;
        prompts.Expect("is currently checked out to", platform::IDOK);
        Tax::PracticeClient client;
        client.clientId = 41;
        EXPECT_FALSE(Tax::ClientList().CheckOutReturn(client, false));
        Tax::SetPracticeApiClient(mine);
        const std::string refusal = prompts.Prompts().empty() ? std::string() : prompts.Prompts().front().text;
        EXPECT_NE(refusal.find("checked out to"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("Dee Duo"), std::string::npos) << refusal;
    }

    // Zeller opened from the list, renamed, saved.
    list->clearSelection();
    const QRect cell = list->visualRect(manager->Model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    Pump();
    ASSERT_NE(app->GetActiveDocument(), nullptr);
    ASSERT_EQ(app->GetActiveDocument()->GetPathName(), zellerFile);
    Enter("USWTPINFO", "TaxpayerLName", "Zeller-Ames");
    Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
    Pump();

    // Checked in from the list: the copy goes, the service holds the new name.
    manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Keys(*manager, 3).size(), 3u);
    list = manager->List();
    list->clearSelection();
    list->selectionModel()->select(manager->Model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Are you sure you want to check in the selected return(s)?", platform::IDYES);
        Choose(*manager, "Check I&n Return(s)");
        EXPECT_EQ(prompts.Pending(), 0u);
    }
    EXPECT_FALSE(fs::exists(zellerFile));
    EXPECT_TRUE(fs::exists(bakerFile)) << "still checked out";
    EXPECT_EQ(OnService(41)["LastName"].asString(), "Zeller-Ames");
    EXPECT_NE(OnService(41)["CheckOutPreparerID"].asInt(), kMe);

    // Tools > View Activity Logs: the check-outs and the check-in, per user.
    std::vector<std::string> users;
    std::string duoPage;
    TestSupport::DialogScript viewer;
    viewer.ExpectType<PracticeLogs::CViewLogsDlg>(platform::IDCANCEL, [&](PracticeLogs::CViewLogsDlg& dialog) {
        for (int i = 0; i < dialog.UserBox()->count(); ++i) users.push_back(dialog.UserBox()->itemText(i).toStdString());
        if (dialog.UserBox()->count() > 1) dialog.SelectUser(dialog.UserBox()->itemText(1).toStdString());
        duoPage = dialog.PageHtml();
    });
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ViewActivityLogs);
    Pump();
    EXPECT_EQ(users, (std::vector<std::string>{"All Users", "duo"}));
    for (const char* entry : {"Checked Out Client Return - Amy Zeller's Tax Return (1040)",
                              "Checked Out Client Return - Bo Baker's Tax Return (1040)",
                              "Checked In Client Return - Amy Zeller-Ames's Tax Return (1040)"})
        EXPECT_NE(duoPage.find(Tax::HtmlEscape(entry)), std::string::npos) << entry << "\n" << duoPage;
}

// The session refused mid-way (its token no longer taken) and the sign-in
// given up: the account window closed, or closed after the firm the session
// had was found gone (a second sign-in binds that firm or none). The client
// manager keeps the clients it showed, says why it cannot read them, and
// stays usable.
struct GiveUpCase {
    const char* name;
    bool firmGone;
};

void PrintTo(const GiveUpCase& row, std::ostream* out) { *out << row.name; }

class ClientManagerSignInGivenUp : public ClientManagerOnlineInProgram,
                                   public ::testing::WithParamInterface<GiveUpCase> {};

const GiveUpCase kGiveUpCases[] = {
    {"AccountWindowClosed", false},
    {"FirmGoneThenAccountWindowClosed", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClientManagerSignInGivenUp, ::testing::ValuesIn(kGiveUpCases),
                         [](const ::testing::TestParamInfo<GiveUpCase>& row) { return std::string(row.param.name); });

TEST_P(ClientManagerSignInGivenUp, TheListStaysAndSaysWhy)
{
    ASSERT_NE(Frame(), nullptr);
    signIn.reset();
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    const std::vector<std::string> shown = Keys(*manager, 3);
    ASSERT_EQ(shown.size(), 3u);

    service.SignIn();  // the program's token is refused from now on
    {
        TestSupport::DialogScript dialogs;
        TestSupport::PromptScript prompts;
        if (GetParam().firmGone) {
            service.AddAccount("duo", {TestSupport::FakePracticeServer::SignInFirm(12, 7, "Solo Tax"),
                                       TestSupport::FakePracticeServer::SignInFirm(31, 5, "Trio Tax")});
            dialogs.ExpectType<WaypLoginBrowserDlg>(platform::IDOK, [](WaypLoginBrowserDlg& dialog) {
                TypeAccount(dialog, "duo", "pw-duo");
            });
            prompts.Expect("An error occurred while signing in. Please try again.", platform::IDOK);
        }
        dialogs.ExpectType<WaypLoginBrowserDlg>(platform::IDCANCEL);
        manager->OnTimer(CClientManager::kRefreshTimer);
        for (int i = 0; i < 1000 && dialogs.Pending() > 0; ++i) QTest::qWait(10);
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    for (int i = 0; i < 500 && !manager->FailureLine()->isVisible(); ++i) QTest::qWait(10);
    EXPECT_TRUE(manager->FailureLine()->isVisible());
    EXPECT_EQ(manager->FailureLine()->text().toStdString(), CClientManager::kNotSignedInText);
    EXPECT_EQ(Keys(*manager, 3), shown) << "the clients shown before stay";

    // Still usable: a client is selected with a click, and Add is offered.
    const QRect cell = manager->List()->visualRect(manager->Model()->index(1, 0));
    QTest::mouseClick(manager->List()->viewport(), Qt::LeftButton, {}, cell.center());
    Pump();
    EXPECT_EQ(manager->GetSelectedClientKeys(), std::vector<std::string>{shown[1]});
    auto* add = manager->findChild<QPushButton*>("AddClientButton");
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->isEnabled());
}

}  // namespace
