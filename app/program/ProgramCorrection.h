// The correction center ("Fix My Return") in the running program: opened by
// the status page's button with the open return's first correction text
// from a fresh status request, or by a page that posts a correction text;
// a resubmission chosen on its last page goes on at the filing interview's
// question EFCorrect.
#pragma once

#include <string>

class CTaxApp;

namespace ProgramCorrection {

inline constexpr const char* kNothingToCorrect =
    "There are no rejection errors to correct for this return. The e-file status service reported none, or it "
    "could not be reached; please try again later.";

// Runs the correction center over the open return for one correction error
// text; true when the user chose to resubmit (the interview then shows
// IV_USEF's EFCorrect).
bool ShowCorrectionCenter(CTaxApp& app, const std::string& errorText);

// The status page's "Fix My Return": the statuses asked again, the first
// correction text shown; without one the user is told so.
void OnCorrectionButton(CTaxApp& app);

}  // namespace ProgramCorrection
