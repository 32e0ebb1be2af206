#include "modules/returndata/ReturnDataKeys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "store/desktopdata/DesktopDataManager.h"

namespace {

using namespace ReturnDataKeys;

TEST(ReturnDataKeys, KeyNames)
{
    EXPECT_EQ("MODDATA_CA", ModuleData("CA"));
    EXPECT_EQ("MODVER_CA", ModuleVersion("CA"));
    EXPECT_EQ("REFUNDOWE_NY", RefundOwe("NY"));
    EXPECT_EQ("REFUNDOWE_NY_PROP", RefundOweProp("NY"));
    EXPECT_EQ("REFUNDOWE_NY_PROP2", RefundOweProp2("NY"));
    EXPECT_EQ("MODMAP_FEDERAL", ModuleMap("FEDERAL"));
    EXPECT_EQ("FORMMAP_FEDERAL_W2", FormMap("FEDERAL", "W2"));
    EXPECT_EQ("FORMDATA_FEDERAL_W2_10", FormData("FEDERAL", "W2", 10));
    EXPECT_EQ("FORMDATA_CA_CA540_1", FormData("CA", "CA540", 1));
}

TEST(ReturnDataKeys, PartsAndWords)
{
    EXPECT_EQ("FORMDATA", KeyPart("FORMDATA_FEDERAL_W2_10", 1));
    EXPECT_EQ("FEDERAL", KeyPart("FORMDATA_FEDERAL_W2_10", 2));
    EXPECT_EQ("W2", KeyPart("FORMDATA_FEDERAL_W2_10", 3));
    EXPECT_EQ("10", KeyPart("FORMDATA_FEDERAL_W2_10", 4));
    EXPECT_EQ("", KeyPart("FORMDATA_FEDERAL_W2_10", 5));
    EXPECT_EQ("", KeyPart("FORMDATA_FEDERAL", 3));
    EXPECT_EQ("", KeyPart("FORMDATA_FEDERAL__1", 3));
    EXPECT_EQ("APPDATA", KeyPart("APPDATA", 1));

    EXPECT_EQ("2016", Word("2016 PREPARER FINAL 1040 ", 1));
    EXPECT_EQ("FINAL", Word("2016  PREPARER   FINAL 1040 ", 3));
    EXPECT_EQ("1040", Word("2016  PREPARER   FINAL 1040 ", 4));
    EXPECT_EQ("ACTIVE", Word("12/01/2016 1.0 ACTIVE", 3));
    EXPECT_EQ("", Word("12/01/2016 1.0", 3));
}

TEST(ReturnDataKeys, ModuleDataKeysAreTheFourKinds)
{
    struct Case {
        const char* key;
        bool moduleData;
    };
    const Case cases[] = {
        {"MODDATA_CA", true},       {"FORMDATA_FEDERAL_W2_1", true}, {"MODMAP_FEDERAL", true},
        {"FORMMAP_FEDERAL_W2", true}, {"MODVER_CA", false},          {"REFUNDOWE_CA", false},
        {"APPDATA", false},         {"MODDATA", false},              {"MODDATAX_CA", false},
        {"DL_FEDERAL_W2_001", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.moduleData, IsModuleDataKey(c.key)) << c.key;
}

TEST(ReturnDataKeys, AmountsAreEightBytesLittleEndian)
{
    Tax::DesktopDataManager store;
    for (std::int64_t cents : {std::int64_t{0}, std::int64_t{-150}, std::int64_t{0x0102030405060708},
                               std::numeric_limits<std::int64_t>::min()}) {
        ASSERT_EQ(1, WriteAmount(store, "REFUNDOWE_FEDERAL", cents));
        std::int64_t read = 1;
        ASSERT_TRUE(ReadAmount(store, "REFUNDOWE_FEDERAL", read));
        EXPECT_EQ(cents, read);
    }
    WriteAmount(store, "REFUNDOWE_CA", 0x0102030405060708);
    std::vector<unsigned char> bytes;
    store.GetData("REFUNDOWE_CA", bytes);
    EXPECT_EQ((std::vector<unsigned char>{8, 7, 6, 5, 4, 3, 2, 1}), bytes);

    store.SetData("REFUNDOWE_NY", std::int32_t{5});
    std::int64_t cents = 7;
    EXPECT_FALSE(ReadAmount(store, "REFUNDOWE_NY", cents));
    EXPECT_FALSE(ReadAmount(store, "REFUNDOWE_MI", cents));
    EXPECT_EQ(7, cents);
}

TEST(ReturnDataKeys, ShortTextsStopAtTheHostsBuffer)
{
    Tax::DesktopDataManager store;
    Tax::xstring text;
    store.SetData("APPDATA", Tax::xstring(127, 'x'));
    EXPECT_TRUE(ReadShortText(store, "APPDATA", text));
    EXPECT_EQ(127, text.GetLength());
    store.SetData("APPDATA", Tax::xstring(128, 'x'));
    EXPECT_FALSE(ReadShortText(store, "APPDATA", text));
    store.SetData("APPDATA", std::vector<unsigned char>{'2', '0'});
    EXPECT_FALSE(ReadShortText(store, "APPDATA", text));
    EXPECT_FALSE(ReadShortText(store, "MISSING", text));
}

TEST(ReturnDataKeys, OnlyAPartnersStoredSourceCodeIsHandedOn)
{
    struct Case {
        const char* name;
        const char* stored;  // null: no "SOURCECODE" entry
        const char* expected;
    };
    const Case cases[] = {
        {"first partner", "16050302", "16050302"},
        {"second partner", "16050305", "16050305"},
        {"third partner", "16050399", "16050399"},
        {"the return type's own code", "1608334360030", ""},
        {"a partner code with more after it", "160503021", ""},
        {"a partner code cut short", "1605030", ""},
        {"blank around a partner code", " 16050302", ""},
        {"empty", "", ""},
        {"absent", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tax::DesktopDataManager store;
        if (c.stored != nullptr) store.SetData("SOURCECODE", Tax::xstring(c.stored));
        EXPECT_EQ(Tax::xstring(c.expected), GetPartnerSourceCode(store));
    }
    // A code that is not a NUL-ended text is not read as one.
    Tax::DesktopDataManager store;
    store.SetData("SOURCECODE", std::vector<unsigned char>{'1', '6', '0', '5', '0', '3', '0', '2'});
    EXPECT_EQ(Tax::xstring(), GetPartnerSourceCode(store));
}

}  // namespace
