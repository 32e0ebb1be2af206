// The interview page's buttons: one table with a row per button (or a few
// buttons that do the same), naming the role that owns it and the function
// the user knows it by. The rows of the page's own steps (owner PageSteps)
// run a short, fixed list of steps on the open return, the interview, the
// main frame or a dialog; which steps, in which order, is decided here. The
// steps themselves are the role IPageButtonActions, carried out by the
// program over its main view and application object (and by a fake in the
// tests). Every other row goes to its owner through the router
// (PageButtonRouter.h).
#pragma once

#include <array>
#include <functional>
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
    // The W-2 download over OFX for the page's W-2 (its SSN and import
    // code); true when the W-2s were written.
    virtual bool ImportW2() = 0;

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
    // part of the program it waits for): a step whose own part of the
    // program is missing.
    virtual void NotAvailable(const std::string& function, const std::string& waitsFor) = 0;
};

// Who answers a page button. A subsystem that takes over buttons gets a role
// here, its rows name it, and the program registers its owner for it.
enum class ButtonRole {
    PageSteps,    // the page's own fixed steps (IPageButtonActions)
    Efile,        // the filing pages: submit, EFIN and PTIN, signature PINs
    Partners,     // the partner services: prepaid card, premiums, card payment
    Help,         // help topics and the help center
    Imports,      // data imports: brokerage, W-2, spreadsheets, K-1, donations
    Attachments,  // the e-file attachment manager
    Reports,      // the reports and calculators of a return
    Assistants,   // the tax assistants
    Practice,     // the online practice
    Printing,     // the print center
    QuickEntry,   // the forms' quick entry from a page
};
inline constexpr std::size_t kButtonRoleCount = 11;
// The role as log lines name it ("the print center").
const char* ButtonRoleName(ButtonRole role);

// The page steps of one row: 1, or 0 where a step says so.
using ButtonSteps = std::function<int(IPageButtonActions&, const std::string& script)>;

// A row of the table. Names compare whole and without regard to case; no
// name stands in two rows. Only the page-steps rows have steps.
struct ButtonRow {
    std::vector<const char*> names;
    ButtonRole owner;
    // What the user is told is not available while the owner is missing.
    const char* function;
    ButtonSteps steps;
};
const std::vector<ButtonRow>& ButtonRows();

// Rows an owner keeps in a list of its own (the program's imports) stand in
// the table while that list holds them. A row none of whose names the table
// has is added (true); a row with a name already there is refused (false).
bool AddButtonRow(ButtonRow row);
// The row whose first name is `name` (as AddButtonRow took it) taken out.
void RemoveButtonRow(const std::string& name);

// The row of a name and the name as the row spells it; row null for none.
struct ButtonMatch {
    const ButtonRow* row = nullptr;
    const char* name = nullptr;
};
ButtonMatch FindButton(const std::string& name);

// Runs the steps of a page-steps row: 1, or 0 where a step says so. A name
// of no page-steps row does nothing.
int RunPageSteps(IPageButtonActions& actions, const std::string& name, const std::string& script);

// What the user is told of a function whose part of the program is not
// there yet.
std::string NotAvailableMessage(const std::string& function);

}  // namespace PageRequests
