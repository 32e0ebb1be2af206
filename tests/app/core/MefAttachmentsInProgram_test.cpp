// The MeF attachment manager in the running program: the ready-to-file
// page's button on the real main window opens it, with the web engine,
// offscreen; New York's PDF added on its page is kept in the return and
// listed.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <string>

#include "efileui/attachments/MefAttachmentsDlg.h"
#include "foundation/constants/CommandIds.h"
#include "interview/pages/navigation/SiteMap.h"
#include "interview/pages/sitemap/CTopicListDlg.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "online/http/ServerMode.h"
#include "platform/core/FileOps.h"
#include "platform/ui/MenuResources.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/FakeServer.h"

namespace {

namespace fs = std::filesystem;

// Runs the real main window up to the ready-to-file page and checks what its attachment manager
// button does to the return and to the interview. The fixture points the web services at a local
// fake, and OnReadyToFile builds the return the tests start from, so it has to run first. Each
// test registers its answer to the modal dialog before the click that opens it, because the dialog
// is answered while events are pumped. The manager's page is read and operated by scripts run in
// its named frames, and the question shown afterwards tells whether the interview moved on.
class MefAttachmentsInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void SetUp() override
    {
        InterviewProgram::SetUp();
        // A skip inside the base SetUp only returns from that function, so this override has to
        // stop by itself before it uses the program.
        if (IsSkipped()) return;
        // The filing pages' services (a state's e-file checks among them)
        // answer from a fake on 127.0.0.1.
        services.SetFallback(TestSupport::FakeReply::Json("{}"));
        for (int id = 1; id < 100; ++id)
            app->WriteProfileString("SERVICEADDRESS", std::to_string(id).c_str(), services.BaseUrl());
        // The addresses were written after the base SetUp, so the shared instance must read again
        // or it could go on with what it read earlier.
        ServerMode::instance().readAgain();
    }
    void TearDown() override
    {
        InterviewProgram::TearDown();
        // Read once more after the base has torn down, so that the shared instance does not carry
        // this fixture's settings into the next test. GoogleTest calls TearDown after a skipped
        // SetUp too.
        ServerMode::instance().readAgain();
    }

    std::string PageScript(CTaxBrowser& browser, const std::string& script)
    {
        return BrowserTest::RunScript(browser, QString::fromStdString(script)).toString().toStdString();
    }
    bool WaitForPages(int count)
    {
        // The count is the browser's total, not the number of further loads: with 3 pages loaded,
        // a caller waits for 4. Interview() must not be null here.
        return BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->PagesLoaded() >= count; }, 30000);
    }
    // The text of a frame of the attachment manager's page.
    std::string FrameText(CTaxBrowser& browser, const char* frame)
    {
        // A frame that is missing or has no body yet gives an empty text instead of a script
        // error, so callers can poll while the page is still loading.
        return PageScript(browser, std::string("(function(){var f=document.getElementById('") + frame +
                                       "');var d=f&&f.contentWindow.document;"
                                       "return d&&d.body?d.body.innerText:'';})()");
    }
    // As a member the fake exists before SetUp asks for its address and outlives TearDown.
    TestSupport::FakeServer services{TestSupport::FakeServer::Https};

    // A 1040 saved in `folder`, e-filed with New York, which needs one
    // statement, on the ready-to-file page.
    void OnReadyToFile()
    {
        NewReturn();
        ASSERT_NE(Interview(), nullptr);
        ASSERT_TRUE(WaitForPages(1));
        folder = TestSupport::MakeTempDir("mefreturn");
        ASSERT_TRUE(app->GetActiveDocument()->DoSave((folder / "Filer.qa6").string()));
        theModuleManager.FindModule("NY")->SetActive(1);
        IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
        ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USWEFOPTIONS"), CalcModule::AddCopyMode::New, nullptr), nullptr);
        Enter("USWEFOPTIONS", "Fed", "X");
        Enter("USWEFOPTIONS", "NY", "X");
        ICalcField* required =
            theModuleManager.FindModule("NY")->GetFormManager()->GetNameValuePair("RequiredAttachments");
        ASSERT_NE(required, nullptr);
        // The parts are separated by semicolons. The first test meets them again: NYD1 in the
        // manager's list, NYSTMT in the data key and in CurrentAttachments.
        required->SetText("NYD1;NYSTMT;New York statement;Attach the signed statement");
        required->Commit();
        forms->RecalculateAll();
        // Taken before the navigation: a count taken afterwards could already include the new
        // page, and the wait would be for one that never comes.
        const int before = Interview()->PageHost().Browser()->PagesLoaded();
        app->Views().GotoInterviewQuestion("IV_USSTEP7", "ReadyToFile");
        ASSERT_TRUE(WaitForPages(before + 1));
        ASSERT_EQ(AsciiUpper(Interview()->GetShownQuestion()), "IV_USSTEP7_READYTOFILE");
    }
    fs::path folder;

    // Opens the manager from the page and closes it with nothing attached;
    // whether the interview left the page.
    bool MovedOnAfterClosingEmpty()
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<MefAttachmentsDlg>(platform::IDCANCEL);
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failed
        // click the wait below therefore still runs to its limit.
        EXPECT_TRUE(BrowserTest::ClickElementByName(*Interview()->PageHost().Browser(), "IDC_SHOWATTACHMENTSMANAGER"));
        EXPECT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 60000)) << "no manager opened";
        Pump();
        return AsciiUpper(Interview()->GetShownQuestion()) != "IV_USSTEP7_READYTOFILE";
    }

    // Runs a statement in a frame of the attachment manager's page.
    void InFrame(CTaxBrowser& browser, const char* frame, const std::string& statement)
    {
        // The statement sees the frame's document as d and needs no closing semicolon. Unlike
        // FrameText this has no guard for a missing frame, so callers check the effect afterwards.
        PageScript(browser, std::string("(function(){var d=document.getElementById('") + frame +
                                "').contentWindow.document;" + statement + ";return '';})()");
    }
};

TEST_F(MefAttachmentsInProgram, TheReadyToFileButtonOpensTheManagerWhereAnAddedPdfIsListed)
{
    // An ASSERT that fails in the helper only leaves the helper; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(OnReadyToFile());
    const std::string pdf = (folder / "statement.pdf").string();
    ASSERT_TRUE(platform::WriteFileAtomically(pdf, "%PDF-1.4\n% a statement\n"));

    TestSupport::DialogScript dialogs;
    std::string listed, afterAdd;
    // The steps below run while the manager is open, and Cancel is its answer afterwards. The
    // checks at the end thus show that Finish alone keeps the PDF.
    dialogs.ExpectType<MefAttachmentsDlg>(platform::IDCANCEL, [&](MefAttachmentsDlg& dialog) {
        // Set before show(), since Qt does not apply a new modality to a window that is already
        // visible.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        CTaxBrowser& page = *dialog.GetBrowser();
        // A failed ASSERT in here leaves only the lambda; the texts then stay empty and the checks
        // after the dialog fail too.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return PageScript(page, "attMan.ready ? '1' : ''") == "1"; }, 30000))
            << "the page never read its data frame";
        listed = FrameText(page, "Initial");

        // Add on the required row, the file typed in, Finish.
        InFrame(page, "Initial", "d.querySelector('#required-table .add-link').click()");
        // click() runs the page's handlers before it returns, so the panel's display can be read
        // without waiting.
        ASSERT_EQ(PageScript(page, "document.getElementById('AddRequired').style.display"), "block");
        InFrame(page, "AddRequired",
                "d.getElementById('from-file').checked=true;d.getElementById('file-path').value=" +
                    std::string("'") + pdf + "'");
        InFrame(page, "AddRequired", "d.getElementById('finish-button').click()");
        // The word View in the list is taken as the sign that the added file has arrived; on a
        // timeout the list and the data frame are printed.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return FrameText(page, "Initial").find("View") != std::string::npos; },
                                         30000))
            << FrameText(page, "Initial") << "\n"
            << PageScript(page, "document.getElementById('dataFrame').contentWindow.document.body.innerHTML");
        afterAdd = FrameText(page, "Initial");
        dialog.hide();
    });
    ASSERT_TRUE(BrowserTest::ClickElementByName(*Interview()->PageHost().Browser(), "IDC_SHOWATTACHMENTSMANAGER"));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 60000)) << "no attachment manager opened";
    Pump();

    EXPECT_NE(listed.find("Required Attachments"), std::string::npos) << listed;
    EXPECT_NE(listed.find("New York"), std::string::npos) << listed;
    EXPECT_NE(listed.find("NYD1"), std::string::npos) << listed;
    EXPECT_NE(listed.find("Add"), std::string::npos) << listed;
    EXPECT_NE(afterAdd.find("Delete"), std::string::npos) << afterAdd;
    EXPECT_TRUE(theDataManager.KeyExists("EFATTACH_NY_0_NYSTMT")) << "the PDF is kept in the return";
    // A comma follows the entry even when it is the only one.
    EXPECT_EQ(theModuleManager.FindModule("NY")->GetNamedTextString("CurrentAttachments"), "NYSTMT,");
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return AsciiUpper(Interview()->GetShownQuestion()) != "IV_USSTEP7_READYTOFILE"; }))
        << "with a document attached the interview goes on";
}

// Closed with nothing attached, the manager's page moves on until a topic of
// the site map was opened with the interview on screen; from then on it
// stays, for the user to attach what is missing.
TEST_F(MefAttachmentsInProgram, ClosedEmptyItMovesOnUntilTheSiteMapWasUsedFromTheInterview)
{
    // The flag belongs to the process, not to the fixture, so an earlier test could have set it
    // and made the first half meaningless.
    ASSERT_FALSE(SiteMap::InterviewViewSeen()) << "a test before this one opened a site-map topic";
    ASSERT_NO_FATAL_FAILURE(OnReadyToFile());
    EXPECT_TRUE(MovedOnAfterClosingEmpty()) << "before the site map was used the page moves on";

    // Return > Site Map and Topic List, a topic picked.
    TestSupport::DialogScript topics;
    topics.ExpectType<CTopicListDlg>(platform::IDOK, [](CTopicListDlg& dialog) {
        auto* federal = static_cast<QTreeWidget*>(dialog.Tabs()->widget(0));
        // Recursive, because the topic may lie below a top-level item of the tree.
        const auto found = federal->findItems("Filing Status", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        federal->setCurrentItem(found.first());
    });
    QAction* siteMap = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::TopicList);
    ASSERT_NE(siteMap, nullptr);
    siteMap->trigger();
    Pump();
    ASSERT_EQ(topics.Pending(), 0u);
    EXPECT_TRUE(SiteMap::InterviewViewSeen());

    // The picked topic took the interview elsewhere, so the page is opened again before the same
    // helper is expected to give the opposite result.
    const int before = Interview()->PageHost().Browser()->PagesLoaded();
    app->Views().GotoInterviewQuestion("IV_USSTEP7", "ReadyToFile");
    ASSERT_TRUE(WaitForPages(before + 1));
    EXPECT_FALSE(MovedOnAfterClosingEmpty()) << "with nothing attached the page stays";
}

}  // namespace
