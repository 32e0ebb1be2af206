// The client manager's batch commands in the running program of the preparer
// edition, over a practice kept on this computer: File > Import > Quorin 2015
// Client Return(s) with two prior-year returns (written by the stand-in
// module itself) gives two clients marked "Imported" and "Not Paid", and a
// return keeps the preparer it names;
// the same import from last year's online practice signs in to it, lists
// its clients and fetches the chosen ones;
// Ctrl+Alt+Shift+P rebuilds an emptied list from the folder's returns;
// Tools > Checkout Manager releases another preparer's check-out.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clientmgr/commands/PrepCheckoutManagerBrowserDlg.h"
#include "clientmgr/prepimport/PrepImportDialogs.h"
#include "clientmgr/commands/ClientImportSelectBrowserDlg.h"
#include "clientmgr/view/CClientManager.h"
#include "clientmgr/view/CRebuildClientMgrDlg.h"
#include "clientmgr/view/QueuedSteps.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/crypto/Base64Coder.h"
#include "foundation/misc/MiscDesktop.h"
#include "modules/access/FormLocator.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/returndata/ReturnData.h"
#include "modules/states/CAddStates.h"
#include "online/http/ServerMode.h"
#include "online/updates/ui/WaypLoginBrowserDlg.h"
#include "platform/core/FileOps.h"
#include "platform/core/Folders.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/MenuResources.h"
#include "practice/clients/ClientKeys.h"
#include "practice/records/ClientRec.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"
#include "practice/records/StatusRecords.h"
#include "practice/services/ClientManagerRuns.h"
#include "practice/services/OnlineSession.h"
#include "prepdata/base/PriorYearSettings.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/OnlinePracticeProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/app/core/StateQuestionClicks.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakePracticeServer.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;
using InterviewProgramTest::InterviewProgram;

// Ann (current), Bob and Pat Lee, named last name first as the preparer
// editor names him; Bob holds Kim Jones's return checked out.
constexpr const char* kPractice = R"({
  "preparers": [{"FullName": "Ann B. Preparer", "current": true, "Efin": "111111"},
                {"FullName": "Bob C. Preparer", "Efin": "222222"},
                {"FirstName": "Pat", "LastName": "Lee", "FullName": "Lee, Pat", "Efin": "333333"}],
  "returnStatuses": ["New Return", "Imported", "Complete"],
  "payStatuses": ["Paid", "Not Paid"],
  "clients": [
    {"file": "Adams", "FirstName": "Amy", "LastName": "Adams", "ReturnType": 1, "PreparerID": 1},
    {"file": "Jones", "FirstName": "Kim", "LastName": "Jones", "ReturnType": 1, "PreparerID": 2,
     "CheckOutStatus": 1, "CheckOutOwner": "bob", "CheckOutPreparerID": 2}
  ]})";

class ClientBatchInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void BeforeStart() override
    {
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, kPractice, false), "");
        startTip = SeededPracticeTest::CancelStartTip();
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
        // The auto-attach warning is a once-per-user question of its own.
        app->WriteProfileInt("SETTINGS", "SHOWAUTOATTACHWARNING", 0);
    }

    CClientManager* Manager()
    {
        if (auto* manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView())) return manager;
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ClientManager);
        Pump();
        return dynamic_cast<CClientManager*>(Frame()->GetActiveView());
    }

    static std::string ClientFolder()
    {
        std::string folder;
        MiscDesktop::GetClientDataPath(folder);
        return folder;
    }

    static std::vector<Tax::ClientRec> Listed()
    {
        Tax::ClientListDataLocal store;
        std::vector<Tax::ClientRec> clients;
        EXPECT_TRUE(store.accessAllClients(clients));
        return clients;
    }

    static const Tax::ClientRec* Find(const std::vector<Tax::ClientRec>& clients, const std::string& lastName)
    {
        for (const Tax::ClientRec& client : clients)
            if (client.getLastName() == lastName) return &client;
        return nullptr;
    }

    // A stand-in 2015 1040 of the taxpayer (and the preparer's first and
    // last names, when given), written through the running module host
    // beside the program; a fresh return is left open.
    fs::path WritePriorYearReturn(const std::string& first, const std::string& last, const std::string& name,
                                  const std::pair<std::string, std::string>& preparerNames = {})
    {
        Tax::DesktopDataManager prior;
        theModuleManager.SetDataManager(&prior);
        ReturnData::ResetReturn(theModuleManager);
        FormLocator(&theModuleManager, "USWTPINFO", 1, true).SetText("TaxpayerFName", 0, first.c_str());
        FormLocator(&theModuleManager, "USWTPINFO", 1, true).SetText("TaxpayerLName", 0, last.c_str());
        if (!preparerNames.first.empty()) {
            CTaxModule* federal = theModuleManager.GetFederalModule();
            EXPECT_EQ(1, ModuleAccess::SetFieldText(federal, "PrepFName", preparerNames.first.c_str(), 1));
            EXPECT_EQ(1, ModuleAccess::SetFieldText(federal, "PrepLName", preparerNames.second.c_str(), 1));
        }
        EXPECT_EQ(1, ReturnData::Save(theModuleManager));
        prior.SetData("APPDATA", "2015 DESKTOP FINAL 1040 ");
        const fs::path path = program / name;
        EXPECT_EQ(1, prior.Create(path.string().c_str()));
        EXPECT_EQ(1, prior.Save());
        prior.Close(true);
        theModuleManager.SetDataManager(&theDataManager);
        ReturnData::ResetReturn(theModuleManager);
        app->SetModified(false);
        return path;
    }

    static int PreparerId(const std::string& fullName)
    {
        std::vector<Tax::PreparerRec> preparers;
        Tax::CreateMasterDataMan(1, "test", false)->GetPreparerList(preparers);
        for (const Tax::PreparerRec& preparer : preparers)
            if (preparer.FullName == fullName) return preparer.PreparerID;
        return -2;
    }

    static int StatusId(bool pay, const std::string& name)
    {
        std::unique_ptr<Tax::MasterDataMan> master = Tax::CreateMasterDataMan(1, "test", false);
        if (pay) {
            std::vector<Tax::PayStatusRec> statuses;
            master->GetPayStatusList(statuses);
            for (const auto& status : statuses)
                if (status.Name == name) return status.PayStatusID;
        } else {
            std::vector<Tax::ReturnStatusRec> statuses;
            master->GetReturnStatusList(statuses);
            for (const auto& status : statuses)
                if (status.Name == name) return status.ReturnStatusID;
        }
        return -2;
    }

    // Pat Quill's return of last year imported as the only return in the
    // folder (a run of every test in one process shares it).
    void ImportQuillAlone()
    {
        for (const auto& entry : fs::directory_iterator(ClientFolder()))
            if (entry.path().extension() == ".qa6") fs::remove(entry.path());
        const fs::path pat = WritePriorYearReturn("Pat", "Quill", "Quill.qa5");
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Select Quorin 2015 Return(s)", {pat.string()});
        prompts.Expect("complete", platform::IDOK);
        ImportLocalReturns("the import");
    }

    // The import of last year's clients: the source page first, where the
    // user picks "Locally on my PC or network" and Import.
    void ImportLocalReturns(const char* what)
    {
        TestSupport::DialogScript source;
        ExpectSourcePage(source, "importLocal", PrepImport::PrepImportSource::kLocal);
        // No states chosen to attach: each new client offers them, closed.
        TestSupport::StandingAnswer states("CAddStates", platform::IDCANCEL);
        Trigger(ProgramCommand::ImportPriorYear, what);
        EXPECT_EQ(source.Pending(), 0u) << what;
    }

    // The source page: the option `radio` picked and Import; the page closes
    // with the type.
    static void ExpectSourcePage(TestSupport::DialogScript& dialogs, const std::string& radio, int type)
    {
        dialogs.ExpectType<PrepImport::PrepImportSourceBrowserDlg>(
            platform::IDOK, [radio, type](PrepImport::PrepImportSourceBrowserDlg& dialog) {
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
                const std::string click = "document.getElementById('" + radio +
                                          "').click(); document.getElementById('btnImport').click(); ''";
                script(click.c_str());
                ASSERT_TRUE(BrowserTest::WaitFor([&] { return !dialog.isVisible(); }));
                EXPECT_EQ(dialog.Logic().getImportType(), type);
            });
    }

    void Trigger(platform::ui::CommandId id, const char* what)
    {
        QAction* action = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), id);
        ASSERT_NE(action, nullptr) << what;
        action->trigger();
        Pump();
    }

    std::unique_ptr<TestSupport::DialogScript> startTip;
};

TEST_F(ClientBatchInProgram, TwoPriorYearReturnsBecomeClientsImportedAndNotPaid)
{
    const fs::path pat = WritePriorYearReturn("Pat", "Quill", "Quill 2015.qa5");
    const fs::path ray = WritePriorYearReturn("Ray", "Stone", "Stone.qa5");
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);

    // Last year's program recorded its client data folder: the picker opens there.
    const fs::path lastYear = program / "Client Data 2015";
    fs::create_directories(lastYear);
    {
        const fs::path priorSettings = Tax::PriorYearSettings::UserSettingsFile();
        fs::create_directories(priorSettings.parent_path());
        platform::SettingsStore(priorSettings).WriteString("MASTERFORM", "PREPDATAPATH", lastYear.string() + "/");
    }

    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Select Quorin 2015 Return(s)", {pat.string(), ray.string()});
    prompts.Expect("Import of selected 2015 Tax Return File(s) complete.", platform::IDOK);
    ImportLocalReturns("File > Import > Quorin 2015 Client Return(s)...");
    EXPECT_EQ(prompts.Pending(), 0u);
    ASSERT_FALSE(prompts.Prompts().empty());
    EXPECT_EQ(prompts.Prompts().front().caption, lastYear.string() + "/") << "the picker's folder";
    fs::remove(Tax::PriorYearSettings::UserSettingsFile());

    const std::vector<Tax::ClientRec> clients = Listed();
    ASSERT_EQ(clients.size(), 4u);
    for (const char* last : {"Quill", "Stone"}) {
        const Tax::ClientRec* client = Find(clients, last);
        ASSERT_NE(client, nullptr) << last;
        EXPECT_EQ(client->getReturnStatusID(), StatusId(false, "Imported")) << last;
        EXPECT_EQ(client->getPayStatusID(), StatusId(true, "Not Paid")) << last;
    }
    EXPECT_EQ(Find(clients, "Quill")->getFileName(), (fs::path(ClientFolder()) / "Quill 2016.qa6").string());
    EXPECT_TRUE(fs::exists(fs::path(ClientFolder()) / "Stone.qa6"));
    EXPECT_EQ(dynamic_cast<CClientManager*>(Frame()->GetActiveView()), manager) << "the client manager stays";

    // The same files again: the replace question, answered No for both.
    TestSupport::PromptScript again;
    again.ExpectFiles("Select Quorin 2015 Return(s)", {pat.string(), ray.string()});
    again.Expect("The following return file already exists", platform::IDNO);
    again.Expect("The following return file already exists", platform::IDNO);
    ImportLocalReturns("the import again");
    EXPECT_EQ(again.Pending(), 0u) << "no completion after nothing was imported";
    EXPECT_EQ(Listed().size(), 4u);
}

// Pat Lee's client of last year comes back his: the return names him first
// name first ("Pat" "Lee"), the practice last name first ("Lee, Pat"); the
// current preparer is not put in his place.
TEST_F(ClientBatchInProgram, AnImportedReturnKeepsThePreparerItNames)
{
    const fs::path reed = WritePriorYearReturn("Sam", "Reed", "Reed.qa5", {"Pat", "Lee"});
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Select Quorin 2015 Return(s)", {reed.string()});
    prompts.Expect("complete", platform::IDOK);
    ImportLocalReturns("the import of Pat Lee's client");
    EXPECT_EQ(prompts.Pending(), 0u);

    const std::vector<Tax::ClientRec> clients = Listed();
    const Tax::ClientRec* client = Find(clients, "Reed");
    ASSERT_NE(client, nullptr);
    ASSERT_NE(PreparerId("Lee, Pat"), -2);
    EXPECT_EQ(client->getPreparerID(), PreparerId("Lee, Pat"));
    EXPECT_NE(client->getPreparerID(), PreparerId("Ann B. Preparer")) << "not the current preparer";
}

std::string Base64(const std::string& bytes)
{
    Tax::CBase64Coder coder;
    coder.EncodeBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return std::string(coder.GetEncoded(), coder.GetEncodedLength());
}

Json::Value OnlineClient(int id, const std::string& first, const std::string& last)
{
    Tax::ClientRec record;
    record.setFileName(Tax::MakeOnlineClientKey(id));
    record.setFirstName(first);
    record.setLastName(last);
    record.setReturnType(1);
    Json::Value object(Json::objectValue);
    record.writeJson(object);
    return object;
}

// Last year's practice was online, in another account: "On Quorin's Secure
// Servers" signs in to it for 2015, its clients are listed, and the ones
// ticked are fetched and become clients of this (local) practice; one whose
// return cannot be fetched is named and nothing is made for it.
TEST_F(ClientBatchInProgram, LastYearsOnlineClientsAreFetchedAndBecomeClients)
{
    const std::string pat = *platform::ReadWholeFile(WritePriorYearReturn("Pat", "Quill", "pat.qa5").string());
    const std::string ray = *platform::ReadWholeFile(WritePriorYearReturn("Ray", "Stone", "ray.qa5").string());
    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    service.AddAccount("duo", {TestSupport::FakePracticeServer::SignInFirm(21, 8, "Solo Tax")});
    const Json::Value account = service.WithData("2016", [](auto& data) { return data.accounts["duo"]; });
    service.WithData("2015", [&](auto& data) {
        data.accounts["duo"] = account;
        data.clients[51] = OnlineClient(51, "Pat", "Quill");
        data.clients[52] = OnlineClient(52, "Ray", "Stone");
        data.clients[53] = OnlineClient(53, "Lou", "Gone");
        data.returns[51] = Base64(pat);
        data.returns[52] = Base64(ray);
    });
    app->WriteProfileString("SERVICEADDRESS", "1", service.Server().BaseUrl());
    app->WriteProfileString("SERVICEADDRESS", "37", service.Server().BaseUrl());
    ServerMode::instance().readAgain();
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);

    std::vector<std::string> offered;
    TestSupport::DialogScript dialogs;
    ExpectSourcePage(dialogs, "importOnline", PrepImport::PrepImportSource::kOnlineAccount);
    dialogs.ExpectType<WaypLoginBrowserDlg>(
        platform::IDOK, [](WaypLoginBrowserDlg& dialog) { OnlinePracticeTest::TypeAccount(dialog, "duo", "pw-duo"); });
    // One firm in the account: it is taken without asking.
    dialogs.ExpectType<ClientMgr::ClientImportSelectBrowserDlg>(1, [&](ClientMgr::ClientImportSelectBrowserDlg& dialog) {
        const Html::DataFrameFields page = dialog.Data().writeData();
        for (const char* key : {"clientNames", "returnTypes"}) offered.push_back(page.at(key));
        // Select All, then Import, as the page posts them.
        dialog.OnPost({{"action", "SelectClients"}, {"selectedFilenames", page.at("fileNames")}});
    });
    TestSupport::PromptScript prompts;
    prompts.Expect("Unable to import \"Lou Gone's Tax Return (1040).qa5\": its return could not be read",
                   platform::IDOK);
    prompts.Expect("2 of 3 returns were imported.", platform::IDOK);
    TestSupport::StandingAnswer states("CAddStates", platform::IDCANCEL);
    Trigger(ProgramCommand::ImportPriorYear, "File > Import > Quorin 2015 Client Return(s)... from online");
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(offered, (std::vector<std::string>{R"(["Lou Gone","Pat Quill","Ray Stone"])", R"(["1040","1040","1040"])"}))
        << "every 2015 client, sorted by name";

    const std::vector<Tax::ClientRec> clients = Listed();
    ASSERT_EQ(clients.size(), 4u);
    const Tax::ClientRec* quill = Find(clients, "Quill");
    ASSERT_NE(quill, nullptr);
    EXPECT_EQ(quill->getFileName(), (fs::path(ClientFolder()) / "Pat Quill's Tax Return (1040).qa6").string());
    EXPECT_EQ(quill->getReturnStatusID(), StatusId(false, "Imported"));
    ASSERT_NE(Find(clients, "Stone"), nullptr);
    EXPECT_EQ(Find(clients, "Gone"), nullptr);
    bool fetchedFor2015 = false;
    for (const TestSupport::PracticeCall& call : service.Calls())
        if (call.endpoint == "Client/GetClientReturn" && call.year == "2015") fetchedFor2015 = true;
    EXPECT_TRUE(fetchedFor2015);
    EXPECT_FALSE(fs::exists(fs::path(platform::TempDirectoryBase()) / "priorclients" / "Pat Quill's Tax Return (1040).qa5"))
        << "the fetched copy is removed";
}

TEST_F(ClientBatchInProgram, CtrlAltShiftPRebuildsAnEmptiedListFromTheFolder)
{
    ASSERT_NO_FATAL_FAILURE(ImportQuillAlone());
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    // The list emptied: every client gone, the return file still there.
    ASSERT_TRUE(Tax::ClientListDataLocal().replaceAllClients({}));
    ASSERT_TRUE(Listed().empty());
    ASSERT_TRUE(fs::exists(fs::path(ClientFolder()) / "Quill.qa6"));

    TestSupport::PromptScript prompts;
    prompts.Expect("The Client Manager has been rebuilt.", platform::IDOK);
    bool asked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ClientMgr::CRebuildClientMgrDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "the rebuild's question";
        asked = true;
        QStringList texts;
        for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
        const QString shown = texts.join('\n');
        EXPECT_TRUE(shown.contains("Quorin will scan the directory shown above. Each client found will be added"))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains("should check in all returns that are currently checked-out before rebuilding."))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains("Proceed with this process and rebuild the Client Manager?")) << shown.toStdString();
        dialog->findChild<QPushButton*>(QStringLiteral("RebuildYes"))->click();
    });
    manager->List()->setFocus();
    QTest::keyClick(manager->List(), Qt::Key_P, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    Pump();
    EXPECT_TRUE(asked);
    EXPECT_EQ(prompts.Pending(), 0u);
    const std::vector<Tax::ClientRec> clients = Listed();
    ASSERT_EQ(clients.size(), 1u) << "only the returns in the folder: the seeded clients had none";
    EXPECT_EQ(clients.front().getLastName(), "Quill");
    EXPECT_EQ(clients.front().getFirstName(), "Pat") << "the record is filled from the return";
}

// Transfer Invoice Number ticked: each return with an invoice worksheet
// takes the firm's next number, saved into the return and its record, and
// the firm's numbering moves on by its step.
TEST_F(ClientBatchInProgram, TheRebuildGivesEachReturnTheFirmsNextInvoiceNumber)
{
    ASSERT_NO_FATAL_FAILURE(ImportQuillAlone());
    CClientManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    // The client's return with its invoice worksheet.
    const std::string quill = (fs::path(ClientFolder()) / "Quill.qa6").string();
    ASSERT_NE(app->OpenDocumentFile(quill), nullptr);
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    const std::uint16_t invoice = forms->GetFormId("USWPREPBINV");
    if (forms->GetCopyCount(invoice) == 0) {
        ASSERT_NE(forms->AddFormCopy(invoice, CalcModule::AddCopyMode::New, nullptr), nullptr);
    }
    Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
    Pump();
    {
        std::unique_ptr<Tax::MasterDataMan> master = Tax::CreateMasterDataMan(2, "ClientBatchInProgram", false);
        ASSERT_NE(master, nullptr);
        Tax::MasterPrefsRec prefs;
        ASSERT_TRUE(master->GetMasterPrefs(prefs));
        prefs.AssignInvoiceNumber = 1;
        prefs.NextInvoice = 1000;
        prefs.InvoiceIncBy = 5;
        ASSERT_TRUE(master->SaveMasterPrefs(prefs));
    }
    manager = Manager();
    ASSERT_NE(manager, nullptr);

    TestSupport::PromptScript prompts;
    prompts.Expect("The Client Manager has been rebuilt.", platform::IDOK);
    bool asked = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ClientMgr::CRebuildClientMgrDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "the rebuild's question";
        asked = true;
        dialog->findChild<QCheckBox*>(QStringLiteral("TransferInvoiceNumber"))->setChecked(true);
        dialog->findChild<QPushButton*>(QStringLiteral("RebuildYes"))->click();
    });
    manager->List()->setFocus();
    QTest::keyClick(manager->List(), Qt::Key_P, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    Pump();
    EXPECT_TRUE(asked);
    EXPECT_EQ(prompts.Pending(), 0u) << "no word of a missing transfer";
    const std::vector<Tax::ClientRec> clients = Listed();
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients.front().getInvoiceNumber(), 1000) << "the record is filled from the numbered return";
    Tax::MasterPrefsRec after;
    ASSERT_TRUE(Tax::CreateMasterDataMan(1, "ClientBatchInProgram", false)->GetMasterPrefs(after));
    EXPECT_EQ(after.NextInvoice, 1005);

    // The number was saved into the return itself.
    ASSERT_NE(app->OpenDocumentFile(quill), nullptr);
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetNamedInt("InvoiceNumber"), 1000);
}

TEST_F(ClientBatchInProgram, TheCheckoutManagerReleasesAnotherPreparersCheckOut)
{
    ASSERT_NE(Manager(), nullptr);
    const std::string jones = (fs::path(ClientFolder()) / "Jones.qa6").string();
    const std::string adams = (fs::path(ClientFolder()) / "Adams.qa6").string();
    TestSupport::DialogScript dialogs;
    std::vector<std::string> listed;
    dialogs.ExpectType<ClientMgr::PrepCheckoutManagerBrowserDlg>(
        platform::IDOK, [&](ClientMgr::PrepCheckoutManagerBrowserDlg& dialog) {
            listed = dialog.Data().ClientNames();
            // The page posts the ticked box; an altered page adds a client
            // that is not checked out.
            dialog.OnPost({{Tax::xstring(jones.c_str()), Tax::xstring("Kim Jones (1040)")},
                           {Tax::xstring(adams.c_str()), Tax::xstring("Amy Adams (1040)")}});
        });
    Trigger(ProgramCommand::CheckoutManager, "Tools > Checkout Manager...");
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(listed, (std::vector<std::string>{"Kim Jones (1040)"}));
    Tax::ClientRec record;
    ASSERT_TRUE(Tax::ClientListDataLocal().accessSingleClient(jones, record));
    EXPECT_EQ(record.getCheckOutStatus(), 0);
    ASSERT_TRUE(Tax::ClientListDataLocal().accessSingleClient(adams, record));
    EXPECT_EQ(record.getCheckOutStatus(), 0);
}

// The practice writes names last name first: the Checkout Manager lists its
// clients as the client list shows them.
TEST_F(ClientBatchInProgram, TheCheckoutManagerWritesNamesInThePracticesOrder)
{
    ASSERT_NE(Manager(), nullptr);
    ASSERT_TRUE(SeededPracticeTest::WriteNamesLastNameFirst());
    TestSupport::DialogScript dialogs;
    std::vector<std::string> listed;
    dialogs.ExpectType<ClientMgr::PrepCheckoutManagerBrowserDlg>(
        platform::IDCANCEL, [&](ClientMgr::PrepCheckoutManagerBrowserDlg& dialog) { listed = dialog.Data().ClientNames(); });
    Trigger(ProgramCommand::CheckoutManager, "Tools > Checkout Manager...");
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(listed, (std::vector<std::string>{"Jones, Kim (1040)"}));
}

}  // namespace

namespace {


// The state question of each return imported from last year, as the user
// meets it: the dialog itself, its Cancel clicked through the window system
// a while after it opened (when the progress window's own timer used to
// put the progress over it and take its clicks). The progress window stays
// out of its way, and both returns are imported.
TEST_F(ClientBatchInProgram, EachImportedReturnsStateQuestionTakesItsClick)
{
    constexpr int kReadingMs = 4500;
    const fs::path pat = WritePriorYearReturn("Pat", "Quill", "Quill.qa5");
    const fs::path ray = WritePriorYearReturn("Ray", "Stone", "Stone.qa5");
    ASSERT_NE(Manager(), nullptr);
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Select Quorin 2015 Return(s)", {pat.string(), ray.string()});
    prompts.Expect("Import of selected 2015 Tax Return File(s) complete.", platform::IDOK);

    TestSupport::RealModalDialogs real;
    TestSupport::EachModal<PrepImport::PrepImportSourceBrowserDlg> source([](PrepImport::PrepImportSourceBrowserDlg& dialog) {
        CTaxBrowser& page = *dialog.GetBrowser();
        const auto script = [&](const char* text) { return BrowserTest::RunScript(page, text).toString().toStdString(); };
        if (!BrowserTest::WaitFor([&] {
                return script("document.body ? (document.body.getAttribute('data-page') || '') : ''") == "page_type";
            }))
            return dialog.EndDialog(0);
        script("document.getElementById('importLocal').click(); document.getElementById('btnImport').click(); ''");
    });
    std::vector<std::string> blocked;
    bool progressOverQuestion = false;
    TestSupport::EachModal<CAddStates> states([&](CAddStates& dialog) {
        // The user reads the first question a while: longer than a progress
        // window's own timer (Qt's default four seconds) runs.
        QTest::qWait(states.Count() == 1 ? kReadingMs : ClientMgr::kProgressShowMs);
        // The question is the modal window the user answers, not the
        // progress (which may stand under it, between two returns).
        if (QApplication::activeModalWidget() != &dialog) progressOverQuestion = true;
        const std::string title = dialog.windowTitle().toStdString();
        if (!StateQuestionTest::CancelByClick(dialog)) blocked.push_back(title);
    });
    Trigger(ProgramCommand::ImportPriorYear, "File > Import > Quorin 2015 Client Return(s)...");

    EXPECT_EQ(source.Count(), 1);
    EXPECT_EQ(states.Count(), 2) << "each imported return asks for its states";
    EXPECT_TRUE(blocked.empty()) << "a state question took no click";
    EXPECT_FALSE(progressOverQuestion) << "the progress window showed over the question";
    EXPECT_EQ(prompts.Pending(), 0u);
    const std::vector<Tax::ClientRec> clients = Listed();
    EXPECT_NE(Find(clients, "Quill"), nullptr);
    EXPECT_NE(Find(clients, "Stone"), nullptr) << "the second file is imported too";
}

}  // namespace

namespace {

// Counts the user's work the client manager's long runs report, on the
// local practice's session.
class CountingSession final : public Tax::LocalOnlineSession {
public:
    CountingSession() : previous_(Tax::SetOnlineSession(this)) {}
    ~CountingSession() override { Tax::SetOnlineSession(previous_); }
    CountingSession(const CountingSession&) = delete;
    CountingSession& operator=(const CountingSession&) = delete;
    void RenewActivity() override { ++renewed; }
    int renewed = 0;

private:
    Tax::IOnlineSession* previous_;
};

// A batch import of two returns: each return counts as the user's work (an
// unattended run brings no sign-in for idleness), and the client manager
// leaves the saves' updates alone until the last return.
TEST_F(ClientBatchInProgram, AnImportStampsEachReturnAndHoldsTheListUntilItsLast)
{
    const fs::path pat = WritePriorYearReturn("Pat", "Quill", "Quill.qa5");
    const fs::path ray = WritePriorYearReturn("Ray", "Stone", "Stone.qa5");
    ASSERT_NE(Manager(), nullptr);
    CountingSession session;
    std::vector<bool> ignoring;
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles("Select Quorin 2015 Return(s)", {pat.string(), ray.string()});
    prompts.Expect("complete", platform::IDOK);
    TestSupport::DialogScript dialogs;
    ExpectSourcePage(dialogs, "importLocal", PrepImport::PrepImportSource::kLocal);
    for (int i = 0; i < 2; ++i)
        dialogs.ExpectType<CAddStates>(platform::IDCANCEL, [&](CAddStates&) {
            ignoring.push_back(Tax::ClientManagerRuns::ViewIgnoresUpdates());
        });
    Trigger(ProgramCommand::ImportPriorYear, "File > Import > Quorin 2015 Client Return(s)...");
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_GE(session.renewed, 2) << "one stamp per return";
    EXPECT_EQ(ignoring, (std::vector<bool>{true, false})) << "the list is read again from the last return on";
    EXPECT_FALSE(Tax::ClientManagerRuns::ViewIgnoresUpdates()) << "the run's flags end with it";
}

}  // namespace
