// What the program's own HTML renderer asks of the program: its pages pass
// the interview mark-up filter over the module host (bound to a form copy
// when the window is), and printed footers carry the open return's
// taxpayer.
#pragma once

#include "html/renderer/CHTMLWnd.h"

class CTaxApp;
class CTaxModuleManager;

class ProgramRendererServices final : public Render::IRendererServices {
public:
    ProgramRendererServices(CTaxApp& app, CTaxModuleManager& host) : app_(app), host_(host) {}
    std::unique_ptr<Render::IPageFilter> MakePageFilter() override;
    bool ReturnFacts(Render::FooterFacts& facts) override;

private:
    CTaxApp& app_;
    CTaxModuleManager& host_;
};
