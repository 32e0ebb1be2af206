#include "reports/core/ReportEntries.h"

namespace Reports {

std::string BuildDisposalSummary(CTaxModuleManager&, int, int, bool)
{
    return {};
}

}  // namespace Reports
