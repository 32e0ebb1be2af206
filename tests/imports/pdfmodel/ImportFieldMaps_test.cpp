/*
 * Checks the lookup tables between converted PDF pages and tax forms, and the keys that carry the
 * values. A page type and a field id lead to a page element, a row's field id leads to a field
 * name, and a field name leads to the form that holds it. Name and copy number are then joined
 * into one key and split again. Unknown input gives an empty or default result, so callers have to
 * test for that.
 */
#include "imports/pdfmodel/ImportFieldMaps.h"

#include <gtest/gtest.h>

namespace {

using namespace ImportModel;

TEST(ImportFieldMaps, EntriesPerPageType)
{
    struct Case {
        int pageType;
        std::size_t entries;
    };
    // The counts catch a lost or added entry, so a change to a map needs its number changed here.
    // Unknown and negative page types give an empty map.
    const Case cases[] = {{0, 53}, {1, 52}, {2, 23}, {3, 26}, {4, 7},   {6, 3},  {7, 0},
                          {8, 14}, {9, 1},  {10, 0}, {11, 0}, {13, 120}, {15, 0}, {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.entries, ConverterFieldNames(c.pageType).size()) << c.pageType;
}

TEST(ImportFieldMaps, ElementsDifferPerPage)
{
    struct Case {
        int pageType;
        int fieldId;
        const char* element;
    };
    // One field id stands for different lines by page: 102 is Line37, Line21 or Line4. On page
    // type 13 the ids 215 to 334 are as many as the 120 entries counted above.
    const Case cases[] = {
        {0, 102, "Line37"},         {1, 102, "Line21"},           {2, 102, "Line4"},
        {0, 27, "Line77"},          {1, 27, "Line49"},            {0, 112, "Line41"},
        {2, 105, "Check_13c_Checking"}, {3, 154, "Check_LineF_Accrual"}, {3, 155, "Check_LineF_Cash"},
        {8, 200, "Check_LineC_Accrual"}, {4, 175, "LineD_EIN"},   {9, 212, "Line4"},
        {13, 215, "DepName_1"},     {13, 334, "DepRelationship_30"}, {13, 274, "DepLastName_30"},
    };
    for (const Case& c : cases) {
        const auto map = ConverterFieldNames(c.pageType);
        const auto found = map.find(c.fieldId);
        // Stops the test on a missing id, because the next line dereferences the iterator.
        ASSERT_NE(map.end(), found) << c.pageType << " " << c.fieldId;
        EXPECT_EQ(c.element, found->second);
    }
    EXPECT_EQ(0U, ConverterFieldNames(1).count(112));
    EXPECT_EQ(0U, ConverterFieldNames(2).count(28));
}

TEST(ImportFieldMaps, RowFieldNames)
{
    // 501 and 525 are the outer named ids, and 500 and 526 lie just beyond. 515 is inside the
    // range yet has no name.
    EXPECT_EQ("ProviderFName", ComplexFieldName(501));
    EXPECT_EQ("ProvAptNo", ComplexFieldName(505));
    EXPECT_EQ("PropertySSN", ComplexFieldName(514));
    EXPECT_EQ("", ComplexFieldName(515));
    EXPECT_EQ("PropertyType", ComplexFieldName(516));
    EXPECT_EQ("DepSSNPart1", ComplexFieldName(519));
    EXPECT_EQ("DepYr", ComplexFieldName(525));
    EXPECT_EQ("", ComplexFieldName(500));
    EXPECT_EQ("", ComplexFieldName(526));
}

TEST(ImportFieldMaps, FormForFieldName)
{
    struct Case {
        const char* name;
        const char* form;
    };
    // USF1040 is the fallback for names that match nothing, the empty one included. Case counts,
    // so "bankRoute" falls back, and "ProvAddr" goes elsewhere than "ProviderAddress".
    const Case cases[] = {
        {"BusinessEIN", "USSchC"},       {"NetSTCapGain", "USWCapLCO"},  {"PropTypeOther", "USSchEP1"},
        {"ProvAddr", "USF1040"},         {"ProviderAddress", "USW2441Prov"}, {"DepDOB", "USWDEPENDENTS"},
        {"", "USF1040"},                 {"BankRoute", "USWBankAcct"},   {"Applied", "USWESTPAY"},
        {"PYAGI", "USF2210"},            {"PDFPriorYearAGI", "USF2210"}, {"OtherExpenseC", "USSchC"},
        {"IsJoint", "USSchC"},           {"1040Line41", "USWCapLCO"},    {"CapLoss", "USWCapLCO"},
        {"IsSpouseProperty", "USSchEP1"}, {"FarmEIN", "USSchF"},         {"AgCode", "USSchF"},
        {"CPBusinessName", "USW2441Prov"}, {"TaxpayerFName", "USF1040"}, {"bankRoute", "USF1040"},
        {"DependentFName", "USWDEPENDENTS"}, {"FilingStatusHH", "USF1040"}, {"Prov", "USF1040"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.form, FormForFieldName(c.name)) << "'" << c.name << "'";
}

TEST(ImportFieldMaps, ImportKeys)
{
    EXPECT_EQ("DepDOB_3", MakeImportKey("DepDOB", 3));
    EXPECT_EQ("X_0", MakeImportKey("X", 0));
    struct Case {
        const char* key;
        const char* name;
        unsigned copy;
    };
    // The last underscore splits the key, so "TYPE_FilingStatus_1" keeps its first one in the
    // name. Without an underscore the name is empty and the copy is 1. 65537 less 65536 leaves
    // copy 1.
    const Case cases[] = {
        {"TYPE_FilingStatus_1", "TYPE_FilingStatus", 1},
        {"DependentFName,1_2", "DependentFName,1", 2},
        {"vg_type", "vg", 0},
        {"ImportError", "", 1},
        {"Name_12x", "Name", 12},
        {"Name_", "Name", 0},
        {"Big_65537", "Big", 1},  // kept in 16 bits
    };
    for (const Case& c : cases) {
        const ImportKey split = SplitImportKey(c.key);
        EXPECT_EQ(c.name, split.name) << c.key;
        EXPECT_EQ(c.copy, split.copy) << c.key;
    }
}

}  // namespace
