// One module's part of the return data: its keys in the return store, read
// into the module on open and written from it on save.

#include "modules/returndata/ReturnData.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <vector>

#include "foundation/dates/TaxDate.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/services/AppServices.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/moduleinfo/CIniModuleInfo.h"
#include "modules/returndata/ReturnDataKeys.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace Keys = ReturnDataKeys;

namespace {

constexpr std::uint32_t NameSize = 64;

// A blob of the store in a buffer the caller frees with free; null (size 0)
// when the key is absent, empty or cannot be read.
unsigned char* ReadBlob(Tax::DesktopDataManager* store, const Tax::xstring& key, std::size_t* size)
{
    if (size != nullptr)
        *size = 0;
    if (store == nullptr)
        return nullptr;
    const std::int32_t length = store->GetDataSize(key);
    if (length <= 0)
        return nullptr;
    auto* buffer = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(length)));
    if (buffer == nullptr)
        return nullptr;
    if (store->GetData(key, buffer) != 1) {
        std::free(buffer);
        return nullptr;
    }
    if (size != nullptr)
        *size = static_cast<std::size_t>(length);
    return buffer;
}

// Owns a buffer handed out by ReadBlob.
struct Blob {
    unsigned char* bytes = nullptr;
    std::size_t size = 0;

    Blob() = default;
    Blob(const Blob&) = delete;
    Blob& operator=(const Blob&) = delete;
    ~Blob() { std::free(bytes); }

    std::span<const unsigned char> View() const { return {bytes, size}; }
};

Tax::xstring FormNameOf(IFormManager* manager, std::uint16_t formId)
{
    std::array<char, NameSize> name{};
    manager->GetFormName(name.data(), NameSize, formId);
    name.back() = '\0';
    return name.data();
}

// Writes a blob the module fills through (buffer) -> nonzero. 0 when the
// buffer cannot be had, the module refuses, or the store does.
template <typename Fill>
int WriteModuleBlob(Tax::DesktopDataManager& store, const Tax::xstring& key, std::uint32_t size, Fill fill)
{
    std::vector<unsigned char> buffer;
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (fill(std::span<unsigned char>(buffer)) == 0)
        return 0;
    return store.SetData(key, buffer) == 1 ? 1 : 0;
}

// What a load of data saved by another module version carries along.
struct Conversion {
    bool on = false;
    std::int32_t savedDate = 0;
    Blob moduleMap;
    Blob federalMap;
};

// Hands the module every saved copy of its own, in key order; the module
// numbers the copies itself. False with the reason when a copy cannot be
// read or taken.
bool LoadCopies(const CTaxModule& module, Tax::DesktopDataManager& store, const Conversion& conversion,
                Tax::xstring& failure)
{
    IFormManager* forms = module.GetFormManager();
    Tax::DynamicDataManager::Position position;
    store.GetStartPosition(position);
    Tax::xstring key;
    while (store.GetNextKey(position, key)) {
        if (Keys::KeyPart(key, 1) != "FORMDATA" || Keys::KeyPart(key, 2) != module.GetName())
            continue;
        const Tax::xstring formName = Keys::KeyPart(key, 3);
        if (formName.IsEmpty())
            continue;
        std::vector<unsigned char> data;
        try {
            if (store.GetData(key, data) != 1) {
                failure = "unable to read " + key;
                return false;
            }
        } catch (const std::bad_alloc&) {
            failure = "no memory for " + key;
            return false;
        }
        if (conversion.on) {
            Blob formMap;
            formMap.bytes = ReturnData::ReadFormMap(module, formName.c_str(), &formMap.size);
            if (formMap.bytes == nullptr) {
                failure = "no saved form map for " + key;
                return false;
            }
            // A form the new version no longer has may come back as nothing.
            forms->ImportOldFormData(formName, conversion.savedDate, conversion.moduleMap.View(),
                                     conversion.federalMap.View(), formMap.View(), data);
            continue;
        }
        const std::uint16_t formId = forms->GetFormId(formName);
        ICalcForm* copy =
            formId != 0 ? forms->AddFormCopy(formId, CalcModule::AddCopyMode::ForData, nullptr) : nullptr;
        // A copy the module cannot read would come back empty and be saved
        // so over the good data on disk: the load fails instead.
        if (copy == nullptr || copy->LoadData(data) == 0) {
            failure = "unable to load " + key;
            return false;
        }
    }
    return true;
}

// After a conversion every form the return must hold has a copy.
bool AddRequiredCopies(IFormManager* forms)
{
    const std::int32_t count = forms->GetFormCount();
    for (std::int32_t id = 1; id <= count; ++id) {
        const auto formId = static_cast<std::uint16_t>(id);
        if (forms->HasFormProperty(formId, CalcModule::FormProperty::Required) != 0 &&
            forms->GetCopyCount(formId) == 0 &&
            forms->AddFormCopy(formId, CalcModule::AddCopyMode::ForData, nullptr) == nullptr)
            return false;
    }
    return true;
}

// The store of the module's host; null without a host or a store.
Tax::DesktopDataManager* StoreOf(const CTaxModule& module)
{
    return module.GetHost() != nullptr ? module.GetHost()->GetDataManager() : nullptr;
}

}  // namespace

namespace ReturnData {

unsigned char* ReadModuleMap(const CTaxModule& module, std::size_t* size)
{
    return ReadBlob(StoreOf(module), Keys::ModuleMap(module.GetName()), size);
}

unsigned char* ReadFormMap(const CTaxModule& module, const char* formName, std::size_t* size)
{
    return ReadBlob(StoreOf(module), Keys::FormMap(module.GetName(), formName != nullptr ? formName : ""), size);
}

int LoadModule(CTaxModule& module)
{
    Tax::DesktopDataManager* store = StoreOf(module);
    IFormManager* formManager = module.GetFormManager();
    if (store == nullptr || formManager == nullptr)
        return 0;
    const Tax::xstring& name = module.GetName();

    CTaxModule* federal = module.GetHost()->GetFederalModule();
    IFormManager* federalForms = federal != nullptr ? federal->GetFormManager() : nullptr;

    module.GetRefundChange() = CTaxModule::RefundChange{};
    module.SetActiveFlag(formManager->IsFederal());
    if (module.IsActive() == 0 && federalForms != nullptr && federalForms != formManager)
        federalForms->DetachState(formManager);
    formManager->Reset();

    const Tax::xstring dataKey = Keys::ModuleData(name);
    if (!store->KeyExists(dataKey)) {
        // Nothing saved for this module: the federal module starts afresh, a
        // state stays switched off.
        if (module.IsActive() != 0)
            return formManager->Activate() != 0 ? 1 : 0;
        return 1;
    }

    auto fail = [formManager](const Tax::xstring& what) {
        Tax::Log(2, ("ReturnData::LoadModule " + what).c_str());
        formManager->Reset();
        return 0;
    };

    Tax::xstring saved;
    if (!Keys::ReadShortText(*store, dataKey, saved))
        return fail("unable to read " + dataKey);

    // Data of another module version: each copy is rebuilt by the module from
    // the layouts saved with it.
    Conversion conversion;
    if (Keys::Word(saved, 1) + " " + Keys::Word(saved, 2) != module.GetVersion()) {
        conversion.on = true;
        conversion.savedDate = TaxDate(Keys::Word(saved, 1).c_str()).GetDays();
        conversion.moduleMap.bytes = ReadModuleMap(module, &conversion.moduleMap.size);
        if (federal != nullptr)
            conversion.federalMap.bytes = ReadModuleMap(*federal, &conversion.federalMap.size);
        if (conversion.moduleMap.bytes == nullptr ||
            (module.IsActive() == 0 && conversion.federalMap.bytes == nullptr))
            return fail("no saved module map to convert " + name);
    }

    if (Keys::Word(saved, 3) == "ACTIVE")
        module.SetActiveFlag(1);
    // Saved switched off: the state stays off and its forms stay unread.
    if (module.IsActive() == 0)
        return 1;

    Tax::xstring failure;
    if (!LoadCopies(module, *store, conversion, failure))
        return fail(failure);
    if (conversion.on && !AddRequiredCopies(formManager))
        return fail("unable to add a required copy to " + name);

    module.DeleteOrphanCopies();
    formManager->RecalculateAll();
    if (formManager->IsFederal() == 0 && federalForms != nullptr) {
        federalForms->AttachState(formManager);
        formManager->SetFederalManager(federalForms);
    }

    if (conversion.on && formManager->IsFederal() != 0) {
        // Traces of the old layout: the history of the preview build and the
        // forms view's last position.
        store->DeleteData(Keys::OldHistory);
        store->DeleteData(Keys::OldPointers);
        MiscDesktop::ForgetFormsExplorerSelection();
    }
    return 1;
}

int SaveModule(CTaxModule& module)
{
    Tax::DesktopDataManager* store = StoreOf(module);
    IFormManager* formManager = module.GetFormManager();
    if (store == nullptr || formManager == nullptr)
        return 0;
    const Tax::xstring& name = module.GetName();
    const Tax::xstring& version = module.GetVersion();

    const Tax::xstring moduleData = module.IsActive() != 0 ? version + " ACTIVE" : version;
    if (store->SetData(Keys::ModuleData(name), moduleData) != 1)
        return 0;

    Tax::xstring installed =
        ModuleInfo::GetModuleVersion(name, module.GetHost()->GetProductInfo()->getProductType());
    if (installed.IsEmpty())
        installed = "0.0";
    if (store->SetData(Keys::ModuleVersion(name), installed) != 1)
        return 0;

    const std::int64_t refund =
        formManager->GetNamedAmount(formManager->IsFederal() != 0 ? "RefundChangeIndicator" : "RefundOwe");
    if (Keys::WriteAmount(*store, Keys::RefundOwe(name), refund) != 1)
        return 0;
    if (Keys::HasPropRefund(name) &&
        Keys::WriteAmount(*store, Keys::RefundOweProp(name), formManager->GetNamedAmount("PropRefund")) != 1)
        return 0;
    if (Keys::HasPropRefund2(name) &&
        Keys::WriteAmount(*store, Keys::RefundOweProp2(name), formManager->GetNamedAmount("PropRefund2")) != 1)
        return 0;

    if (WriteModuleBlob(*store, Keys::ModuleMap(name), formManager->GetModuleMapSize(),
                        [formManager](std::span<unsigned char> buffer) { return formManager->GetModuleMap(buffer); }) == 0)
        return 0;

    const std::int32_t forms = formManager->GetFormCount();
    for (std::int32_t id = 1; id <= forms; ++id) {
        const auto formId = static_cast<std::uint16_t>(id);
        const std::int32_t copies = formManager->GetCopyCount(formId);
        Tax::xstring formName;
        for (std::int32_t index = 1; index <= copies; ++index) {
            if (index == 1) {
                formName = FormNameOf(formManager, formId);
                if (WriteModuleBlob(*store, Keys::FormMap(name, formName), formManager->GetFormMapSize(formId),
                                    [formManager, formId](std::span<unsigned char> buffer) {
                                        return formManager->GetFormMap(formId, buffer);
                                    }) == 0)
                    return 0;
            }
            ICalcForm* copy = formManager->GetFormCopyAt(formId, index);
            if (copy == nullptr)
                continue;
            if (WriteModuleBlob(*store, Keys::FormData(name, formName, copy->GetCopyNumber()), copy->GetDataSize(),
                                [copy](std::span<unsigned char> buffer) { return copy->SaveData(buffer); }) == 0)
                return 0;
        }
    }
    return 1;
}

}  // namespace ReturnData
