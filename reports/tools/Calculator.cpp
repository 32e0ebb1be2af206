/*
 * Works out loan payments and savings growth, turns saved calculations into bytes and back, and
 * writes the schedule as an HTML page. Money is held in whole cents and becomes a double only
 * inside a formula; DoubleToCents brings it back. The two calculations and the page all go through
 * Bounded and PeriodsOf, so they agree on the limits and on the rate and number of periods. The
 * page takes its payment and closing value from the same two calculations and lets its last row
 * absorb the rounding.
 */
#include "reports/tools/Calculator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/dates/TaxDate.h"
#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/HtmlEscape.h"

namespace Reports {

namespace {

constexpr double kLargestResult = 99999999999.0;
// The edits take eleven digits of dollars; a stored amount beyond that is
// taken as 0, so no sum of a schedule's rows can overflow.
constexpr std::int64_t kLargestAmount = 9999999999999;

// Builds the value from the highest byte down, so neither the machine's byte order nor the
// alignment of the blob matters: the bytes 34 12 give 0x12, then 0x1234.
template <class T>
T ReadLittle(const unsigned char* bytes)
{
    std::make_unsigned_t<T> value = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<std::make_unsigned_t<T>>((value << 8) | bytes[i]);
    return static_cast<T>(value);
}

// T is deduced from the argument, so the type of a record's field decides how many bytes are
// written. Changing a field's type would change the saved layout.
template <class T>
void WriteLittle(unsigned char* bytes, T value)
{
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<unsigned char>(bits & 0xFF);
        bits = static_cast<std::make_unsigned_t<T>>(bits >> 8);
    }
}

// Results beyond eleven digits of cents become 0; a hair is added before
// truncating so a product like 106.62 stays 106.62.
std::int64_t DoubleToCents(double x)
{
    // The test is written as a negation so that NaN, which fails both comparisons, also gives 0.
    // Converting NaN or a number out of range to an integer is undefined.
    if (!(x <= kLargestResult && x >= -kLargestResult)) return 0;
    return static_cast<std::int64_t>(x >= 0 ? x + 0.0000001 : x - 0.0000001);
}

// Halves go away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3.
double RoundHalfAway(double x)
{
    return x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
}

// (base) raised to count by repeated multiplication, as the saved results
// were always computed.
double Power(double base, long count)
{
    // The product starts at base, so count must be at least 1; a count of 0 would give base and
    // not 1.
    double result = base;
    for (long k = 1; k < count; ++k) result *= base;
    return result;
}

// Takes a copy, so the caller's record keeps its amounts. One out of range becomes 0, not the
// nearest limit.
CalculatorRecord Bounded(CalculatorRecord record)
{
    for (std::int64_t* cents : {&record.beginningBalance, &record.amount})
        if (*cents > kLargestAmount || *cents < -kLargestAmount) *cents = 0;
    return record;
}

struct Periods {
    double rate = 0;  // of one period
    long count = 0;
};

Periods PeriodsOf(const CalculatorRecord& record)
{
    // Monthly: 12 % a year over 36 months is 36 periods of 0.01.
    if (record.frequency == 1) return {record.annualRate / 12.0, record.termMonths};
    // A yearly plan shorter than a year is one period at a share of the annual rate: 6 months at
    // 12 % is one period of 0.06.
    if (record.termMonths < 12) return {(record.termMonths / 12.0) * record.annualRate, 1};
    // Integer division counts whole years only, so 30 months give 2 periods.
    return {record.annualRate, record.termMonths / 12};
}

std::string RateText(double annualRate)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", annualRate * 100);
    return buffer;
}

std::string Cell(std::int64_t cents)
{
    return "<TD>$" + Misc::FormatCents(cents);
}

std::string SubtotalRow(int year, const std::int64_t (&subtotals)[3])
{
    return "<TR ALIGN=RIGHT><TD COLSPAN=2><I>" + std::to_string(year) + " Subtotals &nbsp;</I>" + Cell(subtotals[0]) +
           Cell(subtotals[1]) + Cell(subtotals[2]) + "<TD>&nbsp;</TR>\r\n";
}

// The same day of the next month (or year), the month's last day when it is
// shorter.
TaxDate StepDate(const TaxDate& date, int firstDay, bool monthly)
{
    int month = date.GetMonth();
    int year = date.GetYear();
    if (monthly) {
        if (++month > 12) {
            month = 1;
            ++year;
        }
    } else {
        ++year;
    }
    return TaxDate(std::min(firstDay, TaxDate::DaysInMonth(month, year)), month, year);
}

}  // namespace

const char* CalculationsKey(CalculatorMode mode)
{
    return mode == CalculatorMode::Savings ? kSavingsCalculationsKey : kLoanCalculationsKey;
}

std::vector<CalculatorRecord> ReadCalculatorRecords(std::span<const unsigned char> blob)
{
    std::vector<CalculatorRecord> records;
    records.reserve(blob.size() / CalculatorRecord::kSize);
    // The condition asks for a whole record, so a partial one at the end is left out: 200 bytes
    // give 2 records and the last 8 bytes are ignored.
    for (std::size_t at = 0; at + CalculatorRecord::kSize <= blob.size(); at += CalculatorRecord::kSize) {
        const unsigned char* bytes = blob.data() + at;
        CalculatorRecord record;
        record.beginningBalance = ReadLittle<std::int64_t>(bytes);
        record.amount = ReadLittle<std::int64_t>(bytes + 8);
        const std::uint64_t rateBits = ReadLittle<std::uint64_t>(bytes + 16);
        // The bits are copied because reading an integer's storage through a double pointer would
        // be undefined.
        std::memcpy(&record.annualRate, &rateBits, sizeof rateBits);
        if (!std::isfinite(record.annualRate)) record.annualRate = 0;
        record.termMonths = ReadLittle<std::uint16_t>(bytes + 24);
        record.frequency = ReadLittle<std::uint16_t>(bytes + 26);
        if (record.frequency != 1 && record.frequency != 2) record.frequency = 0;
        record.firstDate = ReadLittle<std::int32_t>(bytes + 28);
        const char* text = reinterpret_cast<const char*>(bytes + 32);
        // The length is capped because a description that fills its field need not have a NUL to
        // stop at.
        record.description.assign(text, strnlen(text, CalculatorRecord::kDescriptionLimit));
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<unsigned char> WriteCalculatorRecords(const std::vector<CalculatorRecord>& records)
{
    // Zero-filled, so the unused end of each description field reads back as NUL.
    std::vector<unsigned char> blob(records.size() * CalculatorRecord::kSize, 0);
    unsigned char* bytes = blob.data();
    for (const CalculatorRecord& record : records) {
        WriteLittle(bytes, record.beginningBalance);
        WriteLittle(bytes + 8, record.amount);
        std::uint64_t rateBits = 0;
        std::memcpy(&rateBits, &record.annualRate, sizeof rateBits);
        WriteLittle(bytes + 16, rateBits);
        WriteLittle(bytes + 24, record.termMonths);
        WriteLittle(bytes + 26, record.frequency);
        WriteLittle(bytes + 28, record.firstDate);
        // Built from c_str(), the view ends at the first NUL, just where reading would end it. At
        // most 63 of the 64 bytes are then copied, which leaves a closing NUL.
        const std::string_view text(record.description.c_str());
        std::memcpy(bytes + 32, text.data(), std::min(text.size(), CalculatorRecord::kDescriptionLimit));
        bytes += CalculatorRecord::kSize;
    }
    return blob;
}

std::int64_t CalcLoanPayment(const CalculatorRecord& typed)
{
    const CalculatorRecord record = Bounded(typed);
    if (record.amount <= 0 || record.termMonths == 0 || record.frequency == 0) return 0;
    const Periods periods = PeriodsOf(record);
    const double amount = static_cast<double>(record.amount);
    if (periods.count <= 0) return 0;
    // Without interest f would be 1 and the formula below would divide by zero. The even share is
    // cut to whole cents: $1,000.00 over 12 months gives 83.33, and the schedule's last row takes
    // the remaining 83.37.
    if (periods.rate == 0) return DoubleToCents(amount / static_cast<double>(periods.count));
    // The level payment formula: $1,000.00 at 12 % over 12 months has a period rate of 0.01 and f
    // of about 1.126825, which gives 8884.88 cents, rounded to $88.85. Should f overflow to
    // infinity, the quotient is NaN and DoubleToCents returns 0.
    const double f = Power(1 + periods.rate, periods.count);
    return DoubleToCents(RoundHalfAway(f * periods.rate / (f - 1) * amount));
}

std::int64_t CalcFutureValue(const CalculatorRecord& typed)
{
    const CalculatorRecord record = Bounded(typed);
    if ((record.beginningBalance <= 0 && record.amount <= 0) || record.termMonths == 0 || record.frequency == 0)
        return 0;
    const Periods periods = PeriodsOf(record);
    const double amount = static_cast<double>(record.amount);
    const double balance = static_cast<double>(record.beginningBalance);
    // The growth formula divides by the rate, so a rate of 0 is a plain sum of the deposits and
    // the opening balance.
    if (periods.rate == 0) return DoubleToCents(amount * static_cast<double>(periods.count) + balance);
    const double grown = 1 + periods.rate;
    // Each deposit earns interest from the start of its period, the last one for a single period.
    // $100.00 a month at 12 % for 12 months gives (1.01^13 - 1.01) / 0.01 = 12.8093 deposits, or
    // $1,280.93.
    const double a = (Power(grown, periods.count + 1) - grown) / periods.rate * amount;
    const double b = Power(grown, periods.count) * balance;
    return DoubleToCents(RoundHalfAway(a + b));
}

const std::vector<TermChoice>& TermChoices(CalculatorMode mode)
{
    // Built once on first use and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<TermChoice> savings = [] {
        std::vector<TermChoice> choices{{"1 Year", 12}};
        for (int years = 2; years <= 30; ++years)
            choices.push_back({std::to_string(years) + " Years", static_cast<std::uint16_t>(years * 12)});
        return choices;
    }();
    static const std::vector<TermChoice> loan = {
        {"3 Months", 3},   {"6 Months", 6},   {"9 Months", 9},     {"1 Year", 12},     {"2 Years", 24},
        {"3 Years", 36},   {"4 Years", 48},   {"5 Years", 60},     {"6 Years", 72},    {"7 Years", 84},
        {"8 Years", 96},   {"9 Years", 108},  {"10 Years", 120},   {"15 Years", 180},  {"20 Years", 240},
        {"25 Years", 300}, {"30 Years", 360},
    };
    return mode == CalculatorMode::Savings ? savings : loan;
}

std::string ScheduleTitle(const CalculatorRecord& record, CalculatorMode mode)
{
    // '&' is escaped too, so a description is always text, never mark-up.
    return (mode == CalculatorMode::Savings ? "Deposit Schedule for " : "Payment Schedule for ") +
           Tax::HtmlEscape(record.description);
}

std::string BuildSchedulePage(const CalculatorRecord& typed, CalculatorMode mode)
{
    const CalculatorRecord record = Bounded(typed);
    const bool savings = mode == CalculatorMode::Savings;
    const TaxDate first(record.firstDate);
    // Without a usable first date the page has no Date column and no yearly subtotals, and the
    // label cells span one column less.
    const bool dated = first.IsCalendarDate();
    const bool monthly = record.frequency == 1;
    const int firstDay = dated ? first.GetDay() : 0;
    const Periods periods = PeriodsOf(record);
    std::int64_t payment = savings ? record.amount : CalcLoanPayment(record);
    std::int64_t balance = savings ? record.beginningBalance : record.amount;
    // Savings get one more row than there are periods: a closing row without a deposit that adds
    // the last period's interest.
    const long count = savings ? periods.count + 1 : periods.count;

    const std::string title = ScheduleTitle(record, mode);
    std::string page = "<HTML><HEAD><TITLE>" + title + "</TITLE><HEAD>\r\n<BODY><CENTER>\r\n<P><H2><FONT COLOR=\"#000000\">" +
                       title + "</FONT></H2><P>\r\n<TABLE BORDER=1 CELLPADDING=4>\r\n<TR><TH>No.";
    if (dated) page += "<TH>Date";
    page += savings ? "<TH>Deposit<TH>Interest<BR><FONT SIZE=-1>(" : "<TH>Payment<TH>Interest<BR><FONT SIZE=-1>(";
    page += RateText(record.annualRate);
    page += savings ? "%)</FONT><TH>Deposit +<BR>Interest<TH>Balance</TR>\r\n"
                    : "%)</FONT><TH>Principal<TH>Balance</TR>\r\n";
    page += dated ? "<TR ALIGN=RIGHT><TD COLSPAN=5>" : "<TR ALIGN=RIGHT><TD COLSPAN=4>";
    page += "<I>Beginning Balance &nbsp;</I><TD>$" + Misc::FormatCents(balance) + "</TR>\r\n";

    std::int64_t subtotals[3] = {0, 0, 0};
    std::int64_t totals[3] = {0, 0, 0};
    TaxDate date = first;
    for (long k = 1; k <= count; ++k) {
        std::int64_t interest = 0;
        std::int64_t third = 0;
        if (savings) {
            if (k == count) {
                // The closing interest is whatever leads to CalcFutureValue, so the last balance
                // equals the calculated result. Three monthly deposits of $100.00 at 12 % reach
                // 303.01; the future value is 306.04, so this row shows 3.03.
                interest = CalcFutureValue(record) - balance;
                payment = 0;
            } else if (k > 1) {
                // The first row earns nothing, as no period has passed yet.
                interest = DoubleToCents(RoundHalfAway(static_cast<double>(balance) * periods.rate));
            }
            third = payment + interest;
            balance += third;
        } else {
            if (balance < payment) payment = balance;
            interest = DoubleToCents(RoundHalfAway(static_cast<double>(balance) * periods.rate));
            // The last payment clears what is left with its interest, so the loan ends at exactly
            // 0. $1,000.00 at 12 % over 3 months has payments of 340.02, 340.02 and 340.03.
            if (k == count) {
                third = balance;
                payment = balance + interest;
            } else {
                third = payment - interest;
            }
            balance = std::max<std::int64_t>(balance - third, 0);
        }
        const std::int64_t row[3] = {payment, interest, third};
        for (int c = 0; c < 3; ++c) {
            subtotals[c] += row[c];
            totals[c] += row[c];
        }
        page += "<TR ALIGN=RIGHT><TD ALIGN=LEFT>";
        page += savings && k == count ? std::string("&nbsp;") : std::to_string(k);
        if (dated) page += "<TD ALIGN=CENTER>" + date.GetText();
        page += Cell(payment) + Cell(interest) + Cell(third) + Cell(balance) + "</TR>\r\n";
        if (dated) {
            // The date moves on before the test, so January here means the row just written was
            // December's, and its subtotals belong to the year before.
            date = StepDate(date, firstDay, monthly);
            if (monthly && date.GetMonth() == 1) {
                page += SubtotalRow(date.GetYear() - 1, subtotals);
                std::fill(std::begin(subtotals), std::end(subtotals), 0);
            }
        }
    }
    // Closes a year that ends before December. If the date now stands in January, the loop has
    // already written that year's subtotals; otherwise it is still in the last row's year.
    if (dated && monthly && date.GetMonth() != 1) page += SubtotalRow(date.GetYear(), subtotals);
    page += dated ? "<TR ALIGN=RIGHT><TD COLSPAN=2>" : "<TR ALIGN=RIGHT><TD>";
    page += "<I>Totals &nbsp;</I>" + Cell(totals[0]) + Cell(totals[1]) + Cell(totals[2]) + "<TD>&nbsp;</TR>\r\n";
    page += "</TABLE></CENTER></BODY></HTML>";
    return page;
}

}  // namespace Reports
