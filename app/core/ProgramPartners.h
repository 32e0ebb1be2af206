// The partner services in the running program: the interview's page buttons
// of the prepaid card for the refund, the marketplace premiums and the card
// payment of the tax due, answered ahead of the filing buttons; the mark-up's
// question about an existing card; the audit-assistance enrolment of a
// return filed with that add-on.
#pragma once

#include <string>

class CTaxView;
class CTaxModuleManager;

namespace Quorin {
class TransactionManager;
}

namespace ProgramPartners {

// True when the button is one of the partner services' and was answered.
bool OnPageButton(CTaxView& view, const std::string& button, const std::string& script);

// Enrols the return's audit-assistance item, when it has one, with the
// audit-assistance service; a failure is noted in the e-file log and the
// filing goes on. True when an enrolment id was kept.
bool EnrollAuditAssistance(CTaxModuleManager& host, Quorin::TransactionManager& record);

// Puts the partner services' buttons in front of the page-button handler
// installed before (which keeps every other button), and answers the
// mark-up's existing-card question through the card client.
void Install();

}  // namespace ProgramPartners
