// The frame's services as the frame had them without the rest of the
// program, a practice that answers as a test says and records what it was
// asked, and views that record what reaches them, for the frame's tests.
#pragma once

#include <QWidget>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "clientmgr/view/CClientManager.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CTaxView.h"
#include "app/frame/MainFrameServices.h"
#include "app/frame/MainViewServices.h"
#include "document/backupui/CAutoSaveDlg.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "platform/core/Prompt.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"
#include "practice/services/Appointments.h"
#include "practice/services/ClientList.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/PracticeStartup.h"
#include "practice/services/PreparerData.h"

namespace FrameTest {

// Every role of the frame answered without the application, the modules or
// the windows of other subsystems: a request that needs them is logged,
// dialogs of other subsystems answer IDCANCEL, the auto-save question is the
// real dialog and the preparer start-up is the frame's own. Tests derive and
// override what they need; the object must outlive the frame.
class NullFrameServices : public IFrameApplication,
                          public IFrameModules,
                          public IFrameReturns,
                          public IStateOperations,
                          public IFrameWindows,
                          public IPrepStartup {
public:
    MainFrameServices Services() { return {*this, *this, *this, *this, *this, *this}; }

    static void LogMissing(const char* what)
    {
        Tax::Log(2, (std::string("CMainFrame ") + what + ": not available in this build").c_str());
    }

    // The application: the flag is the setting, the title the document's.
    bool GetAutoSave() override { return Tax::AppServices().GetProfileInt("SETTINGS", "AUTOSAVE", 1) != 0; }
    void SetAutoSave(bool) override {}
    void AutoSaveNewReturn() override {}
    std::string GetWindowTitle() override
    {
        const CMainFrame* frame = CMainFrame::GetMainFrame();
        const platform::ui::Document* document = frame ? frame->GetActiveDocument() : nullptr;
        return (document ? document->GetTitle() + " - " : std::string()) + "Quorin 2016";
    }
    // Without a view switch only a client manager already showing counts.
    bool ShowClientManager(int) override
    {
        if (CMainFrame::IsClientManagerActive()) return true;
        Tax::Log(2, "CMainFrame::ShowClientManager no view switch is installed");
        return false;
    }
    bool IsFormsViewActive() override { return false; }
    void ResumeLastPlace() override { LogMissing("ResumeLastPlace"); }
    void ShowStateTaxSummary(const std::string&) override { LogMissing("ShowStateTaxSummary"); }
    void OpenForm(const FormRec&, bool, int, bool) override { LogMissing("OpenForm"); }
    void CheckDisplay() override {}
    CCalendarWnd* GetPopupCalendar() override { return nullptr; }
    bool IsFirmwideEdition() override { return false; }
    void MarkShutdownRequested() override { ++shutdownsMarked; }
    int shutdownsMarked = 0;

    // No modules.
    bool IsFederalLoaded() override { return false; }
    std::string ReadFederalText(const std::string&) override { return {}; }
    void SetFederalField(const std::string&, int) override {}
    int GetLoadedModuleCount() override { return 0; }
    std::optional<ActiveModule> GetActiveModule(int) override { return std::nullopt; }
    int LoadNewStateModules() override { return 0; }
    CTaxModuleManager* ModuleHost() override { return nullptr; }

    // No client returns: nothing is checked out, nothing re-opened.
    bool OpenClientReturn(const Tax::PracticeClient&) override
    {
        LogMissing("PrepOpenDocument");
        return false;
    }
    void SetReturnMenu() override {}
    void EnterClientReturn() override {}
    void AddPendingStates() override {}
    bool WarnCheckedOutClients() override { return true; }
    void CloseReturnStore() override {}
    void CheckInClientReturn(const std::string&) override {}

    void OpenStateClientLetter(int) override { LogMissing("OpenStateClientLetter"); }
    void StatePaperFiling(int) override { LogMissing("OnStatePaperFiling"); }
    void StateExtension(int) override { LogMissing("StateExtension"); }
    void OpenStateChargeByForm(int) override { LogMissing("OpenStateChargeByForm"); }
    void RunReportDialog(int, int) override { LogMissing("CReportDlg"); }
    void SelectState(CMainFrame& frame) override
    {
        if (!frame.OnCmdMsg(ProgramCommand::SelectState, platform::ui::CmdCode::Command, nullptr))
            LogMissing("Select State");
    }
    void NoStateNotice(int, int) override { LogMissing("DisplayNoStateDlg"); }

    int RunAutoSaveDialog(QWidget& parent) override
    {
        CAutoSaveDlg dialog(&parent);
        return dialog.DoModal();
    }
    void SetFormToolbarTitle(const std::string&) override { LogMissing("form toolbar title"); }
    void SendToExplorerBar(platform::ui::WPARAM, platform::ui::LPARAM) override { LogMissing("forms explorer bar"); }
    void RefreshExplorerFilters() override { LogMissing("forms explorer filters"); }
    void RunPrepTipDialog() override { LogMissing("CPrepTipDlg"); }
    int RunReminderDialog(const std::vector<std::string>&, const std::vector<std::string>&) override
    {
        LogMissing("CApptReminder");
        return platform::IDCANCEL;
    }
    int RunAddStatesDialog() override
    {
        LogMissing("CAddStates");
        return platform::IDCANCEL;
    }
    void CheckForUpdates(int) override { LogMissing("CheckForUpdates"); }
    void ShowToolsCenter() override { LogMissing("ShowToolsCenter"); }
    void RunReportCommand(int) override { LogMissing("RunReportCommand"); }
    int ServerMode() override { return 0; }

    bool DoPrepStartup(CMainFrame& frame) override { return frame.DoPrepStartup(); }
    bool RecoverInterruptedReturn(CMainFrame& frame) override { return frame.PrepRecoverCrash(); }
    // The preparers' list as a command the active view records.
    void AskForPreparer(CMainFrame& frame) override
    {
        frame.SendMessage(platform::ui::WM_COMMAND, ProgramCommand::Preparers, 0);
    }
};

// Every role of the main view answered without the program: page buttons,
// links and the view's commands of the application are logged and do
// nothing, navigations proceed, the help pane stays empty, the partner
// offer passes and no details dialog opens. Tests derive and override what
// they need; the object must outlive the view.
class NullViewServices : public IPageRequests,
                         public IHelpPaneSource,
                         public LeaveChecks::IPartnerConsentCheck,
                         public IFieldDetails {
public:
    MainViewServices Services() { return {*this, *this, *this, *this}; }

    void OnPageButton(CTaxView&, const std::string& name, const std::string&) override
    {
        Tax::Log(2, ("CTaxView page button " + name + ": not available in this build").c_str());
    }
    int OnPageNavigation(CTaxView&, const std::string&, bool) override { return 0; }
    int OnPageLink(CTaxView&, const std::string& link) override
    {
        Tax::Log(2, ("CTaxView page link " + link + ": not available in this build").c_str());
        return 0;
    }
    bool OnViewCommand(CTaxView&, int) override { return false; }
    QWidget* MakeHelpPane(QWidget*) override { return nullptr; }
    void RebuildHelpPane(QWidget&, const stQuestion&) override {}
    std::string CheckPartnerConsent(const stQuestion&, CTaxModuleManager&) override { return {}; }
    bool OpenDetails(QWidget*, const FormRec&, bool) override
    {
        Tax::Log(2, "CTaxView details: not available in this build");
        return false;
    }
};

// A view of class T as the frame's tests make it: the main view over the
// null roles above, any other view as it is.
template <class T>
platform::ui::View* MakeTestView(QWidget* parent)
{
    if constexpr (std::is_same_v<T, CTaxView>) {
        static NullViewServices none;
        return new CTaxView(parent, none.Services());
    } else {
        return new T(parent);
    }
}

// Installed for its life as every role of the practice the frame asks: the
// preparer data, the start of the practice, the online session, the client
// list and the appointments.
class FakePractice : public Tax::LocalPreparerData,
                     public Tax::LocalPracticeStartup,
                     public Tax::LocalOnlineSession,
                     public Tax::LocalClientList,
                     public Tax::LocalAppointments {
public:
    FakePractice()
        : previousPrepData_(Tax::SetPreparerData(this)),
          previousStartup_(Tax::SetPracticeStartup(this)),
          previousSession_(Tax::SetOnlineSession(this)),
          previousClients_(Tax::SetClientList(this)),
          previousAppointments_(Tax::SetAppointments(this))
    {
    }
    ~FakePractice() override
    {
        Tax::SetPreparerData(previousPrepData_);
        Tax::SetPracticeStartup(previousStartup_);
        Tax::SetOnlineSession(previousSession_);
        Tax::SetClientList(previousClients_);
        Tax::SetAppointments(previousAppointments_);
    }
    FakePractice(const FakePractice&) = delete;
    FakePractice& operator=(const FakePractice&) = delete;

    // What the practice answers.
    bool migrated = false;
    bool updaterStarts = true;
    bool onlineSession = false;
    bool offline = false;
    int sessionPreparer = 1;
    bool importMasterData = false;
    bool wizardCompleted = true;
    int wizardChoice = 3;
    int prepKey = 1;
    std::set<int> rightsRefused;
    Tax::PrepPreferences prefs;
    std::optional<Tax::AutoCheckout> autoCheckout;
    std::optional<Tax::PracticeClient> client;
    bool showReminders = false;
    bool appointmentsReadable = true;
    std::vector<Tax::Appointment> appointments;
    int selectedPreparer = -1;
    int signInAnswer = 2;

    // What it was asked, in order.
    std::vector<std::string> Calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    bool Called(const std::string& call) const
    {
        for (const std::string& made : Calls())
            if (made == call) return true;
        return false;
    }
    std::thread::id signInThread;
    std::optional<Tax::AutoCheckout> writtenCheckout;
    std::optional<Tax::PracticeClient> checkedIn;
    std::function<void()> onPreparersMissing;

    bool CheckPrepUserRight(int right, bool) override { return rightsRefused.count(right) == 0; }
    int RequestSignIn(int reason, const std::string& year, bool force) override
    {
        signInThread = std::this_thread::get_id();
        Record("RequestSignIn " + Args(reason, year, force));
        return signInAnswer;
    }
    int RequestOfflineSignIn(int reason, const std::string& year, bool force) override
    {
        signInThread = std::this_thread::get_id();
        Record("RequestOfflineSignIn " + Args(reason, year, force));
        return signInAnswer;
    }
    bool HasOnlineSession() override { return onlineSession; }
    bool IsSessionOffline() override { return offline; }
    int GetSessionPreparerId() override { return sessionPreparer; }
    int GetCurrentPrepKey() override
    {
        Record("GetCurrentPrepKey");
        return prepKey;
    }
    Tax::PrepPreferences GetPrepPrefs(const std::string&) override { return prefs; }
    void LoadPreferenceCache() override { Record("LoadPreferenceCache"); }
    void SavePreferenceCache() override { Record("SavePreferenceCache"); }
    bool IsPracticeMigrated() override { return migrated; }
    bool LaunchUpdater() override
    {
        Record("LaunchUpdater");
        return updaterStarts;
    }
    bool ShouldImportMasterData() override { return importMasterData; }
    bool RunImportWizard() override
    {
        Record("RunImportWizard");
        return wizardCompleted;
    }
    int RunStartupWizard() override
    {
        Record("RunStartupWizard");
        return wizardChoice;
    }
    void ImportPriorYearPreferences(std::optional<int> choice) override
    {
        Record("ImportPriorYearPreferences " + (choice ? std::to_string(*choice) : std::string("none")));
    }
    void ImportPriorYearMasterForms(int first, int second) override
    {
        Record("ImportPriorYearMasterForms " + std::to_string(first) + "," + std::to_string(second));
    }
    void CreateDefaultStatuses() override { Record("CreateDefaultStatuses"); }
    void UpdateOnlineStatus() override { Record("UpdateOnlineStatus"); }
    std::optional<Tax::PracticeClient> FindClientByFileTitle(const std::string&, const std::string& title) override
    {
        Record("FindClientByFileTitle " + title);
        return client;
    }
    bool CheckInReturn(const Tax::PracticeClient& returned) override
    {
        checkedIn = returned;
        return true;
    }
    std::optional<Tax::AutoCheckout> GetAutoCheckout(int preparerId) override
    {
        Record("GetAutoCheckout " + std::to_string(preparerId));
        return autoCheckout;
    }
    bool SetAutoCheckout(const Tax::AutoCheckout& record) override
    {
        writtenCheckout = record;
        return true;
    }
    bool ShowReminders() override { return showReminders; }
    int GetNonEFSelectedPreparerID() override { return selectedPreparer; }
    bool GetAppointments(std::vector<Tax::Appointment>& out) override
    {
        Record("GetAppointments");
        if (!appointmentsReadable) return false;
        out = appointments;
        return true;
    }

private:
    static std::string Args(int reason, const std::string& year, bool force)
    {
        return std::to_string(reason) + "," + year + "," + (force ? "1" : "0");
    }
    void Record(const std::string& call)
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
    }

    Tax::IPreparerData* previousPrepData_;
    Tax::IPracticeStartup* previousStartup_;
    Tax::IOnlineSession* previousSession_;
    Tax::IClientList* previousClients_;
    Tax::IAppointments* previousAppointments_;
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

// Records the messages, commands and update hints that reach it.
template <class Base>
class Recording : public Base {
public:
    explicit Recording(QWidget* parent = nullptr) : Base(parent) {}

    std::vector<unsigned int> messages;
    std::vector<platform::ui::CommandId> commands;
    std::vector<std::intptr_t> hints;
    std::function<void(platform::ui::CommandId)> onCommand;

    platform::ui::LRESULT WindowProc(unsigned int message, platform::ui::WPARAM wParam,
                                     platform::ui::LPARAM lParam) override
    {
        messages.push_back(message);
        return Base::WindowProc(message, wParam, lParam);
    }
    bool OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui) override
    {
        if (code == platform::ui::CmdCode::Command) {
            commands.push_back(id);
            if (onCommand) onCommand(id);
        }
        return Base::OnCmdMsg(id, code, ui);
    }
    void OnUpdate(platform::ui::View* sender, std::intptr_t hint) override
    {
        hints.push_back(hint);
        Base::OnUpdate(sender, hint);
    }
};
using RecordingView = Recording<platform::ui::View>;
using RecordingClientManager = Recording<CClientManager>;

// Makes a new view of type T the frame's active view with the framework's
// own calls (the view replaced is hidden, not destroyed).
template <class T>
T* ShowNewView(CMainFrame& frame)
{
    platform::ui::CreateContext context;
    context.newView = [](QWidget* parent) -> platform::ui::View* { return MakeTestView<T>(parent); };
    context.currentDoc = frame.GetActiveDocument();
    if (platform::ui::View* old = frame.GetActiveView()) {
        old->hide();
        old->SetDlgCtrlID(0);
    }
    platform::ui::View* view = frame.CreateView(context);
    frame.SetActiveView(view, true);
    view->show();
    return static_cast<T*>(view);
}

}  // namespace FrameTest
