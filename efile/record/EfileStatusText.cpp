/*
 * Maps e-file status codes to the words shown to the user, through a table indexed by the code.
 * The text form of a code is parsed to a number and goes through the same lookup, and the summary
 * puts its own wording in front of it for some codes. Since the position in the table is the code,
 * entries must not be moved or removed.
 */
#include "efile/record/EfileStatusText.h"

#include <cstddef>

namespace Misc {

namespace {

// Codes 0 to 45; an empty text is a code the service uses without a text of
// its own.
constexpr const char* kStatusTexts[46] = {
    "None",                                 // 0
    "Received Return",                      // 1
    "Received Invalid Return",              // 2
    "Awaiting Acceptance",                  // 3
    "Awaiting Acceptance",                  // 4
    "",                                     // 5
    "",                                     // 6
    "Awaiting Acceptance",                  // 7
    "Accepted",                             // 8
    "Rejected",                             // 9
    "Duplicate Return",                     // 10
    "Awaiting IRS Acceptance",              // 11
    "Awaiting State Acceptance",            // 12
    "Account Suspended",                    // 13
    "No State Return Received",             // 14
    "",                                     // 15
    "Awaiting IRS Acceptance",              // 16
    "Awaiting IRS Acceptance",              // 17
    "Awaiting State Acceptance",            // 18
    "Awaiting State Acceptance",            // 19
    "Rejected",                             // 20
    "Missed Bank Processing Deadline",      // 21
    "Rejected",                             // 22
    "IRS Shut Down",                        // 23
    "Resubmission Required",                // 24
    "Resubmission Required",                // 25
    "Voided Transmission",                  // 26
    "Missed Efile Deadline",                // 27
    "",                                     // 28
    "",                                     // 29
    "Rejected",                             // 30
    "",                                     // 31
    "Restricted Processing",                // 32
    "Restricted Processing",                // 33
    "Previously Accepted Return",           // 34
    "Previously Accepted Return",           // 35
    "",                                     // 36
    "",                                     // 37
    "",                                     // 38
    "",                                     // 39
    "IRS Not Processing Returns",           // 40
    "IRS Not Processing Returns",           // 41
    "Incomplete Verification Information",  // 42
    "Incomplete Verification Information",  // 43
    "Debit Card Application Not Approved",  // 44
    "Debit Card Application Not Approved",  // 45
};

}  // namespace

std::string GetEFStatusText(int code)
{
    // The range test guards the index: 45 is the last of the 46 entries, and codes outside give an
    // empty text.
    return code >= 0 && code <= 45 ? kStatusTexts[code] : "";
}

// Reading stops at the first character that is not a digit, so "21x" gives 21, while "" and "-1"
// give 0 and the text "None".
std::string GetEFStatusText(const std::string& code)
{
    int value = 0;
    for (std::size_t i = 0; i < code.size() && code[i] >= '0' && code[i] <= '9'; ++i) {
        value = value * 10 + (code[i] - '0');
        // Leaving as soon as the value passes 45 also keeps a long run of digits from overflowing
        // the int: "460" ends at 46.
        if (value > 45)
            return {};
    }
    return GetEFStatusText(value);
}

// The switch must come before the table lookup: 0 would read "None" there, and 31 has no text in
// the table.
std::string GetEFStatusSummaryText(int code)
{
    switch (code) {
    case 0: return {};
    case 21: return "Printed Paper Return";
    case 23: return "IRS Processing Stopped";
    case 31: return "Unknown - Check Website";
    default: break;
    }
    // Codes 42 to 45 do have table texts but are reported as unknown in the summary. Negative
    // codes pass this test and come back empty from the lookup.
    if (code > 41)
        return "Unknown - Check Website";
    return GetEFStatusText(code);
}

}  // namespace Misc
