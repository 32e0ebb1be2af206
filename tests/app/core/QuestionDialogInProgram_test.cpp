// A question link of the interview in the running program: the itemized
// deductions page's link opens the noncash donation worksheet's question in
// a dialog of its own as a classic page (with the worksheet's page script and
// donee data) over a new worksheet copy; the donee typed there lands on the
// worksheet with the address of the same charity's earlier donation, the
// value given reaches Schedule A, and the refund box follows.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <string>

#include "app/frame/CRefundBox.h"
#include "foundation/constants/WindowMessages.h"
#include "html/browser/CTaxBasicBrowserDlg.h"
#include "interview/pages/classic/CTaxIVBrowser.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/app/core/ClassicPageWalk.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "view/controls/CDIBButton.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"

namespace {

// Follows question and help links from the interview into the dialogs they open, and checks what
// typing there does to the worksheet, Schedule A and the refund box. The steps inside a dialog are
// callbacks registered before the link is used; they run while the dialog is up and leave what
// they saw in the test's locals, which the body checks once no dialog is pending. Page state is
// read by running JavaScript through Run, module state through Worksheet. The page engine works
// asynchronously, so a typed value is waited for before anything that depends on it is checked.
class QuestionDialogInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    // The result is text whatever the script yields, so counts and booleans are compared as "1" or
    // "true". Scripts run only for their effect end in an empty string.
    static std::string Run(CTaxBrowser& browser, const std::string& script)
    {
        return BrowserTest::RunScript(browser, QString::fromStdString(script)).toString().toStdString();
    }
    bool WaitForPageOf(const std::string& question)
    {
        return BrowserTest::WaitFor(
            [&] {
                // The order matters: the null check guards the later calls, and the page is
                // queried only once the right question shows. Exactly one link is required, so the
                // click that follows cannot pick the wrong one.
                return Interview() != nullptr && Shown() == question &&
                       Run(*Interview()->PageHost().Browser(), "document.readyState") == "complete" &&
                       Run(*Interview()->PageHost().Browser(),
                           "String(document.querySelectorAll(\"a[href^='QNADIALOG:']\").length)") == "1";
            },
            30000);
    }
    // Focuses the page's input whose id begins with `prefix`, types the keys
    // into the engine's widget as the user does and leaves it with Tab.
    static void Type(CTaxIVBrowser& browser, const std::string& prefix, const char* keys)
    {
        // The comma after the prefix closes the field name, so "USW8283Wks.Name" cannot match a
        // longer name that merely begins the same way. Selecting the contents makes the typed keys
        // replace them.
        const std::string id = Run(browser, "(function(){var e=document.querySelector(\"[id^='" + prefix +
                                                 ",']\");if(!e)return '';e.focus();e.select();return e.id;})()");
        ASSERT_FALSE(id.empty()) << prefix;
        // The script moves the focus inside the page; keys sent before the browser reports it
        // could land in another field.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return browser.GetPageState().focused.id == id; })) << id;
        QWidget* target = nullptr;
        // The widget that takes the keys is found as the focus proxy of some child; with several,
        // the last one found is used. A failed assertion here leaves only this function, and the
        // caller carries on.
        for (QWidget* child : browser.findChildren<QWidget*>())
            if (child->focusProxy() != nullptr) target = child->focusProxy();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, keys);
        QTest::keyClick(target, Qt::Key_Tab);
    }
    // The default position 2 fits a test that has entered one worksheet itself before the dialog
    // adds its own. Other tests must pass the position.
    static std::string Worksheet(const char* field, int position = 2)
    {
        return FormLocator(&theModuleManager, "USW8283Wks", position, false).GetText(field, 0).c_str();
    }
    // The refund box is read after this message, so call it between entering amounts and looking
    // at the box.
    void Idle()
    {
        Frame()->SendMessage(WindowMessage::ValuesChanged);
        Pump();
    }
};

TEST_F(QuestionDialogInProgram, TheItemizedPagesDonationLinkOpensTheWorksheetQuestionAsAClassicPage)
{
    Frame()->show();
    NewReturn();
    Enter("USWTPINFO", "FilingStatus", "Single");
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USDW2"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    Enter("USDW2", "Wages", "60000");
    Enter("USDW2", "FedWH", "7000");
    // Adds Schedule A only when the return has none, because the reads below look at copy 1.
    if (forms->GetCopyCount(forms->GetFormId("USSCHA")) == 0) {
        ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USSCHA"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    }
    Enter("USSCHA", "StateLocalTax", "3000");
    Enter("USSCHA", "RealEstateTax", "6000");
    // A donation to the food bank entered before, with its address.
    const std::uint16_t worksheet = forms->GetFormId("USW8283Wks");
    ASSERT_NE(worksheet, 0);
    // This copy takes position 1, so the one the dialog adds becomes position 2.
    ASSERT_NE(forms->AddFormCopy(worksheet, CalcModule::AddCopyMode::New, nullptr), nullptr);
    Enter("USW8283Wks", "Name", "Food Bank");
    Enter("USW8283Wks", "Address", "1 Main St");
    Enter("USW8283Wks", "City", "Springfield");
    Enter("USW8283Wks", "Zip", "62701");
    // Brings the box up to date with the wages and deductions first. Without it the later
    // difference could come from those entries and not from the donation.
    Idle();
    const std::string refundBefore = Interview()->RefundBox()->FederalButton()->GetValueText();
    const std::string nonCashBefore = FormLocator(&theModuleManager, "USSCHA", 1, false).GetText("NonCash", 0).c_str();

    Interview()->GoToQuestion("IV_USInterview", "Itemized", 1);
    Pump();
    ASSERT_TRUE(WaitForPageOf("IV_USINTERVIEW_ITEMIZED"));

    // These start at the failing answer: an assertion that fails in the callback leaves only the
    // callback, and the checks after the dialog then fail as well.
    bool classic = false;
    bool donationScript = false;
    bool fitsSideways = false;
    std::string donee, listedOnLoad, addressShown;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CTaxBasicBrowserDlg>(1000, [&](CTaxBasicBrowserDlg& dialog) {
        auto* browser = dynamic_cast<CTaxIVBrowser*>(dialog.GetBrowser());
        ASSERT_NE(browser, nullptr) << "the question's dialog makes the classic page browser";
        // Connected before the dialog is shown, so a signal sent while the page loads is counted
        // too.
        QSignalSpy applied(browser, &CTaxIVBrowser::valuesApplied);
        dialog.show();
        dialog.activateWindow();
        // Until the values have been applied once, the inputs and the list may not hold the
        // worksheet's data.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return applied.count() > 0; }));
        classic = Run(*browser, "String(document.querySelectorAll(\"input[id^='USW8283Wks.']\").length)") != "0";
        donationScript = Run(*browser, "typeof Usw8283Data") == "function" &&
                         dialog.m_strHtml.find("new Usw8283Data(") != std::string::npos;
        // Read before anything is typed, while the new copy has no name and is listed by its
        // number.
        listedOnLoad = ClassicPageWalk::Listed(*browser, "USNamedValues.DoneeChoice");
        // The dialog opens at its page's size: nothing hides behind a scroll bar.
        fitsSideways = BrowserTest::WaitFor([&] {
            return Run(*browser, "String(document.documentElement.scrollWidth<=document.documentElement.clientWidth)") ==
                   "true";
        });
        // Key events depend on the focus, which needs the dialog to be the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        Type(*browser, "USW8283Wks.Name", "Food Bank");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Worksheet("Name") == "Food Bank"; })) << Worksheet("Name");
        // The charity typed again brings its address from the other copy.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Worksheet("Zip") == "62701"; })) << Worksheet("Zip");
        EXPECT_EQ(Worksheet("Address"), "1 Main St");
        EXPECT_EQ(Worksheet("City"), "Springfield");
        // The page's bound inputs show the address the worksheet took.
        const std::string address = ClassicPageWalk::IdBeginning(*browser, "USW8283Wks.Address,");
        ASSERT_TRUE(BrowserTest::WaitFor([&] {
            return Run(*browser, "document.getElementById('" + address + "').value") == "1 Main St";
        })) << Run(*browser, "document.getElementById('" + address + "').value");
        addressShown = Run(*browser, "document.getElementById('" + address + "').value");
        Type(*browser, "USW8283Wks.FMV", "5000");
        // Tests for a beginning, not for equality: "5000" and "5000.00" both pass, "15000" does
        // not.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Worksheet("FMV").rfind("5000", 0) == 0; })) << Worksheet("FMV");
        donee = Run(*browser, "document.querySelector(\"[id^='USW8283Wks.Name,']\").value");
    });
    // The callback above must be registered by now, because this click is what opens the dialog.
    Run(*Interview()->PageHost().Browser(),
        "Array.from(document.querySelectorAll('a[href]')).filter(function(a){return "
        "a.getAttribute('href').indexOf('QNADIALOG:')===0;})[0].click(); ''");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 30000));
    for (int i = 0; i < 3; ++i) Pump();

    EXPECT_TRUE(classic) << "the page's inputs are bound to the worksheet";
    EXPECT_TRUE(donationScript) << "the worksheet question carries its page script and donee data";
    EXPECT_TRUE(fitsSideways) << "the question's dialog is narrower than its page";
    EXPECT_EQ(donee, "Food Bank");
    EXPECT_EQ(listedOnLoad, "None Selected|Food Bank|Copy 2")
        << "the list of donations as the page loaded, the new one yet unnamed by its copy";
    EXPECT_EQ(addressShown, "1 Main St");
    EXPECT_EQ(forms->GetCopyCount(worksheet), 2) << "the link's question works on a new worksheet";
    // The 5000 typed in the dialog belongs to copy 2; a value here would mean the link had reused
    // the earlier worksheet.
    EXPECT_EQ(Worksheet("FMV", 1), "") << "the earlier donation keeps its own value";
    EXPECT_NE(FormLocator(&theModuleManager, "USSCHA", 1, false).GetText("NonCash", 0).c_str(), nonCashBefore)
        << "the value given reaches Schedule A";
    Idle();
    EXPECT_NE(Interview()->RefundBox()->FederalButton()->GetValueText(), refundBefore) << "the refund box follows";
    // The itemized page under the dialog shows the gift's value on line 17.
    const auto lineSeventeen = [&] {
        return Run(*Interview()->PageHost().Browser(),
                   "(function(){var e=document.querySelector(\"qr-input[form-field='USSCHA.NonCash'] input\");"
                   "return e?e.value:'';})()");
    };
    EXPECT_TRUE(BrowserTest::WaitFor([&] { return lineSeventeen() == "5,000"; }, 30000)) << lineSeventeen();
}

// A browser dialog's page that links to a question: the itemized page's
// help topic on noncash donations opens in a dialog whose link shows the
// worksheet question over it in a dialog of its own, as a classic page
// (dialog page: no Continue or Back); what is typed there lands on a new
// worksheet.
TEST_F(QuestionDialogInProgram, AHelpPagesQuestionLinkShowsTheQuestionOverItsDialog)
{
    Frame()->show();
    NewReturn();
    Enter("USWTPINFO", "FilingStatus", "Single");
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    if (forms->GetCopyCount(forms->GetFormId("USSCHA")) == 0) {
        ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USSCHA"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    }
    const std::uint16_t worksheet = forms->GetFormId("USW8283Wks");
    // Counted and not assumed: with no worksheet before, the new one is at position 1, with one
    // before it is at 2.
    const int copiesBefore = forms->GetCopyCount(worksheet);
    Interview()->GoToQuestion("IV_USInterview", "Itemized", 1);
    Pump();
    ASSERT_TRUE(WaitForPageOf("IV_USINTERVIEW_ITEMIZED"));

    std::string helpHeading, donee, buttons, stateOptions, state, listedBefore, listedAfter, groupBefore;
    QWidget* helpDialog = nullptr;
    QWidget* questionParent = nullptr;
    bool classic = false;
    TestSupport::DialogScript dialogs;
    // The two expectations are in the order the dialogs open. The second dialog opens while this
    // callback is still running, inside its last wait.
    dialogs.ExpectType<CTaxBasicBrowserDlg>(platform::IDCANCEL, [&](CTaxBasicBrowserDlg& help) {
        helpDialog = &help;
        help.show();
        CTaxBrowser* page = help.GetBrowser();
        ASSERT_TRUE(BrowserTest::WaitFor([&] {
            return Run(*page, "document.readyState") == "complete" &&
                   Run(*page, "String(document.querySelectorAll(\"a[href^='QNADIALOG:']\").length)") == "1";
        }, 30000)) << Run(*page, "document.body ? document.body.innerHTML : ''");
        helpHeading = Run(*page, "(function(){var h=document.querySelector('h1');return h?h.textContent:'';})()");
        Run(*page, "document.querySelector(\"a[href^='QNADIALOG:']\").click(); ''");
        // This wait runs inside the help dialog's own callback, so it can succeed only if that
        // expectation no longer counts as pending once its callback has begun.
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 30000)) << "no question dialog";
        help.hide();
    });
    dialogs.ExpectType<CTaxBasicBrowserDlg>(1000, [&](CTaxBasicBrowserDlg& dialog) {
        questionParent = dialog.parentWidget();
        auto* browser = dynamic_cast<CTaxIVBrowser*>(dialog.GetBrowser());
        ASSERT_NE(browser, nullptr);
        QSignalSpy applied(browser, &CTaxIVBrowser::valuesApplied);
        // Set before show, since Qt ignores a change of modality on a window that is already
        // visible.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return applied.count() > 0; }, 30000));
        classic = Run(*browser, "String(document.querySelectorAll(\"input[id^='USW8283Wks.']\").length)") != "0";
        buttons = Run(*browser, "String(document.querySelectorAll('#buttons').length)");
        // The list and the collapsed group are recorded before typing and opening change them, to
        // be compared with the later state.
        listedBefore = ClassicPageWalk::Listed(*browser, "USNamedValues.DoneeChoice");
        groupBefore = ClassicPageWalk::FirstGroupDisplay(*browser);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        Type(*browser, "USW8283Wks.Name", "Animal Rescue");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Worksheet("Name", copiesBefore + 1) == "Animal Rescue"; }))
            << Worksheet("Name", copiesBefore + 1);
        donee = Run(*browser, "document.querySelector(\"[id^='USW8283Wks.Name,']\").value");
        // The list of donations follows the charity typed; the collapsible list opens.
        ASSERT_TRUE(BrowserTest::WaitFor([&] {
            // The name on the worksheet does not yet mean that the page has refilled its list, so
            // the list gets a wait of its own.
            return ClassicPageWalk::Listed(*browser, "USNamedValues.DoneeChoice").find("Animal Rescue") !=
                   std::string::npos;
        })) << ClassicPageWalk::Listed(*browser, "USNamedValues.DoneeChoice");
        listedAfter = ClassicPageWalk::Listed(*browser, "USNamedValues.DoneeChoice");
        ASSERT_TRUE(ClassicPageWalk::OpenFirstGroup(*browser)) << "the collapsible list opens";
        // The worksheet's state is a list of the module's states; the one chosen lands on the worksheet.
        stateOptions = Run(*browser, "(function(){var s=document.querySelector(\"select[id^='USW8283Wks.St,']\");"
                                     "return s?String(s.options.length):'no list';})()");
        // Setting selectedIndex from a script fires no change event, so focus and blur stand for a
        // user entering and leaving the list. The index counts from zero, so 5 is the sixth entry;
        // the check below expects CA from it.
        Run(*browser, "(function(){var s=document.querySelector(\"select[id^='USW8283Wks.St,']\");s.focus();"
                      "s.selectedIndex=5;s.blur();})(); ''");
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Worksheet("St", copiesBefore + 1) != ""; }))
            << "the state chosen reaches the worksheet";
        state = Worksheet("St", copiesBefore + 1);
        dialog.hide();
    });
    // The page's help link, as its click reaches the view.
    const std::string help = Run(*Interview()->PageHost().Browser(),
                                 "Array.from(document.querySelectorAll('a[href]')).map(function(a){return "
                                 "a.getAttribute('href');}).filter(function(h){return "
                                 "h.indexOf('noncashdonations.htm')>=0;}).join(',')");
    ASSERT_EQ(help, "javascript:OnHelp('help_topic=x,'Program Help/noncashdonations.htm'')");
    // Handed straight to the view and not clicked. A result of 1 means the view took the request;
    // the dialogs are then waited for separately.
    EXPECT_EQ(1, Interview()->OnPageNavigation(help, false));
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }, 60000)) << dialogs.Shown().size();
    Pump();

    EXPECT_EQ(helpHeading, "Noncash Donations");
    EXPECT_NE(helpDialog, nullptr);
    // Only the addresses are compared. The dialogs may be gone by now, so neither pointer may be
    // followed.
    EXPECT_EQ(questionParent, helpDialog) << "the question shows over the help page's dialog";
    EXPECT_TRUE(classic);
    EXPECT_EQ(buttons, "0") << "a page in a dialog of its own has no Continue and Back";
    EXPECT_EQ(donee, "Animal Rescue");
    EXPECT_EQ(listedBefore.find("Animal Rescue"), std::string::npos) << listedBefore;
    // A page without the list would lack the name too and pass the check above, so that case is
    // ruled out here.
    EXPECT_NE(listedBefore, "no list");
    EXPECT_NE(listedAfter.find("Animal Rescue"), std::string::npos) << listedAfter;
    EXPECT_EQ(groupBefore, "none") << "the collapsible list starts closed";
    EXPECT_EQ(stateOptions, "60") << "None Selected and the module's 59 states";
    EXPECT_NE(state.find("CA"), std::string::npos) << state;
    EXPECT_EQ(forms->GetCopyCount(worksheet), copiesBefore + 1) << "the link's question works on a new worksheet";
}

// A page's request for a page of a help book shows the book's page in a
// basic browser dialog once the request is answered, rendered: its heading
// is an element, no mark-up shows as text.
TEST_F(QuestionDialogInProgram, APagesHelpTopicShowsTheBooksPageRendered)
{
    Frame()->show();
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    std::string heading;
    std::string text;
    std::string mark;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<CTaxBasicBrowserDlg>(1000, [&](CTaxBasicBrowserDlg& dialog) {
        CTaxBrowser* browser = dialog.GetBrowser();
        ASSERT_NE(browser, nullptr);
        dialog.show();
        ASSERT_TRUE(BrowserTest::WaitFor([&] {
            // A blank page can also report itself complete, so the text must be there as well.
            return Run(*browser, "document.readyState") == "complete" &&
                   Run(*browser, "document.body ? document.body.innerText : ''") != "";
        }));
        heading = Run(*browser, "(function(){var h=document.querySelector('h1');return h?h.textContent:'';})()");
        // innerText holds the text as displayed, so a tag found in it was shown to the reader
        // instead of being rendered.
        text = Run(*browser, "document.body.innerText");
        // The book's page mark is the program's picture.
        EXPECT_TRUE(BrowserTest::WaitFor([&] { return Run(*browser, "String(document.images[0].complete)") == "true"; }));
        // An image that failed to load also counts as complete, but its natural width is 0. The
        // width in the text therefore tells a loaded picture, ending in ":32", from a broken one,
        // ending in ":0".
        mark = Run(*browser, "document.images[0].src.split('/').pop()+':'+document.images[0].naturalWidth");
    });
    EXPECT_EQ(1, Interview()->OnPageNavigation("javascript:OnHelp('help_topic=x,'Program Help/accuracy.htm'')", false));
    // Must come before any wait: nothing has processed events since the request, so a dialog
    // listed here would have opened inside the call.
    EXPECT_EQ(dialogs.Shown().size(), 0u) << "the page's request is answered before its dialog opens";
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return dialogs.Pending() == 0; }));
    EXPECT_EQ(heading, "The Accuracy Guarantee");
    EXPECT_EQ(mark, "IDG_HELP-PAGE:32");
    EXPECT_EQ(text.find("<H1>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<HTML>"), std::string::npos) << text;
}

// A link naming a question that does not load says so and opens nothing.
TEST_F(QuestionDialogInProgram, ALinkToAQuestionThatDoesNotLoadOpensNoDialog)
{
    Frame()->show();
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    TestSupport::DialogScript dialogs;
    TestSupport::PromptScript prompts;
    prompts.Expect("This question cannot be shown.", platform::IDOK);
    // The link goes directly to the view, so no page has to contain it. Nothing pumps events
    // before the checks, so the message must appear during this call.
    EXPECT_EQ(Interview()->OnPageLink("QNADIALOG:IV_USNOSCRIPT_Q1"), 1);
    EXPECT_EQ(prompts.Pending(), 0u);
    EXPECT_EQ(dialogs.Shown().size(), 0u);
}

}  // namespace
