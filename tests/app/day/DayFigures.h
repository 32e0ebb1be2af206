// The day's own figures: who the practice and its clients are, what is
// typed, and what the printed returns must show, worked by hand from the
// 2016 instructions (each figure with its working beside it).
#pragma once

namespace DayFigures {

// --- the practice (the set-up wizard) ---
inline constexpr const char* kFirm = "Lakeside Tax Service";
inline constexpr const char* kFirmEin = "36-4445555";
inline constexpr const char* kFirmStreet = "200 Lake Shore Drive";
inline constexpr const char* kFirmCity = "Springfield";
inline constexpr const char* kFirmZip = "62701";
inline constexpr const char* kFirmPhone = "(217)555-0142";
inline constexpr const char* kPreparerFirst = "Morgan";
inline constexpr const char* kPreparerLast = "Lake";
inline constexpr const char* kPreparerSsn = "400-00-5555";
inline constexpr const char* kPreparerPtin = "P01234567";
inline constexpr const char* kEfin = "123456";
inline constexpr const char* kEroPin = "12345";
// Charge By Form: the fee of the federal return and of each state return.
inline constexpr const char* kFederalFee = "250";
inline constexpr const char* kStateFee = "75";

}  // namespace DayFigures

namespace DayFigures {

// --- a married couple filing jointly, two W-2s ---
// Wages 48,000 + 36,500 = 84,500 = AGI. Standard deduction (MFJ) 12,600 and
// two exemptions of 4,050: taxable income 84,500 - 12,600 - 8,100 = 63,800.
// Tax Table, married filing jointly, row 63,800-63,850 (its middle 63,825):
// 1,855 + 15% x (63,825 - 18,550) = 8,646.25, so $8,646. Withheld 4,200 +
// 3,300 = 7,500: amount owed 8,646 - 7,500 = $1,146.
struct Couple {
    static constexpr const char* kFirst = "Alex";
    static constexpr const char* kLast = "Rivera";
    static constexpr const char* kSsn = "400-00-1001";
    static constexpr const char* kDob = "01/15/1980";
    static constexpr const char* kSpouseFirst = "Jamie";
    static constexpr const char* kSpouseSsn = "400-00-1002";
    static constexpr const char* kSpouseDob = "06/30/1982";
    static constexpr const char* kStreet = "45 Maple Avenue";
    static constexpr const char* kZip = "62702";
    static constexpr const char* kEmployer1 = "Prairie Schools";
    static constexpr const char* kEin1 = "36-1234567";
    static constexpr const char* kWages1 = "48000";
    static constexpr const char* kWithheld1 = "4200";
    static constexpr const char* kEmployer2 = "Springfield Memorial Hospital";
    static constexpr const char* kEin2 = "36-7654321";
    static constexpr const char* kWages2 = "36500";
    static constexpr const char* kWithheld2 = "3300";
    static constexpr const char* kTotalWages = "84,500";
    static constexpr const char* kTaxableIncome = "63,800";
    static constexpr const char* kTax = "8,646";
    static constexpr const char* kWithheld = "7,500";
    static constexpr const char* kOwed = "1,146";
};

// --- a head of household with a son, a W-2 and a 1099-DIV ---
// Wages 41,000 + ordinary dividends 1,200 = AGI 42,200. Standard deduction
// (head of household) 9,300 and two exemptions: taxable income 42,200 -
// 9,300 - 8,100 = 24,800, of which 800 are qualified dividends. Qualified
// Dividends and Capital Gain Tax Worksheet: taxable income stays under the
// 0% limit of 50,800, so the 800 bear no tax; tax on 24,000 (Tax Table,
// head of household, row 24,000-24,050, middle 24,025: 1,325 + 15% x
// (24,025 - 13,250) = 2,941.25) $2,941, below the table's tax on all of
// 24,800 ($3,061). Child tax credit $1,000 (one child under 17, AGI under
// 75,000): total tax 1,941. Withheld 3,300: refund 3,300 - 1,941 = $1,359.
// AGI over 39,296: no earned income credit.
struct HeadOfHousehold {
    static constexpr const char* kFirst = "Taylor";
    static constexpr const char* kLast = "Brooks";
    static constexpr const char* kSsn = "400-00-2001";
    static constexpr const char* kDob = "03/03/1985";
    static constexpr const char* kStreet = "12 Oak Street";
    static constexpr const char* kZip = "62703";
    static constexpr const char* kChildFirst = "Sam";
    static constexpr const char* kChildSsn = "400-00-2002";
    static constexpr const char* kChildDob = "05/20/2005";  // 11 at the year's end
    static constexpr const char* kEmployer = "Capitol Electric";
    static constexpr const char* kEin = "36-2223333";
    static constexpr const char* kWages = "41000";
    static constexpr const char* kWithheld = "3300";
    static constexpr const char* kPayer = "Lakeshore Funds";
    static constexpr const char* kOrdinaryDividends = "1200";
    static constexpr const char* kQualifiedDividends = "800";
    static constexpr const char* kAgi = "42,200";
    static constexpr const char* kTaxableIncome = "24,800";
    static constexpr const char* kTax = "2,941";
    static constexpr const char* kChildCredit = "1,000";
    static constexpr const char* kRefund = "1,359";
};

// --- a single filer with the earned income credit ---
// Wages 12,000 = AGI. Standard deduction 6,300 and one exemption 4,050:
// taxable income 1,650; Tax Table row 1,650-1,675: $166. Earned income
// credit, no qualifying child, age 26: EIC Table row 12,000-12,050, single:
// the credit's most, 7.65% of 6,610 (505.665), less 7.65% of the row's
// middle over 8,270 (12,025 - 8,270 = 3,755; 287.2575), 218.4075, so $218.
// Withheld 300 + 218 - 166: refund $352.
struct Single {
    static constexpr const char* kFirst = "Casey";
    static constexpr const char* kLast = "Nguyen";
    static constexpr const char* kSsn = "400-00-3001";
    static constexpr const char* kDob = "09/09/1990";
    static constexpr const char* kStreet = "300 Pine Road";
    static constexpr const char* kZip = "62704";
    static constexpr const char* kEmployer = "Corner Coffee";
    static constexpr const char* kEin = "36-9998888";
    static constexpr const char* kWages = "12000";
    static constexpr const char* kWithheld = "300";
    static constexpr const char* kTax = "166";
    static constexpr const char* kEarnedIncomeCredit = "218";
    static constexpr const char* kRefund = "352";
};

}  // namespace DayFigures
