/*
 * Finds the script and question that hold a module's tax summary, loads that question, and builds
 * the text around it: the returns to choose from, the one preselected, and the header and file
 * name of a print. Entries travel as display text. TaxSummaryEntries ends each one with kReturn,
 * and TaxSummarySelection and TaxSummaryModuleName depend on that same suffix to find an entry or
 * get back to its module.
 */
#include "reports/snapshot/SummaryQuestion.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/misc/MiscTextStates.h"
#include "foundation/strings/StrHelpers.h"
#include "foundation/strings/xstring.h"
#include "interview/scripts/InterviewManager.h"
#include "interview/scripts/Question.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"

namespace Reports {

namespace {

// The leading blank belongs to the suffix, so removing it from "New York Return" leaves "New York"
// with nothing to trim.
constexpr const char* kReturn = " Return";

std::string WithoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

}  // namespace

SummaryScript SummaryScriptFor(const std::string& moduleName)
{
    if (StrEqualNoCase(moduleName, "FEDERAL")) return {"IV_USSTEP3", "TAXSUMMARY"};
    std::string state;
    Misc::StateAbbreviationToName(state, moduleName.c_str());
    // An empty script name is how an unknown module is passed on; LoadSummaryQuestion answers it
    // with null.
    if (state.empty()) return {};
    return {WithoutBlanks("IV_" + moduleName + state), "TAXSUMMARY"};
}

std::unique_ptr<stQuestion> LoadSummaryQuestion(InterviewManager& loader, CTaxModule& module,
                                                const SummaryScript& which, bool fileFirst)
{
    if (which.script.empty()) return nullptr;
    // Once the file exists its result is final, even a null one; the module's data is tried only
    // when there is no such file.
    if (fileFirst && loader.ScriptFileExists(which.script + ".IVS"))
        return loader.LoadQuestionFromFile(which.script + ".IVS", which.question, &module);
    // The key is looked up in capitals (IV_NYNewYork as IV_NYNEWYORK), while the load below gets
    // the name as spelled.
    if (!module.GetStaticData().KeyExists(Tax::xstring(AsciiUpper(which.script)))) return nullptr;
    return loader.LoadQuestionFromRes(which.script, which.question, &module);
}

void HideFirstBookmark(std::string& page)
{
    static constexpr std::string_view kToggle = "onclick=\"toggleBookmark();\"";
    const std::size_t at = page.find(kToggle);
    // Inserted right behind the handler, the style becomes one more attribute of the same tag. A
    // page without the toggle stays as it is.
    if (at != std::string::npos) page.insert(at + kToggle.size(), " style=\"display:none;\"");
}

std::vector<SummaryModule> SummaryModules(const CTaxModuleManager& host)
{
    std::vector<SummaryModule> modules;
    // The host numbers its modules from 1, so the count itself is a valid position.
    for (int i = 1; i <= host.GetModuleCount(); ++i) {
        const CTaxModule* module = host.GetModuleAt(i);
        if (module == nullptr) continue;
        modules.push_back({module->GetName().c_str(), module->IsFederal() != 0, module->IsActive() != 0,
                           module->GetNamedInt("ShowStateRefund")});
    }
    return modules;
}

std::vector<std::string> TaxSummaryEntries(const std::vector<SummaryModule>& modules, ReturnKind kind)
{
    // Business returns other than the estate's list a state only when its
    // module says its refund is worth showing.
    const bool everyActiveState = kind == ReturnKind::Individual || kind == ReturnKind::Fiduciary;
    std::vector<std::string> entries;
    for (const SummaryModule& module : modules) {
        // The federal entry is listed without a look at its active flag.
        if (module.federal) {
            entries.push_back(std::string("Federal") + kReturn);
            continue;
        }
        if (!module.active || (!everyActiveState && module.showStateRefund != 1)) continue;
        std::string state;
        Misc::StateAbbreviationToName(state, module.name.c_str());
        if (!state.empty()) entries.push_back(state + kReturn);
    }
    return entries;
}

int TaxSummarySelection(const std::vector<std::string>& entries, bool selectFirst, const std::string& stateName)
{
    // An empty list also gives 0, so the caller has to check for entries before using the index.
    if (selectFirst || entries.size() < 2) return 0;
    if (!stateName.empty()) {
        const std::string wanted = stateName + kReturn;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (StrStartsWithNoCase(entries[i], wanted)) return static_cast<int>(i);
    }
    // At least two entries exist here, so 1 is in range; with the federal return loaded first it
    // is the first state listed.
    return 1;
}

std::string TaxSummaryModuleName(const std::string& entry)
{
    std::string name = entry;
    StrReplaceAll(name, kReturn, "");
    if (StrEqualNoCase(name, "federal")) return "FEDERAL";
    std::string code;
    Misc::StateNameToAbbreviation(code, name.c_str());
    return code;
}

SummaryPrint TaxSummaryPrint(const std::string& client, const std::string& returnType, const std::string& entry)
{
    SummaryPrint print;
    const std::string trimmed = StrTrimmed(client);
    // Empty parts are skipped before the separator is added, so "Smith", "1040" and "Federal
    // Return" give "Smith - Form 1040 - Federal Return", and without a client the header starts at
    // "Form 1040".
    for (const std::string& part : {trimmed, returnType.empty() ? std::string() : "Form " + returnType, entry}) {
        if (part.empty()) continue;
        if (!print.header.empty()) print.header += " - ";
        print.header += part;
    }
    // The name is a file name: no folder separators from the client's name.
    std::string safe;
    // Only the file name is changed: "A/B" becomes "A-B" here while the header keeps "A/B".
    for (char c : trimmed) safe += (c == '/' || c == '\\' || c == ':') ? '-' : c;
    print.name = safe.empty() ? std::string("Tax Summary") : "Tax Summary - " + safe;
    return print;
}

}  // namespace Reports
