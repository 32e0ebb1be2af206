#include "reports/core/ReportEntries.h"

namespace Reports {

std::string BuildCapitalGainSummary(CTaxModuleManager&, int, int)
{
    return {};
}

}  // namespace Reports
