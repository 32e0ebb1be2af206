#include "app/core/RendererServices.h"

#include "app/core/CTaxApp.h"
#include "interview/qrml/HTMLTextFilter.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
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
    if (!federal || !app_.GetActiveDocument()) return false;
    // The name and id fields of each return type; individual returns by
    // default.
    const char* name = "CombNames";
    if (app_.Is1065Return()) name = "PartnershipName";
    else if (app_.Is1041Return()) name = "EstateName";
    else if (app_.Is1120SReturn()) name = "SCorporationName";
    else if (app_.Is1120Return()) name = "CCorporationName";
    else if (app_.Is990Return()) name = "ExemptName";
    facts.is1040 = !app_.IsBusinessReturn();
    facts.name = federal->GetNamedTextString(name);
    facts.id = federal->GetNamedTextString(facts.is1040 ? "TPSSN" : "EIN");
    return true;
}
