// The form toolbar's commands that do the same in every host of a form
// window (the forms view, quick entry): print the copy, its instructions,
// the calculator and attachments.
#pragma once

#include <functional>

#include "modules/interface/FormRec.h"

class CFormWnd;

namespace Forms {

// What printing one copy asks of the program: the print dialog and job,
// and the update check a form not yet printable offers.
class IFormPrinter {
public:
    virtual ~IFormPrinter() = default;
    // Prints the copy; false when nothing was printed.
    virtual bool PrintFormCopy(const FormRec& copy) = 0;
    // Shows the copy in the print preview; false when nothing was shown.
    virtual bool PreviewFormCopy(const FormRec& copy) = 0;
    virtual void CheckForUpdates() = 0;
};

// The installed printer (not owned; null: printing says it is not
// available); answers the previous one.
IFormPrinter* SetFormPrinter(IFormPrinter* printer);

inline constexpr const char* kFormNotAvailableTitle = "Form Not Available";
// The forms view's text and quick entry's.
inline constexpr const char* kFormNotPrintableText =
    "This form is not currently available for printing.\n\nLook for it in a program update of Quorin 2016!";
inline constexpr const char* kFormNotPrintableLaterText =
    "This form is not currently available for printing.\n\nLook for it in a future program update of Quorin "
    "2016!";
inline constexpr const char* kNoPrinterText = "Printing forms is not available yet.";
inline constexpr const char* kNoCalculatorText = "No calculator is set up for this window.";

// Starts the program's desktop calculator (the one Tools > Calculator
// starts); the application installs it. Answers the previous starter.
using CalculatorStarter = std::function<void()>;
CalculatorStarter SetCalculatorStarter(CalculatorStarter starter);

// Runs one of the shared commands (print, instructions, calculator, attach)
// on the window's copy: the field being typed is committed first (a refused
// value keeps the user there and nothing runs). Attach runs the Attachments
// dialog of the copy; the host then updates its bar's picture. False for
// other commands.
// quickEntry picks quick entry's wording of the not-printable notice.
bool RunSharedFormCommand(int command, CFormWnd& window, bool quickEntry);
// The window's copy in the print preview, as its Print would print it (the
// entry committed first, the not-printable notice for a form kept from
// printing).
void PreviewFormCopy(CFormWnd& window);

}  // namespace Forms
