// The preparer's batch on the real main window over the stand-in 1040,
// offscreen, against fake e-file services: two returns submitted later wait
// in the send folder; the E-File Center's batch link lists both, one is
// sent (logged, gone, counted in the open return) and one deleted; a
// refused send asked again with No keeps its file.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "app/core/CTaxApp.h"
#include "app/program/ProgramEfile.h"
#include "clientmgr/view/CClientManager.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxBar.h"
#include "document/taxdoc/InterfaceStats.h"
#include "efileui/batch/CSendEFilesDlg.h"
#include "efileui/center/CEFileCenterDlg.h"
#include "tests/app/core/EfileCenterLinks.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/GlobalConstants.h"
#include "foundation/log/ComprehensiveLogger.h"
#include "foundation/misc/Misc.h"
#include "html/renderer/CHTMLWnd.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "online/updates/ui/CHTTPTransferDlg.h"
#include "platform/ui/MenuResources.h"
#include "practice/services/ClientList.h"
#include "modules/access/ModuleFieldSetters.h"
#include "prepdata/clients/ClientListData.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/app/core/SeededPractice.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeServer.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "view/controls/CDIBButton.h"
#include "view/controls/DialogControls.h"

namespace {

using EfileCenterTest::PressLink;
namespace fs = std::filesystem;
using EfileBatch::CSendEFilesDlg;

// The practice's clients, as the client manager will list them.
class TwoClients : public Tax::LocalClientList {
public:
    TwoClients() : previous_(Tax::SetClientList(this)) {}
    ~TwoClients() override { Tax::SetClientList(previous_); }
    TwoClients(const TwoClients&) = delete;
    TwoClients& operator=(const TwoClients&) = delete;
    std::vector<Tax::ClientIdentity> GetAllClients(const std::string&) override
    {
        return {{"Ann Filer", "123-45-6789", 1}, {"Bob Later", "987-65-4321", 1}};
    }

private:
    Tax::IClientList* previous_;
};

class EfileBatchInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        InterviewProgram::SetUp();
        if (IsSkipped()) return;
        app->WriteProfileString("SERVICEADDRESS", "22", transfer.BaseUrl());
        app->WriteProfileString("SERVICEADDRESS", "19", upload.BaseUrl());
        app->WriteProfileString("SERVICEADDRESS", "45", customers.BaseUrl());
        app->WriteProfileString("SERVICEADDRESS", "34", statusService.BaseUrl());
        app->WriteProfileString("SERVICEADDRESS", "21", availability.BaseUrl());
        app->WriteProfileString("SERVICEADDRESS", "38", connectionTest.BaseUrl());
        statusService.SetFallback(TestSupport::FakeReply::Status(500));
        availability.SetFallback(TestSupport::FakeReply::Text("Online"));
        connectionTest.SetFallback(TestSupport::FakeReply::Json("{}"));
        customers.SetFallback(TestSupport::FakeReply::Status(404));
        upload.SetFallback(TestSupport::FakeReply::Status(500));
        folder = TestSupport::MakeTempDir("batch");
        fs::create_directories(folder / "clients");
        app->WriteProfileString("MASTERFORM", "PrepEFilePath", (folder / "efiles").string() + "/");
        app->WriteProfileString("MASTERFORM", "PREPDATAPATH", (folder / "clients").string() + "/");
    }

    // A new 1040 for the federal e-file, saved, then Submit Later.
    void SubmitLater(const char* ssn, const char* file)
    {
        NewReturn();
        ASSERT_NE(Interview(), nullptr);
        IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
        ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USWEFOPTIONS"), CalcModule::AddCopyMode::New, nullptr), nullptr);
        Enter("USWEFOPTIONS", "Fed", "X");
        Enter("USWTPINFO", "TaxpayerSSN", ssn);
        ASSERT_TRUE(app->GetActiveDocument()->DoSave((folder / file).string()));
        app->Views().GotoInterviewQuestion("IV_USSTEP7", "Submit");
        ASSERT_EQ(Shown(), "IV_USSTEP7_SUBMIT");
        TestSupport::PromptScript prompts;
        prompts.Expect("then choose Submit Client E-files.", platform::IDOK);
        ProgramEfile::OnPageButton(*app, *Interview(), "IDC_TRANSEFFILELATER", "");
        ASSERT_EQ(prompts.Pending(), 0u);
    }
    fs::path SendFolder() const { return folder / "clients" / "SEND"; }
    std::vector<std::string> Waiting() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(SendFolder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::uint16_t SentCount()
    {
        InterfaceStats stats;
        InterfaceStats::Read(&theDataManager, stats);
        return stats.Get(InterfaceStats::EFileSubmissions);
    }
    // True once the e-file log holds the text (its writer has a thread;
    // `tries` bounds the wait).
    static bool EFileLogHas(const std::string& text, int tries = 2000)
    {
        const std::optional<std::string> log = Tax::ComprehensiveLogger::Instance().GetFileName(Tax::EFLoggerKey);
        if (!log) return false;
        for (int i = 0; i < tries; ++i) {
            std::ifstream in(*log, std::ios::binary);
            std::stringstream content;
            content << in.rdbuf();
            if (content.str().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    void ClickEfileCenterButton()
    {
        CDIBButton* button = Frame()->GetTaxBar()->Button(ProgramCommand::EfileCenterButton);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        Pump();
    }
    static int RowOf(CSendEFilesDlg& dialog, const std::string& fileName)
    {
        for (std::size_t row = 0; row < dialog.Lines().size(); ++row)
            if (dialog.Lines()[row].fileName == fileName) return static_cast<int>(row);
        return -1;
    }
    static void Press(CSendEFilesDlg& dialog, int id)
    {
        QTest::mouseClick(Controls::FindControlAs<QPushButton>(&dialog, id), Qt::LeftButton);
    }

    TestSupport::TrustFakeServers trust;
    TestSupport::FakeServer transfer{TestSupport::FakeServer::Https};
    TestSupport::FakeServer upload{TestSupport::FakeServer::Https};
    TestSupport::FakeServer customers{TestSupport::FakeServer::Https};
    TestSupport::FakeServer statusService{TestSupport::FakeServer::Https};
    TestSupport::FakeServer availability{TestSupport::FakeServer::Https};
    TestSupport::FakeServer connectionTest{TestSupport::FakeServer::Https};
    TwoClients clients;
    fs::path folder;
};

TEST_F(EfileBatchInProgram, TheEFileCentersBatchSendsOneAndDeletesTheOther)
{
    ASSERT_NO_FATAL_FAILURE(SubmitLater("123-45-6789", "Ann.qa6"));
    ASSERT_NO_FATAL_FAILURE(SubmitLater("987-65-4321", "Bob.qa6"));
    const std::vector<std::string> waiting = Waiting();
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(transfer.RequestCount(), 0u) << "not sent until the batch";
    transfer.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll",
                    TestSupport::FakeReply::Text("Transfer Successful,SUB1,FED,1,1\r\n"));
    const std::uint16_t counted = SentCount();

    std::vector<std::string> listed;
    std::string ann;
    std::string bob;
    TestSupport::PromptScript prompts;
    prompts.Expect("Do you wish to submit the selected e-files?", platform::IDYES);
    prompts.Expect("Submission complete.", platform::IDOK);
    prompts.Expect("Do you wish to delete the selected e-files?", platform::IDYES);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<EfileCenter::CEFileCenterDlg>(ProgramCommand::SubmitClientEfiles,
                                                     [](EfileCenter::CEFileCenterDlg& dialog) {
                                                         EXPECT_NE(dialog.PageText().find("Check IRS Refund Status"),
                                                                   std::string::npos);
                                                         PressLink(dialog, "Submit Batch Efiles");
                                                     });
    dialogs.ExpectType<CSendEFilesDlg>(platform::IDOK, [&](CSendEFilesDlg& dialog) {
        listed = dialog.LineTexts();
        for (const EfileBatch::BatchLine& line : dialog.Lines())
            (line.text.find("Ann Filer") != std::string::npos ? ann : bob) = line.fileName;
        ASSERT_FALSE(ann.empty());
        ASSERT_FALSE(bob.empty());
        dialog.SetTicked(RowOf(dialog, ann), true);
        Press(dialog, CSendEFilesDlg::kSubmit);
        ASSERT_EQ(dialog.List()->count(), 1) << "the sent e-file left the list";
        dialog.SetTicked(RowOf(dialog, bob), true);
        Press(dialog, CSendEFilesDlg::kDelete);
        EXPECT_EQ(dialog.List()->count(), 0);
    });
    ClickEfileCenterButton();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(prompts.Pending(), 0u);

    ASSERT_EQ(listed.size(), 2u);
    EXPECT_NE(std::find(listed.begin(), listed.end(), ann + " (1040 - Ann Filer)"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), bob + " (1040 - Bob Later)"), listed.end());
    ASSERT_EQ(transfer.RequestCount(), 1u);
    EXPECT_NE(transfer.LastRequest().body.find(ann), std::string::npos) << "the ticked one went";
    EXPECT_EQ(upload.RequestCount(), 0u);
    EXPECT_TRUE(Waiting().empty()) << "one sent, one deleted";
    EXPECT_EQ(SentCount(), counted + 1) << "the open return counts the e-file sent";
    EXPECT_TRUE(EFileLogHas("Successfully submitted efile in batch mode for file - " + ann + "."));
    EXPECT_FALSE(EFileLogHas("123456789", 1)) << "no taxpayer number in the e-file log";
}

// The E-File Center's preparer status link opens the client manager on its
// professional reports.
TEST_F(EfileBatchInProgram, TheEFileCentersPrepStatusLinkShowsTheProfessionalReports)
{
    NewReturn();
    ASSERT_EQ(app->Views().IsClientManagerActive(), false);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<EfileCenter::CEFileCenterDlg>(ProgramCommand::ProfessionalReports,
                                                     [](EfileCenter::CEFileCenterDlg& dialog) {
                                                         PressLink(dialog, "Check Prep Electronic Filing Status");
                                                     });
    ClickEfileCenterButton();
    EXPECT_EQ(dialogs.Pending(), 0u);
    ASSERT_TRUE(app->Views().IsClientManagerActive());
    auto* manager = dynamic_cast<CClientManager*>(Frame()->GetActiveView());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetSubView(), CClientManager::kReports);
}

TEST_F(EfileBatchInProgram, ARefusedSendAskedAgainWithNoKeepsTheFile)
{
    ASSERT_NO_FATAL_FAILURE(SubmitLater("123-45-6789", "Ann.qa6"));
    const std::vector<std::string> waiting = Waiting();
    ASSERT_EQ(waiting.size(), 1u);
    transfer.Answer("POST", "/s_TaxMef_2016/taxmef2016.dll", TestSupport::FakeReply::Text("Transfer Failed\r\n"));
    const std::uint16_t counted = SentCount();

    TestSupport::PromptScript prompts;
    prompts.Expect("Do you wish to submit the selected e-files?", platform::IDYES);
    prompts.Expect("Unable to submit " + waiting.front() + ".\r\n\r\nWould you like to try submitting again?",
                   platform::IDNO);
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CSendEFilesDlg>(platform::IDOK, [&](CSendEFilesDlg& dialog) {
        dialog.SetTicked(0, true);
        Press(dialog, CSendEFilesDlg::kSubmit);
        EXPECT_EQ(dialog.List()->count(), 1);
    });
    // The upload server refuses too.
    dialogs.Expect("CHTTPTransferDlg", platform::IDOK, [](platform::ui::Dialog& dialog) {
        QTest::mouseClick(Controls::FindControlAs<QPushButton>(&dialog, CHTTPTransferDlg::kTransferButton),
                          Qt::LeftButton);
    });
    // Preparer > Submit Client E-files.
    QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::SubmitClientEfiles);
    ASSERT_NE(item, nullptr);
    item->trigger();
    Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(transfer.RequestCount(), 1u);
    EXPECT_GE(upload.RequestCount(), 1u);
    EXPECT_EQ(Waiting(), waiting) << "No keeps the file";
    EXPECT_EQ(SentCount(), counted);
    EXPECT_TRUE(EFileLogHas("ERROR: Failed to submit efile in batch mode for file - " + waiting.front() + "."));
}

// A client of a practice kept on this computer, saved and listed, then
// Submit Later on the filing page.
class SubmitLaterInPractice : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    void SetUp() override
    {
        InterviewProgram::SetUp();
        if (IsSkipped()) return;
        for (const char* service : {"21", "22", "34", "38", "45"})
            app->WriteProfileString("SERVICEADDRESS", service, services.BaseUrl());
        services.SetFallback(TestSupport::FakeReply::Status(404));
        app->WriteProfileString("MASTERFORM", "PrepEFilePath",
                                (TestSupport::MakeTempDir("efiles") / "efiles").string() + "/");
    }
    void BeforeStart() override { ASSERT_EQ(SeededPracticeTest::SeedOwnPractice(*app, startTip), ""); }

    TestSupport::TrustFakeServers trust;
    TestSupport::FakeServer services{TestSupport::FakeServer::Https};
    std::unique_ptr<TestSupport::DialogScript> startTip;
};

// Regression: Submit Later left the practice's list as it was (no e-filed
// mark, refund or date; only Submit marked it). The e-file waits in the
// send folder and both the return and the client's record say it is filed.
TEST_F(SubmitLaterInPractice, SubmitLaterMarksTheReturnAndTheClientFiled)
{
    std::string data;
    Misc::GetClientDataPath(data);
    NewReturn();
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USWEFOPTIONS"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    Enter("USWEFOPTIONS", "Fed", "X");
    Enter("USWTPINFO", "TaxpayerFName", "Ann");
    Enter("USWTPINFO", "TaxpayerLName", "Filer");
    Enter("USWTPINFO", "TaxpayerSSN", "123-45-6789");
    const std::string saved = (fs::path(data) / "Ann.qa6").string();
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("", {saved});
        Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE_AS);
        Pump();
    }
    Tax::ClientRec before;
    ASSERT_TRUE(Tax::CreateClientListData("SubmitLaterInPractice")->accessSingleClient(saved, before))
        << "the saved return is the practice's client";
    EXPECT_FALSE(before.getFedEfiled());

    app->Views().GotoInterviewQuestion("IV_USSTEP7", "Submit");
    ASSERT_EQ(Shown(), "IV_USSTEP7_SUBMIT");
    // The e-file check passed on the way here.
    ModuleAccess::SetFieldValue(theModuleManager.GetFederalModule(), "EFAlerted", 0, 0);
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("then choose Submit Client E-files.", platform::IDOK);
        ProgramEfile::OnPageButton(*app, *Interview(), "IDC_TRANSEFFILELATER", "");
        ASSERT_EQ(prompts.Pending(), 0u);
    }
    std::string send = data + "SEND";
    ASSERT_TRUE(fs::exists(send) && !fs::is_empty(send)) << "the e-file waits in " << send;
    CTaxModule* federal = theModuleManager.GetFederalModule();
    EXPECT_EQ(federal->GetNamedInt("EFiledFinal"), 1);
    char today[16] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(today, sizeof today, "%m/%d/%Y", &local);
    EXPECT_EQ(std::string(federal->GetNamedTextString("DateEFiled").c_str()), today);
    Tax::ClientRec after;
    ASSERT_TRUE(Tax::CreateClientListData("SubmitLaterInPractice")->accessSingleClient(saved, after));
    EXPECT_TRUE(after.getFedEfiled());
    EXPECT_FALSE(after.getStateEfiled());
    EXPECT_EQ(after.getDateLastClickedSubmit(), today);
    EXPECT_EQ(after.getRefundEFiled(), federal->GetNamedAmount("RefundOwe"));
}

}  // namespace
