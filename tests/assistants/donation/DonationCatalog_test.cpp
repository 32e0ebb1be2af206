// The donation assistant page's valuation catalogue: the checked-in table
// passes the generator's checks, each kind of damage is refused, and the
// page script nests names, values and import ids by the leaves' indexes.

#include "assistants/donation/DonationCatalog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using DonationCatalog::Leaf;

// Reads the checked-in table from the path the build supplies, in binary mode so that the parser
// gets the file's line endings unchanged. A file that cannot be opened yields empty text. A parse
// error is recorded without stopping the caller, so a test that needs the rows must check for them
// itself.
std::vector<Leaf> CheckedInCatalog()
{
    std::ifstream in(QUORIN_DONATION_CATALOG, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    std::vector<Leaf> leaves = DonationCatalog::ReadCatalogCsv(text.str(), error);
    EXPECT_EQ("", error);
    return leaves;
}

// Looks for part as a substring of each message, so the cases below pin a few telling words and
// leave the rest of the wording free.
bool Mentions(const std::vector<std::string>& problems, const std::string& part)
{
    for (const std::string& problem : problems)
        if (problem.find(part) != std::string::npos)
            return true;
    return false;
}

// Fills the path from the top level down and leaves the deeper levels as Leaf sets them. The index
// is unchecked, so names must not be longer than Leaf::names.
Leaf Make(std::vector<std::string> names, const char* good, const char* better, const char* id)
{
    Leaf leaf;
    for (std::size_t i = 0; i < names.size(); ++i)
        leaf.names[i] = names[i];
    leaf.good = good;
    leaf.better = better;
    leaf.importId = id;
    return leaf;
}

// 29 small categories of one leaf each and Other.
std::vector<Leaf> SmallCatalog()
{
    std::vector<Leaf> leaves;
    // Ids run from 1600000000 to 1600000028, so each is unique and ten digits long. With Other
    // this makes 30 top categories, and index 3 is "Top 3", which the damage cases rely on.
    for (int i = 0; i < 29; ++i)
        leaves.push_back(Make({"Top " + std::to_string(i), "Item"}, "$1.00", "$2.00",
                              std::to_string(1600000000 + i).c_str()));
    leaves.push_back(Make({"Other"}, "", "", ""));
    return leaves;
}

TEST(DonationCatalog, TheCheckedInCatalogPassesAndEachKindOfDamageIsRefused)
{
    const std::vector<Leaf> catalog = CheckedInCatalog();
    // Guards against a truncated or empty table, which could otherwise pass the checks with little
    // in it.
    ASSERT_GT(catalog.size(), 1000u);
    EXPECT_EQ(std::vector<std::string>{}, DonationCatalog::CheckCatalog(catalog));
    // The small catalogue must start without problems, or a refusal below would not prove that the
    // damage caused it.
    EXPECT_EQ(std::vector<std::string>{}, DonationCatalog::CheckCatalog(SmallCatalog()));

    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*damage)(std::vector<Leaf>&);
        const char* problem;
    };
    const Case cases[] = {
        {"a top category too many",
         [](std::vector<Leaf>& l) { l.insert(l.begin(), Make({"Toys", "Ball"}, "$1.00", "$2.00", "1700000000")); },
         "top categories"},
        {"Other not last", [](std::vector<Leaf>& l) { std::swap(l.front(), l.back()); }, "top categories"},
        {"a path twice in other letters",
         [](std::vector<Leaf>& l) { l.insert(l.begin() + 1, Make({"TOP 0", "ITEM"}, "$1.00", "$2.00", "1700000000")); },
         "twice"},
        {"a leaf that is also a group",
         [](std::vector<Leaf>& l) { l.insert(l.begin() + 1, Make({"Top 0", "Item", "Small"}, "$1.00", "$2.00", "1700000000")); },
         "also a group"},
        {"a group's leaves apart",
         [](std::vector<Leaf>& l) {
             // Top 0 now reads Shirts, Pants, Shirts. Every path is still different, so it is only
             // the split Shirts group that breaks the order.
             l[0] = Make({"Top 0", "Shirts", "Long"}, "$1.00", "$2.00", "1700000000");
             l.insert(l.begin() + 1, Make({"Top 0", "Pants"}, "$1.00", "$2.00", "1700000001"));
             l.insert(l.begin() + 2, Make({"Top 0", "Shirts", "Short"}, "$1.00", "$2.00", "1700000002"));
         },
         "not together"},
        {"a gap in the path", [](std::vector<Leaf>& l) { l[3].names = {"Top 3", "", "Item"}; }, "empty above"},
        {"a value above $950.00", [](std::vector<Leaf>& l) { l[3].better = "$950.01"; }, "outside"},
        {"good equal to better", [](std::vector<Leaf>& l) { l[3].good = l[3].better; }, "not below"},
        {"an import id of nine digits", [](std::vector<Leaf>& l) { l[3].importId = "160000000"; }, "ten digits"},
        {"an import id twice", [](std::vector<Leaf>& l) { l[3].importId = l[2].importId; }, "used twice"},
        {"Other with values", [](std::vector<Leaf>& l) { l.back().good = "$1.00"; }, "Other holds"},
    };
    for (const Case& c : cases) {
        // Each case damages its own new copy, so no damage carries over to the next case.
        std::vector<Leaf> leaves = SmallCatalog();
        c.damage(leaves);
        // Passes when at least one problem holds the expected words; the damage may cause other
        // problems as well.
        EXPECT_TRUE(Mentions(DonationCatalog::CheckCatalog(leaves), c.problem)) << c.what;
    }
}

TEST(DonationCatalog, TheScriptNestsNamesValuesAndIdsByTheLeavesIndexes)
{
    std::vector<Leaf> leaves = SmallCatalog();
    leaves[0] = Make({"Top 0", "Shirts", "Long"}, "$1.00", "$2.00", "1700000000");
    // Top 0 now mixes depths: Shirts holds two leaves at the third level, while Belt is itself a
    // leaf at the second.
    leaves.insert(leaves.begin() + 1, Make({"Top 0", "Shirts", "Short"}, "$0.50", "$1.50", "1700000001"));
    leaves.insert(leaves.begin() + 2, Make({"Top 0", "Belt <\"x\">"}, "$2.00", "$3.00", "1700000002"));
    ASSERT_EQ(std::vector<std::string>{}, DonationCatalog::CheckCatalog(leaves));
    const std::string script = DonationCatalog::WriteCatalogScript(leaves);

    EXPECT_NE(std::string::npos, script.find("var daCatalogVersion = \"2014.7\";\n"));
    EXPECT_NE(std::string::npos, script.find("var daLevel1 = [\"Top 0\",\"Top 1\","));
    EXPECT_NE(std::string::npos, script.find(",\"Top 28\",\"Other\"];\n"));
    // Names reach the script as literals a script element cannot end.
    EXPECT_NE(std::string::npos, script.find("var daLevel2 = [[\"Shirts\",\"Belt \\u003c\\\"x\\\"\\u003e\"],[\"Item\"],"));
    // A second-level leaf gets an empty list here, so positions still match daLevel2: Shirts has
    // two names, Belt has [], and Top 1 with its one Item gives [[]].
    EXPECT_NE(std::string::npos, script.find("var daLevel3 = [[[\"Long\",\"Short\"],[]],[[]],"));
    // The good and better pair sits at the leaf's own depth: [0][0][1] reaches Short's pair, but
    // Belt's is already at [0][1].
    EXPECT_NE(std::string::npos, script.find("var daValues = [[[[\"$1.00\",\"$2.00\"],[\"$0.50\",\"$1.50\"]],[\"$2.00\",\"$3.00\"]],"
                                             "[[\"$1.00\",\"$2.00\"]],"));
    // Other has no values, so the last entry is null in place of a pair.
    EXPECT_NE(std::string::npos, script.find(",null];\n"));
    // A row is the import id followed by six zero-based level indexes, with -1 for unused levels.
    // Short is Top 0, Shirts, second leaf, hence 0,0,1.
    EXPECT_NE(std::string::npos, script.find("[1700000001,0,0,1,-1,-1,-1]"));
    EXPECT_NE(std::string::npos, script.find("[1700000002,0,1,-1,-1,-1,-1]"));
    EXPECT_EQ(std::string::npos, script.find("</"));
}

TEST(DonationCatalog, TheCheckedInCatalogKeepsTheBoysCowboyHat)
{
    bool found = false;
    // The whole path and both values must match on one leaf, so a hat that is present with another
    // price fails the test.
    for (const Leaf& leaf : CheckedInCatalog())
        found = found || (leaf.names[0] == "Boy's Clothing" && leaf.names[1] == "Boy's Accessories" &&
                          leaf.names[2] == "Hat" && leaf.names[3] == "Cowboy" && leaf.good == "$3.00" &&
                          leaf.better == "$7.00");
    EXPECT_TRUE(found);
}

TEST(DonationCatalog, AMalformedFileIsRefused)
{
    std::string error;
    // The three texts fail in different ways: a header without the expected columns, a row of
    // eight fields under nine headings, and a quote that is never closed.
    for (const char* bad : {"level1,good\nA,$1.00\n",
                            "level1,level2,level3,level4,level5,level6,good,better,import_id\nA,B,,,,,$1.00,$2.00\n",
                            "level1,level2,level3,level4,level5,level6,good,better,import_id\n\"A,B,,,,,$1.00,$2.00,1\n"}) {
        EXPECT_TRUE(DonationCatalog::ReadCatalogCsv(bad, error).empty()) << bad;
        EXPECT_NE("", error) << bad;
    }
}

}  // namespace
