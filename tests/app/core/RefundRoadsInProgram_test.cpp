// The refund box and the navigation bar's meter read the modules only when
// the return's figures (or what the display shows them for) changed, yet
// follow every road that changes them: on the real main window with the web
// engine, offscreen, each road is taken as the user takes it, the next idle
// pass shows the modules' new figures, and a further idle pass reads nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenuBar>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/core/CTaxApp.h"
#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CRefundBox.h"
#include "app/frame/CTaxBar.h"
#include "app/frame/CTaxView.h"
#include "document/taxdoc/CTaxDoc.h"
#include "forms/edit/CMaskedEdit.h"
#include "forms/window/CFormWnd.h"
#include "forms/window/FormFieldEntry.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/misc/MiscTextMoney.h"
#include "interview/pages/qrml/QRMLInterviewBrowser.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/states/CAddStates.h"
#include "modules/states/CResetStateDataDlg.h"
#include "platform/ui/MenuResources.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "reports/snapshot/CTaxSummary.h"
#include "reports/snapshot/RefundSnapshotBrowserDlg.h"
#include "store/refund/RefundSnapshot.h"
#include "tests/support/DialogScript.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/html/browser/BrowserTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/TestEnvironment.h"
#include "view/controls/CDIBButton.h"

namespace {

namespace fs = std::filesystem;

// "$1,234": whole dollars, cents dropped, thousands apart.
std::string Dollars(std::int64_t cents)
{
    return "$" + Misc::FormatCents(cents, Misc::kCentsDropCents);
}

// One line of the box or meter for an amount of a 1040 (refund positive).
std::string Line(const std::string& who, std::int64_t cents)
{
    return who + (cents < 0 ? " Owed: " : " Refund: ") + Dollars(cents < 0 ? -cents : cents);
}

std::int64_t RefundOf(const char* module)
{
    const CTaxModule* found = theModuleManager.FindModule(module);
    return found != nullptr && found->IsActive() != 0 ? found->GetNamedAmount("RefundOwe") : 0;
}

class RefundRoads : public InterviewProgramTest::InterviewProgram {
protected:
    static void SetUpTestSuite() { BrowserTest::EnsureBrowserApplication(); }

    // Another return type is installed, for the road that switches to it.
    void BeforeStart() override { AppTest::StageType(QUORIN_MODULE_DIR, program, "1120S"); }

public:
    using InterviewProgram::app;
    using InterviewProgram::Click;
    using InterviewProgram::Enter;
    using InterviewProgram::Interview;
    using InterviewProgram::NewReturn;
    using InterviewProgram::program;
    using InterviewProgram::Pump;
    using InterviewProgram::Shown;

    // One idle pass of the application.
    void Idle()
    {
        Frame()->SendMessage(WindowMessage::ValuesChanged);
        Pump();
    }
    CTaxBar* Bar() const { return Frame()->GetTaxBar(); }
    // What the interview's box shows: "federal | state" ("" for a blank button).
    std::string Box() const
    {
        const CRefundBox* box = Interview() != nullptr ? Interview()->RefundBox() : nullptr;
        if (box == nullptr) return "no box";
        const auto text = [](const CDIBButton* button) {
            return button->GetCaption().empty() ? std::string() : button->GetCaption() + " " + button->GetValueText();
        };
        return text(box->FederalButton()) + " | " + text(box->StateButton());
    }
    // Readings of the modules by the box on screen and by the meter.
    int Readings() const
    {
        const CRefundBox* box = Interview() != nullptr ? Interview()->RefundBox() : nullptr;
        return (box != nullptr ? box->ReadingCount() : 0) + Bar()->MeterReadingCount();
    }
    CFormsSplitterView* FormsView() const { return dynamic_cast<CFormsSplitterView*>(Frame()->GetActiveView()); }

    // Where every road starts, in the window as the user sees it: a single
    // filer's W-2 of 60,000 with 7,000 withheld.
    void StartReturn()
    {
        Frame()->show();
        NewReturn();
        Enter("USWTPINFO", "FilingStatus", "Single");
        IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
        ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USDW2"), CalcModule::AddCopyMode::New, nullptr), nullptr);
        Enter("USDW2", "Wages", "60000");
        Enter("USDW2", "FedWH", "7000");
    }
    void Command(platform::ui::CommandId id)
    {
        QAction* item = platform::ui::MenuResources::FindCommand(*Frame()->menuBar(), id);
        ASSERT_NE(item, nullptr) << id;
        item->trigger();
        Pump();
    }
    // Return > State > Select State with the state's line checked or cleared.
    void SelectState(const char* title, bool on)
    {
        TestSupport::DialogScript dialogs;
        dialogs.ExpectType<CAddStates>(platform::IDOK, [&](CAddStates& dialog) { Mark(*dialog.StateList(), title, on); });
        Command(ProgramCommand::SelectState);
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    static void Mark(QListWidget& list, const char* title, bool on)
    {
        const QList<QListWidgetItem*> found = list.findItems(title, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << title;
        found.front()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    bool WaitForPage(int count)
    {
        return BrowserTest::WaitFor([&] { return Interview()->PageHost().Browser()->PagesLoaded() >= count; }, 30000);
    }
    std::string PageScript(const std::string& script)
    {
        return BrowserTest::RunScript(*Interview()->PageHost().Browser(), QString::fromStdString(script)).toString().toStdString();
    }
    // The widget of the engine that takes the page's keys, as the user's do.
    QWidget* PageKeyTarget()
    {
        QWidget* target = nullptr;
        for (QWidget* child : Interview()->PageHost().Browser()->findChildren<QWidget*>())
            if (child->focusProxy() != nullptr) target = child->focusProxy();
        return target;
    }
    // A saved return file in a folder of the test's own.
    std::string SaveAs(const char* name)
    {
        auto* document = dynamic_cast<CTaxDoc*>(app->GetActiveDocument());
        if (document == nullptr) return {};
        const std::string path = (TestSupport::MakeTempDir("returns") / name).string();
        return document->OnSaveDocument(path) ? path : std::string();
    }
    void Open(const std::string& path)
    {
        TestSupport::PromptScript prompts;
        prompts.ExpectFiles("Open", {path});
        app->OnFileOpen();
        Pump();
        EXPECT_EQ(prompts.Pending(), 0u);
    }

    std::string savedPath;
};

struct RoadCase {
    const char* name;
    // Brings the started return to where the road begins (null: as started).
    void (*before)(RefundRoads& test);
    // The road, as the user takes it.
    void (*road)(RefundRoads& test);
    // What the display shows afterwards, from the modules' figures.
    std::string (*expected)(RefundRoads& test);
    // The meter in the forms explorer instead of the interview's box.
    bool meter = false;
};

void PrintTo(const RoadCase& row, std::ostream* os) { *os << row.name; }

class EachRoad : public RefundRoads, public testing::WithParamInterface<RoadCase> {};

// The box's text for a 1040: the federal line, then the named state alone,
// "total" for the states' sum, or nothing.
std::string BoxOf1040(const std::string& state)
{
    std::string second;
    if (state == "total")
        second = Line("Total State", RefundOf("CA") + RefundOf("NY"));
    else if (!state.empty())
        second = Line(state, RefundOf(state.c_str()));
    return Line("Federal", RefundOf("FEDERAL")) + " | " + second;
}

TEST_P(EachRoad, IsFollowedAtTheNextIdlePassAndThenNothingIsRead)
{
    const RoadCase& c = GetParam();
    StartReturn();
    if (HasFatalFailure()) return;
    if (c.before != nullptr) c.before(*this);
    if (HasFatalFailure()) return;
    Idle();
    const std::string before = c.meter ? Bar()->MeterPage() : Box();
    const int readings = Readings();
    Idle();
    EXPECT_EQ(Readings(), readings) << "an idle pass over unchanged figures reads nothing";

    c.road(*this);
    if (HasFatalFailure()) return;
    Idle();
    const std::string expected = c.expected(*this);
    if (c.meter) {
        ASSERT_NE(FormsView(), nullptr) << "the forms explorer shows";
        EXPECT_TRUE(Bar()->Meter()->isVisible());
        const std::string page = Bar()->MeterPage();
        EXPECT_NE(page, before) << "the road changed what the meter shows";
        EXPECT_NE(page.find(expected.substr(0, expected.find(':') + 1)), std::string::npos) << page;
        EXPECT_NE(page.find(expected.substr(expected.find('$'))), std::string::npos) << page;
    } else {
        EXPECT_EQ(Box(), expected);
        EXPECT_NE(Box(), before) << "the road changed what the box shows";
    }
    const int after = Readings();
    Idle();
    EXPECT_EQ(Readings(), after) << "the road is read once";
}

INSTANTIATE_TEST_SUITE_P(
    RefundDisplays, EachRoad,
    testing::Values(
        // The W-2 page makes a second W-2, whose wages are typed on the page
        // and stored by the page's Continue.
        RoadCase{"EntryTypedOnThePage",
                 [](RefundRoads& test) {
                     ASSERT_TRUE(test.WaitForPage(1));
                     const int pages = test.Interview()->PageHost().Browser()->PagesLoaded();
                     ASSERT_TRUE(test.app->Views().GotoInterviewQuestion("IV_USInterview", "W2Entry"));
                     ASSERT_TRUE(test.WaitForPage(pages + 1));
                 },
                 [](RefundRoads& test) {
                     IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
                     const std::uint16_t w2 = forms->GetFormId("USDW2");
                     const std::string id = "FTXT_FEDERAL_" + std::to_string(w2) + "_" +
                                            std::to_string(test.Interview()->ViewFormRec().copyNumber) + "_" +
                                            std::to_string(forms->GetFieldId(w2, "Wages", 0));
                     test.PageScript("document.getElementById('" + id + "').focus();'';");
                     ASSERT_TRUE(BrowserTest::WaitFor(
                         [&] { return test.Interview()->PageHost().Browser()->GetPageState().focused.id == id; }));
                     QWidget* keys = test.PageKeyTarget();
                     ASSERT_NE(keys, nullptr);
                     QTest::keyClicks(keys, "25000");
                     ASSERT_TRUE(BrowserTest::WaitFor(
                         [&] { return test.Interview()->PageHost().Browser()->GetPageState().focused.value.rfind("25", 0) == 0; }));
                     const std::string shown = test.Interview()->GetShownQuestion();
                     test.PageScript("document.getElementById('CONTINUE').click();'';");
                     ASSERT_TRUE(BrowserTest::WaitFor([&] { return test.Interview()->GetShownQuestion() != shown; }));
                     ASSERT_EQ(FormLocator(&theModuleManager, "USDW2", 2, true).GetText("Wages", 0), "25000.00");
                 },
                 [](RefundRoads&) { return BoxOf1040(""); }},
        // The first W-2 in the forms explorer: the withholding typed over.
        RoadCase{"EntryInTheFormsView",
                 [](RefundRoads& test) {
                     ASSERT_TRUE(test.app->Views().OpenForm({"FEDERAL", "USDW2", 1, true}));
                     test.Pump();
                     ASSERT_NE(test.FormsView(), nullptr);
                 },
                 [](RefundRoads& test) {
                     CFormWnd* form = test.FormsView()->findChild<CFormWnd*>();
                     ASSERT_NE(form, nullptr);
                     IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
                     const std::uint16_t w2 = forms->GetFormId("USDW2");
                     form->SendMessage(WindowMessage::GoToField, forms->GetFieldId(w2, "FedWH", 0), w2);
                     test.Pump();
                     auto* entry = dynamic_cast<FormFieldEntry*>(form->GetEntry());
                     ASSERT_NE(entry, nullptr);
                     QWidget* edit = &entry->Edit();
                     QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                     QTest::keyClicks(edit, "2000");
                     QTest::keyClick(edit, Qt::Key_Tab);
                     test.Pump();
                     ASSERT_EQ(FormLocator(&theModuleManager, "USDW2", 1, true).GetText("FedWH", 0), "2000.00");
                 },
                 [](RefundRoads&) { return Line("Federal", RefundOf("FEDERAL")); }, true},
        RoadCase{"StateAdded", nullptr, [](RefundRoads& test) { test.SelectState("California", true); },
                 [](RefundRoads&) { return BoxOf1040("CA"); }},
        RoadCase{"StateRemoved",
                 [](RefundRoads& test) {
                     test.SelectState("California", true);
                     test.SelectState("New York", true);
                 },
                 [](RefundRoads& test) { test.SelectState("New York", false); },
                 [](RefundRoads&) { return BoxOf1040("CA"); }},
        // California's estimated payments go with its data.
        RoadCase{"StateReset",
                 [](RefundRoads& test) {
                     test.SelectState("California", true);
                     test.Enter("CA540", "EstPay", "5000");
                 },
                 [](RefundRoads& test) {
                     TestSupport::DialogScript dialogs;
                     dialogs.ExpectType<CResetStateDataDlg>(platform::IDOK, [&](CResetStateDataDlg& dialog) {
                         RefundRoads::Mark(*dialog.StateList(), "California", true);
                     });
                     test.Command(ProgramCommand::ResetStateData);
                     EXPECT_EQ(dialogs.Pending(), 0u);
                     ASSERT_FALSE(FormLocator(&theModuleManager, "CA540", 1, true).HasValue("EstPay", 0));
                 },
                 [](RefundRoads&) { return BoxOf1040("CA"); }},
        // With two states the box shows their sum, except beside a question
        // of one of them: the state step's New York tab, then Continue.
        RoadCase{"QuestionOfAnotherModule",
                 [](RefundRoads& test) {
                     test.SelectState("California", true);
                     test.SelectState("New York", true);
                 },
                 [](RefundRoads& test) {
                     QTest::mouseClick(test.Interview()->StepBar().StepTab(4), Qt::LeftButton);
                     test.Pump();
                     const std::vector<std::string> captions = test.Interview()->StepBar().SubStepCaptions();
                     const auto at = std::find(captions.begin(), captions.end(), "New York");
                     ASSERT_NE(at, captions.end());
                     CDIBButton* tab = nullptr;
                     for (CDIBButton* shown : test.Interview()->findChildren<CDIBButton*>(
                              QString("interviewSubStep%1").arg(static_cast<int>(at - captions.begin()))))
                         if (shown->isVisible()) tab = shown;
                     ASSERT_NE(tab, nullptr);
                     QTest::mouseClick(tab, Qt::LeftButton);
                     test.Pump();
                     // Its topics lead on to the first question over the New York form.
                     test.Click(test.Interview()->ContinueButton());
                     ASSERT_TRUE(BrowserTest::WaitFor([&] { return test.Shown() == "IV_NYINTERVIEW_STEP1"; }))
                         << test.Shown();
                 },
                 [](RefundRoads&) { return BoxOf1040("NY"); }},
        RoadCase{"NewReturn", nullptr,
                 [](RefundRoads& test) { test.NewReturn(); },
                 [](RefundRoads&) { return std::string("Federal Refund: $0 | "); }},
        // The started return saved, then a new one, then the saved one opened.
        RoadCase{"OpenedReturn",
                 [](RefundRoads& test) {
                     test.savedPath = test.SaveAs("Saved.qa6");
                     ASSERT_FALSE(test.savedPath.empty());
                     test.NewReturn();
                 },
                 [](RefundRoads& test) { test.Open(test.savedPath); }, [](RefundRoads&) { return BoxOf1040(""); }},
        // A return of another type opened: the program switches its modules.
        RoadCase{"ReturnTypeSwitched",
                 [](RefundRoads& test) {
                     ASSERT_TRUE(test.app->SwitchProduct(CTaxApp::k1120S));
                     test.NewReturn();
                     test.savedPath = test.SaveAs("Company.qs6");
                     ASSERT_FALSE(test.savedPath.empty());
                     ASSERT_TRUE(test.app->SwitchProduct(CTaxApp::k1040));
                     test.StartReturn();
                 },
                 [](RefundRoads& test) {
                     test.Open(test.savedPath);
                     ASSERT_EQ(test.app->CurrentReturnType(), CTaxApp::k1120S);
                 },
                 // Nothing due is shown as owed on a business return.
                 [](RefundRoads&) {
                     const std::int64_t federal = RefundOf("FEDERAL");
                     return (federal > 0 ? Line("Federal", federal) : "Federal Owed: " + Dollars(-federal)) + " | ";
                 }}),
    [](const testing::TestParamInfo<RoadCase>& row) { return std::string(row.param.name); });

// Digits typed into the W-2 page's wages change only the input; the Tab that
// leaves it stores the amount and the box shows the new refund in the same
// step, before any idle pass of the application.
TEST_F(RefundRoads, KeysChangeOnlyTheInputAndTheTabShowsTheNewRefundAtOnce)
{
    StartReturn();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForPage(1));
    const int pages = Interview()->PageHost().Browser()->PagesLoaded();
    ASSERT_TRUE(app->Views().GotoInterviewQuestion("IV_USInterview", "W2Entry"));
    ASSERT_TRUE(WaitForPage(pages + 1));
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    const std::uint16_t w2 = forms->GetFormId("USDW2");
    const int copy = Interview()->ViewFormRec().copyNumber;
    const std::string id = "FTXT_FEDERAL_" + std::to_string(w2) + "_" + std::to_string(copy) + "_" +
                           std::to_string(forms->GetFieldId(w2, "Wages", 0));
    PageScript("document.getElementById('" + id + "').focus();'';");
    CTaxBrowser* browser = Interview()->PageHost().Browser();
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return browser->GetPageState().focused.id == id; }));
    QWidget* keys = PageKeyTarget();
    ASSERT_NE(keys, nullptr);
    Idle();
    const std::string before = Box();
    const int readings = Readings();
    QTest::keyClicks(keys, "25000");
    ASSERT_TRUE(BrowserTest::WaitFor([&] { return browser->GetPageState().focused.value.rfind("25", 0) == 0; }));
    Pump();
    EXPECT_EQ(Readings(), readings) << "a key reads no refund";
    EXPECT_EQ(FormLocator(&theModuleManager, "USDW2", copy, true).GetText("Wages", 0), "") << "nothing stored yet";

    QTest::keyClick(keys, Qt::Key_Tab);
    ASSERT_TRUE(BrowserTest::WaitFor(
        [&] { return FormLocator(&theModuleManager, "USDW2", copy, true).GetText("Wages", 0) == "25000.00"; }));
    EXPECT_EQ(Box(), BoxOf1040("")) << "the box shows the stored amount's refund without an idle pass";
    EXPECT_NE(Box(), before);

    // Tools > Tax Summary (Ctrl+U) on a 1040 opens the refund snapshot, the
    // W-2 answer its newest change; the refund box's button opens it too.
    const std::int64_t refund = theModuleManager.GetFederalModule()->GetNamedAmount("RefundOwe");
    ASSERT_NE(refund, 0) << "the wages moved the return";
    const std::size_t events = theModuleManager.GetRefundSnapshot()->GetHistory().size();
    ASSERT_GE(events, 1u);
    constexpr int kSeen = 1000;
    std::string dataFrame;
    TestSupport::DialogScript dialogs;
    const auto read = [&](RefundSnapshotBrowserDlg& dialog) { dataFrame = dialog.DataFrameText(); };
    dialogs.ExpectType<RefundSnapshotBrowserDlg>(kSeen, read);
    QTest::keyClick(Frame(), Qt::Key_U, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    const std::string newest = "event_" + std::to_string(events - 1) + "_";
    EXPECT_NE(dataFrame.find("id=\"" + newest + "type\" name=\"" + newest + "type\" value=\"Q&amp;A\""),
              std::string::npos)
        << dataFrame;
    EXPECT_NE(dataFrame.find("value=\"Q&amp;A: Federal -&gt; Income -&gt; Enter your Form W-2\" /><input type=\"hidden\" "
                             "id=\"" + newest + "amounts\""),
              std::string::npos)
        << dataFrame;
    EXPECT_NE(dataFrame.find("id=\"totalEvents\" name=\"totalEvents\" value=\"" + std::to_string(events) + "\""),
              std::string::npos)
        << dataFrame;
    EXPECT_NE(dataFrame.find("value=\"FEDERAL\" /><input type=\"hidden\" id=\"module_0_refund\""), std::string::npos);

    dataFrame.clear();
    dialogs.ExpectType<RefundSnapshotBrowserDlg>(kSeen, read);
    QTest::mouseClick(Interview()->RefundBox()->FederalButton(), Qt::LeftButton);
    for (int i = 0; i < 3; ++i) Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_NE(dataFrame.find("Enter your Form W-2"), std::string::npos) << dataFrame;
}

// Tools > Tax Summary (Ctrl+U) on an S corporation's return with California
// shows the tax summary: the federal return first, California selectable,
// each its own summary page; while it is open the interview's alert titles
// carry no alert icon, and closing ends that. The meter's state line opens it
// on California.
TEST_F(RefundRoads, CtrlUOnABusinessReturnShowsTheTaxSummaryWithItsStates)
{
    ASSERT_TRUE(app->SwitchProduct(CTaxApp::k1120S));
    Frame()->show();
    NewReturn();
    SelectState("California", true);
    ASSERT_NE(theModuleManager.FindModule("CA"), nullptr);
    ASSERT_NE(theModuleManager.FindModule("CA")->IsActive(), 0);

    constexpr int kSeen = 1000;
    std::vector<std::string> entries;
    std::string federalPage;
    std::string californiaPage;
    bool openWhileShown = false;
    TestSupport::DialogScript dialogs;
    dialogs.ExpectType<Reports::CTaxSummary>(kSeen, [&](Reports::CTaxSummary& dialog) {
        for (int i = 0; i < dialog.Returns()->count(); ++i) entries.push_back(dialog.Returns()->itemText(i).toStdString());
        EXPECT_EQ(dialog.Returns()->currentIndex(), 0);
        federalPage = dialog.PageText();
        openWhileShown = theInterviewManager.TaxSummaryOpen();
        dialog.Returns()->setCurrentIndex(1);
        californiaPage = dialog.PageText();
    });
    QTest::keyClick(Frame(), Qt::Key_U, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(entries, (std::vector<std::string>{"Federal Return", "California Return"}));
    EXPECT_NE(federalPage.find("The federal figures of this return."), std::string::npos) << federalPage;
    EXPECT_NE(californiaPage.find("The California figures of this return."), std::string::npos) << californiaPage;
    EXPECT_TRUE(openWhileShown);
    EXPECT_FALSE(theInterviewManager.TaxSummaryOpen());

    int selected = -1;
    dialogs.ExpectType<Reports::CTaxSummary>(kSeen, [&](Reports::CTaxSummary& dialog) {
        selected = dialog.Returns()->currentIndex();
        californiaPage = dialog.PageText();
    });
    emit Bar()->stateSummary("California");
    for (int i = 0; i < 3; ++i) Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(selected, 1);
    EXPECT_NE(californiaPage.find("The California figures of this return."), std::string::npos);

    // The refund box's state button opens the summary of the state it shows.
    Idle();
    ASSERT_NE(Interview(), nullptr);
    ASSERT_EQ(Interview()->RefundBox()->StateButton()->GetCaption(), "CA Owed:") << "nothing due shows as owed";
    selected = -1;
    dialogs.ExpectType<Reports::CTaxSummary>(kSeen, [&](Reports::CTaxSummary& dialog) {
        selected = dialog.Returns()->currentIndex();
    });
    QTest::mouseClick(Interview()->RefundBox()->StateButton(), Qt::LeftButton);
    for (int i = 0; i < 3; ++i) Pump();
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(selected, 1);
}

}  // namespace
