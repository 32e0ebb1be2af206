#include "clientmgr/list/ListClientRows.h"

#include <utility>

namespace ClientMgr {

std::vector<RowTexts> ListClientRows(ClientListSources sources, ListStatus* status)
{
    const Tax::ClientMgrPrefsRec prefs = sources.preferences ? sources.preferences() : ClientListSources::Practice().preferences();
    // No worker thread: this thread runs the one pass that reads, orders
    // and formats.
    ClientListController controller(std::move(sources), ClientListController::Worker::Manual);
    controller.applyPreferences(prefs);
    std::vector<RowTexts> rows;
    controller.requestAllTexts([&rows](std::vector<RowTexts> all) { rows = std::move(all); });
    controller.reload(true);
    controller.runPass();
    if (status != nullptr) *status = controller.status();
    return rows;
}

}  // namespace ClientMgr
