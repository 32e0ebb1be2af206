/*
 * Decides which modules of the open return can be e-filed and keeps the time stamps that tell
 * whether a module was filed or printed. SupportsMef is the one rule behind the state counts,
 * which walk the host's modules. The stamps are store entries keyed by a prefix and the module
 * name: the Store functions write them, and the Has functions look only at their size.
 * StampSentStateReturns works on fields of the state modules instead, driven by the submission
 * record.
 */
#include "efile/submit/StateTests.h"

#include <array>
#include <string_view>

#include "foundation/strings/StrHelpers.h"
#include "modules/access/FormLocator.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/features/DisabledFeatures.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "store/keyedfile/DynamicDataManager.h"

namespace Misc {

namespace {

struct MefState {
    std::string_view code;
    std::string_view name;
};

// The texts must be upper case, because SupportsMef upper-cases the name before comparing. Keep
// the size equal to the number of entries: a size set too high leaves empty entries, and an empty
// module name would then match.
constexpr std::array<MefState, 44> kMefStates = {{
    {"AL", "ALABAMA"},        {"CA", "CALIFORNIA"},   {"GA", "GEORGIA"},        {"IL", "ILLINOIS"},
    {"MI", "MICHIGAN"},       {"MA", "MASSACHUSETTS"}, {"KS", "KANSAS"},        {"SC", "SOUTH CAROLINA"},
    {"OR", "OREGON"},         {"IN", "INDIANA"},      {"IA", "IOWA"},           {"MO", "MISSOURI"},
    {"NJ", "NEW JERSEY"},     {"NY", "NEW YORK"},     {"NC", "NORTH CAROLINA"}, {"OH", "OHIO"},
    {"PA", "PENNSYLVANIA"},   {"KY", "KENTUCKY"},     {"MD", "MARYLAND"},       {"MN", "MINNESOTA"},
    {"VA", "VIRGINIA"},       {"WI", "WISCONSIN"},    {"AZ", "ARIZONA"},        {"LA", "LOUISIANA"},
    {"AR", "ARKANSAS"},       {"CT", "CONNECTICUT"},  {"DE", "DELAWARE"},       {"DC", "DISTRICT OF COLUMBIA"},
    {"HI", "HAWAII"},         {"ID", "IDAHO"},        {"ME", "MAINE"},          {"MS", "MISSISSIPPI"},
    {"MT", "MONTANA"},        {"NE", "NEBRASKA"},     {"NH", "NEW HAMPSHIRE"},  {"NM", "NEW MEXICO"},
    {"ND", "NORTH DAKOTA"},   {"OK", "OKLAHOMA"},     {"RI", "RHODE ISLAND"},   {"TN", "TENNESSEE"},
    {"UT", "UTAH"},           {"VT", "VERMONT"},      {"WV", "WEST VIRGINIA"},  {"CO", "COLORADO"},
}};

// 0 stands for no host or no product; SupportsMef treats it like type 1 and uses the table.
int ReturnTypeOf(CTaxModuleManager* host)
{
    const Tax::QuorinProductInfo* product = host ? host->GetProductInfo() : nullptr;
    return product ? product->getReturnType() : 0;
}

// Module positions run from 1 to GetModuleCount() inclusive. With active state modules CA, NY and
// TX on a type 1 return, mef true gives 2 and mef false gives 1, since TX is not in the table.
int CountStates(CTaxModuleManager* host, bool mef)
{
    if (!host)
        return 0;
    int count = 0;
    for (int i = 1; i <= host->GetModuleCount(); ++i) {
        CTaxModule* module = host->GetModuleAt(i);
        if (module && module->IsActive() && module->IsStateModule() &&
            SupportsMef(host, module->GetName(), module) == mef)
            ++count;
    }
    return count;
}

bool HasStamp(const Tax::DynamicDataManager* store, const std::string& prefix, const std::string& name)
{
    return store && store->GetDataSize(prefix + name) > 0;
}

// Without a host the feature counts as on, so the stamps are still written.
bool FeatureOff(CTaxModuleManager* host, const char* feature)
{
    return host && host->GetDisabledFeatures()->isFeatureDisabled(feature);
}

}  // namespace

bool SupportsMef(CTaxModuleManager* host, const std::string& moduleName, CTaxModule* module)
{
    std::string name = moduleName;
    AsciiMakeUpper(name);
    if (name == "FEDERAL")
        return true;
    const int returnType = ReturnTypeOf(host);
    // Types other than 0 and 1 ask the module itself, so a null module means no support there,
    // while the table below needs only the name.
    if (returnType != 0 && returnType != 1)
        return module && module->GetNamedTextString("SupportMef") == "1";
    for (const MefState& state : kMefStates)
        if (name == state.code || name == state.name)
            return true;
    return false;
}

int CountMefStateModules(CTaxModuleManager* host)
{
    return CountStates(host, true);
}

int CountNonMefStateModules(CTaxModuleManager* host)
{
    return CountStates(host, false);
}

bool HasMefState(CTaxModuleManager* host)
{
    return CountMefStateModules(host) > 0;
}

bool HasMultipleMefStates(CTaxModuleManager* host)
{
    return CountMefStateModules(host) > 1;
}

bool HasEFileStamp(const Tax::DynamicDataManager* store, const std::string& moduleName)
{
    return HasStamp(store, "MODEFILE_", moduleName);
}

bool HasPrintStamp(const Tax::DynamicDataManager* store, const std::string& moduleName)
{
    return HasStamp(store, "MODPRINT_", moduleName);
}

bool HasFiledStamp(const Tax::DynamicDataManager* store, const std::string& moduleName)
{
    // The federal stamp is stored under FEDERAL, so "US" would find nothing without this; other
    // names go into the key unchanged.
    const std::string name = StrEqualNoCase(moduleName, "US") ? std::string("FEDERAL") : moduleName;
    return HasEFileStamp(store, name) || HasPrintStamp(store, name);
}

std::string StampTime(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%m/%d/%Y %I:%M:%S %p", &local);
    return std::string(text, length);
}

void StoreEFileStamps(CTaxModuleManager* host, Tax::DynamicDataManager& store, const Quorin::TransactionManager& record,
                      std::time_t when)
{
    if (FeatureOff(host, "EFILE"))
        return;
    // Formatted once before the loop, so all items of one submission carry the same time.
    const Tax::xstring stamp(StampTime(when));
    // Record positions start at 0, unlike the host's module positions.
    for (int i = 0; i < record.GetModuleCount(); ++i) {
        const Quorin::TransactionModule* item = record.GetModuleAt(i);
        if (item == nullptr || !item->IsSelected())
            continue;
        if (item->IsFederal())
            store.SetData("MODEFILE_FEDERAL", stamp);
        else if (item->IsState())
            store.SetData("MODEFILE_" + item->GetName(), stamp);
    }
}

void StorePrintStamp(CTaxModuleManager* host, Tax::DynamicDataManager& store, const std::string& moduleName,
                     std::time_t when)
{
    if (FeatureOff(host, "PREVIEWFORMPRINTING"))
        return;
    store.SetData("MODPRINT_" + moduleName, Tax::xstring(StampTime(when)));
}

int StampSentStateReturns(Quorin::TransactionManager& record, bool inExtensionInterview, const std::string& today)
{
    if (inExtensionInterview || !record.HasSelectedStateModule())
        return 0;
    int stamped = 0;
    for (int i = 0; i < record.GetModuleCount(); ++i) {
        const Quorin::TransactionModule* item = record.GetModuleAt(i);
        CTaxModule* state = item != nullptr && item->GetKind() == 2 ? item->GetCalcModule() : nullptr;
        if (state == nullptr)
            continue;
        const std::int32_t type = item->GetReturnType();
        const char* field = nullptr;
        // Set A is tested first and so wins over the type numbers below it.
        if (Quorin::TransactionModule::InReturnTypeSetA(type))
            field = "SentExtensionState";
        else if (type == 2 || type == 12)
            field = "SentAmendedState";
        else if (type == 3 || type == 4 || type == 8)
            field = "SentSpecialState1";
        else if (type == 6)
            field = "SentSpecialState2";
        // A type outside these groups is neither stamped nor counted.
        if (field == nullptr)
            continue;
        // Outside set A, type 12 sets "SentAmendedState" to 1 and puts today into
        // "SentAmendedStateDate".
        ModuleAccess::SetFieldValue(state, field, 1, 0);
        ModuleAccess::SetFieldText(state, (std::string(field) + "Date").c_str(), today.c_str(), 0);
        ++stamped;
    }
    return stamped;
}

bool IsDebitCardInfoMissing(CTaxModuleManager* host)
{
    const FormLocator card(host, "USWDebitCard", 1);
    // The first flag with a value settles the answer.
    for (const char* field : {"Missing1040Info", "MissingAddress", "MissingEmail", "MissingPhone"})
        if (card.HasValue(field, 0))
            return true;
    return false;
}

}  // namespace Misc
