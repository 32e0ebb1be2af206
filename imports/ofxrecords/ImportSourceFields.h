#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/strings/xstring.h"
#include "modules/access/FormLocator.h"

class CTaxModuleManager;

namespace Tax {
struct OfxPayer;
}

// What the 1099 imports share between their form writers and the hosted
// page's address: the copies of the forms an import fills, a new imported
// copy, the payer block and the state rows.
namespace Misc {

// The copies of each federal form an import can fill, as the hosted page's
// address carries them.
struct ImportFormCounts {
    int capitalGains = 0;  // USDCapGain
    int dividends = 0;     // USD1099DIV
    int oid = 0;           // USD1099OID
    int interest = 0;      // USD1099INT
    int retirement = 0;    // USD1099R
    int bankAccounts = 0;  // USWBankAcct
};

// With the feature "OFX" switched off nothing is written. Otherwise each
// count whose form the federal module knows receives that form's number of
// copies; a count whose form the module lacks keeps the caller's value.
void CountImportSourceForms(CTaxModuleManager* host, int& capitalGains, int& dividends, int& oid, int& interest,
                            int& retirement, int& bankAccounts);
// The same counts, starting from 0.
ImportFormCounts GetImportFormCounts(CTaxModuleManager* host);

// Adds one copy of the federal form and answers a locator on it with the
// import mark (a check field, row 0) set; nothing when the module lacks the
// form or refuses a copy (the form is full).
std::optional<FormLocator> AddImportedCopy(CTaxModuleManager* host, const char* formName, const char* markField);

// The decimal text of a whole amount as the writers store it: "-" for a
// negative, no grouping, "0" for zero.
Tax::xstring Int64ToString(std::int64_t value);

// Row 0 of PayerName, payerAdd, PayCity, PayerState, PayerZip, PayerEIN,
// OFXRecID, Acct as texts, then FATCACk checked when the flag is exactly "Y".
void WritePayerFields(FormLocator& copy, const Tax::OfxPayer& payer);

// Each list down its column, one after the other: element i into row i of
// St, StID and STWh. The lists may differ in length; a row the form lacks
// is skipped.
void WriteStateRows(FormLocator& copy, const std::vector<Tax::xstring>& states,
                    const std::vector<Tax::xstring>& stateIds, const std::vector<Tax::xstring>& withheld);

}  // namespace Misc
