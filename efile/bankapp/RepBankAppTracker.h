// What a print of the bank-product application records in the return: the
// first print's fees and sub-type and the latest print's, kept in the
// return's bank application record and copied into the federal module's
// RepF… (first print) and RepL… (latest print) fields.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "efile/bankapp/RepBankApp.h"

class CTaxModuleManager;

namespace Efile {

// The local time as "%Y-%m-%d %H:%M:%S".
std::string BankAppTimeNow();

class RepBankAppTracker {
public:
    // clock: the local time text of this print (tests pass their own).
    explicit RepBankAppTracker(std::function<std::string()> clock = BankAppTimeNow) : clock_(std::move(clock)) {}

    // timeOnly (the bank application print command): only RepLTimeDate
    // takes the time; the record is not touched. Otherwise (the form
    // USWRALAPP printed): the form's fees and sub-type become the record's
    // first print when there is no record yet (RepF… and RepL… written),
    // else its latest print (RepL… only). True when recorded; false, with
    // nothing stored, without the federal module, the form's first copy or
    // one of its three fields.
    bool RecordPrint(CTaxModuleManager* host, bool timeOnly);

    std::int64_t prepFee = 0;
    std::int64_t qrdFee = 0;
    std::int64_t reserved = 0;
    std::string subType;
    std::string timeDate;

private:
    // The fees and sub-type of USWRALAPP copy 1; the fields that exist are
    // read even when one is missing.
    bool LoadFromForm(CTaxModuleManager* host);
    bool WriteFields(CTaxModuleManager* host, bool first);

    std::function<std::string()> clock_;
};

}  // namespace Efile
