#include "reports/core/ReportEntries.h"

namespace Reports {

std::string BuildDepreciationReport(CTaxModuleManager&, int, int, bool, bool)
{
    return {};
}

std::string BuildStateDepreciationReport(CTaxModuleManager&, int, const std::vector<std::string>&, bool)
{
    return {};
}

}  // namespace Reports
