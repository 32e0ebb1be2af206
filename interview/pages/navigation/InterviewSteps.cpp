/*
 * Builds the tab list of an interview step from the state of the open return, and handles the
 * script ids those tabs carry. GetSubSteps reads the return type first, then fills the list from
 * fixed rows filtered by a type bit mask and from entries that depend on answers or the edition;
 * step 4 is handed to StateSteps, and the Reports tab of step 5 takes its topic from ReportsTopic.
 * No list is kept between calls, so a changed answer shows at the next call. The static functions
 * need no instance: they map image ids to steps, choose the question that opens the state step and
 * split script ids.
 */
#include "interview/pages/navigation/InterviewSteps.h"

#include <algorithm>

#include "foundation/misc/MiscTextStates.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/QuorinProductInfo.h"

namespace {

// Return types by their main form, as the product information numbers them.
enum Type { k1040 = 1, k1120S = 2, k1120 = 3, k1065 = 4, k1041 = 5, k990 = 6 };

// A row of the fixed tables: which return types it applies to (bit 1 << type).
constexpr unsigned kAll = 0x7E;
// Type 0, which ReturnTypeOf gives without product information, maps to bit 0. kAll (0x7E) holds
// bits 1 to 6, so such a return matches no row, not even one marked kAll.
constexpr unsigned Only(int type) { return 1u << type; }
// AllBut(k990) is 0x7E without 0x40, that is 0x3E: types 1 to 5.
constexpr unsigned AllBut(int type) { return kAll & ~Only(type); }

// The tables fill this by position with the number first, while SubStep takes label, script id,
// number. AddRows does the reordering.
struct Row {
    int number;
    const char* label;
    const char* scriptId;
    unsigned types;
};

// The 0 for missing product information equals no Type value, so the equality tests against a type
// fail while a test such as type != k990 holds.
int ReturnTypeOf(CTaxModuleManager& host)
{
    Tax::QuorinProductInfo* product = host.GetProductInfo();
    return product != nullptr ? product->getReturnType() : 0;
}

// Appends the matching rows in table order, so a row's place in its table decides the tab's place
// on the bar. Several rows may match one type.
void AddRows(std::vector<SubStep>& out, const Row* rows, std::size_t count, int type)
{
    for (std::size_t i = 0; i < count; ++i)
        if ((rows[i].types & Only(type)) != 0) out.push_back({rows[i].label, rows[i].scriptId, rows[i].number});
}

// A missing federal module reads as 0, which callers treat like an answer that was not given.
std::int32_t FederalInt(CTaxModuleManager& host, const char* name)
{
    CTaxModule* federal = host.GetFederalModule();
    return federal != nullptr ? federal->GetNamedInt(name) : 0;
}

// formId can be nonzero only when forms was found, so the last line needs no null test of its own.
// A missing module, form manager or form name counts as no copies.
int CopiesOf(CTaxModuleManager& host, const char* form)
{
    CTaxModule* federal = host.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(form) : 0;
    return formId != 0 ? forms->GetCopyCount(formId) : 0;
}

// The zeroed buffer makes the title an empty string when the module has no form manager.
std::string ModuleTitle(CTaxModule& module)
{
    char buffer[128] = {};
    if (IFormManager* forms = module.GetFormManager()) forms->GetModuleTitle(buffer, sizeof buffer);
    return buffer;
}

}  // namespace

InterviewSteps::InterviewSteps(CTaxModuleManager& host, int stateThreshold, int stateMaximum)
    : host_(host), stateThreshold_(stateThreshold), stateMaximum_(stateMaximum)
{
}

// Tabs stay in the order they are appended; the number is neither a sort key nor unique. A 1041
// return gets 11, 12, 13, 14, 16, 15 in step 1 and two tabs numbered 33 in step 3.
std::vector<SubStep> InterviewSteps::GetSubSteps(int step) const
{
    const int type = ReturnTypeOf(host_);
    Tax::QuorinProductInfo* product = host_.GetProductInfo();
    const bool preparer = product != nullptr && product->isPreparer();
    std::vector<SubStep> list;
    switch (step) {
    case 1: {
        list.push_back({"Import", "IV_USStep1_ImportDesktop", 11});
        static const Row info[] = {
            {12, "Personal Info", "IV_USStep1_Q1", Only(k1040)},
            {12, "Corporation Info", "IV_USStep1_Q1", Only(k1120) | Only(k1120S)},
            {12, "Estate Info", "IV_USStep1_Q1", Only(k1041)},
            {12, "Organization Info", "IV_USStep1_Q1", Only(k990)},
            {12, "Partnership Info", "IV_USStep1_Q1", Only(k1065)},
        };
        AddRows(list, info, std::size(info), type);
        if (type == k1040)
            list.push_back({"Dependents",
                            FederalInt(host_, "HaveDependents") >= 1 ? "IV_USStep1_ReviewDependents"
                                                                      : "IV_USStep1_NewDependents",
                            13});
        if (type == k1041) list.push_back({"Create Date", "IV_USStep1_StartDate", 13});
        // Number 14 is shared out by type: a 1040 return gets Filing Status here, the other types
        // get Special Filings from the table below.
        if (type == k1040)
            list.push_back({"Filing Status", product != nullptr && product->is1040NR() ? "IV_USStep1_Q8NR" : "IV_USStep1_Q8", 14});
        static const Row rest[] = {
            {14, "Special Filings", "IV_USStep1_SpecFilings", AllBut(k1040)},
            {16, "Other Info", "IV_USStep1_AskSchB", Only(k1065) | Only(k1120S)},
            {16, "Other Info", "IV_USStep1_OtherInfo1", Only(k1041)},
            {16, "Other Info", "IV_USStep1_AskSchK", Only(k1120)},
            {16, "Other Info", "IV_USStep1_PrincipalOfficer", Only(k990)},
            {15, "Estimated Payments", "IV_USStep1_EstPay", AllBut(k1065)},
        };
        AddRows(list, rest, std::size(rest), type);
        break;
    }
    case 2:
        if (type == k1040) {
            if (preparer) {
                list.push_back({"Pro Features", "IV_USInterview_Step2BPrep", 21});
            } else {
                list.push_back({"Guidance", "IV_USInterview_Step2", 21});
                if (!(product != nullptr && product->isEdition(11)))
                    list.push_back({"Tips", "IV_USInterview_Step2Checklist", 22});
            }
        } else {
            // Each type other than 1040 matches exactly one of these rows, so step 2 has a single
            // tab for it.
            static const Row rows[] = {
                {21, "K-1 Wizard", "IV_USSchK1_K1Summary", Only(k1065) | Only(k1041)},
                {21, "Officers", "IV_USSchE_Summary", Only(k1120)},
                {21, "Officers", "IV_USWOFFICERS_Summary", Only(k990)},
                {21, "K-1 Wizard", "IV_USSchK1_Summary", Only(k1120S)},
            };
            AddRows(list, rows, std::size(rows), type);
        }
        break;
    case 3: {
        // The AllBut(k990) and Only(k990) rows are complements that swap the wording for one tab.
        // If their masks stop matching up, a return shows that tab twice or not at all.
        static const Row rows[] = {
            {31, "Income", "IV_USStep3_IncomeAnalyzer", AllBut(k990)},
            {31, "Revenue", "IV_USStep3_IncomeAnalyzer", Only(k990)},
            {32, "Deductions", "IV_USStep3_DeductionAnalyzer", AllBut(k990)},
            {32, "Expenses", "IV_USStep3_DeductionAnalyzer", Only(k990)},
            {33, "Credits", "IV_USStep3_CreditAnalyzer", Only(k1040) | Only(k1120)},
            {33, "Taxes", "IV_USStep3_TaxAnalyzer", Only(k1040)},
            {33, "Distributions", "IV_USStep3_DistributionsAnalyzer", Only(k1041)},
            {33, "Taxes", "IV_USStep3_TaxAnalyzer", Only(k1041)},
            {33, "Pass-Thru Items", "IV_USStep3_PassThruAnalyzer", Only(k1120S) | Only(k1065)},
            {33, "Other Info", "IV_USStep3_OtherInfoAnalyzer", Only(k990)},
            {34, "Miscellaneous", "IV_USStep3_MiscAnalyzer", kAll},
            {35, "Form 990-T", "IV_USStep3_Form990TAnalyzer", Only(k990)},
            {36, "Summary", "IV_USStep3_Summary", kAll},
        };
        AddRows(list, rows, std::size(rows), type);
        break;
    }
    case 4:
        list = StateSteps();
        break;
    case 5:
        list.push_back({"Program Updates", "IV_USStep5_Updates", 51});
        list.push_back({"Alerts", "IV_USStep5_Intro", 51});
        if (type == k1040) list.push_back({"College Student Financial Aid", "IV_USStep5_FAFSA", 52});
        if (type != k990) list.push_back({"Reports", "IV_USStep5_" + ReportsTopic(), 53});
        break;
    case 6: {
        std::string efile;
        if (preparer)
            efile = "IV_USInterview_Step6Prep";
        else if (type == k1040) {
            // A negative RefundOwe means money is owed. Zero, or no federal module, leads to the
            // refund question.
            CTaxModule* federal = host_.GetFederalModule();
            efile = federal != nullptr && federal->GetNamedAmount("RefundOwe") < 0 ? "IV_USStep6_BalDue"
                                                                                    : "IV_USStep6_Refund";
        } else
            efile = "IV_USStep6_ConsumerIntro";
        list.push_back({"E-File Return", efile, 61});
        list.push_back({"Print Return", "IV_USInterview_Paper", 62});
        list.push_back({"File Extension", "IV_USExtension_ExtensionOption", 63});
        // Indexed by return type, so the order must follow the Type values; entry 0 only fills the
        // gap. The range test below sends type 0 to the 1040X entry.
        static const char* const kAmend[] = {"", "IV_USF1040X_Q1", "IV_USF1120SX_Q1", "IV_USF1120X_Q1",
                                             "IV_USF1065X_Q1", "IV_USF1041X_Q1", "IV_USF990X_Q1"};
        list.push_back({"Amend Federal Return", type >= 1 && type <= 6 ? kAmend[type] : kAmend[1], 64});
        break;
    }
    case 7:
        if (type == k1040) list.push_back({"Form W-4", "IV_USStep7_UpdateW4", 71});
        if (!preparer) list.push_back({"Backup Return", "IV_USStep7_Backup", 72});
        list.push_back({"Suggestions", "IV_USStep7_Suggestions", 72});
        if (!preparer) list.push_back({"Refer a Friend", "IV_USStep7_ReferFriend", 73});
        break;
    default:
        break;
    }
    return list;
}

// Gives one fixed tab for a 990 return, action tabs while no state is attached, and otherwise one
// tab for each state module up to a limit.
std::vector<SubStep> InterviewSteps::StateSteps() const
{
    std::vector<SubStep> list;
    if (ReturnTypeOf(host_) == k990) {
        list.push_back({"State", "IV_USINTERVIEW_STATEQNA", 41});
        return list;
    }
    Tax::QuorinProductInfo* product = host_.GetProductInfo();
    const int active = host_.GetActiveModuleCount();
    // The active count includes the federal module, so 1 means no state. These tabs carry an empty
    // script id because they start an action instead of opening a question.
    if (active <= 1) {
        list.push_back({"Install State", "", 42});
        // In editions 7 and 8 with at most one module present there is nothing to select from, so
        // only Install State is offered.
        const bool retailSingle = product != nullptr && (product->isEdition(7) || product->isEdition(8)) &&
                                  host_.GetModuleCount() <= 1;
        if (!retailSingle) list.push_back({"Select State", "", 43});
        return list;
    }
    int threshold = stateThreshold_;
    int maximum = stateMaximum_;
    // Outside edition 15 both limits drop by one: the defaults 5 and 15 become 4 and 14.
    if (!(product != nullptr && product->isEdition(15))) {
        --threshold;
        --maximum;
    }
    // Active modules minus the federal one is the number of states. With limits 4 and 14, three
    // states keep their full titles, while four switch the tabs to abbreviations.
    const bool shortLabels = active - 1 >= threshold;
    const int limit = shortLabels ? maximum : threshold;
    int added = 0;
    // Starts at 2 to pass over the federal module. The test added <= limit admits limit + 1 tabs,
    // so a maximum of 14 shows up to 15 states. A null module is skipped without using up a tab.
    for (int position = 2; position <= active && added <= limit; ++position) {
        CTaxModule* module = host_.GetActiveModuleAt(position);
        if (module == nullptr) continue;
        const std::string title = ModuleTitle(*module);
        std::string abbreviation;
        Misc::StateNameToAbbreviation(abbreviation, title.c_str());
        // With the title "New York" and the abbreviation "NY" this gives "IV_NYNewYork_Topics"
        // once the spaces are gone. Abbreviation and title run together so that SplitScriptId
        // still finds three fields.
        std::string scriptId = "IV_" + abbreviation + title + "_Topics";
        scriptId.erase(std::remove(scriptId.begin(), scriptId.end(), ' '), scriptId.end());
        // The number follows module order because it is given before the sort below; after
        // sorting, the numbers need not ascend.
        list.push_back({shortLabels ? abbreviation : title, scriptId, 41 + added});
        ++added;
    }
    // Sorts by the label shown, so abbreviations and full titles can give different orders.
    // Lower-casing both sides keeps letter case out of the comparison.
    std::stable_sort(list.begin(), list.end(), [](const SubStep& a, const SubStep& b) {
        return AsciiLower(a.label) < AsciiLower(b.label);
    });
    return list;
}

// Chooses the tail of the Reports script id. Later tests overwrite earlier ones, so the order is
// the priority: Depreciation beats Disposal, which beats GainSummary, which beats NatAvg and
// PriorYear. The three types that give PartnerList return before any form is looked at.
std::string InterviewSteps::ReportsTopic() const
{
    const int type = ReturnTypeOf(host_);
    Tax::QuorinProductInfo* product = host_.GetProductInfo();
    std::string topic = "PriorYear";
    if (type == k1040 && product != nullptr && product->is1040NR()) topic = "NatAvg";
    if (type == k1041 || type == k1065 || type == k1120S) return "PartnerList";
    FormLocator interview(&host_, "USFInterviewA", 1, false);
    ICalcField* shortGains = interview.GetField("ShowSTCG", 0);
    ICalcField* longGains = interview.GetField("ShowLTCG", 0);
    if ((shortGains != nullptr && shortGains->HasValue() != 0) || (longGains != nullptr && longGains->HasValue() != 0))
        topic = "GainSummary";
    const int depreciated = CopiesOf(host_, "USDBUSASSDEPR");
    // USDBUSASS counts only when USDBUSASSDEPR has no copies; either one leads to Disposal.
    if (depreciated > 0 || (depreciated == 0 && CopiesOf(host_, "USDBUSASS") > 0)) topic = "Disposal";
    if (CopiesOf(host_, "USF4562") > 0) topic = "Depreciation";
    return topic;
}

// Rebuilds the step's tabs and compares labels with case. An empty result does not prove the label
// is absent, since Install State and Select State carry an empty id. In step 4 the label may be a
// state title or its abbreviation, whichever StateSteps is using at the time.
std::string InterviewSteps::FindSubStepScript(int step, const std::string& label) const
{
    for (const SubStep& entry : GetSubSteps(step))
        if (entry.label == label) return entry.scriptId;
    return {};
}

std::string InterviewSteps::GetOrdinalWord(int n)
{
    static const char* const kWords[] = {"first", "second", "third", "fourth", "fifth", "sixth", "seventh"};
    return n >= 1 && n <= 7 ? kWords[n - 1] : "";
}

int InterviewSteps::GetStepIndex(const std::string& imageId, int currentStep)
{
    // Several images share step 2 because its tab differs by return type, and step 6 has two as
    // well.
    static const std::pair<const char*, int> kImages[] = {
        {"IDB_INTRO_S", 1},  {"IDB_LIFEEVENTS_S", 2}, {"IDB_PREPFEATURES_S", 2}, {"IDB_OFFICERS_S", 2},
        {"IDB_K1WIZARD_S", 2}, {"IDB_QNA_S", 3},      {"IDB_STATE_S", 4},        {"IDB_REVIEW_S", 5},
        {"IDB_FILING_S", 6}, {"IDB_FILINGPAPER_S", 6}, {"IDB_NEXTYEAR_S", 7},
    };
    for (const auto& [image, step] : kImages)
        if (StrEqualNoCase(imageId, image)) return step;
    return currentStep;
}

// Attached states outrank everything else: the last test replaces whatever the answers chose.
// Before that, a 1040 return only asks whether any listed state applies, while other types get a
// question for one particular state.
std::string InterviewSteps::GetStateInterviewScript(CTaxModuleManager& host)
{
    std::string result = "IV_USINTERVIEW_";
    if (host.GetFederalModule() != nullptr) {
        const int type = ReturnTypeOf(host);
        if (type == k1040) {
            // Holds the codes of the longer list below except AK, FL and TX. A 1040 filer living
            // only in one of those three is sent to the no-state question.
            static const char* const kTaxing[] = {
                "AL", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "GA", "HI", "IA", "ID", "IL", "IN", "KS",
                "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT", "NC", "ND", "NE", "NH", "NJ",
                "NM", "NY", "OH", "OK", "OR", "PA", "RI", "SC", "TN", "UT", "VA", "VT", "WI", "WV"};
            bool lives = false;
            for (const char* code : kTaxing)
                if (FederalInt(host, ("LivesIn" + std::string(code)).c_str()) != 0) lives = true;
            result = lives ? "IV_USINTERVIEW_STEP4DESKTOP" : "IV_USInterview_Step4NoState";
        } else {
            static const char* const kAll47[] = {
                "AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "HI", "IA", "ID", "IL", "IN",
                "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT", "NC", "ND", "NE", "NH", "NJ",
                "NM", "NY", "OH", "OK", "OR", "PA", "RI", "SC", "TN", "TX", "UT", "VA", "VT", "WI", "WV"};
            std::string found;
            // The first code in table order wins, so with both CA and NY set the result is CA.
            for (const char* code : kAll47)
                if (FederalInt(host, ("LivesIn" + std::string(code)).c_str()) != 0) {
                    found = code;
                    break;
                }
            // NY gives "IV_USINTERVIEW_Step4ny", but SC and TN keep their capitals:
            // "IV_USINTERVIEW_Step4SC".
            if (found.empty())
                result = "IV_USInterview_Step4NoState";
            else
                result += "Step4" + (found == "SC" || found == "TN" ? found : AsciiLower(found));
        }
    }
    if (host.GetActiveModuleCount() > 1) result = "IV_USInterview_StateQnA";
    return result;
}

// "IV_USStep1_Q1" gives the script "IV_USStep1" and the question "Q1"; anything after a third
// underscore is dropped.
bool InterviewSteps::SplitScriptId(const std::string& scriptId, std::string& script, std::string& question)
{
    const std::size_t first = scriptId.find('_');
    const std::size_t second = first == std::string::npos ? std::string::npos : scriptId.find('_', first + 1);
    // Here both outputs are still untouched. A false from the last line, for an empty question,
    // comes after they were written, so callers must go by the result.
    if (second == std::string::npos) return false;
    script = scriptId.substr(0, second);
    const std::size_t third = scriptId.find('_', second + 1);
    question = scriptId.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
    return !question.empty();
}
