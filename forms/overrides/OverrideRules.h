#pragma once

#include <span>
#include <string>

class ICalcField;
class IFormManager;

// Overrides and estimates: the field states that say a calculated value was
// typed over, or that a value is only an estimate. They live in the module's
// field flags; these are the rules that read them and the operations that
// change them for the whole program.
namespace Forms {

// What changing a field's state asks of the windows around it. One real
// implementation over the application (forms/edit), a null one for tests.
class IFieldStateServices {
public:
    virtual ~IFieldStateServices() = default;
    // Tells the main frame the field's state (its status bar shows it).
    virtual void FieldStateChanged(ICalcField& field) = 0;
    // A group override changed: the main frame repaints.
    virtual void RedrawMainFrame() = 0;
    virtual void SetReturnModified() = 0;
    // The current view repaints (cleared estimates).
    virtual void RedrawCurrentView() = 0;
};

class NullFieldStateServices : public IFieldStateServices {
public:
    void FieldStateChanged(ICalcField&) override {}
    void RedrawMainFrame() override {}
    void SetReturnModified() override {}
    void RedrawCurrentView() override {}
};

// A change of the value asks first: calculated (flag 2) and none of default
// (4), overridden (0x2000000) or protected (1).
bool NeedsOverride(ICalcField& field);
// The Override command: the same test.
bool MayOverride(ICalcField& field);
// Mark as Estimate: a default field, or one neither overridden, protected
// nor calculated.
bool MayMarkEstimate(ICalcField& field);
bool IsOverridden(ICalcField& field);
bool IsEstimate(ICalcField& field);

// A preparer-information field (flag 0x10000) is filled from the practice's
// preparer, so neither typing over it nor a supporting form helps: the text
// tells where its value comes from, naming the return type (null or empty
// leaves a gap). Empty for any other field.
inline constexpr const char* kPreparerFieldHintHead =
    "To transfer data into the preparer information fields, you must select a preparer from the Paid Preparer list "
    "on the ";
inline constexpr const char* kPreparerFieldHintTail = ", or specify a preparer for this return in the Client Manager.";
std::string PreparerFieldHint(ICalcField& field, const char* returnTypeName);

// Sets or clears a field's override. A check box or option whose copy keeps
// its group's override goes through the copy (and the main frame repaints);
// any other field gets the override flag. Clearing also clears the
// user-entry marks and commits, so the calculated value returns at once.
// A null field does nothing.
void SetFieldOverride(ICalcField* field, bool on, IFieldStateServices& services);

// Mark as Estimate toggles the estimate flag; clearing takes it away. Both
// tell the main frame and mark the return modified. The value stays.
void ToggleEstimate(ICalcField& field, IFieldStateServices& services);
void ClearEstimate(ICalcField& field, IFieldStateServices& services);

// Clears every estimate of every copy of the given (active) modules; for
// each cleared field the main frame is told, the return marked modified and
// the current view repainted. Answers the number of fields cleared.
int ClearAllEstimates(std::span<IFormManager* const> activeModules, IFieldStateServices& services);

// The override question asked before a calculated value changes, with what
// the callers do differently said as options at the call site.
struct OverrideQuestion {
    // The user asked for the supporting form and none opened: the change
    // still goes ahead (a paste, a choice, a click); a typed character is
    // dropped instead.
    bool goOnWithoutSupportingForm = true;
    // After Override Value the main frame is told the field's new state.
    bool reportState = true;
    // The form window stands beside the interview: a plain Yes/No warning
    // replaces the override dialog.
    bool besideInterview = false;
};

enum class OverrideAnswer {
    Overridden,            // Override Value: the override is set
    SupportingFormOpened,  // the supporting form opened instead
    NoSupportingForm,      // the supporting form was asked for; none opened
    Cancelled,             // Cancel, or the dialog would not show
};

// Whether the change that asked may go ahead after that answer.
bool OverrideLetsChangeGoOn(OverrideAnswer answer, const OverrideQuestion& question);

// The texts of the warnings.
namespace OverrideText {
inline constexpr const char* ClearAllQuestion = "Are you sure you want to clear all estimates on all forms?";
}  // namespace OverrideText

}  // namespace Forms
