#include "app/core/RendererServices.h"

#include <algorithm>

#include "forms/edit/EntryServices.h"
#include "forms/validation/FieldEntry.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "modules/access/FormLocator.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/interface/ICalcField.h"
#include "modules/interface/ICalcForm.h"
#include "modules/interface/IFormManager.h"

namespace {

class MarkupPageFilter final : public Render::IPageFilter {
public:
    explicit MarkupPageFilter(CTaxModuleManager& host) : host_(host) {}

    std::string Filter(const std::string& text, const Render::PageFieldRef& binding, int option) override
    {
        filter_.m_pModuleManager = &host_;
        filter_.m_pFormManager = nullptr;
        filter_.m_pFormCopy = nullptr;
        if (binding.IsBound()) {
            if (CTaxModule* module = host_.GetModuleAt(binding.module)) {
                filter_.m_pFormManager = module->GetFormManager();
                if (filter_.m_pFormManager)
                    filter_.m_pFormCopy = filter_.m_pFormManager->GetFormCopy(
                        static_cast<std::uint16_t>(binding.formId), static_cast<std::uint16_t>(binding.copy));
            }
        }
        filter_.m_bPrinting = option != 0;
        std::string out;
        filter_.Filter(out, text);
        return out;
    }
    std::string HighlightPhrase(const std::string& text, const std::string& phrase) override
    {
        std::string out;
        filter_.HighlightText(out, text, phrase);
        return out;
    }
    void Reset() override { filter_.Reset(); }

private:
    CTaxModuleManager& host_;
    HTMLTextFilter filter_;
};

}  // namespace

std::unique_ptr<Render::IPageFilter> ProgramRendererServices::MakePageFilter()
{
    return std::make_unique<MarkupPageFilter>(host_);
}

bool ProgramRendererServices::ReturnFacts(Render::FooterFacts& facts)
{
    CTaxModule* federal = host_.GetFederalModule();
    if (!federal || !return_.GetActiveDocument()) return false;
    // The name and id fields of each return type; individual returns by
    // default.
    const char* name = "CombNames";
    if (return_.IsReturnType(TaxApp::IAppReturn::k1065)) name = "PartnershipName";
    else if (return_.IsReturnType(TaxApp::IAppReturn::k1041)) name = "EstateName";
    else if (return_.IsReturnType(TaxApp::IAppReturn::k1120S)) name = "SCorporationName";
    else if (return_.IsReturnType(TaxApp::IAppReturn::k1120)) name = "CCorporationName";
    else if (return_.IsReturnType(TaxApp::IAppReturn::k990)) name = "ExemptName";
    facts.is1040 = !return_.IsBusinessReturn();
    facts.name = federal->GetNamedTextString(name);
    facts.id = federal->GetNamedTextString(facts.is1040 ? "TPSSN" : "EIN");
    return true;
}

ICalcField* ProgramRendererServices::FindField(const Render::PageFieldRef& binding, const Render::PageField& field,
                                               ICalcForm*& copy)
{
    copy = nullptr;
    if (!field.form.empty()) {
        copy = FormLocator(&host_, field.form, static_cast<std::uint16_t>(field.copy > 0 ? field.copy : 1)).GetForm();
    } else if (binding.IsBound()) {
        CTaxModule* module = host_.GetModuleAt(binding.module);
        IFormManager* manager = module ? module->GetFormManager() : nullptr;
        if (manager)
            copy = manager->GetFormCopy(static_cast<std::uint16_t>(binding.formId),
                                        static_cast<std::uint16_t>(binding.copy));
    }
    IFormManager* manager = copy ? copy->GetFormManager() : nullptr;
    if (!manager) return nullptr;
    const std::uint16_t id =
        manager->GetFieldId(copy->GetFormId(), field.field.c_str(), static_cast<std::uint16_t>(field.row));
    return id == 0 ? nullptr : copy->GetField(id);
}

bool ProgramRendererServices::ReadField(const Render::PageFieldRef& binding, const Render::PageField& field,
                                        std::string& text)
{
    ICalcForm* copy = nullptr;
    ICalcField* target = FindField(binding, field, copy);
    if (!target) return false;
    const std::int32_t length = target->GetTextLength();
    std::string buffer(static_cast<std::size_t>(std::max(0, length)) + 1, '\0');
    target->GetText(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
    text = buffer.c_str();
    return true;
}

bool ProgramRendererServices::StoreField(const Render::PageFieldRef& binding, const Render::PageField& field,
                                         const std::string& text, std::string& message)
{
    ICalcForm* copy = nullptr;
    ICalcField* target = FindField(binding, field, copy);
    if (!target) {
        message = "There is no field " + field.field + ".";
        return false;
    }
    Forms::ProgramEntryServices services(&host_);
    const Forms::EntryResult result = Forms::StoreTypedEntry(*target, copy, text, services);
    message = result.message;
    return result.accepted;
}
