// The print items queued now, as the print-job tests read them.
#pragma once

#include <string>
#include <vector>

#include "modules/interface/IFormManager.h"
#include "modules/interface/IPrintItem.h"
#include "modules/interface/IPrintManager.h"
#include "modules/interface/ITaxAppObject.h"

namespace PrintQueue {

// Each queued item as its module and file name: "FEDERAL:USF1040".
inline std::vector<std::string> QueuedItems(ITaxAppObject& app)
{
    std::vector<std::string> names;
    for (int i = 0; i < app.GetPrintItemCount(); ++i) {
        IPrintItem* item = app.SelectPrintItem(i);
        char name[256] = {};
        item->GetFileName(name, sizeof name);
        char module[64] = {};
        if (item->GetPrintManager() != nullptr && item->GetPrintManager()->GetFormManager() != nullptr)
            item->GetPrintManager()->GetFormManager()->GetModuleName(module, sizeof module);
        names.push_back(std::string(module) + ":" + name);
    }
    return names;
}

}  // namespace PrintQueue
