// The donated goods valuation tables as the program holds them, and the
// checks the build's generator holds the checked-in table to.

#include "assistants/goods/GoodsTables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assistants/goods/GoodsCsv.h"

namespace {

using Goods::GetGoodsCategories;
using Goods::GetGoodsItems;
using Goods::GetGoodsValueRange;
using Goods::GetGoodsVariants;

// The lookup appends to the list it is given, so each call starts from a fresh one and the results
// can be compared whole.
std::vector<std::string> Items(const std::string& category)
{
    std::vector<std::string> list;
    GetGoodsItems(category, list);
    return list;
}

// An empty list can mean an item without variants or a name that was not found; the lookup gives
// no other sign.
std::vector<std::string> Variants(const std::string& category, const std::string& item)
{
    std::vector<std::string> list;
    GetGoodsVariants(category, item, list);
    return list;
}

// Both texts start as "stale" so that a lookup which finds nothing has to overwrite them. If it
// left its outputs alone, the comparisons with an empty pair below would fail.
std::pair<std::string, std::string> Range(const std::string& category, const std::string& item,
                                          const std::string& variant = "")
{
    std::pair<std::string, std::string> range{"stale", "stale"};
    GetGoodsValueRange(category, item, variant, range.first, range.second);
    return range;
}

TEST(GoodsTables, AWalkMeetsEveryGoodOnce)
{
    std::vector<std::string> categories;
    GetGoodsCategories(categories);
    ASSERT_EQ(23u, categories.size());
    EXPECT_EQ("Bridal Items", categories.front());
    EXPECT_EQ("Other", categories.back());
    std::size_t items = 0;
    std::size_t withVariants = 0;
    std::size_t variants = 0;
    std::size_t rows = 0;
    for (const std::string& category : categories) {
        for (const std::string& item : Items(category)) {
            ++items;
            const std::vector<std::string> list = Variants(category, item);
            // Counts items that have variants, not the variants themselves; the two sums are
            // needed separately for the row count.
            withVariants += list.empty() ? 0 : 1;
            variants += list.size();
            // An item without variants is asked once with an empty variant name, so it still
            // counts as one row. Both arms give a vector by value, which the loop keeps alive
            // while it runs.
            for (const std::string& variant : list.empty() ? std::vector<std::string>{""} : list) {
                const auto [low, high] = Range(category, item, variant);
                // A good that the lists offer but the lookup cannot price ends the walk at once,
                // with its three names in the message.
                ASSERT_FALSE(low.empty()) << category << " / " << item << " / " << variant;
                ++rows;
            }
        }
    }
    EXPECT_EQ(687u, items);
    EXPECT_EQ(274u, withVariants);
    EXPECT_EQ(932u, variants);
    // The counts fit together: 687 items less 274 with variants leaves 413 single rows, and 932
    // variants bring that to 1345. A change to the table has to move these numbers together.
    EXPECT_EQ(1345u, rows);
    EXPECT_EQ(68u, Items("Furniture").size());
    EXPECT_EQ(98u, Items("Children's Accessories").size());
}

TEST(GoodsTables, TheQuotedRowsHoldTheirValues)
{
    struct Case {
        const char* category;
        const char* item;
        const char* variant;
        const char* low;
        const char* high;
    };
    const Case cases[] = {
        {"Medical Supplies", "Cane", "", "$4.95", "$11.95"},
        {"Medical Supplies", "Crutches", "", "$3.00", "$5.00"},
        {"Medical Supplies", "Walker", "", "$8.00", "$14.50"},
        {"Medical Supplies", "Wheel Chair", "", "$20.00", "$37.50"},
        {"Boy's Clothing", "Boy's Accessories: Cap", "Baseball", "$0.50", "$2.00"},
        {"Boy's Clothing", "Boy's Accessories: Cap", "Stocking", "$0.50", "$1.00"},
        {"Boy's Clothing", "Boy's Accessories: Cap", "Sun Visor", "$0.50", "$1.50"},
        {"Bridal Items", "Bridal Items: Formals", "Wedding Gown Short", "$100.00", "$300.00"},
        {"Bridal Items", "Bridal Items: Formals", "Wedding Gown Fancy", "$500.00", "$950.00"},
        {"Home Decor", "Candle", "", "$0.10", "$0.60"},
        {"Furniture", "Bunk Bed", "", "$27.50", "$60.00"},
        {"Electric Appliances - Major", "Refrigerator", "", "$49.95", "$79.95"},
        {"Sports Equipment", "Surfing", "Surf Board", "$50.00", "$90.00"},
        {"Sports Equipment", "Surfing", "Wave Board", "$87.50", "$250.00"},
        // Kept in the value table though no item list offers it.
        {"Boy's Clothing", "BOY'S ACCESSORIES: HAT", "Cowboy", "$3.00", "$7.00"},
    };
    // Low and high are compared as one pair, and the message names the good, as the cases share a
    // single assertion.
    for (const Case& c : cases)
        EXPECT_EQ(std::make_pair(std::string(c.low), std::string(c.high)), Range(c.category, c.item, c.variant))
            << c.item << " / " << c.variant;
    // Lookups ignore letter case, so the row stored in capitals answers to the mixed case name as
    // well, while the item list must not show the capital spelling.
    EXPECT_EQ(std::vector<std::string>{"Cowboy"}, Variants("Boy's Clothing", "Boy's Accessories: Hat"));
    for (const std::string& item : Items("Boy's Clothing"))
        EXPECT_NE("BOY'S ACCESSORIES: HAT", item);
}

TEST(GoodsTables, NamesMatchInAnyCaseButNotWithABlank)
{
    using Pair = std::pair<std::string, std::string>;
    const Pair cane{"$4.95", "$11.95"};
    const Pair none{"", ""};
    EXPECT_EQ(cane, Range("medical supplies", "cane"));
    // A good without variants answers whatever variant is asked.
    EXPECT_EQ(cane, Range("Medical Supplies", "Cane", "Aluminium"));
    // A trailing blank is part of the name and is not trimmed, so neither the category nor the
    // item matches.
    EXPECT_EQ(none, Range("Medical Supplies ", "Cane"));
    EXPECT_EQ(none, Range("Medical Supplies", "Cane "));
    // A good with variants needs one of its own.
    EXPECT_EQ(none, Range("Sports Equipment", "Surfing"));
    // An unknown variant gets an empty pair; there is no falling back to another variant of the
    // same item.
    EXPECT_EQ(none, Range("Sports Equipment", "Surfing", "Boogie"));
    EXPECT_EQ(Items("Furniture"), Items("FURNITURE"));
    EXPECT_TRUE(Items("Furniture ").empty());
    EXPECT_TRUE(Items("Other").empty());
    EXPECT_TRUE(Variants("Other", "Anything").empty());
    EXPECT_EQ(none, Range("Other", "Anything"));

    // The variant of a double quote, and a name under two categories with
    // rows of its own.
    const std::vector<std::string> rugs = Variants("Home Decor", "Rug - Wool");
    // The variant is the two digits followed by one double quote, a character the CSV file has to
    // write doubled inside a quoted field.
    EXPECT_NE(rugs.end(), std::find(rugs.begin(), rugs.end(), "48\""));
    EXPECT_FALSE(Range("Home Decor", "Rug - Wool", "48\"").first.empty());
    EXPECT_FALSE(Range("Bathroom Accessories", "Bath Towel").first.empty());
    EXPECT_FALSE(Range("Children's Accessories", "Bath Towel").first.empty());
}

TEST(GoodsTables, ListsAreAppendedToWhatTheCallerHolds)
{
    // The three entries already there must stay in front, so a caller that wants only the items
    // has to pass an empty list.
    std::vector<std::string> list{"a", "b", "c"};
    GetGoodsItems("Medical Supplies", list);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "Cane", "Crutches", "Walker", "Wheel Chair"}), list);
}

// Reads the table from the path the build passes in as a macro. Binary mode leaves the line ends
// for the reader to handle. The error is checked with EXPECT because ASSERT cannot be used in a
// function that returns a value; the caller's row count stops the test if the read went wrong.
std::vector<Goods::CsvRow> CheckedInTable()
{
    std::ifstream in(QUORIN_GOODS_CSV, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    std::vector<Goods::CsvRow> rows = Goods::ReadGoodsCsv(text.str(), error);
    EXPECT_EQ("", error);
    return rows;
}

// One kind of damage may raise several problems, so it is enough that one of them contains the
// wanted words. Searching for a part leaves the rest of each message free to change.
bool Mentions(const std::vector<std::string>& problems, const std::string& part)
{
    for (const std::string& problem : problems)
        if (problem.find(part) != std::string::npos)
            return true;
    return false;
}

TEST(GoodsGenerator, TheCheckedInTablePassesAndEachKindOfDamageIsRefused)
{
    const std::vector<Goods::CsvRow> table = CheckedInTable();
    // One more than the 1345 rows the walk above reaches through the item lists. The size is
    // asserted because the damage functions index fixed rows and would run past a short table.
    ASSERT_EQ(1346u, table.size());
    EXPECT_EQ(std::vector<std::string>{}, Goods::CheckGoods(table));

    struct Case {
        const char* what;
        // A plain function pointer is enough, since none of the lambdas captures anything.
        void (*damage)(std::vector<Goods::CsvRow>&);
        const char* problem;
    };
    const Case cases[] = {
        {"a row dropped", [](std::vector<Goods::CsvRow>& rows) { rows.pop_back(); }, "the table needs"},
        {"a key twice, in other letters",
         [](std::vector<Goods::CsvRow>& rows) {
             // The copy goes right after its original, so the rows of that category stay together
             // and the repeated key is the damage under test. Only the letter case of the item
             // differs, which shows that keys are compared without regard to case.
             rows.insert(rows.begin() + 1, rows[0]);
             rows[1].item = "BRIDAL ITEMS: HAIR PINS";
         },
         "twice"},
        {"a value below $0.10", [](std::vector<Goods::CsvRow>& rows) { rows[5].low = "$0.05"; }, "outside"},
        {"a value above $950.00", [](std::vector<Goods::CsvRow>& rows) { rows[5].high = "$950.01"; }, "outside"},
        {"low equal to high", [](std::vector<Goods::CsvRow>& rows) { rows[5].low = rows[5].high; }, "not below"},
        {"a value without cents", [](std::vector<Goods::CsvRow>& rows) { rows[5].low = "$4"; }, "value text"},
        {"a category out of order", [](std::vector<Goods::CsvRow>& rows) { std::swap(rows.front(), rows.back()); },
         "not together"},
        {"an unknown category", [](std::vector<Goods::CsvRow>& rows) { rows[5].category = "Toys"; }, "no such"},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so no damage carries over into the next one.
        std::vector<Goods::CsvRow> rows = table;
        c.damage(rows);
        EXPECT_TRUE(Mentions(Goods::CheckGoods(rows), c.problem)) << c.what;
    }
}

TEST(GoodsGenerator, TheFileIsReadAsQuotedFieldsAndALineThatIsNotIsRefused)
{
    std::string error;
    // The sample mixes line ends, CRLF and plain LF, and holds both uses of quoting: a doubled
    // quote that stands for one, and commas that belong to the name.
    const auto rows = Goods::ReadGoodsCsv("category,item,variant,low,high,offered\r\n"
                                          "Home Decor,Rug - Wool,\"48\"\"\",$1.00,$2.00,1\r\n"
                                          "\"Books, Games, Movies & Music\",Books,,$0.50,$1.00,0\n",
                                          error);
    ASSERT_EQ("", error);
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("48\"", rows[0].variant);
    EXPECT_EQ("Books, Games, Movies & Music", rows[1].category);
    EXPECT_FALSE(rows[1].offered);
    const std::string written = Goods::WriteGoodsData(rows);
    // The generated row carries a number in place of the category name, 14 for Home Decor, and the
    // quote in the variant is escaped again, this time for a C++ string literal.
    EXPECT_NE(std::string::npos, written.find("{14, \"Rug - Wool\", \"48\\\"\", \"$1.00\", \"$2.00\", true},"));

    // In order: a header with too few columns, a quoted field that never closes, an offered flag
    // that is neither 0 nor 1, and a quote opening in the middle of a field. Each must give no
    // rows at all and an error text.
    for (const char* bad : {"category,item\nA,B\n", "category,item,variant,low,high,offered\nA,\"B,,$1.00,$2.00,1\n",
                            "category,item,variant,low,high,offered\nA,B,,$1.00,$2.00,yes\n",
                            "category,item,variant,low,high,offered\nA,B\"x\",,$1.00,$2.00,1\n"}) {
        EXPECT_TRUE(Goods::ReadGoodsCsv(bad, error).empty()) << bad;
        EXPECT_NE("", error) << bad;
    }
}

}  // namespace
