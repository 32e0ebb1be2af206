/*
 * Turns the nodes the page posted into queued print items and hands the queue on as one "Custom"
 * job. PrintSelected picks the nodes and asks the dialog, PrintListRecordsJob clears the
 * application object's items and runs RunPrintListRecord over the nodes, and the item count
 * afterwards decides between output and a message.
 */
#include "print/jobs/PrintListRecords.h"

#include "foundation/log/ILogger.h"
#include "modules/host/CTaxModule.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IPrintManager.h"
#include "modules/interface/ITaxAppObject.h"
#include "platform/core/Prompt.h"

namespace PrintJobs {

using PrintCenter::PrintListNode;

bool PrintSelected(const PrintCenter::PrintListTree& tree, const std::map<std::string, std::string>& posted,
                   PrintCenter::PrintJobOptions& options, const PrintListDialog& dialog, Environment& environment)
{
    const std::vector<PrintListNode> nodes = tree.PostedNodes(posted);
    if (nodes.empty())
        return false;
    // The dialog gets the options by reference, so the copies set there are the copies queued; an
    // empty function counts as cancelled.
    if (!dialog || !dialog(options))
        return false;
    return PrintListRecordsJob(nodes, options, environment);
}

void RunPrintListRecord(const PrintListNode& node)
{
    IPrintManager* print = node.module != nullptr ? node.module->GetPrintManager() : nullptr;
    if (print == nullptr) {
        Tax::Log(2, ("A print list item names a module that is not loaded: " + node.moduleName).c_str());
        return;
    }
    switch (node.item.kind) {
    case 4:
        print->QueueReturn();
        break;
    case 1:
        // A form without a copy queues nothing, and the job goes on with the next node.
        if (ICalcForm* copy = FirstFormCopy(node.module, node.item.target.c_str(), false))
            print->QueueFormCopy(copy);
        break;
    case 3:
        print->RunPrintCommand(node.item.target.c_str(), 10002);
        break;
    case 2:
        print->QueuePage(node.item.target.c_str(), 0);
        break;
    default:
        break;
    }
}

bool PrintListRecordsJob(const std::vector<PrintListNode>& nodes, PrintCenter::PrintJobOptions& options,
                         Environment& environment)
{
    if (options.appObject == nullptr)
        return false;
    options.appObject->ClearPrintItems();
    // The copies come out collated: nodes A and B with 2 copies queue A, B, A, B.
    for (int copy = 0; copy < options.copies; ++copy)
        for (const PrintListNode& node : nodes)
            RunPrintListRecord(node);
    if (options.appObject->GetPrintItemCount() > 0)
        return OutputPrintItems(options, "Custom", false, environment);
    platform::MessageBox("There are no forms to print.", "Print", platform::MB_OK | platform::MB_ICONINFORMATION);
    return true;
}

}  // namespace PrintJobs
