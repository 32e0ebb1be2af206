// Finding a text in the client list's rows: forward and backward from the
// last match, a new text starting over, the end and beginning messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientmgr/list/ClientSearch.h"

namespace {

using ClientMgr::ClientSearch;
using ClientMgr::RowTexts;
using ClientMgr::SearchOutcome;

std::vector<RowTexts> Rows()
{
    return {{0, "k0", {{"Client", "Smith, John"}, {"Notes", "zebra"}}},
            {1, "k1", {{"Client", "Jones"}, {"SSN/EIN", "***-**-6789"}}},
            {2, "k2", {{"Client", "SMITHERS"}}},
            {3, "k3", {{"Client", "Brown"}}}};
}

TEST(ClientSearchTest, StepsForwardAndBackwardThroughTheMatches)
{
    enum Way { Next, Previous };
    struct Step {
        Way way;
        const char* text;
        SearchOutcome outcome;
        int row;
    };
    const std::vector<Step> steps = {
        {Previous, "smi", SearchOutcome::Found, 2},  // a fresh search backward starts at the end
        {Next, "smi", SearchOutcome::ReachedEnd, 2},
        {Next, "zzz", SearchOutcome::NoMatches, -1},
        {Next, "Smi", SearchOutcome::Found, 0},  // letter case ignored, the text counts as new
        {Next, "SMI", SearchOutcome::Found, 2},
        {Next, "smi", SearchOutcome::ReachedEnd, 2},
        {Next, "smi", SearchOutcome::ReachedEnd, 2},
        {Previous, "smi", SearchOutcome::Found, 0},
        {Previous, "smi", SearchOutcome::ReachedBeginning, 0},
        {Previous, "zebra", SearchOutcome::NoMatches, 4},  // Notes is not a searched column
        {Next, "6789", SearchOutcome::Found, 1},
        {Next, "45", SearchOutcome::NoMatches, -1},  // masked digits are stars
        {Next, "", SearchOutcome::Nothing, -1},
    };
    ClientSearch search;
    const std::vector<std::string> columns = {"Client", "SSN/EIN"};
    int number = 0;
    for (const Step& step : steps) {
        ++number;
        const SearchOutcome outcome = step.way == Next ? search.next(Rows(), step.text, columns)
                                                       : search.previous(Rows(), step.text, columns);
        EXPECT_EQ(outcome, step.outcome) << "step " << number;
        EXPECT_EQ(search.lastRow(), step.row) << "step " << number;
    }
}

TEST(ClientSearchTest, AnEmptyListSaysNothingAndARestartSearchesAfresh)
{
    ClientSearch search;
    EXPECT_EQ(search.next({}, "smith", {"Client"}), SearchOutcome::Nothing);
    EXPECT_EQ(search.previous({}, "smith", {"Client"}), SearchOutcome::Nothing);
    EXPECT_STREQ(ClientMgr::SearchMessage(SearchOutcome::Nothing), "");

    EXPECT_EQ(search.next(Rows(), "brown", {"Client"}), SearchOutcome::Found);
    EXPECT_EQ(search.next(Rows(), "brown", {"Client"}), SearchOutcome::ReachedEnd);
    search.restart();
    EXPECT_EQ(search.next(Rows(), "brown", {"Client"}), SearchOutcome::Found);
    EXPECT_EQ(search.lastRow(), 3);

    // The list shrank since the match: backward starts from its end.
    std::vector<RowTexts> two = Rows();
    two.resize(2);
    EXPECT_EQ(search.previous(two, "brown", {"Client"}), SearchOutcome::ReachedBeginning);
}

TEST(ClientSearchTest, TheMessagesAreTheFindDialogs)
{
    EXPECT_STREQ(ClientMgr::SearchMessage(SearchOutcome::NoMatches), "No matches found!");
    EXPECT_STREQ(ClientMgr::SearchMessage(SearchOutcome::ReachedEnd), "Reached end of the list - No more matches!");
    EXPECT_STREQ(ClientMgr::SearchMessage(SearchOutcome::ReachedBeginning),
                 "Reached beginning of the list - No more matches!");
}

}  // namespace
