// The master forms in the master file: their keys, the pairs of data and
// map, the flags' short and old forms, and the factory's choice per call.

#include <gtest/gtest.h>

#include <memory>

#include "prepdata/base/DataMaster.h"
#include "prepdata/masterforms/MasterFormsFactory.h"
#include "prepdata/masterforms/MasterFormsFlags.h"
#include "prepdata/masterforms/MasterFormsLocal.h"
#include "tests/prepdata/support/PrepDataTest.h"

namespace {

using PrepDataTest::PrepDataFolder;
using Tax::MasterFormsFlags;
using Tax::MasterFormsLocal;
using Bytes = std::vector<unsigned char>;

// Checks the local store of master forms by writing through one way in and reading through
// another. The store and Raw() work on the same master file, and OnDisk looks the file up by its
// path, so a value the store only kept in memory would be noticed. Raw() also plants values
// directly, such as a map with no data beside it or flags of unusual length. The last tests move
// up to the factory, where the online setting decides between this store and an installed creator.
// That creator outlives a single store, so the test that replaces it puts the former one back.
class MasterFormsLocalTest : public PrepDataFolder {
protected:
    // A raw view of the same master file, as another store of the thread.
    std::unique_ptr<Tax::DataMaster> Raw()
    {
        // Each call opens the file anew. Used as a temporary, as in Raw()->setData(...), the
        // object is destroyed at the end of that statement, before the store is asked again.
        auto raw = std::make_unique<Tax::DataMaster>();
        raw->Open(MasterFormsLocal::GetMasterFilePath(), 2, Tax::PrepFileSlot::Master, false);
        return raw;
    }
};

TEST(MasterFormsKeys, NameTheFederalModuleAndTheReturnType)
{
    // The return type number picks the form number in the key: 1 is 1040, 2 is 1120S, 3 is 1120, 4
    // is 1065, 5 is 1041 and 6 is 990. The keys are written out in full because values already
    // stored under them could not be found again if the pattern changed.
    EXPECT_EQ(MasterFormsLocal::FormDataKey(1, "USWPREPMASTERINV"), "FORMDATA_FEDERAL_1040USWPREPMASTERINV_1");
    // The doubled S is right: 1120S is followed at once by a form name that starts with USW. A
    // form's map key has no trailing _1, unlike its data key.
    EXPECT_EQ(MasterFormsLocal::FormMapKey(2, "USWPREPMASTERK1LET"), "FORMMAP_FEDERAL_1120SUSWPREPMASTERK1LET");
    EXPECT_EQ(MasterFormsLocal::ModuleDataKey(6), "MODDATA_990_FEDERAL");
    EXPECT_EQ(MasterFormsLocal::ModuleMapKey(4), "MODMAP_1065_FEDERAL");
    EXPECT_EQ(MasterFormsLocal::FlagsKey(5), "1041MASTERFORMSFLAGS");
    EXPECT_EQ(MasterFormsLocal::FlagsKey(3), "1120MASTERFORMSFLAGS");
}

TEST_F(MasterFormsLocalTest, FormDataAndMapGoTogetherAndReachTheFile)
{
    MasterFormsLocal store(2, "MasterFormsLocalTest", false);
    ASSERT_TRUE(store.IsOpen());
    EXPECT_FALSE(store.MasterFormDataExists(1, "USWPREPMASTERLET"));
    ASSERT_TRUE(store.SaveMasterFormData(1, "USWPREPMASTERLET", ToBytes("data"), ToBytes("map")));
    ASSERT_TRUE(store.SaveMasterModuleData(1, ToBytes("11/30/2016 1.0 ACTIVE"), ToBytes("modmap")));

    // The store is still open here, so the keys must have reached the file when the save returned,
    // not when the store is destroyed.
    const auto disk = OnDisk(PathOf("pr16master.dat"));
    ASSERT_TRUE(disk);
    EXPECT_TRUE(disk->KeyExists("FORMDATA_FEDERAL_1040USWPREPMASTERLET_1"));
    EXPECT_TRUE(disk->KeyExists("FORMMAP_FEDERAL_1040USWPREPMASTERLET"));
    EXPECT_TRUE(disk->KeyExists("MODDATA_1040_FEDERAL"));

    Bytes data;
    Bytes map;
    ASSERT_TRUE(store.GetMasterFormData(1, "USWPREPMASTERLET", data, map));
    EXPECT_EQ(data, ToBytes("data"));
    EXPECT_EQ(map, ToBytes("map"));
    // The buffers still hold the form's bytes, so "modmap" has to replace "map" rather than be
    // added to it.
    ASSERT_TRUE(store.GetMasterModuleData(1, data, map));
    EXPECT_EQ(map, ToBytes("modmap"));
    EXPECT_FALSE(store.MasterFormDataExists(4, "USWPREPMASTERLET")) << "each return type has its own";
}

TEST_F(MasterFormsLocalTest, AMapWithoutItsDataIsNoForm)
{
    MasterFormsLocal store(2, "MasterFormsLocalTest", false);
    // This is the state a delete leaves behind: the map's key without the data's key.
    ASSERT_TRUE(Raw()->setData(MasterFormsLocal::FormMapKey(1, "USWPREPMASTERCBF"), ToBytes("map only")));
    // Filled beforehand so that a failed read can be seen to change neither buffer, even though a
    // map is there to be loaded.
    Bytes data = ToBytes("untouched");
    Bytes map = ToBytes("untouched");
    EXPECT_FALSE(store.GetMasterFormData(1, "USWPREPMASTERCBF", data, map));
    EXPECT_EQ(data, ToBytes("untouched"));
    EXPECT_EQ(map, ToBytes("untouched"));
    EXPECT_FALSE(store.MasterFormDataExists(1, "USWPREPMASTERCBF"));
}

TEST_F(MasterFormsLocalTest, DeletingKeepsTheMapAndASecondDeleteFails)
{
    MasterFormsLocal store(2, "MasterFormsLocalTest", false);
    ASSERT_TRUE(store.SaveMasterFormData(1, "USWPREPMASTERINV", ToBytes("d"), ToBytes("m")));
    EXPECT_TRUE(store.DeleteMasterFormData(1, "USWPREPMASTERINV"));
    EXPECT_FALSE(store.MasterFormDataExists(1, "USWPREPMASTERINV"));
    // Asked through Raw() because the store itself counts a form without data as absent and cannot
    // show the map that remains.
    EXPECT_TRUE(Raw()->dataExists(MasterFormsLocal::FormMapKey(1, "USWPREPMASTERINV")));
    EXPECT_FALSE(store.DeleteMasterFormData(1, "USWPREPMASTERINV"));
}

TEST_F(MasterFormsLocalTest, FlagsRoundTripAndShortValuesKeepTheCallersDefaults)
{
    MasterFormsLocal store(2, "MasterFormsLocalTest", false);
    MasterFormsFlags flags;
    EXPECT_FALSE(store.GetMasterFormsFlags(1, flags));
    EXPECT_EQ(flags, MasterFormsFlags{}) << "left as given";

    MasterFormsFlags stored;
    stored.ReviewMasterForms = true;
    stored.MasterBillingInvoiceWarning = false;
    ASSERT_TRUE(store.SaveMasterFormsFlags(1, stored));
    Bytes raw;
    ASSERT_TRUE(Raw()->getData("1040MASTERFORMSFLAGS", raw));
    // Ten bytes are stored: a four-byte version with the low byte first, here 1, then one byte for
    // each of the six flags. A round trip alone would still pass if writing and reading changed
    // together, though files written earlier would then be misread.
    EXPECT_EQ(raw, (Bytes{1, 0, 0, 0, 0, 1, 1, 0, 1, 1}));
    ASSERT_TRUE(store.GetMasterFormsFlags(1, flags));
    EXPECT_EQ(flags, stored);

    struct Case {
        const char* name;
        Bytes value;
        MasterFormsFlags expected;
    };
    // Expected from six bytes: after the version come only two flags, 1 and 0, and the four flags
    // without a byte keep what the caller passed in.
    MasterFormsFlags twoRead;
    twoRead.ImportMasterForms = true;
    // Expected from twelve bytes: six zeros after the version clear every flag, the two trailing
    // 9s are ignored, and the unknown version 7 is not refused.
    MasterFormsFlags allOff{false, false, false, false, false, false};
    for (const Case& c : {Case{"version only", {1, 0, 0, 0}, MasterFormsFlags{}},
                          Case{"version 0 and two flags", {0, 0, 0, 0, 1, 0}, twoRead},
                          Case{"empty", {}, MasterFormsFlags{}},
                          Case{"later version, longer", {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9}, allOff}}) {
        ASSERT_TRUE(Raw()->setData("1120MASTERFORMSFLAGS", c.value)) << c.name;
        // Declared inside the loop because flags without a byte keep their former values, so a
        // shared object would carry one case into the next.
        MasterFormsFlags read;
        // Even the empty value answers true, since its key exists; the false at the start of the
        // test came from a key that did not.
        EXPECT_TRUE(store.GetMasterFormsFlags(3, read)) << c.name;
        EXPECT_EQ(read, c.expected) << c.name;
    }
}

TEST_F(MasterFormsLocalTest, AFileNamedByPathUsesItsOwnSlot)
{
    MasterFormsLocal current(2, "MasterFormsLocalTest", false);
    ASSERT_TRUE(current.SaveMasterFormData(1, "USWPREPMASTERLET", ToBytes("this year"), ToBytes("m")));
    // The first store stays alive on purpose, so two master files are open at once. The form saved
    // in the first must then not be found in the second.
    MasterFormsLocal prior(PathOf("pr15master.dat"), 2, "MasterFormsLocalTest", false);
    ASSERT_TRUE(prior.IsOpen()) << "open beside this year's file";
    EXPECT_FALSE(prior.MasterFormDataExists(1, "USWPREPMASTERLET"));
}

TEST_F(MasterFormsLocalTest, NothingAnswersWhenTheFileCannotOpen)
{
    // The store's constructor still returns normally with this setting; the failure shows only in
    // the false answers of its methods.
    app.Set("SETTINGS", "PREPINITIALIZED", 0);
    MasterFormsLocal store(2, "MasterFormsLocalTest", false);
    MasterFormsFlags flags;
    Bytes data;
    Bytes map;
    EXPECT_FALSE(store.SaveMasterFormsFlags(1, flags));
    EXPECT_FALSE(store.SaveMasterFormData(1, "USWPREPMASTERLET", ToBytes("d"), ToBytes("m")));
    EXPECT_FALSE(store.GetMasterModuleData(1, data, map));
}

TEST_F(MasterFormsLocalTest, ANewReturnAsksFirstSoNoMasterFileIsMadeForIt)
{
    // With a local practice the answer depends on the file being there, and the next check shows
    // that asking did not create it. Constructing a store does create it.
    EXPECT_FALSE(Tax::MasterFormsMayBeStored());
    EXPECT_FALSE(std::filesystem::exists(PathOf("pr16master.dat")));
    { MasterFormsLocal store(1, "MasterFormsLocalTest", false); }
    EXPECT_TRUE(Tax::MasterFormsMayBeStored());
    // Removed first, so that the next true can come only from the online setting and not from the
    // file.
    std::filesystem::remove(PathOf("pr16master.dat"));
    app.SetPrepOnline(true);
    EXPECT_TRUE(Tax::MasterFormsMayBeStored()) << "the online practice is asked";
}

// The online store as the online side would install it: a marker class.
class MarkedStore final : public Tax::MasterFormsMan {
public:
    // Nothing is stored by these methods; the factory test only needs a type that dynamic_cast can
    // tell from the local store.
    bool SaveMasterFormsFlags(int, const MasterFormsFlags&) override { return true; }
    bool GetMasterFormsFlags(int, MasterFormsFlags&) override { return true; }
    bool GetMasterModuleData(int, Bytes&, Bytes&) override { return true; }
    bool SaveMasterModuleData(int, const Bytes&, const Bytes&) override { return true; }
    bool GetMasterFormData(int, const std::string&, Bytes&, Bytes&) override { return true; }
    bool SaveMasterFormData(int, const std::string&, const Bytes&, const Bytes&) override { return true; }
    bool DeleteMasterFormData(int, const std::string&) override { return true; }
    bool MasterFormDataExists(int, const std::string&) override { return true; }
};

TEST_F(MasterFormsLocalTest, TheFactoryAsksWhereTheDataIsAtEachCall)
{
    int made = 0;
    // The lambda holds a reference to a local variable, so it must not stay installed after this
    // test. Its check of the caller's name also fails if the local request ever reaches it.
    const auto previous = Tax::SetRemoteMasterFormsCreator([&made](int mode, const std::string& caller) {
        ++made;
        EXPECT_EQ(mode, 1);
        EXPECT_EQ(caller, "Caller::Online");
        return std::make_unique<MarkedStore>();
    });
    auto local = Tax::CreateMasterFormsMan(1, "Caller::Local", false);
    app.SetPrepOnline(true);
    auto online = Tax::CreateMasterFormsMan(1, "Caller::Online", false);
    // Made before the switch to online and looked at after it: the setting affects later calls,
    // not stores already handed out.
    EXPECT_NE(nullptr, dynamic_cast<MasterFormsLocal*>(local.get())) << "a store keeps its kind";
    EXPECT_NE(nullptr, dynamic_cast<MarkedStore*>(online.get()));
    EXPECT_EQ(made, 1);

    // The practice is still set to online here. The factory then returns an object that refuses,
    // not null, so callers can use the result without a null check.
    Tax::SetRemoteMasterFormsCreator(nullptr);
    auto unwired = Tax::CreateMasterFormsMan(2, "Caller::Unwired", false);
    ASSERT_NE(nullptr, unwired);
    EXPECT_FALSE(unwired->SaveMasterFormData(1, "USWPREPMASTERLET", ToBytes("d"), ToBytes("m")))
        << "an online practice without its online side answers false";
    Tax::SetRemoteMasterFormsCreator(previous);
}

}  // namespace
