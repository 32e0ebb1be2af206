// The classic page browser in the real web engine, offscreen, over the
// stand-in 1040 modules: a page built from the stand-in W-2 page body shows
// its fields' values, typed amounts and ZIP codes are checked and stored
// (the return recalculated), a refused value keeps the page invalid with
// its message, the W-2 list shrinks when a W-2 goes, and the topic list
// opens and reports the topics chosen.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "forms/validation/FieldValidation.h"
#include "foundation/constants/WindowMessages.h"
#include "html/browser/CTaxIVBrowserDlg.h"
#include "interview/pages/classic/CTaxIVBrowser.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/modules/e2e/RealModuleHost.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using BrowserTest::RunScript;
using BrowserTest::WaitFor;

// The file is opened in binary so its line ends reach the page builder unchanged. A file that
// cannot be opened gives an empty string, not an error here; the browser then builds no page, and
// ShowPage fails waiting for its signal.
std::string ReadPageBody()
{
    std::ifstream in(QUORIN_CLASSIC_PAGES "/W2Classic.htm", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Passed to the browser as its entry services. It overrides one service, so a test can tell from
// the count that a typed value marked the return as modified; the rest come from the base class.
class ModifiedCounter : public Forms::NullEntryServices {
public:
    void SetReturnModified() override { ++modified; }
    int modified = 0;
};

// The dialog the browser sits in: records the classic page's messages.
class ClassicParent : public BrowserTest::MessageRecorder {
public:
    // The three page messages are recorded with their lParam alone, answered with 0 and not handed
    // on. Other messages take the recorder's usual route, so Count works for both sorts.
    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override
    {
        if (message == WindowMessage::FieldChanged || message == WindowMessage::GoToField ||
            message == WindowMessage::PageContinue) {
            messages.push_back({message, {}, {}, lParam});
            return 0;
        }
        return MessageRecorder::WindowProc(message, wParam, lParam);
    }
};

// The member order matters: the manager is given the address of the host inside real, so real must
// be constructed before it and destroyed after it. The browser is held by a plain pointer and uses
// the host, the manager, entry and parent, so TearDown deletes it while those members still exist.
class ClassicBrowserInEngine : public ::testing::Test {
protected:
    // Runs once, before the first fixture object is constructed. The parent window is a member of
    // the fixture, and Qt needs its application object before a widget can be made.
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    ClassicBrowserInEngine()
        : real(1, EndToEnd::Files1040()), folder(TestSupport::MakeTempDir("classic")), manager(&real.host)
    {
    }

    void SetUp() override
    {
        // A failed assertion in SetUp skips the test body but still runs TearDown. The browser
        // pointer is then null, and deleting null does nothing.
        ASSERT_TRUE(real.Loaded());
        ASSERT_EQ(1, real.host.InitModuleForms());
        // Creates the temporary folder's tmp subfolder, with any missing parents, before the
        // manager is given both paths.
        std::filesystem::create_directories(folder / "tmp");
        manager.SetScriptFolders(folder.string(), (folder / "tmp").string());
        parent.resize(700, 500);
        browser = new CTaxIVBrowser(real.host, &manager, &entry);
        ASSERT_TRUE(browser->Create(&parent, 371, QRect(0, 0, 700, 500)));
        parent.show();
    }

    void TearDown() override { delete browser; }

    IFormManager* Forms() { return real.host.GetFederalModule()->GetFormManager(); }

    // Shows the W-2 page over the W-2 at `position`; waits until its values are in.
    void ShowPage(int position = 1)
    {
        FormRec rec;
        rec.moduleIndex = 1;
        rec.formId = Forms()->GetFormId("USDW2");
        // The position counts the copies present, while the record wants the copy's own number, so
        // the number is read from the copy found at that position.
        rec.copyNumber = Forms()->GetFormCopyAt(rec.formId, position)->GetCopyNumber();
        // The spy is attached before loading starts, so the signal is counted even if it comes
        // before the wait begins.
        QSignalSpy applied(browser, &CTaxIVBrowser::valuesApplied);
        Classic::PageSettings settings;
        settings.dialogPage = true;
        browser->LoadClassicPage(ReadPageBody(), rec, nullptr, settings);
        // A failed assertion in a helper returns from the helper only. The calling test goes on,
        // so the first failure reported is the one to read.
        ASSERT_TRUE(WaitFor([&] { return applied.count() > 0; })) << "the page loaded and took its values";
    }

    std::string Js(const std::string& script) { return RunScript(*browser, QString::fromStdString(script)).toString().toStdString(); }
    std::string Value(const std::string& id)
    {
        // An element that does not exist answers "(none)", which keeps it apart from an input that
        // is there but empty.
        return Js("(function(){var e=document.getElementById('" + id + "');return e?e.value:'(none)';})()");
    }

    // Focuses the input, types the keys into the engine's widget as the
    // user does, and leaves it with Tab.
    void Type(const std::string& id, const char* keys)
    {
        // Selecting the old text makes the first key replace it. Without that, the new digits
        // would be added to the value already shown.
        Js("(function(){var e=document.getElementById('" + id + "');e.focus();e.select();return '';})()");
        // The focus made by the script has to be reported back to the browser object first; the
        // keys are sent once its page state names this input.
        ASSERT_TRUE(WaitFor([&] { return browser->GetPageState().focused.id == id; })) << id;
        QWidget* target = nullptr;
        // The engine takes keys in an inner widget, not in the browser widget itself. That inner
        // widget is found as the focus proxy of one of the browser's children; if several have
        // one, the last is used.
        for (QWidget* child : browser->findChildren<QWidget*>())
            if (child->focusProxy() != nullptr) target = child->focusProxy();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, keys);
        // Leaving the input is what has the whole value checked and stored; the keys alone would
        // leave the field as it was.
        QTest::keyClick(target, Qt::Key_Tab);
    }

    EndToEnd::RealModuleHost real;
    std::filesystem::path folder;
    DesktopInterviewManager manager;
    ModifiedCounter entry;
    ClassicParent parent;
    CTaxIVBrowser* browser = nullptr;
};

TEST_F(ClassicBrowserInEngine, APageShowsItsFieldsTypedAmountsAndZipCodesAreStoredAndTheReturnRecalculated)
{
    real.AddFederalCopy("USDW2");
    real.Enter("USDW2", 1, "EmpName", "Acme Tools");
    real.Enter("USDW2", 1, "Wages", "1200");
    real.Enter("USWTPINFO", 1, "Zip", "02134");
    ShowPage();

    EXPECT_EQ("Acme Tools", Value("USDW2.EmpName,1"));
    // The value was entered as 1200. The page shows the field's display text, with a thousands
    // separator and two decimals.
    EXPECT_EQ("1,200.00", Value("USDW2.Wages,1"));
    EXPECT_EQ("02134", Value("USWTPINFO.Zip,1"));

    // An amount typed over the old one: kept when the input is left, the
    // 1040's wages follow.
    Type("USDW2.Wages,1", "52000");
    // The stored text and the shown text differ: typing 52000 stores "52000.00", and the page then
    // shows "52,000.00". Both are waited for, since they change after the key events have
    // returned.
    ASSERT_TRUE(WaitFor([&] { return real.Read("USDW2", 1, "Wages") == "52000.00"; })) << real.Read("USDW2", 1, "Wages");
    ASSERT_TRUE(WaitFor([&] { return Value("USDW2.Wages,1") == "52,000.00"; })) << "the page shows the display text";
    IFormManager* forms = Forms();
    ICalcForm* form1040 = forms->GetFormCopyAt(forms->GetFormId("USF1040"), 1);
    // Amounts are held in hundredths, so 52,000.00 is 5200000. Finding it on the 1040 shows that
    // the return was recalculated, not just that the W-2 field was written.
    EXPECT_EQ(5200000, form1040->GetField(forms->GetFieldId(forms->GetFormId("USF1040"), "Wages", 0))->GetAmount());
    ICalcField* wages = forms->GetFormCopyAt(forms->GetFormId("USDW2"), 1)
                            ->GetField(forms->GetFieldId(forms->GetFormId("USDW2"), "Wages", 0));
    EXPECT_NE(0, wages->HasFlag(CalcModule::FieldFlag::UserEntry)) << "a page entry";
    EXPECT_GE(entry.modified, 1);
    EXPECT_GE(parent.Count(WindowMessage::FieldChanged), 1u);

    // A ZIP code: each key through the field's mask, the whole through the
    // forms' check.
    Type("USWTPINFO.Zip,1", "60614");
    ASSERT_TRUE(WaitFor([&] { return real.Read("USWTPINFO", 1, "Zip") == "60614"; }));
    EXPECT_TRUE(browser->CTB_IsValid());
}

TEST_F(ClassicBrowserInEngine, ARefusedValueKeepsThePageInvalidShowsTheMessageAndKeepsTheField)
{
    real.AddFederalCopy("USDW2");
    real.Enter("USWTPINFO", 1, "Zip", "02134");
    ShowPage();

    // Three digits are typed without trouble; the refusal comes when Tab leaves the input and the
    // whole text fits neither five digits nor five and four.
    Type("USWTPINFO.Zip,1", "123");
    ASSERT_TRUE(WaitFor([&] { return !browser->CTB_IsValid(); })) << "the short ZIP code was refused";
    ASSERT_TRUE(WaitFor([&] {
        return Js("document.getElementById('tooltip_error').textContent") ==
               "Please enter a zip code as ##### or #####-####";
    }));
    EXPECT_EQ("visible", Js("document.getElementById('tooltip_error').style.visibility"));
    EXPECT_EQ("02134", real.Read("USWTPINFO", 1, "Zip")) << "the field keeps its value";
    // While invalid a check box click is not reported (the page asks first).
    EXPECT_EQ("", browser->CTB_OnFocus("USDW2.Wages"));
}

TEST_F(ClassicBrowserInEngine, TheW2ListShrinksWhenAW2GoesAndKeepsTheChosenOne)
{
    real.AddFederalCopy("USDW2");
    real.AddFederalCopy("USDW2");
    real.Enter("USDW2", 1, "EmpName", "Acme Tools");
    real.Enter("USDW2", 2, "EmpName", "Birch Bakery");
    // The page is opened over the second copy because the first one is deleted below, and the
    // page's own copy has to outlive that.
    ShowPage(2);
    const std::string list = "USNamedValues.W2Choice,1";
    EXPECT_EQ("None Selected|Acme Tools|Birch Bakery",
              Js("Array.prototype.map.call(document.getElementById('" + list + "').options,function(o){return "
                 "o.text;}).join('|')"));

    // The user chooses the second W-2.
    Js("(function(){var e=document.getElementById('" + list + "');e.selectedIndex=2;validateCombo(e);return '';})()");
    // The choice must be in the return before the copy is deleted, or the refreshed list would
    // have no stored choice to show.
    ASSERT_TRUE(WaitFor([&] { return real.Read("USNamedValues", 1, "W2Choice") != ""; }));

    // The first W-2 goes; the list follows and still shows the chosen one.
    CTaxModule* federal = real.host.GetFederalModule();
    federal->DeleteFormCopy(Forms()->GetFormCopyAt(Forms()->GetFormId("USDW2"), 1), 0);
    browser->RefreshDynamicLists();
    ASSERT_TRUE(WaitFor([&] {
        return Js("Array.prototype.map.call(document.getElementById('" + list +
                  "').options,function(o){return o.text;}).join('|')") == "None Selected|Birch Bakery";
    }));
    // Birch Bakery moved from index 2 to index 1 when Acme Tools left the list. An index kept from
    // before would now point past the last option.
    EXPECT_EQ("1", Js("String(document.getElementById('" + list + "').selectedIndex)"));
}

TEST_F(ClassicBrowserInEngine, TheTopicListOpensAndReportsTheTopicsChosen)
{
    real.AddFederalCopy("USDW2");
    ShowPage();
    // Attached before any click, so the count of exactly one below covers the opening click as
    // well: opening the group must not ask to continue.
    QSignalSpy continued(browser, &CTaxIVBrowser::continueRequested);
    EXPECT_EQ("none", Js("document.getElementById('body1').style.display"));

    Js("document.querySelector('#open1 a').click();''");
    // Opening clears the body's display style and hides the open button; both are checked, because
    // they are separate elements.
    ASSERT_TRUE(WaitFor([&] { return Js("document.getElementById('body1').style.display") == ""; }));
    EXPECT_EQ("none", Js("document.getElementById('open1').style.display"));

    Js("document.querySelector('#body1 a').click();''");
    ASSERT_TRUE(WaitFor([&] { return continued.count() == 1; }));
    // One click on the row's link puts an X into two fields, not only into one.
    EXPECT_EQ("X", real.Read("USNamedValues", 1, "TopicWages"));
    EXPECT_EQ("X", real.Read("USNamedValues", 1, "TopicIncome"));
    ASSERT_TRUE(WaitFor([&] { return parent.Count(WindowMessage::PageContinue) == 1; }));
}

// The hosts place their windows by an element's rectangle: it follows the
// page's scrolling, and the page goes back to its top when asked.
TEST_F(ClassicBrowserInEngine, AnElementsRectangleFollowsTheScrollingAndThePageScrollsBackToItsTop)
{
    real.AddFederalCopy("USDW2");
    ShowPage();
    const std::string id = "USDW2.Wages,1";
    // The rectangle arrives through a callback, so the lambda waits for it. If no answer comes it
    // returns a size of -1 by -1, which isNull does not accept as empty, so a timeout cannot pass
    // for the missing-element case below.
    auto rect = [&](const std::string& element) {
        std::optional<QRect> answer;
        browser->GetElementRect(element, [&](const QRect& r) { answer = r; });
        EXPECT_TRUE(WaitFor([&] { return answer.has_value(); }));
        return answer.value_or(QRect(-1, -1, -1, -1));
    };
    auto engineTop = [&] {
        return std::stoi(Js("String(Math.round(document.getElementById('" + id + "').getBoundingClientRect().top))"));
    };
    // The window is 500 pixels high. The extra padding makes the page long enough to scroll;
    // otherwise the engine would limit scrollTop to less than 120.
    Js("document.body.style.paddingBottom='3000px';''");
    const QRect atTop = rect(id);
    EXPECT_GT(atTop.width(), 0);
    EXPECT_NEAR(atTop.top(), engineTop(), 3) << "the engine's own measure of the input";

    Js("document.documentElement.scrollTop=120;''");
    // Makes sure the page really moved by 120 before the rectangles are compared.
    ASSERT_EQ("120", Js("String(document.documentElement.scrollTop)"));
    const QRect scrolled = rect(id);
    // The rectangle is measured from the visible area, not from the start of the page: scrolling
    // down by 120 lowers top by 120 and leaves left and size alone.
    EXPECT_EQ(scrolled.top(), atTop.top() - 120);
    EXPECT_EQ(scrolled.left(), atTop.left());
    EXPECT_EQ(scrolled.size(), atTop.size());

    browser->ScrollToTop();
    ASSERT_TRUE(WaitFor([&] { return Js("String(document.documentElement.scrollTop)") == "0"; }));
    EXPECT_EQ(rect(id), atTop);
    EXPECT_TRUE(rect("USDW2.NoSuchField").isNull()) << "no such element: an empty rectangle";
}

// No page is built without mark-up, for a reference whose module is not
// loaded, or over a copy that is gone; the W-2's own copy builds one.
TEST_F(ClassicBrowserInEngine, APageNeedsItsMarkupModuleAndCopy)
{
    real.AddFederalCopy("USDW2");
    FormRec rec;
    rec.moduleIndex = 1;
    rec.formId = Forms()->GetFormId("USDW2");
    rec.copyNumber = Forms()->GetFormCopyAt(rec.formId, 1)->GetCopyNumber();
    const Classic::PageSettings settings;
    // The control case: the same record builds a page here, and the refused records below differ
    // from it in one member each.
    EXPECT_FALSE(browser->BuildPageHtml(ReadPageBody(), rec, nullptr, settings).empty());
    EXPECT_TRUE(browser->BuildPageHtml("", rec, nullptr, settings).empty()) << "no mark-up";
    FormRec noModule = rec;
    noModule.moduleIndex = 0;
    EXPECT_TRUE(browser->BuildPageHtml(ReadPageBody(), noModule, nullptr, settings).empty()) << "no module";
    FormRec gone = rec;
    gone.copyNumber = 999;
    EXPECT_TRUE(browser->BuildPageHtml(ReadPageBody(), gone, nullptr, settings).empty()) << "no such copy";
    FormRec noCopy = rec;
    // Number 0 stands for no particular copy and still builds, unlike 999, which names a copy that
    // does not exist.
    noCopy.copyNumber = 0;
    EXPECT_FALSE(browser->BuildPageHtml(ReadPageBody(), noCopy, nullptr, settings).empty())
        << "a page over no particular copy";
}

TEST_F(ClassicBrowserInEngine, ABadElementIdIsIgnoredWithALogLine)
{
    real.AddFederalCopy("USDW2");
    ShowPage();
    // Capturing starts after the page has loaded, so the log lines looked for come from the calls
    // below and not from loading.
    TestSupport::LogCapture log;
    Js("window.external.CTB_OnCheckboxClicked('USDW2.NoSuchField', true);''");
    Js("window.external.CTB_SetModified();window.external.CTB_ValidateFieldValue('USF1040.EstPay', '10');''");
    EXPECT_TRUE(log.Contains("ignored the element USDW2.NoSuchField")) << log.Dump();
    EXPECT_TRUE(log.Contains("refused a value for USF1040.EstPay")) << log.Dump();
    EXPECT_NE("10", real.Read("USF1040", 1, "EstPay")) << "a field the page does not show is not written";
    // Neither the unknown element nor the refused value may tell the parent that a field changed.
    EXPECT_EQ(0u, parent.Count(WindowMessage::FieldChanged));
}

TEST_F(ClassicBrowserInEngine, TheInterviewDialogsMakeTheInstalledBrowser)
{
    // The factory is static and shared by all dialogs, and this one captures the fixture. It is
    // therefore cleared again below, before the fixture goes away.
    CTaxIVBrowserDlg::SetBrowserFactory([this]() -> CTaxBrowser* { return new CTaxIVBrowser(real.host, &manager); });
    {
        CTaxIVBrowserDlg dialog;
        EXPECT_NE(nullptr, dynamic_cast<CTaxIVBrowser*>(dialog.GetBrowser()));
    }
    CTaxIVBrowserDlg::SetBrowserFactory(nullptr);
    CTaxIVBrowserDlg plain;
    // With the factory cleared, a dialog still opens but its browser is not the classic one.
    EXPECT_EQ(nullptr, dynamic_cast<CTaxIVBrowser*>(plain.GetBrowser()));
}

}  // namespace
