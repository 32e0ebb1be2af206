// The loan and savings calculator's arithmetic, its saved calculations and
// the schedule page: no window, so the tests and the fuzz target reach all
// of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Reports {

enum class CalculatorMode { Loan = 1, Savings = 2 };

// The return-store keys of the saved calculations.
inline constexpr const char* kLoanCalculationsKey = "CALCDATA_LOAN";
inline constexpr const char* kSavingsCalculationsKey = "CALCDATA_SAVINGS";
const char* CalculationsKey(CalculatorMode mode);

// One calculation; stored as 96 little-endian bytes, one after another.
struct CalculatorRecord {
    static constexpr std::size_t kSize = 96;
    static constexpr std::size_t kDescriptionLimit = 63;

    std::int64_t beginningBalance = 0;  // cents; savings only
    std::int64_t amount = 0;            // cents: the loan, or each deposit
    double annualRate = 0;              // a fraction: 12 % is 0.12
    std::uint16_t termMonths = 0;
    std::uint16_t frequency = 0;  // 1 monthly, 2 annually, 0 not chosen
    std::int32_t firstDate = 0;   // TaxDate day number; 0 none
    std::string description;      // at most 63 characters
};

// A saved blob: as many whole records as it holds; a description ends at its
// first NUL or after 63 bytes, an unknown frequency or a rate that is no
// finite number reads as 0.
std::vector<CalculatorRecord> ReadCalculatorRecords(std::span<const unsigned char> blob);
std::vector<unsigned char> WriteCalculatorRecords(const std::vector<CalculatorRecord>& records);

// The payment of each period of a loan, in cents; 0 when it cannot be had.
std::int64_t CalcLoanPayment(const CalculatorRecord& record);
// The future value of a savings plan with deposits at the start of each
// period, in cents.
std::int64_t CalcFutureValue(const CalculatorRecord& record);

// The choices of the length list and their months.
struct TermChoice {
    std::string text;
    std::uint16_t months;
};
const std::vector<TermChoice>& TermChoices(CalculatorMode mode);

// "Payment Schedule for ..." or "Deposit Schedule for ...", the description
// escaped for the page.
std::string ScheduleTitle(const CalculatorRecord& record, CalculatorMode mode);
// The whole schedule page, every period with its totals.
std::string BuildSchedulePage(const CalculatorRecord& record, CalculatorMode mode);

}  // namespace Reports
