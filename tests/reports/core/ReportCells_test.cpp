// The cells the report builders share: amounts without ".00", typed text
// escaped once, links, and the exchange sort's row order.

#include "reports/core/ReportCells.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ReportCells, AmountsDropWholeCentsOnly)
{
    struct Case {
        long long cents;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {123400, "1,234"},
        {123450, "1,234.50"},
        {5, "0.05"},
        {-1234500, "-12,345"},
        {100000000, "1,000,000"},
    };
    for (const Case& c : cases) EXPECT_EQ(Reports::ReportAmount(c.cents), c.text) << c.cents;
}

TEST(ReportCells, TypedTextIsEscapedOnceAndEmptyIsABlankCell)
{
    EXPECT_EQ(Reports::ReportText("Smith & Sons <LLC>"), "Smith &amp; Sons &lt;LLC&gt;");
    // An entity typed by the user shows as typed, not as its character.
    EXPECT_EQ(Reports::ReportText("&amp;"), "&amp;amp;");
    EXPECT_EQ(Reports::ReportText("Plain text 12"), "Plain text 12");
    EXPECT_EQ(Reports::ReportText(""), "&nbsp;");
    EXPECT_EQ(Reports::ReportText("", Reports::kEmptyClientCell), "&nbsp");
}

TEST(ReportCells, Links)
{
    EXPECT_EQ(Reports::TaxFormLink("USDCAPGAIN", 3), "<A HREF=\"taxform:USDCAPGAIN,3\">");
    EXPECT_EQ(Reports::TaxFormLink("USWDEPR", 12, Reports::LinkSpelling::Mixed), "<a HREF=\"taxform:USWDEPR,12\">");
    EXPECT_EQ(Reports::TaxFormLink("USWACRS", 1, Reports::LinkSpelling::Lower), "<a href=\"taxform:USWACRS,1\">");
    EXPECT_EQ(Reports::SortLink(3, "Date Acquired"), "<a href=\"sort:3\">Date Acquired</a>");
}

// Rows are (key, collection position); the comparison looks at the key only.
using Row = std::pair<int, int>;
int ByKey(const Row& a, const Row& b)
{
    return a.first > b.first ? 1 : a.first < b.first ? -1 : 0;
}

TEST(ReportCells, ExchangeSortSwapsOnlyWhenGreater)
{
    std::vector<Row> rows = {{3, 1}, {1, 2}, {2, 3}, {1, 4}};
    Reports::ExchangeSort(rows, ByKey);
    // Worked by hand: position 0 takes (1,2), then stays (1,4 is not
    // greater); position 1 holds (3,1), swaps with (2,3), then (1,4);
    // position 2 holds (3,1), swaps with (2,3).
    const std::vector<Row> expected = {{1, 2}, {1, 4}, {2, 3}, {3, 1}};
    EXPECT_EQ(rows, expected);

    std::vector<Row> equal = {{5, 1}, {5, 2}, {5, 3}};
    Reports::ExchangeSort(equal, ByKey);
    const std::vector<Row> unchanged = {{5, 1}, {5, 2}, {5, 3}};
    EXPECT_EQ(equal, unchanged);

    std::vector<Row> none;
    Reports::ExchangeSort(none, ByKey);
    EXPECT_TRUE(none.empty());
}

}  // namespace
