// The client commands of an online practice in the running program, offscreen,
// against the fake practice service on 127.0.0.1: File > New adds a client
// whose return the service keeps, checked out to this preparer; File > Open
// of a listed client checks it out first and is refused while another
// preparer holds it; File > Import of last year's returns makes each a
// client the service holds, through a sign-in the service's 503 or a worker
// asks for (no client is added while it is open), and so does a reviewed
// prior-year PDF; File > Restore Deleted Clients makes the ticked inactive
// clients active again; Professional Reports loads the configured site's
// reports and nothing of another host.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWindow>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "clientmgr/edit/AddClientChoice.h"
#include "clientmgr/edit/CAddClientDlg.h"
#include "clientmgr/edit/ClientPages.h"
#include "clientmgr/signin/AccountSignInModule.h"
#include "clientmgr/master/ReviewMasterFormsBrowserDlg.h"
#include "clientmgr/prepimport/PrepImportDialogs.h"
#include "clientmgr/view/CClientManager.h"
#include "clientmgr/view/ClientListModel.h"
#include "imports/pdfdialog/CVellumgateBrowserDlg.h"
#include "imports/pdfdialog/PDFCompanySelectBrowserDialog.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/crypto/Base64Coder.h"
#include "foundation/misc/Misc.h"
#include "html/browser/EngineInterface.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/returndata/ReturnData.h"
#include "modules/states/CAddStates.h"
#include "online/http/ServerInfo.h"
#include "online/http/ServerMode.h"
#include "online/prep/PrepApiClient.h"
#include "online/updates/ui/WaypLoginBrowserDlg.h"
#include "platform/core/FileOps.h"
#include "platform/qt/QtPromptHandler.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MenuResources.h"
#include "practice/clients/ClientKeys.h"
#include "practice/services/PracticeRecords.h"
#include "practice/services/PreparerData.h"
#include "prepdata/roles/StorePreparerData.h"
#include "practice/records/ClientRec.h"
#include "practice/records/UserRights.h"
#include "reports/tools/CProReportWnd.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/OnlinePracticeClients.h"
#include "tests/app/core/OnlinePracticeProgram.h"
#include "tests/app/core/PdfImportDriver.h"
#include "tests/app/core/StateQuestionClicks.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeConversionServices.h"
#include "tests/support/FakePracticeServer.h"
#include "tests/support/FakeServer.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QtApp.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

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

class ClientCommandsOnlineInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    void BeforeStart() override
    {
        service.AddAccount("duo", {TestSupport::FakePracticeServer::SignInFirm(kFirm, kMe, "Duo Tax")});
        service.WithData("2016", [](auto& data) {
            data.preparers[kMe] = PersonJson(kMe, "Dee", "Duo");
            data.preparers[kOther] = PersonJson(kOther, "Olga", "Other");
            data.clients[41] = Client(41, "Amy", "Zeller");
            data.clients[42] = Client(42, "Bo", "Baker");
        });
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
        OnlinePracticeTest::StartOnlineAt(*app, service);

        signIn = std::make_unique<TestSupport::DialogScript>();
        signIn->ExpectType<WaypLoginBrowserDlg>(platform::IDOK,
                                                [](WaypLoginBrowserDlg& dialog) { TypeAccount(dialog, "duo", "pw-duo"); });
    }
    void TearDown() override
    {
        InterviewProgram::TearDown();
        ServerMode::instance().readAgain();
        if (trustInPages) HtmlBrowser::TrustLocalTestAuthority({});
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
        for (int i = 0; i < 3000 && keys().size() != count; ++i) QTest::qWait(10);
        return keys();
    }

    void Command(platform::ui::CommandId id)
    {
        Frame()->SendMessage(platform::ui::WM_COMMAND, id);
        Pump();
    }

    // A return file as the program writes it, named for the client; the
    // return made for it is left unmodified.
    std::string ReturnBytes(const char* first, const char* last)
    {
        NewReturn();
        Enter("USWTPINFO", "TaxpayerFName", first);
        Enter("USWTPINFO", "TaxpayerLName", last);
        const fs::path made = TestSupport::MakeTempDir("made") / (std::string(last) + ".qa6");
        EXPECT_EQ(ReturnData::Save(theModuleManager), 1);
        EXPECT_EQ(theDataManager.Save(made.string().c_str()), 1);
        app->GetActiveDocument()->SetModifiedFlag(false);
        return platform::ReadWholeFile(made.string()).value_or("");
    }

    // A stand-in 2015 1040 of the taxpayer, written through the running
    // module host beside the program; a fresh return is left open.
    fs::path WritePriorYearReturn(const std::string& first, const std::string& last, const std::string& name)
    {
        Tax::DesktopDataManager prior;
        theModuleManager.SetDataManager(&prior);
        ReturnData::ResetReturn(theModuleManager);
        FormLocator(&theModuleManager, "USWTPINFO", 1, true).SetText("TaxpayerFName", 0, first.c_str());
        FormLocator(&theModuleManager, "USWTPINFO", 1, true).SetText("TaxpayerLName", 0, last.c_str());
        EXPECT_EQ(1, ReturnData::Save(theModuleManager));
        prior.SetData("APPDATA", "2015 DESKTOP FINAL 1040 ");
        const fs::path path = TestSupport::MakeTempDir("prior") / name;
        EXPECT_EQ(1, prior.Create(path.string().c_str()));
        EXPECT_EQ(1, prior.Save());
        prior.Close(true);
        theModuleManager.SetDataManager(&theDataManager);
        ReturnData::ResetReturn(theModuleManager);
        app->SetModified(false);
        return path;
    }

    Json::Value OnService(int id)
    {
        return service.WithData("2016", [&](auto& data) { return data.clients[id]; });
    }

    // File > Open, the Add Client dialog answered with its open option, the
    // picker with `path`; `refusal`, when given, is the message that follows.
    void FileOpen(const std::string& path, const char* refusal = nullptr)
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<ClientEdit::CAddClientDlg>(platform::IDOK);
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {path});
        if (refusal != nullptr) prompts.Expect(refusal, platform::IDOK);
        Command(platform::ui::ID_FILE_OPEN);
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(prompts.Pending(), 0u);
    }

    std::size_t ClientsOnService()
    {
        return service.WithData("2016", [](auto& data) { return data.clients.size(); });
    }

    // Add > Import of last year's returns of Pat Quill and Ray Stone, the
    // import page answered with this computer's files; `between` adds the
    // dialogs due after the first client's state offer (`onFirstStates`).
    void ImportTwoPriorYearReturns(const std::function<void(TestSupport::DialogScript&)>& between = {},
                                   const std::function<void(CAddStates&)>& onFirstStates = {})
    {
        const fs::path pat = WritePriorYearReturn("Pat", "Quill", "Quill.qa5");
        const fs::path ray = WritePriorYearReturn("Ray", "Stone", "Stone.qa5");
        // The auto-attach warning is a once-per-user question of its own.
        app->WriteProfileInt("SETTINGS", "SHOWAUTOATTACHWARNING", 0);
        ASSERT_NE(Manager(), nullptr);

        TestSupport::DialogScript dialogs;
        // The new practice's master forms were never filled in: reviewed first,
        // closed as they are.
        dialogs.ExpectType<MasterPrefs::CReviewMasterFormsBrowserDlg>(0);
        dialogs.ExpectType<PrepImport::PrepImportSourceBrowserDlg>(
            platform::IDOK, [](PrepImport::PrepImportSourceBrowserDlg& dialog) {
                dialog.setWindowModality(Qt::ApplicationModal);
                dialog.show();
                CTaxBrowser& page = *dialog.GetBrowser();
                const auto script = [&](const char* text) {
                    return BrowserTest::RunScript(page, text).toString().toStdString();
                };
                ASSERT_TRUE(BrowserTest::WaitFor([&] {
                    return script("document.body ? (document.body.getAttribute('data-page') || '') : ''") ==
                           "page_type";
                }));
                script("document.getElementById('importLocal').click(); document.getElementById('btnImport').click(); "
                       "''");
                ASSERT_TRUE(BrowserTest::WaitFor([&] { return !dialog.isVisible(); }));
            });
        // No states chosen to attach: each new client offers them.
        if (onFirstStates)
            dialogs.ExpectType<CAddStates>(platform::IDCANCEL, onFirstStates);
        else
            dialogs.ExpectType<CAddStates>(platform::IDCANCEL);
        if (between) between(dialogs);
        dialogs.ExpectType<CAddStates>(platform::IDCANCEL);
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Select Quorin 2015 Return(s)", {pat.string(), ray.string()});
        prompts.Expect("Import of selected 2015 Tax Return File(s) complete.", platform::IDOK);
        QAction* import =
            platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::ImportPriorYear);
        ASSERT_NE(import, nullptr);
        import->trigger();
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_EQ(prompts.Pending(), 0u);
    }

    // The service's id of the client of that last name; -1 when it lists none.
    int ServiceClientNamed(const std::string& last)
    {
        return service.WithData("2016", [&](auto& data) {
            for (const auto& [id, client] : data.clients)
                if (client["LastName"].asString() == last) return id;
            return -1;
        });
    }

    // The return the service holds for the client `id`, read into `copy`.
    bool ReadHeldReturn(int id, Tax::DesktopDataManager& copy)
    {
        const std::string held = service.WithData("2016", [&](auto& data) { return data.returns[id]; });
        Tax::CBase64Coder coder;
        return !held.empty() && coder.DecodeText(held.c_str()) &&
               copy.LoadFromBuffer(coder.GetDecoded(), coder.GetDecodedLength()) == 1;
    }

    // Both imported clients are listed by the service, which holds each
    // one's return as imported, and by the client manager.
    void ExpectBothHeld()
    {
        for (const char* last : {"Quill", "Stone"}) {
            const int id = ServiceClientNamed(last);
            ASSERT_GT(id, 0) << last << " is listed by the service";
            // The service's copy is the imported return.
            Tax::DesktopDataManager copy;
            ASSERT_TRUE(ReadHeldReturn(id, copy)) << last << "'s return is held by the service";
            Tax::xstring federal;
            EXPECT_EQ(1, copy.GetString("MODDATA_FEDERAL", federal)) << last;
        }
        CClientManager* manager = Manager();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(Keys(*manager, 4).size(), 4u) << "both are listed beside the two clients there were";
    }

    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    std::unique_ptr<TestSupport::DialogScript> signIn;
    bool trustInPages = false;
};

TEST_F(ClientCommandsOnlineInProgram, FileNewAddsAClientTheServiceKeepsCheckedOutHere)
{
    ASSERT_NE(Frame(), nullptr);
    signIn.reset();
    ASSERT_EQ(app->Prep().GetPrepApiClient().getFirmID(), kFirm);
    ASSERT_NE(Manager(), nullptr);
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<ClientEdit::CAddClientDlg>(platform::IDOK, [](ClientEdit::CAddClientDlg& add) {
            add.ChooseType("1040 Client");
        });
        // The new practice's master forms were never filled in: reviewed
        // before its first client, closed as it is.
        dialogs.ExpectType<MasterPrefs::CReviewMasterFormsBrowserDlg>(0);
        dialogs.ExpectType<ClientEdit::ClientEditBrowserDlg>(1, [](ClientEdit::ClientEditBrowserDlg& editor) {
            const std::string prepKey = editor.Editor().fields().at("PrepKey");
            editor.OnPost({{"TaxpayerFName", "Al"}, {"TaxpayerLName", "Ames"}, {"PrepKey", prepKey}});
            EXPECT_EQ(editor.LastRefusal(), "");
        });
        // No states chosen to attach: they are offered.
        dialogs.ExpectType<CAddStates>(platform::IDCANCEL);
        Command(platform::ui::ID_FILE_NEW);
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    const int added = ServiceClientNamed("Ames");
    ASSERT_GT(added, 0) << "the service lists the new client";
    EXPECT_FALSE(service.WithData("2016", [&](auto& data) { return data.returns[added]; }).empty())
        << "its return was checked in";
    EXPECT_EQ(OnService(added)["CheckOutPreparerID"].asInt(), kMe) << "and stays checked out here";
    ASSERT_NE(app->GetActiveDocument(), nullptr);
    EXPECT_FALSE(IsUntitledFileName(app->GetActiveDocument()->GetPathName()));
    EXPECT_FALSE(app->GetActiveDocument()->IsModified());
}

// File > Import > Quorin 2015 Client Return(s) into the online practice:
// each return becomes a new client the service lists and holds the return
// of; the states are offered for each.
TEST_F(ClientCommandsOnlineInProgram, LastYearsReturnsImportAsClientsTheServiceHolds)
{
    ASSERT_NE(Frame(), nullptr);
    signIn.reset();
    ImportTwoPriorYearReturns();
    ExpectBothHeld();
}

// The service answers 503 once while the first client is added: the
// sign-in shows before anything is added, and the import goes on after it.
TEST_F(ClientCommandsOnlineInProgram, AnUnavailableServiceBringsTheSignInAndTheImportGoesOn)
{
    ASSERT_NE(Frame(), nullptr);
    signIn.reset();
    TestSupport::PracticeFault unavailable;
    unavailable.kind = TestSupport::PracticeFault::Unavailable;
    service.Fail("Client/AddClient", unavailable);
    std::size_t clientsAtSignIn = 0;
    ImportTwoPriorYearReturns([&](TestSupport::DialogScript& dialogs) {
        dialogs.ExpectType<WaypLoginBrowserDlg>(platform::IDOK, [&](WaypLoginBrowserDlg& dialog) {
            clientsAtSignIn = ClientsOnService();
            TypeAccount(dialog, "duo", "pw-duo");
        });
    }, {});
    EXPECT_EQ(clientsAtSignIn, 2u) << "the refused client was not added before the sign-in";
    ExpectBothHeld();
}

// A sign-in a worker asks for while the import runs (as the session's
// keep-alive does after an idle half hour) opens between two clients: the
// next client waits for its end, nothing is saved while it is open.
TEST_F(ClientCommandsOnlineInProgram, TheImportWaitsForASignInAWorkerAskedFor)
{
    ASSERT_NE(Frame(), nullptr);
    signIn.reset();
    PrepApiClient& client = app->Prep().GetPrepApiClient();
    std::thread worker;
    int workerAnswer = 0;
    std::size_t atSignIn = 0;
    std::size_t afterPumping = 0;
    ImportTwoPriorYearReturns(
        [&](TestSupport::DialogScript& dialogs) {
            dialogs.ExpectType<WaypLoginBrowserDlg>(platform::IDOK, [&](WaypLoginBrowserDlg& dialog) {
                atSignIn = ClientsOnService();
                // The page's own loop: a step due now would run here.
                for (int i = 0; i < 20; ++i) Pump();
                afterPumping = ClientsOnService();
                TypeAccount(dialog, "duo", "pw-duo");
            });
        },
        [&](CAddStates&) {
            // Asked once the first client is on the service.
            worker = std::thread([&] {
                for (int i = 0; i < 30000 && ClientsOnService() < 3; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                workerAnswer = client.requestSignIn(kPrepReasonUnauthorized, "2016", true);
            });
        });
    if (worker.joinable()) worker.join();
    EXPECT_EQ(workerAnswer, kPrepSignedIn);
    EXPECT_EQ(atSignIn, 3u) << "the sign-in opened between the two clients";
    EXPECT_EQ(afterPumping, atSignIn) << "no client was added while it was open";
    ExpectBothHeld();
}

// Add Client > Import Prior Year 1040 PDF Data into the online practice, the
// conversion service a fake on 127.0.0.1 too: the reviewed PDF becomes a
// new client the service lists and holds the return of, checked in once the
// import has left it.
TEST_F(ClientCommandsOnlineInProgram, LastYearsPdfImportsAsAClientTheServiceHolds)
{
    ASSERT_NE(Frame(), nullptr);
    signIn.reset();
    TestSupport::FakeConversionServices conversion;
    conversion.ConvertAnswers(PdfImportDriver::FullReply());
    const std::pair<int, std::string> addresses[] = {{Service::ServerPDFImport, conversion.Conversion().BaseUrl()},
                                                     {Service::ServerIsPDFImportOnline, conversion.Switches().BaseUrl()},
                                                     {Service::QuorinApi, conversion.Switches().BaseUrl()}};
    for (const auto& [id, address] : addresses)
        app->WriteProfileString("SERVICEADDRESS", std::to_string(id).c_str(), address);
    ServerMode::instance().readAgain();
    const fs::path pdf = TestSupport::MakeTempDir("pdfs") / "john.pdf";
    std::ofstream(pdf, std::ios::binary) << PdfImportDriver::kPdf;
    app->WriteProfileInt("SETTINGS", "SHOWAUTOATTACHWARNING", 0);
    ASSERT_NE(Manager(), nullptr);
    const std::size_t before = ClientsOnService();

    TestSupport::DialogScript dialogs;
    // Add Client's "Import Prior Year 1040 PDF Data" choice.
    dialogs.ExpectType<ClientEdit::CAddClientDlg>(platform::IDOK, [](ClientEdit::CAddClientDlg& add) {
        add.Choose(ClientEdit::kOptionImportPdf);
    });
    dialogs.ExpectType<PDFCompanySelectBrowserDialog>(1, [](PDFCompanySelectBrowserDialog& dialog) {
        dialog.SetPostedFields({{"companySelect", "TurboTax"}});
        dialog.EndDialog(1);
    });
    bool reviewed = false;
    dialogs.ExpectType<CVellumgateBrowserDlg>(0, [&](CVellumgateBrowserDlg& dialog) {
        ASSERT_NO_FATAL_FAILURE(PdfImportDriver::ShowDialog(dialog));
        ASSERT_TRUE(BrowserTest::WaitFor(
            [&] { return PdfImportDriver::Visible(dialog, "reviewFrame") && conversion.Uploads().size() == 1; }, 60000))
            << "the review never showed";
        PdfImportDriver::ContinueReview(dialog);
        reviewed = BrowserTest::WaitFor([&] { return dialog.Result() == 0; }, 30000);
        dialog.hide();
    });
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Select 2015 PDF Return(s)", {pdf.string()});
    prompts.Expect("Import of selected 2015 Tax Return File(s) complete.", platform::IDOK);
    Command(platform::ui::ID_FILE_NEW);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0 && prompts.Pending() == 0; }, 180000));
    Pump();
    EXPECT_TRUE(reviewed) << "the review's Continue";
    ServerMode::instance().readAgain();

    ASSERT_EQ(ClientsOnService(), before + 1) << "the converted PDF is a client of the service";
    const int added = ServiceClientNamed("PUBLIC");
    ASSERT_GT(added, 0) << "listed under the converted taxpayer's name";
    Tax::DesktopDataManager copy;
    ASSERT_TRUE(ReadHeldReturn(added, copy)) << "the service holds its return";
    Tax::xstring federal;
    EXPECT_EQ(1, copy.GetString("MODDATA_FEDERAL", federal));
    EXPECT_LE(OnService(added)["CheckOutPreparerID"].asInt(), 0) << "checked in once the import has left it";
}

// The preparer's "Auto Attach States" kept by the service: File > New in
// the online practice makes a client whose return has California attached
// (no states offered), and the service holds that return.
TEST_F(ClientCommandsOnlineInProgram, ANewClientGetsThePreparersAutoAttachedStates)
{
    ASSERT_NE(Frame(), nullptr);
    signIn.reset();
    ASSERT_NE(Manager(), nullptr);
    // The preferences are the program's own over the session's stores (the
    // fixture's answer the rest): saved as the preferences page saves them,
    // into the session's cache and then the service.
    struct StoredPreferences : InterviewProgramTest::InterviewFirst {
        Tax::PrepPreferences GetPrepPrefs(const std::string& caller) override { return stores.GetPrepPrefs(caller); }
        bool SavePrepPrefs(const std::string& caller, const Tax::PrepPreferences& prefs) override
        {
            return stores.SavePrepPrefs(caller, prefs);
        }
        void SavePreferenceCache() override { stores.SavePreferenceCache(); }
        PrepRoles::StorePreparerData stores;
    } programPreferences;
    Tax::PrepPreferences prefs = Tax::PreparerData().GetPrepPrefs("ClientCommandsOnlineInProgram");
    prefs.stateAutoAttach = true;
    prefs.autoAttachStates = "CA";
    ASSERT_TRUE(Tax::PreparerData().SavePrepPrefs("ClientCommandsOnlineInProgram", prefs));
    Tax::PreparerData().SavePreferenceCache();
    ASSERT_EQ(service.WithData("2016", [](auto& data) { return data.preparerPrefs[kMe]["StateAutoAttach"].asInt(); }),
              1)
        << "the preference is the service's";
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<ClientEdit::CAddClientDlg>(platform::IDOK, [](ClientEdit::CAddClientDlg& add) {
            add.ChooseType("1040 Client");
        });
        dialogs.ExpectType<MasterPrefs::CReviewMasterFormsBrowserDlg>(0);
        dialogs.ExpectType<ClientEdit::ClientEditBrowserDlg>(1, [](ClientEdit::ClientEditBrowserDlg& editor) {
            const std::string prepKey = editor.Editor().fields().at("PrepKey");
            editor.OnPost({{"TaxpayerFName", "Cal"}, {"TaxpayerLName", "Auto"}, {"PrepKey", prepKey}});
        });
        Command(platform::ui::ID_FILE_NEW);
        EXPECT_EQ(dialogs.Pending(), 0u) << "no states offered";
    }
    CTaxModule* california = theModuleManager.FindModule("CA");
    ASSERT_NE(california, nullptr) << "the stand-in California module is installed";
    EXPECT_EQ(california->IsActive(), 1);
    const int added = ServiceClientNamed("Auto");
    ASSERT_GT(added, 0) << "the service lists the new client";
    Tax::DesktopDataManager copy;
    ASSERT_TRUE(ReadHeldReturn(added, copy)) << "the service holds its return";
    Tax::xstring state;
    EXPECT_EQ(1, copy.GetString("MODDATA_CA", state)) << "the held return carries California";
}

TEST_F(ClientCommandsOnlineInProgram, FileOpenChecksAListedClientOutFirst)
{
    ASSERT_NE(Frame(), nullptr);
    signIn.reset();
    const std::string zeller = ReturnBytes("Amy", "Zeller");
    const std::string baker = ReturnBytes("Bo", "Baker");
    ASSERT_FALSE(zeller.empty());
    service.WithData("2016", [&](auto& data) {
        data.returns[41] = Base64(zeller);
        data.returns[42] = Base64(baker);
        data.clients[42]["CheckOutStatus"] = 1;
        data.clients[42]["CheckOutPreparerID"] = kOther;
        data.checkedOut[42] = kOther;
    });
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Keys(*manager, 2).size(), 2u);

    // Another preparer holds Baker: the open is refused, nothing opens.
    const std::string bakerFile = Tax::OnlineReturnPath("42", 1);
    FileOpen(bakerFile, "is currently checked out to");
    ASSERT_NE(app->GetActiveDocument(), nullptr);
    EXPECT_NE(fs::path(app->GetActiveDocument()->GetPathName()), fs::path(bakerFile));
    EXPECT_EQ(OnService(42)["CheckOutPreparerID"].asInt(), kOther);

    // Zeller is free: checked out to this preparer, fetched and opened.
    Manager();
    const std::string zellerFile = Tax::OnlineReturnPath("41", 1);
    FileOpen(zellerFile);
    ASSERT_NE(app->GetActiveDocument(), nullptr);
    EXPECT_EQ(fs::path(app->GetActiveDocument()->GetPathName()), fs::path(zellerFile));
    EXPECT_TRUE(fs::exists(zellerFile));
    EXPECT_EQ(OnService(41)["CheckOutPreparerID"].asInt(), kMe);
}

TEST_F(ClientCommandsOnlineInProgram, RestoreDeletedClientsActivatesTheTickedOnes)
{
    ASSERT_NE(Frame(), nullptr);
    signIn.reset();
    service.WithData("2016", [](auto& data) {
        data.clients[44] = Client(44, "Di", "Gone");
        data.clients[44]["Active"] = false;
        data.clients[45] = Client(45, "Ed", "Away");
        data.clients[45]["Active"] = false;
    });
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Keys(*manager, 2).size(), 2u) << "inactive clients are not listed";

    const std::string gone = Tax::OnlineReturnPath("44", 1);
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<ClientEdit::PrepUndeleteClientBrowserDlg>(
            1, [&](ClientEdit::PrepUndeleteClientBrowserDlg& undelete) {
                // A key the page did not list (client 41 is active) is dropped.
                undelete.OnPost({{gone, "on"}, {Tax::OnlineReturnPath("41", 1), "on"}});
                EXPECT_EQ(undelete.Restored(), std::vector<std::string>{gone});
                EXPECT_TRUE(undelete.Failed().empty());
            });
        Command(ProgramCommand::RestoreDeletedClients);
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    EXPECT_TRUE(OnService(44)["Active"].asBool());
    EXPECT_FALSE(OnService(45)["Active"].asBool()) << "not ticked";
    manager = Manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Keys(*manager, 3).size(), 3u) << "the restored client is listed again";

    // A reply that is no list: said, and nothing is restored.
    TestSupport::PracticeFault garbled;
    garbled.kind = TestSupport::PracticeFault::Raw;
    garbled.body = "<html>busy</html>";
    service.FailAlways("Client/GetInactiveClientList", garbled);
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("The deleted clients of the online practice could not be read.", platform::IDOK);
        Command(ProgramCommand::RestoreDeletedClients);
        EXPECT_EQ(prompts.Pending(), 0u);
    }
    EXPECT_FALSE(OnService(45)["Active"].asBool());
}

// The reports come from the site the reports link is built on, even where
// the practice service lives elsewhere; the practice service's own host is
// refused like any other.
TEST_F(ClientCommandsOnlineInProgram, ProfessionalReportsLoadFromTheConfiguredSiteOnly)
{
    ASSERT_NE(Frame(), nullptr);
    signIn.reset();
    // The reports' site is a fake server on this machine: its certificate
    // verifies against the tests' authority.
    trustInPages = true;
    HtmlBrowser::TrustLocalTestAuthority(platform::ReadWholeFile(TestSupport::FakeServer::CaFile()).value_or(""));
    TestSupport::FakeServer reports(TestSupport::FakeServer::Https);
    TestSupport::FakeReply page =
        TestSupport::FakeReply::Text("<html><head><title>Pro Reports</title></head><body>ok</body></html>");
    page.contentType = "text/html";
    // A slow site: the loading page stands until its page comes.
    page.delay = std::chrono::milliseconds(3000);
    reports.SetFallback(page);
    app->WriteProfileString("SERVICEADDRESS", "1", reports.BaseUrl());
    ServerMode::instance().readAgain();

    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    Command(ProgramCommand::ProfessionalReports);
    auto* refresh = manager->findChild<QPushButton*>("ProReportsButton");
    ASSERT_NE(refresh, nullptr);
    QTest::mouseClick(refresh, Qt::LeftButton);
    Pump();
    auto* pane = manager->findChild<Reports::CProReportWnd*>();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->View(), nullptr);
    std::optional<QString> shownText;
    ASSERT_TRUE(BrowserTest::WaitFor(
        [&] {
            if (pane->View()->Title().toStdString() != "Professional Reports") return false;
            pane->View()->RunScript("document.body.innerText", [&](const QVariant& text) { shownText = text.toString(); });
            return BrowserTest::WaitFor([&] { return shownText.has_value(); }, 5000);
        },
        30000))
        << "the loading page: " << pane->View()->Title().toStdString();
    EXPECT_NE(shownText.value_or(QString()).toStdString().find("Loading Pro Reports, Please Wait"), std::string::npos);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return pane->View()->Title().toStdString() == "Pro Reports"; }, 30000))
        << pane->View()->Title().toStdString();
    ASSERT_GE(reports.RequestCount(), 1u);
    const TestSupport::ReceivedRequest request = reports.LastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target.rfind("/tax_redirect.asp?link=2016_PrepReports", 0), 0u) << request.target;
    EXPECT_EQ(request.target.find("wayptoken"), std::string::npos) << "the token is not in the address";
    EXPECT_NE(request.body.find("wayptoken="), std::string::npos);

    EXPECT_FALSE(pane->ShowSitePage(service.Server().BaseUrl() + "/reports")) << "another host is refused";

    // The view's Print on this page: the page shown, today's date as its
    // footer, into the PDF the user names.
    const fs::path pdf = TestSupport::MakeTempDir("proreports") / "reports.pdf";
    bool printed = false;
    bool written = false;
    const QMetaObject::Connection done = QObject::connect(
        pane, &Reports::CProReportWnd::printFinished, pane, [&](const QString&, bool ok) {
            written = ok;
            printed = true;
        });
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Print", {pdf.string()});
        QTest::mouseClick(manager->findChild<QPushButton*>("PrintButton"), Qt::LeftButton);
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return printed; }, 30000)) << "the page printed";
        EXPECT_EQ(prompts.Pending(), 0u);
    }
    QObject::disconnect(done);
    EXPECT_TRUE(written);
    ASSERT_TRUE(fs::exists(pdf));
    if (TestSupport::HavePopplerTools()) {
        const std::string text = TestSupport::PdfText(pdf.string());
        EXPECT_NE(text.find("ok"), std::string::npos) << text;
        const std::string today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")).toStdString();
        EXPECT_NE(text.find(today), std::string::npos) << "dated in the footer: " << text;
    }
}

}  // namespace
namespace {

// A user's click delivered through the window system at `at` (coordinates of
// the main window), as a pointer gives it: a window a modal one blocks takes
// nothing.
void ClickMainWindow(platform::ui::FrameWindow& frame, const QPoint& at, bool twice)
{
    QWindow* window = frame.windowHandle();
    ASSERT_NE(window, nullptr);
    if (twice)
        QTest::mouseDClick(window, Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
}

// The service answers 503 once while the user double-clicks a client: the
// open the user asked for goes on. (The selected-client panel's read used
// to bring the sign-in in the middle of the double click, whose second half
// then went to no window and the open never happened.) When the open's own
// request is refused, the sign-in names the user and the open goes on after it.
TEST_F(ClientCommandsOnlineInProgram, AnOpenAskedForGoesOnThroughA503)
{
    ASSERT_NE(Frame(), nullptr);
    signIn.reset();
    const std::string zeller = ReturnBytes("Amy", "Zeller");
    service.WithData("2016", [&](auto& data) { data.returns[41] = Base64(zeller); });
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Keys(*manager, 2).size(), 2u);
    TestSupport::PracticeFault unavailable;
    unavailable.kind = TestSupport::PracticeFault::Unavailable;
    service.Fail("Client/GetClient", unavailable);

    TestSupport::RealModalDialogs real;
    QTableView* list = manager->List();
    const QPoint at = list->viewport()->mapTo(Frame(), list->visualRect(manager->Model()->index(0, 0)).center());
    bool doubleClicked = false;
    std::string named = "no sign-in";
    const auto signInShown = TestSupport::AnswerModal<WaypLoginBrowserDlg>([&](WaypLoginBrowserDlg& dialog) {
        // The second half of the user's double click comes while it is up.
        if (!doubleClicked) {
            ClickMainWindow(*Frame(), at, true);
            doubleClicked = true;
        }
        named = OnlinePracticeTest::SignInAgainByKeys(dialog, "pw-duo");
    });
    ClickMainWindow(*Frame(), at, false);
    if (!doubleClicked) ClickMainWindow(*Frame(), at, true);
    Pump();
    ASSERT_NE(app->GetActiveDocument(), nullptr);
    EXPECT_EQ(Tax::ClientIdFromFileName(app->GetActiveDocument()->GetPathName()), 41) << "the open went on";
    if (signInShown.Answered()) {
        EXPECT_EQ(named, "duo");
    }

    // The open's own request refused: the sign-in shows, named, and the open
    // of the other client goes on after it.
    app->NewReturn();
    manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Keys(*manager, 2).size(), 2u);
    const std::string baker = ReturnBytes("Bo", "Baker");
    service.WithData("2016", [&](auto& data) { data.returns[42] = Base64(baker); });
    list = manager->List();
    list->selectRow(1);
    Pump();
    service.Fail("Client/GetClient", unavailable);
    named = "no sign-in";
    doubleClicked = true;
    const auto secondSignIn = TestSupport::AnswerModal<WaypLoginBrowserDlg>([&](WaypLoginBrowserDlg& dialog) {
        named = OnlinePracticeTest::SignInAgainByKeys(dialog, "pw-duo");
    });
    QTest::mouseClick(manager->findChild<QPushButton*>("OpenClientButton"), Qt::LeftButton);
    Pump();
    EXPECT_TRUE(secondSignIn.Answered());
    EXPECT_EQ(named, "duo") << "the sign-in names the user who was signed in";
    ASSERT_NE(app->GetActiveDocument(), nullptr);
    EXPECT_EQ(Tax::ClientIdFromFileName(app->GetActiveDocument()->GetPathName()), 42) << "the open went on";
}

}  // namespace

namespace {


// The program's own message boxes for a scope, the windows the user sees
// and answers below with keys; the file picker (the platform's, tested with
// it) hands over the files given.
class QtMessageBoxes final : public platform::IPromptHandler {
public:
    explicit QtMessageBoxes(std::vector<std::string> files)
        : files_(std::move(files)), previous_(platform::SetPromptHandler(this))
    {
    }
    ~QtMessageBoxes() override { platform::SetPromptHandler(previous_); }
    QtMessageBoxes(const QtMessageBoxes&) = delete;
    QtMessageBoxes& operator=(const QtMessageBoxes&) = delete;

    int MessageBox(const std::string& text, const std::string& caption, unsigned int style) override
    {
        return qt_.MessageBox(text, caption, style);
    }
    std::vector<std::string> ChooseFiles(const platform::FileDialogRequest& request) override
    {
        titles.push_back(request.title);
        return std::exchange(files_, {});
    }
    std::string ChooseFolder(const std::string&, const std::string&) override { return {}; }
    bool ShellOpen(const std::string&, const std::string&) override { return false; }

    std::vector<std::string> titles;

private:
    std::vector<std::string> files_;
    platform::QtPromptHandler qt_;
    platform::IPromptHandler* previous_;
};

// Add > Import of last year's returns of Pat Quill and of Ray Stone, whose
// return has California attached, into the online practice, every window
// driven as the user drives it: the pages clicked, the file picker typed
// into, the sign-in a 503 brings typed, each state question clicked and the
// completion closed with Return. Both clients are listed with their names,
// type and refund as the local list shows them; Stone's return keeps its
// state.
TEST_F(ClientCommandsOnlineInProgram, LastYearsReturnsOneWithAStateImportAsTheUserDrivesIt)
{
    ASSERT_NE(Frame(), nullptr);
    signIn.reset();
    const fs::path pat = WritePriorYearReturn("Pat", "Quill", "Quill.qa5");
    fs::path ray;
    {
        CTaxModule* california = theModuleManager.FindModule("CA");
        ASSERT_NE(california, nullptr) << "the stand-in California module";
        Tax::DesktopDataManager prior;
        theModuleManager.SetDataManager(&prior);
        ReturnData::ResetReturn(theModuleManager);
        california->SetActive(1);
        FormLocator(&theModuleManager, "USWTPINFO", 1, true).SetText("TaxpayerFName", 0, "Ray");
        FormLocator(&theModuleManager, "USWTPINFO", 1, true).SetText("TaxpayerLName", 0, "Stone");
        FormLocator(&theModuleManager, "CA540", 1, true).SetText("OtherSubtractions", 0, "750");
        ASSERT_EQ(1, ReturnData::Save(theModuleManager));
        prior.SetData("APPDATA", "2015 DESKTOP FINAL 1040 ");
        ray = pat.parent_path() / "Stone.qa5";
        ASSERT_EQ(1, prior.Create(ray.string().c_str()));
        ASSERT_EQ(1, prior.Save());
        prior.Close(true);
        theModuleManager.SetDataManager(&theDataManager);
        ReturnData::ResetReturn(theModuleManager);
        california->SetActive(0);
        app->SetModified(false);
    }
    app->WriteProfileInt("SETTINGS", "SHOWAUTOATTACHWARNING", 0);
    ASSERT_NE(Manager(), nullptr);
    TestSupport::PracticeFault unavailable;
    unavailable.kind = TestSupport::PracticeFault::Unavailable;
    service.Fail("Preparer/GetPreparerList", unavailable);

    TestSupport::RealModalDialogs real;
    QtMessageBoxes prompts({pat.string(), ray.string()});
    const auto onPage = [](CTaxBrowser& page, const char* script) {
        return BrowserTest::RunScript(page, script).toString().toStdString();
    };
    TestSupport::EachModal<MasterPrefs::CReviewMasterFormsBrowserDlg> review([&](MasterPrefs::CReviewMasterFormsBrowserDlg& dialog) {
        CTaxBrowser& page = *dialog.GetBrowser();
        if (!BrowserTest::WaitFor([&] { return onPage(page, "String(!!document.getElementById('closeButton'))") == "true"; }))
            return dialog.EndDialog(0);
        onPage(page, "document.getElementById('closeButton').click(); ''");
    });
    TestSupport::EachModal<PrepImport::PrepImportSourceBrowserDlg> source([&](PrepImport::PrepImportSourceBrowserDlg& dialog) {
        CTaxBrowser& page = *dialog.GetBrowser();
        if (!BrowserTest::WaitFor([&] {
                return onPage(page, "document.body ? (document.body.getAttribute('data-page') || '') : ''") ==
                       "page_type";
            }))
            return dialog.EndDialog(0);
        onPage(page, "document.getElementById('importLocal').click(); document.getElementById('btnImport').click(); ''");
    });
    std::string signInNamed = "no sign-in";
    TestSupport::EachModal<WaypLoginBrowserDlg> account([&](WaypLoginBrowserDlg& dialog) {
        signInNamed = OnlinePracticeTest::SignInAgainByKeys(dialog, "pw-duo");
    });
    int statesUnclicked = 0;
    TestSupport::EachModal<CAddStates> states([&](CAddStates& dialog) {
        if (!StateQuestionTest::CancelByClick(dialog)) ++statesUnclicked;
    });
    std::vector<std::string> told;
    TestSupport::EachModal<QMessageBox> messages([&](QMessageBox& box) {
        told.push_back(box.text().toStdString());
        QTest::keyClick(&box, Qt::Key_Return);
    });
    QAction* import = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::ImportPriorYear);
    ASSERT_NE(import, nullptr);
    import->trigger();
    Pump();

    EXPECT_EQ(source.Count(), 1);
    EXPECT_EQ(prompts.titles, std::vector<std::string>{"Select Quorin 2015 Return(s)"});
    EXPECT_EQ(signInNamed, "duo") << "the 503's sign-in names the user";
    EXPECT_EQ(states.Count(), 2) << "each new client offers its states";
    EXPECT_EQ(statesUnclicked, 0) << "a state question took no click";
    EXPECT_EQ(told, std::vector<std::string>{"Import of selected 2015 Tax Return File(s) complete."});

    for (const char* last : {"Quill", "Stone"}) {
        const int id = ServiceClientNamed(last);
        ASSERT_GT(id, 0) << last << " is listed by the service";
        EXPECT_EQ(OnService(id)["CompanyName"].asString(), "") << last << ": no Untitled in place of the name";
    }

    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Keys(*manager, 4).size(), 4u);
    ClientMgr::ClientListModel& model = *manager->Model();
    const auto column = [&](const char* title) {
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == title) return c;
        return -1;
    };
    const int client = column("Client");
    const int type = column("Return Type");
    const int refund = column("Refund");
    ASSERT_GE(client, 0);
    ASSERT_GE(type, 0);
    ASSERT_GE(refund, 0);
    std::map<std::string, std::pair<std::string, std::string>> shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown[model.data(model.index(row, client), Qt::DisplayRole).toString().toStdString()] = {
            model.data(model.index(row, type), Qt::DisplayRole).toString().toStdString(),
            model.data(model.index(row, refund), Qt::DisplayRole).toString().toStdString()};
    for (const char* name : {"Pat Quill", "Ray Stone"}) {
        ASSERT_EQ(shown.count(name), 1u) << name << " is listed by name";
        EXPECT_EQ(shown[name].first, "1040") << name;
        EXPECT_EQ(shown[name].second, "$0") << name << ": whole dollars, as the local list shows them";
    }

    // Stone's return as the service holds it, read through the modules:
    // California on, with last year's entry.
    Tax::DesktopDataManager stone;
    ASSERT_TRUE(ReadHeldReturn(ServiceClientNamed("Stone"), stone));
    app->NewReturn();
    theModuleManager.SetDataManager(&stone);
    ASSERT_EQ(1, ReturnData::Load(theModuleManager));
    CTaxModule* california = theModuleManager.FindModule("CA");
    const bool on = california != nullptr && california->IsActive() != 0;
    const std::string entry = FormLocator(&theModuleManager, "CA540", 1, true).GetText("OtherSubtractions", 0).c_str();
    theModuleManager.SetDataManager(&theDataManager);
    ReturnData::ResetReturn(theModuleManager);
    app->SetModified(false);
    EXPECT_TRUE(on) << "Stone's return keeps California";
    EXPECT_EQ(entry, "750");
}

}  // namespace
namespace {

// The practice's own stores answer for the preparer (rights included), not
// the fixture's settings-kept preparer.
class ClientRightsOnlineInProgram : public ClientCommandsOnlineInProgram {
protected:
    void BeforeStart() override
    {
        ClientCommandsOnlineInProgram::BeforeStart();
        Tax::SetPreparerData(nullptr);
        // The preparer's own preferences ask for the tip of the day.
        signIn->Expect("CPrepTipDlg", platform::IDCANCEL);
    }
};

// A preparer whose security record the service does not give: Open and
// Add > Import refuse, and each says why instead of doing nothing.
TEST_F(ClientRightsOnlineInProgram, RightsThatCannotBeReadRefuseWithAWord)
{
    ASSERT_NE(Frame(), nullptr);
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    for (int i = 0; i < 300 && signIn->Pending() > 0; ++i) QTest::qWait(10);
    signIn.reset();
    ASSERT_EQ(Keys(*manager, 2).size(), 2u);
    TestSupport::PracticeFault refused;
    refused.kind = TestSupport::PracticeFault::Code;
    refused.code = 7;
    service.FailAlways("Preparer/GetPreparerSecurityNew", refused);
    manager->List()->selectRow(0);
    Pump();
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(Tax::kRightsUnreadableMessage, platform::IDOK);
        QTest::mouseClick(manager->findChild<QPushButton*>("OpenClientButton"), Qt::LeftButton);
        // The security record is asked of the service first; under load its
        // answer comes after a few rounds of events.
        for (int i = 0; i < 500 && prompts.Pending() > 0; ++i) QTest::qWait(10);
        EXPECT_EQ(prompts.Pending(), 0u) << "Open says why it refused";
    }
    EXPECT_TRUE(IsUntitledFileName(app->GetActiveDocument()->GetPathName())) << "nothing was opened";
    {
        TestSupport::PromptScript prompts;
        prompts.Expect(Tax::kRightsUnreadableMessage, platform::IDOK);
        QAction* import =
            platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::ImportPriorYear);
        ASSERT_NE(import, nullptr);
        import->trigger();
        for (int i = 0; i < 500 && prompts.Pending() > 0; ++i) QTest::qWait(10);
        EXPECT_EQ(prompts.Pending(), 0u) << "Add > Import says why it refused";
    }
}

}  // namespace
