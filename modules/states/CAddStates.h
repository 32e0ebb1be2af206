#pragma once

#include "platform/ui/Dialog.h"

class CTaxModuleManager;
class IStateDialogHost;
class QLabel;
class QListWidget;

// "Select State(s)": every loaded state module with a check mark when it is
// active in the return. OK switches the states to the marks, after refusing
// removals that would pull a state from under the interview or an open
// state form; OK and Cancel both record the listed states as offered.
class CAddStates : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 154;
    static constexpr const char* kInstruction =
        "To add a state to this return select the checkbox for the state you wish to include.";
    static constexpr const char* kNewStateInstruction =
        "We have detected that you have installed a new state. "
        "If you would like to include this state into your return "
        "place a check mark beside the state you wish to include and click on OK";
    static constexpr const char* kFilingStepMessage =
        "States cannot be removed while in the Filing Step of the interview. Please leave the Filing Step if you "
        "wish to remove the state.";
    static constexpr const char* kQnaMessage =
        "You cannot remove the %s state module while in the Q&A process.\r\n You may only remove state modules from "
        "Forms Explorer.";
    static constexpr const char* kAlertsMessage =
        "You cannot remove the %s state module while running the Alerts.\r\n You may only remove state modules from "
        "Forms Explorer.";
    static constexpr const char* kCloseFormsMessage =
        "You must close all %s state forms before removing the %s state module from your return.";

    CAddStates(CTaxModuleManager& host, IStateDialogHost& program, QWidget* parent = nullptr);

    // Set before DoModal: the instruction tells of a newly installed state.
    int m_bNewState = 0;

    // The list: line k stands for module number k + 2.
    QListWidget* StateList() const { return stateList_; }
    QLabel* Instruction() const { return instruction_; }
    // Records the codes of all listed states in "States Displayed".
    void UpdateStatesDisplayed();

    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    bool Checked(int line) const;
    void SetChecked(int line, bool on);
    // False (the mark put back) when the state may not go now.
    bool MayRemove(int line, const std::string& stateName);

    CTaxModuleManager& host_;
    IStateDialogHost& program_;
    QLabel* instruction_;
    QListWidget* stateList_;
};
