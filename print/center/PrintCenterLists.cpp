/*
 * Fills the choice lists of the print center: forms and copies of the open return, reports,
 * consent items, organizers, label stocks, states and blank forms. Most functions append to
 * parallel lists in which the same position holds a row's name and its value, so every row must be
 * added to all of its lists. What is offered depends on the return type, on whether the product is
 * the preparer's, on enabled features and on named values of the modules. The report list works
 * either over the modules of the open return or, in the client manager, over the installed federal
 * modules. The file also makes titles and PDF file names.
 */
#include "print/center/PrintCenterLists.h"

#include <array>
#include <cctype>

#include "efile/returnhelpers/ReturnHelpers.h"
#include "foundation/constants/GlobalConstants.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleAccess.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/IPrintManager.h"
#include "modules/product/ProductInfo.h"
#include "modules/product/QuorinProductInfo.h"
#include "print/center/PrintSettings.h"

namespace PrintCenter {

namespace {

// Gives 0 without a host or product information, a value outside the types 1 to 6 that
// GetModuleReports walks through.
int ReturnTypeOf(CTaxModuleManager* host)
{
    return host != nullptr && host->GetProductInfo() != nullptr ? host->GetProductInfo()->getReturnType() : 0;
}

bool IsPreparer(CTaxModuleManager* host)
{
    return host != nullptr && host->GetProductInfo() != nullptr && host->GetProductInfo()->isPreparer();
}

bool FeatureOn(CTaxModuleManager* host, const char* name)
{
    // Without a host there is no feature set to ask, so each feature counts as on.
    return host == nullptr || host->GetDisabledFeatures()->isFeatureEnabled(name);
}

// The federal pass over the reports of one return type.
void AppendFederalReports(CTaxModuleManager* host, CTaxModule* module, int type, TextList& names)
{
    // No module means the list is not for one open return. The named flags then count as set,
    // because there is no return whose contents could rule a report out.
    const bool all = module == nullptr;
    const bool preparer = IsPreparer(host);
    const bool is1040 = type == Tax::ReturnType::Form1040;
    auto flag = [&](const char* name) {
        IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
        return all || (forms != nullptr && forms->GetNamedInt(name) != 0);
    };
    if (type == Tax::ReturnType::Form1065 || type == Tax::ReturnType::Form1041 || type == Tax::ReturnType::Form1120S) {
        names.push_back("Partner/Shareholder/Beneficiary List");
        names.push_back("Partner/Shareholder/Beneficiary Distributive Share");
    }
    if (FeatureOn(host, "PRINTFEDEFINSTRUCTIONS"))
        names.push_back("Federal Electronic Filing Instructions");
    if (!preparer)
        names.push_back("Federal Paper Filing Instructions");
    if (FeatureOn(host, "PYCOMP"))
        names.push_back("Federal Prior Year Comparison");
    if (preparer && is1040) {
        names.push_back("Federal Withholding Summary");
        names.push_back("Federal Carryover Report");
    }
    if (is1040 && FeatureOn(host, "FAFSA"))
        names.push_back("College Student Financial Aid Report (FAFSA)");
    // Needs both the feature and depreciation in the return. A 990 gets the current and future
    // summaries from this; a 1040 gets those and also the disposals and state summaries.
    const bool depreciation = FeatureOn(host, "DEPRREPORT") && flag("HaveDepreciation");
    if ((type == Tax::ReturnType::Form990 || is1040) && depreciation) {
        names.push_back("Depreciation Summary - Current");
        names.push_back("Depreciation Summary - Future");
    }
    if (is1040 && depreciation) {
        names.push_back("Depreciation Summary - Disposals");
        names.push_back("Depreciation Summary - State");
    }
    const bool gains = (is1040 || type == Tax::ReturnType::Form1041) && FeatureOn(host, "CGREPORT");
    if (gains && flag("HaveSTCapGains"))
        names.push_back("Capital Gains - Short Term Summary");
    if (gains && flag("HaveLTCapGains"))
        names.push_back("Capital Gains - Long Term Summary");
    if (is1040 && FeatureOn(host, "JTSEP") && flag("HaveMFJReturn"))
        names.push_back("Federal Joint vs. Separate Comparison");
    if (is1040 && FeatureOn(host, "NATAVG"))
        names.push_back("Federal National Averages Comparison");
    if (is1040 && FeatureOn(host, "TAXCALC"))
        names.push_back("Federal Tax Calculator 2017");
    if (is1040 && FeatureOn(host, "LK"))
        names.push_back("Federal Lookahead 2017");
    if (is1040 && FeatureOn(host, "CS"))
        names.push_back("Federal CareScope 2017");
}

}  // namespace

std::string GetSettingsTitle(int kind)
{
    static const std::array<const char*, 10> titles = {
        "Tax Return",       "Tax Return",    "Reports",     "Custom Forms",  "Client Returns",
        "Client Organizers", "Client Labels", "Blank Forms", "Consent Forms", "K-1 Copies"};
    // Kinds count from 1 while the array counts from 0, so kind 3 gives "Reports". Kinds such as 0
    // or 11 give an empty title.
    return kind >= 1 && kind <= 10 ? titles[static_cast<std::size_t>(kind - 1)] : "";
}

std::string GetDefaultPdfName(CTaxModuleManager* host, const std::string& title)
{
    std::string name;
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    if (federal != nullptr)
        name = federal->GetNamedTextString(Tax::ReturnNameField(ReturnTypeOf(host)));
    name = StrTrimmed(name);
    std::string kept;
    // Keeps letters, digits and blanks of the return's name: "Smith & Co." becomes "Smith  Co",
    // with both blanks left. The cast is needed because isalnum is undefined for negative char
    // values. The title is added afterwards as it stands.
    for (const char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ')
            kept += c;
    return kept + " 2016 " + title + ".pdf";
}

std::string SanitizePdfFileName(std::string name)
{
    // Unwanted characters are dropped, not replaced, so "a/b.pdf" becomes "ab.pdf". Path
    // separators and the drive colon go too, so pass a bare file name and not a full path.
    std::string kept;
    for (const char c : name)
        if (std::string_view("\\/:*?\"<>|%#+").find(c) == std::string_view::npos)
            kept += c;
    return kept;
}

void GetPrintSetForms(CTaxModuleManager* host, std::uint32_t printSet, TextList& names, TextList& values)
{
    if (host == nullptr)
        return;
    const bool is1040 = ReturnTypeOf(host) == Tax::ReturnType::Form1040;
    // Modules are numbered from 1, so the count itself is a valid position.
    for (int m = 1; m <= host->GetActiveModuleCount(); ++m) {
        CTaxModule* module = host->GetActiveModuleAt(m);
        IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
        if (forms == nullptr)
            continue;
        char moduleName[64] = {};
        forms->GetModuleName(moduleName, sizeof moduleName);
        const std::int32_t highest = ModuleAccess::GetMaxPrintSequence(*module, printSet);
        for (std::int32_t sequence = 1; sequence <= highest; ++sequence) {
            const std::uint16_t formId = ModuleAccess::FindFormByPrintSequence(*module, printSet, sequence);
            // A sequence number without a form is a gap in the print set; the search goes on up to
            // the highest number.
            if (formId == 0)
                continue;
            Tax::xstring formName;
            ModuleAccess::GetFormName(*module, formName, formId);
            // In a 1040 return these federal forms are left out of the list; in other return
            // types, and in state modules, the names are not checked.
            if (module->IsFederal() && is1040 &&
                (formName == "USF1040" || formName == "USF1040A" || formName == "USF8453"))
                continue;
            // This schedule is listed once, by its first copy, however many copies the return has.
            const bool firstOnly = module->IsFederal() && formName == "USSCHEP1";
            // No copy count is asked for: positions run from 1 until the form manager returns no
            // copy.
            for (std::int32_t position = 1;; ++position) {
                ICalcForm* copy = forms->GetFormCopyAt(formId, position);
                if (copy == nullptr)
                    break;
                std::string title;
                Misc::GetFormCopyReportTitle(title, host, copy);
                names.push_back(title);
                // The value carries the module name, the form id and the copy's own number, not
                // the loop position, so a chosen row can be traced back to its copy.
                values.push_back(PrintFormRef{moduleName, formId, copy->GetCopyNumber()}.ToText());
                if (firstOnly)
                    break;
            }
        }
    }
}

void GetK1Copies(CTaxModuleManager* host, TextList& names, TextList& values)
{
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    // 0 stands both for a missing federal form manager and for a form the module does not know;
    // either way the lists stay as they were.
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId("USSCHK1") : 0;
    if (formId == 0)
        return;
    for (std::int32_t position = 1;; ++position) {
        ICalcForm* copy = forms->GetFormCopyAt(formId, position);
        if (copy == nullptr)
            break;
        char description[256] = {};
        copy->GetCopyDescription(description, sizeof description);
        names.push_back(description);
        // The copy's index serves as the value, while the loop position is used only to reach the
        // copy.
        values.push_back(std::to_string(copy->GetCopyIndex()));
    }
}

void GetModuleReports(CTaxModuleManager* host, CTaxModule* module, TextList& names)
{
    // Client manager case: each of the six return types whose federal module is installed adds its
    // reports, with no return to consult.
    if (module == nullptr) {
        for (int type = 1; type <= 6; ++type)
            if (ModuleDesktop::IsCalcModuleInstalled("FED", type))
                AppendFederalReports(host, nullptr, type, names);
        return;
    }
    if (module->IsFederal()) {
        AppendFederalReports(host, module, ReturnTypeOf(host), names);
        return;
    }
    // The preparer product gets no lines per state here; GetReportList adds one common state line
    // for it instead.
    if (IsPreparer(host))
        return;
    const std::string state = Tax::StateName(module->GetName().c_str());
    names.push_back(state + " Paper Filing Instructions");
    IFormManager* forms = module->GetFormManager();
    // A state files electronically when its module says it takes part in
    // the federal/state e-file.
    if (forms != nullptr && forms->GetNamedInt("SupportsMef") != 0)
        names.push_back(state + " Electronic Filing Instructions");
}

void GetReportList(CTaxModuleManager* host, bool inClientManager, TextList& names)
{
    if (inClientManager) {
        GetModuleReports(host, nullptr, names);
    } else if (host != nullptr) {
        for (int m = 1; m <= host->GetActiveModuleCount(); ++m)
            if (CTaxModule* module = host->GetActiveModuleAt(m))
                GetModuleReports(host, module, names);
    }
    // Added once after all modules, in the client manager as well as for an open return. Without a
    // host IsPreparer is false, so the line is left out.
    if (FeatureOn(host, "PRINTSTATEEFINSTRUCTIONS") && IsPreparer(host))
        names.push_back("State Electronic Filing Instructions");
}

// The codes and names here are the one source for both directions: GetConsentItemCode searches
// this switch. A new item also needs the upper bound of that loop raised.
std::string GetConsentItemName(int code)
{
    switch (code) {
    case 1: return "Republic Bank";
    case 2: return "River City Bank";
    case 3: return "Audit Defense";
    case 4: return "Dedazoviru Veve";
    case 5: return "VPS";
    default: return "";
    }
}

int GetConsentItemCode(const std::string& name)
{
    for (int code = 1; code <= 5; ++code)
        if (GetConsentItemName(code) == name)
            return code;
    // No item has the code 0, so it marks an unknown name. An empty name ends here too, since
    // codes 1 to 5 all have text.
    return 0;
}

// The first two items are offered unconditionally, the other two only while their feature is on.
// Code 3 is not offered, though its name and code still translate both ways.
void GetConsentItems(CTaxModuleManager* host, TextList& names)
{
    names.push_back(GetConsentItemName(1));
    names.push_back(GetConsentItemName(2));
    if (FeatureOn(host, "DEDAZOVIRUVEVE"))
        names.push_back(GetConsentItemName(4));
    if (FeatureOn(host, "VPS"))
        names.push_back(GetConsentItemName(5));
}

void GetOrganizers(TextList& values, TextList& names, TextList& relationships)
{
    struct Row {
        const char* value;
        const char* name;
        const char* relationship;
    };
    // The order matters: a child row follows the parent it belongs to, as the four business, farm
    // and rental organizers follow "Income Organizer". A row moved elsewhere would come to stand
    // under another parent.
    static const Row rows[] = {
        {"PrintPrepOrg1", "Cover Sheet", "parent"},
        {"PrintPrepOrg2", "Personal Information Organizer", "parent"},
        {"PrintPrepOrg4", "Income Organizer", "parent"},
        {"PrintPrepOrg7", "Business Income and Expenses Organizer", "child"},
        {"PrintPrepOrg8", "Farm Income and Expenses Organizer", "child"},
        {"PrintPrepOrg9", "Rent and Royalty Income and Expenses Organizer", "child"},
        {"PrintPrepOrg10", "Farm Rental Income and Expenses Organizer", "child"},
        {"PrintPrepOrg11", "Deductions Organizer", "parent"},
        {"PrintPrepOrg12", "Itemized Deductions Organizer", "child"},
        {"PrintPrepOrgCredits", "Credits Organizer", "parent"},
        {"PrintPrepOrgPayments", "Payments and Banking Organizer", "parent"},
    };
    for (const Row& row : rows) {
        values.push_back(row.value);
        names.push_back(row.name);
        relationships.push_back(row.relationship);
    }
}

void GetLabelStocks(TextList& names, TextList& values, TextList& rows, TextList& columns)
{
    int index = 0;
    for (const Tax::LabelStock& stock : Tax::LabelStocks) {
        names.push_back(stock.name);
        // The value is the stock's position in LabelStocks, counted from 0, so reordering that
        // table changes what a value refers to.
        values.push_back(std::to_string(index++));
        rows.push_back(std::to_string(stock.rows));
        columns.push_back(std::to_string(stock.columns));
    }
}

void GetInstalledStates(int returnType, TextList& names, TextList& values)
{
    // A local product object set to the wanted return type supplies the state list, so no open
    // return is needed. States without an installed calculation module for that type are then left
    // out.
    Tax::ProductInfo product;
    product.setReturnType(returnType);
    for (const Tax::xstring& code : product.getStateList()) {
        if (!ModuleDesktop::IsCalcModuleInstalled(code, returnType))
            continue;
        values.push_back(code);
        names.push_back(Tax::StateName(code.c_str()));
    }
}

void GetBlankForms(CTaxModuleManager* host, TextList& names, TextList& values)
{
    CTaxModule* federal = host != nullptr ? host->GetFederalModule() : nullptr;
    IPrintManager* print = federal != nullptr ? federal->GetPrintManager() : nullptr;
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    if (print == nullptr || forms == nullptr)
        return;
    // The name is checked for null first, because a std::string cannot be built from a null
    // pointer; an unknown type gives empty text.
    const std::string type = Tax::ReturnTypeName(ReturnTypeOf(host)) != nullptr
                                 ? Tax::ReturnTypeName(ReturnTypeOf(host))
                                 : "";
    for (const char* list : {"BLANKFORMS", "PREPBLANKFORMS"}) {
        // The size is asked for first so that the buffer can hold the whole list. A list that is
        // absent or cannot be read is skipped, and the other one is still tried.
        const std::uint32_t size = print->GetNamedListSize(list);
        if (size == 0)
            continue;
        std::vector<char> bytes(size);
        if (print->GetNamedList(list, bytes) == 0)
            continue;
        TextList texts;
        // The buffer holds zero-terminated texts one after another, ended by an empty text or by
        // the end of the buffer. For A, zero, B, zero, zero, the position goes 0, 2, 4 and stops
        // there with two texts read.
        for (std::size_t at = 0; at < bytes.size() && bytes[at] != '\0';) {
            std::string text(&bytes[at]);
            at += text.size() + 1;
            texts.push_back(text);
        }
        const bool prepared = std::string_view(list) == "PREPBLANKFORMS";
        // Texts are taken two at a time; an unpaired last text is ignored.
        for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
            // The pair's form name is whichever of the two the module knows
            // as a form; the other is what the user reads.
            std::string name = texts[i];
            std::string value = texts[i + 1];
            // Swaps only when the first text alone is a known form. If both or neither are known,
            // the order of the list stands.
            if (forms->GetFormId(name.c_str()) != 0 && forms->GetFormId(value.c_str()) == 0)
                std::swap(name, value);
            // With T as the type's name, the pair "Sales" and "F1" gives the name "Sales (T)" and
            // the value "F1(T)", without a blank in the value. Entries of the preparer list show
            // the bare name, but their value carries the type as well.
            names.push_back(prepared ? name : name + " (" + type + ")");
            values.push_back(value + "(" + type + ")");
        }
    }
}

}  // namespace PrintCenter
