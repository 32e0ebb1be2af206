#include "modules/product/ProductInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/services/AppServices.h"
#include "tests/support/LogCapture.h"

namespace {

using Tax::ProductInfo;
using Tax::xstring;

std::vector<std::string> Texts(const Tax::xarray<xstring>& list)
{
    return {list.begin(), list.end()};
}

std::vector<std::string> Split(const std::string& codes)
{
    std::vector<std::string> out;
    for (std::size_t pos = 0; pos < codes.size(); pos += 4)
        out.push_back(codes.substr(pos, 2));
    return out;
}

struct TypeCase {
    int type;
    const char* typeText;
    const char* displayName;
    const char* prefix;
    const char* mainForm;
    const char* extensionForm;
    const char* extension;
    const char* backup;
    const char* priorYear;
    const char* priorYearBackup;
    const char* states;  // "AL, AZ, ..."
};
// Keeps CTest's test names readable (the default prints the bytes).
void PrintTo(const TypeCase& row, std::ostream* os) { *os << row.typeText; }

const TypeCase kTypeCases[] = {
    {1, "1040", "Individual", "1040_", "USF1040", "USF4868", "qa6", "ba6", "qa5", "ba5",
     "AL, AZ, AR, CA, CO, CT, DE, DC, GA, HI, ID, IL, IN, IA, KS, KY, LA, ME, MD, MA, MI, MN, MS, MO, MT, NE, NH, "
     "NJ, NM, NY, NC, ND, OH, OK, OR, PA, RI, SC, TN, UT, VT, VA, WV, WI"},
    {2, "1120S", "S Corporation", "1120S_", "USF1120S", "USF7004", "qs6", "bs6", "qs5", "bs5",
     "AL, AK, AZ, AR, CA, CO, CT, DE, DC, FL, GA, HI, ID, IL, IN, IA, KS, KY, LA, MD, MA, MN, MS, MO, MT, NE, NH, "
     "NJ, NM, NY, NC, ND, OH, OK, OR, PA, RI, SC, TN, TX, UT, VT, VA, WV, WI"},
    {3, "1120", "C Corporation", "1120_", "USF1120", "USF7004", "qc6", "bc6", "qc5", "bc5",
     "AL, AK, AZ, AR, CA, CO, CT, DE, DC, FL, GA, HI, ID, IL, IN, IA, KS, KY, LA, MD, MA, ME, MI, MN, MS, MO, MT, "
     "NE, NH, NJ, NM, NY, NC, ND, OK, OR, PA, RI, SC, TN, TX, UT, VT, VA, WV, WI"},
    {4, "1065", "Partnership", "1065_", "USF1065", "USF7004", "qp6", "bp6", "qp5", "bp5",
     "AL, AK, AZ, AR, CA, CO, CT, DE, DC, FL, GA, HI, ID, IL, IN, IA, KS, KY, LA, MD, MA, MN, MS, MO, MT, NE, NH, "
     "NJ, NM, NY, NC, ND, OH, OK, OR, PA, RI, SC, TN, TX, UT, VT, VA, WI, WV"},
    {5, "1041", "Estates and Trusts", "1041_", "USWBASICINFO", "USF7004", "qe6", "be6", "qe5", "be5",
     "AL, AZ, CA, CO, CT, GA, IN, IA, IL, KS, KY, MA, MD, MI, MN, MO, NE, NJ, NM, NC, NY, OH, OK, PA, RI, SC, TX, "
     "VA"},
    {6, "990", "Tax-Exempt Organization", "990_", "USWBASICINFO", "USF8868", "qx6", "bx6", "qx5", "bx5", ""},
};

class ProductInfoTypes : public testing::TestWithParam<TypeCase> {};

TEST_P(ProductInfoTypes, ObjectAndFreeFunctionsAnswerTheTypesValues)
{
    const TypeCase& c = GetParam();
    ProductInfo info;
    info.setReturnType(c.type);

    EXPECT_EQ(info.getReturnType(), c.type);
    EXPECT_STREQ(info.getProductType(), c.typeText);
    EXPECT_STREQ(info.getReturnTypeDisplayName(), c.displayName);
    EXPECT_STREQ(info.getModulePrefix(), c.prefix);
    EXPECT_STREQ(info.getMainFormName(), c.mainForm);
    EXPECT_STREQ(info.getExtensionFormName(), c.extensionForm);
    EXPECT_STREQ(info.getPriorYearExtension(), c.priorYear);
    EXPECT_STREQ(info.getPriorYearBackupExtension(), c.priorYearBackup);
    EXPECT_EQ(info.getEdition(), ProductInfo::kDefaultInstalledEdition);

    EXPECT_STREQ(Tax::ReturnTypeName(c.type), c.typeText);
    EXPECT_STREQ(Tax::ModulePrefix(c.type), c.prefix);
    EXPECT_STREQ(Tax::MainFormName(c.type), c.mainForm);
    EXPECT_STREQ(Tax::ReturnFileExtension(c.type), c.extension);
    EXPECT_STREQ(Tax::BackupFileExtension(c.type), c.backup);
    EXPECT_STREQ(Tax::PriorYearFileExtension(c.type), c.priorYear);
    EXPECT_STREQ(Tax::PriorYearBackupExtension(c.type), c.priorYearBackup);
    EXPECT_EQ(Tax::ReturnTypeFromName(c.typeText), c.type);

    const std::vector<std::string> codes = Split(c.states);
    EXPECT_EQ(Texts(info.getStateList()), codes);
    ASSERT_EQ(info.getStateNames().size(), codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(info.getStateNames()[i], Tax::StateName(codes[i].c_str())) << codes[i];

    // Each of the four extensions of the file name leads back to the type.
    for (const char* extension : {c.extension, c.backup, c.priorYear, c.priorYearBackup})
        EXPECT_EQ(Tax::ReturnTypeFromFileName(xstring("/returns/Smith.") + extension), c.type) << extension;

    const bool business = c.type != 1;
    EXPECT_EQ(info.isBusinessReturn(), business);
    EXPECT_EQ(info.is1040(), c.type == 1);
    EXPECT_EQ(info.is1120S(), c.type == 2);
    EXPECT_EQ(info.is1120(), c.type == 3);
    EXPECT_EQ(info.is1065(), c.type == 4);
    EXPECT_EQ(info.is1041(), c.type == 5);
    EXPECT_EQ(info.is990(), c.type == 6);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ProductInfoTypes, testing::ValuesIn(kTypeCases),
                         [](const testing::TestParamInfo<TypeCase>& param) {
                             return std::string("Type") + param.param.typeText;
                         });

TEST(ProductInfo, StateListCountsMatchTheProducts)
{
    const std::pair<int, std::size_t> counts[] = {{1, 44}, {2, 45}, {3, 46}, {4, 45}, {5, 28}, {6, 0}};
    for (const auto& [type, count] : counts)
        EXPECT_EQ(Tax::StateCodesOf(type).size(), count) << type;
}

TEST(ProductInfo, EachTypeRunsTheEditionItsInstallationRecords)
{
    ProductInfo info;
    std::vector<int> asked;
    info.setEditionReader([&asked](int type) {
        asked.push_back(type);
        return type == 4 ? 6 : 3;
    });
    info.setReturnType(4);
    EXPECT_EQ(info.getEdition(), 6);
    info.setReturnType(1);
    EXPECT_EQ(info.getEdition(), 3);
    // No type: the reader is not asked, the edition is the no-type one.
    info.setReturnType(0);
    EXPECT_EQ(info.getEdition(), ProductInfo::kNoReturnTypeEdition);
    EXPECT_EQ(asked, (std::vector<int>{4, 1}));
    // A fixed edition wins over what the installation records.
    info.setInstalledEdition(10);
    info.setReturnType(4);
    EXPECT_EQ(info.getEdition(), 10);
    EXPECT_EQ(info.getInstalledEdition(1), 10);
}

TEST(ProductInfo, EditionFromCodeText)
{
    const std::pair<const char*, int> cases[] = {{"PRO", 3}, {"prof", 6}, {"Pron", 10}, {"PROU", 16}, {"FREE", 0},
                                                 {"NONE", 12}, {"UNDEFINED", -1}, {"", -1}, {"PROFX", -1}};
    for (const auto& [text, code] : cases)
        EXPECT_EQ(Tax::EditionFromCodeText(text), code) << text;
    for (int code = 0; code <= 16; ++code) {
        if (code != 13) {
            EXPECT_EQ(Tax::EditionFromCodeText(Tax::EditionCodeText(code)), code) << code;
        }
    }
}

TEST(ProductInfo, UnknownTypeClearsEverythingAndRestoresTheNoTypeEdition)
{
    for (int type : {0, 7, -1}) {
        ProductInfo info;
        info.setInstalledEdition(3);
        info.setReturnType(2);
        ASSERT_EQ(info.getEdition(), 3);
        info.setReturnType(type);
        EXPECT_EQ(info.getReturnType(), 0) << type;
        EXPECT_STREQ(info.getProductType(), "") << type;
        EXPECT_STREQ(info.getReturnTypeDisplayName(), "");
        EXPECT_STREQ(info.getMainFormName(), "");
        EXPECT_STREQ(info.getModulePrefix(), "");
        EXPECT_TRUE(info.getStateList().empty());
        EXPECT_TRUE(info.getStateNames().empty());
        EXPECT_EQ(info.getEdition(), 12);
        EXPECT_FALSE(info.isBusinessReturn());
    }
}

TEST(ProductInfo, FreeFunctionsAnswerNullOutsideTheTable)
{
    for (int type : {0, 7, -3}) {
        EXPECT_EQ(Tax::ReturnTypeName(type), nullptr);
        EXPECT_EQ(Tax::ModulePrefix(type), nullptr);
        EXPECT_EQ(Tax::MainFormName(type), nullptr);
        EXPECT_EQ(Tax::ReturnFileExtension(type), nullptr);
        EXPECT_EQ(Tax::BackupFileExtension(type), nullptr);
        EXPECT_EQ(Tax::PriorYearFileExtension(type), nullptr);
        EXPECT_EQ(Tax::PriorYearBackupExtension(type), nullptr);
    }
}

TEST(ProductInfo, ReturnTypeFromNameIsCaseSensitive)
{
    EXPECT_EQ(Tax::ReturnTypeFromName("1120s"), 0);
    EXPECT_EQ(Tax::ReturnTypeFromName("990"), 6);
    EXPECT_EQ(Tax::ReturnTypeFromName("1041"), 5);
    EXPECT_EQ(Tax::ReturnTypeFromName(""), 0);
    EXPECT_EQ(Tax::ReturnTypeFromName(nullptr), 0);
}

TEST(ProductInfo, ReturnTypeFromFileName)
{
    const std::pair<const char*, int> cases[] = {
        {"C:\\Returns\\Smith.QS6", 2},
        {"/home/a/Smith.QS6", 2},
        {"smith.bp5", 4},
        {"Untitled", 1},
        {"/data/Client Data/untitled", 1},
        {"notes.txt", 0},
        {"", 0},
        {"x.qa6.bak", 0},  // only the last four characters count
        {".qx6", 6},
        {"a.be5", 5},
        {"qa6", 0},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(Tax::ReturnTypeFromFileName(path), type) << path;
}

TEST(ProductInfo, EditionTests)
{
    struct Case {
        const char* name;
        bool preparer;
        int productCode;
        int edition;
        std::vector<int> trueFor;
    };
    const Case cases[] = {
        {"preparer 16 includes 3", true, 100, 16, {3, 16}},
        {"preparer 10 includes 3 and 6", true, 100, 10, {3, 6, 10}},
        {"preparer 6 includes 3 only", true, 100, 6, {3, 6}},
        {"preparer 3 includes nothing else", true, 100, 3, {3}},
        {"consumer 5 includes 4", false, 100, 5, {4, 5}},
        {"consumer 7 includes 1", false, 100, 7, {1, 7}},
        {"consumer 9 includes 2", false, 100, 9, {2, 9}},
        {"consumer widening off with preparer set", true, 100, 5, {5}},
        {"other product code never widens", true, 200, 6, {6}},
    };
    class Probe : public ProductInfo {
    public:
        Probe(bool preparer, int productCode, int edition)
        {
            setPreparer(preparer);
            setProductCode(productCode);
            setInstalledEdition(edition);
            setReturnType(1);
        }
    };
    for (const Case& c : cases) {
        Probe info(c.preparer, c.productCode, c.edition);
        for (int code = -1; code <= 17; ++code) {
            const bool expected = std::find(c.trueFor.begin(), c.trueFor.end(), code) != c.trueFor.end();
            EXPECT_EQ(info.isEdition(code), expected) << c.name << ", isEdition(" << code << ")";
        }
    }
}

TEST(ProductInfo, ProductRanges)
{
    class Probe : public ProductInfo {
    public:
        explicit Probe(int code) { setProductCode(code); }
    };
    struct Case {
        int code;
        bool r100, r200, r300, r400, r300or400;
    };
    const Case cases[] = {
        {0, false, false, false, false, false},   {99, false, false, false, false, false},
        {100, true, false, false, false, false},  {199, true, false, false, false, false},
        {200, false, true, false, false, false},  {300, false, false, true, false, true},
        {399, false, false, true, false, true},   {400, false, false, false, true, true},
        {1000, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        Probe info(c.code);
        EXPECT_EQ(info.isProductRange100(), c.r100) << c.code;
        EXPECT_EQ(info.isProductRange200(), c.r200) << c.code;
        EXPECT_EQ(info.isProductRange300(), c.r300) << c.code;
        EXPECT_EQ(info.isProductRange400(), c.r400) << c.code;
        EXPECT_EQ(info.isProductRange300Or400(), c.r300or400) << c.code;
    }
}

TEST(ProductInfo, EditionNamesAndCodeTexts)
{
    EXPECT_EQ(Tax::EditionName(13), "");
    EXPECT_EQ(Tax::EditionCodeText(13), "UNDEFINED");
    EXPECT_EQ(Tax::EditionName(-1), "");
    EXPECT_EQ(Tax::EditionCodeText(-1), "UNDEFINED");
    EXPECT_EQ(Tax::EditionCodeText(17), "UNDEFINED");
    for (int code = 0; code <= 16; ++code) {
        if (code == 13)
            continue;
        EXPECT_FALSE(Tax::EditionName(code).empty()) << code;
        const xstring text = Tax::EditionCodeText(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_EQ(xstring(text).MakeUpper(), text) << code;
    }

    ProductInfo info;
    EXPECT_EQ(info.getEdition(), 12);
    EXPECT_EQ(xstring(info.getEditionCodeText()), Tax::EditionCodeText(12));
    EXPECT_EQ(xstring(info.getEditionName()), Tax::EditionName(12));
}

TEST(ProductInfo, StateNamesAndAbbreviations)
{
    EXPECT_EQ(Tax::StateName("pw"), "Palau");
    EXPECT_EQ(Tax::StateName("DC"), "District of Columbia");
    EXPECT_EQ(Tax::StateName("nh"), "New Hampshire");
    EXPECT_EQ(Tax::StateName("PR"), "Puerto Rico");
    EXPECT_EQ(Tax::StateName("FM"), "Federated States of Micronesia");
    EXPECT_EQ(Tax::StateName("MH"), "Marshall Islands");
    for (const char* territory : {"AS", "GU", "MP", "VI", "", "XX"})
        EXPECT_EQ(Tax::StateName(territory), "") << territory;

    EXPECT_EQ(Tax::StateAbbreviation("Palau"), "");
    EXPECT_EQ(Tax::StateAbbreviation("new york"), "NY");
    EXPECT_EQ(Tax::StateAbbreviation("DISTRICT OF COLUMBIA"), "DC");
    EXPECT_EQ(Tax::StateAbbreviation("Puerto Rico"), "PR");
    EXPECT_EQ(Tax::StateAbbreviation("West Virginia"), "WV");
    EXPECT_EQ(Tax::StateAbbreviation("Virginia"), "VA");
    EXPECT_EQ(Tax::StateAbbreviation("Kansas City"), "");  // the whole name must match
    EXPECT_EQ(Tax::StateAbbreviation(nullptr), "");
}

TEST(ProductInfo, AllStateNamesHoldsEveryModuleStateOnceSorted)
{
    const Tax::xarray<xstring> names = Tax::AllStateNames();
    ASSERT_EQ(names.size(), 47u);
    EXPECT_EQ(names[0], "Alabama");
    EXPECT_EQ(names[1], "Alaska");
    EXPECT_EQ(names[2], "Arizona");
    EXPECT_EQ(names[44], "Virginia");
    EXPECT_EQ(names[45], "West Virginia");
    EXPECT_EQ(names[46], "Wisconsin");
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const char* missing : {"Nevada", "South Dakota", "Washington", "Wyoming"})
        EXPECT_EQ(std::count(names.begin(), names.end(), xstring(missing)), 0) << missing;
}

TEST(ProductInfo, StateDownloadEditionCodes)
{
    const Tax::xarray<int> codes = Tax::StateDownloadEditionCodes();
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.end()), (std::vector<int>{1, 12, 14, 15}));
}

TEST(ProductInfo, BaseVirtualsReportUnexpectedCalls)
{
    TestSupport::LogCapture log;
    ProductInfo info;
    info.setReturnType(1);
    info.getDefaultHelpTopics(1);  // nothing to add in the base
    EXPECT_FALSE(info.is1040NR());
    EXPECT_FALSE(info.is1040SS());
    EXPECT_EQ(info.getProductDisplayName(), "");
    EXPECT_TRUE(info.getDefaultHelpTopics(2).empty());
    for (const char* name : {"is1040NR", "is1040SS", "getProductDisplayName", "getDefaultHelpTopics"})
        EXPECT_TRUE(log.Contains(2, std::string("Unexpected call to ProductInfo::") + name)) << log.Dump();
}

TEST(ProductInfo, SourceCodeIsKeptAsGiven)
{
    ProductInfo info;
    EXPECT_EQ(info.getSourceCode(), "");
    info.setSourceCode("ABC123");
    EXPECT_EQ(info.getSourceCode(), "ABC123");
}

// The federal field that names the return, by type; the 1040's for any other.
TEST(ProductInfo, ReturnNameFieldByType)
{
    const std::pair<int, const char*> cases[] = {
        {Tax::ReturnType::Form1040, "CombNames"},         {Tax::ReturnType::Form1065, "PartnershipName"},
        {Tax::ReturnType::Form990, "ExemptName"},         {Tax::ReturnType::Form1041, "EstateName"},
        {Tax::ReturnType::Form1120S, "SCorporationName"}, {Tax::ReturnType::Form1120, "CCorporationName"},
        {Tax::ReturnType::None, "CombNames"},
    };
    for (const auto& [type, field] : cases) EXPECT_STREQ(Tax::ReturnNameField(type), field) << type;
}

}  // namespace
