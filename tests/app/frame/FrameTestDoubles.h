// A practice that answers as a test says and records what it was asked, and
// views that record what reaches them, for the frame's tests.
#pragma once

#include <QWidget>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/frame/CClientManager.h"
#include "app/frame/CMainFrame.h"
#include "platform/ui/View.h"
#include "practice/services/Appointments.h"
#include "practice/services/ClientList.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/PracticeStartup.h"
#include "practice/services/PreparerData.h"

namespace FrameTest {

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
    context.newView = [](QWidget* parent) -> platform::ui::View* { return new T(parent); };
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
