#include "modules/copypolicy/FormCopyPolicy.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "foundation/strings/StrHelpers.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/ProductInfo.h"

namespace {

using Names = std::vector<std::string_view>;

enum Type { k1040 = 1, k1120S = 2, k1120 = 3, k1065 = 4, k1041 = 5, k990 = 6 };

bool In(const Names& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

const Names kNoNames;

// ---- forms that get no free-standing copy ----

const Names kExcludedAll = {"USW4562P2", "USW8283", "USW8283WKS2", "USW8949ATTACH",
                                "USWACRS",   "USWAMORT", "USWDEPR",     "USWLISTED"};

const Names kExcluded1040 = {
    "DEWWORKINGDAYS",   "OHSD2210ANN",        "OHSDPENALTY",     "USD1098T",         "USD1099K",
    "USD1099MISC",      "USDW2C",             "USF5471P2",       "USF8829",          "USSCHCSTEMP",
    "USW1116AMT",       "USW1116DETAIL",      "USW2106",         "USW2106VEH",       "USW3903TESTS",
    "USW4562AM",        "USW5471SCHJ",        "USW8582WKS7",     "USW8621STMT",      "USW8814CGD",
    "USW8865SCHK1",     "USW8865SCHK1DETAIL", "USW8865SCHO",     "USW8865SCHP",      "USW8919",
    "USWCOVERDELL",     "USWESTK1RENT",       "USWFARMSTMT",     "USWFORACCTPT2",    "USWFORACCTPT3",
    "USWFORACCTPT4",    "USWPARTK1ORD",       "USWPARTK1OTHCRED", "USWPARTK1PTP",    "USWPARTK1RENT",
    "USWSCORPK1ORD",    "USWSCORPK1RENT",     "USWSCORPOTHCRED", "USWSEHEALTH",      "USWSGR",
    "USWVACHM",         "WISCHFCA2",          "USF6198",         "USWOTHINC"};
const Names kExcluded1065 = {"USWK1AUTOALLO",  "USWK1AUTOALLO2", "USWK1DISPALLO", "USWK1LETTER",
                                 "USWK1PARTNERSE", "USWK1SPECALLO",  "USWK1SUPPINFO"};
const Names kExcludedCorp = {"USWK1AUTOALLO", "USWK1DISPALLO", "USWK1LETTER", "USWK1SUPPINFO"};
const Names kExcluded1041 = {
    "USD1099K",         "USD1099MISC",     "USDW2C",        "USF5471P2",        "USF8829",
    "USSCHCSTEMP",      "USW1116AMT",      "USW1116DETAIL", "USW2106",          "USW4562AM",
    "USW5471SCHJ",      "USW8582WKS7",     "USW8621STMT",   "USW8865SCHK1",     "USW8865SCHK1DETAIL",
    "USW8865SCHO",      "USW8865SCHP",     "USW8919",       "USWESTK1RENT",     "USWFARMSTMT",
    "USWK1SUPPINFO",    "USWPARTK1ORD",    "USWPARTK1OTHCRED", "USWPARTK1PTP",  "USWPARTK1RENT",
    "USWSCORPK1ORD",    "USWSCORPK1RENT",  "USWSCORPOTHCRED", "USWVACHM",        "USWK1AMORTIZATION",
    "USWK1DEPLETION",   "USWK1DEPRECIATION", "USWK1RENTAL",  "USWK1REALESTATE", "USWK1ORDINARY",
    "USF6198"};
const Names kExcluded990 = {"USW3115ATTACH", "USWESTPAY",      "USF2220",        "USWPENALTY",
                                "USSCHAI",       "USW4562AM",      "USW4562P2",      "USW4562P2L50",
                                "USW4562P2MILES", "USWDEPRSTATE",  "USWLISTED"};

const Names& ExcludedOfType(int returnType)
{
    switch (returnType) {
    case k1040: return kExcluded1040;
    case k1065: return kExcluded1065;
    case k1120S:
    case k1120: return kExcludedCorp;
    case k1041: return kExcluded1041;
    case k990: return kExcluded990;
    default: return kNoNames;
    }
}

// ---- forms whose copies may carry linked children ----

const Names kParentsAll = {
    "USDPARTK1",    "USD1099R",     "USD1099Q",     "USSCHCSTEMP",  "USDSCORPK1",     "USDW2",
    "USWDEPR",      "USF4562",      "USSCHA",       "OHSD2210",     "USSCHEP1",       "USSCHC",
    "USDRRB1099R",  "USF4835",      "USF8814",      "USF2106",      "USF3903",        "USF1116",
    "USF8829",      "USF8865",      "USF8919",      "USF8919SPOUSE", "DESCHW",        "USWSCHAPRINT",
    "USWACRS",      "USWAMORT",     "USW8865SCHK1", "USF8621",      "USF8283",        "USW8283",
    "USDSTUDENT",   "USW1040SSC",   "USW1040SSF",   "USFFORACCT",   "USSCHEP1K1",     "WISCHFCA1",
    "USSCHF",       "USW8949ATTACHSUMMARY", "USDESTK1", "USWPARTK1RENT", "USWSCORPK1RENT"};

const Names& ParentsOfType(int returnType)
{
    // The other-income statement of line 21 hangs under the return form.
    static const Names k1040Parents = {"USF1040"};
    static const Names k1065Parents = {"USF1065", "USF8825", "USSCHK1", "USWK1PROPDISP"};
    static const Names k1120SParents = {"USF1120S", "USF8825", "USSCHK1", "USWK1PROPDISP"};
    static const Names k1120Parents = {"USF1120", "USF8825", "USSCHK1", "USWK1PROPDISP"};
    static const Names k1041Parents = {"USSCHK1"};
    static const Names k990Parents = {"USF990", "USF3115", "USF990PFP5", "USF2220", "USF990T", "USSCHK1"};
    switch (returnType) {
    case k1040: return k1040Parents;
    case k1065: return k1065Parents;
    case k1120S: return k1120SParents;
    case k1120: return k1120Parents;
    case k1041: return k1041Parents;
    case k990: return k990Parents;
    default: return kNoNames;
    }
}

// ---- allowed links: children and the parents each may hang under ----

struct Link {
    Names children;
    Names parents;
};
using Links = std::vector<Link>;

const Links kLinksAll = {
    {{"USWLISTED"}, {"USWDEPR"}},
    {{"USDBUSASSDEPR"}, {"USWDEPR", "USWACRS", "USWAMORT"}},
    {{"USWACRS", "USWAMORT", "USWDEPR", "USW4562P2"}, {"USF4562"}},
    {{"USW8283"}, {"USF8283"}},
    {{"USW8283WKS2"}, {"USW8283"}},
    {{"USW8949ATTACH"}, {"USW8949ATTACHSUMMARY"}},
};

// What the three corporate and partnership types share.
const Links kLinksBusiness = {
    {{"USWK1AUTOALLO", "USWK1SUPPINFO", "USWK1LETTER"}, {"USSCHK1"}},
    {{"USWK1DISPALLO"}, {"USWK1PROPDISP"}},
};
const Links kLinks1065 = {
    {{"USF4562"}, {"USF1065", "USF8825", "USSCHF", "USDPARTK1"}},
    {{"USWK1SPECALLO", "USWK1AUTOALLO2", "USWK1PARTNERSE"}, {"USSCHK1"}},
};
const Links kLinks1120S = {{{"USF4562"}, {"USF1120S", "USF8825", "USSCHF", "USDPARTK1"}}};
const Links kLinks1120 = {{{"USF4562"}, {"USF1120", "USF8825", "USDPARTK1"}}};

const Links kLinks1041 = {
    {{"USD1099MISC"}, {"USSCHC", "USSCHEP1"}},
    {{"USWK1AMORTIZATION", "USWK1DEPLETION", "USWK1DEPRECIATION", "USWK1RENTAL", "USWK1REALESTATE",
      "USWK1ORDINARY"},
     {"USSCHK1"}},
    {{"USWESTK1RENT"}, {"USDESTK1"}},
    {{"USD1099K"}, {"USSCHC", "USSCHF", "USSCHEP1"}},
    {{"USF6198"},
     {"USDPARTK1", "USSCHCSTEMP", "USDSCORPK1", "USSCHEP1", "USSCHC", "USSCHF", "USSCHEP1K1", "USWPARTK1RENT",
      "USWSCORPK1RENT"}},
    {{"USWFARMSTMT"}, {"USSCHF"}},
    {{"USF8829"}, {"USSCHCSTEMP", "USSCHC"}},
    {{"USW8919"}, {"USF8919"}},
    {{"USF4562"}, {"USDPARTK1", "USSCHCSTEMP", "USDSCORPK1", "USSCHEP1", "USSCHC", "USSCHF", "USF8829"}},
    {{"USWPARTK1OTHCRED", "USWPARTK1ORD", "USWPARTK1PTP", "USWPARTK1RENT"}, {"USDPARTK1"}},
    {{"USWSCORPOTHCRED", "USWSCORPK1ORD", "USWSCORPK1RENT"}, {"USDSCORPK1"}},
    {{"USDW2C", "USSCHCSTEMP"}, {"USDW2"}},
    {{"USWVACHM"}, {"USSCHEP1"}},
    {{"USW4562AM"}, {"USF4562"}},
    {{"USW2106"}, {"USSCHF", "USDPARTK1"}},
    {{"USW1116AMT", "USW1116DETAIL"}, {"USF1116"}},
    {{"USW8865SCHO", "USW8865SCHP", "USW8865SCHK1"}, {"USF8865"}},
    {{"USW8865SCHK1DETAIL"}, {"USW8865SCHK1"}},
    {{"USW8621STMT"}, {"USF8621"}},
    {{"USW8582WKS7"}, {"USSCHEP1"}},
    {{"USWK1SUPPINFO"}, {"USSCHK1"}},
};

const Links kLinks990 = {
    {{"USW3115ATTACH"}, {"USF3115"}},
    {{"USWESTPAY", "USF2220"}, {"USF990T", "USF990PFP5"}},
    {{"USWPENALTY", "USSCHAI"}, {"USF2220"}},
    {{"USW4562AM", "USW4562P2", "USW4562P2L50", "USW4562P2MILES"}, {"USF4562"}},
    {{"USWDEPRSTATE", "USWLISTED"}, {"USWDEPR"}},
};

const Links kLinks1040 = {
    {{"USF4562"},
     {"USDPARTK1", "USSCHCSTEMP", "USDSCORPK1", "USSCHA", "USSCHEP1", "USSCHC", "USF2106", "USF4835", "USSCHF",
      "USWSCHAPRINT", "USW1040SSC", "USW1040SSF", "USF8829"}},
    {{"USWESTK1RENT"}, {"USDESTK1"}},
    {{"OHSD2210ANN", "OHSDPENALTY"}, {"OHSD2210"}},
    {{"USWPARTK1OTHCRED", "USWPARTK1ORD", "USWPARTK1PTP", "USWPARTK1RENT"}, {"USDPARTK1"}},
    {{"USWSCORPOTHCRED", "USWSCORPK1ORD", "USWSCORPK1RENT"}, {"USDSCORPK1"}},
    {{"USF6198"},
     {"USDPARTK1", "USSCHCSTEMP", "USDSCORPK1", "USSCHEP1", "USSCHC", "USF4835", "USSCHF", "USSCHEP1K1",
      "USWPARTK1RENT", "USWSCORPK1RENT"}},
    {{"USWCOVERDELL"}, {"USD1099Q"}},
    {{"USWSGR"}, {"USD1099R", "USDRRB1099R"}},
    {{"USF8829"}, {"USSCHCSTEMP", "USSCHC"}},
    {{"USWSEHEALTH"}, {"USDPARTK1", "USDSCORPK1", "USSCHC", "USSCHF", "USSCHCSTEMP", "USDW2"}},
    {{"USDW2C", "USSCHCSTEMP"}, {"USDW2"}},
    {{"USWVACHM"}, {"USSCHEP1"}},
    {{"USD1099MISC"}, {"USSCHC", "USSCHEP1"}},
    {{"USW8814CGD"}, {"USF8814"}},
    {{"USW4562AM"}, {"USF4562"}},
    {{"USW3903TESTS"}, {"USF3903"}},
    {{"USW2106"}, {"USF2106", "USSCHF", "USDPARTK1"}},
    {{"USW2106VEH"}, {"USF2106"}},
    {{"USW1116AMT", "USW1116DETAIL"}, {"USF1116"}},
    {{"USW8919"}, {"USF8919", "USF8919SPOUSE"}},
    {{"DEWWORKINGDAYS"}, {"DESCHW"}},
    {{"USW8865SCHO", "USW8865SCHP", "USW8865SCHK1"}, {"USF8865"}},
    {{"USW8865SCHK1DETAIL"}, {"USW8865SCHK1"}},
    {{"USW8621STMT"}, {"USF8621"}},
    {{"USW8582WKS7"}, {"USSCHEP1", "USF4835"}},
    {{"USWFARMSTMT"}, {"USSCHF", "USF4835"}},
    {{"USD1098T"}, {"USDSTUDENT"}},
    {{"USD1099K"}, {"USSCHC", "USSCHF", "USSCHEP1"}},
    {{"USWFORACCTPT2", "USWFORACCTPT3", "USWFORACCTPT4"}, {"USFFORACCT"}},
    {{"WISCHFCA2"}, {"WISCHFCA1"}},
    {{"USWOTHINC"}, {"USF1040"}},
};

bool InLinks(const Links& links, std::string_view child, std::string_view parent)
{
    return std::any_of(links.begin(), links.end(),
                       [&](const Link& link) { return In(link.children, child) && In(link.parents, parent); });
}

bool LinkOfType(int returnType, std::string_view child, std::string_view parent)
{
    switch (returnType) {
    case k1040: return InLinks(kLinks1040, child, parent);
    case k1065: return InLinks(kLinksBusiness, child, parent) || InLinks(kLinks1065, child, parent);
    case k1120S: return InLinks(kLinksBusiness, child, parent) || InLinks(kLinks1120S, child, parent);
    case k1120: return InLinks(kLinksBusiness, child, parent) || InLinks(kLinks1120, child, parent);
    case k1041: return InLinks(kLinks1041, child, parent);
    case k990: return InLinks(kLinks990, child, parent);
    default: return false;
    }
}

int ReturnTypeOf(const CTaxModuleManager* host)
{
    const Tax::QuorinProductInfo* product = host != nullptr ? host->GetProductInfo() : nullptr;
    const int type = product != nullptr ? product->getReturnType() : 0;
    return type >= k1040 && type <= k990 ? type : 0;
}

std::string UpperFormName(IFormManager* forms, std::uint16_t formId)
{
    if (forms == nullptr || formId == 0) return {};
    char name[64] = {};
    forms->GetFormName(name, sizeof name, formId);
    name[sizeof name - 1] = '\0';
    return AsciiUpper(std::string(name));
}

}  // namespace

namespace FormCopyPolicy {

bool IsNewCopyExcludedName(const std::string& formName, int returnType)
{
    const std::string name = AsciiUpper(formName);
    if (name == "USDBUSASSDEPR") return true;
    if (returnType != k990 && name == "USF4562") return true;
    if (In(kExcludedAll, name)) return true;
    return In(ExcludedOfType(returnType), name);
}

bool IsParentFormName(const std::string& formName, int returnType)
{
    const std::string name = AsciiUpper(formName);
    return In(kParentsAll, name) || In(ParentsOfType(returnType), name);
}

bool IsLinkAllowedNames(const std::string& parentName, const std::string& childName, int returnType)
{
    const std::string parent = AsciiUpper(parentName);
    const std::string child = AsciiUpper(childName);
    if (parent == child) return false;
    // A form that may stand alone is never linked by the program.
    if (!IsNewCopyExcludedName(child, returnType)) return false;
    if (!IsParentFormName(parent, returnType)) return false;
    return InLinks(kLinksAll, child, parent) || LinkOfType(returnType, child, parent);
}

bool IsNewCopyExcluded(const CTaxModuleManager* host, IFormManager* forms, std::uint16_t formId)
{
    return IsNewCopyExcludedName(UpperFormName(forms, formId), ReturnTypeOf(host));
}

bool IsParentForm(const CTaxModuleManager* host, IFormManager* forms, std::uint16_t formId)
{
    return IsParentFormName(UpperFormName(forms, formId), ReturnTypeOf(host));
}

bool IsLinkAllowed(const CTaxModuleManager* host, IFormManager* forms, std::uint16_t parentFormId,
                   std::uint16_t childFormId)
{
    if (parentFormId == childFormId) return false;
    return IsLinkAllowedNames(UpperFormName(forms, parentFormId), UpperFormName(forms, childFormId),
                              ReturnTypeOf(host));
}

}  // namespace FormCopyPolicy

std::string CopyNotMadeMessage(IFormManager& forms, std::uint16_t formId)
{
    char moduleTitle[256] = {};
    char formTitle[256] = {};
    forms.GetModuleTitle(moduleTitle, sizeof moduleTitle);
    forms.GetFormTitle(formTitle, sizeof formTitle, formId);
    moduleTitle[sizeof moduleTitle - 1] = '\0';
    formTitle[sizeof formTitle - 1] = '\0';
    return std::string("Unable to create and open form ") + moduleTitle + " " + formTitle;
}

ICalcForm* AddNewFormCopy(const CTaxModuleManager* host, IFormManager* forms, std::uint16_t formId)
{
    if (forms == nullptr || formId == 0) return nullptr;
    if (FormCopyPolicy::IsNewCopyExcluded(host, forms, formId)) return nullptr;
    return forms->AddFormCopy(formId, CalcModule::AddCopyMode::New, nullptr);
}

ICalcForm* AddLinkedFormCopy(const CTaxModuleManager* host, IFormManager* forms, ICalcForm* parent, int count,
                             std::uint16_t childFormId)
{
    if (forms == nullptr || childFormId == 0 || parent == nullptr) return nullptr;
    if (!FormCopyPolicy::IsLinkAllowed(host, forms, parent->GetFormId(), childFormId)) return nullptr;
    if (count <= 0) return nullptr;
    // The module links the copy as it adds it, so it can check the parent's
    // room for another child; a module that adds it unlinked gets the link.
    ICalcForm* copy = forms->AddFormCopy(childFormId, CalcModule::AddCopyMode::New, parent);
    if (copy == nullptr) return nullptr;
    if (copy->GetParentForm() != parent) copy->SetParentForm(parent, 1);
    parent->SetFlags(CalcModule::CopyFlag::Changed, 1);
    return copy;
}
