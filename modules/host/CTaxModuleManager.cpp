/*
 * Owns the loaded calculation modules of one return type, the federal one first and the states
 * after it, and moves them together through loading, resetting and unloading. LoadFederal must
 * come first, because a state's Load links it to the federal managers; for the same reason
 * teardown runs from the back of the list. Starting a new return clears all modules and then
 * prepares them again one by one, with a fresh refund snapshot at the end. Positions handed to
 * callers count from 1, and 0 or null means not found.
 */
#include "modules/host/CTaxModuleManager.h"

#include <algorithm>
#include <strings.h>
#include <utility>

#include "modules/host/ModuleFiles.h"
#include "modules/host/PreparerEdition.h"
#include "modules/interface/IFormManager.h"
#include "modules/moduleinfo/CIniModuleInfo.h"
#include "store/refund/RefundSnapshot.h"

CTaxModuleManager::CTaxModuleManager() : productInfo(std::make_unique<Tax::QuorinProductInfo>())
{
    // The lookups given out here read the module list when they are called, so they follow later
    // loads and unloads. They capture this, which ties them to the manager's address.
    productInfo->setModuleManager(this, [this]() -> IFormManager* {
        return federal != nullptr ? federal->GetFormManager() : nullptr;
    });
    productInfo->setEditionReader(PreparerEdition::InstalledEdition);
    disabledFeatures.SetOwner(this);
    disabledFeatures.SetModuleLookup([this](const char* moduleName) -> IFormManager* {
        CTaxModule* module = FindModule(moduleName);
        return module != nullptr ? module->GetFormManager() : nullptr;
    });
}

CTaxModuleManager::~CTaxModuleManager()
{
    // Modules go first, while the rest of the host they point back to is still intact.
    UnloadAll();
    returnStore = nullptr;
    masterForms.clear();
    refundSnapshot.reset();
}

int CTaxModuleManager::LoadFederal(int returnType, const Tax::xstring& folder)
{
    NoteFiguresChanged();
    productInfo->setReturnType(returnType);
    disabledFeatures.setReturnType(returnType);

    auto* module = new CTaxModule(this);
    // Registered before Load, so the host can already answer for the federal module while it
    // loads. A failed load therefore has to take the pointer out of both places before deleting
    // the module.
    federal = module;
    modules.push_back(module);
    if (module->Load("FEDERAL", returnType, folder) == 0) {
        modules.erase(std::find(modules.begin(), modules.end(), module));
        federal = nullptr;
        delete module;
        return 0;
    }
    int loaded = 0;
    LoadStateModules(loaded, returnType, folder);
    return 1;
}

// Answers 1 in every case, even for an unknown return type or when no state loads. The caller
// learns of success through loaded, which is set to 1 but not cleared here, so it must be
// initialised beforehand.
int CTaxModuleManager::LoadStateModules(int& loaded, int returnType, const Tax::xstring& folder)
{
    const char* typeText = Tax::ReturnTypeName(returnType);
    if (typeText == nullptr)
        return 1;
    // The information file read once for all the states.
    const std::vector<std::string> marked = CIniModuleInfo().InstalledModules(typeText);
    std::vector<std::string> installed;
    for (const char* code : ModuleFiles::StateCodeTable())
        if (CIniModuleInfo::Names(marked, code))
            installed.emplace_back(code);
    // Ascending code order, not the table's order (AK before AL).
    std::sort(installed.begin(), installed.end());
    for (const std::string& code : installed) {
        // Modules already in the list are skipped, so a repeated call adds only the missing ones.
        if (FindModule(code.c_str()) != nullptr)
            continue;
        auto* module = new CTaxModule(this);
        if (module->Load(code.c_str(), returnType, folder) != 0) {
            // A state joins the list only after a successful load; one that fails is dropped and
            // the next is still tried.
            modules.push_back(module);
            loaded = 1;
            NoteFiguresChanged();
        } else {
            delete module;
        }
    }
    return 1;
}

// Finds the module or loads it from the program folder for the current return type, then switches
// it on. A null name is not found and is then refused by Load, so the answer is 0.
int CTaxModuleManager::AddModule(const char* moduleName)
{
    CTaxModule* module = FindModule(moduleName);
    if (module == nullptr) {
        auto* added = new CTaxModule(this);
        if (added->Load(moduleName, productInfo->getReturnType(), Tax::xstring()) == 0) {
            delete added;
            return 0;
        }
        modules.push_back(added);
        module = added;
        NoteFiguresChanged();
    }
    module->SetActive(1);
    return 1;
}

void CTaxModuleManager::UnloadAll()
{
    // States in reverse load order; the federal module, first in the list, last.
    while (!modules.empty()) {
        CTaxModule* module = modules.back();
        modules.pop_back();
        delete module;
    }
    federal = nullptr;
    productInfo->setReturnType(0);
    // The W-2 import addressed the modules just deleted.
    w2ImportService.Init(nullptr, 0, nullptr);
    NoteFiguresChanged();
}

// Clears the raw flags and the forms without any recalculation or refund record, which SetActive
// would cause for each state. States come before the federal module and are detached before their
// forms are emptied. The federal flag is cleared too, so ResetForReturn has to follow to set it
// again.
void CTaxModuleManager::ResetAllModules()
{
    IFormManager* federalForms = federal != nullptr ? federal->GetFormManager() : nullptr;
    for (auto it = modules.rbegin(); it != modules.rend(); ++it) {
        CTaxModule* module = *it;
        module->SetActiveFlag(0);
        IFormManager* forms = module->GetFormManager();
        if (forms == nullptr)
            continue;
        if (module != federal && federalForms != nullptr)
            federalForms->DetachState(forms);
        forms->Reset();
    }
    NoteFiguresChanged();
}

int CTaxModuleManager::InitModuleForms()
{
    ResetAllModules();
    // The old return's snapshot goes before the forms are set up, so the setup is not recorded in
    // its history.
    SetRefundSnapshot(nullptr);
    for (int index = 1; index <= GetModuleCount(); ++index)
        if (GetModuleAt(index)->ResetForReturn() == 0)
            return 0;
    if (newReturnForms) newReturnForms(*this);
    NoteFiguresChanged();
    auto* snapshot = new RefundSnapshot(this);
    // Ownership passes to the manager here; the local pointer is used only for the Clear that
    // follows.
    SetRefundSnapshot(snapshot);
    snapshot->Clear();
    return 1;
}

// Empties the return but keeps its choice of states. The names of the active states are noted
// first, because the reset clears every flag, and the stored field details are deleted while the
// form copies that name their keys still exist.
int CTaxModuleManager::ResetReturnData()
{
    std::vector<Tax::xstring> activeStates;
    for (CTaxModule* module : modules) {
        if (module != federal && module->IsActive() != 0)
            activeStates.push_back(module->GetName());
        IFormManager* forms = module->GetFormManager();
        if (forms == nullptr)
            continue;
        for (int formId = 1; formId <= forms->GetFormCount(); ++formId) {
            const int copies = forms->GetCopyCount(static_cast<std::uint16_t>(formId));
            for (int position = 1; position <= copies; ++position)
                module->DeleteFieldDetails(forms->GetFormCopyAt(static_cast<std::uint16_t>(formId), position));
        }
    }
    const int ready = InitModuleForms();
    for (const Tax::xstring& state : activeStates) {
        // SetActive acts because the flags are now 0, so each state is attached again and the
        // federal module recalculated. This and the hook below run even when the setup answered 0,
        // which is still returned.
        if (CTaxModule* module = FindModule(state))
            module->SetActive(1);
    }
    if (returnResetHook)
        returnResetHook();
    return ready;
}

CTaxModule* CTaxModuleManager::GetModuleAt(int index) const
{
    if (index < 1 || index > GetModuleCount())
        return nullptr;
    return modules[static_cast<std::size_t>(index - 1)];
}

CTaxModule* CTaxModuleManager::GetActiveModuleAt(int index) const
{
    if (index < 1)
        return nullptr;
    for (CTaxModule* module : modules)
        if (module->IsActive() != 0 && --index == 0)
            return module;
    return nullptr;
}

std::int16_t CTaxModuleManager::GetActiveModuleCount() const
{
    return static_cast<std::int16_t>(
        std::count_if(modules.begin(), modules.end(), [](const CTaxModule* m) { return m->IsActive() != 0; }));
}

CTaxModule* CTaxModuleManager::FindModule(const char* moduleName) const
{
    const int index = GetModuleIndex(moduleName);
    return index != 0 ? modules[static_cast<std::size_t>(index - 1)] : nullptr;
}

// Compares with the name each module reported at load, ignoring case. The answer is the position
// plus one, so that 0 can mean not found.
int CTaxModuleManager::GetModuleIndex(const char* moduleName) const
{
    if (moduleName == nullptr)
        return 0;
    for (std::size_t i = 0; i < modules.size(); ++i)
        if (strcasecmp(modules[i]->GetName().c_str(), moduleName) == 0)
            return static_cast<int>(i + 1);
    return 0;
}

CTaxModule* CTaxModuleManager::FindModuleByFormManager(const IFormManager* formManager) const
{
    // Without this check a null argument would match a module that has no form manager.
    if (formManager == nullptr)
        return nullptr;
    for (CTaxModule* module : modules)
        if (module->GetFormManager() == formManager)
            return module;
    return nullptr;
}

void CTaxModuleManager::SetRefundSnapshot(RefundSnapshot* snapshot)
{
    // Another return's history: the W-2 import starts over with its next check.
    w2ImportService.Init(nullptr, 0, nullptr);
    refundSnapshot.reset(snapshot);
}

void CTaxModuleManager::MarkReturnModified()
{
    if (returnModifiedHook)
        returnModifiedHook();
}

// Each state on the product's list gets an entry, loaded or not. An amount of 0 can therefore mean
// an inactive or absent module as well as a refund of zero.
std::map<std::string, std::int64_t> CTaxModuleManager::GetCurrentRefunds()
{
    auto refundOf = [](CTaxModule* module) -> std::int64_t {
        if (module == nullptr || module->IsActive() == 0 || module->GetFormManager() == nullptr)
            return 0;
        return module->GetFormManager()->GetNamedAmount("RefundOwe");
    };
    std::map<std::string, std::int64_t> refunds;
    refunds["FEDERAL"] = refundOf(federal);
    for (const Tax::xstring& code : productInfo->getStateList())
        refunds[code] = refundOf(FindModule(code.c_str()));
    return refunds;
}
