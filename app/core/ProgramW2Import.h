// The W-2 downloads in the running program: the W-2 import service's
// (the page's Import button IDC_W2IMPORT_DATA, a row of ProgramImports) and
// the one over OFX from the outside W-2 service (IDC_IMPORT_W2, a page step).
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

// The download over OFX from the outside W-2 service (IDC_IMPORT_W2) for
// the W-2 copy of the question on screen, with the SSN and import code typed
// on it; without either it says so. Its messages are shown; true when the
// W-2s were written. The return is marked modified and the page refreshed
// whatever the outcome (the status fields changed).
bool ImportOverOfx(CTaxApp& app, CTaxView& view);

}  // namespace ProgramW2Import
