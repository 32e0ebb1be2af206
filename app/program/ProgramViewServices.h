// What the program's main view (CTaxView) asks of the program, answered by
// the program: its page's buttons through the page-button router (the
// owners are registered in ProgramClasses::Install), its navigations, links
// and commands (ProgramPageRequests), the help pane (ProgramHelpPane), the
// partner offer's consent check (the partner service) and the line-item
// details of a page's field (the forms' details dialog).
#pragma once

#include <string>

#include "app/frame/MainViewServices.h"
#include "app/pagerequests/PageButtonRouter.h"

class CTaxApp;

// One object for all the view's roles.
class ProgramViewServices final : public IPageRequests,
                                  public IHelpPaneSource,
                                  public LeaveChecks::IPartnerConsentCheck,
                                  public IFieldDetails {
public:
    explicit ProgramViewServices(CTaxApp& app) : app_(app) {}

    MainViewServices Services() { return {*this, *this, *this, *this}; }
    // Where the page buttons' owners register.
    PageRequests::PageButtonRouter<CTaxView>& PageButtons() { return pageButtons_; }

    // IPageRequests
    void OnPageButton(CTaxView& view, const std::string& name, const std::string& script) override;
    int OnPageNavigation(CTaxView& view, const std::string& url, bool inFrame) override;
    int OnPageLink(CTaxView& view, const std::string& link) override;
    bool OnViewCommand(CTaxView& view, int command) override;

    // IHelpPaneSource: the help navigation pane where the web engine is
    // prepared, as for the interview's pages.
    QWidget* MakeHelpPane(QWidget* parent) override;
    void RebuildHelpPane(QWidget& pane, const stQuestion& question) override;

    // LeaveChecks::IPartnerConsentCheck
    std::string CheckPartnerConsent(const stQuestion& question, CTaxModuleManager& host) override;

    // IFieldDetails: the same dialog as the forms'.
    bool OpenDetails(QWidget* owner, const FormRec& field, bool amount) override;

private:
    CTaxApp& app_;
    PageRequests::PageButtonRouter<CTaxView> pageButtons_;
};
