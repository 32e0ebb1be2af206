// The application's states of the open return: the state offer (the no-state
// notice, Select State(s), the preparer's auto-attached states), the per-state
// menu items and the Return menu's state commands.
#pragma once

#include <string>

#include "app/core/AppRoles.h"
#include "app/core/RoleContext.h"
#include "platform/ui/CmdTarget.h"

class IStateDialogHost;
namespace platform::ui {
class CmdUI;
}

// Commands: Select State, Reset State Data, State Alerts, State Forms,
// State Q&A, the City extension (its sub-menu lists New York when that
// state is active); the sub-menus of the State extension and of File Paper
// list the active states.
class AppStates final : public TaxApp::IStatesRole, public platform::ui::CmdTarget {
public:
    explicit AppStates(const TaxApp::RoleContext& context)
        : app_(context.app), services_(context.services), return_(context.openReturn), roles_(context.roles)
    {
    }

    void SetStateDialogHost(IStateDialogHost* host) override { stateDialogHost_ = host; }
    void DisplayNoStateDlg(int autoAttach, int showAlways) override;
    void AddStates() override;
    void AutoAttachStates() override;
    int RunAddStatesDialog(bool newState) override;
    void UpdateViewsForStates() override;
    void StateExtension(int position) override;
    void OpenStateChargeByForm(int position) override;
    void OpenStateClientLetter(int position) override;
    void StatePaperFiling(int position) override;
    bool IsStateDisplayed(const std::string& stateCode) const override;
    bool AnyStateActive() const override;
    bool AllStatesActive() const override;

    // The client state codes for which the notice stays away by default.
    static bool IsNoIncomeTaxState(const std::string& code);

    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    // Select State: the state dialog while state modules are loaded, else
    // the no-state notice. Reset State Data likewise.
    void OnSelectState();
    void OnResetStateData();
    void OnStateAlerts();
    void OnStateForms();
    void OnStateQa();
    void OnCityExtension();
    // The City and State extension and the File Paper sub-menus list the
    // active states (City: New York only).
    void OnUpdateStateSubMenu(platform::ui::CmdUI& ui);
    // Copy 1 of the state module's form named by its name and the suffix;
    // Select State when no module is active at the position.
    void OpenStateForm(int position, const char* formSuffix, bool addHistory);
    IStateDialogHost& StateDialogHost();

    platform::ui::Application& app_;
    Tax::IAppServices& services_;
    TaxApp::IAppReturn& return_;
    // The roles it uses.
    TaxApp::RoleUses<TaxApp::IOnlineRole, TaxApp::IProgram, TaxApp::IViewsRole> roles_;
    IStateDialogHost* stateDialogHost_ = nullptr;
};
