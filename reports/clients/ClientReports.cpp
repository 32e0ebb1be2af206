#include "reports/core/ReportEntries.h"

namespace Reports {

std::string BuildClientSummaryReport(CTaxModuleManager&, int, int)
{
    return {};
}

}  // namespace Reports
