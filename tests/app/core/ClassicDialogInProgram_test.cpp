// The interview-style HTML dialogs in the running program: the real main
// window over the stand-in 1040, offscreen, with the web engine. The
// program gives these dialogs the classic page browser, whose page shows
// the open return's values, and an amount typed into it is stored, the
// return recalculated and marked modified.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <sstream>

#include "html/browser/CTaxIVBrowserDlg.h"
#include "interview/pages/classic/CTaxIVBrowser.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"

namespace {

class ClassicDialogInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    // Runs before the first test's fixture is built, because Qt widgets need an application object
    // to exist first.
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
};

std::string PageBody()
{
    // A file that cannot be opened gives empty text and no error here; the test would then fail
    // later, when the page lacks its inputs.
    std::ifstream in(QUORIN_CLASSIC_PAGES "/W2Classic.htm", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(ClassicDialogInProgram, AnInterviewDialogsPageShowsTheReturnAndStoresWhatIsTyped)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    ASSERT_NE(nullptr, forms->AddFormCopy(forms->GetFormId("USDW2"), CalcModule::AddCopyMode::New, nullptr));
    Enter("USDW2", "EmpName", "Acme Tools");
    // Adding the form and entering the name are edits too. Clearing the flag here means the check
    // at the end can only be met by what happens in the dialog.
    app->GetActiveDocument()->SetModifiedFlag(false);

    CTaxIVBrowserDlg dialog(Frame());
    dialog.m_strHtml = "<html><body></body></html>";
    ASSERT_TRUE(dialog.Create());
    auto* browser = dynamic_cast<CTaxIVBrowser*>(dialog.GetBrowser());
    ASSERT_NE(browser, nullptr) << "the program installs the classic page browser";

    FormRec rec;
    rec.moduleIndex = 1;
    rec.formId = forms->GetFormId("USDW2");
    // The form's position in the list and its copy number are separate things, so the number is
    // asked of the first copy instead of assumed.
    rec.copyNumber = forms->GetFormCopyAt(rec.formId, 1)->GetCopyNumber();
    // Connected before the page is loaded, so the signal cannot be missed. The values arrive after
    // the load, and reading the input sooner could find it empty.
    QSignalSpy applied(browser, &CTaxIVBrowser::valuesApplied);
    Classic::PageSettings settings;
    settings.dialogPage = true;
    browser->LoadClassicPage(PageBody(), rec, nullptr, settings);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return applied.count() > 0; }));
    EXPECT_EQ("Acme Tools",
              BrowserTest::RunScript(*browser, "document.getElementById('USDW2.EmpName,1').value").toString().toStdString());

    // The user works in the dialog: it is the active window.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QWidget* target = nullptr;
    // Key events have to reach the web engine's inner widget, which is found as the focus proxy of
    // one of the browser's children; sent to the browser itself they might not reach the page.
    for (QWidget* child : browser->findChildren<QWidget*>())
        if (child->focusProxy() != nullptr) target = child->focusProxy();
    ASSERT_NE(target, nullptr);
    target->setFocus();
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return BrowserTest::RunScript(*browser, "document.hasFocus()").toBool(); }));
    BrowserTest::RunScript(*browser, "(function(){var e=document.getElementById('USDW2.Wages,1');e.focus();return '';})()");
    // The page reports its focus asynchronously, so typing waits until the browser knows which
    // input has it.
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return browser->GetPageState().focused.id == "USDW2.Wages,1"; }));
    QTest::keyClicks(target, "31000");
    // Leaving the input is what hands over the typed amount.
    QTest::keyClick(target, Qt::Key_Tab);
    // The amount is typed on the W-2 but read from the 1040, so 31000 appears there only after it
    // was stored and the return recalculated. That does not happen within the key press, hence the
    // wait.
    ASSERT_TRUE(BrowserTest::WaitFor([&] {
        return std::string(FormLocator(&theModuleManager, "USF1040", 1, true).GetText("Wages", 0).c_str()) == "31000";
    }));
    EXPECT_TRUE(app->GetActiveDocument()->IsModified()) << "the page's entry marks the return modified";
}

}  // namespace
