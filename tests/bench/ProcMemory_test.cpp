// A process's memory read from /proc texts: the rollup's totals, the
// mappings summed by what they map, a parent from a stat line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/screen/ProcMemory.h"

namespace {

// A file that cannot be opened gives an empty string, not an error here. The tests then fail at
// their first check, since the parsers find nothing in an empty text.
std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(TAX_TEST_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SmapsRollup, ReadsTheTotalsAndNotTheirParts)
{
    const auto figures = OnScreen::ParseSmapsRollup(Fixture("smaps_rollup.txt"));
    ASSERT_TRUE(figures.has_value());
    EXPECT_EQ(figures->rssKiB, 196612u);
    // Names must match in full up to the colon. Matching by prefix would let a later Pss_ line
    // overwrite or add to the total.
    EXPECT_EQ(figures->pssKiB, 121458u) << "Pss_Dirty, Pss_Anon and the others are parts of Pss";
    // Private memory is a sum, 30100 + 92272 = 122372 KiB, because the kernel reports clean and
    // dirty private pages on separate lines.
    EXPECT_EQ(figures->privateKiB, 30100u + 92272u);
    EXPECT_EQ(figures->swapKiB, 12u) << "SwapPss is not Swap";
}

// Rss is the one figure that must be there: without its colon, without a number, or with a word in
// the number's place, the whole text gives no result, even when a Pss line is good.
TEST(SmapsRollup, TextsWithoutAnRssLineAreNone)
{
    for (const char* text : {"", "Pss: 12 kB\n", "Rss:\n", "Rss: many kB\n", "Rss 12 kB\n", "\n\n\n"})
        EXPECT_FALSE(OnScreen::ParseSmapsRollup(text).has_value()) << text;
    // The end of the text ends a line as well as a newline does.
    const auto cut = OnScreen::ParseSmapsRollup("Rss:   42 kB");
    ASSERT_TRUE(cut.has_value()) << "a last line without its newline";
    EXPECT_EQ(cut->rssKiB, 42u);
}

// Mappings are grouped by name and sorted by private memory, largest first, so the indexes used
// below depend on that order.
TEST(SmapsByName, SumsEachMappedFileMostPrivateFirst)
{
    const std::vector<OnScreen::MappingMemory> mappings = OnScreen::ParseSmapsByName(Fixture("smaps.txt"));
    std::vector<std::string> names;
    for (const auto& mapping : mappings) names.push_back(mapping.name);
    EXPECT_EQ(names, (std::vector<std::string>{"[heap]", "/usr/lib/x86_64-linux-gnu/libQt6WebEngineCore.so.6.4.2",
                                               "[anon]", "/usr/lib/quorin/quorin", "[stack]"}));
    // The comparison of names lets the test run on after a mismatch. This one stops it, so a short
    // list is not indexed past its end.
    ASSERT_EQ(mappings.size(), 5u);
    EXPECT_EQ(mappings[0].figures.privateKiB, 18000u);
    EXPECT_EQ(mappings[0].figures.swapKiB, 4u);
    EXPECT_EQ(mappings[1].figures.rssKiB, 12000u);
    EXPECT_EQ(mappings[1].figures.pssKiB, 4000u);
    // A program file is mapped in several pieces, and pieces with the same name count as one
    // entry: 8 + 60 = 68 KiB.
    EXPECT_EQ(mappings[3].figures.rssKiB, 8u + 60u) << "both mappings of the program summed";
    EXPECT_EQ(mappings[3].figures.privateKiB, 8u + 60u);
}

// Figures belong to the mapping line above them. With none seen yet there is nothing to add them
// to, and no nameless entry may appear.
TEST(SmapsByName, FieldsBeforeAnyMappingAreIgnored)
{
    EXPECT_TRUE(OnScreen::ParseSmapsByName("Rss: 12 kB\nPrivate_Dirty: 12 kB\n").empty());
    EXPECT_TRUE(OnScreen::ParseSmapsByName("").empty());
}

struct StatCase {
    const char* name;
    const char* line;
    int parent;  // -1: none
};

class StatParent : public testing::TestWithParam<StatCase> {};

TEST_P(StatParent, ReadsTheFourthField)
{
    // An empty result compares unequal to any number, so a line that should have a parent but
    // gives none fails the check without being dereferenced.
    const auto parent = OnScreen::ParentPidFromStat(GetParam().line);
    if (GetParam().parent < 0) EXPECT_FALSE(parent.has_value());
    else EXPECT_EQ(parent, GetParam().parent);
}

// The program's name may hold blanks and parentheses, so fields can be counted only after the last
// closing one. For "77 (Web (Content) 2) R 76", splitting at blanks makes "2)" the fourth field,
// and stopping at the first closing parenthesis makes "R" the parent; the right answer is 76.
INSTANTIATE_TEST_SUITE_P(
    Lines, StatParent,
    testing::Values(StatCase{"Plain", "1234 (quorin) S 1200 1234 1200 0 -1", 1200},
                    StatCase{"NameWithBlanksAndParentheses", "77 (Web (Content) 2) R 76 77 1 0", 76},
                    StatCase{"NoName", "1234 quorin S 1200", -1},
                    StatCase{"CutAfterTheName", "1234 (quorin)", -1},
                    StatCase{"ParentNotANumber", "1234 (quorin) S x 1", -1},
                    StatCase{"Empty", "", -1}),
    [](const testing::TestParamInfo<StatCase>& row) { return std::string(row.param.name); });

// The parsers meet the running kernel's own texts here, with getppid and getpid as the independent
// answers.
TEST(ProcFiles, OwnProcessHasRollupAndParent)
{
    const auto rollup = OnScreen::ReadProcText("/proc/self/smaps_rollup");
    ASSERT_TRUE(rollup.has_value());
    const auto figures = OnScreen::ParseSmapsRollup(*rollup);
    ASSERT_TRUE(figures.has_value());
    EXPECT_GT(figures->rssKiB, 0u);
    const auto stat = OnScreen::ReadProcText("/proc/self/stat");
    ASSERT_TRUE(stat.has_value());
    EXPECT_EQ(OnScreen::ParentPidFromStat(*stat), static_cast<int>(::getppid()));
    // The parent may have other children, for instance when tests run side by side, so this
    // process is looked for in the list and the list is not compared as a whole.
    const std::vector<int> children = OnScreen::DescendantsOf(static_cast<int>(::getppid()));
    EXPECT_NE(std::find(children.begin(), children.end(), static_cast<int>(::getpid())), children.end());
    EXPECT_FALSE(OnScreen::ReadProcText("/proc/self/no-such-file").has_value());
    // The second argument limits the bytes read. A longer file is cut to it, not refused.
    EXPECT_EQ(OnScreen::ReadProcText("/proc/self/stat", 5)->size(), 5u) << "read up to the bound";
}

}  // namespace
