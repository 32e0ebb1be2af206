// The client list of a practice kept on this computer, with each preparer's
// auto check-out kept in the offline file (pr16local.dat) instead of
// forgotten.
#pragma once

#include "practice/services/ClientList.h"

namespace PrepRoles {

class OfflineClientList : public Tax::LocalClientList {
public:
    std::optional<Tax::AutoCheckout> GetAutoCheckout(int preparerId) override;
    bool SetAutoCheckout(const Tax::AutoCheckout& record) override;
};

}  // namespace PrepRoles
