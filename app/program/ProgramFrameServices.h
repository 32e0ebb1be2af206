// What the program's main frame asks of the application, the module host,
// the return store and the windows of other subsystems, answered by the
// application object and the process-wide objects.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/frame/MainFrameServices.h"

class CTaxApp;

// One object for all the frame's roles. Windows of subsystems not yet built
// (the state paper-filing interview, the report viewer, the preparer tip, the reminder and add-states dialogs,
// the update check) log the request and answer IDCANCEL where a dialog would
// answer; the online service is production.
class ProgramFrameServices final : public IFrameApplication,
                                   public IFrameModules,
                                   public IFrameReturns,
                                   public IStateOperations,
                                   public IFrameWindows,
                                   public IPrepStartup {
public:
    explicit ProgramFrameServices(CTaxApp& app) : app_(app) {}

    MainFrameServices Services() { return {*this, *this, *this, *this, *this, *this}; }

    // IFrameApplication
    bool GetAutoSave() override;
    void SetAutoSave(bool on) override;
    void AutoSaveNewReturn() override;
    std::string GetWindowTitle() override;
    bool ShowClientManager(int tab) override;
    bool IsFormsViewActive() override;
    void ResumeLastPlace() override;
    void ShowStateTaxSummary(const std::string& stateName) override;
    void OpenForm(const FormRec& form, bool addToHistory, int createFlags, bool showTree) override;
    void CheckDisplay() override;
    CCalendarWnd* GetPopupCalendar() override;
    bool ShowRefundIndicator() override;
    bool IsFirmwideEdition() override;
    void MarkShutdownRequested() override;

    // IFrameModules
    bool IsFederalLoaded() override;
    std::string ReadFederalText(const std::string& name) override;
    void SetFederalField(const std::string& field, int value) override;
    int GetLoadedModuleCount() override;
    std::optional<ActiveModule> GetActiveModule(int position) override;
    int LoadNewStateModules() override;
    CTaxModuleManager* ModuleHost() override;

    // IFrameReturns
    bool OpenClientReturn(const Tax::PracticeClient& client) override;
    void SetReturnMenu() override;
    void EnterClientReturn() override;
    void AddPendingStates() override;
    bool WarnCheckedOutClients() override;
    void CloseReturnStore() override;
    void CheckInClientReturn(const std::string& path) override;

    // IStateOperations
    void OpenStateClientLetter(int position) override;
    void StatePaperFiling(int position) override;
    void StateExtension(int position) override;
    void OpenStateChargeByForm(int position) override;
    void RunReportDialog(int moduleIndex, int report) override;
    void SelectState(CMainFrame& frame) override;
    void NoStateNotice(int autoAttach, int showAlways) override;

    // IFrameWindows
    int RunAutoSaveDialog(QWidget& parent) override;
    void SetFormToolbarTitle(const std::string& title) override;
    void SendToExplorerBar(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override;
    void RefreshExplorerFilters() override;
    void RunPrepTipDialog() override;
    int RunReminderDialog(const std::vector<std::string>& subjects, const std::vector<std::string>& times) override;
    int RunAddStatesDialog() override;
    void CheckForUpdates(int flag) override;
    void ShowToolsCenter() override;
    void RunReportCommand(int command) override;
    int ServerMode() override;

    // IPrepStartup: the frame's own, over the practice services.
    bool DoPrepStartup(CMainFrame& frame) override;
    bool RecoverInterruptedReturn(CMainFrame& frame) override;
    void AskForPreparer(CMainFrame& frame) override;

private:
    CTaxApp& app_;
};
