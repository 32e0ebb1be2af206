#include "foundation/crypto/CipherKeys.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/FakeAppServices.h"

using namespace Tax;

namespace {

// The keys every existing file and stored value was written with; changing
// one of these defaults makes those unreadable.
struct BuiltInKey {
    DataCipherFamily family;
    int index;
    const char* name;
    const char* value;
};

const BuiltInKey kBuiltInDataKeys[] = {
    {DataCipherFamily::D, 0, "DataKeyDDefault", "2B43CF0D9AB1045036467C5F23F7172D"},
    {DataCipherFamily::D, 1, "DataKeyD1", "6624E32167DE8DE3EA34504CACB18445"},
    {DataCipherFamily::D, 2, "DataKeyD2", "5E1C926BABBE5C44F88AB536E21A266C"},
    {DataCipherFamily::D, 3, "DataKeyD3", "D4AE33F7C5F069CC8EF972E0CFF55FE5"},
    {DataCipherFamily::D, 4, "DataKeyD4", "9C74009CFC41DFF85067F4E8FC0C63C9"},
    {DataCipherFamily::D, 5, "DataKeyD5", "A20D67C4C49348C5C85D714428DC43EE"},
    {DataCipherFamily::D, 6, "DataKeyD6", "FC5A32B715BC82C71AFFE5F51F5A04FF"},
    {DataCipherFamily::D, 7, "DataKeyD7", "E35AB6ED9F7A58A10A1B4AD9675105F9"},
    {DataCipherFamily::E, 0, "DataKeyEDefault", "3282CB33886E168092E8695A6A5373CD"},
    {DataCipherFamily::E, 1, "DataKeyE1", "C903186577F43CE9F9CA4B59FE688688"},
    {DataCipherFamily::E, 2, "DataKeyE2", "6DFE1CB650FBBFD6CC3CFE50ABB74453"},
    {DataCipherFamily::E, 3, "DataKeyE3", "C2B4AB63220772857663677C6E2C05EC"},
    {DataCipherFamily::E, 4, "DataKeyE4", "F51836580B7ED6CA560E48F473A5A080"},
    {DataCipherFamily::E, 5, "DataKeyE5", "8C4360B8E19F32810C8F8FC6A017A9E4"},
    {DataCipherFamily::E, 6, "DataKeyE6", "CD4A053328A8B22D0760DD112732EE36"},
    {DataCipherFamily::E, 7, "DataKeyE7", "458B33C543A0BC502B3996B01BB104F3"},
    {DataCipherFamily::O, 0, "DataKeyODefault", "811A680EF15A2182D6989FD39CC1A058"},
    {DataCipherFamily::O, 1, "DataKeyO1", "EF84E1904024B48CC3C595A3F1D2602C"},
    {DataCipherFamily::O, 2, "DataKeyO2", "863AEC63426CFEFEEF8601ACDAB56329"},
    {DataCipherFamily::O, 3, "DataKeyO3", "93A55BAC1DEAE358EBA56A2308F7B5FD"},
    {DataCipherFamily::O, 4, "DataKeyO4", "072A6D01F02BA8F4F5309BC4926A3123"},
    {DataCipherFamily::O, 5, "DataKeyO5", "8B0BFC3CEC19CCA86952BE14C798C16A"},
    {DataCipherFamily::O, 6, "DataKeyO6", "3016949F0FFB74BC4F16E73CECB3E2D6"},
    {DataCipherFamily::O, 7, "DataKeyO7", "C68360874CA5D508B2878909F0AAB5AB"},
};

const char* const kBuiltInKeyA = "3571FCCCF0C5FF02BA2D0D29189480B6";
const char* const kBuiltInKeyB = "AF859BF2D1AEE8BBD3A7B374A542DE7C";

}  // namespace

TEST(CipherKeys, DefaultsAreTheBuiltInKeys)
{
    TestSupport::FakeAppServices settings;
    EXPECT_EQ(CipherKeys::KeyA(), kBuiltInKeyA);
    EXPECT_EQ(CipherKeys::KeyB(), kBuiltInKeyB);
    std::set<std::string> distinct = {kBuiltInKeyA, kBuiltInKeyB};
    for (const auto& key : kBuiltInDataKeys) {
        SCOPED_TRACE(key.name);
        EXPECT_EQ(CipherKeys::DataFileKeyName(key.family, key.index), key.name);
        EXPECT_EQ(CipherKeys::DataFileKey(key.family, key.index), key.value);
        distinct.insert(key.value);
    }
    EXPECT_EQ(distinct.size(), std::size(kBuiltInDataKeys) + 2) << "every key is its own";
}

TEST(CipherKeys, DefaultsComeThroughTheRealSettingsStore)
{
    // No stand-in installed: the application's default services answer.
    EXPECT_EQ(CipherKeys::KeyA(), kBuiltInKeyA);
    EXPECT_EQ(CipherKeys::DataFileKey(DataCipherFamily::E, 3), "C2B4AB63220772857663677C6E2C05EC");
}

TEST(CipherKeys, ChangedSettingsAreUsed)
{
    TestSupport::FakeAppServices settings;
    settings.WriteProfileString("CRYPTO", "TextKeyA", "00000000000000000000000000000001", false);
    settings.WriteProfileString("crypto", "textkeyb", "00000000000000000000000000000002", false);
    settings.WriteProfileString("CRYPTO", "DataKeyO4", "00000000000000000000000000000003", false);
    settings.WriteProfileString("CRYPTO", "DataKeyDDefault", "00000000000000000000000000000004", false);
    EXPECT_EQ(CipherKeys::KeyA(), "00000000000000000000000000000001");
    EXPECT_EQ(CipherKeys::KeyB(), "00000000000000000000000000000002");
    EXPECT_EQ(CipherKeys::DataFileKey(DataCipherFamily::O, 4), "00000000000000000000000000000003");
    EXPECT_EQ(CipherKeys::DataFileKey(DataCipherFamily::D, 0), "00000000000000000000000000000004");
    // Neighbours keep their built-in values.
    EXPECT_EQ(CipherKeys::DataFileKey(DataCipherFamily::O, 5), "8B0BFC3CEC19CCA86952BE14C798C16A");
}

TEST(CipherKeys, IndexOutsideTheRowsMeansTheDefaultKey)
{
    TestSupport::FakeAppServices settings;
    for (int index : {-1, 8, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(CipherKeys::DataFileKeyName(DataCipherFamily::E, index), "DataKeyEDefault");
        EXPECT_EQ(CipherKeys::DataFileKey(DataCipherFamily::E, index), "3282CB33886E168092E8695A6A5373CD");
    }
}
