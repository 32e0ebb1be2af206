/*
 * Moves master forms between the practice's store and the open return. An operation opens its own
 * store for the length of the call, unless the caller passes one, wraps it in an adapter and lets
 * the host's MasterForms keeper do the copying. Loading and unloading belong together: both go
 * through the same keeper, which holds the return's own copy in between. The transfers open the
 * store read only; the other operations open it for reading and writing.
 */
#include "prepdata/masterforms/PrepMasterForms.h"

#include <map>
#include <memory>

#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleAccess.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/masterforms/MasterForms.h"
#include "modules/product/ProductInfo.h"
#include "prepdata/masterforms/MasterFormStoreAdapter.h"
#include "prepdata/masterforms/MasterFormsFactory.h"

namespace PrepMasterForms {

namespace {

int ReturnTypeOf(CTaxModuleManager& host)
{
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    // Return types run from 1 to 6, so 0 means that no product is known.
    return product != nullptr ? product->getReturnType() : 0;
}

// The return's own copies set aside live as long as the host: one keeper
// per host.
MasterForms& KeeperOf(CTaxModuleManager& host)
{
    static std::map<CTaxModuleManager*, std::unique_ptr<MasterForms>> keepers;
    auto& keeper = keepers[&host];
    if (!keeper) keeper = std::make_unique<MasterForms>(host);
    return *keeper;
}

// The federal module's master form of that id, or an empty name.
std::string MasterNameOf(CTaxModuleManager& host, CTaxModule& module, std::uint16_t formId)
{
    const Tax::QuorinProductInfo* product = host.GetProductInfo();
    // Form ids are looked up within one module, so the module itself is compared with the federal
    // one; a state form that happens to have the same id is not taken for a master.
    if (product == nullptr || !product->isPreparer() || &module != host.GetFederalModule()) return {};
    Tax::xstring name;
    ModuleAccess::GetFormName(module, name, formId);
    return IsPrepMasterFormName(name, ReturnTypeOf(host)) ? std::string(name) : std::string();
}

}  // namespace

bool IsPrepMasterFormName(const std::string& name, int returnType)
{
    // The one list of the return type's master forms (the states' charge by
    // form among them), any case.
    for (const std::string& master : MasterForms::Names(returnType))
        if (StrEqualNoCase(master, name)) return true;
    return false;
}

bool LoadPrepMasterFormIfMaster(CTaxModuleManager& host, CTaxModule& module, std::uint16_t formId)
{
    const std::string name = MasterNameOf(host, module, formId);
    // An empty name means an ordinary form: no store is opened and the window handles the copy
    // itself.
    if (name.empty()) return false;
    const auto store = Tax::CreateMasterFormsMan(2, "CTaxModuleManager::LoadPrepMasterForm", false);
    Tax::MasterFormStoreAdapter adapter(*store);
    KeeperOf(host).Load(adapter, name);
    // True says that the form is a master form; it does not report how the load went.
    return true;
}

bool UnloadPrepMasterFormIfMaster(CTaxModuleManager& host, CTaxModule& module, std::uint16_t formId, bool save)
{
    const std::string name = MasterNameOf(host, module, formId);
    if (name.empty()) return false;
    MasterForms& keeper = KeeperOf(host);
    if (save) {
        const auto store = Tax::CreateMasterFormsMan(2, "CTaxModuleManager::SavePrepMasterForm", false);
        Tax::MasterFormStoreAdapter adapter(*store);
        keeper.Save(adapter, name);
    }
    // Must come after the save: it brings the return's own copy back, and a save made later would
    // store that copy as the practice's master. It also runs when the user cancelled, which drops
    // the edits to the master.
    keeper.Restore(name);
    return true;
}

bool SavePrepMasterForm(CTaxModuleManager& host, const std::string& form)
{
    const auto store = Tax::CreateMasterFormsMan(2, "CTaxModuleManager::SavePrepMasterForm", false);
    Tax::MasterFormStoreAdapter adapter(*store);
    // Only stores: the return's own copy is not brought back here, so the window's unload still
    // has to follow.
    return KeeperOf(host).Save(adapter, form) != 0;
}

bool DoesPrepMasterFormExist(CTaxModuleManager& host, const std::string& form, int returnType)
{
    const auto store = Tax::CreateMasterFormsMan(2, "CTaxModuleManager::DoesPrepMasterFormExist", false);
    Tax::MasterFormStoreAdapter adapter(*store);
    return KeeperOf(host).Exists(adapter, form, returnType);
}

bool TransferPrepMasterForm(CTaxModuleManager& host, const std::string& form)
{
    // A transfer only reads: the practice's other computers may read the
    // master file meanwhile.
    const auto store = Tax::CreateMasterFormsMan(1, "CTaxModuleManager::TransferPrepMasterForm", false);
    Tax::MasterFormStoreAdapter adapter(*store);
    // The stored form is checked first, so Transfer is not run for a master the practice does not
    // have. Only a result of 1 counts as transferred.
    return adapter.FormDataExists(ReturnTypeOf(host), form) && KeeperOf(host).Transfer(adapter, form) == 1;
}

namespace {

bool IsStateMaster(const std::string& name)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test,
    // and case matters. USWPREPMASTERCBF fails it at the third letter.
    return name.rfind("USZ", 0) == 0;
}

}  // namespace

bool DoesStateMasterCBFExist(CTaxModuleManager& host)
{
    const auto store = Tax::CreateMasterFormsMan(2, "CTaxModuleManager::HasStateMasterCBF", false);
    Tax::MasterFormStoreAdapter adapter(*store);
    const int type = ReturnTypeOf(host);
    for (const std::string& name : MasterForms::Names(type))
        if (IsStateMaster(name) && adapter.FormDataExists(type, name)) return true;
    return false;
}

bool TransferStateMasterCBF(CTaxModuleManager& host)
{
    const auto store = Tax::CreateMasterFormsMan(1, "CTaxModuleManager::TransferStateMasterCBF", false);
    Tax::MasterFormStoreAdapter adapter(*store);
    // The store and adapter stay open until the overload has gone through all the states, so the
    // master file is opened once rather than once per state.
    return TransferStateMasterCBF(host, adapter);
}

bool TransferStateMasterCBF(CTaxModuleManager& host, IMasterFormStore& store)
{
    bool copied = false;
    const int type = ReturnTypeOf(host);
    for (const std::string& name : MasterForms::Names(type)) {
        // The first two characters of the target form's name are the state module's name, which is
        // why a shorter target is skipped.
        const std::string target = MasterForms::TargetForm(name, type);
        // Only the states the return has.
        if (!IsStateMaster(name) || target.size() < 2) continue;
        CTaxModule* state = host.FindModule(target.substr(0, 2).c_str());
        // The null test must precede IsActive, and the store is asked last, only for states that
        // the return really uses.
        if (state == nullptr || state->IsActive() == 0 || !store.FormDataExists(type, name)) continue;
        // One transferred state makes the result true; a state that fails does not stop those
        // after it.
        if (KeeperOf(host).Transfer(store, name) == 1) copied = true;
    }
    return copied;
}

}  // namespace PrepMasterForms
