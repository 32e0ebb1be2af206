// The partner services in the running program: the interview's page buttons
// of the prepaid card for the refund, the marketplace premiums and the card
// payment of the tax due, answered ahead of the filing buttons.
#pragma once

#include <string>

class CTaxView;

namespace ProgramPartners {

// True when the button is one of the partner services' and was answered.
bool OnPageButton(CTaxView& view, const std::string& button, const std::string& script);

// Puts the partner services' buttons in front of the page-button handler
// installed before (which keeps every other button).
void Install();

}  // namespace ProgramPartners
