/*
 * Turns step-bar commands into questions and keeps the pressed tabs in line with the question on
 * screen. A tab's command has the view commit the edited field, then opens a question or starts a
 * state command. Follow works the other way: from a question it finds the step, makes new sub-step
 * tabs when the step changed, and presses the matching tabs. The sub-step buttons and captions are
 * parallel lists, filled and cleared together. MakeStepTabs must run before the step tabs can be
 * pressed or reloaded.
 */
#include "app/frame/MainViewStepBar.h"

#include <QFont>
#include <QFontMetrics>

#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/pages/navigation/InterviewSteps.h"
#include "interview/scripts/Question.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "view/controls/CDIBButton.h"
#include "view/controls/CPlanningDlg.h"

namespace {

constexpr const char* kHomeScript = "IV_USInterview";

// The most sub-step tabs.
constexpr int kMaxTabs = 15;

// The step tabs: face and the text that names them; a tab shows its text
// without the closing " Tab".
struct StepTabFace {
    const char* face;
    const char* windowText;
};
constexpr StepTabFace kStepTabs[7] = {
    {"IDB_TAB_STEP1", "Basic Info Tab"},     {"IDB_TAB_STEP2_PREP", "Pro Features Tab"},
    {"IDB_TAB_STEP3", "Federal Q and A Tab"}, {"IDB_TAB_STEP4", "State Q and A Tab"},
    {"IDB_TAB_STEP5", "Review Tab"},          {"IDB_TAB_STEP6", "Filing Tab"},
    {"IDB_TAB_STEP7", "Next Year Tab"},
};

// Cuts the ending only when something stands in front of it: "Review Tab" gives "Review", while a
// bare " Tab" or a text without that ending comes back whole.
std::string TabCaption(const char* windowText)
{
    const std::string text = windowText;
    return text.size() > 4 && text.ends_with(" Tab") ? text.substr(0, text.size() - 4) : text;
}

}  // namespace

// The position is the step less one. Because of the gap, StepOfCommand searches instead of
// subtracting: 121 gives step 6, 123 gives step 7 and 122 gives 0.
const int MainViewStepBar::kStepCommands[7] = {116, 117, 118, 119, 120, 121, 123};

MainViewStepBar::StepTarget MainViewStepBar::StepQuestion(int step, bool businessReturn, const std::string& stateScript)
{
    switch (step) {
    case 1: return {kHomeScript, "Step1"};
    case 2: return {"IV_USINTERVIEW", businessReturn ? "Step2" : "Step2Prep"};
    case 3: return {kHomeScript, "Step3"};
    case 4: {
        // "IV_USINTERVIEW_STEP4DESKTOP": the script is the first two parts.
        StepTarget target;
        // A failed split returns a fresh empty target, which OnStepCommand takes as nothing to
        // open; a half-filled one does not get out.
        if (!InterviewSteps::SplitScriptId(stateScript, target.script, target.question)) return {};
        return target;
    }
    case 5: return {kHomeScript, "Step5"};
    case 6: return {kHomeScript, "Step6Prep"};
    case 7: return {kHomeScript, "Step7"};
    default: return {};
    }
}

int MainViewStepBar::StepOfCommand(int command)
{
    for (int step = 1; step <= 7; ++step)
        if (kStepCommands[step - 1] == command) return step;
    return 0;
}

// Types outside both groups, Form 1040 among them, keep the Pro Features defaults. Both results
// point at string literals, so the caller may hold on to them.
const char* MainViewStepBar::StepTwoFace(int returnType, const char** windowText)
{
    const char* face = "IDB_TAB_STEP2_PREP";
    const char* text = "Pro Features Tab";
    switch (returnType) {
    case Tax::ReturnType::Form1065:
    case Tax::ReturnType::Form1120S:
    case Tax::ReturnType::Form1041:
        face = "IDB_TAB_STEP2_SCORP";
        text = "K-1 Wizard Tab";
        break;
    case Tax::ReturnType::Form1120:
    case Tax::ReturnType::Form990:
        face = "IDB_TAB_STEP2_CCORP";
        text = "Officers Tab";
        break;
    default: break;
    }
    if (windowText != nullptr) *windowText = text;
    return face;
}

MainViewStepBar::MainViewStepBar(CTaxView& view) : view_(view)
{
}

// A button is kept even when its face failed to load, because StepTab and CheckCurrentStepTab take
// the position in the list as the step number.
void MainViewStepBar::MakeStepTabs()
{
    for (int step = 1; step <= 7; ++step) {
        const StepTabFace& entry = kStepTabs[step - 1];
        const char* windowText = entry.windowText;
        const char* face = step == 2 ? StepTwoFace(Tax::AppServices().GetReturnType(), &windowText) : entry.face;
        auto* tab = new CDIBButton(&view_);
        // The faces are plain: the tab draws its step's name.
        if (!tab->CreateTabButton(0, 0, &view_, kStepCommands[step - 1], face, 47, TabCaption(windowText), step == 1,
                                  1))
            Tax::Log(2, (std::string("CTaxView: the tab ") + face + " did not load").c_str());
        tab->SetCaptionFont("Open Sans", 10, true, false);
        tab->setObjectName(QString("interviewStep%1").arg(step));
        tab->setAccessibleName(QString::fromLatin1(windowText));
        tab->setToolTip(QString::fromLatin1(windowText));
        // Only the first step tab is a tab stop.
        tab->setFocusPolicy(step == 1 ? Qt::StrongFocus : Qt::ClickFocus);
        stepButtons_.push_back(tab);
    }
    stepTwoType_ = Tax::AppServices().GetReturnType();
}

// Loads the new face into the existing button instead of replacing it, so its place in
// stepButtons_ and pointers to it stay good. Nothing happens while the type is unchanged or before
// the tabs are made.
void MainViewStepBar::ReloadStepTwoTab()
{
    const int type = Tax::AppServices().GetReturnType();
    if (type == stepTwoType_ || stepButtons_.size() < 2) return;
    // Stored before the load is tried, so a face that does not load is not tried and logged again
    // at the next call for the same type.
    stepTwoType_ = type;
    CDIBButton* tab = stepButtons_[1];
    const char* windowText = nullptr;
    const char* face = StepTwoFace(type, &windowText);
    const bool checked = tab->GetCheck();
    if (!tab->CreateTabButton(tab->x(), tab->y(), &view_, kStepCommands[1], face, 47, TabCaption(windowText), false,
                              1)) {
        Tax::Log(2, (std::string("CTaxView::ReloadStepTwoTab: the tab ") + face + " did not load").c_str());
        return;
    }
    tab->setAccessibleName(QString::fromLatin1(windowText));
    tab->setToolTip(QString::fromLatin1(windowText));
    tab->setFocusPolicy(Qt::ClickFocus);
    tab->SetCheck(checked);
    view_.RecalcLayout();
}

CDIBButton* MainViewStepBar::StepTab(int step) const
{
    return step >= 1 && step <= static_cast<int>(stepButtons_.size()) ? stepButtons_[static_cast<std::size_t>(step - 1)]
                                                                     : nullptr;
}

void MainViewStepBar::Follow(const stQuestion& question)
{
    // Only the part before the first comma names the step; without a comma, find gives npos and
    // substr takes the whole text.
    const std::string image = StrTrimmed(question.m_strNav.substr(0, question.m_strNav.find(',')));
    const int step = InterviewSteps::GetStepIndex(image, currentStep_);
    if (step != currentStep_) {
        currentStep_ = step;
        BuildSubStepTabs();
    }
    CheckCurrentStepTab();
    // The tab of the question's sub-step is pressed; a state's own
    // questions name none and press their state's tab.
    std::string subStep = StrTrimmed(question.m_strSubNav);
    CTaxModuleManager* host = view_.Host();
    if (currentStep_ == 4 && subStep.empty() && host != nullptr)
        if (CTaxModule* module = host->GetModuleAt(question.m_formRec.moduleIndex))
            if (IFormManager* forms = module->GetFormManager()) {
                char title[128] = {};
                forms->GetModuleTitle(title, sizeof title);
                subStep = title;
            }
    // A question marked NONE, in upper or lower case, leaves the sub-step tabs as they are. After
    // a change of step that means none pressed, as BuildSubStepTabs has reset the index.
    if (AsciiUpper(subStep) == "NONE") return;
    currentSubStep_ = -1;
    // The first caption that is equal apart from case wins and later duplicates stay unpressed;
    // with no match every tab is released and currentSubStep_ stays -1.
    for (std::size_t i = 0; i < tabCaptions_.size(); ++i) {
        const bool pressed = currentSubStep_ < 0 && AsciiUpper(tabCaptions_[i]) == AsciiUpper(subStep);
        if (pressed) currentSubStep_ = static_cast<int>(i);
        tabButtons_[i]->SetCheck(pressed);
    }
}

void MainViewStepBar::BuildSubStepTabs()
{
    // Hidden at once but deleted only back in the event loop, because this can run inside the
    // click of one of these buttons, when OnSubStepTab opens a question of another step.
    for (CDIBButton* button : tabButtons_) {
        button->hide();
        button->deleteLater();
    }
    tabButtons_.clear();
    tabCaptions_.clear();
    currentSubStep_ = -1;
    CTaxModuleManager* host = view_.Host();
    if (host == nullptr || currentStep_ < 1) {
        view_.RecalcLayout();
        return;
    }
    const std::vector<SubStep> list = InterviewSteps(*host).GetSubSteps(currentStep_);
    QFont font("Open Sans");
    // The 10 is also the size given to SetCaptionFont below; 960 / 72 is 13 pixels in whole-number
    // division.
    font.setPixelSize(10 * 96 / 72);
    const QFontMetrics metrics(font);
    for (std::size_t i = 0; i < list.size() && static_cast<int>(i) < kMaxTabs; ++i) {
        // The face is chosen by the caption's width.
        const int width = metrics.horizontalAdvance(QString::fromStdString(list[i].label));
        // Tried in order, with the last two sharing what is over 125: 61 pixels still takes
        // IDB_STAB, 62 takes IDB_SMTAB, 130 falls through to IDB_MLTAB and 144 takes IDB_LTAB.
        const char* face = width <= 61    ? "IDB_STAB"
                           : width <= 87  ? "IDB_SMTAB"
                           : width <= 125 ? "IDB_MTAB"
                           : width > 143  ? "IDB_LTAB"
                                          : "IDB_MLTAB";
        auto* tab = new CDIBButton(&view_);
        if (!tab->CreateTabButton(0, 0, &view_, ProgramCommand::FirstSubStep + static_cast<int>(i), face, 47,
                                  list[i].label, i == 0, 1)) {
            Tax::Log(2, (std::string("CTaxView::BuildSubStepTabs could not make the tab ") + list[i].label).c_str());
            // The failed tab is in neither list yet, so it can be deleted directly. Stopping here
            // instead of skipping keeps tab i on entry i of the sub-step list, which OnSubStepTab
            // relies on.
            delete tab;
            break;
        }
        tab->SetCaptionFont("Open Sans", 10, false, false);
        tab->SetNoHoverColor(true);
        tab->SetNoFocusRect(true);
        tab->setFocusPolicy(Qt::ClickFocus);
        tab->setObjectName(QString("interviewSubStep%1").arg(i));
        tabButtons_.push_back(tab);
        tabCaptions_.push_back(list[i].label);
    }
    view_.RecalcLayout();
}

void MainViewStepBar::RefreshStateStep(bool force)
{
    CTaxModuleManager* host = view_.Host();
    if (currentStep_ != 4 || host == nullptr) return;
    // Without force only the number of sub-steps is compared, so new names with the same count go
    // unnoticed.
    if (force || tabCaptions_.size() != InterviewSteps(*host).GetSubSteps(4).size()) view_.RefreshStepTabs();
}

bool MainViewStepBar::OnCommand(int command)
{
    if (OnStepCommand(command)) return true;
    if (command < ProgramCommand::FirstSubStep || command > ProgramCommand::LastSubStep) return false;
    OnSubStepTab(command);
    return true;
}

void MainViewStepBar::OnSubStepClicked(int position)
{
    OnSubStepTab(ProgramCommand::FirstSubStep + position);
}

// True means that the command was a step tab's, not that a question was opened: a refused commit
// and a step without a question return true as well.
bool MainViewStepBar::OnStepCommand(int command)
{
    const int step = StepOfCommand(command);
    if (step == 0) return false;
    // A value that cannot be stored keeps the user on the question, and the
    // tabs keep showing its step.
    if (view_.SendMessage(WindowMessage::CommitEntry, 0, 0) == 0) {
        CheckCurrentStepTab();
        return true;
    }
    CTaxModuleManager* host = view_.Host();
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    if (step == 4) OfferStates();
    // Has to come before GoToQuestion, or the step would open on old results. It is skipped when
    // the federal module, its form manager, the form or its first copy is missing.
    if (step == 5)
        // The review step reads the audit form's results: they are made new.
        if (IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr)
            if (const std::uint16_t audit = forms->GetFormId("USFAudit"); audit != 0)
                if (ICalcForm* copy = forms->GetFormCopyAt(audit, 1)) copy->Recalculate();
    const StepTarget target =
        StepQuestion(step, Tax::AppServices().GetReturnType() != Tax::ReturnType::Form1040,
                     step == 4 && host != nullptr ? InterviewSteps::GetStateInterviewScript(*host) : std::string());
    if (target.question.empty()) {
        CheckCurrentStepTab();
        return true;
    }
    view_.GoToQuestion(target.script, target.question, 1);
    if (step == 1) ModuleAccess::SetFieldValue(federal, "StopTopics", 1, 0);
    if (step == 3) ModuleAccess::SetFieldValue(federal, "ShowTopics", 1, 0);
    // A question that did not load leaves the user where he was.
    CheckCurrentStepTab();
    return true;
}

// One module gives the first notice whatever the active count is; three modules with one active
// give the second, and with two active there is none.
void MainViewStepBar::OfferStates()
{
    CTaxModuleManager* host = view_.Host();
    CMainFrame* frame = CMainFrame::GetMainFrame();
    if (host == nullptr || frame == nullptr) return;
    if (host->GetModuleCount() <= 1)
        frame->ShowNoStateNotice(0, 1);
    else if (host->GetActiveModuleCount() <= 1)
        frame->ShowNoStateNotice(1, 0);
}

void MainViewStepBar::CheckCurrentStepTab()
{
    for (std::size_t i = 0; i < stepButtons_.size(); ++i)
        stepButtons_[i]->SetCheck(static_cast<int>(i) + 1 == currentStep_);
}

// On the state step "Install State" and "Select State" start the program's
// state commands and leave their tab unpressed.
void MainViewStepBar::OnSubStepTab(int commandId)
{
    // A value that cannot be stored keeps the user on the question.
    if (view_.SendMessage(WindowMessage::CommitEntry, 0, 0) == 0) {
        RecheckSubStepTab();
        return;
    }
    CTaxModuleManager* host = view_.Host();
    if (host == nullptr || currentStep_ < 1) return;
    // Read anew, so it may be shorter than when the tabs were made; hence the second bound below.
    // label refers into this local list and stays valid when the tabs are rebuilt.
    const std::vector<SubStep> items = InterviewSteps(*host).GetSubSteps(currentStep_);
    std::size_t i = 0;
    while (i < tabButtons_.size() && tabButtons_[i]->GetDlgCtrlID() != commandId) ++i;
    if (i == tabButtons_.size() || i >= items.size()) return;

    bool keep = true;
    const std::string& label = items[i].label;
    CMainFrame* frame = CMainFrame::GetMainFrame();
    // Install State is posted and runs after this handler has returned, while Select State is sent
    // and has finished before its tab is released below. With ADDSTATE disabled a dialog takes the
    // place of the command.
    if (label == "Install State") {
        keep = false;
        if (host->GetDisabledFeatures()->isFeatureDisabled("ADDSTATE")) {
            CPlanningDlg dialog(&view_);
            dialog.SetHeightUnits(1);
            dialog.DoModal();
        } else if (frame != nullptr) {
            frame->PostMessage(platform::ui::WM_COMMAND, ProgramCommand::InstallState, 0);
        }
    } else if (label == "Select State") {
        keep = false;
        if (frame != nullptr) frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::SelectState, 0);
    } else {
        view_.OpenScriptId(items[i].scriptId);
    }
    // The question's page may have rebuilt the tabs meanwhile.
    if (i < tabButtons_.size()) tabButtons_[i]->SetCheck(keep);
    if (keep) {
        currentSubStep_ = static_cast<int>(i);
        RecheckSubStepTab();
    }
}

// All tabs are released before one is pressed, so at most one is down; the range check covers an
// index that no longer fits the present row.
void MainViewStepBar::RecheckSubStepTab()
{
    for (CDIBButton* tab : tabButtons_) tab->SetCheck(false);
    if (currentSubStep_ >= 0 && currentSubStep_ < static_cast<int>(tabButtons_.size()))
        tabButtons_[static_cast<std::size_t>(currentSubStep_)]->SetCheck(true);
}
