// The preferences of the person at the program: the user's own file, the
// run's cache loaded from and saved into a store chosen at that moment.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "foundation/misc/Misc.h"
#include "practice/records/PreferenceRecords.h"
#include "prepdata/prefs/LocalDataCache.h"
#include "prepdata/prefs/LocalDataFactory.h"
#include "prepdata/prefs/LocalDataLocal.h"
#include "tests/prepdata/support/PrepDataTest.h"

namespace {

using PrepDataTest::PrepDataFolder;
using namespace Tax;

// The preference cache is shared by the whole program run. It is reset before and after each test,
// so that no test starts with records another one left behind.
class LocalDataTest : public PrepDataFolder {
protected:
    void SetUp() override
    {
        PrepDataFolder::SetUp();
        ResetLocalDataCache();
    }
    void TearDown() override { ResetLocalDataCache(); }
};

TEST_F(LocalDataTest, AFirstLoadMakesTheFileAndTheStartUpSaveFillsIt)
{
    const std::string path = LocalDataLocal::GetPrefsFilePath();
    EXPECT_FALSE(std::filesystem::exists(path));
    {
        LocalDataLocal store(2, "LocalDataTest", false);
        ASSERT_TRUE(store.IsOpen());
        ClientMgrPrefsRec clientMgr;
        // The members set before the reads are there to be overwritten. On an empty file all three
        // reads put defaults into the record, but the client manager's answers false while the
        // other two answer true.
        clientMgr.SortColumn = 5;
        EXPECT_FALSE(store.GetClientMgrPrefs(clientMgr)) << "the prior-year import asks for exactly this";
        EXPECT_EQ(clientMgr, ClientMgrPrefsRec{});
        ApptMgrPrefsRec appt;
        EXPECT_TRUE(store.GetApptMgrPrefs(appt));
        PrepPrefsRec prep;
        prep.ShowTips = 0;
        EXPECT_TRUE(store.GetPrepPrefs(prep));
        EXPECT_EQ(prep, PrepPrefsRec{});
    }
    EXPECT_TRUE(std::filesystem::exists(path));

    // Loading from the still empty file counts as loaded and leaves defaults in the cache. Saving
    // then writes all three records, so each key exists on disk afterwards.
    LoadLocalDataCacheFromStore("LocalDataTest");
    EXPECT_TRUE(IsLocalDataCacheLoaded());
    EXPECT_TRUE(SaveLocalDataCacheToStore("LocalDataTest"));
    const auto disk = OnDisk(path);
    ASSERT_TRUE(disk);
    for (const char* key : {"PREP_CLIENTMGRPREFS", "PREP_APPTMGRPREFS", "PREP_PREPPREFS"})
        EXPECT_TRUE(disk->KeyExists(key)) << key;
}

TEST_F(LocalDataTest, WhatTheCacheHoldsReachesTheFileAndComesBack)
{
    auto cache = CreateLocalDataMan(1, "LocalDataTest", false);
    PrepPrefsRec prep;
    prep.AutoAttachStates = {"CA", "NY"};
    ASSERT_TRUE(cache->SavePrepPrefs(prep));
    ASSERT_TRUE(SaveLocalDataCacheToStore("LocalDataTest"));

    ResetLocalDataCache();
    PrepPrefsRec read;
    // The same object answers with defaults after the reset, so cache objects hold no copy of
    // their own. They all read the one shared cache, and an unloaded cache still answers true.
    ASSERT_TRUE(cache->GetPrepPrefs(read));
    EXPECT_TRUE(read.AutoAttachStates.empty()) << "defaults until loaded";
    LoadLocalDataCacheFromStore("LocalDataTest");
    ASSERT_TRUE(CreateLocalDataMan(1, "LocalDataTest", false)->GetPrepPrefs(read));
    EXPECT_EQ(read.AutoAttachStates, (std::vector<std::string>{"CA", "NY"}));
}

TEST_F(LocalDataTest, AReaderOnAnotherThreadSeesOnlyWholeRecords)
{
    // The client list's worker reads while the user-interface thread saves.
    PrepPrefsRec one;
    // The two records differ in the number, length and letters of their states, 40 strings of 64
    // against 3 of 200, and the second one also sets ShowTips. A read that mixed them would equal
    // neither.
    one.AutoAttachStates.assign(40, std::string(64, 'a'));
    PrepPrefsRec two;
    two.AutoAttachStates.assign(3, std::string(200, 'b'));
    two.ShowTips = 0;
    auto cache = CreateLocalDataMan(2, "LocalDataTest", false);
    // A first record is saved before the thread starts. Without it an early read could return the
    // defaults, which match neither record and would be counted as torn.
    ASSERT_TRUE(cache->SavePrepPrefs(one));
    std::thread writer([&cache, &one, &two] {
        for (int i = 0; i < 3000; ++i) cache->SavePrepPrefs(i % 2 != 0 ? one : two);
    });
    int torn = 0;
    for (int i = 0; i < 3000; ++i) {
        PrepPrefsRec read;
        CreateLocalDataMan(1, "LocalDataTest", false)->GetPrepPrefs(read);
        if (!(read == one) && !(read == two)) ++torn;
    }
    // The thread uses cache, one and two by reference, so it must have ended before they go out of
    // scope. The counter is touched on this thread alone and needs no lock.
    writer.join();
    EXPECT_EQ(torn, 0);
}

TEST(LocalDataFileStem, TheSameUserAlwaysGetsTheSameUnreadableName)
{
    TestSupport::FakeAppServices app;
    // The user name is a global, so it is kept here and put back before the last checks.
    const std::string before = CurrentLocalUserName;
    CurrentLocalUserName = "Ann.Lee";
    const std::string ann = LocalDataLocal::GetUserFileStem();
    CurrentLocalUserName = "AnnLee";
    // The dot is dropped before the stem is made, so "Ann.Lee" and "AnnLee" share one file.
    EXPECT_EQ(LocalDataLocal::GetUserFileStem(), ann) << "letters and digits only";
    CurrentLocalUserName = "bob";
    EXPECT_NE(LocalDataLocal::GetUserFileStem(), ann);
    CurrentLocalUserName = before;
    EXPECT_FALSE(ann.empty());
    EXPECT_EQ(ann.find("ANN"), std::string::npos);
    // Finding no other character means that the stem consists of upper-case hexadecimal digits,
    // which can stand in a file name as they are.
    EXPECT_EQ(ann.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

// A persistent store that reads and writes only what the test lets it.
class ScriptedStore final : public LocalDataMan {
public:
    bool GetClientMgrPrefs(ClientMgrPrefsRec&) override { return false; }
    bool SaveClientMgrPrefs(const ClientMgrPrefsRec&) override
    {
        ++saves;
        return false;
    }
    bool GetApptMgrPrefs(ApptMgrPrefsRec&) override { return false; }
    bool SaveApptMgrPrefs(const ApptMgrPrefsRec&) override
    {
        ++saves;
        return false;
    }
    bool GetPrepPrefs(PrepPrefsRec& prefs) override
    {
        // Sets one member and leaves the rest of the record alone, which is enough to show that
        // this read reached the cache.
        prefs.ShowTips = 0;
        return true;
    }
    bool SavePrepPrefs(const PrepPrefsRec&) override
    {
        ++saves;
        return true;
    }
    // Counts save attempts, the refused ones included.
    int saves = 0;
};

TEST_F(LocalDataTest, AStoreThatCannotReadLeavesTheCacheAndTheLastSaveAnswers)
{
    auto cache = CreateLocalDataMan(2, "LocalDataTest", false);
    ClientMgrPrefsRec clientMgr;
    clientMgr.SortColumn = 4;
    ASSERT_TRUE(cache->SaveClientMgrPrefs(clientMgr));

    ScriptedStore online;
    LoadLocalDataCache(online);
    ClientMgrPrefsRec read;
    ASSERT_TRUE(cache->GetClientMgrPrefs(read));
    EXPECT_EQ(read.SortColumn, 4) << "a failed read keeps the cached record";
    PrepPrefsRec prep;
    ASSERT_TRUE(cache->GetPrepPrefs(prep));
    EXPECT_EQ(prep.ShowTips, 0);

    // The first two saves are refused and the third succeeds, so the answer is true. The count of
    // three shows that a refusal does not end the run early.
    EXPECT_TRUE(SaveLocalDataCache(online)) << "the preparer preferences' save answers";
    EXPECT_EQ(online.saves, 3);
}

TEST_F(LocalDataTest, TheCacheIsAlwaysTheCacheAndTheStoreFollowsTheFlag)
{
    int made = 0;
    const auto previous = SetRemoteLocalDataCreator([&made](int, const std::string&) -> std::unique_ptr<LocalDataMan> {
        ++made;
        return std::make_unique<ScriptedStore>();
    });
    // This store is made while the practice is still local and stays a local one after the flag
    // changes. The flag is asked when a store is made, not when it is used.
    auto local = CreateLocalDataStore(2, "LocalDataTest", false);
    app.SetPrepOnline(true);
    EXPECT_NE(nullptr, dynamic_cast<LocalDataCache*>(CreateLocalDataMan(1, "LocalDataTest", false).get()));
    auto online = CreateLocalDataStore(2, "LocalDataTest", false);
    EXPECT_NE(nullptr, dynamic_cast<LocalDataLocal*>(local.get()));
    EXPECT_NE(nullptr, dynamic_cast<ScriptedStore*>(online.get()));
    // Just one of the three objects came from the creator. The cache does not go through it even
    // when the practice is online.
    EXPECT_EQ(made, 1);
    // The creator installed above refers to a local counter, so the previous one must be back
    // before this test returns.
    SetRemoteLocalDataCreator(previous);
}

TEST_F(LocalDataTest, AnUnopenedFileAnswersFalse)
{
    // With this setting at 0 the store does not open its file. It has to be set before the store
    // is constructed, and both reads and saves then answer false.
    app.Set("SETTINGS", "PREPINITIALIZED", 0);
    LocalDataLocal store(2, "LocalDataTest", false);
    PrepPrefsRec prep;
    ApptMgrPrefsRec appt;
    EXPECT_FALSE(store.GetPrepPrefs(prep));
    EXPECT_FALSE(store.GetApptMgrPrefs(appt));
    EXPECT_FALSE(store.SavePrepPrefs(prep));
}

}  // namespace
