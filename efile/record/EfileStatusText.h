// The texts of the e-file status codes (0 to 45) a submission item carries.
#pragma once

#include <string>

namespace Misc {

// The status text of the code; empty for codes without one.
std::string GetEFStatusText(int code);
// The code as text: its leading decimal digits (0 when none).
std::string GetEFStatusText(const std::string& code);

// The desktop status summary's text: the status text for codes 1 to 41 with
// its own words for 21, 23 and 31; empty for 0; "Unknown - Check Website"
// above 41.
std::string GetEFStatusSummaryText(int code);

}  // namespace Misc
