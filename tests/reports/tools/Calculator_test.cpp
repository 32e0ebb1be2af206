// The calculator's arithmetic, its saved records and its schedule pages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "foundation/dates/TaxDate.h"
#include "reports/tools/Calculator.h"

namespace {

using Reports::CalculatorMode;
using Reports::CalculatorRecord;

// Balance and amount are in cents and the rate is a fraction, so 0.12 is 12 %. Frequency 1 is
// monthly, 2 is annual and 0 is none chosen; a first date of 0 means no dates.
CalculatorRecord Record(std::int64_t balance, std::int64_t amount, double rate, int months, int frequency,
                        std::int32_t firstDate = 0)
{
    CalculatorRecord record;
    record.beginningBalance = balance;
    record.amount = amount;
    record.annualRate = rate;
    record.termMonths = static_cast<std::uint16_t>(months);
    record.frequency = static_cast<std::uint16_t>(frequency);
    record.firstDate = firstDate;
    return record;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Each case runs one record through the function of its mode and compares whole cents.
TEST(CalculatorResults, LoanPaymentsAndFutureValues)
{
    struct Case {
        const char* what;
        CalculatorMode mode;
        CalculatorRecord record;
        std::int64_t expected;
    };
    // Worked loan: 1 % a month on 120000 over 12 payments is 120000 * 0.01 / (1 - 1.01^-12) =
    // 10661.85, rounded to 10662. At a zero rate 100000 / 3 is cut to 33333. A 3-month term paid
    // annually is one period at 0.12 * 3 / 12 = 3 %, hence 123600. Savings deposits go in at the
    // start of a period, so each one earns that period's interest. A result too large gives 0,
    // while an oversized stored balance counts as 0 and leaves just the deposits, 12 * 10000.
    const Case cases[] = {
        {"1,200.00 at 12 % for a year, monthly", CalculatorMode::Loan, Record(0, 120000, 0.12, 12, 1), 10662},
        {"a zero rate divides and truncates", CalculatorMode::Loan, Record(0, 100000, 0, 3, 1), 33333},
        {"annually over 3 months: one quarter-year period", CalculatorMode::Loan, Record(0, 120000, 0.12, 3, 2),
         123600},
        {"annually over 2 years", CalculatorMode::Loan, Record(0, 100000, 0.10, 24, 2), 57619},
        {"no amount", CalculatorMode::Loan, Record(0, 0, 0.12, 12, 1), 0},
        {"no frequency", CalculatorMode::Loan, Record(0, 120000, 0.12, 12, 0), 0},
        {"no term", CalculatorMode::Loan, Record(0, 120000, 0.12, 0, 1), 0},
        {"100.00 monthly at 12 % for a year", CalculatorMode::Savings, Record(0, 10000, 0.12, 12, 1), 128093},
        // 1,000 grows to 1,060 and the one deposit of 100 to 106.
        {"1,000.00 plus 100.00 at 6 % annually", CalculatorMode::Savings, Record(100000, 10000, 0.06, 12, 2),
         116600},
        {"a zero rate adds the deposits", CalculatorMode::Savings, Record(50000, 10000, 0, 12, 1), 170000},
        {"neither balance nor deposit", CalculatorMode::Savings, Record(-5, 0, 0.06, 12, 1), 0},
        {"beyond eleven digits of cents", CalculatorMode::Savings, Record(0, 99999999999, 1.0, 360, 1), 0},
        {"a stored amount beyond the edits' digits", CalculatorMode::Savings,
         Record(INT64_MAX, 10000, 0, 12, 1), 120000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int64_t result = c.mode == CalculatorMode::Loan ? Reports::CalcLoanPayment(c.record)
                                                                   : Reports::CalcFutureValue(c.record);
        EXPECT_EQ(result, c.expected);
    }
}

// The rounded payment of 106.62 does not clear the loan exactly, so the twelfth payment takes what
// is left: 11 * 106.62 + 106.60 = 1,279.42, which is 1,200.00 of principal and 79.42 of interest.
TEST(CalculatorSchedule, LoanRowsEndWithTheRemainderAndTotal)
{
    CalculatorRecord loan = Record(0, 120000, 0.12, 12, 1);
    loan.description = "Car";
    const std::string page = Reports::BuildSchedulePage(loan, CalculatorMode::Loan);
    EXPECT_NE(page.find("<TITLE>Payment Schedule for Car</TITLE>"), std::string::npos);
    EXPECT_NE(page.find("<TH>No.<TH>Payment<TH>Interest<BR><FONT SIZE=-1>(12.0000%)</FONT><TH>Principal"),
              std::string::npos)
        << "no first date: no Date column";
    EXPECT_NE(page.find("<TR ALIGN=RIGHT><TD COLSPAN=4><I>Beginning Balance &nbsp;</I><TD>$1,200.00</TR>"),
              std::string::npos);
    // Interest is 1 % of 1,200.00, and the other 94.62 of the payment lowers the balance to
    // 1,105.38.
    EXPECT_NE(page.find("<TD ALIGN=LEFT>1<TD>$106.62<TD>$12.00<TD>$94.62<TD>$1,105.38</TR>"), std::string::npos)
        << page;
    EXPECT_EQ(Count(page, "<TD>$106.62<TD>"), 11u);
    EXPECT_NE(page.find("<TD ALIGN=LEFT>12<TD>$106.60<TD>"), std::string::npos) << page;
    EXPECT_NE(page.find("<TR ALIGN=RIGHT><TD><I>Totals &nbsp;</I><TD>$1,279.42<TD>$79.42<TD>$1,200.00<TD>&nbsp;</TR>"),
              std::string::npos)
        << page;
    // Subtotals are by calendar year, so a schedule without dates has none.
    EXPECT_EQ(page.find("Subtotals"), std::string::npos);
}

// A row shows the balance just after its deposit, before that period's interest. The last period's
// interest therefore needs a closing row with no number and a deposit of 0.00.
TEST(CalculatorSchedule, SavingsEndWithAClosingRow)
{
    const std::string monthly = Reports::BuildSchedulePage(Record(0, 10000, 0.12, 12, 1), CalculatorMode::Savings);
    // Twelve deposit rows and the closing row; the left-aligned cell is the number column, which
    // the totals row lacks.
    EXPECT_EQ(Count(monthly, "<TD ALIGN=LEFT>"), 13u);
    EXPECT_NE(monthly.find("<TD ALIGN=LEFT>&nbsp;<TD>$0.00<TD>$12.68<TD>$12.68<TD>$1,280.93</TR>"), std::string::npos)
        << monthly;

    // Interest of 66.00 on the one deposit row's balance of 1,100.00.
    const std::string annual = Reports::BuildSchedulePage(Record(100000, 10000, 0.06, 12, 2), CalculatorMode::Savings);
    EXPECT_EQ(Count(annual, "<TD ALIGN=LEFT>"), 2u);
    EXPECT_NE(annual.find("<TD ALIGN=LEFT>1<TD>$100.00<TD>$0.00<TD>$100.00<TD>$1,100.00</TR>"), std::string::npos)
        << annual;
    EXPECT_NE(annual.find("<TD ALIGN=LEFT>&nbsp;<TD>$0.00<TD>$66.00<TD>$66.00<TD>$1,166.00</TR>"), std::string::npos)
        << annual;
    EXPECT_NE(annual.find("<I>Totals &nbsp;</I><TD>$100.00<TD>$66.00<TD>$166.00<TD>&nbsp;"), std::string::npos);
}

TEST(CalculatorSchedule, DatesKeepTheFirstDayAndSubtotalEachYear)
{
    // The 31st falls back to each shorter month's last day and comes back.
    const std::string endOfMonth =
        Reports::BuildSchedulePage(Record(0, 40000, 0.06, 6, 1, TaxDate(31, 1, 2016).GetDays()), CalculatorMode::Loan);
    // The day is taken from the first date and not from the row before; otherwise March would stay
    // on the 29th after February.
    for (const char* date : {"01/31/2016", "02/29/2016", "03/31/2016", "04/30/2016", "05/31/2016", "06/30/2016"})
        EXPECT_NE(endOfMonth.find(std::string("<TD ALIGN=CENTER>") + date + "<TD>"), std::string::npos) << date;
    // The Date column widens the label from four columns to five.
    EXPECT_NE(endOfMonth.find("<TR ALIGN=RIGHT><TD COLSPAN=5><I>Beginning Balance"), std::string::npos);

    // From March: a subtotal after December, one for the last year's months.
    const std::string fromMarch =
        Reports::BuildSchedulePage(Record(0, 120000, 0.12, 12, 1, TaxDate(15, 3, 2016).GetDays()), CalculatorMode::Loan);
    // Ten payments fall in 2016, 10 * 106.62 = 1,066.20, and two in 2017, 106.62 + 106.60 =
    // 213.22. The positions in the page then show that each subtotal stands after its own year's
    // rows.
    const std::size_t december = fromMarch.find("12/15/2016");
    const std::size_t first = fromMarch.find("<I>2016 Subtotals &nbsp;</I><TD>$1,066.20<TD>");
    const std::size_t january = fromMarch.find("01/15/2017");
    const std::size_t second = fromMarch.find("<I>2017 Subtotals &nbsp;</I><TD>$213.22<TD>");
    ASSERT_NE(first, std::string::npos) << fromMarch;
    ASSERT_NE(second, std::string::npos) << fromMarch;
    EXPECT_LT(december, first);
    EXPECT_LT(first, january);
    EXPECT_LT(second, fromMarch.find("<I>Totals"));
    EXPECT_NE(fromMarch.find("<TR ALIGN=RIGHT><TD COLSPAN=2><I>Totals"), std::string::npos);

    // Annual steps keep the month and write no subtotals.
    const std::string annual =
        Reports::BuildSchedulePage(Record(0, 100000, 0.10, 24, 2, TaxDate(29, 2, 2016).GetDays()), CalculatorMode::Loan);
    // A first date of 29 February falls back to the 28th in a year that is not a leap year.
    EXPECT_NE(annual.find("02/29/2016"), std::string::npos);
    EXPECT_NE(annual.find("02/28/2017"), std::string::npos);
    EXPECT_EQ(annual.find("Subtotals"), std::string::npos);
}

TEST(CalculatorSchedule, TheDescriptionIsTextNotMarkup)
{
    CalculatorRecord record = Record(0, 120000, 0.12, 12, 1);
    record.description = "Tom & Jerry <b>loan</b>";
    const std::string page = Reports::BuildSchedulePage(record, CalculatorMode::Loan);
    EXPECT_NE(page.find("<TITLE>Payment Schedule for Tom &amp; Jerry &lt;b&gt;loan&lt;/b&gt;</TITLE>"),
              std::string::npos)
        << page;
    // The search is case-sensitive, so upper-case tags in the page's own mark-up would not match.
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    // rfind from position 0 finds the text at the very start or not at all, so this tests the
    // title's beginning.
    EXPECT_EQ(Reports::ScheduleTitle(record, CalculatorMode::Savings).rfind("Deposit Schedule for Tom &amp;", 0), 0u);
}

// Two records go out as one blob and come back. The first has a negative amount and a date, the
// second a description too long for its space.
TEST(CalculatorRecords, WriteThenReadKeepsEveryField)
{
    CalculatorRecord first = Record(123, -4567, 0.0725, 360, 1, TaxDate(1, 7, 2016).GetDays());
    first.description = "House";
    CalculatorRecord second = Record(100000, 10000, 0.06, 12, 2);
    second.description = std::string(80, 'x');  // longer than the list lets one type
    const std::vector<unsigned char> blob = Reports::WriteCalculatorRecords({first, second});
    // Each record takes 96 bytes, with no header before the first.
    ASSERT_EQ(blob.size(), 192u);
    // Little-endian at the stored offsets: term, frequency, description.
    EXPECT_EQ(blob[24], 360 & 0xFF);
    EXPECT_EQ(blob[25], 360 >> 8);
    EXPECT_EQ(blob[26], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.data() + 32)), "House");
    // The description has 64 bytes, from offset 32 to 95 of its record. The last is kept for the
    // NUL, so 63 of the 80 letters survive.
    EXPECT_EQ(blob[96 + 95], 0) << "the description's NUL";

    const std::vector<CalculatorRecord> read = Reports::ReadCalculatorRecords(blob);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].beginningBalance, 123);
    EXPECT_EQ(read[0].amount, -4567);
    EXPECT_EQ(read[0].annualRate, 0.0725);
    EXPECT_EQ(read[0].termMonths, 360);
    EXPECT_EQ(read[0].frequency, 1);
    EXPECT_EQ(read[0].firstDate, first.firstDate);
    EXPECT_EQ(read[0].description, "House");
    EXPECT_EQ(read[1].description, std::string(63, 'x'));
    EXPECT_EQ(read[1].frequency, 2);
}

// Bytes that hold no usable value are read as 0 or cut to length, and the record itself is kept.
TEST(CalculatorRecords, DamagedBlobsReadSafely)
{
    std::vector<unsigned char> blob(96 + 95, 0xFF);  // one whole record and a torn one
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The rate is a double at offset 16 of the record.
    std::memcpy(blob.data() + 16, &nan, sizeof nan);
    std::vector<CalculatorRecord> read = Reports::ReadCalculatorRecords(blob);
    ASSERT_EQ(read.size(), 1u) << "only whole records count";
    EXPECT_EQ(read[0].annualRate, 0) << "a rate that is no number";
    EXPECT_EQ(read[0].frequency, 0) << "frequency 0xFFFF";
    EXPECT_EQ(read[0].description.size(), 63u) << "no NUL: cut at 63";

    const double infinite = std::numeric_limits<double>::infinity();
    std::memcpy(blob.data() + 16, &infinite, sizeof infinite);
    // Frequency 3 is a small number but neither monthly nor annual, so it reads as 0 just as
    // 0xFFFF does.
    blob[26] = 3;
    blob[27] = 0;
    read = Reports::ReadCalculatorRecords(blob);
    EXPECT_EQ(read[0].annualRate, 0);
    EXPECT_EQ(read[0].frequency, 0);
    // One byte short of a record gives an empty list.
    EXPECT_TRUE(Reports::ReadCalculatorRecords(std::vector<unsigned char>(95, 0)).empty());
}

// The two modes offer different terms: loans start at 3 months, savings at a year. The tests check
// the ends of each list and places where the wording changes, since the dialog finds a term by its
// text.
TEST(CalculatorTerms, ChoicesAndTheirMonths)
{
    const auto& loan = Reports::TermChoices(CalculatorMode::Loan);
    ASSERT_EQ(loan.size(), 17u);
    EXPECT_EQ(loan[0].text, "3 Months");
    EXPECT_EQ(loan[3].text, "1 Year");
    EXPECT_EQ(loan[3].months, 12);
    EXPECT_EQ(loan[13].text, "15 Years");
    EXPECT_EQ(loan[16].months, 360);
    const auto& savings = Reports::TermChoices(CalculatorMode::Savings);
    ASSERT_EQ(savings.size(), 30u);
    EXPECT_EQ(savings[0].text, "1 Year");
    EXPECT_EQ(savings[1].text, "2 Years");
    // Savings terms end at 30 * 12 = 360 months, the same longest term as for loans.
    EXPECT_EQ(savings[29].months, 360);
}

}  // namespace
