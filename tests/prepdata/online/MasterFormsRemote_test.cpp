// The master forms kept by the online practice, against the fake practice
// service: the default group made by a module save, what travels as Base64,
// deletes as empty saves, and the cache scope that turns a run over every
// master form into one list request.
#include "prepdata/online/MasterFormsRemote.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modules/masterforms/MasterForms.h"
#include "online/prep/PrepApiClient.h"
#include "prepdata/online/PracticeApi.h"
#include "tests/support/FakeAppServices.h"
#include "tests/support/FakePracticeServer.h"

namespace {

using Tax::MasterFormGroup;
using Tax::MasterFormsFlags;
using Tax::MasterFormsRemote;
using Tax::MasterFormsRemoteCache;
using TestSupport::PracticeFault;
using Bytes = Tax::MasterFormsMan::Bytes;

constexpr int k1040 = 1;
constexpr int k1120S = 2;

// Copies the characters one for one and adds no terminator, so B("map") is three bytes, the same
// three that "bWFw" decodes to.
Bytes B(const std::string& text)
{
    return {text.begin(), text.end()};
}

// Each test gets its own fake service, a client pointed at it and a store for the year 2016 over
// that client. The tests check both what a call answers and which endpoints the service recorded
// for it.
class RemoteMasterForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        service.SetCheckTokens(false);
        // The first id is the firm and the second the preparer. The first test finds them again as
        // FirmID 4 and PreparerID 9 in the body of a call.
        client.setSessionIds(4, 9);
    }

    // Puts a default group with the given forms on the service; its id.
    int SeedGroup(int returnType, const std::vector<std::string>& forms)
    {
        return service.WithData("2016", [&](auto& data) {
            // The id follows from the return type: 51 for a 1040 and 52 for an 1120S. Groups
            // seeded for the two types therefore cannot overwrite each other.
            const int id = 50 + returnType;
            Json::Value group(Json::objectValue);
            group["MasterFormGroupID"] = id;
            group["ProductType"] = returnType;
            group["IsDefault"] = true;
            group["ReviewMasterForms"] = true;
            data.groups[id] = group;
            for (const std::string& name : forms) {
                Json::Value form(Json::objectValue);
                form["FormData"] = "ZGF0YQ==";  // "data"
                form["FormMap"] = "bWFw";      // "map"
                // Forms are kept under the group's id and then under their name. A form seeded
                // here is found through the default group of its return type.
                data.masterForms[id][name] = form;
            }
            return id;
        });
    }

    // Compares whole endpoint names, so a call to Firm/GetMasterFormDataList is not counted as one
    // to Firm/GetMasterFormData. Tests that want the calls of one step alone use ClearCalls before
    // it.
    std::size_t Count(const std::string& endpoint) const
    {
        const auto endpoints = service.Endpoints();
        return static_cast<std::size_t>(std::count(endpoints.begin(), endpoints.end(), endpoint));
    }

    TestSupport::FakeAppServices app;
    TestSupport::FakePracticeServer service;
    TestSupport::TrustFakeServers trust;
    // Members are built in the order they are declared. The service must stand before the client,
    // which takes its address, and the client before the store, which is made over it.
    PrepApiClient client{service.BaseAddress()};
    MasterFormsRemote store{client, "2016", 2, "RemoteMasterForms"};
};

TEST_F(RemoteMasterForms, WithoutADefaultGroupOnlyFlagsAndModuleSavesMakeOne)
{
    MasterFormsFlags flags;
    flags.ReviewMasterForms = true;
    // The read gets a copy, so comparing it with flags afterwards shows whether the failed call
    // wrote into its output.
    MasterFormsFlags read = flags;
    EXPECT_FALSE(store.GetMasterFormsFlags(k1040, read));
    EXPECT_EQ(flags, read) << "left as given";
    EXPECT_FALSE(store.SaveMasterFormData(k1040, "USWPREPMASTERLET", B("data"), B("map")));
    EXPECT_EQ(0u, Count("Firm/SaveMasterFormData")) << "no group, no save";
    EXPECT_EQ(0u, Count("Firm/AddMasterFormGroup"));

    flags.MasterChargeByFormWarning = false;
    ASSERT_TRUE(store.SaveMasterFormsFlags(k1040, flags));
    const auto calls = service.Calls();
    // The added group is looked up among all recorded calls because it is not the last one. Saving
    // flags without a group takes two steps, first the add and then an update that carries the
    // flags.
    const auto add = std::find_if(calls.begin(), calls.end(),
                                  [](const auto& call) { return call.endpoint == "Firm/AddMasterFormGroup"; });
    ASSERT_NE(calls.end(), add);
    EXPECT_EQ("", add->body["Name"].asString());
    EXPECT_TRUE(add->body["IsDefault"].asBool());
    EXPECT_EQ(k1040, add->body["ProductType"].asInt());
    EXPECT_EQ("Firm/UpdateMasterFormGroup", service.LastCall().endpoint);
    EXPECT_FALSE(service.LastCall().body["MasterChargeByFormWarning"].asBool());
    EXPECT_EQ(9, service.LastCall().body["PreparerID"].asInt()) << "the session's ids go with every call";
    EXPECT_EQ(4, service.LastCall().body["FirmID"].asInt());

    MasterFormsFlags back;
    // A second store object reads the flags back, so they cannot come from anything the first
    // object might have kept.
    ASSERT_TRUE(MasterFormsRemote(client, "2016", 1, "t").GetMasterFormsFlags(k1040, back));
    EXPECT_EQ(flags, back);
}

TEST_F(RemoteMasterForms, ModuleSaveMakesTheGroupTheFormSaveNeeds)
{
    // The module save has to come first. It makes the default group, and a form save without one
    // answers false and sends nothing, as the test above shows.
    ASSERT_TRUE(store.SaveMasterModuleData(k1040, B("FEDERAL 2016.1 ACTIVE"), B("modmap")));
    ASSERT_TRUE(store.SaveMasterFormData(k1040, "USWPREPMASTERLET", B("letter\0bytes"), B("map")));
    EXPECT_EQ(Json::Value("bWFw"), service.LastCall().body["FormMap"]) << "bytes travel as Base64";

    Bytes data;
    Bytes map;
    ASSERT_TRUE(store.GetMasterFormData(k1040, "USWPREPMASTERLET", data, map));
    EXPECT_EQ(B("letter\0bytes"), data);
    EXPECT_EQ(B("map"), map);
    ASSERT_TRUE(store.GetMasterModuleData(k1040, data, map));
    EXPECT_EQ(B("FEDERAL 2016.1 ACTIVE"), data);

    EXPECT_TRUE(store.DeleteMasterFormData(k1040, "USWPREPMASTERLET"));
    EXPECT_EQ("", service.LastCall().body["FormData"].asString()) << "a delete saves empty bytes";
    // The delete sent a save with empty FormData, so a form counts as existing only while it has
    // bytes.
    EXPECT_FALSE(store.MasterFormDataExists(k1040, "USWPREPMASTERLET"));
}

TEST_F(RemoteMasterForms, ModuleSaveFailsWhenItsGroupCannotBeMade)
{
    PracticeFault refuse;
    refuse.kind = PracticeFault::Code;
    refuse.code = 12;
    // The add is answered with code 12, which leaves the module save without a group id. It must
    // stop there and report failure instead of going on to send the module data.
    service.Fail("Firm/AddMasterFormGroup", refuse);
    EXPECT_FALSE(store.SaveMasterModuleData(k1040, B("FEDERAL"), B("map")));
    EXPECT_EQ(0u, Count("Firm/SaveMasterFormGroupModuleData")) << "nothing goes to group -1";
}

TEST_F(RemoteMasterForms, ScopeServesEveryFormOfAReturnTypeFromOneList)
{
    // The service holds every 1120S master form but the K-1 letter.
    std::vector<std::string> held = MasterForms::Names(k1120S);
    held.erase(std::remove(held.begin(), held.end(), "USWPREPMASTERK1LET"), held.end());
    ASSERT_FALSE(held.empty());
    SeedGroup(k1120S, held);

    // The scope must be alive before the hint is given, since a hint without a scope loads
    // nothing. The hint then costs two requests, one for the default group and one for the list of
    // its forms.
    MasterFormsRemoteCache scope;
    MasterFormsRemoteCache::CacheAllMasterFormsHint(client, k1120S);
    EXPECT_EQ(1u, Count("Firm/GetMasterFormDataList"));
    EXPECT_EQ(1u, Count("Firm/GetDefaultMasterFormGroup"));
    service.ClearCalls();

    Bytes data;
    Bytes map;
    for (const std::string& name : held) {
        ASSERT_TRUE(store.GetMasterFormData(k1120S, name, data, map)) << name;
        EXPECT_EQ(B("data"), data);
    }
    // The scope remembers absence too. The K-1 letter was not in the list, so both the read and
    // the existence check answer false without asking the service.
    EXPECT_FALSE(store.GetMasterFormData(k1120S, "USWPREPMASTERK1LET", data, map));
    EXPECT_FALSE(store.MasterFormDataExists(k1120S, "USWPREPMASTERK1LET"));
    EXPECT_EQ(0u, service.CallCount()) << "every read came from the scope";

    MasterFormsRemoteCache::CacheAllMasterFormsHint(client, k1120S);
    EXPECT_EQ(0u, service.CallCount()) << "every name is cached already";

    // The delete is the one call made here. The group id comes from the scope, and the existence
    // check after it is answered from the scope's updated entry.
    EXPECT_TRUE(store.DeleteMasterFormData(k1120S, held.front()));
    EXPECT_FALSE(store.MasterFormDataExists(k1120S, held.front()));
    EXPECT_EQ(1u, service.CallCount()) << "the scope sees its own save";
}

TEST_F(RemoteMasterForms, NestedScopesShareTheOuterCache)
{
    SeedGroup(k1040, {"USWPREPMASTERINV"});
    Bytes data;
    Bytes map;
    {
        MasterFormsRemoteCache outer;
        {
            // The inner scope joins the cache that the outer one opened, and its end leaves that
            // cache in place. The cache goes when the outer scope ends, after which the same read
            // needs two requests again.
            MasterFormsRemoteCache inner;
            ASSERT_TRUE(store.GetMasterFormData(k1040, "USWPREPMASTERINV", data, map));
        }
        EXPECT_TRUE(MasterFormsRemoteCache::IsActive());
        service.ClearCalls();
        ASSERT_TRUE(store.GetMasterFormData(k1040, "USWPREPMASTERINV", data, map));
        EXPECT_EQ(0u, service.CallCount()) << "the inner scope's read stays cached";
    }
    EXPECT_FALSE(MasterFormsRemoteCache::IsActive());
    ASSERT_TRUE(store.GetMasterFormData(k1040, "USWPREPMASTERINV", data, map));
    EXPECT_EQ(2u, service.CallCount()) << "group and form asked again";
}

TEST_F(RemoteMasterForms, HintDoesNothingForALocalPracticeOrWithoutAScope)
{
    SeedGroup(k1040, {"USWPREPMASTERINV"});
    // The hint without a client argument uses the client installed here and follows the practice's
    // online flag. The form with a client argument is given its client directly.
    Tax::SetPracticeApiClient(&client);
    app.SetPrepOnline(false);
    {
        MasterFormsRemoteCache scope;
        MasterFormsRemoteCache::CacheAllMasterFormsHint(k1040);
    }
    MasterFormsRemoteCache::CacheAllMasterFormsHint(client, k1040);
    EXPECT_EQ(0u, service.CallCount());

    app.SetPrepOnline(true);
    {
        MasterFormsRemoteCache scope;
        MasterFormsRemoteCache::CacheAllMasterFormsHint(k1040);
    }
    EXPECT_EQ(1u, Count("Firm/GetMasterFormDataList"));
    // The installed pointer refers to a member of this fixture, so it is taken back before that
    // client is destroyed.
    Tax::SetPracticeApiClient(nullptr);
}

TEST_F(RemoteMasterForms, ReplyThatIsNotBase64FailsTheRead)
{
    const int group = SeedGroup(k1040, {});
    service.WithData("2016", [&](auto& data) {
        Json::Value form(Json::objectValue);
        // The asterisk is outside the Base64 alphabet, while the map beside it is valid. One field
        // that cannot be decoded is enough to fail the whole read, and the caller's data stays as
        // it was.
        form["FormData"] = "not*base64";
        form["FormMap"] = "bWFw";
        data.masterForms[group]["USWPREPMASTERINV"] = form;
    });
    Bytes data = B("kept");
    Bytes map;
    EXPECT_FALSE(store.GetMasterFormData(k1040, "USWPREPMASTERINV", data, map));
    EXPECT_EQ(B("kept"), data);
}

}  // namespace

namespace {

// A practice without a default group for a type: within a scope the
// service is asked for it once, not once per form read; a group made in the
// scope is found again at once.
TEST_F(RemoteMasterForms, AMissingGroupIsAskedOncePerScope)
{
    {
        MasterFormsRemoteCache scope;
        Bytes data;
        Bytes map;
        for (const std::string& name : MasterForms::Names(k1040))
            EXPECT_FALSE(store.GetMasterFormData(k1040, name, data, map)) << name;
        Tax::MasterFormsFlags flags;
        EXPECT_FALSE(store.GetMasterFormsFlags(k1040, flags));
        // One lookup covers all the form reads and the flags read together, because the scope
        // keeps the answer that there is no group. Without a group no form request is sent either.
        EXPECT_EQ(1u, Count("Firm/GetDefaultMasterFormGroup"));
        EXPECT_EQ(0u, Count("Firm/GetMasterFormData"));

        // This save adds a default group and must replace the remembered absence. Otherwise the
        // flags read after it would still answer false until the scope ended.
        EXPECT_TRUE(store.SaveMasterFormsFlags(k1040, Tax::MasterFormsFlags{}));
        service.ClearCalls();
        EXPECT_TRUE(store.GetMasterFormsFlags(k1040, flags)) << "the group added in the scope";
        EXPECT_EQ(0u, Count("Firm/GetDefaultMasterFormGroup"));
    }
    service.ClearCalls();
    Tax::MasterFormsFlags flags;
    EXPECT_TRUE(store.GetMasterFormsFlags(k1040, flags)) << "outside a scope the service is asked again";
    EXPECT_EQ(1u, Count("Firm/GetDefaultMasterFormGroup"));
}

}  // namespace
