#include "practice/records/PreparerNames.h"

#include "foundation/strings/StrHelpers.h"

namespace Tax {

std::string NameLastFirst(const std::string& first, const std::string& middle, const std::string& last)
{
    return StrTrimmed(last + ", " + first + " " + middle, " \t\r\n");
}

int FindPreparerNamed(const std::vector<PreparerRec>& preparers, const std::string& name)
{
    if (name.empty()) return -1;
    // The name signed on returns first: it may differ from the names' own form.
    for (const PreparerRec& each : preparers)
        if (each.PreparerID > 0 && each.FullName == name) return each.PreparerID;
    for (const PreparerRec& each : preparers)
        if (each.PreparerID > 0 && NameLastFirst(each.FirstName, each.MiddleInitial, each.LastName) == name)
            return each.PreparerID;
    return -1;
}

}  // namespace Tax
