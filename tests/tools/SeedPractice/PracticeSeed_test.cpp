// The seed tool's library over a private data folder: what a description
// writes, read back through the stores, and the descriptions it refuses.
#include "tests/tools/SeedPractice/PracticeSeed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/passwords/PasswordHash.h"
#include "document/passwords/ProgramPassword.h"
#include "foundation/misc/Misc.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/PreparerRecords.h"
#include "practice/records/StatusRecords.h"
#include "practice/records/UserRights.h"
#include "practice/records/ClientRec.h"
#include "prepdata/clients/ClientListDataLocal.h"
#include "prepdata/master/MasterDataLocal.h"
#include "tests/prepdata/support/PrepDataTest.h"

namespace {

using PracticeSeed = PrepDataTest::PrepDataFolder;

TEST_F(PracticeSeed, WritesThePracticeThroughItsStores)
{
    // No module host is needed because the description names no master forms.
    const std::string error = SeedPractice::Seed(R"({
        "security": {"type": 2, "programPassword": "Ledger42"},
        "firmOptions": {"Print1040": 1, "CountViewLogs": 3},
        "preparers": [{"FullName": "Other Preparer"},
                      {"FullName": "Test Preparer", "PTIN": "P01234567", "current": true}],
        "users": [{"username": "anna", "password": "pw1", "admin": true}, {"username": "bob", "password": "pw2"}],
        "returnStatuses": ["New Return", "Complete"]
    })",
                                                 nullptr);
    ASSERT_EQ(error, "");

    // Opened after Seed has returned and closed its own store, so the values below come from what
    // was kept and not from the seeding store's memory.
    Tax::MasterDataLocal store(1, "PracticeSeedTest", false);
    Tax::MasterPrefsRec prefs;
    ASSERT_TRUE(store.GetMasterPrefs(prefs));
    EXPECT_EQ(prefs.securityType, 2);
    EXPECT_TRUE(Tax::PasswordHash::IsWellFormed(prefs.programPassword)) << "never in the clear";
    // Seeded as "Ledger42" and matched as "ledger42": letter case does not count. The same goes
    // for "pw1" and "PW1" below.
    EXPECT_TRUE(Tax::ProgramPassword::Matches(prefs.programPassword, "ledger42"));
    EXPECT_EQ(prefs.Print1040, 1);
    EXPECT_EQ(prefs.CountViewLogs, 3);
    EXPECT_EQ(prefs.NYAutoCalcUseTax, 1) << "what the description leaves out keeps its default";
    EXPECT_EQ(prefs.NextInvoice, 1000);

    // The preparer marked as current is the second in the list, so taking the first one by mistake
    // would show in the name below.
    int current = -1;
    ASSERT_TRUE(store.GetCurrentPrepKey(current));
    Tax::PreparerRec preparer;
    ASSERT_TRUE(store.GetPreparer(current, preparer));
    EXPECT_EQ(preparer.FullName, "Test Preparer");
    EXPECT_EQ(preparer.PTIN, "P01234567");

    Tax::LocalUserRec anna;
    ASSERT_TRUE(store.FindUser("anna", anna));
    EXPECT_TRUE(anna.userRights.IsAdmin);
    EXPECT_TRUE(Tax::ProgramPassword::Matches(anna.password, "PW1"));
    EXPECT_FALSE(Tax::ProgramPassword::IsClear(anna.password));
    Tax::LocalUserRec bob;
    ASSERT_TRUE(store.FindUser("bob", bob));
    EXPECT_EQ(bob.userRights, Tax::PrepUserRights{}) << "default rights";

    std::vector<Tax::ReturnStatusRec> statuses;
    ASSERT_TRUE(store.GetReturnStatusList(statuses));
    // Exactly the two names given, which shows that the list was replaced and not added to.
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[1].Name, "Complete");
    // The setting is read from the fixture's own app services, which Seed wrote to.
    EXPECT_EQ(app.Get("SETTINGS", "PREPINITIALIZED"), "1");
}

TEST_F(PracticeSeed, WritesTheClientListThroughItsStore)
{
    // One client for each way a file is named: a title of a type 1 return, a title of another
    // type, and a full path.
    ASSERT_EQ(SeedPractice::Seed(R"({"clients": [
        {"file": "Smith", "FirstName": "Lee", "LastName": "Smith", "ReturnType": 1, "EinSsn": "123-45-6789"},
        {"file": "Acme", "CompanyName": "Acme Inc", "ReturnType": 2, "FilingType": 8},
        {"file": "/elsewhere/Jones.qa6", "LastName": "Jones", "ReturnType": 1}]})",
                                 nullptr),
              "");
    Tax::ClientListDataLocal list;
    std::vector<Tax::ClientRec> clients;
    ASSERT_TRUE(list.accessAllClients(clients));
    // The clients are expected in the order of the description, which the indexes below rely on.
    ASSERT_EQ(clients.size(), 3u);
    EXPECT_EQ(clients[0].getFileName(), PathOf("Smith.qa6"));
    EXPECT_EQ(clients[0].getClientDisplayName(true), "Lee Smith");
    EXPECT_EQ(clients[0].getEinSsn(), "123-45-6789");
    // Type 2 turns the same kind of title into a .qs6 file, where Smith became .qa6.
    EXPECT_EQ(clients[1].getFileName(), PathOf("Acme.qs6"));
    EXPECT_EQ(clients[1].getClientDisplayName(true), "Acme Inc");
    // The slash marks a path, so neither folder nor extension is added.
    EXPECT_EQ(clients[2].getFileName(), "/elsewhere/Jones.qa6");
    EXPECT_EQ(clients[0].getReturnStatusID(), -1) << "a member the description leaves out keeps the record's default";
}

// One refused description: the name becomes part of the test's name, and error is a piece of the
// message expected back.
struct RefusedCase {
    const char* name;
    const char* description;
    const char* error;
};

// Each entry breaks one rule and is otherwise acceptable, so the message can be traced to that
// rule. Names must be unique and made of letters and digits, as GoogleTest puts them into the test
// names.
const RefusedCase kRefused[] = {
    {"NotJson", "{\"security\": ", "no JSON object"},
    {"NotAnObject", "[1, 2]", "no JSON object"},
    {"UnknownSecurityType", R"({"security": {"type": 5}})", "must be 0, 1 or 2"},
    {"WrongMemberKind", R"({"firmOptions": {"Print1040": "yes"}})", "firmOptions"},
    {"UserWithoutPassword", R"({"users": [{"username": "anna"}]})", "needs a \"username\" and a \"password\""},
    {"PreparersNotAList", R"({"preparers": {"FullName": "X"}})", "preparers: expected an array"},
    {"ClientWithoutFile", R"({"clients": [{"LastName": "Smith"}]})", "clients: each needs a \"file\""},
    {"ClientMemberOfTheWrongKind", R"({"clients": [{"file": "Smith", "ReturnType": "one"}]})", "wrong kind"},
    {"MasterFormsWithoutModules", R"({"masterForms": {"USWPREPMASTERLET": {"Body": "x"}}})", "no 1040 module"},
};

// Needs the private data folder although the descriptions are refused: a case such as
// ClientWithoutFile fails in the last section, after Seed has already written settings and
// preferences.
class PracticeSeedRefuses : public PrepDataTest::PrepDataFolder, public testing::WithParamInterface<RefusedCase> {};

TEST_P(PracticeSeedRefuses, WithTheReason)
{
    // The null host is what makes the MasterFormsWithoutModules case fail; the other cases name no
    // master forms.
    const std::string error = SeedPractice::Seed(GetParam().description, nullptr);
    // Looks for a piece of the message, because the helpers put the section's name in front of it.
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// The generator names the tests after their cases, so a failure reads as WithTheReason/NotJson
// instead of a number.
INSTANTIATE_TEST_SUITE_P(Descriptions, PracticeSeedRefuses, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

TEST_F(PracticeSeed, RefusesADescriptionLargerThanItsLimit)
{
    // One byte over the limit. Spaces alone would be refused as no JSON object as well, so the
    // text looked for below shows that the size was what stopped it.
    const std::string large(SeedPractice::kMaxDescriptionBytes + 1, ' ');
    EXPECT_NE(SeedPractice::Seed(large, nullptr).find("larger than"), std::string::npos);
}

}  // namespace
