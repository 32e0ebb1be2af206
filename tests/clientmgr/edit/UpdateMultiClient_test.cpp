// The bulk status update: the posted choices checked against the page's
// lists, every client updated only when its return opened, took the values
// and was saved, the failures named, and a new empty return at the end.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "clientmgr/edit/UpdateMultiClient.h"

namespace {

using ClientEdit::UpdateMultiClient;

// Models one open return at a time. OpenClient names it and empties pending, the setters fill
// pending, and SaveReturn copies pending into saved under the open key. Values set without a
// successful save therefore never appear in saved.
class FakeReturns : public ClientEdit::IBulkUpdateServices {
public:
    std::set<std::string> unopenable;
    std::set<std::string> unsavable;
    // Affects the return statuses alone; the preparers and pay statuses can still be read, so one
    // unreadable list is enough to test that case.
    bool listsReadable = true;
    std::string open;
    std::map<std::string, std::map<std::string, std::string>> saved;
    std::map<std::string, std::string> pending;
    int newReturns = 0;

    std::optional<std::vector<ClientEdit::ListEntry>> Preparers() override
    {
        return std::vector<ClientEdit::ListEntry>{{1, "Ann B. Preparer"}, {2, "Bob C. Preparer"}};
    }
    std::optional<std::vector<ClientEdit::ListEntry>> ReturnStatuses() override
    {
        if (!listsReadable) return std::nullopt;
        return std::vector<ClientEdit::ListEntry>{{1, "New Return"}, {4, "Complete"}};
    }
    std::optional<std::vector<ClientEdit::ListEntry>> PayStatuses() override
    {
        return std::vector<ClientEdit::ListEntry>{{1, "Not Paid"}, {2, "Paid"}};
    }
    bool OpenClient(const std::string& key) override
    {
        // Recorded before the open can fail, so an attempt that did not succeed counts too.
        if (!batch) opensAsking.push_back(key);
        // Leaves open and pending as the previous client had them, so a save after a failed open
        // would be booked to that earlier client.
        if (unopenable.count(key) != 0) return false;
        open = key;
        pending.clear();
        return true;
    }
    bool SetFieldText(const std::string& name, const std::string& text) override
    {
        pending[name] = text;
        return true;
    }
    bool TransferPrepData(int prepKey) override
    {
        // Kept beside the text fields under a key of its own, so one map comparison covers the
        // preparer as well.
        pending["PREPKEY"] = std::to_string(prepKey);
        return true;
    }
    bool SaveReturn() override
    {
        if (unsavable.count(open) != 0) return false;
        saved[open] = pending;
        return true;
    }
    void NewReturn() override
    {
        ++newReturns;
        if (batch) ++newReturnsInBatch;
    }
    void SetBatchOperation(bool on) override { batch = on; }

    // Opens made while the user could still be asked; new returns made before
    // the flag was cleared.
    std::vector<std::string> opensAsking;
    int newReturnsInBatch = 0;
    bool batch = false;
};

TEST(UpdateMultiClientPost, NothingTickedOrAChoiceNotListedRunsNothing)
{
    FakeReturns returns;
    UpdateMultiClient update;
    // Has to come first: it reads the lists that the posted choices are checked against.
    update.GetClients(returns, {"a", "b"});
    struct Case {
        const char* name;
        std::map<std::string, std::string> posted;
        const char* refusal;
    };
    // The tick decides: a status posted without its tick counts as nothing chosen, and a tick
    // without a value is refused. Preparers are posted by name, not by id. All cases run on the
    // same object in this order, so the last one, Bob, sets the preparer read after the loop.
    const std::vector<Case> cases = {
        {"nothing ticked", {{"returnStatus", "4"}}, ClientEdit::kNothingChosenText},
        {"return status listed", {{"retStatusCB", "on"}, {"returnStatus", "4"}}, nullptr},
        {"tick and key in another case", {{"RETSTATUSCB", "On"}, {"ReturnStatus", "1"}}, nullptr},
        {"return status not listed", {{"retStatusCB", "on"}, {"returnStatus", "7"}}, ClientEdit::kPostedChoiceUnknownText},
        {"pay status missing", {{"payStatusCB", "on"}}, ClientEdit::kPostedChoiceUnknownText},
        {"preparer not listed", {{"prepCB", "on"}, {"preparer", "Eve"}}, ClientEdit::kPostedChoiceUnknownText},
        {"preparer listed", {{"prepCB", "on"}, {"preparer", "Bob C. Preparer"}}, nullptr},
    };
    for (const Case& c : cases) {
        const auto refused = update.onPostForm(c.posted);
        if (c.refusal == nullptr)
            EXPECT_FALSE(refused) << c.name;
        else
            EXPECT_EQ(refused.value_or(""), c.refusal) << c.name;
    }
    // Bob C. Preparer was translated to his id in the list.
    EXPECT_EQ(update.prepKey(), 2);
}

TEST(UpdateMultiClientRun, OnlyTheTickedValueIsWrittenAndEveryClientSaved)
{
    FakeReturns returns;
    UpdateMultiClient update;
    update.GetClients(returns, {"a", "b", "c"});
    // The pay status is a listed value but its tick is absent, so it must not reach any client.
    ASSERT_FALSE(update.onPostForm({{"retStatusCB", "on"}, {"returnStatus", "4"}, {"payStatus", "2"}}));
    EXPECT_TRUE(update.UpdateClients(returns).empty());
    ASSERT_EQ(returns.saved.size(), 3u);
    for (const auto& [key, fields] : returns.saved)
        EXPECT_EQ(fields, (std::map<std::string, std::string>{{"ClientStatus", "4"}})) << key;
    // One new return for the whole run, not one for each of the three clients.
    EXPECT_EQ(returns.newReturns, 1);
    EXPECT_EQ(UpdateMultiClient::FailureText({}), "");
    // The clients' returns are opened with nobody to ask; the flag is
    // cleared before the new empty return.
    EXPECT_TRUE(returns.opensAsking.empty());
    EXPECT_FALSE(returns.batch);
    EXPECT_EQ(returns.newReturnsInBatch, 0);
}

TEST(UpdateMultiClientRun, AClientThatDidNotOpenOrSaveIsNamedAndTheOthersStillUpdated)
{
    FakeReturns returns;
    returns.unopenable = {"b"};
    returns.unsavable = {"c"};
    UpdateMultiClient update;
    update.GetClients(returns, {"a", "b", "c", "d"});
    // Two ticks in one post: both values go to each client before its save.
    ASSERT_FALSE(update.onPostForm({{"payStatusCB", "on"}, {"payStatus", "2"}, {"prepCB", "on"}, {"preparer", "Ann B. Preparer"}}));
    const std::vector<std::string> failed = update.UpdateClients(returns);
    // Both kinds of failure are reported alike, in the order of the client list.
    EXPECT_EQ(failed, (std::vector<std::string>{"b", "c"})) << "a save that failed is no update";
    EXPECT_EQ(returns.saved.count("a"), 1u);
    EXPECT_EQ(returns.saved.count("d"), 1u);
    // This client comes after both failures, and it still holds exactly its own two values.
    EXPECT_EQ(returns.saved["d"], (std::map<std::string, std::string>{{"ClientPayStatus", "2"}, {"PREPKEY", "1"}}));
    EXPECT_EQ(returns.newReturns, 1);
    // A blank line follows the text, then one key on each line with no line break at the end.
    EXPECT_EQ(UpdateMultiClient::FailureText(failed), std::string(ClientEdit::kSomeNotUpdatedText) + "\n\nb\nc");
}

TEST(UpdateMultiClientRun, ListsThatCannotBeReadKeepNoClients)
{
    FakeReturns returns;
    returns.listsReadable = false;
    UpdateMultiClient update;
    update.GetClients(returns, {"a"});
    // When a list cannot be read, the selected clients are dropped, so the run below has nothing
    // to open or save and reports no failure.
    EXPECT_TRUE(update.clientKeys().empty());
    EXPECT_EQ(update.dataFrameDocument().find("preparers"), std::string::npos) << "a page without lists";
    EXPECT_TRUE(update.UpdateClients(returns).empty());
    EXPECT_TRUE(returns.saved.empty());
    EXPECT_EQ(returns.newReturns, 1) << "a new empty return whatever happened";
}

}  // namespace
