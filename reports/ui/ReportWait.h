// The wait cursor over the building of a report that reads every client or
// copy (ReportEntry::waitCursor), restored on every way out.
#pragma once

#include <optional>

#include "reports/core/ReportCatalogue.h"
#include "view/controls/WaitCursor.h"

namespace Reports {

class ReportWait {
public:
    explicit ReportWait(int reportId)
    {
        if (const ReportEntry* entry = FindReport(reportId); entry != nullptr && entry->waitCursor) wait_.emplace();
    }

private:
    std::optional<Controls::WaitCursor> wait_;
};

}  // namespace Reports
