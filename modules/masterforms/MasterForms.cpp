#include "modules/masterforms/MasterForms.h"

#include <span>

#include "foundation/dates/TaxDate.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/copypolicy/FormCopyPolicy.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"
#include "modules/interface/ModuleConstants.h"
#include "modules/product/ProductInfo.h"

namespace {

constexpr const char* kStateCodes[] = {"AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "HI",
                                       "IA", "ID", "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN",
                                       "MO", "MT", "MS", "NC", "ND", "NE", "NH", "NJ", "NM", "NY", "OH", "OK",
                                       "OR", "PA", "RI", "SC", "TN", "TX", "UT", "VA", "VT", "WI", "WV"};

bool HasK1Letter(int returnType)
{
    return returnType == 2 || returnType == 4 || returnType == 5;
}

std::string Words12(const MasterBytes& data)
{
    const std::string text(data.begin(), data.end());
    std::string words;
    std::size_t at = 0;
    for (int n = 0; n < 2; ++n) {
        at = text.find_first_not_of(' ', at);
        if (at == std::string::npos) break;
        const std::size_t end = text.find(' ', at);
        if (!words.empty()) words += ' ';
        words += text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end;
    }
    return words;
}

}  // namespace

// ---- the master forms of the open return ----

std::vector<std::string> MasterForms::Names(int returnType)
{
    std::vector<std::string> names = {"USWPREPMASTERCBF", "USWPREPMASTERLET", "USWPREPMASTERINV"};
    if (HasK1Letter(returnType)) names.emplace_back("USWPREPMASTERK1LET");
    for (const char* code : kStateCodes) names.push_back(std::string("USZ") + code + "MASTERCBF");
    return names;
}

std::string MasterForms::TargetForm(const std::string& masterForm, int returnType)
{
    const std::string name = AsciiUpper(masterForm);
    if (name == "USWPREPMASTERCBF") return "USWPREPBYFORM";
    if (name == "USWPREPMASTERLET") return "USWPREPCLTR";
    if (name == "USWPREPMASTERINV") return "USWPREPBINV";
    if (name == "USWPREPMASTERK1LET") return HasK1Letter(returnType) ? "USWPREPK1LET" : "";
    if (name.size() == 14 && name.compare(0, 3, "USZ") == 0 && name.compare(5, 9, "MASTERCBF") == 0)
        return name.substr(3, 2) + "WPREPCBF";
    return {};
}

int MasterForms::ReturnType() const
{
    const Tax::QuorinProductInfo* product = host_.GetProductInfo();
    return product != nullptr ? product->getReturnType() : 0;
}

std::string MasterForms::Key(const std::string& form) const
{
    const Tax::QuorinProductInfo* product = host_.GetProductInfo();
    return std::string(product != nullptr ? product->getProductType() : "") + AsciiUpper(form);
}

bool MasterForms::IsMasterForm(const std::string& formName) const
{
    for (const std::string& name : Names(ReturnType()))
        if (StrEqualNoCase(name, formName)) return true;
    return false;
}

bool MasterForms::IsLoaded(const std::string& form) const
{
    return kept_.count(Key(form)) != 0;
}

int MasterForms::PutStoredForm(IMasterFormStore& store, const std::string& form)
{
    const std::string key = Key(form);
    kept_.erase(key);
    CTaxModule* federal = host_.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(form.c_str()) : 0;
    if (formId == 0) return 0;
    MasterBytes data;
    MasterBytes formMap;
    MasterBytes moduleData;
    MasterBytes moduleMap;
    // Nothing stored: the return's copy stays.
    if (!store.ReadFormData(ReturnType(), form, data, formMap) ||
        !store.ReadModuleData(ReturnType(), moduleData, moduleMap)) {
        kept_[key] = std::nullopt;
        return 1;
    }
    const std::string storedVersion = Words12(moduleData);
    const bool convert = storedVersion != federal->GetVersion().c_str();
    ICalcForm* own = forms->GetFormCopyAt(formId, 1);
    std::optional<MasterBytes> keep;
    if (own != nullptr) {
        MasterBytes saved(own->GetDataSize());
        own->SaveData(saved);
        keep = std::move(saved);
        federal->DeleteFormCopy(own, 0);
    }
    ICalcForm* copy = nullptr;
    if (convert) {
        const std::string date = storedVersion.substr(0, storedVersion.find(' '));
        copy = forms->ImportOldFormData(form.c_str(), TaxDate(date.c_str()).GetDays(), moduleMap, {}, formMap, data);
    } else {
        copy = AddNewFormCopy(&host_, forms, formId);
        if (copy != nullptr && copy->LoadData(data) == 0) {
            federal->DeleteFormCopy(copy, 0);
            copy = nullptr;
        }
    }
    if (copy == nullptr) return 0;
    copy->Recalculate();
    kept_[key] = std::move(keep);
    return 1;
}

int MasterForms::Load(IMasterFormStore& store, const std::string& form)
{
    return PutStoredForm(store, form);
}

int MasterForms::StoreCopy(IMasterFormStore& store, const std::string& form)
{
    CTaxModule* federal = host_.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(form.c_str()) : 0;
    ICalcForm* copy = formId != 0 ? forms->GetFormCopyAt(formId, 1) : nullptr;
    if (copy == nullptr) return 0;
    const std::string version = std::string(federal->GetVersion().c_str()) + " ACTIVE";
    MasterBytes moduleMap(forms->GetModuleMapSize());
    forms->GetModuleMap(moduleMap);
    if (!store.WriteModuleData(ReturnType(), MasterBytes(version.begin(), version.end()), moduleMap)) return 0;
    MasterBytes data(copy->GetDataSize());
    copy->SaveData(data);
    MasterBytes formMap(forms->GetFormMapSize(formId));
    forms->GetFormMap(formId, formMap);
    return store.WriteFormData(ReturnType(), form, data, formMap) ? 1 : 0;
}

int MasterForms::Save(IMasterFormStore& store, const std::string& form)
{
    if (!IsLoaded(form)) return 0;
    return StoreCopy(store, form);
}

int MasterForms::Restore(const std::string& form)
{
    const auto it = kept_.find(Key(form));
    CTaxModule* federal = host_.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId(form.c_str()) : 0;
    ICalcForm* copy = formId != 0 ? forms->GetFormCopyAt(formId, 1) : nullptr;
    if (it == kept_.end() || copy == nullptr) return 0;
    federal->DeleteFormCopy(copy, 0);
    if (it->second) {
        if (ICalcForm* own = forms->AddFormCopy(formId, CalcModule::AddCopyMode::ForData, nullptr)) {
            own->LoadData(*it->second);
            own->Recalculate();
        }
    }
    kept_.erase(it);
    return 1;
}

int MasterForms::Transfer(IMasterFormStore& store, const std::string& form)
{
    return TransferInto(store, form, false);
}

int MasterForms::TransferInto(IMasterFormStore& store, const std::string& form, bool addTarget)
{
    if (PutStoredForm(store, form) == 0) return 0;
    kept_.erase(Key(form));
    const std::string target = TargetForm(form, ReturnType());
    if (target.empty()) return 1;
    CTaxModule* module = StrEqualNoCase(target.substr(0, 2), "US") ? host_.GetFederalModule()
                                                                     : host_.FindModule(target.substr(0, 2).c_str());
    IFormManager* forms = module != nullptr && module->IsActive() != 0 ? module->GetFormManager() : nullptr;
    const std::uint16_t targetId = forms != nullptr ? forms->GetFormId(target.c_str()) : 0;
    ICalcForm* copy = targetId != 0 ? forms->GetFormCopyAt(targetId, 1) : nullptr;
    if (copy == nullptr && addTarget && targetId != 0)
        copy = forms->AddFormCopy(targetId, CalcModule::AddCopyMode::New, nullptr);
    if (copy == nullptr) return 1;
    for (int id = 1; id <= copy->GetFieldCount(); ++id) {
        ICalcField* field = copy->GetField(static_cast<std::uint16_t>(id));
        if (field == nullptr || field->HasFlag(CalcModule::FieldFlag::DefaultCalc) == 0) continue;
        field->SetFlags(CalcModule::FieldFlag::UserEntry, 0);
        field->Commit();
    }
    return 1;
}

bool MasterForms::AssignInvoiceNumber(InvoiceNumbering& numbering)
{
    if (!numbering.assign || numbering.next <= 0 || numbering.step <= 0) return false;
    CTaxModule* federal = host_.GetFederalModule();
    IFormManager* forms = federal != nullptr ? federal->GetFormManager() : nullptr;
    const std::uint16_t formId = forms != nullptr ? forms->GetFormId("USWPREPBINV") : 0;
    ICalcForm* copy = formId != 0 ? forms->GetFormCopyAt(formId, 1) : nullptr;
    const std::uint16_t fieldId = copy != nullptr ? forms->GetFieldId(formId, "InvNum", 0) : 0;
    ICalcField* field = fieldId != 0 ? copy->GetField(fieldId) : nullptr;
    if (field == nullptr) return false;
    field->SetInt(numbering.next);
    field->SetFlags(CalcModule::FieldFlag::UserEntry, 1);
    copy->SetFlags(CalcModule::CopyFlag::Changed, 1);
    field->Commit();
    numbering.next += numbering.step;
    return true;
}

int MasterForms::Update(IMasterFormStore& store)
{
    MasterBytes moduleData;
    MasterBytes moduleMap;
    const std::string stored = store.ReadModuleData(ReturnType(), moduleData, moduleMap) ? Words12(moduleData) : "";
    CTaxModule* federal = host_.GetFederalModule();
    if (federal == nullptr || stored == federal->GetVersion().c_str()) return 1;
    const std::vector<std::string> names = Names(ReturnType());
    for (const std::string& name : names) PutStoredForm(store, name);
    for (const std::string& name : names)
        if (IsLoaded(name)) StoreCopy(store, name);
    // The return's own copies come back.
    for (const std::string& name : names) {
        Restore(name);
        kept_.erase(Key(name));
    }
    return 1;
}

bool MasterForms::Exists(IMasterFormStore& store, const std::string& form, int returnType)
{
    const int type = returnType == 0 ? ReturnType() : returnType;
    if (type == ReturnType()) Save(store, form);
    return store.FormDataExists(type, form);
}

void MasterForms::FillNewReturn(IMasterFormStore& store)
{
    Update(store);
    TransferStoredForms(store);
}

void MasterForms::TransferStoredForms(IMasterFormStore& store)
{
    // A new return has no worksheets yet: each stored master form brings
    // its client worksheet with it, so that the master's values show and
    // the invoice can take its number.
    for (const std::string& name : Names(ReturnType()))
        if (store.FormDataExists(ReturnType(), name)) TransferInto(store, name, true);
}
