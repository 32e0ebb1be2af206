// The interview pages in the running program: the real main window with the
// program's classes, the stand-in 1040 modules and the web engine, offscreen.
// A new return shows its first question as a page the user types into; the
// page's Continue moves on; the step bar shows the state tabs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <QPointer>
#include <QCoreApplication>
#include <QDate>
#include <QScreen>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QWheelEvent>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/core/CTaxApp.h"
#include "app/core/NavigationHistory.h"
#include "app/program/ProgramClasses.h"
#include "app/core/StartupObjects.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "document/taxdoc/CTaxDoc.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/pages/navigation/CBookmarkMgr.h"
#include "interview/pages/qrml/BookmarkDlg.h"
#include "interview/pages/qrml/QRMLInterview.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/access/FormLocator.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/KeyLocks.h"
#include "platform/ui/MenuResources.h"
#include "platform/ui/StandardIds.h"
#include "practice/services/PreparerData.h"
#include "print/view/PrinterPort.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "view/controls/CCalendarWnd.h"
#include "view/controls/CDIBButton.h"
#include "forms/details/CDetailsDlg.h"
#include "forms/explorer/CExpBar.h"
#include "forms/explorer/CFormsTreeCtrl.h"
#include "forms/explorer/CFormsTreeView.h"
#include "app/frame/CFormsSplitterView.h"
#include "forms/details/FieldDetails.h"
#include "forms/window/CTaxDetailsWnd.h"
#include "forms/window/CFormWnd.h"
#include "help/navpane/CHelpNavView.h"
#include "forms/overrides/OverrideRules.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The menu item's state as the frame's routing gives it.
bool MenuEnabled(CMainFrame& frame, int command)
{
    platform::ui::CmdUI ui(static_cast<platform::ui::CommandId>(command));
    frame.OnCmdMsg(static_cast<platform::ui::CommandId>(command), platform::ui::CmdCode::UpdateUI, &ui);
    return ui.IsEnabled();
}

class InterviewPagesInTheProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    // Waits until the shell shows its n-th question page.
    bool WaitForPage(int count)
    {
        return BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->PagesLoaded() >= count; }, 30000);
    }
    std::string PageScript(const std::string& script)
    {
        return BrowserTest::RunScript(*Interview()->PageHost().Browser(), QString::fromStdString(script)).toString().toStdString();
    }
    std::string ElementId(const char* form, const char* field)
    {
        IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
        const std::uint16_t formId = forms->GetFormId(form);
        ICalcForm* copy = forms->GetFormCopyAt(formId, 1);
        return "FTXT_FEDERAL_" + std::to_string(formId) + "_" + std::to_string(copy->GetCopyNumber()) + "_" +
               std::to_string(forms->GetFieldId(formId, field, 0));
    }
    // The widget of the engine that takes the page's keys, as the user's do.
    QWidget* PageKeyTarget()
    {
        QWidget* target = nullptr;
        for (QWidget* child : Interview()->PageHost().Browser()->findChildren<QWidget*>())
            if (child->focusProxy() != nullptr) target = child->focusProxy();
        return target;
    }
    // A click of the user's on a page element, in the middle of it.
    void ClickElement(const std::string& id)
    {
        const std::string centre =
            PageScript("(function(){var e=document.getElementById('" + id + "');if(!e)return '';e.scrollIntoView();"
                       "var r=e.getBoundingClientRect();return Math.round(r.left+r.width/2)+' '+Math.round(r.top+r.height/2);})()");
        ASSERT_FALSE(centre.empty()) << "no element " << id;
        QWidget* target = PageKeyTarget();
        ASSERT_NE(target, nullptr);
        const std::size_t blank = centre.find(' ');
        QTest::mouseClick(target, Qt::LeftButton, {},
                          QPoint(std::stoi(centre.substr(0, blank)), std::stoi(centre.substr(blank + 1))));
    }
    // The user opens a menu of the menu bar and clicks its item.
    void ChooseFromMenu(const char* menuText, int command)
    {
        QMenuBar* bar = Frame()->menuBar();
        QAction* menuItem = nullptr;
        for (QAction* action : bar->actions())
            if (action->text() == menuText) menuItem = action;
        ASSERT_NE(menuItem, nullptr) << menuText;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menuItem).center());
        QMenu* menu = menuItem->menu();
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return menu->isVisible(); }));
        QAction* item = platform::ui::MenuResources::FindCommand(*bar, command);
        ASSERT_NE(item, nullptr) << command;
        ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return !menu->isVisible(); }));
        // The main window is active again once the menu closed (offscreen
        // has no window manager to do it).
        Frame()->activateWindow();
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Frame()->isActiveWindow(); }));
    }
    // A new return on the W-2 page, which makes the return's first W-2.
    bool OpenW2Page()
    {
        NewReturn();
        return Interview() != nullptr && WaitForPage(1) && app->Views().GotoInterviewQuestion("IV_USInterview", "W2Entry") &&
               WaitForPage(2);
    }
    // The page's element id of a field of the first W-2.
    std::string W2ElementId(const char* field)
    {
        IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
        const std::uint16_t w2 = forms->GetFormId("USDW2");
        ICalcForm* copy = forms->GetFormCopyAt(w2, 1);
        if (copy == nullptr) return {};
        return "FTXT_FEDERAL_" + std::to_string(w2) + "_" + std::to_string(copy->GetCopyNumber()) + "_" +
               std::to_string(forms->GetFieldId(w2, field, 0));
    }
    std::string Text(const char* form, const char* field)
    {
        ICalcField* value = FormLocator(&theModuleManager, form, 1, false).GetField(field, 0);
        char text[128] = {};
        if (value != nullptr) value->GetText(text, sizeof text);
        return text;
    }

};

TEST_F(InterviewPagesInTheProgram, ANewReturnShowsItsFirstQuestionAsAPageAndContinueMovesOn)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_NE(Interview()->PageHost().Browser(), nullptr) << "the question shows in the page browser";
    ASSERT_TRUE(WaitForPage(1));
    const std::string first = ElementId("USWTPINFO", "TaxpayerFName");
    EXPECT_EQ("INPUT", PageScript("(function(){var e=document.getElementById('" + first +
                                  "');return e?e.tagName:'';})()"));
    EXPECT_EQ("Let's start with you", PageScript("document.querySelector('#question-content qr-title').textContent"));

    // The user types a name into the field and presses the page's Continue.
    PageScript("document.getElementById('" + first + "').focus();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == first; }));
    // Keys go to the engine's widget under the browser's view, as the user's do.
    QWidget* target = PageKeyTarget();
    ASSERT_NE(target, nullptr);
    QTest::keyClicks(target, "Robin");
    ASSERT_TRUE(BrowserTest::WaitFor([&] {
        return PageScript("document.getElementById('" + first + "').value") == "Robin";
    }));
    PageScript("document.getElementById('CONTINUE').click();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Shown() == "IV_USINTERVIEW_ADDRESS"; }));
    EXPECT_EQ("Robin", Text("USWTPINFO", "TaxpayerFName"));
    ASSERT_TRUE(WaitForPage(2));
    EXPECT_EQ("Where do you live?", PageScript("document.querySelector('#question-content qr-title').textContent"));

    // Back shows the first question again with the name in its field.
    PageScript("document.getElementById('BACK').click();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Shown() == "IV_USINTERVIEW_STEP1"; }));
    ASSERT_TRUE(WaitForPage(3));
    EXPECT_EQ("Robin", PageScript("document.getElementById('" + first + "').value"));
}

TEST_F(InterviewPagesInTheProgram, SavingAReturnKeepsItsNavigationHistory)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_TRUE(Interview()->Continue());
    ASSERT_EQ("IV_USINTERVIEW_ADDRESS", Shown());
    auto* document = dynamic_cast<CTaxDoc*>(Interview()->GetDocument());
    ASSERT_NE(document, nullptr);
    const std::string path = (TestSupport::MakeTempDir("returns") / "History.q16").string();
    ASSERT_TRUE(document->OnSaveDocument(path));
    std::vector<unsigned char> blob;
    ASSERT_EQ(1, theDataManager.GetData(Tax::xstring(NavigationHistory::kHistoryKey), blob));
    std::vector<stQuestion> entries;
    ASSERT_TRUE(NavigationHistory::Parse(blob, entries));
    ASSERT_EQ(2u, entries.size());
    // The scripts' jumps name their targets upper-cased.
    EXPECT_EQ("IV_USINTERVIEW_STEP1", AsciiUpper(entries[0].FullName()));
    EXPECT_EQ("IV_USINTERVIEW_ADDRESS", AsciiUpper(entries[1].FullName()));
}

TEST_F(InterviewPagesInTheProgram, TheStateStepHasATabForAnActiveState)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    CTaxModule* ca = theModuleManager.FindModule("CA");
    ASSERT_NE(ca, nullptr);
    ca->SetActive(1);
    stQuestion request = MakeQuestionRequest("IV_CACalifornia", "Topics");
    Interview()->SendMessage(WindowMessage::StartQuestion, 0, reinterpret_cast<platform::ui::LPARAM>(&request));
    Pump();
    EXPECT_EQ("IV_CACALIFORNIA_TOPICS", Shown());
    EXPECT_EQ(4, Interview()->StepBar().CurrentStep());
    EXPECT_EQ(std::vector<std::string>{"California"}, Interview()->StepBar().SubStepCaptions());
    EXPECT_EQ(0, Interview()->StepBar().CurrentSubStep());
}

TEST_F(InterviewPagesInTheProgram, ADetailsLinkOnAPageOpensTheFormsDetailsDialog)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    const std::uint16_t w2 = forms->GetFormId("USDW2");
    ICalcForm* copy = forms->AddFormCopy(w2, 0, nullptr);
    ASSERT_NE(copy, nullptr);
    DetailsRequest request;
    request.field.moduleIndex = 1;
    request.field.formId = w2;
    request.field.copyNumber = copy->GetCopyNumber();
    request.field.fieldId = forms->GetFieldId(w2, "Wages", 0);
    request.amount = true;

    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CDetailsBrowserDlg>(platform::IDCANCEL);
    TestSupport::PromptScript prompts;
    prompts.Expect("Are you sure you want to close this window?", platform::IDOK);
    Interview()->PageHost().ShowDetails(request);
    // The dialog opens after the page's call has returned.
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 30000));
}

TEST_F(InterviewPagesInTheProgram, ABookmarkSetOnAPageIsListedInTheDialogAndFollowed)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_TRUE(WaitForPage(1));
    stQuestion extension = MakeQuestionRequest("IV_USExtension", "FileFEDERAL");
    Interview()->SendMessage(WindowMessage::StartQuestion, 0, reinterpret_cast<platform::ui::LPARAM>(&extension));
    ASSERT_TRUE(WaitForPage(2));
    const char* star = "document.querySelector('#question-content [id^=bkBtn]')";
    ASSERT_EQ("bkBtn", PageScript(std::string("(function(){var b=") + star + ";return b?b.id:'';})()"))
        << "a question that may be bookmarked shows the star without a slot";

    // The star stores the bookmark under the question's title.
    PageScript(std::string(star) + ".click();'';");
    CBookmarkMgr bookmarks(theModuleManager, theInterviewManager);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return bookmarks.CountBookmarks() == 1; }));
    BookmarkRecord record;
    ASSERT_TRUE(bookmarks.ReadBookmark(1, record));
    EXPECT_EQ("Need more time to file", record.name);
    EXPECT_EQ("IV_USExtension_FileFEDERAL", record.location);
    EXPECT_TRUE(Interview()->GetDocument()->IsModified());

    // Elsewhere in the interview, the Return menu's command lists it; its
    // link leads back to the question and closes the dialog.
    stQuestion first = MakeQuestionRequest("IV_USInterview", "Step1");
    Interview()->SendMessage(WindowMessage::StartQuestion, 0, reinterpret_cast<platform::ui::LPARAM>(&first));
    ASSERT_EQ("IV_USINTERVIEW_STEP1", Shown());
    QAction* command = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), ProgramCommand::Bookmarks);
    ASSERT_NE(command, nullptr) << "the Return menu offers the bookmarks";
    std::string listed;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<BookmarkDlg>(platform::IDCANCEL, [&](BookmarkDlg& dialog) {
        const auto script = [&](const char* text) {
            return BrowserTest::RunScript(*dialog.Browser(), QString::fromUtf8(text)).toString().toStdString();
        };
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return !script("(function(){var a=document.querySelector('#bookmarks a');"
                                                              "return a?a.textContent:'';})()").empty(); }, 30000));
        listed = script("document.querySelector('#bookmarks a').textContent");
        script("document.querySelector('#bookmarks a').click();'';");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialog.Result() == platform::IDOK; }));
    });
    command->trigger();
    Pump();
    EXPECT_EQ(0u, dialogs.Pending());
    EXPECT_EQ("Need more time to file", listed);
    EXPECT_EQ("IV_USEXTENSION_FILEFEDERAL", Shown());
    ASSERT_TRUE(WaitForPage(4));
    EXPECT_EQ("bkBtn1", PageScript(std::string("(function(){var b=") + star + ";return b?b.id:'';})()"))
        << "the bookmarked question shows its star pressed";
}

TEST_F(InterviewPagesInTheProgram, GoBackAndGoForwardReopenTheHistoryEntries)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_TRUE(Interview()->Continue());
    ASSERT_EQ("IV_USINTERVIEW_ADDRESS", Shown());
    const int position = theInterviewManager.GetHistoryPosition();
    const int count = theInterviewManager.GetHistoryCount();

    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::GoBack);
    Pump();
    EXPECT_EQ("IV_USINTERVIEW_STEP1", Shown());
    EXPECT_EQ(position - 1, theInterviewManager.GetHistoryPosition());
    EXPECT_EQ(count, theInterviewManager.GetHistoryCount()) << "a move records no new entry";

    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::GoForward);
    Pump();
    EXPECT_EQ("IV_USINTERVIEW_ADDRESS", Shown());
    EXPECT_EQ(position, theInterviewManager.GetHistoryPosition());

    // Nothing lies beyond the newest entry.
    EXPECT_FALSE(app->History().MoveInHistory(true));
    EXPECT_EQ("IV_USINTERVIEW_ADDRESS", Shown());

    // A form opened from the interview is a place of the same list.
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    const int copy = forms->GetFormCopyAt(forms->GetFormId("USWTPINFO"), 1)->GetCopyNumber();
    ASSERT_TRUE(app->Views().OpenForm({"FEDERAL", "USWTPINFO", copy, true}));
    Pump();
    ASSERT_TRUE(app->Views().IsFormsViewActive());
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::GoBack);
    Pump();
    ASSERT_TRUE(app->Views().IsInterviewViewActive());
    EXPECT_EQ("IV_USINTERVIEW_ADDRESS", Shown());
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::GoForward);
    Pump();
    EXPECT_TRUE(app->Views().IsFormsViewActive());
}

TEST_F(InterviewPagesInTheProgram, WithoutAStateTheStateStepsTabsRunTheStateCommands)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    stQuestion states = MakeQuestionRequest("IV_USSTEP7", "States");
    Interview()->SendMessage(WindowMessage::StartQuestion, 0, reinterpret_cast<platform::ui::LPARAM>(&states));
    Pump();
    ASSERT_EQ(4, Interview()->StepBar().CurrentStep());
    ASSERT_EQ((std::vector<std::string>{"Install State", "Select State"}), Interview()->StepBar().SubStepCaptions());

    // Install State opens the state installation (here: the offer to update
    // the program first, when adding states is switched off) and the tab
    // stays unpressed.
    TestSupport::DialogScript dialogs;
    dialogs.Expect(theModuleManager.GetDisabledFeatures()->isFeatureEnabled("ADDSTATE") ? "CDownloadState" : "CPlanningDlg",
                   platform::IDCANCEL);
    Interview()->StepBar().OnSubStepClicked(0);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }));
    EXPECT_EQ(-1, Interview()->StepBar().CurrentSubStep());
    EXPECT_EQ("IV_USSTEP7_STATES", Shown());

    // A state attached meanwhile: the tabs are built again on request.
    theModuleManager.FindModule("CA")->SetActive(1);
    Interview()->RefreshStepTabs();
    EXPECT_EQ(std::vector<std::string>{"California"}, Interview()->StepBar().SubStepCaptions());
}

TEST_F(InterviewPagesInTheProgram, TabPastTheLastControlComesBackToTheFirst)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_TRUE(WaitForPage(1));
    const std::string first = ElementId("USWTPINFO", "TaxpayerFName");
    PageScript("document.getElementById('CONTINUE').focus();'';");
    ASSERT_EQ("CONTINUE", PageScript("document.activeElement.id"));
    QWidget* target = nullptr;
    for (QWidget* child : Interview()->PageHost().Browser()->findChildren<QWidget*>())
        if (child->focusProxy() != nullptr) target = child->focusProxy();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key_Tab);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return PageScript("document.activeElement.id") == first; }))
        << PageScript("document.activeElement.id");
    QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return PageScript("document.activeElement.id") == "CONTINUE"; }))
        << PageScript("document.activeElement.id");
    // The view's own command does the same.
    Interview()->PageHost().Browser()->FocusPageEdge(1);
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return PageScript("document.activeElement.id") == first; }));
}

// Each page opens with the keyboard on its first input (or on Continue),
// never on a help link where Enter would open a pop-up or leave the page;
// Enter in a page's last field goes to Continue, never to Back, and the next
// Enter goes on. (The focus once sat on "Learn More", and Enter in a page's
// only field went to Back, so the next Enter went back a page.)
TEST_F(InterviewPagesInTheProgram, EachPageOpensOnItsFirstInputAndEnterNeverGoesBack)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    const std::string focused = "(function(){var a=document.activeElement;return a?a.tagName+' '+(a.id||''):'';})()";
    const auto onInputOrContinue = [&] {
        const std::string now = PageScript(focused);
        return now.rfind("INPUT ", 0) == 0 || now.rfind("SELECT ", 0) == 0 || now.rfind("TEXTAREA ", 0) == 0 ||
               now == "BUTTON CONTINUE" || now == "INPUT CONTINUE";
    };
    int page = 1;
    ASSERT_TRUE(WaitForPage(page));
    const std::string first = ElementId("USWTPINFO", "TaxpayerFName");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return PageScript("(document.activeElement||{}).id||''") == first; }))
        << PageScript(focused);
    ASSERT_NE(PageKeyTarget(), nullptr);
    QTest::keyClicks(PageKeyTarget(), "Robin");
    // This page and the next ones, each left by Enter: in its last field,
    // then on Continue.
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(Shown());
        ASSERT_TRUE(BrowserTest::WaitFor(onInputOrContinue)) << PageScript(focused);
        EXPECT_EQ(PageScript(focused).rfind("A ", 0), std::string::npos) << "a link has the keyboard";
        // The last field of the page takes the keyboard, as Tab would bring it.
        PageScript("(function(){var f=qrFocusableElements().filter(function(e){var t=e.tagName;"
                   "return t==='SELECT'||t==='TEXTAREA'||(t==='INPUT'&&e.type!=='hidden'&&e.id.indexOf('DELETEFRM:')!==0);});"
                   "if(f.length)f[f.length-1].focus();})();'';");
        QWidget* target = PageKeyTarget();
        ASSERT_NE(target, nullptr);
        const std::string before = Shown();
        if (PageScript(focused) != "BUTTON CONTINUE") {
            QTest::keyClick(target, Qt::Key_Return);
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return PageScript("(document.activeElement||{}).id||''") == "CONTINUE"; }))
                << "Enter in the last field went to " << PageScript(focused);
        }
        QTest::keyClick(target, Qt::Key_Return);
        ++page;
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Shown() != before; })) << "Enter on Continue did not go on";
        EXPECT_NE(Shown(), "IV_USINTERVIEW_STEP1") << "Enter went back";
        ASSERT_TRUE(WaitForPage(page));
    }
}

TEST_F(InterviewPagesInTheProgram, ValuesChangedOutsideThePageAndByItsFieldMenuShowInIt)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_TRUE(WaitForPage(1));
    const std::string first = ElementId("USWTPINFO", "TaxpayerFName");
    // The form window (here: the module directly) changes the name; the
    // return's views are told.
    Enter("USWTPINFO", "TaxpayerFName", "Morgan");
    Interview()->GetDocument()->UpdateAllViews(nullptr, 0);
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return PageScript("document.getElementById('" + first + "').value") == "Morgan"; }))
        << Interview()->PageHost().Model()->RefreshFieldValuesScript() << "\n"
        << PageScript("typeof qrmlSetFieldValues") << " "
        << PageScript("document.getElementById('" + first + "').getAttribute('data-field')");

    // The field menu's Mark as Estimate acts on the page's focused field.
    PageScript("document.getElementById('" + first + "').focus();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == first; }));
    Interview()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::MarkEstimate, 0);
    ICalcField* field = FormLocator(&theModuleManager, "USWTPINFO", 1, false).GetField("TaxpayerFName", 0);
    ASSERT_NE(field, nullptr);
    EXPECT_NE(0, field->HasFlag(CalcModule::FieldFlag::Estimate));
    Interview()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::MarkEstimate, 0);
    EXPECT_EQ(0, field->HasFlag(CalcModule::FieldFlag::Estimate)) << "the command toggles";
}

TEST_F(InterviewPagesInTheProgram, ACopyDeletedFromThePagesListGoesAfterTheUserSaysYes)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_TRUE(WaitForPage(1));
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    const std::uint16_t w2 = forms->GetFormId("USDW2");
    ASSERT_NE(forms->AddFormCopy(w2, 0, nullptr), nullptr);
    ICalcForm* second = forms->AddFormCopy(w2, 0, nullptr);
    ASSERT_NE(second, nullptr);
    const int secondNumber = second->GetCopyNumber();
    stQuestion review = MakeQuestionRequest("IV_USInterview", "W2Review");
    Interview()->SendMessage(WindowMessage::StartQuestion, 0, reinterpret_cast<platform::ui::LPARAM>(&review));
    ASSERT_TRUE(WaitForPage(2));
    const std::string button = "DELCOPY_" + std::to_string(w2) + "_" + std::to_string(secondNumber);
    ASSERT_EQ("2", PageScript("String(document.querySelectorAll('#question-content .qr-copylist tr:not(.qr-copylist-add)').length)"));

    TestSupport::PromptScript prompts;
    prompts.Expect("Do you wish to delete", platform::IDYES);
    PageScript("document.getElementById('" + button + "').click();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return forms->GetCopyCount(w2) == 1; }));
    EXPECT_EQ(nullptr, forms->GetFormCopy(w2, static_cast<std::uint16_t>(secondNumber)));
    // The page shows again without the copy.
    ASSERT_TRUE(WaitForPage(3));
    EXPECT_EQ("1", PageScript("String(document.querySelectorAll('#question-content .qr-copylist tr:not(.qr-copylist-add)').length)"));
}


// Amounts typed on a page that makes a new copy (the W-2's) go into the copy
// the page shows, the one in the form pane under it.
TEST_F(InterviewPagesInTheProgram, AmountsTypedOnANewCopysPageGoIntoThatCopy)
{
    ASSERT_TRUE(OpenW2Page());
    QCoreApplication::processEvents();
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    const std::uint16_t w2 = forms->GetFormId("USDW2");
    ASSERT_EQ(forms->GetCopyCount(w2), 1);
    ICalcForm* copy = forms->GetFormCopyAt(w2, 1);
    const std::string wages = W2ElementId("Wages");
    ASSERT_EQ("INPUT", PageScript("(function(){var e=document.getElementById('" + wages +
                                  "');return e?e.tagName:'';})()"));
    PageScript("document.getElementById('" + wages + "').focus();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == wages; }));
    QWidget* target = PageKeyTarget();
    ASSERT_NE(target, nullptr);
    QTest::keyClicks(target, "60000");
    ASSERT_TRUE(BrowserTest::WaitFor([&] {
        return PageScript("document.getElementById('" + wages + "').value").rfind("60", 0) == 0;
    })) << PageScript("document.getElementById('" + wages + "').value");
    // Continue stores the amount in the copy the page shows.
    PageScript("document.getElementById('CONTINUE').click();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return copy->GetField(forms->GetFieldId(w2, "Wages", 0))->GetAmount() == 6000000; }))
        << copy->GetField(forms->GetFieldId(w2, "Wages", 0))->GetAmount();
    EXPECT_EQ(forms->GetCopyCount(w2), 1);
}


// A refused entry keeps the user in the field; once he empties it the page
// lets him go.
TEST_F(InterviewPagesInTheProgram, AnEmptiedFieldNoLongerHoldsTheUserOnThePage)
{
    // The user works in the program's window and clicks into the box.
    Frame()->activateWindow();
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Frame()->isActiveWindow(); }));
    ASSERT_TRUE(OpenW2Page());
    const std::string ein = W2ElementId("EIN");
    ASSERT_FALSE(ein.empty());
    ASSERT_EQ("INPUT", PageScript("(function(){var e=document.getElementById('" + ein + "');return e?e.tagName:'';})()"));
    ClickElement(ein);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == ein; }));
    QWidget* target = PageKeyTarget();
    ASSERT_NE(target, nullptr);
    QTest::keyClicks(target, "12");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.value == "12"; }));
    EXPECT_EQ(Interview()->SendMessage(WindowMessage::CommitEntry, 0, 1), 0) << "an unfinished EIN is refused";
    QTest::keyClick(target, Qt::Key_End);
    QTest::keyClick(target, Qt::Key_Backspace);
    QTest::keyClick(target, Qt::Key_Backspace);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return PageScript("document.getElementById('" + ein + "').value") == ""; }));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.value.empty(); }))
        << Interview()->PageHost().Browser()->GetPageState().focused.value;
    EXPECT_EQ(Interview()->SendMessage(WindowMessage::CommitEntry, 0, 1), 1) << "an emptied field lets the user go";

    // The same when the refused entry is selected whole and deleted with one
    // key: the page puts the emptied value in itself.
    QTest::keyClicks(target, "34");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.value == "34"; }));
    EXPECT_EQ(Interview()->SendMessage(WindowMessage::CommitEntry, 0, 1), 0);
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Backspace);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return PageScript("document.getElementById('" + ein + "').value") == ""; }));
    // The page's report of the emptied value reaches the program.
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.value.empty(); }))
        << Interview()->PageHost().Browser()->GetPageState().focused.value;
    EXPECT_EQ(Interview()->SendMessage(WindowMessage::CommitEntry, 0, 1), 1) << Interview()->PageHost().Browser()->GetPageState().focused.value;
}


// A commit from outside the page (the view's Continue, a save) stores the
// value the page last reported and puts its stored text back into the
// field, but only over the text it read: that script may reach the page
// after keys the user typed on, which stay (it once emptied a field typed
// into again after a commit).
TEST_F(InterviewPagesInTheProgram, KeysTypedOnAfterACommitStayInTheField)
{
    ASSERT_TRUE(OpenW2Page());
    const std::string wages = W2ElementId("Wages");
    const auto shown = [&] { return PageScript("document.getElementById('" + wages + "').value"); };
    PageScript("document.getElementById('" + wages + "').focus();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == wages; }));
    QTest::keyClicks(PageKeyTarget(), "60000");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.value == "60000"; }));
    ASSERT_EQ(1, Interview()->SendMessage(WindowMessage::CommitEntry, 0, 1));
    EXPECT_EQ("60000.00", Text("USDW2", "Wages"));
    EXPECT_EQ("60,000.00", shown()) << "the stored value's text";

    // The field shows more than was read by the time the text comes back.
    PageScript("document.getElementById('" + wages + "').value='600001';''");
    Interview()->PageHost().SetFieldText(wages, "60,000.00", std::string("60000"));
    EXPECT_EQ("600001", shown());
    Interview()->PageHost().SetFieldText(wages, "600,001.00", std::string("600001"));
    EXPECT_EQ("600,001.00", shown());
}

// An amount typed on the page: the first key reaches the program, which
// holds the field as edited from then on; the digits after it go in as the
// page types them, and the value left is stored whole. A commit from
// outside ends the edit, so the next key asks again and the keys after it
// are stored as well.
TEST_F(InterviewPagesInTheProgram, OnlyTheFirstKeyOfAnAmountReachesTheProgram)
{
    ASSERT_TRUE(OpenW2Page());
    const std::string wages = W2ElementId("Wages");
    const auto focused = [&] { return Interview()->PageHost().Browser()->GetPageState().focused; };
    QRMLInterview* model = Interview()->PageHost().Model();
    ASSERT_NE(model, nullptr);
    PageScript("document.getElementById('" + wages + "').focus();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return focused().id == wages; }));
    const int before = model->KeysAsked();
    QTest::keyClicks(PageKeyTarget(), "61234");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return focused().value == "61234"; })) << focused().value;
    EXPECT_EQ(1, model->KeysAsked() - before);
    QTest::keyClick(PageKeyTarget(), Qt::Key_Tab);
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return Text("USDW2", "Wages") == "61234.00"; })) << Text("USDW2", "Wages");

    PageScript("document.getElementById('" + wages + "').focus();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return focused().id == wages; }));
    const int again = model->KeysAsked();
    QTest::keyClick(PageKeyTarget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(PageKeyTarget(), "78");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return focused().value == "78"; })) << focused().value;
    EXPECT_EQ(1, model->KeysAsked() - again) << "the key over the selection asks, the next one does not";
    ASSERT_EQ(1, Interview()->SendMessage(WindowMessage::CommitEntry, 0, 1));
    EXPECT_EQ("78.00", Text("USDW2", "Wages"));
    ASSERT_TRUE(BrowserTest::WaitFor([&] {
        return PageScript("String(document.getElementById('" + wages + "').qrKeysAnswered)") == "false" &&
               PageScript("document.getElementById('" + wages + "').value") == "78.00";
    }));
    QTest::keyClick(PageKeyTarget(), Qt::Key_Home);
    QTest::keyClicks(PageKeyTarget(), "19");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return focused().value == "1978.00"; })) << focused().value;
    EXPECT_EQ(2, model->KeysAsked() - again);
    QTest::keyClick(PageKeyTarget(), Qt::Key_Tab);
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return Text("USDW2", "Wages") == "1978.00"; })) << Text("USDW2", "Wages");
}

// The page's values put back from outside (the return's views told of a
// change: a save, master data, the form under the page) leave the field
// the user is typing in, whose keys are stored only as it loses the
// keyboard, and reach every other field; once stored, the field takes
// them again (the wages being typed were emptied, and nothing was stored).
TEST_F(InterviewPagesInTheProgram, ValuesPutBackFromOutsideLeaveTheFieldBeingTypedIn)
{
    ASSERT_TRUE(OpenW2Page());
    const std::string wages = W2ElementId("Wages");
    const std::string employer = W2ElementId("EmpName");
    const auto shown = [&](const std::string& id) { return PageScript("document.getElementById('" + id + "').value"); };
    const auto focused = [&] { return Interview()->PageHost().Browser()->GetPageState().focused; };
    PageScript("document.getElementById('" + wages + "').focus();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return focused().id == wages; }));
    QTest::keyClicks(PageKeyTarget(), "600");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return focused().value == "600"; }));

    Enter("USDW2", "EmpName", "Acme");
    Interview()->GetDocument()->UpdateAllViews(nullptr, 0);
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return shown(employer) == "Acme"; })) << shown(employer);
    EXPECT_EQ("600", shown(wages)) << "the keys typed stay";
    QTest::keyClicks(PageKeyTarget(), "00");
    QTest::keyClick(PageKeyTarget(), Qt::Key_Tab);
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return Text("USDW2", "Wages") == "60000.00"; })) << Text("USDW2", "Wages");

    PageScript("document.getElementById('" + wages + "').focus();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return focused().id == wages; }));
    Enter("USDW2", "Wages", "12345");
    Interview()->GetDocument()->UpdateAllViews(nullptr, 0);
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return shown(wages) == "12,345.00"; })) << shown(wages);
}

// The field commands of the main menu (Edit > Mark as Estimate and the
// others) act on the page's focused field, as the page's own menu does.
TEST_F(InterviewPagesInTheProgram, TheMainMenusFieldCommandsReachThePagesField)
{
    ASSERT_TRUE(OpenW2Page());
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    const std::uint16_t w2 = forms->GetFormId("USDW2");
    ICalcForm* copy = forms->GetFormCopyAt(w2, 1);
    ASSERT_NE(copy, nullptr);
    ICalcField* wages = copy->GetField(forms->GetFieldId(w2, "Wages", 0));
    const std::string id = W2ElementId("Wages");
    // The user clicks into the page's field: the page has the keyboard.
    QWidget* target = PageKeyTarget();
    ASSERT_NE(target, nullptr);
    Frame()->activateWindow();
    target->setFocus(Qt::MouseFocusReason);
    PageScript("document.getElementById('" + id + "').focus();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == id; }));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return QApplication::focusWidget() == target; }));
    ASSERT_FALSE(Forms::IsEstimate(*wages));
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::MarkEstimate);
    EXPECT_TRUE(Forms::IsEstimate(*wages));
}

}  // namespace

namespace {

// A pick list (the filing status) shows as a list of its choices; the choice
// is stored and shows again when the user comes back to the page.
TEST_F(InterviewPagesInTheProgram, APickListShowsItsChoicesAndKeepsTheOneChosen)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_TRUE(WaitForPage(1));
    // Past the address and the dependents to the filing status.
    for (int page = 2; page <= 4; ++page) {
        ASSERT_TRUE(Interview()->Continue());
        ASSERT_TRUE(WaitForPage(page));
    }
    ASSERT_EQ("IV_USINTERVIEW_FILINGSTATUS", Shown());
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    const std::uint16_t info = forms->GetFormId("USWTPINFO");
    const std::string id = "FLST_FEDERAL_" + std::to_string(info) + "_1_" +
                           std::to_string(forms->GetFieldId(info, "FilingStatus", 0));
    ASSERT_EQ("SELECT", PageScript("(function(){var e=document.getElementById('" + id + "');return e?e.tagName:'';})()"));
    EXPECT_EQ("None Selected|Single|Married filing jointly|Married filing separately|Head of household|"
              "Qualifying widow(er) with dependent child",
              PageScript("Array.prototype.map.call(document.getElementById('" + id +
                         "').options,function(o){return o.text;}).join('|')"));
    PageScript("(function(){var e=document.getElementById('" + id + "');e.selectedIndex=2;e.onchange();})();''");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Text("USWTPINFO", "FilingStatus") == "2"; }))
        << Text("USWTPINFO", "FilingStatus");
    ASSERT_TRUE(Interview()->Continue());
    ASSERT_TRUE(WaitForPage(5));
    PageScript("document.getElementById('BACK').click();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Shown() == "IV_USINTERVIEW_FILINGSTATUS"; }));
    ASSERT_TRUE(WaitForPage(6));
    EXPECT_EQ("Married filing jointly",
              PageScript("(function(){var e=document.getElementById('" + id + "');return e?e.options[e.selectedIndex].text:'';})()"));
}

}  // namespace

namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Counts the page widget's moves and resizes once its question showed.
class PlaceWatch : public QObject {
public:
    explicit PlaceWatch(QRMLInterviewBrowser& page) : page_(page)
    {
        page.installEventFilter(this);
        connect(&page, &QRMLInterviewBrowser::questionPageLoaded, this, [this] { shown = true; });
    }
    ~PlaceWatch() override { page_.removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (shown && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) ++changesAfterShown;
        return false;
    }
    bool shown = false;
    int changesAfterShown = 0;

private:
    QRMLInterviewBrowser& page_;
};

// A question shown stays where it showed: nothing the view does after the
// page's load moves or resizes the page (its heading would be drawn a
// second time, elsewhere), and each Continue shows one page.
TEST_F(InterviewPagesInTheProgram, EachContinuesPageShowsOnceAndStaysInPlace)
{
    NewReturn();
    ASSERT_TRUE(WaitForPage(1));
    QRMLInterviewBrowser* page = Interview()->PageHost().Browser();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const std::string before = Shown();
        const int loaded = page->PagesLoaded();
        PlaceWatch watch(*page);
        PageScript("document.getElementById('CONTINUE').click();'';");
        ASSERT_TRUE(WaitForPage(loaded + 1));
        ASSERT_NE(Shown(), before);
        Pump();
        EXPECT_EQ(page->PagesLoaded(), loaded + 1);
        EXPECT_EQ(watch.changesAfterShown, 0);
        const std::string question = PageScript("document.getElementById('question-content').getAttribute('data-question')");
        EXPECT_FALSE(question.empty());
        EXPECT_TRUE(StrEndsWithNoCase(Interview()->GetShownQuestion(), "_" + question)) << question;
    }
}

// The help pane's page, loaded in the same engine process as the question's,
// follows a Continue only once the question's page showed, so the question
// never waits behind it; it still comes to name the question shown.
TEST_F(InterviewPagesInTheProgram, TheHelpPaneFollowsAContinueOnceTheQuestionsPageShowed)
{
    NewReturn();
    ASSERT_TRUE(WaitForPage(1));
    auto* help = qobject_cast<CHelpNavView*>(Interview()->HelpPane());
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return !help->PageText().empty(); }));
    QRMLInterviewBrowser* page = Interview()->PageHost().Browser();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string before = help->PageText();
        const int loaded = page->PagesLoaded();
        std::string atPageShown;
        const QMetaObject::Connection watch = QObject::connect(
            page, &QRMLInterviewBrowser::questionPageLoaded, page, [&] { atPageShown = help->PageText(); });
        PageScript("document.getElementById('CONTINUE').click();'';");
        ASSERT_TRUE(WaitForPage(loaded + 1));
        QObject::disconnect(watch);
        EXPECT_EQ(atPageShown, before) << "the help pane was rebuilt before the question's page showed";
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return help->PageText() != before; }));
        std::string text = help->PageText(), shown = "VALUE=\"" + Interview()->GetShownQuestion() + "\"";
        AsciiMakeUpper(text);
        AsciiMakeUpper(shown);
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
    }
}

// The page reports its load while it waits for the program's answer: the
// view's step then paints nothing at once (on a real display each paint
// draws the whole window again, the page with it), the sub-step tab shown
// checked as before.
TEST_F(InterviewPagesInTheProgram, ThePagesLoadReportPaintsNothingAtOnce)
{
    ASSERT_TRUE(OpenW2Page());
    const std::vector<CDIBButton*>& tabs = Interview()->StepBar().SubStepTabs();
    const int current = Interview()->StepBar().CurrentSubStep();
    ASSERT_GE(current, 0);
    ASSERT_LT(current, static_cast<int>(tabs.size()));
    ASSERT_TRUE(tabs[static_cast<std::size_t>(current)]->isVisible());
    Pump();
    PaintCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    Interview()->PageHost().PageLoaded();
    QCoreApplication::instance()->removeEventFilter(&counter);
    EXPECT_EQ(counter.paints, 0);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(tabs[i]->GetCheck(), static_cast<int>(i) == current) << i;
    }
}

// A value the page stores shows at once in the form under the page, not
// only after Continue.
TEST_F(InterviewPagesInTheProgram, TheFormUnderThePageShowsAValueAsThePageStoresIt)
{
    ASSERT_TRUE(OpenW2Page());
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->FormPane().FormWindow() != nullptr && Interview()->FormPane().FormWindow()->isVisible(); }));
    const std::string wages = W2ElementId("Wages");
    PageScript("document.getElementById('" + wages + "').focus();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == wages; }));
    QWidget* target = PageKeyTarget();
    ASSERT_NE(target, nullptr);
    QTest::keyClicks(target, "60000");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.value.rfind("60", 0) == 0; }));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    PaintCounter counter;
    Interview()->FormPane().FormWindow()->viewport()->installEventFilter(&counter);
    ASSERT_EQ(Interview()->SendMessage(WindowMessage::CommitEntry, 0, 1), 1);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0) << "the form window was not redrawn";
    // The form's entry box on its first field (the EIN) shows what the page
    // stored there too, once the user is in the page.
    Frame()->activateWindow();
    target->setFocus(Qt::MouseFocusReason);
    const std::string ein = W2ElementId("EIN");
    PageScript("document.getElementById('" + ein + "').focus();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == ein; }));
    QTest::keyClicks(target, "123456789");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.value == "12-3456789"; }))
        << Interview()->PageHost().Browser()->GetPageState().focused.value;
    ASSERT_EQ(Interview()->SendMessage(WindowMessage::CommitEntry, 0, 1), 1);
    QLineEdit* box = nullptr;
    for (QLineEdit* edit : Interview()->FormPane().FormWindow()->findChildren<QLineEdit*>())
        if (edit->isVisible()) box = edit;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return box->text() == "12-3456789"; })) << box->text().toStdString();
    Interview()->FormPane().FormWindow()->viewport()->removeEventFilter(&counter);
}

// Keys typed on the page change only its input: the form under the page is
// not drawn again for each of them, only once the value is stored.
TEST_F(InterviewPagesInTheProgram, KeysTypedOnThePageRedrawNothingUnderIt)
{
    ASSERT_TRUE(OpenW2Page());
    CFormWnd* form = nullptr;
    ASSERT_TRUE(BrowserTest::WaitFor([&] {
        form = Interview()->FormPane().FormWindow();
        return form != nullptr && form->isVisible();
    }));
    const std::string wages = W2ElementId("Wages");
    PageScript("document.getElementById('" + wages + "').focus();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == wages; }));
    QWidget* target = PageKeyTarget();
    ASSERT_NE(target, nullptr);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    PaintCounter counter;
    form->viewport()->installEventFilter(&counter);
    QTest::keyClicks(target, "60000");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.value == "60000"; }));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0) << "keys drew the form under the page";
    ASSERT_EQ(Interview()->SendMessage(WindowMessage::CommitEntry, 0, 1), 1);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0) << "the stored value draws it";
    form->viewport()->removeEventFilter(&counter);
}

}  // namespace

namespace {

// A page's own button (the welcome-back page's "Pick up where I left off")
// shows on the page and takes the user where the button says.
TEST_F(InterviewPagesInTheProgram, APagesOwnButtonShowsAndActs)
{
    ASSERT_TRUE(OpenW2Page());
    ASSERT_TRUE(app->Views().GotoInterviewQuestion("IV_USInterview", "WELCOMEBACKDESKTOP"));
    ASSERT_TRUE(WaitForPage(3));
    EXPECT_EQ("BUTTON|Pick up where I left off",
              PageScript("(function(){var e=document.getElementById('IDC_LEFTOFF');return e?e.tagName+'|'+e.textContent:'';})()"));
    PageScript("document.getElementById('IDC_LEFTOFF').click();'';");
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return Shown() == "IV_USINTERVIEW_W2ENTRY"; })) << Shown();
}

}  // namespace

namespace {


// The Edit menu's second Undo (57643) is there only while the page's
// focused field has typing to undo, and undoes it as the first does.
TEST_F(InterviewPagesInTheProgram, TheSecondUndoUndoesTheFocusedFieldsTyping)
{
    ASSERT_TRUE(OpenW2Page());
    const std::string name = W2ElementId("EmpName");
    QWidget* target = PageKeyTarget();
    ASSERT_NE(target, nullptr);
    Frame()->activateWindow();
    target->setFocus(Qt::MouseFocusReason);
    PageScript("document.getElementById('" + name + "').focus();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == name; }));
    QTest::keyClicks(target, "Acme");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return PageScript("document.getElementById('" + name + "').value") == "Acme"; }));
    EXPECT_TRUE(MenuEnabled(*Frame(), platform::ui::ID_EDIT_UNDO));
    Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_EDIT_UNDO);
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return PageScript("document.getElementById('" + name + "').value") != "Acme"; }))
        << "the typing is undone";

    // Away from the page's fields there is nothing of a field to undo.
    PageScript("document.activeElement.blur();document.getElementById('CONTINUE').focus();'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->FieldCommands().FocusedField() == nullptr; }));
    EXPECT_FALSE(MenuEnabled(*Frame(), platform::ui::ID_EDIT_UNDO));
}

// A jump (start flag 0x400) opens the next page at its top, and the form
// under the page is drawn again only once that page has loaded.
TEST_F(InterviewPagesInTheProgram, AJumpOpensThePageAtItsTopAndTheFormFollowsTheLoadedPage)
{
    ASSERT_TRUE(OpenW2Page());
    PageScript("document.body.style.minHeight='6000px';window.scrollTo(0,2500);'';");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return PageScript("String(window.scrollY)") != "0"; }));
    const int pages = Interview()->PageHost().Browser()->PagesLoaded();
    Interview()->GoToQuestion("IV_USInterview", "W2Entry", CTaxView::kAfterJumpFlag | 1);
    EXPECT_TRUE(Interview()->PageHost().Browser()->IsAfterJump());
    EXPECT_FALSE(Interview()->FormPane().FormWindow()->updatesEnabled()) << "the form waits for its page";
    ASSERT_TRUE(WaitForPage(pages + 1));
    EXPECT_FALSE(Interview()->PageHost().Browser()->IsAfterJump()) << "for one page only";
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return Interview()->FormPane().FormWindow()->updatesEnabled(); }));
    PageScript("document.body.style.minHeight='6000px';'';");
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return PageScript("String(window.scrollY)") == "0"; }))
        << PageScript("String(window.scrollY)");
}

// A printer that writes a PDF into memory.
class MemoryPrinterPort final : public PrintView::IPrinterPort {
public:
    MemoryPrinterPort() : previous_(PrintView::SetPrinterPort(this)) {}
    ~MemoryPrinterPort() override { PrintView::SetPrinterPort(previous_); }
    std::string DefaultPrinterName() override { return available ? "Office" : ""; }
    int GetPrinterInfo(const std::string&, PrintView::PrinterInfo&) override { return 0; }
    bool SelectPrinter(QWidget*) override { return false; }
    int DefaultOrientation() override { return 1; }
    bool PaperIsLetter() override { return true; }
    std::unique_ptr<QPagedPaintDevice> OpenPrinter(const std::string&) override
    {
        if (!available) return nullptr;
        buffer_ = std::make_unique<QBuffer>(&output);
        buffer_->open(QIODevice::WriteOnly);
        return std::make_unique<QPdfWriter>(buffer_.get());
    }
    bool available = true;
    QByteArray output;

private:
    PrintView::IPrinterPort* previous_;
    std::unique_ptr<QBuffer> buffer_;
};

// File > Print Form belongs to the forms view: over the interview it is
// greyed; the view's own print (57608) prints the view as it shows.
TEST_F(InterviewPagesInTheProgram, PrintFormIsTheFormsViewsAndTheViewPrintsItself)
{
    ASSERT_TRUE(OpenW2Page());
    EXPECT_FALSE(MenuEnabled(*Frame(), platform::ui::ID_FILE_PRINT));
    EXPECT_TRUE(MenuEnabled(*Frame(), ProgramCommand::PrintReturn)) << "File > Print Return stays";

    MemoryPrinterPort printer;
    Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_PRINT_DIRECT);
    EXPECT_TRUE(printer.output.startsWith("%PDF")) << "one page went to the printer";

    printer.available = false;
    TestSupport::PromptScript prompts;
    prompts.Expect("The page could not be printed: no printer is available.", platform::IDOK);
    Frame()->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(prompts.Pending(), 0u);
}

// The status bar's panes: the field kind, then CAP, NUM and SCRL, each
// showing its name only while its lock is on; the locks are asked again
// after a lock key, not after every typed key.
TEST_F(InterviewPagesInTheProgram, TheStatusBarShowsTheLockKeys)
{
    NewReturn();
    bool caps = true;
    int reads = 0;
    platform::ui::SetKeyLockQuery([&](platform::ui::KeyLock lock) {
        if (lock == platform::ui::KeyLock::Caps) ++reads;
        return lock == platform::ui::KeyLock::Caps && caps;
    });
    Frame()->SendMessage(WindowMessage::ValuesChanged);
    EXPECT_EQ(Frame()->GetKeyIndicatorTexts(), (std::vector<std::string>{"CAP", "", ""}));
    for (Qt::Key key : {Qt::Key_5, Qt::Key_Tab}) {
        QTest::keyClick(Frame(), key);
        Frame()->SendMessage(WindowMessage::ValuesChanged);
    }
    EXPECT_EQ(reads, 1);
    caps = false;
    QTest::keyClick(Frame(), Qt::Key_CapsLock);
    Frame()->SendMessage(WindowMessage::ValuesChanged);
    EXPECT_EQ(Frame()->GetKeyIndicatorTexts(), (std::vector<std::string>{"", "", ""}));
    platform::ui::SetKeyLockQuery({});
}

}  // namespace

namespace {

// Date fields open the popup calendar as they take the focus.
class InterviewPagesWithCalendar : public InterviewPagesInTheProgram {
protected:
    void BeforeStart() override { app->WriteProfileInt("SETTINGS", "CALENDAR", 1); }

    // The user clicks into the date field and picks a day in the calendar
    // it opens.
    void PickDate(const std::string& id, const QDate& date)
    {
        Frame()->activateWindow();
        ClickElement(id);
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == id; }));
        CCalendarWnd& calendar = app->Views().GetCalendar();
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return calendar.IsOpen(); })) << "the date field opens the calendar";
        calendar.Window()->setSelectedDate(date);
        calendar.OnSelect();
    }
    std::string PageValue(const std::string& id)
    {
        return PageScript("document.getElementById('" + id + "').value");
    }
    // On the first question's page, once it has its first field focused:
    // the date picked for the birth date is the field's entry.
    void ExpectAPickedBirthDateEntered()
    {
        const std::string first = ElementId("USWTPINFO", "TaxpayerFName");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == first; }));
        const std::string birth = ElementId("USWTPINFO", "TaxpayerDOB");
        PickDate(birth, QDate(1980, 1, 2));
        EXPECT_TRUE(BrowserTest::WaitFor([&] { return PageValue(birth) == "01/02/1980"; })) << PageValue(birth);
        EXPECT_EQ("01/02/1980", Text("USWTPINFO", "TaxpayerDOB"));
    }
};

// The date picked is the field's new entry: the page shows it and the
// return keeps it (the page's value was once read back before the picked
// date had reached it, and the field emptied).
TEST_F(InterviewPagesWithCalendar, ADatePickedInTheCalendarIsTheFieldsEntry)
{
    NewReturn();
    ASSERT_TRUE(WaitForPage(1));
    ExpectAPickedBirthDateEntered();
}

}  // namespace

namespace {

// Two new returns in a row make the second view before the first is gone:
// the date field of the page on screen still opens the calendar and takes
// the date picked (the calendar's host was the first view's, destroyed by
// then, and the program crashed).
TEST_F(InterviewPagesWithCalendar, ADatePickedAfterTwoNewReturnsGoesIntoThePageOnScreen)
{
    NewReturn();
    ASSERT_TRUE(WaitForPage(1));
    const QPointer<CTaxView> first = Interview();
    NewReturn();
    ASSERT_NE(Interview(), first.data()) << "a new return makes a new view";
    // The program's event loop deletes the old view once the command is done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(first.isNull()) << "the first view is gone";
    ASSERT_TRUE(WaitForPage(1));
    ExpectAPickedBirthDateEntered();
}

}  // namespace

namespace {

// A page that opens has the keyboard in its first field, even with its
// form under it: what the user types fills the page's fields in their
// order (the form's entry box once had the keyboard, and the wages typed
// went into box 2, the withholding).
TEST_F(InterviewPagesInTheProgram, KeysTypedOnAnOpenedPageFillItsFieldsInOrder)
{
    // The user works in the program's window.
    Frame()->activateWindow();
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Frame()->isActiveWindow(); }));
    // Keys typed ahead while the page opens must not land in the form under
    // it (its first box took the keyboard once its copy had loaded, until
    // the page had loaded).
    bool formHadKeyboard = false;
    QObject watch;
    QObject::connect(qApp, &QApplication::focusChanged, &watch, [&](QWidget*, QWidget* now) {
        const QWidget* form = Interview() != nullptr ? Interview()->FormPane().FormWindow() : nullptr;
        if (form != nullptr && now != nullptr && (now == form || form->isAncestorOf(now))) formHadKeyboard = true;
    });
    ASSERT_TRUE(OpenW2Page());
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->FormPane().FormWindow() != nullptr && Interview()->FormPane().FormWindow()->isVisible(); }));
    const std::string ein = W2ElementId("EIN");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == ein; }));
    EXPECT_FALSE(formHadKeyboard);
    // The page-loaded step's values as built before the keys came.
    const std::string loadedValues = Interview()->PageHost().Model()->RefreshFieldValuesScript(true);
    // The keys go wherever the keyboard is, as the user's do.
    const auto type = [](const char* text) {
        QWidget* keys = QApplication::focusWidget();
        ASSERT_NE(keys, nullptr) << "nothing has the keyboard";
        QTest::keyClicks(keys, text);
    };
    const auto tab = [] {
        QWidget* keys = QApplication::focusWidget();
        ASSERT_NE(keys, nullptr) << "nothing has the keyboard";
        QTest::keyClick(keys, Qt::Key_Tab);
    };
    type("123456789");
    tab();
    type("Acme");
    tab();
    type("60000");
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.value == "60000"; }))
        << "the page's focused field holds " << Interview()->PageHost().Browser()->GetPageState().focused.value;
    EXPECT_EQ(W2ElementId("Wages"), Interview()->PageHost().Browser()->GetPageState().focused.id);
    // The page-loaded step's values may reach the page after keys typed
    // ahead (the page takes keys first): they leave what was typed (the
    // wages typed were once emptied, and nothing was stored).
    Interview()->SendMessage(WindowMessage::PageLoaded, 0, 0);
    PageScript(loadedValues + "'';");
    const auto shown = [&](const char* field) {
        return PageScript("document.getElementById('" + W2ElementId(field) + "').value");
    };
    EXPECT_EQ("12-3456789", shown("EIN"));
    EXPECT_EQ("Acme", shown("EmpName"));
    EXPECT_EQ("60000", shown("Wages"));
    ASSERT_EQ(1, Interview()->SendMessage(WindowMessage::CommitEntry, 0, 1));
    EXPECT_EQ("12-3456789", Text("USDW2", "EIN"));
    EXPECT_EQ("Acme", Text("USDW2", "EmpName"));
    EXPECT_EQ("60000.00", Text("USDW2", "Wages"));
    EXPECT_EQ("", Text("USDW2", "FedWH")) << "nothing went into box 2";
}

// The user types the W-2's first boxes and Tabs from box to box, one key
// at a time with the program running between keys: every box keeps what
// was typed (the wages' Details link took the Tab after the wages, so the
// 7000 meant for box 2 went nowhere and box 2 stayed empty).
TEST_F(InterviewPagesInTheProgram, BoxesTypedWithTabBetweenThemKeepEveryKey)
{
    Frame()->activateWindow();
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Frame()->isActiveWindow(); }));
    ASSERT_TRUE(OpenW2Page());
    const std::string ein = W2ElementId("EIN");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == ein; }));
    for (const char key : std::string_view("123456789\tAcme Corp\t60000\t7000\t")) {
        QWidget* keys = QApplication::focusWidget();
        ASSERT_NE(keys, nullptr) << "nothing has the keyboard";
        QTest::keyClick(keys, key);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return Text("USDW2", "FedWH") == "7000.00"; }))
        << "box 2 holds '" << Text("USDW2", "FedWH") << "'";
    EXPECT_EQ("12-3456789", Text("USDW2", "EIN"));
    EXPECT_EQ("Acme Corp", Text("USDW2", "EmpName"));
    EXPECT_EQ("60000.00", Text("USDW2", "Wages"));
}

// Open Q&A on the second of two noncash donations shows the worksheet's
// question in the interview with that copy's values in its boxes (the
// classic page's plain inputs showed empty there).
TEST_F(InterviewPagesInTheProgram, OpenQnaOnTheSecondDonationShowsItsValuesOnThePage)
{
    NewReturn();
    ASSERT_TRUE(WaitForPage(1));
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    const std::uint16_t worksheet = forms->GetFormId("USW8283Wks");
    for (const char* donee : {"Goodwill", "Food Bank"}) {
        ICalcForm* copy = forms->AddFormCopy(worksheet, CalcModule::AddCopyMode::New, nullptr);
        ASSERT_NE(copy, nullptr);
        FormLocator(&theModuleManager, "USW8283Wks", copy->GetCopyNumber()).SetText("Name", 0, donee);
    }
    ICalcForm* second = forms->GetFormCopyAt(worksheet, 2);
    app->Views().SwitchView(TaxApp::ViewKind::Forms);
    Pump();
    auto* view = dynamic_cast<CFormsSplitterView*>(app->Views().GetActiveView());
    ASSERT_NE(view, nullptr);
    view->RefreshTree();
    CFormsTreeView* explorer = view->GetTreeView();
    FormRec address;
    address.moduleIndex = 1;
    address.formId = worksheet;
    address.copyNumber = second->GetCopyNumber();
    QTreeWidgetItem* item = explorer->FindItem(address);
    ASSERT_NE(item, nullptr);
    CFormsTreeCtrl* tree = explorer->GetTreeCtrl();
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    Pump();
    const int pages = Interview() != nullptr ? Interview()->PageHost().Browser()->PagesLoaded() : 0;
    QTest::mouseClick(explorer->GetExplorerBar()->OpenQnaButton(), Qt::LeftButton);
    Pump();
    ASSERT_NE(Interview(), nullptr) << "Open Q&A leaves the forms for the interview";
    ASSERT_TRUE(WaitForPage(pages + 1));
    EXPECT_EQ(Shown(), "IV_USW8283WKS_ENTRY");
    const std::string name = "FTXT_FEDERAL_" + std::to_string(worksheet) + "_" + std::to_string(second->GetCopyNumber()) +
                             "_" + std::to_string(forms->GetFieldId(worksheet, "Name", 0));
    EXPECT_TRUE(BrowserTest::WaitFor([&] {
        return PageScript("(function(){var e=document.getElementById('" + name + "');return e?e.value:'';})()") ==
               "Food Bank";
    })) << "the second donation's charity on the page";
}

// The interview view stands its one details button beside the page's
// focused amount (not beside a name): its picture says whether the field
// has details, a click opens that field's details and gives the keys back to
// the page, and after the dialog the picture follows the details saved.
TEST_F(InterviewPagesInTheProgram, TheDetailsButtonBesideAPagesAmountOpensItsDetails)
{
    Frame()->activateWindow();
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Frame()->isActiveWindow(); }));
    ASSERT_TRUE(OpenW2Page());
    CTaxDetailsWnd* button = Interview()->DetailsWindow();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), Interview()) << "the button stands in the interview view";
    const std::string wages = W2ElementId("Wages");
    const std::string name = W2ElementId("EmpName");
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    const std::uint16_t w2 = forms->GetFormId("USDW2");
    FormRec field;
    field.moduleIndex = 1;
    field.formId = w2;
    field.copyNumber = forms->GetFormCopyAt(w2, 1)->GetCopyNumber();
    field.fieldId = forms->GetFieldId(w2, "Wages", 0);
    ASSERT_TRUE(Forms::FieldDetails(theModuleManager, field).StoreNote("Two jobs"));

    ASSERT_NO_FATAL_FAILURE(ClickElement(wages));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return button->isVisible(); })) << "the button beside the wages";
    ASSERT_NO_FATAL_FAILURE(ClickElement(name));
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return !button->isVisible(); })) << "a name takes no details";

    ASSERT_NO_FATAL_FAILURE(ClickElement(wages));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return button->isVisible(); })) << "the button beside the wages";
    EXPECT_EQ(button->Picture(), "160") << "the wages have a note";
    const std::string box = PageScript("(function(){var r=document.getElementById('" + wages +
                                       "').getBoundingClientRect();return Math.round(r.right)+' '+Math.round(r.top)+' '+"
                                       "Math.round(r.bottom);})()");
    const int right = std::stoi(box), top = std::stoi(box.substr(box.find(' ') + 1)),
              bottom = std::stoi(box.substr(box.rfind(' ') + 1));
    QRMLInterviewBrowser* page = Interview()->PageHost().Browser();
    // In the page's coordinates: the button stands in the view, the page too.
    const QRect drawn(button->pos() - page->mapTo(Interview(), QPoint(0, 0)), button->size());
    // Right of the box, or at its right end when the box reaches the page's
    // scroll bar.
    EXPECT_GE(drawn.left(), std::min(right, page->width() - 20 - drawn.width()));
    EXPECT_LE(drawn.left(), right + 12);
    EXPECT_LE(drawn.right(), page->width() - 20) << "clear of the page's scroll bar";
    EXPECT_LT(drawn.top(), bottom);
    EXPECT_GT(drawn.bottom(), top) << "level with the box";

    TestSupport::DialogScript dialogs;
    FormRec shown;
    dialogs.ExpectType<CDetailsBrowserDlg>(CDetailsBrowserDlg::kClosed, [&](CDetailsBrowserDlg& dialog) {
        shown = dialog.FieldRef();
        Forms::FieldDetails(theModuleManager, field).DeleteDetails();
    });
    // The press takes the keyboard off the page's box before the release
    // clicks, as a user's click does.
    QTest::mousePress(button->DetailsButton(), Qt::LeftButton);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return page->GetPageState().focused.id != wages; }))
        << "the page reports its box left";
    QTest::mouseRelease(button->DetailsButton(), Qt::LeftButton);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 30000));
    EXPECT_EQ(shown.formId, w2);
    EXPECT_EQ(shown.fieldId, field.fieldId) << "the details of the field beside the button";
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return button->Picture() == "158"; })) << "no details left";
    EXPECT_TRUE(BrowserTest::WaitFor([&] {
        QWidget* keys = QApplication::focusWidget();
        return keys != nullptr && (keys == page || page->isAncestorOf(keys));
    })) << "the keys go back to the page";

    // A new question's page has no focused amount yet.
    PageScript("document.getElementById('CONTINUE').click();'';");
    ASSERT_TRUE(WaitForPage(3));
    EXPECT_FALSE(button->isVisible());
}

// The details button stands beside its box while the page scrolls under the
// user's wheel, and goes while the box is scrolled out of the page's window.
TEST_F(InterviewPagesInTheProgram, TheDetailsButtonMovesWithThePageAndGoesWhileItsBoxIsOutOfView)
{
    Frame()->activateWindow();
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Frame()->isActiveWindow(); }));
    ASSERT_TRUE(OpenW2Page());
    // A small screen's view: the page shorter than the W-2's boxes.
    Interview()->resize(1100, 450);
    CTaxDetailsWnd* button = Interview()->DetailsWindow();
    ASSERT_NE(button, nullptr);
    QRMLInterviewBrowser* page = Interview()->PageHost().Browser();
    const std::string wages = W2ElementId("Wages");
    const auto boxTop = [&] {
        const std::string top = PageScript("(function(){var e=document.getElementById('" + wages +
                                           "');return e?String(Math.round(e.getBoundingClientRect().top)):'';})()");
        return top.empty() ? -100000 : std::stoi(top);
    };
    const auto buttonTop = [&] { return button->pos().y() - page->mapTo(Interview(), QPoint(0, 0)).y(); };
    const auto wheel = [&](int notches) {
        QWidget* target = PageKeyTarget();
        ASSERT_NE(target, nullptr);
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };

    ASSERT_NO_FATAL_FAILURE(ClickElement(wages));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return button->isVisible(); })) << "the button beside the wages";
    const int half = std::stoi(PageScript("(function(){return String(Math.round(document.getElementById('" + wages +
                                          "').getBoundingClientRect().height/2));})()"));
    const auto level = [&] { return std::abs(buttonTop() + button->height() / 2 - boxTop() - half) <= 3; };
    EXPECT_TRUE(level()) << "level with the box";

    // Down until the box has left the page's window at its top.
    for (int turn = 0; turn < 10 && boxTop() + 2 * half >= 0; ++turn) {
        const int before = boxTop();
        ASSERT_NO_FATAL_FAILURE(wheel(-3));
        BrowserTest::WaitFor([&] { return boxTop() != before; }, 3000);
    }
    ASSERT_LT(boxTop() + 2 * half, 0) << "the page scrolls under the wheel";
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return !button->isVisible(); })) << "no button over the page's other rows";

    // Back until the box shows again: the button is beside it again.
    const auto inView = [&] { return boxTop() >= 0 && boxTop() + 2 * half <= page->height(); };
    for (int turn = 0; turn < 10 && !inView(); ++turn) {
        const int before = boxTop();
        ASSERT_NO_FATAL_FAILURE(wheel(1));
        BrowserTest::WaitFor([&] { return boxTop() != before; }, 3000);
    }
    ASSERT_TRUE(inView());
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return button->isVisible(); })) << "the box shows again with its button";
    EXPECT_TRUE(BrowserTest::WaitFor(level)) << "the button moved with its box: " << buttonTop() << " against "
                                             << boxTop();
}

}  // namespace

namespace {

// The page shows a stored SSN masked but for its last four digits; the user
// who clicks into it and goes on has entered nothing new (the masked text
// was once checked as an entry and refused: "Please enter a SSN as ...").
TEST_F(InterviewPagesInTheProgram, AMaskedSsnLeftAsItIsIsNoNewEntry)
{
    Frame()->activateWindow();
    NewReturn();
    ASSERT_TRUE(WaitForPage(1));
    // The page opened with its first field focused.
    const std::string first = ElementId("USWTPINFO", "TaxpayerFName");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == first; }));
    const std::string ssn = ElementId("USWTPINFO", "TaxpayerSSN");
    ClickElement(ssn);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == ssn; }));
    QTest::keyClicks(PageKeyTarget(), "123456789");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.value == "123-45-6789"; }));
    ClickElement("CONTINUE");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Shown() == "IV_USINTERVIEW_ADDRESS"; })) << Shown();
    ASSERT_EQ("123-45-6789", Text("USWTPINFO", "TaxpayerSSN"));
    ASSERT_TRUE(WaitForPage(2));

    ClickElement("BACK");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Shown() == "IV_USINTERVIEW_STEP1"; })) << Shown();
    ASSERT_TRUE(WaitForPage(3));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == first; }));
    ASSERT_EQ("***-**-6789", PageScript("document.getElementById('" + ssn + "').value"));
    ClickElement(ssn);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == ssn; }));
    ClickElement("CONTINUE");
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return Shown() == "IV_USINTERVIEW_ADDRESS"; }, 5000))
        << "kept on " << Shown() << ": "
        << PageScript("(function(){var a=document.getElementById('alert_" + ssn + "');return a?a.textContent:'';})()");
    EXPECT_EQ("123-45-6789", Text("USWTPINFO", "TaxpayerSSN"));
}

}  // namespace

namespace {

// Text that reaches a field without keys (dropped into it) is no entry of
// the user's typing, yet the field's own format checks it before Continue:
// a ZIP code of two digits holds the user on the page with its message (it
// was once checked as plain text and let through).
TEST_F(InterviewPagesInTheProgram, AZipPutInWithoutKeysIsCheckedByItsFormatBeforeContinue)
{
    Frame()->activateWindow();
    NewReturn();
    ASSERT_TRUE(WaitForPage(1));
    ASSERT_TRUE(app->Views().GotoInterviewQuestion("IV_USInterview", "Address"));
    ASSERT_TRUE(WaitForPage(2));
    const std::string zip = ElementId("USWTPINFO", "Zip");
    ClickElement(zip);
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == zip; }));
    // A drop changes the text with an input event and no key.
    PageScript("(function(){var e=document.getElementById('" + zip +
               "');e.value='12';e.dispatchEvent(new Event('input',{bubbles:true}));})();''");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.value == "12"; }));
    ClickElement("CONTINUE");
    const auto message = [&] {
        return PageScript("(function(){var a=document.getElementById('alert_" + zip + "');return a?a.textContent:'';})()");
    };
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return message() == "Please enter a zip code as ##### or #####-####"; }))
        << message();
    EXPECT_EQ("IV_USINTERVIEW_ADDRESS", Shown());
    EXPECT_EQ("", Text("USWTPINFO", "Zip"));
}

}  // namespace

namespace {

// The star beside a question's title, clicked as the user does, bookmarks
// the question and lights up; clicked again, it takes the bookmark away. A
// question without a form of its own is bookmarked too (its bookmark was
// once refused, and the button did nothing).
TEST_F(InterviewPagesInTheProgram, TheBookmarkStarOfAQuestionWithoutAFormMarksAndUnmarksIt)
{
    Frame()->activateWindow();
    NewReturn();
    ASSERT_TRUE(WaitForPage(1));
    ASSERT_TRUE(app->Views().GotoInterviewQuestion("IV_USStep1", "Q1"));
    ASSERT_TRUE(WaitForPage(2));
    ASSERT_EQ("", theInterviewManager.GetCurrentQuestion()->m_strForm) << "a question without a form";
    const auto starState = [&] {
        return PageScript("(function(){var b=document.getElementById('bkBtn');return b?b.getAttribute('aria-pressed')+' '+"
                          "(b.className.indexOf('active')>=0?'lit':'dark'):'none';})()");
    };
    ASSERT_EQ("false dark", starState());
    CBookmarkMgr bookmarks(theModuleManager, theInterviewManager);

    ClickElement("bkBtn");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return bookmarks.CountBookmarks() == 1; }, 5000)) << "no bookmark was made";
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return starState() == "true lit"; })) << starState();
    BookmarkRecord record;
    ASSERT_TRUE(bookmarks.ReadBookmark(1, record));
    EXPECT_EQ("Personal information", record.name);
    EXPECT_EQ("IV_USStep1_Q1", record.location);

    ClickElement("bkBtn");
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return bookmarks.CountBookmarks() == 0; }, 5000)) << "the bookmark stayed";
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return starState() == "false dark"; })) << starState();
}

}  // namespace

namespace {

// Edit > Cut, Copy and Paste chosen with the mouse act on the page's field
// as their keys do. The menu leaves the field as it is being edited, and the
// return's e-file review mark alone (opening the menu once took the focus
// from the page, which stored the field and rewrote it, 60000 becoming
// 60,000.00 with the selection gone, before the command came).
TEST_F(InterviewPagesInTheProgram, TheEditMenusClipboardItemsActOnThePagesField)
{
    Frame()->activateWindow();
    ASSERT_TRUE(OpenW2Page());
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == W2ElementId("EIN"); }));
    const auto value = [&](const std::string& id) { return PageScript("document.getElementById('" + id + "').value"); };
    CTaxModule* federal = theModuleManager.GetFederalModule();
    ModuleAccess::SetFieldValue(federal, "EFAlerted", 0, 1);
    QClipboard* clipboard = QGuiApplication::clipboard();

    struct Step {
        const char* item;
        int command;
        const char* field;
        const char* clipboardBefore;
        const char* clipboardAfter;
        const char* valueAfter;  // null: not looked at
    };
    // Offscreen leaves the main window inactive once a menu closed, and the
    // page then stores (and reformats) its field: a step types only into a
    // field the steps before left empty or did not touch.
    const Step steps[] = {
        {"Cut", 57635, "Wages", "before", "60000", ""},
        {"Paste", 57637, "Wages", "12345", "12345", nullptr},
        {"Copy", 57634, "FedWH", "before", "60000", nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        // An amount typed and selected, not yet stored (stored, the page
        // would show 60,000.00).
        const std::string id = W2ElementId(step.field);
        ClickElement(id);
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == id; }));
        PageScript("document.getElementById('" + id + "').select();''");
        QTest::keyClicks(PageKeyTarget(), "60000");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return value(id) == "60000"; })) << value(id);
        PageScript("document.getElementById('" + id + "').select();''");
        clipboard->setText(step.clipboardBefore);
        // The engine reports the selection's edit states a moment later.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return MenuEnabled(*Frame(), step.command); }));
        ChooseFromMenu("&Edit", step.command);
        EXPECT_TRUE(BrowserTest::WaitFor([&] { return clipboard->text() == step.clipboardAfter; }, 5000))
            << "the clipboard holds '" << clipboard->text().toStdString() << "'";
        if (step.valueAfter != nullptr) {
            EXPECT_TRUE(BrowserTest::WaitFor([&] { return value(id) == step.valueAfter; }, 5000))
                << "the field holds '" << value(id) << "'";
        }
    }
    // What was pasted replaced the selection.
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return Text("USDW2", "Wages") == "12345.00"; }, 5000)) << Text("USDW2", "Wages");
    EXPECT_EQ(0, federal->GetNamedInt("EFAlerted"));
}

}  // namespace
