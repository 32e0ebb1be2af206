// The interview page's buttons. Each button name runs a short, fixed list of
// steps on the open return, the interview, the main frame or a dialog; which
// steps, in which order, is decided here. The steps themselves are the role
// IPageButtonActions, carried out by the program over its main view and
// application object (and by a fake in the tests).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace PageRequests {

// A question address "SCRIPT_QUESTION": the script up to the last '_', the
// question after it; without '_' the script is empty.
struct QuestionAddress {
    std::string script;
    std::string question;
};
QuestionAddress SplitQuestionAddress(const std::string& address);

// The six switches of one review run of the return.
using ReviewSwitches = std::array<int, 6>;

class IPageButtonActions {
public:
    virtual ~IPageButtonActions() = default;

    // --- the interview ---
    virtual void Continue() = 0;  // the view's Continue command
    virtual void NextQuestion() = 0;
    virtual void GoToQuestion(const std::string& script, const std::string& question, int flags) = 0;
    // After a review-from-form jump: the question's from-form mark and the
    // forms tree's copy setting.
    virtual void MarkReviewFromForm() = 0;
    // The copy of the question on screen deleted through the forms' one
    // deletion, which asks the user first.
    virtual void DeleteQuestionCopy() = 0;

    // --- the program ---
    // A command of the main window, sent (and waited for) or posted.
    virtual void Command(int id, bool send) = 0;
    // A private message posted to the main frame.
    virtual void PostFrameMessage(unsigned message) = 0;
    // File/Save, then automatic saving switched off.
    virtual void SaveReturn() = 0;
    // The delayed client backup; false when it could not be started.
    virtual bool StartDelayedBackup() = 0;
    virtual void CheckForUpdates() = 0;
    virtual void OpenHelpLink(const std::string& link) = 0;
    virtual void OpenWebLink(int code) = 0;

    // --- the return ---
    virtual bool HasFederalModule() = 0;
    virtual void SetFederalValue(const std::string& name, int value) = 0;
    // False after telling the user the feature is switched off.
    virtual bool FeatureEnabled(const std::string& feature) = 0;
    // False after telling the user the preparer right is missing.
    virtual bool PrepUserRight(int right) = 0;
    // The field of the form window or page: override or estimate cleared.
    virtual void ClearOverride() = 0;
    virtual void ClearEstimate() = 0;
    // Any return type but the individual one.
    virtual bool IsBusinessReturn() = 0;

    // --- imports ---
    // The prior year's return chosen by the user, into the open return.
    virtual void ImportPriorYearReturn() = 0;

    // --- printing ---
    // Copy 1 of the federal form of that name; nothing when it has none.
    virtual void PrintFederalForm(const std::string& form, bool viewPdf) = 0;
    // The form copy of the page's focused field.
    virtual void PrintPageFieldForm() = 0;
    // The return of the named module (empty: the question's module) in the
    // print center; efile prints the e-file copy.
    virtual void PrintReturn(const std::string& module, bool efile) = 0;
    virtual void PrintQuestion() = 0;

    // --- reviews ---
    // One review run; the return saved first when asked. Afterwards the
    // audit form recalculates and the alert marks are cleared.
    virtual void RunReview(const ReviewSwitches& switches, bool saveFirst) = 0;

    // --- not built yet ---
    // Tells the user the function is not available yet (and logs which
    // part of the program it waits for).
    virtual void NotAvailable(const std::string& function, const std::string& waitsFor) = 0;
    // The e-file page buttons, answered by the e-file road.
    virtual void EfileButton(const std::string& name, const std::string& script) = 0;
};

// Runs the button: 1, or 0 where a step says so. A name that matches no
// button does nothing. Names compare whole and without regard to case.
int DispatchPageButton(IPageButtonActions& actions, const std::string& name, const std::string& script);

// The buttons that only say their function is not available yet, with the
// part of the program each waits for.
struct PendingButton {
    const char* name;
    const char* function;
    const char* waitsFor;
};
const std::vector<PendingButton>& PendingButtons();
// Whether a name is one of the e-file page buttons.
bool IsEfileButton(const std::string& name);

}  // namespace PageRequests
