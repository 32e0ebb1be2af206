// The Return menu's steps: the interview's steps, the reviews, the amended
// return and the extension. Only the application's command routing reaches
// it.
#pragma once

#include <string>

#include "app/core/RoleContext.h"
#include "platform/ui/CmdTarget.h"


// Commands: Basic Information, Officers, K-1 Wizard, Life Events, Federal
// Q&A, Q&A Review, Next Year; Alerts (the menu's and the page button's);
// the amended return's Q&A (the item and the individual's) and form; the
// federal extension's Q&A, form and option; the power of attorney.
class AppReturnMenu final : public platform::ui::CmdTarget {
public:
    explicit AppReturnMenu(const TaxApp::RoleContext& context)
        : app_(context.app), return_(context.openReturn), roles_(context.roles)
    {
    }

    // The step command's question ("Step1" ...); empty for another id.
    static std::string ReturnStepQuestion(platform::ui::CommandId id, bool businessReturn);
    // "AlertsFromIV" of the interview worksheet cleared: the alerts run from
    // the menu (also the state alerts').
    static void ClearAlertsFromInterview();

    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    // The steps of the interview: each step's command goes to its question.
    void OnReturnStep(platform::ui::CommandId id);
    void OnAlerts();
    void OnRunAlerts();
    void OnAmendedQa();
    void OnAmendedQaIndividual();
    void OnAmendedForm();
    void OnFederalExtension();
    void OnExtensionForm();
    void OnExtensionOption();
    void OnPowerOfAttorney();
    // Copy 1 of a federal form in the forms view, after the switch document's
    // message when the form is switched off (it still opens).
    void OpenFederalForm(const char* formName);

    platform::ui::Application& app_;
    TaxApp::IAppReturn& return_;
    // The roles it uses.
    TaxApp::RoleUses<TaxApp::IOnlineRole, TaxApp::IProgram, TaxApp::IViewsRole> roles_;
};
