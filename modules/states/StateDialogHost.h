#pragma once

class CTaxModule;

// What the state dialogs ask of the program around them: the view on screen,
// the interview's place, the forms shown, and the refresh after a change.
class IStateDialogHost {
public:
    virtual ~IStateDialogHost() = default;
    virtual void MarkReturnModified() = 0;
    // The interview view is the main window's current view.
    virtual bool InterviewViewCurrent() = 0;
    // The step (1..7) of the interview's current question; 0 without one.
    virtual int CurrentQuestionStep() = 0;
    // When the newest history entry is an interview question: the module
    // number of the form copy it addresses; otherwise -1.
    virtual int NewestHistoryQuestionModule() = 0;
    // The interview manager's current module number (1 federal).
    virtual int CurrentInterviewModule() = 0;
    // The forms view is the current view; the module number of the form copy
    // it shows (0 none).
    virtual bool FormsViewCurrent() = 0;
    virtual int ShownFormModule() = 0;
    // A form copy of the module is open in a form window.
    virtual bool HasOpenForms(CTaxModule& module) = 0;
    // The interview view's state step follows the states (changed: some
    // state was switched).
    virtual void RefreshStateStep(bool changed) = 0;
    // The program's help (the dialogs' Help button).
    virtual void ShowProgramHelp() = 0;
};
