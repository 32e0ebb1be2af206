/*
 * Supplies the client manager's column table, adjusted to the kind of practice, and fills new
 * preferences with the columns shown by default.
 */
#include "practice/records/PreferenceRecords.h"

#include "foundation/constants/GlobalConstants.h"
#include "foundation/services/AppServices.h"

namespace Tax {

namespace {

// The e-file status column exists only for an online practice.
constexpr std::size_t kEfileStatusColumn = 27;

}  // namespace

std::vector<ClientMgrColumnDef> GetClientMgrColumnTable()
{
    std::vector<ClientMgrColumnDef> table(DefaultClientManagerColumns.begin(), DefaultClientManagerColumns.end());
    // The entry is replaced, not erased, so the columns after it keep their indexes. The default
    // table must have at least 28 entries.
    if (!AppServices().IsPrepOnline()) table[kEfileStatusColumn] = ClientMgrColumnDef{"", 113, 0};
    return table;
}

ClientMgrPrefsRec::ClientMgrPrefsRec()
{
    SetDefaultColumns();
}

void ClientMgrPrefsRec::SetDefaultColumns()
{
    // The start-up table, whatever the storage.
    for (const ClientManagerColumn& entry : DefaultClientManagerColumns) {
        if (entry.shownByDefault == 0) continue;
        ClientMgrColumnRec column;
        // Counts only columns already added, so hidden ones leave no gaps: the first shown gets 1.
        column.ColumnOrder = static_cast<int>(PrepPrefsClientMgrColumns.size()) + 1;
        column.Name = entry.title;
        column.Width = entry.width;
        PrepPrefsClientMgrColumns.push_back(column);
    }
}

}  // namespace Tax
