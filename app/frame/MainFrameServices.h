// The roles the main frame is built with: what it asks of the application,
// of the calculation modules, of the open return and the preparer's client
// returns, what the per-state menu items do, the windows of other subsystems
// it opens and the preparer start-up. The frame holds no defaults: the
// program's implementation is app/program/ProgramFrameServices, tests have a
// null one of their own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "modules/interface/FormRec.h"
#include "platform/ui/StandardIds.h"

class CCalendarWnd;
class CMainFrame;
class CTaxModuleManager;
class QWidget;

namespace Tax {
struct PracticeClient;
}

// What the frame asks of the application object.
class IFrameApplication {
public:
    virtual ~IFrameApplication() = default;

    // The application's auto-save flag (the frame writes SETTINGS AUTOSAVE itself).
    virtual bool GetAutoSave() = 0;
    virtual void SetAutoSave(bool on) = 0;
    // The auto-save of a modified return, run by the auto-save timer once
    // the question was answered; the application decides whether to save.
    virtual void AutoSaveNewReturn() = 0;
    // The title of the frame while a return view shows.
    virtual std::string GetWindowTitle() = 0;
    // Shows the client manager through the application's view switch (tab 0
    // the clients tab, any other the reports tab); false when the user cancelled.
    virtual bool ShowClientManager(int tab) = 0;
    // The current view is the forms explorer.
    virtual bool IsFormsViewActive() = 0;
    // Back to the last valid place of the navigation history.
    virtual void ResumeLastPlace() = 0;
    // The tax summary of the state the refund meter names (its full name);
    // an empty name is the return's own (federal) summary.
    virtual void ShowStateTaxSummary(const std::string& stateName) = 0;
    // Shows a form copy.
    virtual void OpenForm(const FormRec& form, bool addToHistory, int createFlags, bool showTree) = 0;
    // The display settings changed.
    virtual void CheckDisplay() = 0;
    // The application's popup calendar; null while it has none.
    virtual CCalendarWnd* GetPopupCalendar() = 0;
    // Edition code 6, which has the appointment reminders.
    virtual bool IsFirmwideEdition() = 0;
    // The preparer's preference for the refund-or-owe indicator (the bar's
    // meter and the interview view's box); on by default.
    virtual bool ShowRefundIndicator() { return true; }
    // The frame's forced shutdown began: the application marks its run as
    // ending, so a start-up under way stops on it.
    virtual void MarkShutdownRequested() = 0;
};

// What the frame asks of the calculation modules of the current return type.
class IFrameModules {
public:
    // An active module as the per-state commands see it.
    struct ActiveModule {
        std::string name;
        // Position in load order (CTaxModuleManager::GetModuleIndex).
        int loadIndex = 0;
        bool efileSupported = true;
    };

    virtual ~IFrameModules() = default;

    virtual bool IsFederalLoaded() = 0;
    // A named text of the federal module (the return's name).
    virtual std::string ReadFederalText(const std::string& name) = 0;
    // Sets a field of the federal module (the e-file markers "EFAlerted" and
    // "EFByPass"), called only while the federal module is loaded.
    virtual void SetFederalField(const std::string& field, int value) = 0;
    virtual int GetLoadedModuleCount() = 0;
    // The active module at a 1-based position (1 = federal); none beyond the last.
    virtual std::optional<ActiveModule> GetActiveModule(int position) = 0;
    // Loads newly installed states of the current return type; how many were loaded.
    virtual int LoadNewStateModules() = 0;
    // The module host the navigation bar's refund meter reads; null without one.
    virtual CTaxModuleManager* ModuleHost() = 0;
};

// The open return and the preparer's client returns.
class IFrameReturns {
public:
    virtual ~IFrameReturns() = default;

    // Re-opening an interrupted client return: open it (false when it could
    // not be opened), set the return type's menu, enter it and attach its
    // pending states.
    virtual bool OpenClientReturn(const Tax::PracticeClient& client) = 0;
    virtual void SetReturnMenu() = 0;
    virtual void EnterClientReturn() = 0;
    virtual void AddPendingStates() = 0;
    // The warning about returns still checked out, on close; false keeps the window.
    virtual bool WarnCheckedOutClients() = 0;
    // The frame goes: the return store closes and the client return at
    // `path` is checked back in.
    virtual void CloseReturnStore() = 0;
    virtual void CheckInClientReturn(const std::string& path) = 0;
};

// The per-state items of the menus; `position` is the active-module position
// the item stands for (federal = 1, first state = 2).
class IStateOperations {
public:
    virtual ~IStateOperations() = default;

    virtual void OpenStateClientLetter(int position) = 0;
    virtual void StatePaperFiling(int position) = 0;
    virtual void StateExtension(int position) = 0;
    virtual void OpenStateChargeByForm(int position) = 0;
    // The report viewer for the module at a load position.
    virtual void RunReportDialog(int moduleIndex, int report) = 0;
    // Select State, for an e-file instructions item without its state.
    virtual void SelectState(CMainFrame& frame) = 0;
    // The no-state notice (autoAttach 0; shown whatever the client's state
    // with showAlways) or, with autoAttach, the offer of the loaded states.
    virtual void NoStateNotice(int autoAttach, int showAlways) = 0;
};

// The windows, bars and online checks of other subsystems the frame opens.
class IFrameWindows {
public:
    virtual ~IFrameWindows() = default;

    // The auto-save question over `parent`: IDOK or IDCANCEL.
    virtual int RunAutoSaveDialog(QWidget& parent) = 0;
    // The title of the form pane's toolbar while the forms explorer shows.
    virtual void SetFormToolbarTitle(const std::string& title) = 0;
    // A message for the forms explorer bar, and its filter lists refilled and re-applied.
    virtual void SendToExplorerBar(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) = 0;
    virtual void RefreshExplorerFilters() = 0;
    // The preparer's tip of the day.
    virtual void RunPrepTipDialog() = 0;
    // The appointment reminders due (subjects and times, one each); IDOK or IDCANCEL.
    virtual int RunReminderDialog(const std::vector<std::string>& subjects, const std::vector<std::string>& times) = 0;
    // The add-states dialog for newly installed states; IDOK or IDCANCEL.
    virtual int RunAddStatesDialog() = 0;
    // The program update check with its flag.
    virtual void CheckForUpdates(int flag) = 0;
    // The tools center of the navigation bar.
    virtual void ShowToolsCenter() = 0;
    // A command of the Reports menu, a calculator or assistant of the Tools menu, or the K-1 export.
    virtual void RunReportCommand(int command) = 0;
    // The online service's servers: 1 test, 2 pre-production, else production.
    virtual int ServerMode() = 0;
};

// The preparer start-up and the recovery of a return left open by an
// interrupted session, which the start-up tasks run.
class IPrepStartup {
public:
    virtual ~IPrepStartup() = default;

    // False stops the start-up tasks.
    virtual bool DoPrepStartup(CMainFrame& frame) = 0;
    // True when a client return was re-opened.
    virtual bool RecoverInterruptedReturn(CMainFrame& frame) = 0;
    // With no preparer yet the master information opens on its Preparers
    // tab, over whatever is on screen, and returns once it closed.
    virtual void AskForPreparer(CMainFrame& frame) = 0;
};

// Everything the frame is built with; each role must be given.
struct MainFrameServices {
    IFrameApplication& application;
    IFrameModules& modules;
    IFrameReturns& returns;
    IStateOperations& stateOperations;
    IFrameWindows& windows;
    IPrepStartup& prepStartup;
};
