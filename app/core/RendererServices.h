// What the program's own HTML renderer asks of the program: its pages pass
// the interview mark-up filter over the module host (bound to a form copy
// when the window is), text areas show and store the return's fields the
// way the forms do, and printed footers carry the open return's taxpayer.
#pragma once

#include "app/core/RoleContext.h"
#include "html/renderer/CHTMLWnd.h"

class ICalcField;
class ICalcForm;
class CTaxModuleManager;

class ProgramRendererServices final : public Render::IRendererServices {
public:
    ProgramRendererServices(TaxApp::IAppReturn& openReturn, CTaxModuleManager& host)
        : return_(openReturn), host_(host)
    {
    }
    std::unique_ptr<Render::IPageFilter> MakePageFilter() override;
    bool ReturnFacts(Render::FooterFacts& facts) override;
    bool ReadField(const Render::PageFieldRef& binding, const Render::PageField& field, std::string& text) override;
    bool StoreField(const Render::PageFieldRef& binding, const Render::PageField& field, const std::string& text,
                    std::string& message) override;

private:
    ICalcField* FindField(const Render::PageFieldRef& binding, const Render::PageField& field, ICalcForm*& copy);
    TaxApp::IAppReturn& return_;
    CTaxModuleManager& host_;
};
