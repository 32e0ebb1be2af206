// The client manager's list read whole for a window of its own thread (the
// document manager's client tree): the filter and order of the
// client-manager preferences, every row with the texts of the preference
// columns.
#pragma once

#include <vector>

#include "clientmgr/list/ClientListController.h"

namespace ClientMgr {

// Blocks while the list is read and formatted; never call it on the
// user-interface thread. `status` (when given) says why a list came back
// empty.
std::vector<RowTexts> ListClientRows(ClientListSources sources = ClientListSources::Practice(),
                                     ListStatus* status = nullptr);

}  // namespace ClientMgr
