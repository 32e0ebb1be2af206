// The main frame's start-up tasks, its two timers, the appointment reminders
// and the new-state check on activation.
#include <QApplication>
#include <QMenu>
#include <QWidget>
#include <ctime>

#include "app/frame/AppointmentReminders.h"
#include "clientmgr/view/CClientManager.h"
#include "app/frame/CMainFrame.h"
#include "document/backupui/CAutoSaveDlg.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/services/AppServices.h"
#include "modules/access/ModuleDesktop.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"
#include "practice/services/Appointments.h"
#include "practice/services/ClientList.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/PracticeStartup.h"
#include "practice/services/PreparerData.h"

using namespace platform::ui;

namespace {

constexpr const char* kProductTitle = "Quorin 2016";
constexpr std::intptr_t kHintReturnData = 4;
constexpr std::intptr_t kHintPreparerInfo = 8;
constexpr std::intptr_t kHintMasterData = 16;
constexpr int kRightPrintClients = 4;

Tax::IAppServices& Settings()
{
    return Tax::AppServices();
}

}  // namespace

void CMainFrame::UpdateDocumentViews(std::intptr_t hint)
{
    if (Document* document = GetActiveDocument()) document->UpdateAllViews(nullptr, hint);
}

// ---- start-up tasks ----

LRESULT CMainFrame::OnStartupTasks(WPARAM, LPARAM)
{
    if (!prepStartup_.DoPrepStartup(*this)) return 0;
    Tax::IPreparerData& practice = Tax::PreparerData();
    // Later runs follow this session's own opens, whose check-out record
    // names the return just opened: only the first run can find a return
    // the previous session left open.
    const bool firstRun = !startupDone_;

    // The tip only on the first run after the program started.
    const Tax::PrepPreferences prefs = practice.GetPrepPrefs("CMainFrame::OnStartupTasks");
    if (!startupDone_ && prefs.showTips != 0 && ModuleDesktop::IsCalcModuleInstalled("FED"))
        windows_.RunPrepTipDialog();

    Tax::IAppServices& settings = Settings();
    if (practice.CheckPrepUserRight(kRightPrintClients, false) &&
        settings.GetProfileInt("CLIENTMGR", "DoRefundChangedReport", 0) != 0)
        PostMessage(WM_COMMAND, ProgramCommand::RefundChangedReport, 0);

    {
        // Both marks in one write of the settings file.
        platform::SettingsStore::Batch marks(platform::UserSettings());
        settings.WriteProfileInt("SETTINGS", "INITIALSTARTUP", 0);
        startupDone_ = true;
        // The first-start browser-version and High Contrast warnings were
        // about the embedded browser and display of another system; nothing
        // here depends on either, so only the first-start mark is kept.
        if (settings.GetProfileInt("SETTINGS", "BROWSERTESTED", 0) == 0)
            settings.WriteProfileInt("SETTINGS", "BROWSERTESTED", 1);
    }

    if (firstRun) prepStartup_.RecoverInterruptedReturn(*this);

    if (application_.IsFirmwideEdition()) {
        ReminderCheck();
        SetTimer(kReminderTimer, kReminderPeriodMs);
    }
    return 1;
}

bool CMainFrame::DoPrepStartup()
{
    Tax::IPracticeStartup& practice = Tax::PracticeStartup();
    Tax::IOnlineSession& session = Tax::OnlineSession();
    // Moved between local and online storage: the update program finishes the move.
    if (practice.IsPracticeMigrated()) {
        if (!practice.LaunchUpdater()) Tax::Log(2, "CMainFrame::DoPrepStartup the update program could not be started");
        ShutDownApplication();
        return false;
    }
    if (session.HasOnlineSession() && session.IsSessionOffline()) return false;

    if (dynamic_cast<CClientManager*>(GetActiveView())) {
        if (practice.ShouldImportMasterData()) {
            if (!practice.RunImportWizard()) {
                ShutDownApplication();
                return false;
            }
            const int choice = practice.RunStartupWizard();
            if (Settings().IsPrepOnline() && session.GetSessionPreparerId() == -1) {
                ShutDownApplication();
                return false;
            }
            practice.ImportPriorYearPreferences(choice);
            // A new practice (nothing imported) gets its statuses now, not at
            // the next start: today's accepted returns are marked with them.
            practice.CreateDefaultStatuses();
        } else {
            practice.CreateDefaultStatuses();
            practice.ImportPriorYearMasterForms(1, 0);
        }
    }

    if (session.HasOnlineSession() && session.GetSessionPreparerId() == -1) session.UpdateOnlineStatus();
    practice.ImportPriorYearPreferences(std::nullopt);
    // Asked for now: the practice's own role takes over once its set-up wrote it.
    Tax::IPreparerData& prepData = Tax::PreparerData();
    prepData.LoadPreferenceCache();
    prepData.SavePreferenceCache();
    UpdateDocumentViews(kHintMasterData);
    UpdateDocumentViews(kHintPreparerInfo);

    // Without a preparer the list of preparers is shown so one can be made.
    if (prepData.GetCurrentPrepKey() == -1) {
        prepStartup_.AskForPreparer(*this);
        if (prepData.GetCurrentPrepKey() == -1) return false;
    }
    return true;
}

bool CMainFrame::PrepRecoverCrash()
{
    if (!Settings().IsPrepOnline()) return false;
    Tax::IClientList& practice = Tax::ClientList();
    std::optional<Tax::AutoCheckout> record = practice.GetAutoCheckout(Tax::OnlineSession().GetSessionPreparerId());
    if (!record || record->clientFileTitle.empty()) return false;
    const std::optional<Tax::PracticeClient> client =
        practice.FindClientByFileTitle("CMainFrame::PrepRecoverCrash", record->clientFileTitle);
    if (!client || !client->checkedOutToMe) return false;

    const std::string question =
        "Quorin has determined your previous session ended while you had this return open:\r\n" +
        client->returnTitle + "\r\n\r\nWould you like to re-open that return now?";
    if (platform::MessageBox(question, kProductTitle, platform::MB_YESNO | platform::MB_ICONINFORMATION) ==
        platform::IDYES) {
        if (!returns_.OpenClientReturn(*client)) return false;
        returns_.SetReturnMenu();
        returns_.EnterClientReturn();
        returns_.AddPendingStates();
        return true;
    }

    if (!practice.CheckInReturn(*client)) Tax::Log(2, "CMainFrame::PrepRecoverCrash the return could not be checked in");
    record->clientFileTitle.clear();
    if (!practice.SetAutoCheckout(*record)) Tax::Log(2, "CMainFrame::PrepRecoverCrash the record could not be written");
    UpdateDocumentViews(kHintPreparerInfo);
    return false;
}

// ---- appointment reminders ----

int CMainFrame::ReminderCheck()
{
    if (Settings().IsPrepOnline()) return 0;
    Tax::IAppointments& practice = Tax::Appointments();
    if (!practice.ShowReminders()) return 0;

    m_bReminderBusy = 1;
    std::vector<Tax::Appointment> appointments;
    if (!practice.GetAppointments(appointments)) {
        m_bReminderBusy = 0;
        return 0;
    }
    const int selectedPreparer = practice.GetNonEFSelectedPreparerID();
    std::string identity;
    Misc::GetUserIdentity(identity);
    const AppointmentReminders::DueReminders due =
        AppointmentReminders::CollectDue(appointments, std::time(nullptr), selectedPreparer, identity);

    if (!due.empty()) {
        // A menu that is open would sit above the dialog.
        if (QMenu* menu = GetOpenMenu()) menu->close();
        // However the dialog ends (the last row gone, the close box, which
        // dismisses the selected row, or Escape) the calendar is redrawn.
        windows_.RunReminderDialog(due.subjects, due.times);
        if (auto* manager = dynamic_cast<CClientManager*>(GetActiveView());
            manager && manager->GetSubView() == CClientManager::kAppointments)
            manager->PostMessage(WindowMessage::RefreshAppointments, 0, 0);
    }
    m_bReminderBusy = 0;
    return 0;
}

// ---- new state modules ----

void CMainFrame::CheckNewStateModules()
{
    if (dynamic_cast<CClientManager*>(GetActiveView())) return;
    if (modules_.LoadNewStateModules() <= 0) return;
    if (windows_.RunAddStatesDialog() != platform::IDOK) return;
    if (FormsExplorerActive()) windows_.RefreshExplorerFilters();
    UpdateDocumentViews(kHintReturnData);
}

// ---- timers ----

bool CMainFrame::IsMinimizedOrBusy() const
{
    if (isMinimized()) return true;
    // A modal dialog, a menu or another window of the program in front.
    if (GetLastActivePopup() != this || QApplication::activeModalWidget() != nullptr) return true;
    const QWidget* active = QApplication::activeWindow();
    return active != nullptr && active != this;
}

bool CMainFrame::IsInterfaceIdle() const
{
    return m_bAutoSaveAllowed && m_bAppActive && !IsMinimizedOrBusy() && !typedSinceTick_ && !typedBeforeTick_;
}

void CMainFrame::RetryAutoSaveSoon()
{
    if (autoSaveRetrying_ && m_nAutoSaveTimer != 0) return;
    KillTimer(kAutoSaveTimer);
    m_nAutoSaveTimer = SetTimer(kAutoSaveTimer, kAutoSaveRetryMs);
    autoSaveRetrying_ = true;
}

void CMainFrame::BackToAutoSavePeriod()
{
    if (!autoSaveRetrying_) return;
    KillTimer(kAutoSaveTimer);
    m_nAutoSaveTimer = SetTimer(kAutoSaveTimer, kAutoSavePeriodMs);
    autoSaveRetrying_ = false;
}

void CMainFrame::OnTimer(unsigned int timerId)
{
    if (timerId == kReminderTimer && !m_bReminderBusy) ReminderCheck();
    // A key since the last tick: the user is typing until a tick passes
    // without one.
    typedBeforeTick_ = typedSinceTick_;
    typedSinceTick_ = false;
    const Document* document = GetActiveDocument();
    if (!document || !document->IsModified() || !m_bAutoSaveAllowed) return;

    if (!m_bAutoSaveBusy && !m_bAutoSaveAsked && AutoSaveOn()) {
        m_bAutoSaveBusy = 1;
        KillTimer(kAutoSaveTimer);
        m_nAutoSaveTimer = 0;
        if (IsInterfaceIdle()) {
            if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
            if (windows_.RunAutoSaveDialog(*this) == platform::IDOK) {
                SetAutoSaveFlag(true);
                if (ReturnHasName()) {
                    ShowUntitledNotice();
                    SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
                }
            } else {
                SetAutoSaveFlag(false);
            }
            m_bAutoSaveAsked = 1;
            Settings().WriteProfileInt("SETTINGS", "AUTOSAVEDLG", 1);
            m_nAutoSaveTimer = SetTimer(kAutoSaveTimer, kAutoSavePeriodMs);
            autoSaveRetrying_ = false;
        } else {
            // Not now: over another dialog, in the background, minimised
            // or while the user types.
            m_nAutoSaveTimer = SetTimer(kAutoSaveTimer, kAutoSaveRetryMs);
            autoSaveRetrying_ = true;
        }
        m_bAutoSaveBusy = 0;
    } else if (!m_bAutoSaveBusy && m_bAutoSaveAsked) {
        // The save (and, for a return without a file, its notice and the
        // file picker) waits for the same moment as the question.
        if (AutoSaveOn() && !IsInterfaceIdle()) {
            RetryAutoSaveSoon();
            return;
        }
        m_bAutoSaveBusy = 1;
        AutoSaveNewReturn();
        m_bAutoSaveBusy = 0;
        BackToAutoSavePeriod();
    }
}
