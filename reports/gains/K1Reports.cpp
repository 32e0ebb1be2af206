#include "reports/core/ReportEntries.h"

namespace Reports {

std::string BuildShareholderK1Report(CTaxModuleManager&, int)
{
    return {};
}

std::string BuildBeneficiaryK1Report(CTaxModuleManager&, int)
{
    return {};
}

std::string BuildPartnerK1Report(CTaxModuleManager&, int)
{
    return {};
}

}  // namespace Reports
