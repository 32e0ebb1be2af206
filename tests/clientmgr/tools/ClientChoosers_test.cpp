/*
 * Checks the logic behind the windows in which clients and columns are picked for an export or
 * report, without any window. ClientChooserList filters and orders clients and turns checked
 * positions back into client records. ColumnChooser splits a catalogue of titles into included and
 * not included ones, and its buttons move titles between the two. The CheckOk functions then
 * decide from the counts whether the work may start. Positions refer to the lists as they stand at
 * that moment, so each move changes what the next index means.
 */
#include "clientmgr/tools/ClientChoosers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The preparer defaults to 1 because only the filter test tells clients apart by it.
Tax::ClientRec Client(const std::string& first, const std::string& last, int returnType, const std::string& file,
                      int preparer = 1)
{
    Tax::ClientRec client;
    client.setFirstName(first);
    client.setLastName(last);
    client.setReturnType(returnType);
    client.setFileName(file);
    client.setPreparerID(preparer);
    return client;
}

// Reduces clients to their file names, which differ even where two clients share a display name.
std::vector<std::string> Files(const std::vector<Tax::ClientRec>& clients)
{
    std::vector<std::string> files;
    for (const auto& client : clients) files.push_back(client.getFileName());
    return files;
}

TEST(ClientChooserList, TwoClientsOfOneNameStayTwoClients)
{
    // Two Lee Smiths: checking the second must export the second, not the
    // first one found by its name.
    const std::vector<Tax::ClientRec> clients = {Client("Lee", "Smith", 1, "Smith1"), Client("Amy", "Adams", 1, "Adams"),
                                                 Client("Lee", "Smith", 1, "Smith2")};
    const ClientMgr::ClientChooserList list(clients, nullptr, false);
    ASSERT_EQ(list.size(), 3u);
    // Equal texts at 1 and 2 show that the list is sorted by name: Adams, given second, now stands
    // at 0 and the two Smiths follow in their given order.
    EXPECT_EQ(list.Text(1), list.Text(2));
    EXPECT_EQ(Files(list.Chosen({2})), (std::vector<std::string>{"Smith2"}));
    // The answer follows the order of the list and not that of the checked positions, so {2, 0, 1}
    // yields positions 0, 1, 2.
    EXPECT_EQ(Files(list.Chosen({2, 0, 1})), (std::vector<std::string>{"Adams", "Smith1", "Smith2"}));
    // Position 7 lies beyond the three entries and is dropped, and the repeated 1 exports its
    // client once.
    EXPECT_EQ(Files(list.Chosen({7, 1, 1})), (std::vector<std::string>{"Smith1"})) << "out of range and repeats";
}

TEST(ClientChooserList, KeepsTheFilteredClientsAndOnlyIndividualsForThe1040Export)
{
    const std::vector<Tax::ClientRec> clients = {Client("Amy", "Adams", 1, "Adams", 1), Client("Kim", "Jones", 1, "Jones", 2),
                                                 Client("", "", 2, "Acme", 1)};
    const auto preparerOne = [](const Tax::ClientRec& client) { return client.getPreparerID() == 1; };
    // The filter drops Jones, who has preparer 2, and leaves Adams and Acme. Below, the
    // individuals flag also drops Acme, whose return type is 2, so a client must pass both tests.
    EXPECT_EQ(ClientMgr::ClientChooserList(clients, preparerOne, false).size(), 2u);
    const ClientMgr::ClientChooserList individuals(clients, preparerOne, true);
    ASSERT_EQ(individuals.size(), 1u);
    EXPECT_EQ(individuals.Client(0).getFileName(), "Adams");
    const auto corporations = [](const Tax::ClientRec& client) { return client.getReturnType() == 2; };
    // The filter wants type 2 and the flag wants type 1, so nothing is left; the list is then
    // empty and not an error.
    EXPECT_EQ(ClientMgr::ClientChooserList(clients, corporations, true).size(), 0u);
}

// Makes 31 titles whose positions matter: without saved columns the chooser offers the titles at 0
// and 18 to 21. Filler titles such as "Column 101" keep the rest distinct.
std::vector<std::string> Catalogue()
{
    std::vector<std::string> titles;
    for (int i = 0; i < 31; ++i) titles.push_back("Column " + std::to_string(100 + i));
    titles[0] = "Client";
    titles[18] = "Address";
    titles[19] = "City";
    titles[20] = "State";
    titles[21] = "Zip";
    titles[27] = "";  // the e-file status of a practice kept locally
    return titles;
}

TEST(ColumnChooser, WithoutSavedColumnsOffersTheAddressColumns)
{
    const ClientMgr::ColumnChooser chooser({}, Catalogue());
    EXPECT_EQ(chooser.Included(), (std::vector<std::string>{"Client", "Address", "City", "State", "Zip"}));
    // 31 titles less the 5 included and the 1 empty placeholder leave 25.
    EXPECT_EQ(chooser.NotIncluded().size(), 31u - 5u - 1u) << "the placeholder is in neither list";
    for (const std::string& title : chooser.NotIncluded()) EXPECT_NE(title, "");
    EXPECT_TRUE(std::is_sorted(chooser.NotIncluded().begin(), chooser.NotIncluded().end()));
}

TEST(ColumnChooser, SavedOrderIsKeptAndButtonsMoveEntries)
{
    // The saved "zip" keeps its own spelling and place, yet it must count as the catalogue's
    // "Zip", or the column could be added a second time.
    ClientMgr::ColumnChooser chooser({"zip", "Client"}, Catalogue());
    EXPECT_EQ(chooser.Included(), (std::vector<std::string>{"zip", "Client"}));
    for (const std::string& title : chooser.NotIncluded()) EXPECT_NE(title, "Zip") << "letter case ignored";

    // The first entry cannot move up and the last cannot move down; false reports that nothing
    // changed.
    EXPECT_FALSE(chooser.MoveUp(0));
    EXPECT_FALSE(chooser.MoveDown(1));
    EXPECT_TRUE(chooser.MoveDown(0));
    EXPECT_EQ(chooser.Included(), (std::vector<std::string>{"Client", "zip"}));
    // Taken as a copy before Add, which removes this title from the list and appends it to the
    // included ones.
    const std::string first = chooser.NotIncluded().front();
    EXPECT_TRUE(chooser.Add(0));
    EXPECT_EQ(chooser.Included().back(), first);
    EXPECT_TRUE(chooser.Remove(0));
    // Binary search needs sorted input, so this also checks that Remove puts "Client" back at its
    // sorted place and not at the end.
    EXPECT_TRUE(std::binary_search(chooser.NotIncluded().begin(), chooser.NotIncluded().end(), "Client"));
    EXPECT_FALSE(chooser.Remove(9));
    EXPECT_FALSE(chooser.Add(99));
}

TEST(ColumnChooser, OkNeedsClientsAndAtMost32ColumnsWhenLimited)
{
    std::vector<std::string> many;
    // 33 columns are one more than the limit. Removing one makes 32, which passes, so the limit
    // itself is still allowed.
    for (int i = 0; i < 33; ++i) many.push_back("C" + std::to_string(i));
    ClientMgr::ColumnChooser chooser(many, many);
    // The first argument is the number of chosen clients and the second turns the column limit on.
    // An empty text means that OK may go ahead.
    EXPECT_EQ(chooser.CheckOk(0, false), ClientMgr::kChooserNoClientsText);
    EXPECT_EQ(chooser.CheckOk(1, true), ClientMgr::kChooserTooManyColumnsText);
    EXPECT_EQ(chooser.CheckOk(1, false), "") << "the export has no limit";
    ASSERT_TRUE(chooser.Remove(0));
    EXPECT_EQ(chooser.CheckOk(1, true), "") << "32 columns are allowed";
    ClientMgr::ColumnChooser empty({"A"}, {"A"});
    ASSERT_TRUE(empty.Remove(0));
    EXPECT_EQ(empty.CheckOk(1, true), ClientMgr::kChooserNoColumnsText);
}

TEST(ComprehensiveExport, TenClientsOrMoreAreToldItTakesAWhile)
{
    // A refusal stops the export while a notice only informs. 9 clients give neither, and 10 is
    // the first count with a notice.
    EXPECT_EQ(ClientMgr::CheckComprehensiveExportOk(0).refusal, ClientMgr::kChooserNoClientsText);
    EXPECT_EQ(ClientMgr::CheckComprehensiveExportOk(9).notice, "");
    EXPECT_EQ(ClientMgr::CheckComprehensiveExportOk(9).refusal, "");
    EXPECT_EQ(ClientMgr::CheckComprehensiveExportOk(10).notice, ClientMgr::kChooserSlowExportText);
}

}  // namespace
