#include "modules/returndata/ReturnData.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscTextStates.h"
#include "foundation/services/AppServices.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/IFormManager.h"
#include "modules/returndata/RefundChangeMessages.h"
#include "modules/returndata/ReturnDataKeys.h"
#include "modules/returndata/ReturnDataViews.h"
#include "platform/core/Prompt.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/refund/RefundSnapshot.h"

namespace Keys = ReturnDataKeys;

namespace {

constexpr const char* kCaption = "Quorin 2016";
constexpr const char* kTaxYear = "2016";

// The edition word of "APPDATA": the first edition the product is, in this
// order, else the desktop word.
Tax::xstring EditionWord(const Tax::ProductInfo& product)
{
    struct Edition {
        int code;
        const char* word;
    };
    static constexpr Edition kEditions[] = {{3, "PREPARER"}, {12, "UNSELECTED"}, {14, "INDSTATE"},
                                            {15, "BUSSTATE"},  {7, "DOWNLOAD"},    {8, "ONLINE"}};
    for (const Edition& edition : kEditions)
        if (product.isEdition(edition.code))
            return edition.word;
    return "DESKTOP";
}

// Removes every "DL_" and "DN_" record; 1 when at least one went.
int DeleteAllDetailKeys(Tax::DesktopDataManager* store)
{
    if (store == nullptr)
        return 0;
    int removed = 0;
    Tax::DynamicDataManager::Position position;
    store->GetStartPosition(position);
    Tax::xstring key;
    while (store->GetNextKey(position, key)) {
        const Tax::xstring first = Keys::KeyPart(key, 1);
        if ((first == "DL" || first == "DN") && key.Find('_') >= 0 && store->DeleteData(key) == 1)
            removed = 1;
    }
    return removed;
}

void ReportUnreadableModule(const Tax::xstring& module)
{
    const Tax::xstring which = module == "FEDERAL" ? Tax::xstring("federal") : module;
    platform::MessageBox("Unable to load the " + which + " data of this return. The file has not been changed.",
                         kCaption, platform::MB_OK | platform::MB_ICONERROR);
}

Tax::xstring WithoutBars(Tax::xstring text)
{
    text.Replace("|", "");
    return text;
}

std::function<void(CTaxModuleManager&)>& MasterFormsRefresh()
{
    static std::function<void(CTaxModuleManager&)> refresh;
    return refresh;
}

}  // namespace

namespace ReturnData {

void SetMasterFormsRefresh(std::function<void(CTaxModuleManager&)> refresh)
{
    MasterFormsRefresh() = std::move(refresh);
}

void DeleteModuleKeys(CTaxModuleManager& host)
{
    Tax::DesktopDataManager* store = host.GetDataManager();
    if (store == nullptr)
        return;
    Tax::DynamicDataManager::Position position;
    store->GetStartPosition(position);
    Tax::xstring key;
    while (store->GetNextKey(position, key))
        if (Keys::IsModuleDataKey(key))
            store->DeleteData(key);
}

int Load(CTaxModuleManager& host)
{
    Tax::DesktopDataManager* store = host.GetDataManager();
    if (store == nullptr) {
        Tax::Log(2, "ReturnData::Load no return store");
        return 0;
    }

    // A module whose data cannot be read would start empty and the next save
    // would overwrite its data on disk: the open fails instead, the file
    // stays as it is and no module keeps part of it.
    auto FailOpen = [&host](const Tax::xstring& module) {
        ReportUnreadableModule(module);
        host.ResetAllModules();
        for (int index = 1; index <= host.GetModuleCount(); ++index)
            host.GetModuleAt(index)->ResetForReturn();
        return 0;
    };

    // A file of another year or another return type is not read.
    if (store->KeyExists(Keys::AppData)) {
        Tax::xstring appData;
        Keys::ReadShortText(*store, Keys::AppData, appData);
        const char* typeText = host.GetProductInfo()->getProductType();
        Tax::xstring refusal;
        if (Keys::Word(appData, 1) != kTaxYear)
            refusal = "Unable to load return data.\n\nThe file was not created by Quorin 2016.  An empty return will "
                      "be created.";
        else if (Keys::Word(appData, 4) != typeText)
            refusal = Tax::xstring("Unable to load return data.\n\nThe file was not created by a Quorin Business ") +
                      typeText + " product.  An empty return will be created.";
        if (!refusal.IsEmpty()) {
            platform::MessageBox(refusal, kCaption, platform::MB_OK | platform::MB_ICONERROR);
            store->Close(true);
            std::string untitled;
            Misc::GetUntitledReturnPath(untitled, host.GetProductInfo()->getReturnType());
            if (store->Create(untitled) != 1)
                Tax::Log(2, ("ReturnData::Load unable to create " + untitled).c_str());
            return host.InitModuleForms();
        }
    }

    // State data whose module is not installed is lost on the next save.
    if (!Tax::AppServices().IsNoPromptMode()) {
        Tax::DynamicDataManager::Position position;
        store->GetStartPosition(position);
        Tax::xstring key;
        while (store->GetNextKey(position, key)) {
            if (Keys::KeyPart(key, 1) != "MODDATA")
                continue;
            const Tax::xstring module = Keys::KeyPart(key, 2);
            if (module == "FEDERAL")
                continue;
            Tax::xstring saved;
            if (!Keys::ReadShortText(*store, key, saved)) {
                Tax::Log(2, ("ReturnData::Load unable to read " + key).c_str());
                return FailOpen(module);
            }
            if (Keys::Word(saved, 3) != "ACTIVE" || host.FindModule(module) != nullptr)
                continue;
            std::string state;
            Misc::StateAbbreviationToName(state, module.c_str());
            platform::MessageBox("The Quorin return file you are loading has " + state +
                                     " state data saved in it, but you do not have the " + state +
                                     " state module installed on this computer.  If you save this return without "
                                     "installing and attaching the state module, you will lose the state data.",
                                 kCaption, platform::MB_OK | platform::MB_ICONWARNING);
        }
    }

    // Every module takes its data.
    host.ResetAllModules();
    host.SetRefundSnapshot(nullptr);
    for (int index = 1; index <= host.GetModuleCount(); ++index) {
        CTaxModule* module = host.GetModuleAt(index);
        if (LoadModule(*module) != 0)
            continue;
        const Tax::xstring name = module->GetName();
        Tax::Log(2, ("ReturnData::Load unable to load the data of " + name).c_str());
        return FailOpen(name);
    }

    // Tell of refunds that differ from the saved ones; the module keys leave
    // the store (the next save writes them anew) and the refund history starts
    // afresh.
    ShowRefundChanges(host);
    if (MasterFormsRefresh()) MasterFormsRefresh()(host);
    DeleteModuleKeys(host);
    host.SetRefundSnapshot(new RefundSnapshot(&host));
    return 1;
}

int Save(CTaxModuleManager& host)
{
    Tax::DesktopDataManager* store = host.GetDataManager();
    if (store == nullptr) {
        Tax::Log(2, "ReturnData::Save no return store");
        return 0;
    }
    DeleteModuleKeys(host);

    const Tax::QuorinProductInfo& product = *host.GetProductInfo();
    const Tax::xstring appData =
        Tax::xstring(kTaxYear) + " " + EditionWord(product) + " FINAL " + product.getProductType() + " ";
    if (store->SetData(Keys::AppData, appData) != 1)
        return 0;
    if (store->SetData(Keys::SourceCode, product.getSourceCode()) != 1)
        return 0;
    for (const char* setting : {Keys::AdTracking, Keys::CustomerId}) {
        const Tax::xstring value = Tax::AppServices().GetProfileString("SETTINGS", setting);
        if (!value.IsEmpty() && store->SetData(setting, value) != 1)
            return 0;
    }

    for (int index = 1; index <= host.GetModuleCount(); ++index)
        if (SaveModule(*host.GetModuleAt(index)) != 1)
            return 0;

    Tax::xstring description;
    CTaxModule* federalModule = host.GetFederalModule();
    for (const char* item : {"TaxpayerLName", "TaxpayerFName", "TaxpayerMName", "TaxpayerSSN", "PrepContactEmail"}) {
        if (item != std::string("TaxpayerLName"))
            description += "|";
        if (federalModule != nullptr)
            description += WithoutBars(federalModule->GetNamedTextString(item));
    }
    store->GetMap().SetDescription(description);
    return 1;
}

void ShowRefundChanges(CTaxModuleManager& host)
{
    Tax::DesktopDataManager* store = host.GetDataManager();
    if (store == nullptr)
        return;
    Tax::xstring appData;
    Keys::ReadShortText(*store, Keys::AppData, appData);
    const bool show = Keys::Word(appData, 3) != "PREVIEW" && !Tax::AppServices().IsNoPromptMode();
    const int returnType = host.GetProductInfo()->getReturnType();

    auto report = [show](const Tax::xstring& text) {
        if (show)
            platform::MessageBox(text, kCaption, platform::MB_OK | platform::MB_ICONINFORMATION);
    };

    const int active = host.GetActiveModuleCount();
    for (int index = 1; index <= active; ++index) {
        CTaxModule* module = host.GetActiveModuleAt(index);
        if (module == nullptr || module->GetFormManager() == nullptr)
            continue;
        IFormManager* forms = module->GetFormManager();
        const Tax::xstring& name = module->GetName();

        std::int64_t saved = 0;
        std::int64_t current = 0;
        if (Keys::ReadAmount(*store, Keys::RefundOwe(name), saved))
            current = forms->GetNamedAmount(forms->IsFederal() != 0 ? "RefundChangeIndicator" : "RefundOwe");
        const bool mainChanged = saved != current;
        if (mainChanged)
            report(RefundChangeMessages::MainAmountChanged(returnType, name, saved, current));

        std::string label;
        Misc::GetStateModuleLabel(label, returnType, name.c_str());
        if (Keys::HasPropRefund(name)) {
            std::int64_t savedProp = 0;
            std::int64_t currentProp = 0;
            if (Keys::ReadAmount(*store, Keys::RefundOweProp(name), savedProp))
                currentProp = forms->GetNamedAmount("PropRefund");
            if (savedProp != currentProp)
                report(RefundChangeMessages::PropAmountChanged(label, name, savedProp, currentProp));
        }
        if (Keys::HasPropRefund2(name)) {
            std::int64_t savedProp2 = 0;
            std::int64_t currentProp2 = 0;
            if (Keys::ReadAmount(*store, Keys::RefundOweProp2(name), savedProp2))
                currentProp2 = forms->GetNamedAmount("PropRefund2");
            if (savedProp2 != currentProp2)
                report(RefundChangeMessages::Prop2AmountChanged(name, label, savedProp2, currentProp2));
        }

        if (mainChanged)
            module->GetRefundChange() = CTaxModule::RefundChange{1, saved, current};
    }
}

int ResetReturn(CTaxModuleManager& host)
{
    std::vector<int> wasActive;
    for (int index = 1; index <= host.GetModuleCount(); ++index)
        wasActive.push_back(host.GetModuleAt(index)->IsActive());
    DeleteAllDetailKeys(host.GetDataManager());
    host.InitModuleForms();
    for (int index = 1; index <= host.GetModuleCount(); ++index) {
        CTaxModule* module = host.GetModuleAt(index);
        if (module->IsFederal() == 0 && wasActive[static_cast<std::size_t>(index - 1)] != 0)
            module->SetActive(1);
    }
    ReturnDataViews::UpdateAll(ReturnDataViews::ResetReturnHint);
    return 1;
}

}  // namespace ReturnData
