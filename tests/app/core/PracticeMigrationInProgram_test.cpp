// The practice's move and the preparer's e-file wizard in the running
// program, offscreen, against the fake practice service on 127.0.0.1: the
// client manager's migration of a local practice signs the owner in, lists
// the return that is missing, and its finish marks the practice as moved
// once and restarts online; a second computer on the same folder follows at
// its next start. The interview's e-file button stays silent for a
// certified EFIN and says the service's refusal of the practice ID.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "clientmgr/migration/PrepEFileWizardBrowserDlg.h"
#include "clientmgr/migration/PrepMigrationBrowserDlg.h"
#include "app/core/ProgramPracticeMigration.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/misc/Misc.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/http/ServerMode.h"
#include "online/prep/PrepApiClient.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataMan.h"
#include "online/updates/ui/WaypLoginBrowserDlg.h"
#include "platform/core/FileOps.h"
#include "practice/records/RecordForms.h"
#include "practice/records/UserRights.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/OnlinePracticeProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakePracticeServer.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

namespace fs = std::filesystem;
using InterviewProgramTest::InterviewProgram;
using OnlinePracticeTest::TypeAccount;
using TestSupport::FakePracticeServer;

constexpr int kFirm = 21;
constexpr int kOwner = 8;

// Carl's return lies in the folder; Dora's does not.
constexpr const char* kLocalPractice = R"({
  "preparers": [{"FullName": "Ann B. Preparer", "current": true}],
  "clients": [{"file": "Carl", "FirstName": "Carl", "LastName": "Cole", "ReturnType": 1},
              {"file": "Dora", "FirstName": "Dora", "LastName": "Dunn", "ReturnType": 1}]})";

std::vector<std::string> EndpointsOf(const FakePracticeServer& service, const std::string& endpoint)
{
    std::vector<std::string> found;
    for (const TestSupport::PracticeCall& call : service.Calls())
        if (call.endpoint == endpoint) found.push_back(call.year);
    return found;
}

class PracticeProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    void TearDown() override
    {
        InterviewProgram::TearDown();
        ServerMode::instance().readAgain();
    }

    // The owner's account and online practice, an administrator there.
    void SeedService()
    {
        service.AddAccount("owner", {FakePracticeServer::SignInFirm(kFirm, kOwner, "Solo Tax")});
        service.WithData("2016", [](FakePracticeServer::YearData& data) {
            data.firm["FirmID"] = kFirm;
            data.firm["PracticeID"] = "P-21";
            data.firm["CanMigrate"] = true;
            Json::Value owner(Json::objectValue);
            owner["PreparerID"] = kOwner;
            owner["FirstName"] = "Ann";
            owner["LastName"] = "Preparer";
            owner["FullName"] = "Preparer, Ann";
            owner["PTIN"] = "P12345678";
            data.preparers[kOwner] = owner;
            Tax::PreparerSecurityRec security;
            security.PreparerID = kOwner;
            security.rights.IsAdmin = true;
            Json::Value rights(Json::objectValue);
            rights << security;
            data.security[kOwner] = rights;
        });
    }

    // The program reaches the service at the fake's address.
    void PointAtService()
    {
        app->WriteProfileString("SERVICEADDRESS", "1", service.Server().BaseUrl());
        app->WriteProfileString("SERVICEADDRESS", "37", service.Server().BaseUrl());
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
        ServerMode::instance().readAgain();
        app->Prep().GetPrepApiClient().init("");
    }

    // The owner's account belongs to one firm, which is bound without the
    // firm choice.
    void ExpectSignIn(TestSupport::DialogScript& script)
    {
        script.ExpectType<WaypLoginBrowserDlg>(platform::IDOK,
                                               [](WaypLoginBrowserDlg& dialog) { TypeAccount(dialog, "owner", "pw-owner"); });
    }

    // A new return whose preparer fields name the owner and the EFIN.
    bool ReturnWithPreparer()
    {
        NewReturn();
        CTaxModule* federal = theModuleManager.GetFederalModule();
        if (federal == nullptr) return false;
        for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
                 {"PrepFName", "Ann"}, {"PrepLName", "Preparer"}, {"EFIN", "123456"}, {"PrepPTIN", "P12345678"}})
            ModuleAccess::SetFieldText(federal, name, value, 0);
        return true;
    }

    void PressWizardButton()
    {
        ASSERT_NE(Interview(), nullptr);
        Interview()->OnHtmlButton("IDC_PREPEFILEWIZARD", "");
        Pump();
    }

    // The preparer page's Continue with the owner's identity and `practiceId`.
    static void ContinueAsTheOwner(ClientMgr::PrepEFileWizardBrowserDlg& dialog, const std::string& practiceId)
    {
        dialog.OnPost({{"action", "PrepInfo"},
                       {"PracticeID", practiceId},
                       {"FirstName", "Ann"},
                       {"MiddleInitial", ""},
                       {"LastName", "Preparer"},
                       {"EFIN", "123456"},
                       {"PTIN", "P12345678"},
                       {"SSN", ""}});
    }

    static std::string Setting(CTaxApp& program, const char* section, const char* key)
    {
        return program.GetProfileString(section, key, "");
    }

    FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
};

// ---- The move of a local practice ----

class MigrationInProgram : public PracticeProgram {
protected:
    void BeforeStart() override
    {
        app->WriteProfileString("MASTERFORM", "PREPDATAPATH", folder);
        if (secondComputer) {
            // Another computer of the practice, set up on the shared folder.
            app->WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
            app->WriteProfileInt("SETTINGS", "PREPONLINE", 0);
            app->Prep().ReadStorageSettings();
            // The first computer's answers go before this one's come.
            tip.reset();
            prompts = std::make_unique<TestSupport::PromptScript>();
            prompts->Expect("Your practice owner has migrated the practice to Online (cloud-based Networking). "
                            "Quorin will restart in Online mode.",
                            platform::IDOK);
            tip = std::make_unique<TestSupport::StandingAnswer>("CPrepTipDlg", platform::IDCANCEL);
            PointAtService();
            return;
        }
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, kLocalPractice, false), "");
        ASSERT_TRUE(platform::WriteFileAtomically(folder + "Carl.qa6", "carl's return"));
        tip = std::make_unique<TestSupport::StandingAnswer>("CPrepTipDlg", platform::IDCANCEL);
        SeedService();
        PointAtService();
    }

    std::string folder = TestSupport::MakeTempDir("sharedpractice").string() + "/";
    bool secondComputer = false;
    std::unique_ptr<TestSupport::PromptScript> prompts;
    std::unique_ptr<TestSupport::StandingAnswer> tip;
};

TEST_F(MigrationInProgram, LocalToOnlineListsTheMissingReturnFinishesOnceAndTheSecondComputerFollows)
{
    ASSERT_NE(Frame(), nullptr);
    ASSERT_FALSE(app->IsPrepOnline());

    std::string first, finished;
    bool endedFinished = false;
    {
        TestSupport::DialogScript dialogs;
        ExpectSignIn(dialogs);
        dialogs.ExpectType<ClientMgr::PrepMigrationBrowserDlg>(
            platform::IDOK, [&](ClientMgr::PrepMigrationBrowserDlg& dialog) {
                first = dialog.LastFrame();
                dialog.OnPost({{"action", "continue"}});
                finished = dialog.LastFrame();
                // The user switches anyway.
                dialog.OnPost({{"action", "finish"}});
                endedFinished = dialog.Data().isFinished();
            });
        Frame()->SendMessage(platform::ui::WM_COMMAND, ClientMgrCommand::PracticeMigration);
        Pump();
        EXPECT_EQ(0u, dialogs.Pending());
    }

    EXPECT_NE(std::string::npos, first.find("value=\"Local to Online\"")) << first;
    EXPECT_NE(std::string::npos, first.find("id=\"err_NotPracticeOwner\" name=\"err_NotPracticeOwner\" value=\"0\""))
        << "the administrator may move the practice: " << first;
    EXPECT_NE(std::string::npos, finished.find("Could not open Client Return: Dora Dunn")) << finished;
    EXPECT_EQ(std::string::npos, finished.find("Carl")) << "Carl's return was copied: " << finished;
    EXPECT_TRUE(endedFinished);

    service.WithData("2016", [](FakePracticeServer::YearData& data) {
        ASSERT_EQ(1u, data.clients.size()) << "only the client whose return was there";
        EXPECT_EQ("Carl", data.clients.begin()->second["FirstName"].asString());
        EXPECT_TRUE(data.cannotMigrate) << "the practice moves once";
        EXPECT_TRUE(data.isOnline);
    });
    EXPECT_EQ(1u, EndpointsOf(service, "Firm/SetCannotMigrate").size());
    EXPECT_EQ(1, app->GetProfileInt("SETTINGS", "PREPONLINE", 0)) << "the next start is online";
    EXPECT_NE(folder, Setting(*app, "MASTERFORM", "PREPDATAPATH")) << "back to the default folder";
    EXPECT_TRUE(app->IsShutdownRequested()) << "the program restarts";

    // The second computer's next start, on a HOME of its own.
    InterviewProgram::TearDown();
    secondComputer = true;
    InterviewProgram::SetUp();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(0u, prompts->Pending()) << "the move was told";
    EXPECT_EQ(1, app->GetProfileInt("SETTINGS", "PREPONLINE", 0));
    EXPECT_NE(folder, Setting(*app, "MASTERFORM", "PREPDATAPATH"));
    // The main frame's shutdown closes the window without questions (it
    // does not set the application's own flag).
    for (int i = 0; i < 20 && Frame() != nullptr && Frame()->isVisible(); ++i) Pump();
    EXPECT_TRUE(Frame() == nullptr || !Frame()->isVisible()) << "it closes to restart online";
}

// ---- A local practice while the online service cannot be reached ----

class LocalPracticeWithoutService : public PracticeProgram {
protected:
    void BeforeStart() override
    {
        app->WriteProfileString("MASTERFORM", "PREPDATAPATH", folder);
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, kLocalPractice, false), "");
        // Nothing listens at the service's address: a port just closed.
        service.Server().Stop();
        PointAtService();
        // Any window or message at the start but the tip would fail these
        // scripts.
        startDialogs = std::make_unique<TestSupport::DialogScript>();
        prompts = std::make_unique<TestSupport::PromptScript>();
        tip = std::make_unique<TestSupport::StandingAnswer>("CPrepTipDlg", platform::IDCANCEL);
    }

    std::string folder = TestSupport::MakeTempDir("localpractice").string() + "/";
    std::unique_ptr<TestSupport::DialogScript> startDialogs;
    std::unique_ptr<TestSupport::PromptScript> prompts;
    std::unique_ptr<TestSupport::StandingAnswer> tip;
};

TEST_F(LocalPracticeWithoutService, StartsWithoutAskingAndTheMoveAndTheEFileWizardSaySo)
{
    ASSERT_NE(Frame(), nullptr);
    EXPECT_FALSE(app->IsShutdownRequested());
    EXPECT_FALSE(app->IsPrepOnline());
    EXPECT_FALSE(app->Prep().IsPrepOfflineMode()) << "a local practice works with its own data";
    EXPECT_EQ(0u, startDialogs->Pending());
    EXPECT_TRUE(prompts->Prompts().empty()) << "the start asked nothing";

    // The move needs the owner's sign-in: no account window, the reason.
    prompts->Expect(ProgramPracticeMigration::kServiceUnreachable, platform::IDOK);
    Frame()->SendMessage(platform::ui::WM_COMMAND, ClientMgrCommand::PracticeMigration);
    Pump();
    EXPECT_EQ(0u, prompts->Pending()) << "the move said the service cannot be reached";
    EXPECT_FALSE(app->IsShutdownRequested()) << "nothing moved, nothing restarts";
    EXPECT_EQ(folder, Setting(*app, "MASTERFORM", "PREPDATAPATH"));

    // The e-file wizard asks the service too.
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    prompts->Expect(ProgramPracticeMigration::kServiceUnreachable, platform::IDOK);
    Interview()->OnHtmlButton("IDC_PREPEFILEWIZARD", "");
    Pump();
    EXPECT_EQ(0u, prompts->Pending()) << "the wizard said the service cannot be reached";
}

// ---- The e-file wizard of a local practice ----

class LocalEFileWizardInProgram : public PracticeProgram {
protected:
    void BeforeStart() override
    {
        app->WriteProfileString("MASTERFORM", "PREPDATAPATH", folder);
        ASSERT_EQ(SeededPracticeTest::SeedBeforeStart(*app, kLocalPractice, false), "");
        SeedService();
        service.WithData("2016", [](FakePracticeServer::YearData& data) {
            data.efinStatuses["123456"] = 1;  // certified
            data.vendorControlNum = "VCN4711";
        });
        PointAtService();
        tip = std::make_unique<TestSupport::StandingAnswer>("CPrepTipDlg", platform::IDCANCEL);
    }

    static std::string LocalPracticeId()
    {
        Tax::FirmRec firm;
        std::unique_ptr<Tax::MasterDataMan> master = Tax::CreateMasterDataMan(1, "test", false);
        return master && master->GetFirm(firm) ? firm.PracticeID : std::string("(unreadable)");
    }

    std::string folder = TestSupport::MakeTempDir("localwizard").string() + "/";
    std::unique_ptr<TestSupport::StandingAnswer> tip;
};

// The practice keeps no online session, but the service answers only a
// signed-in preparer: the wizard asks for the sign-in first, checks the
// identity the preparer completes, keeps the Practice ID in the practice's own
// data, and the next check needs neither the sign-in nor the page.
TEST_F(LocalEFileWizardInProgram, ThePreparerSignsInAndTheCheckedPracticeIdStaysInThePractice)
{
    ASSERT_NE(Frame(), nullptr);
    ASSERT_FALSE(app->IsPrepOnline());
    ASSERT_TRUE(ReturnWithPreparer());
    std::string opened;
    {
        TestSupport::PromptScript prompts;
        TestSupport::DialogScript dialogs;
        ExpectSignIn(dialogs);
        dialogs.ExpectType<ClientMgr::PrepEFileWizardBrowserDlg>(
            platform::IDOK, [&](ClientMgr::PrepEFileWizardBrowserDlg& dialog) {
                opened = dialog.LastFrame();
                ContinueAsTheOwner(dialog, " p-21 ");
            });
        PressWizardButton();
        EXPECT_EQ(0u, dialogs.Pending()) << "the sign-in, then the preparer page";
        EXPECT_TRUE(prompts.Prompts().empty()) << "nothing refused";
    }
    EXPECT_NE(std::string::npos, opened.find("LoadPrepInfo")) << "no Practice ID yet: " << opened;
    EXPECT_EQ(1u, EndpointsOf(service, "Preparer/GetLocalInfo").size()) << "asked once the Practice ID was there";
    EXPECT_EQ("VCN4711", SeededPracticeTest::Named("VendorControlNum"));
    EXPECT_EQ("p-21", LocalPracticeId()) << "kept in the practice's own master data";

    // Signed in and complete now: the certified EFIN shows nothing.
    TestSupport::DialogScript none;
    PressWizardButton();
    EXPECT_EQ(2u, EndpointsOf(service, "Preparer/GetLocalInfo").size());
    EXPECT_EQ(0u, none.Pending());
}

// A sign-in the preparer cancels opens no wizard and asks the service nothing.
TEST_F(LocalEFileWizardInProgram, ACancelledSignInOpensNothing)
{
    ASSERT_NE(Frame(), nullptr);
    ASSERT_TRUE(ReturnWithPreparer());
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<WaypLoginBrowserDlg>(platform::IDCANCEL);
    PressWizardButton();
    EXPECT_EQ(0u, dialogs.Pending());
    EXPECT_TRUE(EndpointsOf(service, "Preparer/GetLocalInfo").empty());
    EXPECT_EQ("", SeededPracticeTest::Named("VendorControlNum"));
}

// ---- The e-file wizard of an online practice ----

class EFileWizardInProgram : public PracticeProgram {
protected:
    void BeforeStart() override
    {
        SeedService();
        service.WithData("2016", [](FakePracticeServer::YearData& data) {
            data.efinStatuses["123456"] = 1;  // certified
            data.vendorControlNum = "VCN4711";
        });
        OnlinePracticeTest::StartOnlineAt(*app, service);
        app->WriteProfileInt("SETTINGS", "CHECKFORUPDATES", 0);
        startDialogs = std::make_unique<TestSupport::DialogScript>();
        ExpectSignIn(*startDialogs);
        prompts = std::make_unique<TestSupport::PromptScript>();
        tip = std::make_unique<TestSupport::StandingAnswer>("CPrepTipDlg", platform::IDCANCEL);
    }

    std::unique_ptr<TestSupport::DialogScript> startDialogs;
    std::unique_ptr<TestSupport::PromptScript> prompts;
    std::unique_ptr<TestSupport::StandingAnswer> tip;
};

TEST_F(EFileWizardInProgram, ACertifiedEfinNeverShowsTheWizardAndKeepsTheVendorControlNumber)
{
    ASSERT_NE(Frame(), nullptr);
    ASSERT_EQ(0u, startDialogs->Pending());
    ASSERT_TRUE(ReturnWithPreparer());
    // Any dialog opened now would fail the (empty) script.
    TestSupport::DialogScript none;
    PressWizardButton();
    EXPECT_EQ(1u, EndpointsOf(service, "Preparer/GetLocalInfo").size());
    EXPECT_EQ("VCN4711", SeededPracticeTest::Named("VendorControlNum"));
    EXPECT_EQ(0u, prompts->Pending());
}

TEST_F(EFileWizardInProgram, AStalePracticeIdIsRefusedWithTheServicesCodeOneMessage)
{
    ASSERT_NE(Frame(), nullptr);
    ASSERT_EQ(0u, startDialogs->Pending());
    ASSERT_TRUE(ReturnWithPreparer());
    // The practice record the program reads names an ID the service no
    // longer knows.
    TestSupport::PracticeFault stale;
    stale.kind = TestSupport::PracticeFault::Raw;
    stale.body = R"({"FirmID": 21, "PracticeID": "ZZ-0000-0000", "IsOnline": true, "CanMigrate": true})";
    service.FailAlways("Firm/GetFirm", stale);

    prompts->Expect("Error: Invalid Practice ID", platform::IDOK);
    std::string opened, afterContinue;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<ClientMgr::PrepEFileWizardBrowserDlg>(
        platform::IDOK, [&](ClientMgr::PrepEFileWizardBrowserDlg& dialog) {
            opened = dialog.LastFrame();
            ContinueAsTheOwner(dialog, "P-21");
            afterContinue = dialog.LastFrame();
            dialog.OnPost({{"action", "cancel"}});
        });
    PressWizardButton();
    EXPECT_EQ(0u, dialogs.Pending()) << "the wizard was shown";
    EXPECT_EQ(0u, prompts->Pending()) << "the refusal was said";
    EXPECT_NE(std::string::npos, opened.find("LoadPrepInfo")) << opened;
    EXPECT_NE(std::string::npos, afterContinue.find("LoadPrepInfo")) << "the preparer page again: " << afterContinue;
    EXPECT_NE(std::string::npos, afterContinue.find("ZZ-0000-0000"))
        << "an online practice keeps its record's ID, not the one posted: " << afterContinue;
    EXPECT_EQ("", SeededPracticeTest::Named("VendorControlNum"));
}

}  // namespace
