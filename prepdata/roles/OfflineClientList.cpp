/*
 * Replaces the local list's two auto check-out calls with ones that translate between AutoCheckout
 * and the stored record; other calls keep the base behaviour. Each call makes its own offline data
 * object, which is gone when the statement ends.
 */
#include "prepdata/roles/OfflineClientList.h"

#include <memory>

#include "practice/records/AttachmentRecords.h"
#include "prepdata/offline/PrepOfflineDataMan.h"

namespace PrepRoles {

std::optional<Tax::AutoCheckout> OfflineClientList::GetAutoCheckout(int preparerId)
{
    Tax::PrepAutoCheckoutRec stored;
    if (!Tax::CreatePrepOfflineDataMan(1, "OfflineClientList::GetAutoCheckout", false)->GetAutoCheckout(preparerId, stored))
        return std::nullopt;
    return Tax::AutoCheckout{stored.PrepID, stored.ClientID};
}

bool OfflineClientList::SetAutoCheckout(const Tax::AutoCheckout& record)
{
    Tax::PrepAutoCheckoutRec stored;
    stored.PrepID = record.preparerId;
    stored.ClientID = record.clientFileTitle;
    return Tax::CreatePrepOfflineDataMan(2, "OfflineClientList::SetAutoCheckout", false)->SetAutoCheckout(stored);
}

}  // namespace PrepRoles
