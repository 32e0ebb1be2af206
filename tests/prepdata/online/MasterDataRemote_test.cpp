// The master data and preferences kept by the online practice, against the
// fake practice service: code 5 as an empty list for the three lists only,
// composites that fail part-way, the guards that make no call, the ids a
// request carries, and the holder of the master information.
#include "prepdata/online/MasterDataRemote.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "online/prep/PrepApiClient.h"
#include "practice/records/RecordForms.h"
#include "prepdata/online/LocalDataRemote.h"
#include "tests/support/FakePracticeServer.h"

namespace {

using Tax::MasterDataRemote;
using Tax::PayStatusRec;
using Tax::ReturnStatusRec;
using TestSupport::PracticeFault;

// Builds a fault that makes the fake service answer one call with the given result code. Hand it
// to service.Fail together with the endpoint it should hit.
PracticeFault CodeFault(int code)
{
    PracticeFault fault;
    fault.kind = PracticeFault::Code;
    fault.code = code;
    return fault;
}

// Makes a stored row for either status kind. The kinds differ in the member that holds the id, so
// the caller names it; "Name" is shared.
Json::Value Status(const char* idName, int id, const char* name)
{
    Json::Value object(Json::objectValue);
    object[idName] = id;
    object["Name"] = name;
    return object;
}

// Each test gets its own service, client and store. The store works on tax year "2016", so rows
// seeded through WithData must go under that same year to be seen by it.
class RemoteMasterData : public ::testing::Test {
protected:
    void SetUp() override
    {
        service.SetCheckTokens(false);
        // Firm 4 and preparer 9. No sign-in runs here, so the ids are set by hand; later tests
        // look for exactly these two numbers in request bodies.
        client.setSessionIds(4, 9);
    }

    // Counts the recorded calls to one endpoint. The list is held in a local so that begin and end
    // belong to the same container, and the signed result of std::count is cast to compare cleanly
    // with unsigned literals.
    std::size_t Count(const std::string& endpoint) const
    {
        const auto endpoints = service.Endpoints();
        return static_cast<std::size_t>(std::count(endpoints.begin(), endpoints.end(), endpoint));
    }

    // Adds or overwrites rows by id and leaves other stored rows alone.
    // ReplaceAnswersFalseWhenItLosesADeleteOrAnAdd relies on that when it seeds 1 and 2 beside
    // rows that are already there.
    void SeedPayStatuses(std::initializer_list<int> ids)
    {
        service.WithData("2016", [&](auto& data) {
            for (int id : ids)
                data.payStatuses[id] = Status("PayStatusID", id, "Paid");
        });
    }

    // Declaration order matters: the client is built from the service's address and the store from
    // the client, so the service has to come first and the store last.
    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    PrepApiClient client{service.BaseAddress()};
    MasterDataRemote store{client, "2016", 2, "RemoteMasterData"};
};

TEST_F(RemoteMasterData, Code5IsAnEmptyListForStatusesAndPreparersOnly)
{
    struct ListCase {
        const char* endpoint;
        // The store's answer to a code-5 reply, and whether the list came back empty.
        std::function<bool(MasterDataRemote&, bool& emptied)> read;
        // Serves as both expectations: true means the call succeeds and the list is emptied, false
        // means the call fails and the list keeps its entries.
        bool answer;
    };
    const std::vector<ListCase> cases = {
        {"Firm/GetReturnStatusList",
         [](MasterDataRemote& s, bool& emptied) {
             // The list starts with an entry in every case, so an empty list afterwards can only
             // be the work of the call, and an untouched one is told apart from a cleared one.
             std::vector<ReturnStatusRec> list{ReturnStatusRec(3, "old")};
             const bool ok = s.GetReturnStatusList(list);
             emptied = list.empty();
             return ok;
         },
         true},
        {"Firm/GetPayStatusList",
         [](MasterDataRemote& s, bool& emptied) {
             std::vector<PayStatusRec> list{PayStatusRec(3, "old")};
             const bool ok = s.GetPayStatusList(list);
             emptied = list.empty();
             return ok;
         },
         true},
        {"Preparer/GetPreparerList",
         [](MasterDataRemote& s, bool& emptied) {
             std::vector<Tax::PreparerRec> list(1);
             const bool ok = s.GetPreparerList(list);
             emptied = list.empty();
             return ok;
         },
         true},
        {"Firm/GetFirmLocationList",
         [](MasterDataRemote& s, bool& emptied) {
             std::vector<Tax::FirmLocationRec> list(2);
             const bool ok = s.GetFirmLocationList(list);
             emptied = list.empty();
             return ok;
         },
         false},
        {"Preparer/GetInactivePreparerList",
         [](MasterDataRemote& s, bool& emptied) {
             std::vector<Tax::PreparerRec> list(2);
             const bool ok = s.GetInactivePreparerList(list);
             emptied = list.empty();
             return ok;
         },
         false},
    };
    for (const ListCase& c : cases) {
        service.Fail(c.endpoint, CodeFault(kPrepCodeEmptyList));
        bool emptied = false;
        EXPECT_EQ(c.answer, c.read(store, emptied)) << c.endpoint;
        EXPECT_EQ(c.answer, emptied) << c.endpoint << ": a failure leaves the list";
    }
    // Any other code fails every list and leaves it.
    service.Fail("Firm/GetReturnStatusList", CodeFault(6));
    std::vector<ReturnStatusRec> kept{ReturnStatusRec(3, "old")};
    EXPECT_FALSE(store.GetReturnStatusList(kept));
    EXPECT_EQ(1u, kept.size());
}

// Only -1 marks a record as new. Id 0 is an ordinary id here and must go to the update endpoint,
// so a test such as "id <= 0" in the store would break this.
TEST_F(RemoteMasterData, StatusIdMinusOneAddsAnyOtherIdUpdates)
{
    // Sets the id the service gives out at the next add; the store must write it back into the
    // caller's record.
    service.SetNextId(31);
    ReturnStatusRec added(-1, "Filed");
    ASSERT_TRUE(store.SaveReturnStatus(added));
    EXPECT_EQ(31, added.ReturnStatusID);
    EXPECT_EQ("Firm/AddReturnStatus", service.LastCall().endpoint);

    service.WithData("2016", [](auto& data) { data.returnStatuses[0] = Status("ReturnStatusID", 0, "Zero"); });
    ReturnStatusRec zero(0, "Renamed");
    ASSERT_TRUE(store.SaveReturnStatus(zero));
    EXPECT_EQ("Firm/UpdateReturnStatus", service.LastCall().endpoint);
    EXPECT_EQ(0, service.LastCall().body["ReturnStatusID"].asInt());

    PracticeFault notAnId;
    notAnId.kind = PracticeFault::NonIntegerId;
    service.Fail("Firm/AddPayStatus", notAnId);
    PayStatusRec pay(-1, "Paid");
    EXPECT_FALSE(store.SavePayStatus(pay)) << "an id that is no integer is no add";
    // The record keeps -1 after the failed add, so saving it again would still be an add and not
    // an update of a row that does not exist.
    EXPECT_EQ(-1, pay.PayStatusID);
}

TEST_F(RemoteMasterData, ReplaceAnswersFalseWhenItLosesADeleteOrAnAdd)
{
    SeedPayStatuses({1, 2});
    std::vector<PayStatusRec> none;
    // With nothing to add, the replace comes down to deleting what is stored, and that counts as
    // success.
    EXPECT_TRUE(store.ReplacePayStatusList(none));
    EXPECT_TRUE(service.WithData("2016", [](auto& data) { return data.payStatuses.empty(); }));

    // One add of three is refused: the others are stored with their ids.
    service.SetNextId(40);
    PracticeFault refused = CodeFault(7);
    PracticeFault passes;  // answered by the service after no delay: the first add goes through
    passes.kind = PracticeFault::Slow;
    // Faults for one endpoint are used up in the order queued, one per call. The first add takes
    // the harmless one, the second is refused, and the third finds none left and succeeds.
    service.Fail("Firm/AddPayStatus", passes);
    service.Fail("Firm/AddPayStatus", refused);
    // All three carry the same id 8 on purpose: ids that come in with the list play no part, since
    // each entry is added as a new row.
    std::vector<PayStatusRec> list{PayStatusRec(8, "A"), PayStatusRec(8, "B"), PayStatusRec(8, "C")};
    EXPECT_FALSE(store.ReplacePayStatusList(list));
    EXPECT_EQ(40, list[0].PayStatusID);
    // The refused entry shows -1, not its old 8, so the caller can see which one was not stored.
    // The refusal uses up no id: A gets 40 and C gets 41.
    EXPECT_EQ(-1, list[1].PayStatusID);
    EXPECT_EQ(41, list[2].PayStatusID);

    // A refused delete stops the replace before any add.
    SeedPayStatuses({1, 2});
    // Clears the record of earlier calls so that the counts below cover this replace alone.
    service.ClearCalls();
    // One queued fault refuses a single delete of the four. The remaining deletes still run, but
    // the adds do not, so a failed replace can leave fewer rows stored than before.
    service.Fail("Firm/DeletePayStatus", refused);
    EXPECT_FALSE(store.ReplacePayStatusList(list));
    EXPECT_EQ(0u, Count("Firm/AddPayStatus"));
    EXPECT_EQ(4u, Count("Firm/DeletePayStatus")) << "every delete is tried: 1, 2, 40 and 41";
}

TEST_F(RemoteMasterData, GuardsMakeNoCall)
{
    Tax::PreparerRec preparer;
    Tax::FirmLocationRec location;
    Tax::FirmRec firm;
    // A value other than zero, to show that the refused GetUserPrepKey leaves the caller's key as
    // it was.
    int key = 5;
    std::vector<Tax::ClientAttachmentRec> attachments;
    EXPECT_FALSE(store.GetPreparer(0, preparer));
    EXPECT_FALSE(store.GetFirmLocation(0, location));
    // Neither attachment key yields a usable client: this path holds no client id, and the next
    // key holds 0.
    EXPECT_FALSE(store.GetClientAttachmentList("/home/lee/Client Data/Lee.qx6", attachments));
    EXPECT_FALSE(store.SaveClientAttachmentList("Online Storage - Client ID 0", attachments));
    EXPECT_FALSE(store.SaveFirm(firm));
    EXPECT_FALSE(store.FindPreparerByFullName("Lee Preparer", preparer));
    EXPECT_FALSE(store.GetUserPrepKey("lee", key));
    EXPECT_EQ(5, key);
    EXPECT_FALSE(store.SetUserPrepKey("lee", 2));
    EXPECT_FALSE(store.SetClientDataLogsEnabled(true));
    EXPECT_FALSE(store.GetClientDataLogsEnabled());
    EXPECT_EQ(0u, service.CallCount());

    Tax::PreparerSecurityRec security;
    // The answer is ignored; what matters is that id 0, which GetPreparer turns away, does reach
    // the service here.
    store.GetPreparerSecurity(0, security);
    EXPECT_EQ(1u, service.CallCount()) << "the security read has no guard";
}

TEST_F(RemoteMasterData, RequestsCarryTheRecordsOwnIds)
{
    service.WithData("2016", [](auto& data) {
        Json::Value seven(Json::objectValue);
        seven["PreparerID"] = 7;
        data.preparers[7] = seven;
    });
    Tax::PreparerRec preparer;
    // Three different ids are in play: 7 in the record, 5 as the argument and 9 in the session. A
    // 7 in the request can therefore only have come from the record.
    preparer.PreparerID = 7;
    preparer.LastName = "Ames";
    ASSERT_TRUE(store.UpdatePreparer(5, preparer));
    EXPECT_EQ(7, service.LastCall().body["PreparerID"].asInt()) << "the record's id, not the argument or the session's";
    EXPECT_EQ(4, service.LastCall().body["FirmID"].asInt());

    Tax::PreparerRec read;
    ASSERT_TRUE(store.GetPreparer(7, read));
    EXPECT_EQ(7, service.LastCall().body["PreparerID"].asInt());
    EXPECT_EQ("Ames", read.LastName);

    EXPECT_TRUE(store.SetPriorYearImported(false));
    EXPECT_EQ("Firm/ImportedPriorYear", service.LastCall().endpoint);
    // Two members leave no room for the flag, so the false passed in is not sent.
    EXPECT_EQ(2u, service.LastCall().body.size()) << "the ids alone";
}

TEST_F(RemoteMasterData, PreparersAreAddedWithSecurityAndOnlyEverMarkedInactive)
{
    service.SetNextId(12);
    Tax::PreparerRec preparer;
    preparer.FullName = "Lee Ames";
    // Adding takes more than one request: the new id from the add is used for the security record
    // that follows, which is saved as active. That is why the last call is the security save with
    // id 12.
    ASSERT_TRUE(store.AddPreparer(preparer));
    EXPECT_EQ(12, preparer.PreparerID);
    EXPECT_EQ("Preparer/SavePreparerSecurityNew", service.LastCall().endpoint);
    EXPECT_EQ(12, service.LastCall().body["PreparerID"].asInt());
    EXPECT_TRUE(service.LastCall().body["Active"].asBool());

    // Deleting reads the preparer's security record and saves it back as inactive. The preparer
    // stays stored and turns up in the inactive list, name included.
    ASSERT_TRUE(store.DeletePreparer(12));
    std::vector<Tax::PreparerRec> inactive;
    ASSERT_TRUE(store.GetInactivePreparerList(inactive));
    ASSERT_EQ(1u, inactive.size());
    EXPECT_EQ("Lee Ames", inactive[0].FullName);
    std::vector<Tax::PreparerRec> active;
    EXPECT_TRUE(store.GetPreparerList(active)) << "none active: code 5";
    EXPECT_TRUE(active.empty());

    // Preparer 12 is inactive at this point, so the toggle makes it active again.
    ASSERT_TRUE(store.TogglePreparerActive(12));
    ASSERT_TRUE(store.GetPreparerList(active));
    EXPECT_EQ(1u, active.size());

    service.Fail("Preparer/GetPreparerSecurityNew", CodeFault(4));
    EXPECT_FALSE(store.DeletePreparer(12));
    EXPECT_EQ("Preparer/GetPreparerSecurityNew", service.LastCall().endpoint) << "no save after a failed read";
}

// Stored text that is not a number above zero means nobody holds the master information. That is a
// successful read with an empty holder, not a failure.
TEST_F(RemoteMasterData, HolderOfTheMasterInformationIsAPreparerIdAboveZero)
{
    const struct {
        const char* stored;
        // A holder is handed back exactly as stored: " 12" passes the number check and keeps its
        // leading blank.
        const char* answer;
    } cases[] = {{"", ""}, {"0", ""}, {"-3", ""}, {"abc", ""}, {"12", "12"}, {" 12", " 12"}};
    for (const auto& c : cases) {
        service.WithData("2016", [&](auto& data) { data.firmPreferences["OpenedBy"] = c.stored; });
        // Starts with text so that an empty answer proves the holder was overwritten.
        Tax::xstring holder = "before";
        ASSERT_TRUE(store.GetOpenedBy(holder)) << c.stored;
        EXPECT_EQ(c.answer, std::string(holder)) << c.stored;
    }

    ASSERT_TRUE(store.SetOpenedBy("9"));
    EXPECT_EQ("9", service.WithData("2016", [](auto& data) { return data.firmPreferences["OpenedBy"].asString(); }));

    // Setting the holder reads the preferences before it saves them. Only the save is made to fail
    // here, so the read succeeds and the false comes from the second step.
    service.Fail("Firm/SaveFirmPreferences", CodeFault(3));
    EXPECT_FALSE(store.SetOpenedBy("")) << "a failed save after the read";
    service.Fail("Firm/GetFirmPreferences", CodeFault(3));
    Tax::xstring kept = "kept";
    EXPECT_FALSE(store.GetOpenedBy(kept));
    EXPECT_EQ("kept", std::string(kept));
}

// The current preparer comes from the client's session without a request. Setting it succeeds only
// when the key equals the session's preparer: -1 matches a client with no ids set, where 9 is
// refused, and 9 matches the fixture's session.
TEST_F(RemoteMasterData, CurrentPreparerIsTheSessions)
{
    PrepApiClient nobody(service.BaseAddress());
    MasterDataRemote unsigned_(nobody, "2016", 1, "t");
    int key = 0;
    EXPECT_TRUE(unsigned_.GetCurrentPrepKey(key));
    EXPECT_EQ(-1, key);
    EXPECT_TRUE(unsigned_.SetCurrentPrepKey(-1));
    EXPECT_FALSE(unsigned_.SetCurrentPrepKey(9));
    EXPECT_TRUE(store.SetCurrentPrepKey(9));
    EXPECT_EQ(0u, service.CallCount());
}

TEST_F(RemoteMasterData, AttachmentListsGoByTheClientIdOfTheKey)
{
    std::vector<Tax::ClientAttachmentRec> list(1);
    list[0].Name = "W-2 scan";
    list[0].FileName = "w2.pdf";
    ASSERT_TRUE(store.SaveClientAttachmentList("Online Storage - Client ID 42", list));
    EXPECT_EQ(42, service.LastCall().body["ClientID"].asInt());

    std::vector<Tax::ClientAttachmentRec> read;
    ASSERT_TRUE(store.GetClientAttachmentList("/home/lee/Client Data/Online Storage - Client ID 42.qx6", read));
    EXPECT_EQ(list, read) << "a fetched copy names the same client";

    ASSERT_TRUE(store.SaveClientAttachmentList("Online Storage - Client ID 42", {}));
    // Checked apart from the size because a JSON null also has size 0; an emptied list must go out
    // as a real array.
    EXPECT_TRUE(service.LastCall().body["Attachments"].isArray());
    EXPECT_EQ(0u, service.LastCall().body["Attachments"].size());
    // Filled beforehand, so the empty result for client 43, which has nothing stored, shows that
    // the read clears old entries.
    read = list;
    ASSERT_TRUE(store.GetClientAttachmentList("Online Storage - Client ID 43", read));
    EXPECT_TRUE(read.empty()) << "a reply without the member is an empty list";
}

TEST_F(RemoteMasterData, PreferencesNeedAPreparerInTheSession)
{
    PrepApiClient nobody(service.BaseAddress());
    Tax::LocalDataRemote without(nobody, "2016", 2, "t");
    Tax::ClientMgrPrefsRec clientManager;
    Tax::PrepPrefsRec prep;
    EXPECT_FALSE(without.GetClientMgrPrefs(clientManager));
    EXPECT_FALSE(without.SaveClientMgrPrefs(clientManager));
    EXPECT_FALSE(without.GetPrepPrefs(prep));
    EXPECT_FALSE(without.SavePrepPrefs(prep));
    EXPECT_EQ(0u, service.CallCount());

    // This store has a preparer in its session, so the two refusals below cannot be put down to a
    // missing one.
    Tax::LocalDataRemote with(client, "2016", 2, "t");
    Tax::ApptMgrPrefsRec appointments;
    EXPECT_FALSE(with.GetApptMgrPrefs(appointments));
    EXPECT_FALSE(with.SaveApptMgrPrefs(appointments));
    EXPECT_EQ(0u, service.CallCount()) << "appointment preferences are not kept online";

    Json::Value expected(Json::objectValue);
    // The record's own JSON form serves as the expected body, so the check follows the record when
    // members are added to it.
    expected << prep;
    ASSERT_TRUE(with.SavePrepPrefs(prep));
    const Json::Value sent = service.LastCall().body;
    EXPECT_EQ("Preparer/SavePreparerPreferences", service.LastCall().endpoint);
    EXPECT_EQ(9, sent["PreparerID"].asInt());
    // Goes over the record's members only, because the body also carries ids such as PreparerID
    // and would not equal the record as a whole.
    for (const std::string& name : expected.getMemberNames())
        EXPECT_EQ(expected[name].toStyledString(), sent[name].toStyledString()) << name << ": the record's members flat in the body";
    Tax::PrepPrefsRec back;
    ASSERT_TRUE(with.GetPrepPrefs(back));
    EXPECT_EQ(prep, back);

    service.Fail("Preparer/GetClientManager", CodeFault(4));
    EXPECT_FALSE(with.GetClientMgrPrefs(clientManager));
}

}  // namespace
