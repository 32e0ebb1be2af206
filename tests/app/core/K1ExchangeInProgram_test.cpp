// The K-1 exchange in the running program of the preparer edition, offscreen,
// the import page in the web engine: a partnership's return saved with two
// partners' K-1s, a partner's 1040 led by its interview to the K-1 import,
// the page's K-1 ticked and imported, imported again after the partnership's
// return was opened again and its figures changed (the partner's own name
// kept), in a local practice and in an online one against the fake practice
// service; and the K-1 export command.
#include <QAction>
#include <QMenuBar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/program/ProgramK1Export.h"
#include "imports/k1ui/K1Import.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/ReturnTypeTexts.h"
#include "foundation/misc/Misc.h"
#include "imports/k1ui/K1BrowserDlg.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/Document.h"
#include "online/updates/ui/WaypLoginBrowserDlg.h"
#include "prepdata/k1/K1DataLocal.h"
#include "tests/app/core/ImportQuestionProgram.h"
#include "tests/app/core/OnlinePracticeProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakePracticeServer.h"
#include "tests/support/PromptScript.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPartner = "111-11-1111";
constexpr const char* kOtherPartner = "333-33-3333";
constexpr const char* kEin = "98-7654321";

class K1ExchangeProgram : public InterviewProgramTest::ImportQuestionProgram {
protected:
    static IFormManager& Forms() { return *theModuleManager.GetFederalModule()->GetFormManager(); }
    static std::string Read(const char* form, int copy, const char* field)
    {
        return FormLocator(&theModuleManager, form, static_cast<std::uint16_t>(copy), true).GetText(field, 0).c_str();
    }
    static void EnterAt(const char* form, int copy, const char* field, const char* text)
    {
        FormLocator(&theModuleManager, form, static_cast<std::uint16_t>(copy), true).SetText(field, 0, text);
    }
    static int Copies(const char* form) { return Forms().GetCopyCount(Forms().GetFormId(form)); }

    static std::string DataFolder()
    {
        std::string folder;
        Misc::GetClientDataPath(folder);
        return folder;
    }

    void Command(platform::ui::CommandId id)
    {
        Frame()->SendMessage(platform::ui::WM_COMMAND, id);
        Pump();
    }

    // File > Save As of a new return: a local practice asks for the file
    // name, an online one asks nothing and stores the return as a new client
    // of the service. The path the return is saved under.
    std::string SaveAs(const std::string& path)
    {
        TestSupport::PromptScript prompts;
        if (!online) prompts.ExpectFiles("", {path});
        Command(platform::ui::ID_FILE_SAVE_AS);
        EXPECT_EQ(prompts.Pending(), 0u);
        EXPECT_FALSE(app->GetActiveDocument()->IsModified()) << "saved";
        return app->GetActiveDocument()->GetPathName();
    }

    // A new partnership return: ABC Partners, interest of 1,000 and rental
    // income of 500, partners owning 60% and 40%, each partner's number typed
    // where the partnership's interview asks for it.
    void NewPartnership()
    {
        AppTest::StageType(QUORIN_MODULE_DIR, program, "1065");
        ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1065));
        NewReturn();
        ASSERT_NE(theModuleManager.GetFederalModule(), nullptr);
        Enter("USWBASICINFO", "EntityName", "ABC Partners");
        Enter("USWBASICINFO", "EIN", kEin);
        Enter("USF1065", "KInterest", "1000");
        Enter("USSchK", "RealEstate", "500");
        for (const auto& [ssn, share] : {std::pair{kPartner, "60"}, std::pair{kOtherPartner, "40"}}) {
            ASSERT_NE(Forms().AddFormCopy(Forms().GetFormId("USSCHK1"), CalcModule::AddCopyMode::New, nullptr),
                      nullptr);
            const int at = Copies("USSCHK1");
            EnterAt("USSCHK1", at, "OwnerId", ssn);
            EnterAt("USSCHK1", at, "StockOwnership", share);
        }
        Forms().RecalculateAll();
    }

    // A new 1040 of the 60% partner, at the K-1 import question.
    void NewPartnerReturnAtTheK1Question()
    {
        ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1040));
        NewReturn();
        Enter("USWTPINFO", "TaxpayerFName", "Pat");
        Enter("USWTPINFO", "TaxpayerLName", "Partner");
        Enter("USWTPINFO", "TaxpayerSSN", kPartner);
        // The interview leads there on its own: past the wages question.
        ASSERT_TRUE(app->Views().GotoInterviewQuestion("IV_USInterview", "Step3", 1));
        Pump();
        const int before = Interview()->PageHost().Browser()->PagesLoaded();
        Interview()->Continue();
        Pump();
        ASSERT_EQ(Shown(), "IV_USBUSINC_K1IMPORT");
        ASSERT_TRUE(BrowserTest::WaitFor(
            [&] { return Interview()->PageHost().Browser()->PagesLoaded() > before; }, 30000));
    }

    // The page's button pressed, the dialog's rows read ("type/name/SSN/EIN"
    // joined by "|"), the rows `ticks` ticked and Import pressed on its page.
    std::string ImportOnPage(const std::string& button, const std::vector<int>& ticks)
    {
        TestSupport::PromptScript prompts;
        if (online) prompts.Expect(K1Import::kBrowseLocal, platform::IDNO);
        prompts.Expect(K1Import::kSucceeded, platform::IDOK);
        TestSupport::DialogScript dialogs;
        std::string rows;
        dialogs.ExpectType<K1BrowserDlg>(K1BrowserDlg::kImportResult, [&](K1BrowserDlg& dialog) {
            dialog.show();
            CTaxBrowser& page = *dialog.GetBrowser();
            const std::string count = "String(document.querySelectorAll('#k1Table tbody tr').length)";
            ASSERT_TRUE(BrowserTest::WaitFor(
                [&] { return Script(page, "typeof onSave") == "function" && Script(page, count) != "0"; }, 30000))
                << "the K-1 list never reached the page";
            rows = Script(page,
                          "Array.prototype.map.call(document.querySelectorAll('#k1Table tbody tr'), function(r) {"
                          "  return Array.prototype.slice.call(r.cells, 1).map(function(c) {"
                          "    return c.textContent.trim(); }).join('/'); }).join('|')");
            // Every box shows inside the window and is what a click at its
            // place reaches (they used to sit off the window's left edge).
            EXPECT_EQ(Script(page,
                             "String(Array.prototype.every.call(document.querySelectorAll('#k1Table input'),"
                             " function(b) { var r = b.getBoundingClientRect(); return r.width > 0 && r.left >= 0 &&"
                             " r.right <= window.innerWidth && document.elementFromPoint(r.left + r.width / 2,"
                             " r.top + r.height / 2) === b; }))"),
                      "true");
            for (int tick : ticks)
                Script(page, "document.getElementById('" + std::to_string(tick) + "').click(); ''");
            Script(page, "onSave(); ''");
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return !dialog.GetBrowser()->Checks().empty(); }, 30000))
                << "Import posted nothing";
            dialog.hide();
        });
        PressPageButton(button);
        EXPECT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0 && prompts.Pending() == 0; }, 60000));
        return rows;
    }

    // The partner's K-1 as the 1040 holds it.
    void ExpectPartnersShare(const char* interest, const char* rental)
    {
        ASSERT_EQ(Copies("USDPARTK1"), 1);
        EXPECT_EQ(Read("USDPARTK1", 1, "EIN"), kEin);
        EXPECT_EQ(Read("USDPARTK1", 1, "SSN"), kPartner);
        EXPECT_EQ(Read("USDPARTK1", 1, "Interest"), interest);
        EXPECT_EQ(Read("USDPARTK1", 1, "Taxpayer"), "X");
        ASSERT_EQ(Copies("USWPartK1Rent"), 1) << "one rental row";
        EXPECT_EQ(Read("USWPartK1Rent", 1, "RealEstate"), rental);
    }

    // A saved return opened again as the user opens it: a local file by its
    // name; an online client through the client list, which checks it out
    // and fetches it (the copy here went when it was checked in).
    bool OpenAgain(const std::string& path)
    {
        if (online) return app->Prep().PrepOpenDocument(path);
        return app->OpenDocumentFile(path) != nullptr;
    }

    // The partnership's figures changed: its return opened again while the
    // partner's 1040 is loaded, the interest changed and saved.
    void ChangeThePartnership(const std::string& path, const char* interest)
    {
        ASSERT_TRUE(OpenAgain(path)) << "the saved partnership opens again";
        Pump();
        ASSERT_EQ(app->CurrentReturnType(), CTaxApp::k1065);
        ASSERT_EQ(Read("USWBASICINFO", 1, "EIN"), kEin);
        Enter("USF1065", "KInterest", interest);
        Forms().RecalculateAll();
        Command(platform::ui::ID_FILE_SAVE);
        EXPECT_FALSE(app->GetActiveDocument()->IsModified()) << "saved";
    }

    // The partner's 1040 opened again at the K-1 import question.
    void ReopenPartnerReturn(const std::string& path)
    {
        ASSERT_TRUE(OpenAgain(path));
        Pump();
        ASSERT_EQ(Read("USWTPINFO", 1, "TaxpayerSSN"), kPartner);
        const int before = Interview()->PageHost().Browser()->PagesLoaded();
        QAction* item =
            platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::ImportK1Information);
        ASSERT_NE(item, nullptr) << "the 1040's File > Import > K-1 Information";
        EXPECT_EQ(item->text().toStdString(), "&K-1 Information");
        item->trigger();
        Pump();
        ASSERT_EQ(Shown(), "IV_USBUSINC_K1IMPORT");
        ASSERT_TRUE(BrowserTest::WaitFor(
            [&] { return Interview()->PageHost().Browser()->PagesLoaded() > before; }, 30000));
    }

    // The whole road: the partnership saved, its partner's 1040 imports its
    // share, the partner's own name typed over the imported one, the
    // partnership's figures changed and the K-1 imported again.
    void ExchangeRoad(const std::string& folder)
    {
        ASSERT_NO_FATAL_FAILURE(NewPartnership());
        const std::string partnership =
            SaveAs((fs::path(folder) / (std::string("ABC.") + Tax::ReturnFileExtension(CTaxApp::k1065))).string());
        ASSERT_TRUE(fs::exists(partnership));

        ASSERT_NO_FATAL_FAILURE(NewPartnerReturnAtTheK1Question());
        EXPECT_EQ(ImportOnPage("IDC_K1IMPORT", {0}), std::string("1065/ABC Partners/") + kPartner + "/" + kEin)
            << "only the partner's own K-1 is listed";
        ASSERT_NO_FATAL_FAILURE(ExpectPartnersShare("600.00", "300.00"));
        EXPECT_EQ(Read("USDPARTK1", 1, "PartName"), "ABC Partners");
        EXPECT_TRUE(app->GetActiveDocument()->IsModified()) << "the import changed the return";

        // The partner's own spelling of the name is his to keep.
        EnterAt("USDPARTK1", 1, "PartName", "ABC Partners LP");
        const std::string partner = SaveAs((fs::path(folder) / "Partner.qa6").string());
        ASSERT_NO_FATAL_FAILURE(ChangeThePartnership(partnership, "2000"));

        ASSERT_NO_FATAL_FAILURE(ReopenPartnerReturn(partner));
        EXPECT_EQ(Read("USDPARTK1", 1, "Interest"), "600.00") << "nothing changes before the import";
        EXPECT_EQ(ImportOnPage("IDC_K1IMPORTBUS", {0}), std::string("1065/ABC Partners/") + kPartner + "/" + kEin);
        ASSERT_NO_FATAL_FAILURE(ExpectPartnersShare("1200.00", "300.00")) << "refreshed in place";
        EXPECT_EQ(Read("USDPARTK1", 1, "PartName"), "ABC Partners LP") << "a field the import keeps";
    }

    // The practice keeps its data online: every import asks first whether
    // to browse for a local file (the tests answer No).
    bool online = false;
};

constexpr const char* kPractice = R"({
  "preparers": [{"FullName": "Ann B. Preparer", "current": true}],
  "returnStatuses": ["New Return", "Complete"],
  "payStatuses": ["Not Paid", "Paid"]})";

class K1ExchangeInProgram : public K1ExchangeProgram {
protected:
    void BeforeStart() override
    {
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, kPractice, false), "");
        startTip = SeededPracticeTest::CancelStartTip();
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    }

    std::unique_ptr<TestSupport::DialogScript> startTip;
};

TEST_F(K1ExchangeInProgram, PartnersK1ReachesHisReturnAndIsRefreshedLocally)
{
    ASSERT_NE(Frame(), nullptr);
    startTip.reset();
    const fs::path store = fs::path(DataFolder()) / Tax::K1DataLocal::kFileName;
    ASSERT_NO_FATAL_FAILURE(ExchangeRoad(DataFolder()));
    ASSERT_TRUE(fs::exists(store)) << "saving the partnership wrote the practice's K-1 file";
    EXPECT_EQ(fs::status(store).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// Without a K-1 for the return's SSNs the wages question goes straight on;
// the question's button says why it finds nothing.
TEST_F(K1ExchangeInProgram, NoK1ForThisReturnSkipsTheQuestion)
{
    ASSERT_NE(Frame(), nullptr);
    startTip.reset();
    ASSERT_NO_FATAL_FAILURE(NewPartnership());
    SaveAs((fs::path(DataFolder()) / (std::string("ABC.") + Tax::ReturnFileExtension(CTaxApp::k1065))).string());

    ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1040));
    NewReturn();
    Enter("USWTPINFO", "TaxpayerSSN", "555-55-5555");
    ASSERT_TRUE(app->Views().GotoInterviewQuestion("IV_USInterview", "Step3", 1));
    Pump();
    Interview()->Continue();
    Pump();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_INTEREST");

    ASSERT_TRUE(app->Views().GotoInterviewQuestion("IV_USBusInc", "K1Import", 1));
    Pump();
    TestSupport::PromptScript prompts;
    prompts.Expect("Unable to find K-1 information relating to the Social Security Number(s)", platform::IDOK);
    Interview()->OnHtmlButton("IDC_K1IMPORT1041", "");
    Pump();
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(Copies("USDPARTK1"), 0);
}

// A partner typed without an identifying number cannot be sent to a 1040:
// the K-1 Wizard's page says so before the save, and that partner's review
// page says why.
TEST_F(K1ExchangeInProgram, TheInterviewNamesAK1TheSaveCannotSend)
{
    ASSERT_NE(Frame(), nullptr);
    startTip.reset();
    ASSERT_NO_FATAL_FAILURE(NewPartnership());
    ASSERT_NE(Forms().AddFormCopy(Forms().GetFormId("USSCHK1"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    EnterAt("USSCHK1", 3, "Partner", "Lee Newcomer");
    Forms().RecalculateAll();
    // The page's text once it holds `awaited`.
    const auto pageWith = [&](const std::string& awaited) {
        std::string text;
        BrowserTest::WaitFor([&] {
            text = Script(*Interview()->PageHost().Browser(), "document.body ? document.body.innerText : ''");
            return text.find(awaited) != std::string::npos;
        }, 30000);
        return text;
    };
    ASSERT_TRUE(app->Views().GotoInterviewQuestion("IV_USInterview", "Step2", 1));
    Pump();
    const std::string wizard = pageWith("K-1 Wizard");
    EXPECT_NE(wizard.find("not sent to the owners' returns when the return is saved: Lee Newcomer (no identifying "
                          "number)"),
              std::string::npos)
        << wizard;
    // Continue walks the partners' review pages, the first partner's first.
    const auto next = [&] {
        const int before = Interview()->PageHost().Browser()->PagesLoaded();
        Interview()->Continue();
        Pump();
        EXPECT_TRUE(BrowserTest::WaitFor(
            [&] { return Interview()->PageHost().Browser()->PagesLoaded() > before; }, 30000));
    };
    next();
    const std::string sent = pageWith("Schedule K-1 for");
    EXPECT_EQ(sent.find("Not sent"), std::string::npos) << "a K-1 with its number is sent: " << sent;
    next();
    next();
    const std::string review = pageWith("Lee Newcomer");
    EXPECT_NE(review.find("Not sent to the owner's return: no identifying number"), std::string::npos) << review;
}

// The K-1 export command writes a file the user names, which keeps the K-1s
// of other returns it already held.
TEST_F(K1ExchangeInProgram, K1ExportWritesTheChosenFile)
{
    ASSERT_NE(Frame(), nullptr);
    startTip.reset();
    const fs::path target = TestSupport::MakeTempDir("export") / "K1Import16 - ABC Partners.dat";
    {
        Tax::K1DataLocal other(target.string(), Tax::K1DataLocal::kWrite, "test");
        ASSERT_TRUE(other.saveK1Import(Tax::K1Key(3, kPartner, "11-1111111"), "Estate of Lee"));
        ASSERT_TRUE(other.saveK1ImportData(Tax::K1Key(3, kPartner, "11-1111111"), {{"USSchK1.Interest", "5"}}));
        ASSERT_TRUE(other.Commit());
    }
    ASSERT_NO_FATAL_FAILURE(NewPartnership());
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles(ProgramK1Export::kTitle, {target.string()});
        Command(ProgramCommand::K1Export);
        EXPECT_EQ(prompts.Pending(), 0u);
    }
    Tax::K1DataLocal written(target.string(), Tax::K1DataLocal::kRead, "test");
    std::vector<Tax::K1Key> keys;
    ASSERT_TRUE(written.getK1ImportList(5, kPartner, keys));
    EXPECT_EQ(keys, (std::vector<Tax::K1Key>{Tax::K1Key(3, kPartner, "11-1111111"), Tax::K1Key(1, kPartner, kEin)}));
    Tax::K1FieldMap fields;
    ASSERT_TRUE(written.getK1ImportData(Tax::K1Key(1, kOtherPartner, kEin), fields));
    EXPECT_EQ(fields["USSchK1.Interest"], "400");
}

TEST_F(K1ExchangeInProgram, K1ExportSaysWhatFailed)
{
    ASSERT_NE(Frame(), nullptr);
    startTip.reset();
    const fs::path damaged = TestSupport::MakeTempDir("export") / "damaged.dat";
    { std::ofstream(damaged, std::ios::binary) << "not a data file"; }
    ASSERT_NO_FATAL_FAILURE(NewPartnership());
    TestSupport::PromptScript prompts;
    prompts.ExpectFiles(ProgramK1Export::kTitle, {damaged.string()});
    prompts.Expect(ProgramK1Export::kFailed, platform::IDOK);
    Command(ProgramCommand::K1Export);
    EXPECT_EQ(prompts.Pending(), 0u);
    std::ifstream in(damaged, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a data file") << "the file is left alone";
}

// The online practice: the partnership's K-1s go to the practice service on
// save, and the partner's 1040 finds them there.
class K1ExchangeOnline : public K1ExchangeProgram {
protected:
    void BeforeStart() override
    {
        service.AddAccount("duo", {TestSupport::FakePracticeServer::SignInFirm(21, 8, "Duo Tax")});
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
        OnlinePracticeTest::StartOnlineAt(*app, service);
        signIn = std::make_unique<TestSupport::DialogScript>();
        signIn->ExpectType<WaypLoginBrowserDlg>(platform::IDOK, [](WaypLoginBrowserDlg& dialog) {
            OnlinePracticeTest::TypeAccount(dialog, "duo", "pw-duo");
        });
    }

    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    std::unique_ptr<TestSupport::DialogScript> signIn;
};

TEST_F(K1ExchangeOnline, PartnersK1TravelsThroughThePracticeService)
{
    ASSERT_NE(Frame(), nullptr);
    signIn.reset();
    online = true;
    ASSERT_NO_FATAL_FAILURE(ExchangeRoad(DataFolder()));
    const std::size_t clients = service.WithData("2016", [](auto& data) { return data.clients.size(); });
    EXPECT_EQ(clients, 2u) << "the partnership and the partner, each a new client of the service";
    const std::size_t stored = service.WithData("2016", [](auto& data) { return data.k1Imports.size(); });
    EXPECT_EQ(stored, 2u) << "one record a partner, replaced when the partnership was saved again";
    EXPECT_FALSE(fs::exists(fs::path(DataFolder()) / Tax::K1DataLocal::kFileName)) << "no local K-1 file";
}

}  // namespace
