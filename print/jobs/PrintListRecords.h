// Printing the filing page's print list: the nodes the page posted, in node
// order, through the print dialog and the queued output.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "print/center/PrintListTree.h"
#include "print/jobs/PrintJobs.h"

namespace PrintJobs {

// Shows the print dialog for the nodes; false when cancelled.
using PrintListDialog = std::function<bool(PrintCenter::PrintJobOptions&)>;

// Prints the posted nodes through `dialog` and the queued output; false when
// nothing was posted or the dialog was cancelled.
bool PrintSelected(const PrintCenter::PrintListTree& tree, const std::map<std::string, std::string>& posted,
                   PrintCenter::PrintJobOptions& options, const PrintListDialog& dialog, Environment& environment);
// Queues every node (options' copies times) and hands the items on; "There
// are no forms to print." when nothing was queued.
bool PrintListRecordsJob(const std::vector<PrintCenter::PrintListNode>& nodes, PrintCenter::PrintJobOptions& options,
                         Environment& environment);
// Queues one node through its module's print manager.
void RunPrintListRecord(const PrintCenter::PrintListNode& node);

}  // namespace PrintJobs
