// The Checkout Manager's and the import selection's data: what the pages
// are given (escaped, sorted) and what a post may do (listed clients only).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "clientmgr/commands/ClientImportSelect.h"
#include "clientmgr/commands/PrepCheckoutManager.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "tests/prepdata/support/PrepDataTest.h"

namespace {

using ClientMgr::ClientImportSelect;
using ClientMgr::PrepCheckoutManager;

// The first name is always "A", so the order of the names in these tests depends on the last name
// alone. The key serves as the file name, which is how a post refers to the client.
Tax::ClientRec Client(const std::string& key, const std::string& last, int checkOut, int type = 1)
{
    Tax::ClientRec client;
    client.setFileName(key);
    client.setFirstName("A");
    client.setLastName(last);
    client.setCheckOutStatus(checkOut);
    client.setReturnType(type);
    client.setCheckOutOwner("bob");
    return client;
}

TEST(PrepCheckoutManager, ListsCheckedOutAndOpenedClientsByNameWithTheirType)
{
    // Statuses 1 and 2 are listed and 0 is left out, so Free does not appear. The order ignores
    // letter case: adams, Baker, carter, where a plain byte comparison would put Baker first.
    const PrepCheckoutManager manager = PrepCheckoutManager::FromLocal(
        {Client("/c/3", "carter", 1), Client("/c/1", "Free", 0), Client("/c/2", "adams", 2, 2),
         Client("/c/4", "Baker", 1)});
    EXPECT_EQ(manager.ClientNames(), (std::vector<std::string>{"A adams (1120S)", "A Baker (1040)", "A carter (1040)"}));
    // Runs parallel to the names: the entry at an index belongs to the client at the same index,
    // so both must be sorted together.
    EXPECT_EQ(manager.FileNames(), (std::vector<std::string>{"/c/2", "/c/4", "/c/3"}));
}

TEST(PrepCheckoutManager, TheDataFrameEscapesWhatItShows)
{
    // The key and the last name both hold markup characters, since both are written into the page.
    // The ampersand stands only in the key.
    const PrepCheckoutManager manager =
        PrepCheckoutManager::FromLocal({Client("/c/<x>&\".qa6", "<script>alert(1)</script>", 1)});
    const std::string frame = manager.writeDataFrame();
    EXPECT_EQ(frame.find("<script>"), std::string::npos) << frame;
    EXPECT_NE(frame.find("&lt;script&gt;"), std::string::npos) << frame;
    EXPECT_NE(frame.find("&amp;"), std::string::npos) << frame;
    EXPECT_NE(frame.find("id=\"clientNames\""), std::string::npos) << frame;
    EXPECT_NE(frame.find("id=\"fileNames\""), std::string::npos) << frame;
    EXPECT_NE(frame.find("<form>"), std::string::npos) << frame;
}

// Lends the tests PathOf, which gives the full paths used as client keys.
class CheckoutRelease : public PrepDataTest::PrepDataFolder {};

TEST_F(CheckoutRelease, OnlyPostedListedClientsAreReleasedAndEachIsLogged)
{
    Tax::ClientListDataLocal store;
    for (Tax::ClientRec client : {Client(PathOf("Out.qa6"), "Out", 1), Client(PathOf("Opened.qa6"), "Opened", 2),
                                  Client(PathOf("Kept.qa6"), "Kept", 1)})
        ASSERT_TRUE(store.insertClient(client));
    std::vector<Tax::ClientRec> all;
    ASSERT_TRUE(store.accessAllClients(all));
    // Built from the records read back from the store, so the listed file names are the ones the
    // store itself knows.
    const PrepCheckoutManager manager = PrepCheckoutManager::FromLocal(all);
    ASSERT_EQ(manager.FileNames().size(), 3u);

    std::vector<std::string> logged;
    // An altered page posts a client that is not listed and a stray field.
    const std::map<std::string, std::string> posted = {{PathOf("Out.qa6"), "A Out (1040)"},
                                                       {PathOf("Opened.qa6"), "A Opened (1040)"},
                                                       {PathOf("Elsewhere.qa6"), "x"},
                                                       {"t", "1"}};
    const std::vector<std::string> failed =
        manager.UpdateLocal(store, posted, [&](const std::string& entry) { logged.push_back(entry); });
    // The posted client that is not listed is passed over in silence; only a listed client that
    // could not be released counts as failed.
    EXPECT_TRUE(failed.empty());
    // Opened comes before Out although it was inserted after it, so the log does not follow the
    // order of insertion.
    EXPECT_EQ(logged, (std::vector<std::string>{"Performing Undo Checkout on client - " + PathOf("Opened.qa6"),
                                                "Performing Undo Checkout on client - " + PathOf("Out.qa6")}));
    Tax::ClientRec record;
    for (const char* name : {"Out.qa6", "Opened.qa6"}) {
        ASSERT_TRUE(store.accessSingleClient(PathOf(name), record));
        // Both kinds of hold, checked out (1) and opened (2), end at 0. The records are read again
        // from the store because the manager's own list would not prove that the change was saved.
        EXPECT_EQ(record.getCheckOutStatus(), 0) << name;
    }
    ASSERT_TRUE(store.accessSingleClient(PathOf("Kept.qa6"), record));
    EXPECT_EQ(record.getCheckOutStatus(), 1) << "not posted: still checked out";
    // Posting an unknown path must not create a client for it either.
    EXPECT_FALSE(store.accessSingleClient(PathOf("Elsewhere.qa6"), record));
}

TEST_F(CheckoutRelease, AClientGoneMeanwhileIsNamedAsNotReleased)
{
    Tax::ClientListDataLocal store;
    Tax::ClientRec client = Client(PathOf("Gone.qa6"), "Gone", 1);
    ASSERT_TRUE(store.insertClient(client));
    // The manager keeps the list as it was at this moment. Deleting the client afterwards gives
    // the case where a page was shown before the client went away: still listed, but no longer in
    // the store.
    const PrepCheckoutManager manager = PrepCheckoutManager::FromLocal({client});
    ASSERT_TRUE(store.deleteClient(PathOf("Gone.qa6")));
    const std::vector<std::string> failed = manager.UpdateLocal(store, {{PathOf("Gone.qa6"), "x"}}, nullptr);
    EXPECT_EQ(failed, (std::vector<std::string>{PathOf("Gone.qa6")}));
    const std::string text = PrepCheckoutManager::NotReleasedText(failed);
    EXPECT_NE(text.find(PathOf("Gone.qa6")), std::string::npos) << text;
    // With no failures the text is empty, so a caller can test it to see whether there is anything
    // to show.
    EXPECT_EQ(PrepCheckoutManager::NotReleasedText({}), "");
}

TEST(ClientImportSelect, ThePageGetsEveryClientSortedWithTypeAndCheckOut)
{
    // Every client is listed here, also those with status 0, unlike in the checkout manager. The
    // four lists share one order, so index 2 is carter in each: "k3", type 4 shown as "1065", and
    // no check-out mark.
    const ClientImportSelect select({Client("k3", "carter", 0, 4), Client("k1", "adams", 1), Client("k2", "Baker", 2)});
    const Html::DataFrameFields fields = select.writeData();
    EXPECT_EQ(fields.at("clientNames"), R"(["A adams","A Baker","A carter"])");
    EXPECT_EQ(fields.at("fileNames"), R"(["k1","k2","k3"])");
    EXPECT_EQ(fields.at("returnTypes"), R"(["1040","1040","1065"])");
    EXPECT_EQ(fields.at("checkoutStatuses"), R"(["Checked Out","",""])") << "only status 1 is checked out";
    const std::string frame = select.writeDataFrame();
    EXPECT_EQ(frame.find("<form>"), std::string::npos) << "the inputs stand in the body";
    // No clients: empty arrays, which the page answers with its own message.
    EXPECT_EQ(ClientImportSelect(std::vector<Tax::ClientRec>{}).writeData().at("clientNames"), "[]");
}

TEST(ClientImportSelect, TheDataFrameCarriesAClientsNameAsTextNotMarkup)
{
    // The text is escaped twice, first as JSON and then as HTML. A quote in the name becomes \" in
    // the JSON and then \&quot; in the attribute. The browser undoes the outer layer and leaves
    // valid JSON for the page to parse; in the reverse order the attribute would end at the first
    // quote.
    const ClientImportSelect select({Client("k&1", "O'Neil <b>& \"Co\"", 1)});
    const std::string frame = select.writeDataFrame();
    EXPECT_NE(frame.find(R"(<input type="hidden" id="clientNames" name="clientNames" )"
                         R"(value="[&quot;A O&#39;Neil &lt;b&gt;&amp; \&quot;Co\&quot;&quot;]" />)"),
              std::string::npos)
        << frame;
    EXPECT_NE(frame.find(R"(value="[&quot;k&amp;1&quot;]")"), std::string::npos) << frame;
    EXPECT_EQ(frame.find("<b>"), std::string::npos) << frame;
    // No clients still writes the four (empty) lists; an empty body would be
    // the "Empty" marker instead.
    const std::string empty = ClientImportSelect(std::vector<Tax::ClientRec>{}).writeDataFrame();
    EXPECT_NE(empty.find(R"(id="clientNames" name="clientNames" value="[]")"), std::string::npos) << empty;
    EXPECT_EQ(empty.find("<div>Empty</div>"), std::string::npos) << empty;
}

TEST(ClientImportSelect, APostChoosesListedClientsInThePostedOrder)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> posted;
        std::vector<std::string> chosen;
    };
    // The chosen clients follow the posted array, so ["k3","k1"] gives k3 first although k1 is
    // listed before it. Ids and the action are compared with letter case. Anything but a
    // well-formed array chooses nobody, while an entry that is not a string ends the reading
    // there: in the last row k2 is kept and k1 is never reached.
    const std::vector<Case> cases = {
        {"two ticked", {{"action", "SelectClients"}, {"selectedFilenames", R"(["k3","k1"])"}}, {"k3", "k1"}},
        {"unknown and case-different ids skipped",
         {{"action", "SelectClients"}, {"selectedFilenames", R"(["K1","zz","k2"])"}},
         {"k2"}},
        {"cancel", {{"cancel", ""}}, {}},
        {"another action", {{"action", "selectclients"}, {"selectedFilenames", R"(["k1"])"}}, {}},
        {"not an array", {{"action", "SelectClients"}, {"selectedFilenames", R"({"k1":1})"}}, {}},
        {"malformed", {{"action", "SelectClients"}, {"selectedFilenames", R"(["k1")"}}, {}},
        {"a number stops the list", {{"action", "SelectClients"}, {"selectedFilenames", R"(["k2",5,"k1"])"}}, {"k2"}},
    };
    for (const Case& row : cases) {
        // Made anew for each row, so that a choice from one post cannot carry over into the next.
        ClientImportSelect select({Client("k1", "Adams", 0), Client("k2", "Baker", 0), Client("k3", "Carter", 0)});
        select.onPostForm(row.posted);
        std::vector<std::string> chosen;
        for (const Tax::ClientRec& client : select.getSelectedClients()) chosen.push_back(client.getFileName());
        EXPECT_EQ(chosen, row.chosen) << row.name;
    }
}

}  // namespace
