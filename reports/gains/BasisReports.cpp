#include "reports/core/ReportEntries.h"

namespace Reports {

std::string BuildShareholderBasisReport(CTaxModuleManager&, int)
{
    return {};
}

std::string BuildPartnerBasisReport(CTaxModuleManager&, int)
{
    return {};
}

}  // namespace Reports
