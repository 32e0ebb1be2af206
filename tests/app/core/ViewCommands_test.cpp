// The interview view's own commands and requests on the real main window:
// which are enabled, clearing the estimates, the search topic and the
// capital-gain review.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/frame/CTaxBar.h"
#include "document/taxdoc/InterfaceStats.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "help/center/CHelpBrowserWnd.h"
#include "help/center/CHelpDialog.h"
#include "help/center/HelpCenter.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "platform/ui/CmdUI.h"
#include "tests/app/core/InterviewProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/PromptScript.h"
#include "tests/support/QtApp.h"

namespace {

using InterviewProgramTest::InterviewProgram;

// Drives the interview through the frame's command routing and through window messages, then reads
// the outcome back from the form fields, the question shown, the usage counters and the scripted
// prompts or dialogs. A test begins with NewReturn, which gives it the interview and the federal
// module that the helpers reach through the program's globals. Scripts of expected prompts and
// dialogs are set up before the message that raises them, and Pump runs before checks on what the
// page or a dialog shows. Counters are compared before and after an action, not with fixed totals.
class ViewCommands : public InterviewProgram {
protected:
    static void SetUpTestSuite() { TestSupport::EnsureQtApplication(); }
    // Dereferences the federal module without a null check, so it is for use only once a return is
    // open; the tests call it, and FormId, after NewReturn.
    static IFormManager& Federal() { return *theModuleManager.GetFederalModule()->GetFormManager(); }
    static std::uint16_t FormId(const char* name) { return Federal().GetFormId(name); }
    // The state the frame's routing gives the command's menu item.
    bool Enabled(int command) const
    {
        // The answer is whatever the handlers leave in this object. OnCmdMsg's own result is not
        // looked at, so a command that nothing answers reports the state CmdUI starts with.
        platform::ui::CmdUI ui(static_cast<platform::ui::CommandId>(command));
        Frame()->OnCmdMsg(static_cast<platform::ui::CommandId>(command), platform::ui::CmdCode::UpdateUI, &ui);
        return ui.IsEnabled();
    }
    static int Counter(std::size_t counter)
    {
        // Statistics are read anew on each call, so two calls around an action show its effect; a
        // kept InterfaceStats would hold the earlier numbers.
        InterfaceStats stats;
        InterfaceStats::Read(&theDataManager, stats);
        return stats.Get(counter);
    }
};

TEST_F(ViewCommands, EachCommandIsEnabledByItsRule)
{
    NewReturn();
    ASSERT_NE(Interview(), nullptr);
    struct Case {
        int command;
        bool enabled;
        const char* rule;
    };
    const Case cases[] = {
        {ProgramCommand::AddLineItemDetails, false, "details need a focused field that takes them"},
        {MainViewFieldCommands::kLineItemDetailsKey, true, "always"},
        {ProgramCommand::FormInstructions, true, "always"},
        {ProgramCommand::FormInstructionsButton, true, "always"},
        {ProgramCommand::FormTitleTab, true, "always"},
        {ProgramCommand::DocumentTitleTab, true, "always"},
        {ProgramCommand::ClearAllEstimates, true, "always"},
        {ProgramCommand::SendToSupport, true, "always"},
        {ProgramCommand::OpenSupportingForm, false, "never in this view"},
        {ProgramCommand::DeleteText, true, "always"},
        {platform::ui::ID_FILE_PRINT_PREVIEW, false, "never in this view"},
        {ProgramCommand::DeviceId, true, "always"},
        {ProgramCommand::DeviceData, true, "always"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(Enabled(c.command), c.enabled) << c.rule;
        // Asks the view's field commands directly as well as through the frame. The expected value
        // is wrapped in an optional so that a disabled command must answer false: an empty
        // optional means the command is not handled here, and would not pass for false.
        EXPECT_EQ(Interview()->FieldCommands().CommandEnabled(c.command), std::optional<bool>(c.enabled));
    }
    EXPECT_EQ(Interview()->FieldCommands().CommandEnabled(ProgramCommand::Continue), std::nullopt) << "Continue is not one of these";

    // A disabled command is not run even when its key is pressed.
    TestSupport::PromptScript prompts;
    // The message goes straight to the frame, as a key would send it, past any greyed menu item.
    // That no prompt was recorded is the evidence that nothing ran.
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::OpenSupportingForm);
    EXPECT_TRUE(prompts.Prompts().empty());
}

TEST_F(ViewCommands, ClearAllEstimatesAsksFirst)
{
    NewReturn();
    ICalcForm* w2 = Federal().AddFormCopy(FormId("USDW2"), CalcModule::AddCopyMode::New, nullptr);
    ASSERT_NE(w2, nullptr);
    ICalcField* wages = w2->GetField(Federal().GetFieldId(FormId("USDW2"), "Wages", 0));
    ASSERT_NE(wages, nullptr);
    wages->SetFlags(CalcModule::FieldFlag::Estimate, 1);
    // No comes before Yes on purpose: the flag set above has to survive the first round for the
    // second to have something to clear. In the other order the No round would find the flag
    // already gone and fail.
    for (const int answer : {platform::IDNO, platform::IDYES}) {
        TestSupport::PromptScript prompts;
        prompts.Expect("Are you sure you want to clear all estimates on all forms?", answer);
        Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ClearAllEstimates);
        Pump();
        EXPECT_EQ(prompts.Pending(), 0u);
        // After No the right side is true, so the flag must still be set; after Yes it is false,
        // so the flag must be gone.
        EXPECT_EQ(wages->HasFlag(CalcModule::FieldFlag::Estimate) != 0, answer == platform::IDNO);
    }
}

TEST_F(ViewCommands, ASearchTopicOpensItsQuestionAndIsCounted)
{
    NewReturn();
    const int topics = Counter(InterfaceStats::TopicListTopics);
    const std::string key = "iv_usinterview_address";
    // The message carries a bare pointer to the key's characters, so the string must outlive the
    // handling. The key is in lower case while the question shown is in upper case: the lookup
    // must not depend on case.
    Interview()->SendMessage(WindowMessage::OpenSearchTopic, 0, reinterpret_cast<platform::ui::LPARAM>(key.c_str()));
    Pump();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_ADDRESS");
    EXPECT_EQ(Counter(InterfaceStats::TopicListTopics), topics + 1);
    CTaxModule* federal = theModuleManager.GetFederalModule();
    EXPECT_EQ(federal->GetNamedInt("ShowTopics"), 1);
    EXPECT_EQ(federal->GetNamedInt("EFAlerted"), 1);

    // A key without its three parts changes nothing.
    const std::string broken = "IV_USINTERVIEW";
    Interview()->SendMessage(WindowMessage::OpenSearchTopic, 0, reinterpret_cast<platform::ui::LPARAM>(broken.c_str()));
    Pump();
    EXPECT_EQ(Shown(), "IV_USINTERVIEW_ADDRESS");
}

TEST_F(ViewCommands, TheCapitalGainReviewShowsThatCopy)
{
    NewReturn();
    const std::uint16_t form = FormId("USDCapGain");
    // An id of 0 is taken to mean that the module has no form of that name, and adding copies
    // would then be pointless.
    ASSERT_NE(form, 0) << "the federal module has the capital-gain form";
    // This first copy exists only so that the one under test has another number. With a single
    // copy, a handler that ignored the number in the message would pass too.
    ASSERT_NE(Federal().AddFormCopy(form, CalcModule::AddCopyMode::New, nullptr), nullptr);
    ICalcForm* second = Federal().AddFormCopy(form, CalcModule::AddCopyMode::New, nullptr);
    ASSERT_NE(second, nullptr);
    // Only the copy number is sent; the handler itself has to know which form and which question
    // to open.
    Interview()->SendMessage(WindowMessage::ReviewCapitalGain, second->GetCopyNumber(), 0);
    Pump();
    EXPECT_EQ(Shown(), "IV_USDCAPGAIN_Q1A");
    EXPECT_EQ(Interview()->ViewFormRec().formId, form);
    EXPECT_EQ(Interview()->ViewFormRec().copyNumber, second->GetCopyNumber()) << "the copy asked for, not the first";

    // A copy that does not exist: the question on screen stays.
    Interview()->SendMessage(WindowMessage::ReviewCapitalGain, 999, 0);
    Pump();
    EXPECT_EQ(Shown(), "IV_USDCAPGAIN_Q1A");
    // The question's name is the same for either copy, so the name alone would not reveal a jump
    // to the other one; the record's copy number does.
    EXPECT_EQ(Interview()->ViewFormRec().copyNumber, second->GetCopyNumber());
}

TEST_F(ViewCommands, TheDeviceIdentifierGoesIntoTheReturn)
{
    NewReturn();
    CTaxModule* federal = theModuleManager.GetFederalModule();
    ASSERT_NE(federal, nullptr);
    Frame()->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::DeviceId);
    std::string stored = federal->GetNamedTextString("CreateReturnDeviceID").c_str();
    // Blanks are removed first, so that a value made only of spaces counts as empty and fails the
    // check below.
    stored.erase(std::remove(stored.begin(), stored.end(), ' '), stored.end());
    EXPECT_FALSE(stored.empty());
}

// F2 and the page's instructions button on the interview open the help
// center on the instructions of the question's form (they once said the
// form instructions were not available yet), each counted once.
TEST_F(ViewCommands, FormInstructionsFromTheInterviewOpenTheHelpCenter)
{
    NewReturn();
    for (const int command : {ProgramCommand::FormInstructions, ProgramCommand::FormInstructionsButton}) {
        SCOPED_TRACE(command);
        // Read inside the loop, so that each command must add exactly one to the count the
        // previous command left.
        const int counted = Counter(InterfaceStats::FormInstructions);
        Frame()->SendMessage(platform::ui::WM_COMMAND, command);
        Pump();
        ASSERT_NE(HelpCenter::Dialog(), nullptr);
        EXPECT_EQ(HelpCenter::Dialog()->HelpWindow()->Book(), "FEDERAL INSTRUCTIONS");
        EXPECT_EQ(Counter(InterfaceStats::FormInstructions), counted + 1);
        // Closed before the next round: a dialog left over from the first command would satisfy
        // the null check for the second, even if that one opened nothing.
        HelpCenter::Close();
        Pump();
    }
}

// F2 is the program's key for the form instructions wherever the focus is
// in the main window: on the interview's page as well as on a form.
TEST_F(ViewCommands, F2OnTheInterviewOpensTheFormInstructions)
{
    NewReturn();
    Frame()->activateWindow();
    // Qt reports a focus widget only while a window of the program has the focus, so the key press
    // has to wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    QWidget* focus = QApplication::focusWidget();
    // The key goes to the focused widget, where a real key press would arrive, and to the frame
    // only if nothing has the focus. Sending it to the frame in every case would not show that the
    // page lets F2 through.
    QTest::keyClick(focus != nullptr ? focus : Frame(), Qt::Key_F2);
    Pump();
    ASSERT_NE(HelpCenter::Dialog(), nullptr) << "F2 opened no instructions";
    EXPECT_EQ(HelpCenter::Dialog()->HelpWindow()->Book(), "FEDERAL INSTRUCTIONS");
    HelpCenter::Close();
    Pump();
}

// The meter's state line leads to the state's summary through the
// application: on an individual return its refund snapshot.
TEST_F(ViewCommands, TheRefundMetersStateLinkReachesTheApplication)
{
    NewReturn();
    ASSERT_NE(Frame()->GetTaxBar(), nullptr);
    TestSupport::DialogScript dialogs;
    dialogs.Expect("RefundSnapshotBrowserDlg", 1000);
    Frame()->GetTaxBar()->OnMeterLink("state");
    Pump();
    // Nothing pending means the expected dialog did come up; this is the test's only evidence that
    // the link led anywhere.
    EXPECT_EQ(dialogs.Pending(), 0u);
}

}  // namespace
