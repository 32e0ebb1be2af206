// The refund box and the navigation bar in the running program: the real
// main window over the stand-in 1040 modules, offscreen.
#include <gtest/gtest.h>

#include <QLabel>
#include <QToolBar>
#include <functional>

#include "app/frame/CFormsSplitterView.h"
#include "app/frame/CRefundBox.h"
#include "app/frame/CTaxBar.h"
#include "app/frame/RefundDisplay.h"
#include "efileui/center/CEFileCenterDlg.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "help/center/HelpCenter.h"
#include "html/renderer/CDebugScriptView.h"
#include "interview/pages/qrml/BookmarkDlg.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "reports/tools/CToolsCenterDlg.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"
#include "tests/app/core/InterviewProgram.h"
#include "view/controls/CDIBButton.h"

namespace {

using InterviewProgramTest::InterviewProgram;

class RefundInTheProgram : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    // One idle pass of the application.
    void Idle()
    {
        Frame()->SendMessage(WindowMessage::ValuesChanged);
        Pump();
    }
    static std::int64_t FederalRefundOwe() { return theModuleManager.GetFederalModule()->GetNamedAmount("RefundOwe"); }
};

TEST_F(RefundInTheProgram, AW2ChangesTheRefundBoxAndTheMeterFollows)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    CRefundBox* box = Interview()->RefundBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->FederalButton(), nullptr) << "the refund faces load";
    Idle();
    EXPECT_EQ(box->FederalButton()->GetCaption(), "Federal Refund:");
    EXPECT_EQ(box->FederalButton()->GetValueText(), "$0");
    EXPECT_FALSE(box->StateButton()->isEnabled()) << "no state on the return";

    // A W-2 with wages of 60,000 and 7,000 withheld.
    Enter("USWTPINFO", "FilingStatus", "Single");
    IFormManager* forms = theModuleManager.GetFederalModule()->GetFormManager();
    ASSERT_NE(forms->AddFormCopy(forms->GetFormId("USDW2"), CalcModule::AddCopyMode::New, nullptr), nullptr);
    Enter("USDW2", "Wages", "60000");
    Enter("USDW2", "FedWH", "7000");
    Idle();
    const std::int64_t result = FederalRefundOwe();
    ASSERT_NE(result, 0) << "the module computed the return";
    const bool owed = result < 0;
    EXPECT_EQ(box->FederalButton()->GetCaption(), owed ? "Federal Owed:" : "Federal Refund:");
    EXPECT_EQ(box->FederalButton()->GetValueText(), Refund::AmountText(owed ? -result : result));

    // In the forms explorer the navigation bar's meter shows the same figure.
    CTaxBar* bar = Frame()->GetTaxBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->Meter()->isVisible()) << "hidden while the interview shows";
    QTest::mouseClick(bar->Button(103), Qt::LeftButton);
    Pump();
    ASSERT_NE(dynamic_cast<CFormsSplitterView*>(Frame()->GetActiveView()), nullptr) << "the Forms button opens the explorer";
    Idle();
    EXPECT_TRUE(bar->Meter()->isVisible());
    const std::string page = bar->MeterPage();
    EXPECT_NE(page.find(owed ? "Federal Owed:" : "Federal Refund:"), std::string::npos) << page;
    EXPECT_NE(page.find(Refund::AmountText(owed ? -result : result)), std::string::npos) << page;
    const int renders = bar->RenderCount();
    Idle();
    EXPECT_EQ(bar->RenderCount(), renders) << "an unchanged return is not rendered again";

    // A changed withholding changes the meter at the next idle pass.
    Enter("USDW2", "FedWH", "2000");
    Idle();
    EXPECT_EQ(bar->RenderCount(), renders + 1);
    const std::int64_t after = FederalRefundOwe();
    EXPECT_NE(after, result);
    EXPECT_NE(bar->MeterPage().find(Refund::AmountText(after < 0 ? -after : after)), std::string::npos)
        << bar->MeterPage();
}

// The preparer's preference for the refund indicator: switched off, the
// interview view's box and the navigation bar's meter are not shown;
// switched on again, both show the return's figure.
TEST_F(RefundInTheProgram, ThePreparersRefundIndicatorPreferenceShowsOrHidesBoth)
{
    NewReturn();
    CTaxBar* bar = Frame()->GetTaxBar();
    ASSERT_NE(bar, nullptr);
    const auto setPreference = [](bool on) {
        const std::unique_ptr<Tax::LocalDataMan> store = Tax::CreateLocalDataMan(2, "RefundInTheProgram", false);
        Tax::PrepPrefsRec prefs;
        store->GetPrepPrefs(prefs);
        prefs.RefundOweIndicator = on ? 1 : 0;
        ASSERT_TRUE(store->SavePrepPrefs(prefs));
    };
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "switched on" : "switched off");
        setPreference(on);
        ASSERT_NE(Interview(), nullptr);
        CRefundBox* box = Interview()->RefundBox();
        ASSERT_NE(box, nullptr);
        Idle();
        EXPECT_EQ(box->FederalButton()->isVisibleTo(box), on);
        EXPECT_EQ(box->StateButton()->isVisibleTo(box), on);
        if (on) {
            EXPECT_EQ(box->FederalButton()->GetCaption(), "Federal Refund:");
            EXPECT_EQ(box->FederalButton()->GetValueText(), "$0");
        }
        QTest::mouseClick(bar->Button(103), Qt::LeftButton);
        Pump();
        ASSERT_NE(dynamic_cast<CFormsSplitterView*>(Frame()->GetActiveView()), nullptr);
        Idle();
        EXPECT_EQ(bar->Meter()->isVisible(), on);
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::QuestionsAndAnswers);
        Pump();
    }
}

TEST_F(RefundInTheProgram, TheNavigationBarCarriesItsButtonsAndStates)
{
    NewReturn();
    CTaxBar* bar = Frame()->GetTaxBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(CTaxBar::Buttons().size(), 12u);
    for (const CTaxBar::ButtonSpec& spec : CTaxBar::Buttons()) {
        CDIBButton* button = bar->Button(spec.command);
        ASSERT_NE(button, nullptr) << spec.bitmap;
        EXPECT_EQ(button->toolTip().toStdString(), spec.tip);
    }
    // Back, Forward, a gap, then Client Manager.
    EXPECT_LT(bar->Button(32861)->x(), bar->Button(32862)->x());
    EXPECT_EQ(bar->Button(33016)->x(), bar->Button(32862)->x() + bar->Button(32862)->width() + 10);
    Idle();
    EXPECT_FALSE(bar->Button(32785)->isEnabled()) << "Questions and Answers while the interview shows";
    EXPECT_TRUE(bar->Button(33016)->isEnabled());
    EXPECT_TRUE(bar->Button(103)->isEnabled());
    EXPECT_FALSE(bar->Button(32862)->isEnabled()) << "nothing to go forward to";
}

// The refund box's federal button and the meter's links reach the tax
// summary (on a 1040, the refund snapshot dialog); the state line while states cannot be added, the state
// questions (with no state on the return, the offer of the installed ones).
TEST_F(RefundInTheProgram, TheRefundBoxAndTheMetersLinksActOrSaySo)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    Frame()->resize(1920, 1040);
    Pump();
    CTaxBar* bar = Frame()->GetTaxBar();
    ASSERT_NE(bar, nullptr);
    Idle();
    const struct {
        const char* name;
        std::function<void()> use;
        const char* message;  // "" when the offer of the states comes instead, "snapshot" for that dialog
    } uses[] = {
        {"federal refund box", [&] { QTest::mouseClick(Interview()->RefundBox()->FederalButton(), Qt::LeftButton); },
         "snapshot"},
        {"meter's federal line", [&] { bar->OnMeterLink("federal"); }, "snapshot"},
        {"state line without adding states",
         [&] { Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::StateInterview, 0); }, ""},
    };
    for (const auto& use : uses) {
        SCOPED_TRACE(use.name);
        TestSupport::PromptScript prompts;
        TestSupport::DialogScript dialogs;
        if (std::string(use.message) == "snapshot")
            dialogs.Expect("RefundSnapshotBrowserDlg", 1000);
        else if (*use.message != '\0')
            prompts.Expect(use.message, platform::IDOK);
        else
            dialogs.Expect("CAddStates", platform::IDCANCEL);
        use.use();
        for (int i = 0; i < 3; ++i) Pump();  // the box's request comes as a posted command
        EXPECT_EQ(prompts.Pending() + dialogs.Pending(), 0u);
    }
}

// Every button of the navigation bar, clicked on the real main window of a
// new return that has a second question behind it: each acts (another
// view, question, dialog or window) or a message says what is not there
// yet. The test support's prompt script fails the test on any message it
// was not told of, and on one it was told of that never came.
class NavigationBarButtons : public RefundInTheProgram {
protected:
    void SetUp() override
    {
        RefundInTheProgram::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        NewReturn();
        // A second question, so that Back has a place to go.
        Enter("USWTPINFO", "FilingStatus", "Single");
        Click(Interview()->ContinueButton());
        ASSERT_NE(Shown(), "IV_USINTERVIEW_STEP1");
    }
    void TearDown() override
    {
        HelpCenter::Close();
        Pump();
        RefundInTheProgram::TearDown();
    }

public:
    void ClickButton(int command)
    {
        Idle();
        CDIBButton* button = Frame()->GetTaxBar()->Button(command);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << "enabled before the click";
        QTest::mouseClick(button, Qt::LeftButton);
        Pump();
    }
    bool IsFormsView() const { return dynamic_cast<CFormsSplitterView*>(Frame()->GetActiveView()) != nullptr; }
    bool IsInterview() const { return Interview() != nullptr; }
    bool IsClientManager() const { return app->Views().IsClientManagerActive(); }
    std::string ShownQuestion() const { return Shown(); }
};

struct BarButtonCase {
    const char* name;
    int command;
    // The message the click shows, or the title of the picker it opens
    // (answered No or cancelled); "" when it acts instead.
    const char* message;
    const char* picker;
    // What the click did, asked after it (null when a message is all).
    bool (*acted)(NavigationBarButtons& test);
    // Brings the return to where the button acts (null: where SetUp left it).
    void (*before)(NavigationBarButtons& test);
};

void PrintTo(const BarButtonCase& row, std::ostream* os) { *os << row.name; }

class EachBarButton : public NavigationBarButtons, public testing::WithParamInterface<BarButtonCase> {
public:
    static bool InFormsView(NavigationBarButtons& test) { return test.IsFormsView(); }
    static bool OnFirstQuestion(NavigationBarButtons& test) { return test.ShownQuestion() == "IV_USINTERVIEW_STEP1"; }
    static bool OnSecondQuestion(NavigationBarButtons& test) { return test.ShownQuestion() != "IV_USINTERVIEW_STEP1"; }
    static bool InInterview(NavigationBarButtons& test) { return test.IsInterview(); }
    static bool InClientManager(NavigationBarButtons& test) { return test.IsClientManager(); }
    static bool HelpShown(NavigationBarButtons&) { return HelpCenter::Dialog() != nullptr; }
    static void OpenFormsView(NavigationBarButtons& test) { test.ClickButton(103); }
    static void GoBackOnce(NavigationBarButtons& test) { test.ClickButton(32861); }
};

TEST_P(EachBarButton, ActsOrSaysWhatIsNotThereYet)
{
    const BarButtonCase& c = GetParam();
    if (c.before != nullptr) c.before(*this);
    TestSupport::PromptScript prompts;
    TestSupport::DialogScript dialogs;
    if (*c.message != '\0') prompts.Expect(c.message, platform::IDNO);
    if (*c.picker != '\0') prompts.ExpectFiles(c.picker, {});
    if (c.command == ProgramCommand::Bookmarks) dialogs.ExpectType<BookmarkDlg>(platform::IDCANCEL);
    if (c.command == ProgramCommand::ToolsCenter) dialogs.ExpectType<Reports::CToolsCenterDlg>(platform::IDOK);
    if (c.command == ProgramCommand::EfileCenterButton) dialogs.ExpectType<EfileCenter::CEFileCenterDlg>(platform::IDOK);
    if (c.command == 1549) dialogs.Expect("PrintCenterBrowserDlg", platform::IDCANCEL);
    ClickButton(c.command);
    EXPECT_EQ(prompts.Pending(), 0u) << "the message or picker was shown";
    EXPECT_EQ(dialogs.Pending(), 0u) << "the dialog was shown";
    if (c.acted != nullptr) {
        EXPECT_TRUE(c.acted(*this)) << c.name << " acted";
    }
}

INSTANTIATE_TEST_SUITE_P(
    NavigationBar, EachBarButton,
    testing::Values(
        BarButtonCase{"Back", 32861, "", "", &EachBarButton::OnFirstQuestion, nullptr},
        BarButtonCase{"Forward", 32862, "", "", &EachBarButton::OnSecondQuestion, &EachBarButton::GoBackOnce},
        BarButtonCase{"ClientManager", 33016, "", "", &EachBarButton::InClientManager, nullptr},
        BarButtonCase{"Save", 57603, "", "Save As", nullptr, nullptr},
        BarButtonCase{"QuestionsAndAnswers", 32785, "", "", &EachBarButton::InInterview, &EachBarButton::OpenFormsView},
        BarButtonCase{"Alerts", 32854, "", "", &EachBarButton::InInterview, nullptr},
        BarButtonCase{"Tools", 1558, "", "", nullptr, nullptr},
        BarButtonCase{"Forms", 103, "", "", &EachBarButton::InFormsView, nullptr},
        BarButtonCase{"EFile", 294, "", "", nullptr, nullptr},
        BarButtonCase{"Print", 1549, "", "", nullptr, nullptr},
        BarButtonCase{"Bookmarks", 478, "", "", nullptr, nullptr},
        BarButtonCase{"Help", 57670, "", "", &EachBarButton::HelpShown, nullptr}),
    [](const testing::TestParamInfo<BarButtonCase>& row) { return std::string(row.param.name); });

}  // namespace
