// The main view's step bar: seven step tabs (basic info to next year) and,
// under them, a tab per sub-step of the current step. A step tab opens its
// step's first question, a sub-step tab its sub-step's first question or, on
// the state step, the program's state commands. Every tab commits the field
// being edited first; a refused commit keeps the user where he is.
#pragma once

#include <string>
#include <vector>

class CDIBButton;
class CTaxView;
struct stQuestion;

class MainViewStepBar {
public:
    // The step tabs' commands, steps 1..7 (there is no 122).
    static const int kStepCommands[7];
    // The step (1..7) of a step tab's command; 0 for any other.
    static int StepOfCommand(int command);
    // The first question of a step (1..7): the state step's comes from the
    // return's state script ("IV_USINTERVIEW_STEP4DESKTOP"); empty question
    // for none.
    struct StepTarget {
        std::string script;
        std::string question;
    };
    static StepTarget StepQuestion(int step, bool businessReturn, const std::string& stateScript);
    // The step-2 tab's face and window text for a return type.
    static const char* StepTwoFace(int returnType, const char** windowText = nullptr);

    // The tabs are children of the view, which must outlive the bar.
    explicit MainViewStepBar(CTaxView& view);
    MainViewStepBar(const MainViewStepBar&) = delete;
    MainViewStepBar& operator=(const MainViewStepBar&) = delete;

    // Makes the seven step tabs (once, with the view's children).
    void MakeStepTabs();

    // The step the question on screen belongs to (1..7), -1 before one.
    int CurrentStep() const { return currentStep_; }
    // The captions of the sub-step tabs, in order, and the pressed one (-1: none).
    const std::vector<std::string>& SubStepCaptions() const { return tabCaptions_; }
    int CurrentSubStep() const { return currentSubStep_; }
    // The step tab of step 1..7; null outside.
    CDIBButton* StepTab(int step) const;
    const std::vector<CDIBButton*>& StepTabs() const { return stepButtons_; }
    const std::vector<CDIBButton*>& SubStepTabs() const { return tabButtons_; }

    // Presses the step of the question and its sub-step's tab; the tabs are
    // made again when the step changed.
    void Follow(const stQuestion& question);
    // Makes the tabs of the current step again (none pressed).
    void BuildSubStepTabs();
    // After states were added: the state step's tabs made again while it is
    // the current step (with force also when nothing changed).
    void RefreshStateStep(bool force);
    // The step-2 tab follows the return type (K-1 wizard, officers...).
    void ReloadStepTwoTab();

    // A step tab's or sub-step tab's command; false for any other.
    bool OnCommand(int command);
    // A click on the sub-step tab at that position (0-based).
    void OnSubStepClicked(int position);
    // Checks only the tab of the selected sub-step.
    void RecheckSubStepTab();
    // Checks the tab of the current step only.
    void CheckCurrentStepTab();

private:
    // The state step first tells the user when no state module is loaded,
    // or offers the loaded states when none is active.
    bool OnStepCommand(int command);
    void OfferStates();
    void OnSubStepTab(int commandId);

    CTaxView& view_;
    std::vector<CDIBButton*> stepButtons_;
    std::vector<CDIBButton*> tabButtons_;
    std::vector<std::string> tabCaptions_;
    int currentStep_ = -1;
    int currentSubStep_ = -1;
    // The return type the step-2 tab was made for.
    int stepTwoType_ = -1;
};
