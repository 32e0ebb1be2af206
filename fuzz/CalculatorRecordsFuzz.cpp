// A saved calculations blob of a return: every whole record is read, none
// past the bytes, each with a description of at most 63 characters, a known
// frequency and a finite rate; written back it is the same size, and its
// results and schedule page are built without fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "reports/tools/Calculator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<Reports::CalculatorRecord> records =
        Reports::ReadCalculatorRecords(std::span<const unsigned char>(data, size));
    if (records.size() != size / Reports::CalculatorRecord::kSize) __builtin_trap();
    for (const Reports::CalculatorRecord& record : records) {
        if (record.description.size() > Reports::CalculatorRecord::kDescriptionLimit) __builtin_trap();
        if (record.frequency > 2 || !std::isfinite(record.annualRate)) __builtin_trap();
        Reports::CalcLoanPayment(record);
        Reports::CalcFutureValue(record);
        // The page has a row per period: only short terms, so a run stays quick.
        if (record.termMonths <= 480 && record.frequency != 0)
            Reports::BuildSchedulePage(record, record.beginningBalance != 0 ? Reports::CalculatorMode::Savings
                                                                           : Reports::CalculatorMode::Loan);
    }
    if (Reports::WriteCalculatorRecords(records).size() != records.size() * Reports::CalculatorRecord::kSize)
        __builtin_trap();
    return 0;
}
