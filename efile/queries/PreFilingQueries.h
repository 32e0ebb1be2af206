// The e-file services' answers the filing interview asks for before a
// return is filed. A failed question lets the filing go on as if the
// service had raised no objection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "efile/validation/TaxpayerQuery.h"

namespace Quorin {

class QuorinTransactionManager;

// The request bodies, one line each; item names escaped for XML.
std::string BuildAllAcceptedRequest(const QuorinTransactionManager& record);
std::string BuildPreFilingRequest(const QuorinTransactionManager& record, bool checkFedOnly);

// True when the service answers exactly "true", and when it is not answered.
bool IsAllModulesAccepted(QuorinTransactionManager& record, std::uint32_t timeoutMs = Efile::kQueryTimeoutMs);

// True when the reply reports a problem; false when none and when not
// answered. Without checkFedOnly every selected item's "DuplicateReturn" and
// "StReqFedAccept" are set and its server message is written.
bool CheckEfPreFilingError(QuorinTransactionManager& record, bool checkFedOnly,
                           std::uint32_t timeoutMs = Efile::kQueryTimeoutMs);
// What an answered pre-filing reply says of one item, found by its key (the
// item's name followed by its ReturnType: "NY0").
struct PreFilingFinding {
    bool duplicate = false;
    bool needsFederal = false;
};
PreFilingFinding ReadPreFilingFinding(const std::string& reply, const std::string& key);
// The reply's "/hasAcceptedFed" is "1".
bool ReadsFederalAccepted(const std::string& reply);

// A 1040 whose taxpayer counts more than two full-year resident states: the
// return's own states first, the validation service's list only for one or two.
bool HasMoreThanTwoFullYearStates(QuorinTransactionManager& record, std::uint32_t timeoutMs = Efile::kQueryTimeoutMs);

// The server messages of a duplicate return and of a state that no longer
// takes state-only filings.
std::string DuplicateReturnMessage(bool federal, bool individual);
std::string StateOnlyMessage();

}  // namespace Quorin
