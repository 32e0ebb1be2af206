// The practice helpers over a local master file and preference cache in a
// private data folder: names, keys, statuses, the client filter, the claim
// on the master information and the desktop log.
#include "prepdata/helpers/PreparerHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/misc/Misc.h"
#include "practice/records/PreferenceRecords.h"
#include "practice/records/StatusRecords.h"
#include "practice/services/ReturnRecords.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/prefs/LocalDataCache.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "tests/prepdata/support/SignedInFolder.h"
#include "tests/support/PromptScript.h"

namespace {

// The activity log entries the helpers write.
class RecordedLog : public Tax::LocalReturnRecords {
public:
    // Puts itself in place of the current return records for as long as it lives and then restores
    // the earlier ones. It cannot be copied, since the registration holds the address of this one
    // object.
    RecordedLog() : previous(Tax::SetReturnRecords(this)) {}
    ~RecordedLog() override { Tax::SetReturnRecords(previous); }
    RecordedLog(const RecordedLog&) = delete;
    RecordedLog& operator=(const RecordedLog&) = delete;
    // Only collects the entry; the base class is not called, so nothing is written to the
    // practice's own log.
    void AddActivityLogEntry(const std::string& entry) override { entries.push_back(entry); }

    std::vector<std::string> entries;

private:
    Tax::IReturnRecords* previous;
};

// Each test starts with stored firm preferences and a free claim. The claim count belongs to the
// process, not to the folder, so TearDown gives back open claims before the base class ends the
// session; otherwise the next test would begin with a claim already counted.
class PreparerHelpers : public PrepDataTest::SignedInFolder {
protected:
    void SetUp() override
    {
        SignedInFolder::SetUp();
        // The holder lives in the firm preferences.
        SetHolder("");
    }
    void TearDown() override
    {
        while (PrepHelpers::MasterInfoClaimCount() > 0) PrepHelpers::checkInMasterInfo();
        SignedInFolder::TearDown();
    }

    // Returns the id the store wrote into the record. The check is EXPECT because ASSERT works
    // only in functions that return nothing.
    static int AddPreparer(const std::string& first, const std::string& last, const std::string& full,
                           const std::string& efin = {})
    {
        Tax::MasterDataLocal store(2, "PreparerHelpersTest", false);
        Tax::PreparerRec preparer;
        preparer.FirstName = first;
        preparer.LastName = last;
        preparer.FullName = full;
        preparer.Efin = efin;
        EXPECT_TRUE(store.AddPreparer(preparer));
        return preparer.PreparerID;
    }
    // The result of the read is not looked at, so an unreadable master file gives the same empty
    // text as a free claim.
    static std::string Holder()
    {
        Tax::xstring holder;
        Tax::MasterDataLocal(1, "PreparerHelpersTest", false).GetOpenedBy(holder);
        return holder;
    }
    static void SetHolder(const std::string& holder)
    {
        Tax::MasterDataLocal store(2, "PreparerHelpersTest", false);
        Tax::MasterPrefsRec prefs;
        // Read first so that saving a new holder keeps the other preferences. The result is not
        // checked because a new folder may have none yet.
        store.GetMasterPrefs(prefs);
        prefs.OpenedBy = holder;
        ASSERT_TRUE(store.SaveMasterPrefs(prefs));
    }

};

struct NameCase {
    const char* name;
    const char* first;
    const char* middle;
    const char* last;
    bool firstNameFirst;
    const char* expected;
};

// An empty middle initial adds no blank, but an empty first name still leaves its separator, hence
// " Lee". The last case has line ends and a tab around the names, which must not get into the
// result.
const NameCase kNames[] = {
    {"FirstNameFirst", "Ann", "B", "Lee", true, "Ann B Lee"},
    {"FirstNameFirstWithoutInitial", "Ann", "", "Lee", true, "Ann Lee"},
    {"FirstNameFirstWithoutFirstName", "", "", "Lee", true, " Lee"},
    {"LastNameFirst", "Ann", "B", "Lee", false, "Lee, Ann B"},
    {"LastNameFirstWithoutInitialHasNoTrailingBlank", "Ann", "", "Lee", false, "Lee, Ann"},
    {"LastNameFirstTrimsLineEnds", "Ann\r\n", "", "\tLee", false, "Lee, Ann"},
};

// Needs no data folder, since the formatting works on its arguments alone.
class PersonNames : public testing::TestWithParam<NameCase> {};

TEST_P(PersonNames, AreWrittenInEitherOrder)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(PrepHelpers::FormatPersonName(c.first, c.middle, c.last, c.firstNameFirst), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, PersonNames, testing::ValuesIn(kNames),
                         [](const testing::TestParamInfo<NameCase>& param) { return std::string(param.param.name); });

TEST_F(PreparerHelpers, PreparerKeysAndNamesComeFromTheMasterFile)
{
    // Two preparers share one full name; the search must give the key of the one added first.
    const int first = AddPreparer("Sam", "Same", "Sam Same");
    AddPreparer("Sam", "Same", "Sam Same");
    const int lee = AddPreparer("Ann", "Lee", "Ann Lee");

    EXPECT_EQ(PrepHelpers::GetPrepKey("Sam Same"), first) << "the first of two with one name";
    EXPECT_EQ(PrepHelpers::GetPrepKey("sam same"), -1) << "letter case counts";
    EXPECT_EQ(PrepHelpers::GetPrepKeyNormalizePrepNames("Lee, Ann"), lee);
    EXPECT_EQ(PrepHelpers::GetPrepName(lee, true), "Ann Lee");
    EXPECT_EQ(PrepHelpers::GetPrepName(lee, false), "Lee, Ann");
    EXPECT_EQ(PrepHelpers::GetPrepName(99, true), "");
    // Unlike GetPrepKey, this check ignores letter case. The key passed along is the preparer to
    // leave out: seen from Sam the name is taken, seen from Ann herself it is free.
    EXPECT_TRUE(PrepHelpers::PrepNameExists("ANN LEE", first));
    EXPECT_FALSE(PrepHelpers::PrepNameExists("Ann Lee", lee)) << "his own name";
}

// Only a practice of one preparer gives the login a default without asking.
TEST_F(PreparerHelpers, OnlyASolePreparerIsTakenAsTheLoginsDefault)
{
    // Opens the master file anew at each call, so it sees what the helper stored and not a copy
    // from before. It gives -1 while no preparer is chosen.
    const auto current = [] {
        int key = -1;
        Tax::MasterDataLocal(1, "PreparerHelpersTest", false).GetCurrentPrepKey(key);
        return key;
    };
    EXPECT_FALSE(PrepHelpers::TakeOnlyPreparer("PreparerHelpersTest")) << "no preparer";
    EXPECT_EQ(current(), -1);
    const int only = AddPreparer("Ann", "Lee", "Ann Lee");
    EXPECT_TRUE(PrepHelpers::TakeOnlyPreparer("PreparerHelpersTest"));
    EXPECT_EQ(current(), only);

    // Clears the choice made above; otherwise Ann would still be the current preparer, and the
    // last check could not show that nothing was taken.
    ASSERT_TRUE(Tax::MasterDataLocal(2, "PreparerHelpersTest", false).SetCurrentPrepKey(-1));
    AddPreparer("Bo", "Ng", "Bo Ng");
    EXPECT_FALSE(PrepHelpers::TakeOnlyPreparer("PreparerHelpersTest")) << "two: the user chooses";
    EXPECT_EQ(current(), -1);
}

TEST_F(PreparerHelpers, StatusesFallBackToTheDefaultNameThenTheFirst)
{
    EXPECT_EQ(PrepHelpers::findReturnStatusByText("Done"), -1) << "no list";
    EXPECT_EQ(PrepHelpers::fixPayStatus(3), -1);
    {
        Tax::MasterDataLocal store(2, "PreparerHelpersTest", false);
        std::vector<Tax::ReturnStatusRec> returns{{-1, "In Progress"}, {-1, "Complete"}};
        ASSERT_TRUE(store.ReplaceReturnStatusList(returns));
        // Two entries differ only in letter case. The unknown id 9 falls back to the name "Not
        // Paid" in any case, and of the ids 2 and 3 that match, the later one wins.
        std::vector<Tax::PayStatusRec> pays{{-1, "Paid"}, {-1, "Not Paid"}, {-1, "NOT PAID"}};
        ASSERT_TRUE(store.ReplacePayStatusList(pays));
    }
    // Ids are handed out from 1 in list order.
    EXPECT_EQ(PrepHelpers::findReturnStatusByText("complete"), 2);
    EXPECT_EQ(PrepHelpers::findReturnStatusByText("Filed"), 1) << "the first status, not -1";
    EXPECT_EQ(PrepHelpers::fixPayStatus(1), 1) << "a known id stays";
    EXPECT_EQ(PrepHelpers::fixPayStatus(9), 3) << "the last status named Not Paid";
    // The default name looked for is "New Return"; this list has only "In Progress" and
    // "Complete", so the id is 1.
    EXPECT_EQ(PrepHelpers::fixReturnStatus(9), 1) << "no New Return: the first status";
}

TEST_F(PreparerHelpers, TheClientFilterKeepsTypePreparerAndEfin)
{
    const int ann = AddPreparer("Ann", "Lee", "Ann Lee", "111111");
    const int bob = AddPreparer("Bob", "Ray", "Bob Ray", "222222");
    struct Client {
        const char* name;
        int type;
        int preparer;
    };
    std::vector<Tax::ClientRec> clients;
    // A is the only client of type 1, and the preparer 77 of D does not exist. With that, each
    // filter below leaves a different set.
    for (const Client& each : {Client{"A", 1, ann}, Client{"B", 4, ann}, Client{"C", 4, bob}, Client{"D", 4, 77}}) {
        Tax::ClientRec client;
        client.setLastName(each.name);
        client.setReturnType(each.type);
        client.setPreparerID(each.preparer);
        clients.push_back(client);
    }
    // Joins the last names of the clients kept, so one comparison covers both the choice and the
    // order. The filter is not passed in: the helper reads it from the stored preferences, so each
    // change has to be saved before the next call.
    const auto kept = [&clients] {
        std::string names;
        for (const Tax::ClientRec& client : PrepHelpers::filterClientList(clients)) names += client.getLastName();
        return names;
    };

    EXPECT_EQ(kept(), "ABCD") << "the default filter keeps everyone";
    Tax::ClientMgrPrefsRec prefs;
    prefs.SelectedType = "1065";
    Tax::CreateLocalDataMan(2, "PreparerHelpersTest", false)->SaveClientMgrPrefs(prefs);
    EXPECT_EQ(kept(), "BCD") << "exactly the 1065 clients";
    // The record is carried on from step to step, so the type filter stays in force. The EFIN
    // 222222 belongs to Bob, which leaves C out of B, C and D.
    prefs.SelectedEfin = "222222";
    Tax::CreateLocalDataMan(2, "PreparerHelpersTest", false)->SaveClientMgrPrefs(prefs);
    EXPECT_EQ(kept(), "C") << "an unknown preparer has no EFIN";
    prefs.SelectedEfin.clear();
    // Ann has A and B, but A is no 1065, so only B remains. The EFIN had to be cleared first,
    // because hers is 111111.
    prefs.NonEFSelectedPreparerID = ann;
    Tax::CreateLocalDataMan(2, "PreparerHelpersTest", false)->SaveClientMgrPrefs(prefs);
    EXPECT_EQ(kept(), "B");
}

TEST_F(PreparerHelpers, NestedClaimsShareOneHolder)
{
    RecordedLog log;
    // Both calls succeed, but only the first finds the claim free and writes to the log.
    ASSERT_TRUE(PrepHelpers::checkOutMasterInfo());
    ASSERT_TRUE(PrepHelpers::checkOutMasterInfo());
    EXPECT_EQ(Holder(), "anna");
    EXPECT_EQ(log.entries, std::vector<std::string>{PrepHelpers::kMasterInfoActivity}) << "once, when it was free";

    // False does not mean failure here: the inner claim is given back, and the holder stays until
    // the last one is.
    EXPECT_FALSE(PrepHelpers::checkInMasterInfo()) << "the outer window still holds it";
    EXPECT_EQ(Holder(), "anna");
    EXPECT_TRUE(PrepHelpers::checkInMasterInfo());
    EXPECT_EQ(Holder(), "");
}

TEST_F(PreparerHelpers, AClaimOfMineInAnotherCaseIsTakenAgainSilently)
{
    RecordedLog log;
    // The signed-in user is "anna". The holder is compared without regard to case, so no question
    // is asked, and the stored name then takes the session's spelling.
    SetHolder("ANNA");
    EXPECT_TRUE(PrepHelpers::checkOutMasterInfo());
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(Holder(), "anna");
}

TEST_F(PreparerHelpers, AnotherUsersClaimIsTakenOverOnlyWhenTheUserSaysYes)
{
    RecordedLog log;
    SetHolder("bob");
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Master Information is currently opened by: bob.", platform::IDNO);
        EXPECT_FALSE(PrepHelpers::checkOutMasterInfo());
    }
    EXPECT_EQ(Holder(), "bob");
    // A refused claim must not be counted, or a later check-in would act for a claim this user
    // never held.
    EXPECT_EQ(PrepHelpers::MasterInfoClaimCount(), 0);
    {
        TestSupport::PromptScript prompts;
        prompts.Expect("Master Information is currently opened by: bob.", platform::IDYES);
        EXPECT_TRUE(PrepHelpers::checkOutMasterInfo());
    }
    EXPECT_EQ(Holder(), "anna");
    EXPECT_TRUE(log.entries.empty()) << "a claim taken over is no new review";
}

TEST_F(PreparerHelpers, WithoutFirmPreferencesTheClaimIsTakenButNotRecorded)
{
    // SetUp has already stored the preferences, so the file is removed only now. The check-out
    // goes on as if the claim were free and logs it, though the holder cannot be saved.
    std::filesystem::remove(PathOf("pr16master.dat"));
    RecordedLog log;
    EXPECT_TRUE(PrepHelpers::checkOutMasterInfo()) << "an unreadable holder counts as none";
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_FALSE(PrepHelpers::checkInMasterInfo()) << "no holder to clear";
}

TEST_F(PreparerHelpers, PreferenceShortcutsReadTheirDefaultsWithoutData)
{
    std::filesystem::remove(PathOf("pr16master.dat"));
    EXPECT_EQ(PrepHelpers::ShowRefundOweIndicator(), 1);
    EXPECT_EQ(PrepHelpers::ShowRefundChangedWarning(), 1);
    Tax::PrepPrefsRec prefs;
    // Stores 0 because the default is 1; a stored 1 could not be told from a failed read. The save
    // works without the master file, which was removed above.
    prefs.RefundOweIndicator = 0;
    Tax::CreateLocalDataMan(2, "PreparerHelpersTest", false)->SavePrepPrefs(prefs);
    EXPECT_EQ(PrepHelpers::ShowRefundOweIndicator(), 0);
}

TEST_F(PreparerHelpers, TheDesktopLogOfALocalPracticeSendsNothing)
{
    EXPECT_FALSE(PrepHelpers::AddDesktopLog("Client has errors", "Save Document", {{"ClientID", "7"}}));
}

}  // namespace
