// The cells the report builders share: amounts without ".00", typed text
// escaped once, links, and the exchange sort's row order (also found by its
// keys).

#include "reports/core/ReportCells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/misc/MiscTextMoney.h"
#include "foundation/strings/StrHelpers.h"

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

// The reports write amounts and numbers themselves; they must read as the
// program's one money text does (the billing reports' with their cents, the
// others' with ".00" dropped) and as std::to_string.
TEST(ReportCells, AmountsAreTheProgramsMoneyText)
{
    std::vector<std::int64_t> amounts = {0, 1, -1, 99, -99, 100, -100, 101, 99999, 100000, -100001,
                                         123456789, std::numeric_limits<std::int64_t>::max(),
                                         std::numeric_limits<std::int64_t>::min()};
    for (std::int64_t power = 1; power < 1000000000000000000; power *= 10)
        for (std::int64_t near : {power - 1, power, power + 1, 5 * power, -power})
            amounts.push_back(near);
    for (std::int64_t cents : amounts) {
        SCOPED_TRACE(cents);
        const std::string money = Misc::FormatCents(cents);
        std::string withCents = "a ";
        Reports::AppendCents(withCents, cents);
        EXPECT_EQ(withCents, "a " + money);
        std::string whole = money;
        StrReplaceAll(whole, ".00", "");
        EXPECT_EQ(Reports::ReportAmount(cents), whole);
        std::string number;
        Reports::AppendNumber(number, cents);
        EXPECT_EQ(number, std::to_string(cents));
    }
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
    std::string appended = "x";
    Reports::AppendTaxFormLink(appended, "USSCHK1", -2, Reports::LinkSpelling::Upper);
    EXPECT_EQ(appended, "x<A HREF=\"taxform:USSCHK1,-2\">");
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

// Sorting keys and moving the rows once must give the rows' own walk's
// order, ties included, whatever the rows hold.
TEST(ReportCells, TheKeyedSortGivesTheSameOrder)
{
    std::mt19937 random(87);
    for (int round = 0; round < 50; ++round) {
        std::vector<std::pair<int, std::string>> rows;
        const int size = static_cast<int>(random() % 60);
        for (int i = 0; i < size; ++i)
            rows.emplace_back(static_cast<int>(random() % 7), "row " + std::to_string(i));
        auto walked = rows;
        Reports::ExchangeSort(walked, [](const auto& a, const auto& b) { return a.first > b.first ? 1 : -1; });
        Reports::ExchangeSortBy(
            rows, [](const auto& row) { return row.first; }, [](int a, int b) { return a > b ? 1 : -1; });
        EXPECT_EQ(rows, walked) << round;
    }
    std::vector<std::pair<int, std::string>> none;
    Reports::ExchangeSortBy(
        none, [](const auto& row) { return row.first; }, [](int a, int b) { return a > b ? 1 : -1; });
    EXPECT_TRUE(none.empty());
}

// A row written piece by piece through the writer is the page the same
// pieces appended one by one make: short pieces, amounts at the edge of its
// room, pieces longer than the room, typed text escaped (or the empty
// cell), and what stood on the page before.
TEST(ReportCells, ARowWriterAddsWhatAppendsWould)
{
    std::mt19937 random(90);
    for (int round = 0; round < 40; ++round) {
        std::string written = "<table>";
        std::string appended = written;
        {
            Reports::RowWriter row(written);
            const int pieces = static_cast<int>(random() % 200);
            for (int i = 0; i < pieces; ++i) {
                const unsigned kind = random() % 6;
                if (kind == 0) {
                    const auto cents = static_cast<std::int64_t>(random()) * (random() % 2 == 0 ? -1 : 1) *
                                       static_cast<std::int64_t>(random() % 1000000);
                    row.AddAmount(cents, i % 2 == 0);
                    if (i % 2 == 0)
                        Reports::AppendReportAmount(appended, cents);
                    else
                        Reports::AppendCents(appended, cents);
                } else if (kind == 5) {
                    // Typed text: none, short, or too long to escape in the room.
                    static constexpr char kLetters[] = "a&<>\"' b";
                    const std::size_t length = random() % 3 == 0 ? random() % 400 : random() % 12;
                    std::string piece;
                    for (std::size_t at = 0; at < length; ++at)
                        piece += kLetters[random() % (sizeof kLetters - 1)];
                    row.AddText(piece, Reports::kEmptyClientCell);
                    Reports::AppendReportText(appended, piece, Reports::kEmptyClientCell);
                } else if (kind == 1) {
                    const char c = static_cast<char>('a' + random() % 26);
                    row.Add(c);
                    appended += c;
                } else {
                    const std::size_t length = kind == 2 ? random() % 2000 : random() % 40;
                    const std::string piece(length, static_cast<char>('A' + i % 26));
                    row.Add(piece);
                    appended += piece;
                }
            }
            row.AddAmount(std::numeric_limits<std::int64_t>::min());
            Reports::AppendReportAmount(appended, std::numeric_limits<std::int64_t>::min());
        }
        EXPECT_EQ(written, appended) << round;
    }
}

// Whole rows written at once within the room RowRoom gives are the rows the
// same cells appended make: texts to escape or none, amounts of every width,
// rows filling the buffer to its edge, and rows longer than the buffer
// (written cell by cell).
TEST(ReportCells, RowsWrittenAtOnceAreWhatAppendsWould)
{
    std::mt19937 random(64);
    static constexpr char kLetters[] = "ab&<>\"' ";
    std::string written = "<table>";
    std::string appended = written;
    {
        Reports::RowWriter writer(written);
        for (int round = 0; round < 400; ++round) {
            std::vector<std::string> texts(random() % 4);
            for (std::string& text : texts) {
                const std::size_t length = random() % 8 == 0 ? random() % 1000 : random() % 30;
                for (std::size_t at = 0; at < length; ++at)
                    text += kLetters[random() % (sizeof kLetters - 1)];
            }
            std::vector<std::int64_t> amounts(random() % 6);
            for (std::int64_t& cents : amounts)
                cents = random() % 7 == 0 ? std::numeric_limits<std::int64_t>::min()
                                          : static_cast<std::int64_t>(random()) * static_cast<std::int64_t>(random() % 100000) *
                                                (random() % 2 == 0 ? -1 : 1);
            // The room of the cells, and of each text.
            std::size_t room = Reports::RowRoom(1 + texts.size() + amounts.size(), {});
            for (const std::string& text : texts)
                room += Reports::RowRoom(0, {text});
            writer.Write(room, [&](auto& row) {
                row.Add("<TR>");
                for (const std::string& text : texts) {
                    row.Add("<TD>");
                    row.AddText(text, Reports::kEmptyClientCell);
                }
                for (const std::int64_t cents : amounts) {
                    row.Add("<TD ALIGN=RIGHT>");
                    row.AddAmount(cents, cents % 2 == 0);
                }
                row.Add('\n');
            });
            appended += "<TR>";
            for (const std::string& text : texts) {
                appended += "<TD>";
                Reports::AppendReportText(appended, text, Reports::kEmptyClientCell);
            }
            for (const std::int64_t cents : amounts) {
                appended += "<TD ALIGN=RIGHT>";
                if (cents % 2 == 0)
                    Reports::AppendReportAmount(appended, cents);
                else
                    Reports::AppendCents(appended, cents);
            }
            appended += '\n';
        }
    }
    EXPECT_EQ(written, appended);
}

// The walk over whole numbers keeps the general walk's order, ties and the
// widest keys included.
TEST(ReportCells, TheWalkOverNumbersGivesTheSameOrder)
{
    std::mt19937_64 random(90);
    constexpr std::uint64_t kWide[] = {0, 1, 0x7fffffffffffffffu, 0x8000000000000000u, 0xffffffffffffffffu};
    for (int round = 0; round < 60; ++round) {
        std::vector<std::pair<std::uint64_t, int>> rows;
        const int size = static_cast<int>(random() % 70);
        for (int i = 0; i < size; ++i) {
            const std::uint64_t key = round % 3 == 0 ? kWide[random() % 5] : random() % 9;
            rows.emplace_back(key, i);
        }
        auto walked = rows;
        Reports::ExchangeSort(walked, [](const auto& a, const auto& b) { return a.first > b.first ? 1 : -1; });
        Reports::ExchangeSortByNumber(rows, [](const auto& row) { return row.first; });
        EXPECT_EQ(rows, walked) << round;
    }
}

}  // namespace
