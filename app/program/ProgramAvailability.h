// Whether a function the user asked for is there for him: a feature the
// return type's switches turn off shows the feature notice, a function whose
// part of the program is missing says so. The page requests, the page
// buttons' owners and the assistants ask here, below all of them.
#pragma once

#include <string>

class CTaxApp;

namespace ProgramAvailability {

// Tells the user a function is not available yet and logs what it waits for.
void NotAvailable(const std::string& function, const std::string& waitsFor);
// Whether a feature is switched on; off, the feature notice shows first
// (its Check Updates button runs the update check).
bool FeatureOn(CTaxApp& app, const std::string& feature);

}  // namespace ProgramAvailability
