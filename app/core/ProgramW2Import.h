// The W-2 import service's download in the running program: the interview
// page's Import button (IDC_W2IMPORT_DATA, a row of ProgramImports).
#pragma once

class CTaxApp;
class CTaxView;

namespace ProgramW2Import {

inline constexpr const char* kCheckEmployerFirst =
    "Enter your employer's identification number on your W-2 and continue, so that we can find your "
    "employer's payroll provider.";

// Downloads the W-2 of the employer the last check found, with the
// credentials typed on the page, under the wait cursor; the outcome is in
// the W-2's check fields, which choose the interview's next question. The
// return is marked modified. Without a check of this return, says so.
void Import(CTaxApp& app, CTaxView& view);

}  // namespace ProgramW2Import
