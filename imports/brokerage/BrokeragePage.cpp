/*
 * Builds the address that opens the import page by plain concatenation: the base, six copy counts,
 * the return type and, when there is one, the preparer's two ids. The text parts go in as they
 * stand, so they must already fit a query.
 */
#include "imports/brokerage/BrokeragePage.h"

namespace Tax {

std::string BrokeragePageAddress(const std::string& base, const Misc::ImportFormCounts& counts,
                                 const std::string& returnType, const std::optional<BrokeragePreparer>& preparer)
{
    // The question mark starts the query here, so base must not bring one of its own.
    std::string address = base + "?isDesktop=true";
    const struct {
        const char* name;
        int count;
    } parameters[] = {{"form1099bCount", counts.capitalGains}, {"form1099divCount", counts.dividends},
                      {"form1099intCount", counts.interest},   {"form1099oidCount", counts.oid},
                      {"form1099rCount", counts.retirement},   {"bankInfoCount", counts.bankAccounts}};
    for (const auto& p : parameters)
        address += "&" + std::string(p.name) + "=" + std::to_string(p.count);
    // The return type is one of the fixed type texts ("1040" ... "990").
    address += "&ReturnType=" + returnType + "&target=desktop";
    // Both ids go in or neither; without a preparer the address ends at "&target=desktop".
    if (preparer)
        address += "&firmId=" + std::to_string(preparer->firmId) + "&prepId=" + std::to_string(preparer->preparerId);
    return address;
}

}  // namespace Tax
