/*
 * Holds the tables that tie the converter's page elements to import field ids, ids of row fields
 * to names, and names to the return's forms. ConverterFieldNames picks a table by page type and
 * returns it as a map from id to element name. ComplexFieldName leads from a row field's id to its
 * name, and FormForFieldName from a name to its form. MakeImportKey and SplitImportKey are the two
 * directions of the name_copy key. Nothing here changes shared state, so the calls need no order.
 */
#include "imports/pdfmodel/ImportFieldMaps.h"

#include <array>
#include <initializer_list>
#include <string_view>

#include "modules/importmodel/ImportForm.h"

namespace ImportModel {

namespace {

// One entry of the 1040 family's map: the element on Form 1040, 1040A and
// 1040EZ (nullptr: that page has no such entry).
struct Form1040Entry {
    int fieldId;
    const char* form1040;
    const char* form1040A;
    const char* form1040EZ;
};

// The 1040 pages' elements. Line numbers differ per page (the AGI is line
// 37, 21 or 4); the dependents' last names and birth dates are not on the
// page's map, as the reader splits them from the name.
constexpr Form1040Entry kForm1040Entries[] = {
    {1, "SSN_1", "SSN_1", "SSN_1"},
    {2, "SSN_2", "SSN_2", "SSN_2"},
    {7, "FName_1", "FName_1", "FName_1"},
    {8, "FName_2", "FName_2", "FName_2"},
    {11, "LName_1", "LName_1", "LName_1"},
    {12, "LName_2", "LName_2", "LName_2"},
    {15, "Occupation_1", "Occupation_1", "Occupation_1"},
    {16, "Occupation_2", "Occupation_2", "Occupation_2"},
    {19, "Address", "Address", "Address"},
    {20, "AptNumber", "AptNumber", "AptNumber"},
    {21, "City", "City", "City"},
    {24, "ForeignCountryName", "ForeignCountryName", "ForeignCountryName"},
    {25, "ForeignProvinceName", "ForeignProvinceName", "ForeignProvinceName"},
    {26, "ForeignPostalCode", "ForeignPostalCode", "ForeignPostalCode"},
    {27, "Line77", "Line49", nullptr},
    {28, "Dependent_Name_1", "Dependent_Name_1", nullptr},
    {29, "Dependent_Name_2", "Dependent_Name_2", nullptr},
    {30, "Dependent_Name_3", "Dependent_Name_3", nullptr},
    {31, "Dependent_Name_4", "Dependent_Name_4", nullptr},
    {32, "Dependent_Name_5", "Dependent_Name_5", nullptr},
    {33, "Dependent_Name_6", "Dependent_Name_6", nullptr},
    {46, "Dependent_SSN_1", "Dependent_SSN_1", nullptr},
    {47, "Dependent_SSN_2", "Dependent_SSN_2", nullptr},
    {48, "Dependent_SSN_3", "Dependent_SSN_3", nullptr},
    {49, "Dependent_SSN_4", "Dependent_SSN_4", nullptr},
    {50, "Dependent_SSN_5", "Dependent_SSN_5", nullptr},
    {51, "Dependent_SSN_6", "Dependent_SSN_6", nullptr},
    {64, "Dependent_Relationship_1", "Dependent_Relationship_1", nullptr},
    {65, "Dependent_Relationship_2", "Dependent_Relationship_2", nullptr},
    {66, "Dependent_Relationship_3", "Dependent_Relationship_3", nullptr},
    {67, "Dependent_Relationship_4", "Dependent_Relationship_4", nullptr},
    {68, "Dependent_Relationship_5", "Dependent_Relationship_5", nullptr},
    {69, "Dependent_Relationship_6", "Dependent_Relationship_6", nullptr},
    {88, "Check_MoreDependents", "Check_MoreDependents", nullptr},
    {89, "Check_FilingStatus_Single", "Check_FilingStatus_Single", nullptr},
    {90, "Check_FilingStatus_Jointly", "Check_FilingStatus_Jointly", nullptr},
    {91, "Check_FilingStatus_Separately", "Check_FilingStatus_Separately", nullptr},
    {92, "Check_FilingStatus_HoH", "Check_FilingStatus_HoH", nullptr},
    {93, "Check_FilingStatus_Widower", "Check_FilingStatus_Widower", nullptr},
    {94, "FilingStatus_Separately_FullName", "FilingStatus_Separately_FullName", nullptr},
    {97, "FilingStatus_HoH_ChildName", "FilingStatus_HoH_ChildName", nullptr},
    {100, "DaytimePhoneNumber", "DaytimePhoneNumber", "DaytimePhoneNumber"},
    {102, "Line37", "Line21", "Line4"},
    {103, "Line76b_RoutingNumber", "Line48b_RoutingNumber", "Line13b_RoutingNumber"},
    {104, "Line76d_AccountNumber", "Line48d_AccountNumber", "Line13d_AccountNumber"},
    {105, "Check_76c_Checking", "Check_48c_Checking", "Check_13c_Checking"},
    {106, "Check_76c_Savings", "Check_48c_Savings", "Check_13c_Savings"},
    {107, "ThirdParty_Name", "ThirdParty_Name", "ThirdParty_Name"},
    {108, "ThirdParty_PhoneNumber", "ThirdParty_PhoneNumber", "ThirdParty_PhoneNumber"},
    {109, "ThirdParty_PIN", "ThirdParty_PIN", "ThirdParty_PIN"},
    {110, "Check_39a_Blind_1", "Check_23a_Blind_1", nullptr},
    {111, "Check_39a_Blind_2", "Check_23a_Blind_2", nullptr},
    {112, "Line41", nullptr, nullptr},
};

// An element of a page with a single layout. It must not be null, since MapOf makes a string of it
// without a check; gaps are allowed in the 1040 table only.
struct Entry {
    int fieldId;
    const char* element;
};

// Schedule C. The accounting-method boxes are crossed on purpose: the
// compound fields' orders are set against it, so a cash box of the prior
// year ends in the cash field of the return.
constexpr Entry kScheduleCEntries[] = {
    {147, "LineA_Business"},       {148, "LineC_Name"},           {149, "LineE_Address"},
    {150, "LineE_City"},           {153, "LineB_Code"},           {154, "Check_LineF_Accrual"},
    {155, "Check_LineF_Cash"},     {156, "Check_LineF_Other"},    {157, "LineF_Other_Method"},
    {158, "Check_Line33a_Cost"},   {159, "Check_Line33b_Lower"},  {160, "Check_Line33c_Other"},
    {162, "Line41"},               {163, "OtherExpenses_Name_1"}, {164, "OtherExpenses_Name_2"},
    {165, "OtherExpenses_Name_3"}, {166, "OtherExpenses_Name_4"}, {167, "OtherExpenses_Name_5"},
    {168, "OtherExpenses_Name_6"}, {169, "OtherExpenses_Name_7"}, {170, "OtherExpenses_Name_8"},
    {171, "OtherExpenses_Name_9"}, {172, "SSN"},                  {173, "Check_32a"},
    {174, "Check_32b"},            {175, "LineD_EIN"},
};

// Schedule C-EZ: the part of Schedule C's map that names the business.
constexpr int kScheduleCEZIds[] = {147, 148, 149, 150, 153, 172, 175};

constexpr Entry kScheduleDEntries[] = {{176, "Line21"}, {177, "Line7"}, {178, "Line15"}};

// Schedule F; its accounting-method boxes are crossed as Schedule C's.
constexpr Entry kScheduleFEntries[] = {
    {198, "LineA"},          {199, "LineB"},          {200, "Check_LineC_Accrual"}, {201, "Check_LineC_Cash"},
    {202, "Line32a_Name"},   {203, "Line32b_Name"},   {204, "Line32c_Name"},        {205, "Line32d_Name"},
    {206, "Line32e_Name"},   {207, "Line32f_Name"},   {208, "SSN"},                 {209, "Check_Line36b"},
    {210, "Check_Line36a"},  {211, "LineD"},
};

constexpr Entry kForm2210Entries[] = {{212, "Line4"}};

// The statement of additional dependents: 30 of them, four values each.
constexpr int kStatementDependents = 30;

// N comes from the array itself, so a row added to a table needs no count changed. emplace keeps
// the first row if an id is listed twice.
template <std::size_t N>
std::map<int, std::string> MapOf(const Entry (&entries)[N])
{
    std::map<int, std::string> map;
    for (const Entry& entry : entries)
        map.emplace(entry.fieldId, entry.element);
    return map;
}

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> names)
{
    for (std::string_view name : names) {
        if (text == name)
            return true;
    }
    return false;
}

}  // namespace

// Page types without a table, such as 5 or 7, give an empty map and not an error. The map is built
// anew for each call and belongs to the caller.
std::map<int, std::string> ConverterFieldNames(int pageType)
{
    std::map<int, std::string> map;
    switch (pageType) {
    case 0:
    case 1:
    case 2:
        // The three page types share one table and differ in the column read: id 27 gives Line77
        // for type 0 and Line49 for type 1, and is left out for type 2.
        for (const Form1040Entry& entry : kForm1040Entries) {
            const char* element =
                pageType == 0 ? entry.form1040 : pageType == 1 ? entry.form1040A : entry.form1040EZ;
            // A string must not be built from a null pointer, so the id of an element the page
            // lacks stays out of the map.
            if (element != nullptr)
                map.emplace(entry.fieldId, element);
        }
        return map;
    case 3: return MapOf(kScheduleCEntries);
    case 4: {
        // The element names are taken from Schedule C's table to keep them in one place. at throws
        // when an id of the short list is not in that table, so an id removed there must leave the
        // short list too.
        const auto scheduleC = MapOf(kScheduleCEntries);
        for (int fieldId : kScheduleCEZIds)
            map.emplace(fieldId, scheduleC.at(fieldId));
        return map;
    }
    case 6: return MapOf(kScheduleDEntries);
    case 8: return MapOf(kScheduleFEntries);
    case 9: return MapOf(kForm2210Entries);
    case 13:
        // Four blocks of 30 ids lie end to end: 215 to 244, 245 to 274, 275 to 304 and 305 to 334.
        // A larger count would run them into each other: DepName_31 would want id 245, already
        // held by DepLastName_1, and emplace would drop it.
        for (int n = 1; n <= kStatementDependents; ++n) {
            const std::string number = std::to_string(n);
            map.emplace(214 + n, "DepName_" + number);
            map.emplace(244 + n, "DepLastName_" + number);
            map.emplace(274 + n, "DepSSN_" + number);
            map.emplace(304 + n, "DepRelationship_" + number);
        }
        return map;
    default: return map;
    }
}

// The name is found by position, the id less ProviderFirstName, so the array has to follow the
// order of the ids. With 515 at index 14 the first id is 501, and 518 gives index 17,
// DependentLName. An empty result means the id has no field, and the importer skips it.
std::string ComplexFieldName(int fieldId)
{
    // 515 (the rental-or-royalty code) has no field of its own: it chooses
    // between the property's boxes.
    static const std::array<const char*, 25> names = {
        "ProviderFName", "ProviderLName", "ProviderTPID",   "ProvAddr",     "ProvAptNo",
        "ProviderCity",  "ProviderState", "ProviderZipCode", "PropTypeOther", "PropertyAddr",
        "PropertyCity",  "PropertyState", "PropertyZip",     "PropertySSN",   "",
        "PropertyType",  "DependentFName", "DependentLName", "DepSSNPart1",   "DepSSNPart2",
        "DepSSNPart3",   "DependentRelationship", "DepMonth", "DepDay",       "DepYr",
    };
    if (fieldId < FieldId::ProviderFirstName || fieldId >= FieldId::ProviderFirstName + static_cast<int>(names.size()))
        return {};
    return names[static_cast<std::size_t>(fieldId - FieldId::ProviderFirstName)];
}

// The first match wins, and case counts. A name that fits no test goes to USF1040, so the result
// is never empty. ProvAddr is such a name, as it lacks the full prefix Provider; the importer
// merges it into ProviderAddress, which goes to USW2441Prov.
std::string FormForFieldName(const std::string& fieldName)
{
    const std::string_view name = fieldName;
    if (StartsWith(name, "Bank"))
        return "USWBankAcct";
    if (StartsWith(name, "Applied"))
        return "USWESTPAY";
    if (StartsWith(name, "Dep"))
        return "USWDEPENDENTS";
    if (IsOneOf(name, {"PDFPriorYearTax", "PYAGI", "PDFPriorYearAGI"}))
        return "USF2210";
    // IsFiler and its like are compared whole: as a prefix, IsFiler would also catch
    // IsFilerProperty, which belongs to USSchEP1 below.
    if (StartsWith(name, "Bus") || StartsWith(name, "OtherExpense") ||
        IsOneOf(name, {"PrincipalBusiness", "BeginInv", "IsFiler", "IsSpouse", "IsJoint"}))
        return "USSchC";
    // Looked for anywhere in the name, because names such as NetSTCapLoss have the words at the
    // end.
    if (name.find("CapLoss") != std::string_view::npos || name.find("CapGain") != std::string_view::npos ||
        name == "1040Line41")
        return "USWCapLCO";
    if (StartsWith(name, "Prop") || IsOneOf(name, {"IsFilerProperty", "IsSpouseProperty", "IsJointProperty"}))
        return "USSchEP1";
    if (StartsWith(name, "Farm") ||
        IsOneOf(name, {"PrincipalProduct", "AgCode", "IsFarmFiler", "IsFarmSpouse", "IsFarmJoint"}))
        return "USSchF";
    if (StartsWith(name, "Provider") || name == "CPBusinessName")
        return "USW2441Prov";
    return "USF1040";
}

// The number follows the last underscore, which is where SplitImportKey cuts: CapLoss and 1 give
// CapLoss_1 and split back into the same two.
std::string MakeImportKey(const std::string& name, int copy)
{
    return name + "_" + std::to_string(copy);
}

// Cutting at the last underscore leaves earlier ones in the name: TYPE_CapLoss_1 gives
// TYPE_CapLoss and 1. A key without an underscore returns a default ImportKey, so its text does
// not become the name.
ImportKey SplitImportKey(const std::string& key)
{
    ImportKey split;
    const std::size_t cut = key.rfind('_');
    if (cut == std::string::npos)
        return split;
    split.name = key.substr(0, cut);
    std::uint16_t copy = 0;
    // Reading stops at the first character that is not a digit: "12a" gives 12, and an ending
    // without digits gives 0, which the importer's WriteValue takes as copy 1.
    for (std::size_t at = cut + 1; at < key.size() && key[at] >= '0' && key[at] <= '9'; ++at)
        copy = static_cast<std::uint16_t>(copy * 10U + static_cast<unsigned>(key[at] - '0'));
    split.copy = copy;
    return split;
}

}  // namespace ImportModel
