// The form copies interview pages reach, on the real main window over the
// stand-in 1040 modules, offscreen: the "Quick entry" button and a page
// link naming quick entry open the forms' quick entry on their copy, the
// associated-form link opens the page's copy in the forms view, a print
// link prints its copy through the print dialog, and a help page's
// preparer-report link runs the report.
#include <gtest/gtest.h>

#include <string>

#include "app/core/CTaxApp.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "forms/quickentry/CQuickEntry.h"
#include "help/center/HelpCenter.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "print/view/CTaxPrinterDlg.h"
#include "reports/ui/CReportDlg.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

bool SameCopy(const FormRec& a, const FormRec& b)
{
    return a.moduleIndex == b.moduleIndex && a.formId == b.formId && a.copyNumber == b.copyNumber;
}

class PageFormsInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }

    static IFormManager* Federal() { return theModuleManager.GetFederalModule()->GetFormManager(); }
    // A new W-2 copy of the federal module: its form id and copy number.
    static FormRec NewW2()
    {
        const std::uint16_t id = Federal()->GetFormId("USDW2");
        ICalcForm* copy = Federal()->AddFormCopy(id, CalcModule::AddCopyMode::New, nullptr);
        return copy != nullptr ? FormRec{1, 0, id, copy->GetCopyNumber(), 0} : FormRec{};
    }
    void StartReturn()
    {
        NewReturn();
        ASSERT_NE(Interview(), nullptr);
        ASSERT_NE(Interview()->ViewFormRec().formId, 0) << "the first question shows a form";
    }
};

// The button opens quick entry on the page's own copy and the interview
// then goes on; a "NEWFRM:" or "REVIEWFRM:" link with QUICKENTRY opens it on
// the copy the link names and the interview stays on its question.
TEST_F(PageFormsInProgram, QuickEntryButtonAndLinksOpenQuickEntryOnTheirCopy)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn());
    const FormRec page = Interview()->ViewFormRec();
    const std::string before = Shown();
    {
        FormRec shown;
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CQuickEntry>(platform::IDCANCEL, [&](CQuickEntry& dialog) { shown = dialog.m_form; });
        TestSupport::PromptScript noMessage;
        Interview()->OnHtmlButton("IDC_OPENFORM", "");
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_TRUE(SameCopy(shown, page)) << shown.formId << "/" << shown.copyNumber;
        EXPECT_TRUE(noMessage.Prompts().empty()) << noMessage.Prompts().front().text;
    }
    ASSERT_NE(Interview(), nullptr);
    EXPECT_NE(Shown(), before) << "the interview went on to the next question";

    const FormRec w2 = NewW2();
    ASSERT_NE(w2.formId, 0);
    const std::string linked = ":" + std::to_string(w2.formId) + ":" + std::to_string(w2.copyNumber) + ":quickentry";
    for (const std::string& link : {"NEWFRM" + linked, "reviewfrm" + linked}) {
        SCOPED_TRACE(link);
        const std::string question = Shown();
        FormRec shown;
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CQuickEntry>(platform::IDCANCEL, [&](CQuickEntry& dialog) { shown = dialog.m_form; });
        TestSupport::PromptScript noMessage;
        EXPECT_EQ(Interview()->OnPageLink(link), 1);
        Pump();
        EXPECT_EQ(dialogs.Pending(), 0u);
        EXPECT_TRUE(SameCopy(shown, FormRec{Interview()->ViewFormRec().moduleIndex, 0, w2.formId, w2.copyNumber, 0}));
        EXPECT_EQ(Shown(), question) << "the page stays, refreshed";
        EXPECT_TRUE(noMessage.Prompts().empty());
    }
}

// "LoadAssocForm" keeps the page's copy as the forms tree's place and the
// main window opens it in the forms view.
TEST_F(PageFormsInProgram, AssociatedFormLinkOpensThePagesCopyInTheFormsView)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn());
    const FormRec page = Interview()->ViewFormRec();
    TestSupport::PromptScript noMessage;
    Interview()->OnPageLink("loadassocform");
    Pump();
    EXPECT_TRUE(noMessage.Prompts().empty());
    EXPECT_EQ(app->GetProfileInt("FORMSTREE", "ExpForm", 0), page.formId);
    EXPECT_EQ(app->GetProfileInt("FORMSTREE", "ExpCopy", 0), page.copyNumber);
    ASSERT_TRUE(app->Views().IsFormsViewActive());
    platform::ui::View* forms = app->Views().GetActiveView();
    ASSERT_NE(forms, nullptr);
    const FormRec shown = app->Program().Views().ShownForm(*forms);
    EXPECT_TRUE(SameCopy(shown, page)) << shown.formId << "/" << shown.copyNumber;
}

// "PRINTFRM:id:copy" prints that copy of the page's module through the
// print dialog; a copy the return does not have prints nothing.
TEST_F(PageFormsInProgram, PrintFormLinkPrintsItsCopy)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn());
    const FormRec w2 = NewW2();
    ASSERT_NE(w2.formId, 0);
    {
        std::string title;
        const auto printDialog = TestSupport::AnswerModal<CTaxPrinterDlg>([&](CTaxPrinterDlg& dialog) {
            title = dialog.windowTitle().toStdString();
            dialog.reject();
        });
        EXPECT_EQ(Interview()->OnPageLink("PRINTFRM:" + std::to_string(w2.formId) + ":" + std::to_string(w2.copyNumber)), 1);
        Pump();
        EXPECT_TRUE(printDialog.Answered()) << "the print dialog was shown";
        EXPECT_NE(title.find("W-2"), std::string::npos) << title;
    }
    const auto printDialog = TestSupport::AnswerModal<CTaxPrinterDlg>([](CTaxPrinterDlg& dialog) { dialog.reject(); });
    TestSupport::PromptScript noMessage;
    EXPECT_EQ(Interview()->OnPageLink("PRINTFRM:" + std::to_string(w2.formId) + ":99"), 1);
    EXPECT_EQ(Interview()->OnPageLink("printfrm:0:1"), 1);
    Pump();
    EXPECT_FALSE(printDialog.Answered()) << "a copy the return lacks prints nothing";
    EXPECT_TRUE(noMessage.Prompts().empty());
}

// A help page's "prepfeature:" link runs the practice report it names in
// the report dialog; a name of no report shows nothing.
TEST_F(PageFormsInProgram, PreparerReportLinksRunTheirReport)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn());
    struct Case {
        const char* link;
        int report;
    };
    const Case cases[] = {
        {"prepfeature:report_agi", 8},
        {"prepfeature:REPORT_Mailing", 12},
        {"prepfeature:report_paidbilling", 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        int shown = 0;
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<Reports::CReportDlg>(platform::IDCANCEL,
                                                [&](Reports::CReportDlg& dialog) { shown = dialog.ReportId(); });
        TestSupport::PromptScript noMessage;
        HelpCenter::HandleHelpLink(c.link);
        Pump();
        EXPECT_EQ(shown, c.report);
        EXPECT_TRUE(noMessage.Prompts().empty());
    }
    TestSupport::DialogScript none;
    TestSupport::PromptScript noMessage;
    HelpCenter::HandleHelpLink("prepfeature:report_nothing");
    Pump();
    EXPECT_TRUE(noMessage.Prompts().empty());
}

// The page's delete-form button asks its own question about the question's
// copy (it used to ask the forms explorer's): No keeps the copy, Yes deletes
// it and the question shows again.
TEST_F(PageFormsInProgram, DeleteFormButtonAsksAboutThisCopyAndDeletesItOnYes)
{
    ASSERT_NO_FATAL_FAILURE(StartReturn());
    ASSERT_TRUE(app->Views().GotoInterviewQuestion("IV_USInterview", "W2Entry"));
    Pump();
    ASSERT_NE(Interview(), nullptr);
    const FormRec page = Interview()->ViewFormRec();
    ASSERT_EQ(page.formId, Federal()->GetFormId("USDW2")) << "the W-2 page works on a W-2 copy";
    ASSERT_NE(Federal()->GetFormCopy(page.formId, page.copyNumber), nullptr);
    struct Case {
        int answer;
        bool deleted;
    };
    for (const Case c : {Case{platform::IDNO, false}, Case{platform::IDYES, true}}) {
        SCOPED_TRACE(c.deleted ? "Yes" : "No");
        TestSupport::PromptScript prompts;
        prompts.Expect("Are you sure you want to delete this copy?", c.answer);
        Interview()->OnHtmlButton("idc_deleteform", "");
        Pump();
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts().front().text, "Are you sure you want to delete this copy?");
        const unsigned int asked = platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2;
        EXPECT_EQ(prompts.Prompts().front().style & asked, asked) << "Yes or No, No the default";
        EXPECT_EQ(Federal()->GetFormCopy(page.formId, page.copyNumber) == nullptr, c.deleted);
        ASSERT_NE(Interview(), nullptr) << "the interview stays";
    }
}

}  // namespace
