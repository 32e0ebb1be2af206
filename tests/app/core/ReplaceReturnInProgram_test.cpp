// A new return over one the user has typed into, on the real main window
// with the web engine, offscreen: the program asks before the typing is
// lost, on the first return after start-up as on any later one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxBar.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "modules/access/FormLocator.h"
#include "foundation/constants/CommandIds.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "tests/app/core/AddClientAnswers.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/tools/SeedPractice/PracticeSeed.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "view/controls/CDIBButton.h"

namespace {

constexpr const char* kModifiedQuestion =
    "The currently-open return has been modified.\n\nWould you like to save the changes?";

struct Typing {
    const char* name;
    std::vector<const char*> keys;  // "\t": a Tab
    const char* lastField;
    const char* lastShown;
    std::vector<std::pair<const char*, const char*>> kept;  // field, its text in the return
};

const Typing kTypings[] = {
    {"TheTaxpayerWithTheSsnNotTabbedOutOf",
     {"Jane", "\t", "\t", "Doe", "\t", "400001234"},
     "TaxpayerSSN",
     "400-00-1234",
     {{"TaxpayerFName", "Jane"}, {"TaxpayerLName", "Doe"}, {"TaxpayerSSN", "400-00-1234"}}},
    {"OnlyAFirstNameNotTabbedOutOf", {"Jane"}, "TaxpayerFName", "Jane", {{"TaxpayerFName", "Jane"}}},
};

class ReplaceReturnInProgram : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }
    void SetUp() override
    {
        InterviewProgram::SetUp();
        // The practice has looked at its master forms: Ctrl+N goes straight
        // to the Add Client dialog, without Review Master Forms.
        ASSERT_TRUE(SeedPractice::MarkMasterFormsReviewed());
    }

    // Ctrl+N wherever the keyboard is, as the user presses it; when it
    // `adds`, the Add Client dialog's new client and the client information
    // editor are answered with OK.
    void PressNew(bool adds = true)
    {
        std::optional<TestSupport::DialogScript> dialogs;
        if (adds) {
            AddClientTest::ExpectNewIndividual(dialogs.emplace(), "", "");
            // Without a preparer, the start-up's master information asks again.
            if (asksForPreparer_) dialogs->Expect("MasterPrefsBrowserDlg", platform::IDCANCEL);
        }
        Frame()->activateWindow();
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Frame()->isActiveWindow(); }));
        QWidget* keys = QApplication::focusWidget();
        QTest::keyClick(keys != nullptr ? keys : Frame(), Qt::Key_N, Qt::ControlModifier);
        Pump();
    }
    // A new return's first page, its first field taking the keys.
    void WaitForFirstField(int pages)
    {
        ASSERT_NE(Interview(), nullptr) << "no interview";
        ASSERT_TRUE(BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->PagesLoaded() >= pages; }, 30000));
        const std::string first = ElementId("TaxpayerFName");
        ASSERT_TRUE(
            BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->GetPageState().focused.id == first; }));
    }
    static std::string ElementId(const char* field)
    {
        IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
        const std::uint16_t formId = forms->GetFormId("USWTPINFO");
        ICalcForm* copy = forms->GetFormCopyAt(formId, 1);
        return "FTXT_FEDERAL_" + std::to_string(formId) + "_" + std::to_string(copy->GetCopyNumber()) + "_" +
               std::to_string(forms->GetFieldId(formId, field, 0));
    }
    static QWidget* Keys()
    {
        QWidget* focus = QApplication::focusWidget();
        EXPECT_NE(focus, nullptr) << "nothing has the keyboard";
        return focus;
    }
    bool asksForPreparer_ = false;
    // Keys into the page, the last field left without a Tab.
    void Type(const std::vector<const char*>& keys, const char* lastField, const char* shown)
    {
        for (const char* text : keys) {
            if (text[0] == '\t')
                QTest::keyClick(Keys(), Qt::Key_Tab);
            else
                QTest::keyClicks(Keys(), text);
        }
        ASSERT_TRUE(BrowserTest::WaitFor([&] {
            const HtmlBrowser::PageElement& focused = Interview()->PageHost().Browser()->GetPageState().focused;
            return focused.id == ElementId(lastField) && focused.value == shown;
        })) << "typed into " << Interview()->PageHost().Browser()->GetPageState().focused.id;
    }
    // Ctrl+N over a return typed into asks first; Cancel keeps the return with
    // everything typed, the field being typed included.
    void ExpectNewAsksAndCancelKeepsTheTyping(const Typing& typing)
    {
        SCOPED_TRACE(typing.name);
        PressNew();
        WaitForFirstField(1);
        Type(typing.keys, typing.lastField, typing.lastShown);
        {
            TestSupport::PromptScript prompts;
            prompts.Expect(kModifiedQuestion, platform::IDCANCEL);
            PressNew(false);
            EXPECT_EQ(prompts.Pending(), 0u) << "the typed return was replaced without a question";
        }
        ASSERT_NE(Interview(), nullptr) << "the return left the screen";
        for (const auto& [field, text] : typing.kept) EXPECT_EQ(StoredText(field), text) << field;
    }
    // A field's text in the return.
    static std::string StoredText(const char* field)
    {
        ICalcField* value = FormLocator(&theModuleManager, "USWTPINFO", 1, false).GetField(field, 0);
        char text[128] = {};
        if (value != nullptr) value->GetText(text, sizeof text);
        return text;
    }
};

// A value not tabbed out of was not part of the return the question was
// about: typed into nothing else, the return went without a question, and
// the SSN typed last was lost either way.
TEST_F(ReplaceReturnInProgram, NewAsksBeforeReplacingAReturnTypedInto)
{
    ASSERT_TRUE(app->Views().IsClientManagerActive()) << "the preparer edition starts on the client manager";
    for (const Typing& typing : kTypings) {
        ExpectNewAsksAndCancelKeepsTheTyping(typing);
        // Back to the client manager for the next case, the return dropped.
        TestSupport::PromptScript prompts;
        prompts.Expect(kModifiedQuestion, platform::IDNO);
        QTest::mouseClick(Frame()->GetTaxBar()->Button(ProgramCommand::ClientManager), Qt::LeftButton);
        Pump();
        ASSERT_TRUE(app->Views().IsClientManagerActive());
    }
}

// Start-up tasks that cannot finish (no preparer chosen yet) left every
// return of the session without the question.
class ReplaceReturnBeforeStartUpFinished : public ReplaceReturnInProgram {
protected:
    class NoPreparerYet : public InterviewProgramTest::InterviewFirst {
    public:
        int GetCurrentPrepKey() override { return -1; }
    };
    void SetUp() override
    {
        noPreparer_ = std::make_unique<NoPreparerYet>();
        // Each try of the start-up tasks opens the master information on
        // its Preparers tab; the user closes it without adding a preparer.
        closes_ = std::make_unique<TestSupport::StandingAnswer>("MasterPrefsBrowserDlg", platform::IDCANCEL);
        asksForPreparer_ = true;
        ReplaceReturnInProgram::SetUp();
    }
    void TearDown() override
    {
        ReplaceReturnInProgram::TearDown();
        closes_.reset();
        noPreparer_.reset();
    }
    std::unique_ptr<NoPreparerYet> noPreparer_;
    std::unique_ptr<TestSupport::StandingAnswer> closes_;
};

TEST_F(ReplaceReturnBeforeStartUpFinished, NewAsksAllTheSame)
{
    ASSERT_FALSE(Frame()->IsStartupDone());
    EXPECT_GE(closes_->Count(), 1) << "the start-up offered no way to add a preparer";
    ExpectNewAsksAndCancelKeepsTheTyping(kTypings[0]);
}

// The keyboard taken from the main window and given to none of the
// program's windows, as the X server does when the window that had it goes
// away with no window manager to pass it on: the page under the keys is
// then never told it has them, yet the keys still reach it.
class TypingIntoAWindowNotActive : public ReplaceReturnInProgram {
protected:
    enum class Leave { ByTab, ByClick };
    struct Entry {
        const char* field;
        const char* keys;
        const char* stored;
    };

    void TakeTheKeyboardAway()
    {
        {
            QWidget other;
            other.show();
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return other.isActiveWindow(); }));
        }
        Pump();
        ASSERT_FALSE(Frame()->isActiveWindow());
        ASSERT_EQ(QGuiApplication::focusWindow(), nullptr);
        // Nor does anything activate the window again while keys reach it.
        Frame()->windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    }
    void GiveTheKeyboardBack() { Frame()->windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, false); }
    std::string ActiveId()
    {
        return BrowserTest::RunScript(*Interview()->PageHost().Browser(), QStringLiteral("document.activeElement.id"))
            .toString()
            .toStdString();
    }
    // Keys and clicks as the system delivers them: to the window, which
    // hands them to its focused control. A field's keys and the Tab or click
    // that leaves it come in one go, as typed ahead: nothing runs between
    // them that the program asked for on the first key.
    void TypeIntoWindow(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(Frame()->windowHandle(), *c);
    }
    void ClickInto(const char* field)
    {
        const QVariant centre = BrowserTest::RunScript(
            *Interview()->PageHost().Browser(),
            QStringLiteral("(function(){var r=document.getElementById('%1').getBoundingClientRect();"
                           "return [Math.round(r.left+r.width/2),Math.round(r.top+r.height/2)];})()")
                .arg(QString::fromStdString(ElementId(field))));
        const QVariantList point = centre.toList();
        ASSERT_EQ(point.size(), 2) << "no input for " << field;
        // The engine's view fills the page browser.
        const QPoint at = Interview()->PageHost().Browser()->mapTo(Frame(), QPoint(point[0].toInt(), point[1].toInt()));
        QTest::mouseClick(Frame()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Each entry typed, then left for the next: every one is stored as it is
    // left, the last one by a Tab either way.
    void TypeAndLeave(const std::vector<Entry>& entries, Leave leave)
    {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The page's own focus: its focus events are what is at stake.
            ASSERT_TRUE(BrowserTest::WaitFor([&] { return ActiveId() == ElementId(entries[i].field); }))
                << "the keys for " << entries[i].field << " went to " << ActiveId();
            TypeIntoWindow(entries[i].keys);
            if (leave == Leave::ByClick && i + 1 < entries.size())
                ClickInto(entries[i + 1].field);
            else
                QTest::keyClick(Frame()->windowHandle(), Qt::Key_Tab);
            Pump();
        }
    }
};

TEST_F(TypingIntoAWindowNotActive, FieldsLeftByTabOrClickAreStored)
{
    const std::vector<Entry> entries = {
        {"TaxpayerFName", "Jane", "Jane"}, {"TaxpayerLName", "Doe", "Doe"}, {"TaxpayerSSN", "400001234", "400-00-1234"}};
    for (const Leave leave : {Leave::ByTab, Leave::ByClick}) {
        SCOPED_TRACE(leave == Leave::ByTab ? "left by Tab" : "left by a click");
        PressNew();
        WaitForFirstField(1);
        TakeTheKeyboardAway();
        // The middle initial lies between the first and last names.
        std::vector<Entry> typed = entries;
        if (leave == Leave::ByTab) typed.insert(typed.begin() + 1, {"TaxpayerMName", "", ""});
        TypeAndLeave(typed, leave);
        for (const Entry& entry : entries)
            EXPECT_TRUE(BrowserTest::WaitFor([&] { return StoredText(entry.field) == entry.stored; }, 5000))
                << entry.field << " holds \"" << StoredText(entry.field) << '"';
        GiveTheKeyboardBack();
        // Back to the client manager for the next case, the return dropped.
        TestSupport::PromptScript prompts;
        prompts.Expect(kModifiedQuestion, platform::IDNO);
        QTest::mouseClick(Frame()->GetTaxBar()->Button(ProgramCommand::ClientManager), Qt::LeftButton);
        Pump();
        ASSERT_TRUE(app->Views().IsClientManagerActive());
    }
}

}  // namespace
