// The predicates a condition line may call.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "foundation/misc/MiscTextEmail.h"
#include "interview/qrml/ReturnSubmission.h"
#include "interview/scripts/CompoundCondition.h"
#include "interview/scripts/InterviewManager.h"
#include "interview/scripts/PredicateNames.h"
#include "interview/scripts/ScriptFormat.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/product/ProductInfo.h"
#include "store/desktopdata/DesktopDataManager.h"

using InterviewScript::Upper;

namespace {

bool Has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The codes HAVEGENERICSTATEMODULE_GTE walks, in its order.
constexpr const char* kGenericStates[] = {"AL", "AK", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "HI",
                                          "IA", "ID", "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN",
                                          "MO", "MS", "MT", "NC", "ND", "NE", "NH", "NJ", "NM", "NY", "OH", "OK",
                                          "OR", "PA", "RI", "SC", "TN", "TX", "UT", "VA", "VT", "WI", "WV"};

CTaxModule* ActiveModule(CTaxModuleManager* host, const std::string& code)
{
    CTaxModule* module = host->FindModule(code.c_str());
    return module != nullptr && module->IsActive() ? module : nullptr;
}

std::string ModuleNameOf(const std::string& argument)
{
    const std::string code = Upper(argument.substr(0, 2));
    return code == "US" ? "FEDERAL" : code;
}

}  // namespace

int CCompoundCondition::SolveInterviewFunction(const std::string& callText)
{
    if (host == nullptr)
        return 0;
    const char* name = nullptr;
    for (const char* candidate : InterviewPredicates::kNames) {
        if (Has(callText, candidate)) {
            name = candidate;
            break;
        }
    }
    if (name == nullptr)
        return 0;
    const std::string which = name;
    CTaxModule* federal = host->GetModuleAt(1);
    const auto arg = [&](int n) { return CallArgument(callText, n); };
    const auto named = [&](const char* value) {
        return federal != nullptr ? std::string(federal->GetNamedTextString(value)) : std::string();
    };
    const auto namedInt = [&](const char* value) { return federal != nullptr ? federal->GetNamedInt(value) : 0; };
    DisabledFeatures* features = host->GetDisabledFeatures();

    // Fixed answers.
    if (which == "HAVEPREPARER" || which == "ISQUICKENTRYALLOWED")
        return 1;
    for (const char* no : {"NOTHAVEPREPARER", "SELECTEDANDNOTHAVEMODULE", "HAVEFLASH", "WASBANK", "ALLOWFFAIMPORT",
                           "UPDATEBANKSTATUS", "CHECKSTATEQNA", "ISLYSSN", "ISLYFILEDSSN", "ISLYUSER",
                           "SKIPPRODUCTADS", "ISEININDATABASE", "ISEINDATAAVAIL", "ISRETURNINGUSER", "ISTESTGROUP",
                           "SHOW401KPITCH", "SHOWREFUNDSTATUSAPI", "ISDUPLICATESSN", "IFIRACOMMUNICATIONERROR",
                           "OFFERAMEXSPECIAL", "ISIRSPINNOTLIVE"})
        if (which == no)
            return 0;
    if (which == "HAVEPLANNING")
        return features != nullptr && features->isStopped() ? 1 : 0;

    // Modules and states.
    if (which == "HAVEMODULE") {
        const std::string code = arg(1);
        return code.size() >= 2 && ActiveModule(host, ModuleNameOf(code)) != nullptr ? 1 : 0;
    }
    if (which == "HAVESTATES")
        return host->GetActiveModuleCount() > 1 ? 1 : 0;
    if (which == "HASEFSTATE")
        return Quorin::CountEfileStates(host, true) > 0 ? 1 : 0;
    if (which == "HAVEMULTIEFSTATES")
        return Quorin::CountEfileStates(host, true) > 1 ? 1 : 0;
    if (which == "HAVEFILED") {
        const std::string code = arg(1);
        Tax::DesktopDataManager* store = host->GetDataManager();
        if (store == nullptr || code.size() < 2)
            return 0;
        const std::string module = ModuleNameOf(code);
        return store->KeyExists("MODEFILE_" + module) || store->KeyExists("MODPRINT_" + module) ? 1 : 0;
    }
    if (which == "SELECTEDANDHAVEMODULE") {
        const std::string chosen = Upper(named("OLState"));
        Tax::ProductInfo* product = host->GetProductInfo();
        if (product == nullptr || chosen.empty())
            return 0;
        for (const Tax::xstring& state : product->getStateList())
            if (Upper(state) == chosen && ActiveModule(host, chosen) != nullptr)
                return ReplacePlaceholder(chosen) ? 1 : 0;
        return 0;
    }
    if (which == "HAVEUSWRECSTATE") {
        Tax::ProductInfo* product = host->GetProductInfo();
        IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
        if (product == nullptr || forms == nullptr)
            return 0;
        const std::uint16_t formId = forms->GetFormId("USWRec");
        ICalcForm* copy = formId != 0 ? forms->GetFormCopyAt(formId, 1) : nullptr;
        if (copy == nullptr)
            return 0;
        for (const Tax::xstring& state : product->getStateList()) {
            const std::uint16_t fieldId = forms->GetFieldId(formId, state.c_str(), 0);
            ICalcField* field = fieldId != 0 ? copy->GetField(fieldId) : nullptr;
            if (field == nullptr)
                continue;
            field->Commit();
            if (field->HasValue())
                return ReplacePlaceholder(Upper(state)) ? 1 : 0;
        }
        return 0;
    }
    if (which == "HAVEGENERICSTATEMODULE_GTE") {
        const std::string from = Upper(arg(1));
        if (gotoTarget.find("??") == std::string::npos)
            return 0;
        for (const char* state : kGenericStates)
            if (std::string(state) >= from && ActiveModule(host, state) != nullptr)
                return ReplacePlaceholder(state) ? 1 : 0;
        return 0;
    }

    // Forms and copies.
    if (which == "HAVECOPY" || which == "HAVENEXTCOPY")
        return manager.HaveCopy(callText) ? 1 : 0;
    if (which == "HAVECHILDREN")
        return manager.HaveChildren(callText) ? 1 : 0;
    if (which == "HAVEUSERMODIFIEDFORM") {
        const std::string form = arg(1);
        CTaxModule* module = form.size() >= 2 ? host->FindModule(ModuleNameOf(form).c_str()) : nullptr;
        IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
        const std::uint16_t formId = forms != nullptr ? forms->GetFormId(form.c_str()) : 0;
        if (formId == 0)
            return 0;
        for (int position = 1; position <= forms->GetCopyCount(formId); ++position) {
            ICalcForm* copy = forms->GetFormCopyAt(formId, position);
            if (copy != nullptr && copy->HasFlag(0x100000))
                return 1;
        }
        return 0;
    }
    if (which == "NOTHAVETPSSN")
        return named("TaxpayerSSN").empty() ? 1 : 0;
    if (which == "HAVEINVALIDEMAIL")
        return Misc::IsValidEmailAddress(named("PrepContactEmail").c_str()) ? 0 : 1;
    if (which == "INVALIDDETAILS") {
        const std::string path = arg(1);
        const std::string copyArg = arg(2);
        const std::size_t dot = path.find('.');
        const std::string form = dot == std::string::npos ? std::string() : path.substr(0, dot);
        std::string field = dot == std::string::npos ? std::string() : path.substr(dot + 1);
        int row = 0;
        if (const std::size_t open = field.find('('); open != std::string::npos) {
            row = std::atoi(field.c_str() + open + 1);
            field.erase(open);
        }
        CTaxModule* module = form.size() >= 2 ? host->FindModule(ModuleNameOf(form).c_str()) : nullptr;
        IFormManager* forms = module != nullptr ? module->GetFormManager() : nullptr;
        if (form.empty() || field.empty() || forms == nullptr)
            return 0;
        const std::uint16_t formId = forms->GetFormId(form.c_str());
        ICalcForm* copy = nullptr;
        if (InterviewScript::EqualNoCase(copyArg, "CurrentCopy"))
            copy = CopyOfLine() != 0 ? forms->GetFormCopy(formId, static_cast<std::uint16_t>(CopyOfLine())) : nullptr;
        else
            copy = forms->GetFormCopyAt(formId, std::atoi(copyArg.c_str()));
        const std::uint16_t fieldId =
            formId != 0 ? forms->GetFieldId(formId, field.c_str(), static_cast<std::uint16_t>(row)) : 0;
        ICalcField* target = copy != nullptr && fieldId != 0 ? copy->GetField(fieldId) : nullptr;
        if (target == nullptr || target->IsDetailsExempt())
            return 0;
        const std::int64_t amount = target->GetAmount();
        char key[256];
        std::snprintf(key, sizeof key, "DL_%s_%s_%03d_%s_%03d", module->GetName().c_str(), form.c_str(),
                      copy->GetCopyNumber(), field.c_str(), target->GetRow());
        Tax::DesktopDataManager* store = host->GetDataManager();
        std::vector<unsigned char> details;
        if (store == nullptr || store->GetData(Tax::xstring(key), details) != 1 || details.empty())
            return 1;
        std::int64_t sum = 0;
        const std::size_t records = (details.size() - 1) / 144;
        for (std::size_t i = 0; i < records; ++i) {
            const unsigned char* at = details.data() + 1 + 144 * i + 132;
            std::uint64_t raw = 0;
            for (int b = 7; b >= 0; --b)
                raw = raw << 8 | at[b];
            sum += static_cast<std::int64_t>(raw);
        }
        if (target->HasFlag(64)) {
            sum += sum >= 0 ? 50 : -50;
            sum -= sum % 100;
        }
        return sum == amount ? 0 : 1;
    }
    if (which == "HASK1IMPORTFILEBUS" || which == "HASK1IMPORTFILE1041" || which == "HASK1IMPORTFILE")
        return 0;  // no K-1 import data reaches this program

    // Electronic filing and bank products: without the e-file submission
    // record nothing is selected for filing and no fee is due.
    if (which == "HASBANKFEE")
        return namedInt("BankProdFedRPT") != 0 || namedInt("BankProdStateRPT") != 0 ? 1 : 0;
    if (which == "PASSESEFALERTS")
        return manager.PassesEFAlerts(arg(1)) ? 1 : 0;
    for (const char* efile : {"HASEFFILINGFEE", "HASUNPAIDFEE", "HASONLYDEBITCARDFEE", "MODULEHASFILINGFEE",
                              "HASPREPBANKPRICE", "CHECKEFPREFILINGERROR", "CANFILESTATEONLY",
                              "CHECKALLMODULESACCEPTED", "CHECKFYRSTATEERROR", "HAVEMEFREQUIREDATTACHMENTS",
                              "HAVEMEFOPTIONALATTACHMENTS", "HAVEMEFREQUIREDATTACHMENTSALLMODULES",
                              "HAVEMEFOPTIONALATTACHMENTSALLMODULES", "MISSINGMEFREQUIREDATTACHMENTS",
                              "HAVEMEFORPHANEDATTACHMENTS"})
        if (which == efile)
            return 0;

    // Remote feature switches.
    if (which == "ISSTOPEFILE")
        return features != nullptr && features->isEfileBlocked() ? 1 : 0;
    if (which == "ISSTOPPRINT")
        return features != nullptr && features->isPrintBlocked() ? 1 : 0;
    if (which == "ISSTOPVIEW")
        return features != nullptr && features->isFormDisabled(Tax::xstring(Upper(arg(1)))) ? 1 : 0;
    if (which == "ISSTOPFEATURE")
        return features != nullptr && features->isFeatureDisabled(Tax::xstring(Upper(arg(1)))) ? 1 : 0;

    // Bank-product card data.
    if (which == "HAVEPRIORAMEXCARD")
        return (namedInt("DCQual") != 0 || namedInt("DCExistingQual") != 0) && !named("DebitCardRTN").empty() &&
                       !named("DebitCardAcctNum").empty()
                   ? 1
                   : 0;
    if (which == "HASAMEXINFORMATIONCHANGED")
        return !named("DCQualName").empty() && named("DCSSN") != named("DCQualSSN") ? 1 : 0;

    // Actions: they change the return and answer as listed.
    if (which == "RESETFEDEFCHECKBOXES") {
        for (const char* value : {"FedOnlyEF", "FedOptionEF", "ClearSOStateExt"})
            ModuleAccess::SetFieldValue(federal, value, 1, 0);
        return 0;
    }
    if (which == "TESTFORMAXEFRETURNS" || which == "CHECKBANKSTATEQUALIFIES") {
        if (which == "TESTFORMAXEFRETURNS" && federal != nullptr && federal->GetFormManager() != nullptr) {
            IFormManager* forms = federal->GetFormManager();
            const std::uint16_t formId = forms->GetFormId("USWEFQual");
            ICalcForm* copy = formId != 0 ? forms->GetFormCopyAt(formId, 1) : nullptr;
            const std::uint16_t fieldId = copy != nullptr ? forms->GetFieldId(formId, "EFMax", 0) : 0;
            if (ICalcField* field = fieldId != 0 ? copy->GetField(fieldId) : nullptr) {
                field->SetCheck(0);
                field->Commit();
            }
        }
        return 0;
    }
    if (which == "CLEARSSPIN") {
        ModuleAccess::SetFieldText(federal, "eftpsspin", "", 0);
        ModuleAccess::SetFieldText(federal, "efspsspin", "", 0);
        char today[16];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(today, sizeof today, "%m/%d/%Y", &local);
        ModuleAccess::SetFieldText(federal, "efdate", today, 0);
        return 0;
    }
    if (which == "ISRETURNSAVED") {
        manager.SaveReturn();
        return 1;
    }
    if (which == "IFALLOWW2IMPORT")
        return 0;
    return 0;
}
