#include "interview/qrml/TransactionProcessor.h"

#include <array>

#include "foundation/strings/StrHelpers.h"

namespace Quorin {

namespace {

// Lookup order. The loop tags carry their '>' so that only the exact tag
// matches; the module tags do not, so they may carry further text.
const std::array<TransactionProcessor::TagEntry, 7> kTransactionTagTable = {{
    {"<!ForEachEfModule>", &TransactionProcessor::ForEachEfModule},
    {"</!ForEachEfModule>", &TransactionProcessor::EndForEachEfModule},
    {"<!ForEachEfError>", &TransactionProcessor::ForEachEfError},
    {"</!ForEachEfError>", &TransactionProcessor::EndForEachEfError},
    {"<!ModuleName", &TransactionProcessor::ModuleName},
    {"<!ModuleErrorText", &TransactionProcessor::ModuleErrorText},
    {"<!ModuleEfStatusLink", &TransactionProcessor::ModuleEfStatusLink},
}};

}  // namespace

const TransactionProcessor::TagEntry* TransactionProcessor::FindTagEntry(const char* position)
{
    for (const TagEntry& entry : kTransactionTagTable) {
        if (StrStartsWithNoCase(position, entry.tag))
            return &entry;
    }
    return nullptr;
}

bool TransactionProcessor::ProcessTag(bool liveStretch)
{
    live = liveStretch;
    const TagEntry* entry = FindTagEntry(parser.GetCursor());
    if (entry == nullptr)
        return false;
    return (this->*entry->handler)();
}

}  // namespace Quorin
