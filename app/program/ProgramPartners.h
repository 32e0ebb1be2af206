// The partner services in the running program: the owner of their page
// buttons (the rows of app/pagerequests/PageButtons.cpp with owner Partners:
// the prepaid card for the refund, the marketplace premiums and the card
// payment of the tax due), the mark-up's question about an existing card,
// and the audit-assistance enrolment of a return filed with that add-on.
#pragma once

#include <string>

#include "app/pagerequests/PageButtonOwner.h"

class CTaxView;
class CTaxModuleManager;

namespace Quorin {
class TransactionManager;
}

class ProgramPartners final : public PageRequests::IPageButtonOwner<CTaxView> {
public:
    // Each button asks its service, then the interview goes on.
    void OnPageButton(CTaxView& view, const std::string& name, const std::string& script) override;

    // Enrols the return's audit-assistance item, when it has one, with the
    // audit-assistance service; a failure is noted in the e-file log and the
    // filing goes on. True when an enrolment id was kept.
    static bool EnrollAuditAssistance(CTaxModuleManager& host, Quorin::TransactionManager& record);

    // Answers the mark-up's existing-card question through the card client,
    // and the interview's EFIN registration question through the
    // audit-assistance package's service.
    static void InstallMarkupServices();
};
