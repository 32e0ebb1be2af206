// The bank-product application record a return keeps under "REPBANKAPP":
// the fees and sub-type of the application's first print and of its latest
// print, with their times. Outside bytes (a return file may come from
// anywhere): every read is bounded by the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Efile {

struct RepBankApp {
    std::int32_t firstValid = 0;
    std::int32_t lastValid = 0;
    std::int64_t firstPrepFee = 0;
    std::int64_t firstQrdFee = 0;
    std::int64_t firstReserved = 0;
    std::string firstSubType;
    std::string firstTimeDate;
    std::int64_t lastPrepFee = 0;
    std::int64_t lastQrdFee = 0;
    std::int64_t lastReserved = 0;
    std::string lastSubType;
    std::string lastTimeDate;

    bool operator==(const RepBankApp&) const = default;
};

inline constexpr const char* kRepBankAppKey = "REPBANKAPP";
// The version written; version 1 (no reserved amounts, no sub-types) is read.
inline constexpr std::int32_t kRepBankAppVersion = 2;
// A record is a few hundred bytes; a stored one past this size is damaged
// and read as empty.
inline constexpr std::size_t kMaxRepBankAppBytes = 4096;

// The stored form, always version 2: the version, the first print's
// amounts and texts, the latest print's, then the two valid flags
// (little-endian integers, each text followed by one zero byte).
std::vector<unsigned char> WriteRepBankApp(const RepBankApp& record);

enum class RepBankAppRead {
    // Version 1 or 2; a value cut short keeps its default.
    Read,
    // Another version or more than kMaxRepBankAppBytes: every field at its
    // default, and a log line says why.
    Unreadable,
};
RepBankAppRead ReadRepBankApp(const unsigned char* bytes, std::size_t size, RepBankApp& record);

}  // namespace Efile
