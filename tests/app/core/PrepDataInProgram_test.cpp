// The preparer's data in the running program of the preparer edition: a new
// client return carries the preparer kept in the practice's master data, and
// reopening a saved return brings his changed details into it.
#include <QAction>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QPushButton>
#include <QTest>

#include "clientmgr/edit/CAddClientDlg.h"
#include "clientmgr/edit/ClientPages.h"
#include "clientmgr/view/CClientManager.h"
#include "foundation/constants/CommandIds.h"
#include "modules/host/CTaxModule.h"
#include "modules/states/CAddStates.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/ProductInfo.h"
#include "platform/ui/Document.h"
#include "practice/records/PreparerRecords.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;
using InterviewProgramTest::InterviewProgram;
using SeededPracticeTest::Named;

class PrepDataInProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    // The practice's one preparer, as its master data keeps him; the
    // program's own stores answer for him.
    void BeforeStart() override
    {
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, R"({"firmOptions": {"Print1040": 1},
            "preparers": [{"FullName": "Ann B. Preparer", "PTIN": "P01234567", "Email": "ann@example.com",
                           "current": true}]})",
                                                      false),
                  "");
        // The practice's preparer asks for tips (his preferences' default):
        // the tip of the day comes once the program has started.
        startTip = std::make_unique<TestSupport::DialogScript>();
        startTip->Expect("CPrepTipDlg", platform::IDCANCEL);
    }
    // Changes the preparer's stored details, as the practice's windows do.
    static void ChangePreparer(const std::string& fullName, const std::string& email)
    {
        Tax::MasterDataLocal store(2, "PrepDataInProgram", false);
        Tax::PreparerRec preparer;
        ASSERT_TRUE(store.GetPreparer(1, preparer));
        preparer.FullName = fullName;
        preparer.Email = email;
        ASSERT_TRUE(store.UpdatePreparer(1, preparer));
    }
    std::unique_ptr<TestSupport::DialogScript> startTip;

    static std::string OnWorksheet(const char* field)
    {
        return FormLocator(&theModuleManager, "USWPREPINFO", 1, true).GetText(field, 0).c_str();
    }
    static std::string PrepKey()
    {
        std::vector<unsigned char> bytes;
        if (theDataManager.GetData("PREPKEY", bytes) != 1) return "<none>";
        return std::string(bytes.begin(), bytes.end());
    }
    fs::path SaveAs(const std::string& name)
    {
        const fs::path saved = TestSupport::MakeTempDir("returns") / name;
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved.string()});
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
        Pump();
        return saved;
    }
};

TEST_F(PrepDataInProgram, ANewClientReturnCarriesThePreparerAndReopeningRenewsIt)
{
    ASSERT_TRUE(theModuleManager.GetProductInfo()->isPreparer());
    NewReturn();
    EXPECT_EQ(PrepKey(), "PREPARER_1");
    EXPECT_EQ(Named("PrepSign"), "Ann B. Preparer") << "the preparer worksheet's name";
    EXPECT_EQ(Named("PrepPTIN"), "P01234567");
    EXPECT_EQ(OnWorksheet("PrepName"), "Ann B. Preparer") << "the Preparer Information worksheet shows him";
    EXPECT_EQ(Named("CreateReturnEmailAddressTxt"), "ann@example.com") << "the new client's contact";
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetFormManager()->GetNamedInt("Always1040"), 1);
    EXPECT_FALSE(app->GetActiveDocument()->IsModified()) << "the preparer's data alone is no change of the user's";

    Enter("USWTPINFO", "TaxpayerFName", "Lee");
    // A PTIN the user types on the worksheet is his, not the practice's.
    Enter("USWPREPINFO", "PrepPTIN", "P07654321");
    const fs::path saved = SaveAs("Lee.qa6");
    ASSERT_TRUE(fs::exists(saved));

    // The preparer's details change while the return is closed.
    ChangePreparer("Ann Preparer-Smith", "ann@smith.example");
    NewReturn();
    EXPECT_EQ(Named("PrepSign"), "Ann Preparer-Smith");
    ASSERT_NE(app->OpenDocumentFile(saved.string()), nullptr);
    Pump();
    EXPECT_EQ(Named("TaxpayerFName"), "Lee");
    EXPECT_EQ(Named("PrepSign"), "Ann Preparer-Smith") << "reopening brings the preparer's details up to date";
    EXPECT_EQ(Named("PrepEmail"), "ann@smith.example");
    EXPECT_EQ(OnWorksheet("PrepName"), "Ann Preparer-Smith");
    EXPECT_EQ(OnWorksheet("PrepPTIN"), "P07654321") << "what the user typed stays";
    EXPECT_EQ(Named("CreateReturnEmailAddressTxt"), "ann@example.com") << "the client's own contact stays";
    EXPECT_EQ(PrepKey(), "PREPARER_1");
    EXPECT_FALSE(app->GetActiveDocument()->IsModified());
}

// The practice's default preparer, every detail of his record filled in; a
// second preparer the client editor may choose instead.
constexpr const char* kFullPreparer = R"({"preparers": [
  {"FirstName": "Ann", "MiddleInitial": "B", "LastName": "Preparer", "FullName": "Ann B. Preparer",
   "FirmName": "Preparer & Co", "EIN": "12-3456789", "Addr1": "1 Main St", "City": "Springfield", "State": "IL",
   "Zip": "62704", "Phone1": "(217)555-0100", "Email": "ann@example.com", "PTIN": "P01234567", "Efin": "123456",
   "PractitionerPIN": "54321", "DesigneePin": "24680", "IRSDiscuss": 1, "current": true},
  {"FirstName": "Bo", "LastName": "Second", "FullName": "Bo Second", "FirmName": "Second LLC", "PTIN": "P07654321",
   "IRSDiscuss": 0}]})";

class NewClientPreparer : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void BeforeStart() override
    {
        // Business clients need their types installed.
        for (const char* type : {"1120S", "1065"}) AppTest::StageType(QUORIN_MODULE_DIR, program, type);
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, kFullPreparer, false), "");
        startTip = SeededPracticeTest::CancelStartTip();
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
    }
    // Add Client > a client of the type, the editor posted with the name and
    // the preparer of its Preparer tab (`chosen` by full name, else the one
    // it offers).
    void AddClient(const std::string& type, const std::string& nameField, const std::string& chosen = {})
    {
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ClientManager);
        Pump();
        auto* manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView());
        ASSERT_NE(manager, nullptr);
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<ClientEdit::CAddClientDlg>(platform::IDOK, [type](ClientEdit::CAddClientDlg& add) {
            add.Choose(ClientEdit::kOptionNewClient);
            ASSERT_TRUE(add.ChooseType(type + " Client")) << type;
        });
        dialogs.ExpectType<ClientEdit::ClientEditBrowserDlg>(1, [&](ClientEdit::ClientEditBrowserDlg& editor) {
            std::string prepKey = editor.Editor().fields().at("PrepKey");
            if (!chosen.empty()) prepKey = std::to_string(PreparerId(chosen));
            editor.OnPost({{nameField, "Acme Widgets"}, {"EIN", "98-7654321"}, {"PrepKey", prepKey}});
            EXPECT_EQ(editor.LastRefusal(), "");
        });
            if (type != "1065") dialogs.ExpectType<CAddStates>(platform::IDCANCEL);
        QTest::mouseClick(manager->findChild<QPushButton*>("AddClientButton"), Qt::LeftButton);
        Pump();
    }
    static int PreparerId(const std::string& fullName)
    {
        Tax::MasterDataLocal store(1, "NewClientPreparer", false);
        std::vector<Tax::PreparerRec> list;
        store.GetPreparerList(list);
        for (const Tax::PreparerRec& preparer : list)
            if (preparer.FullName == fullName) return preparer.PreparerID;
        return -1;
    }
    static std::string OnWorksheet(const char* field)
    {
        return FormLocator(&theModuleManager, "USWPREPINFO", 1, true).GetText(field, 0).c_str();
    }
    std::unique_ptr<TestSupport::DialogScript> startTip;
};

// A new 1120S client made through Add Client gets the practice's default
// preparer on its Preparer Information worksheet, every field of it, the
// IRS-discuss choice as his record says.
TEST_F(NewClientPreparer, ANewBusinessClientGetsTheDefaultPreparerOnItsWorksheet)
{
    AddClient("1120S", "SCorporationName");
    ASSERT_EQ(Named("SCorporationName"), "Acme Widgets");
    EXPECT_EQ(OnWorksheet("PrepName"), "Ann B. Preparer");
    EXPECT_EQ(OnWorksheet("PrepFirm"), "Preparer & Co");
    EXPECT_EQ(OnWorksheet("PrepPTIN"), "P01234567");
    EXPECT_EQ(OnWorksheet("PrepEmail"), "ann@example.com");
    EXPECT_FALSE(OnWorksheet("PrepPhone").empty());
    EXPECT_EQ(OnWorksheet("cmbPrepSign"), "Ann B. Preparer");
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetNamedInt("IRSDiscussY"), 1);
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetNamedInt("IRSDiscussN"), 0);
    EXPECT_EQ(Named("EFIN"), "123456");
    EXPECT_EQ(Named("DesigneePin"), "24680");
}

// The client editor's Preparer tab names another preparer: the new return
// is his.
TEST_F(NewClientPreparer, TheEditorsChosenPreparerIsTheNewReturns)
{
    AddClient("1065", "PartnershipName", "Bo Second");
    EXPECT_EQ(OnWorksheet("PrepName"), "Bo Second");
    EXPECT_EQ(OnWorksheet("PrepFirm"), "Second LLC");
    EXPECT_EQ(OnWorksheet("PrepPTIN"), "P07654321");
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetNamedInt("IRSDiscussY"), 0);
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetNamedInt("IRSDiscussN"), 1);
}

// The practice's first start: its storage is set up but it holds no data
// yet; the set-up pages then add the preparer while the program runs.
class FirstRunPreparer : public NewClientPreparer {
protected:
    void BeforeStart() override
    {
        AppTest::StageType(QUORIN_MODULE_DIR, program, "1120S");
        app->WriteProfileString("MASTERFORM", "PREPDATAPATH", TestSupport::MakeTempDir("practice").string() + "/");
        Tax::SetPreparerData(nullptr);
        app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
        app->Prep().ReadStorageSettings();
    }
    // What the set-up pages store: the preparer, the login's default.
    static void AddPreparerAsTheSetUpPagesDo()
    {
        Tax::MasterDataLocal store(2, "FirstRunPreparer", false);
        Tax::PreparerRec preparer;
        preparer.FirstName = "Ann";
        preparer.LastName = "Preparer";
        preparer.FullName = "Preparer, Ann";
        preparer.FirmName = "Preparer & Co";
        preparer.PTIN = "P01234567";
        preparer.IRSDiscuss = 1;
        ASSERT_TRUE(store.AddPreparer(preparer));
        ASSERT_TRUE(store.SetCurrentPrepKey(preparer.PreparerID));
        Tax::MasterPrefsRec prefs;
        ASSERT_TRUE(store.SaveMasterPrefs(prefs));
        // The pages end on the master forms, looked at.
        ASSERT_TRUE(SeedPractice::MarkMasterFormsReviewed());
    }
};

// Regression: the first client after the set-up pages got an empty
// worksheet with "may not discuss" ticked, the stand-in preparer of a
// practice without data answering until the program was started again.
TEST_F(FirstRunPreparer, TheFirstClientAfterTheSetUpPagesGetsTheirPreparer)
{
    AddPreparerAsTheSetUpPagesDo();
    AddClient("1120S", "SCorporationName");
    EXPECT_EQ(OnWorksheet("PrepName"), "Preparer, Ann");
    EXPECT_EQ(OnWorksheet("PrepFirm"), "Preparer & Co");
    EXPECT_EQ(OnWorksheet("PrepPTIN"), "P01234567");
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetNamedInt("IRSDiscussY"), 1);
    EXPECT_EQ(theModuleManager.GetFederalModule()->GetNamedInt("IRSDiscussN"), 0);
}

}  // namespace
