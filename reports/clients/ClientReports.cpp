#include "reports/clients/ClientLists.h"
#include "reports/core/ReportEntries.h"

#include "foundation/constants/ReportIds.h"
#include "practice/services/ClientList.h"
#include "prepdata/helpers/PreparerHelpers.h"

namespace Reports {

// The practice's clients as its installed client list keeps them, narrowed
// to what the client manager's filter (type, preparer, EFIN) shows.
std::string BuildClientSummaryReport(CTaxModuleManager&, int reportId, int sortKey)
{
    const std::vector<Tax::ClientRec> clients = PrepHelpers::filterClientList(Tax::ClientList().GetClientRecords());
    if (reportId == ReportId::PracticeSummary)
        return BuildPracticeSummaryReport(sortKey, clients, [](int id) { return PrepHelpers::GetPrepName(id, true); });
    return BuildClientListReport(reportId, sortKey, clients);
}

}  // namespace Reports
