// The program's one top-level window: bars, title, placement, the private-message hub, the auto-save timer and the close sequence.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>

#include "app/frame/CClientManager.h"
#include "modules/interface/FormRec.h"
#include "platform/ui/FrameWindow.h"
#include "view/controls/CDIBitmap.h"

class CCalendarWnd;
class QLabel;
class QToolBar;

namespace Tax {
struct PracticeClient;
}

namespace platform::ui {
class CmdUI;
}

// The private messages the frame receives.
namespace FrameMessage {
constexpr unsigned int CommitField = 0x808;        // to the current view: commit, may it be left?
constexpr unsigned int IdleUpdate = 0x80A;         // from the idle hook
constexpr unsigned int CurrentForm = 0x80B;        // from the navigation bar
constexpr unsigned int FieldKind = 0x80F;          // lParam: the focused ICalcField
constexpr unsigned int SizingView = 0x810;         // to the current view while the frame is sized
constexpr unsigned int InterfaceSwitched = 0x823;  // from the main view
constexpr unsigned int AddClient = 0x825;          // to the client manager
constexpr unsigned int OpenClient = 0x826;         // to the client manager
constexpr unsigned int StartupTasks = 0x828;       // posted by the frame itself
constexpr unsigned int ReturnOpened = 0x82B;       // from the document template
constexpr unsigned int ShowClientManager = 0x830;  // wParam 0: first tab, else reports tab
constexpr unsigned int FormToolbarTitle = 0x81A;   // lParam: the title text (const char*)
constexpr unsigned int ToExplorerBar = 0x831;      // passed on to the forms explorer bar
constexpr unsigned int RefreshAppointments = 0x845;  // to the client manager's appointment manager
constexpr unsigned int ResumeLastPlace = 0x84F;
constexpr unsigned int OpenStoredForm = 0x850;     // the form recorded in FORMSTREE
constexpr unsigned int WM_PREP_SIGNIN = 0x858;     // sent by a worker: wParam a PrepSignInRequest*, lParam 1 or 2
constexpr unsigned int WM_PREP_UPDATE_REQUIRED = 0x859;

// wParam of WM_PREP_SIGNIN: owned by the sending worker, which waits for the
// answer. lParam 1 signs in to the session, 2 runs the offline sign-in prompt.
struct PrepSignInRequest {
    int reason = 0;
    std::string year;
    bool force = false;
    // The sign-in's answer (2 signed in), written before the sender resumes.
    int result = 0;
};
}  // namespace FrameMessage

// Derives from the framework's frame. What it needs of the application
// (dialogs of other parts of the program, the modules, the practice) it asks
// through Hooks, which the application fills when it makes the frame; every
// hook has a default that works without the rest of the program.
class CMainFrame : public platform::ui::FrameWindow {
    Q_OBJECT

public:
    static constexpr unsigned int kAutoSaveTimer = 1;
    static constexpr unsigned int kReminderTimer = 2;
    static constexpr unsigned int kAutoSavePeriodMs = 180000;
    static constexpr unsigned int kAutoSaveRetryMs = 10000;
    static constexpr unsigned int kReminderPeriodMs = 20000;
    static constexpr platform::ui::CommandId kFeedbackCommand = 3600;
    static constexpr platform::ui::CommandId kEFileBypassCommand = 32996;
    static constexpr platform::ui::CommandId kSelectStateCommand = 32795;
    static constexpr platform::ui::CommandId kRefundChangedReportCommand = 3468;
    static constexpr platform::ui::CommandId kPreparersCommand = 3604;
    static constexpr int kEFileInstructionsReport = 30;

    // An active module as the per-state commands see it.
    struct ActiveModule {
        std::string name;
        // Position in load order (CTaxModuleManager::GetModuleIndex).
        int loadIndex = 0;
        bool efileSupported = true;
    };

    struct Hooks {
        // The auto-save question: IDOK or IDCANCEL. Default: CAutoSaveDlg.
        std::function<int()> runAutoSaveDialog;
        // The application's auto-save flag. Default: SETTINGS AUTOSAVE (1).
        std::function<bool()> getAutoSave;
        std::function<void(bool)> setAutoSave;
        // A named text of the federal module (the return's name). Default: empty.
        std::function<std::string(const std::string& name)> readFederalText;
        // The title of a return view. Default: document title, " - ", product.
        std::function<std::string()> getWindowTitle;
        // Shows the client manager through the application's view switch
        // (tab 0 first, else reports); false when the user cancelled.
        // Default: true only while the client manager is already showing.
        std::function<bool(int tab)> showClientManager;
        // The application's auto-save of a return without a file, run by the
        // auto-save timer once the question was answered. Default: nothing.
        std::function<void()> autoSaveNewReturn;
        // Replace the frame's own preparer start-up and crash recovery (a
        // false start-up stops the start-up tasks). Unset: DoPrepStartup and
        // PrepRecoverCrash over the practice services.
        std::function<bool()> doPrepStartup;
        std::function<bool()> prepRecoverCrash;
        // Edition code 6 (appointment reminders). Default: false.
        std::function<bool()> isFirmwideEdition;
        // The federal module of the current type is loaded. Default: false.
        std::function<bool()> isFederalLoaded;
        // Sets a field of the federal module as the user would (the e-file
        // markers "EFAlerted" and "EFByPass"). Unset: the markers are left.
        std::function<void(const std::string& field, int value)> setFederalField;
        // The checked-out-returns warning on close; false keeps the window.
        std::function<bool()> warnCheckedOutClients;
        // 1 test, 2 pre-production, else production. Default: production.
        std::function<int()> serverMode;
        // On destruction: the return store is closed, the client return checked in.
        std::function<void()> closeDataManager;
        std::function<void(const std::string& path)> prepCloseReturn;

        // ---- the application's operations (the frame only finds out what to ask) ----
        // The active module at a 1-based position (1 = federal). Default: none.
        std::function<std::optional<ActiveModule>(int position)> getActiveModule;
        // The per-state menu operations, by active-module position. Default: logged only.
        std::function<void(int position)> openStateClientLetter;
        std::function<void(int position)> statePaperFiling;
        std::function<void(int position)> stateExtension;
        std::function<void(int position)> openStateChargeByForm;
        // Select State. Default: command 32795 along the frame's routing.
        std::function<void()> selectState;
        // The report viewer (CReportDlg) for a module's load position. Default: logged only.
        std::function<void(int moduleIndex, int report)> runReportDialog;
        // The current view is the forms explorer. Default: false (there is none yet).
        std::function<bool()> isFormsExplorerActive;
        // Title of the form pane's form toolbar (0x81A). Default: logged only.
        std::function<void(const std::string& title)> setFormToolbarTitle;
        // Message 0x831 for the forms explorer bar. Default: logged only.
        std::function<void(platform::ui::WPARAM, platform::ui::LPARAM)> sendToExplorerBar;
        // Back to the last valid place of the history. Default: logged only.
        std::function<void()> resumeLastPlace;
        // Number of loaded modules. Default: 0.
        std::function<int()> getLoadedModuleCount;
        // Shows a form copy (the application's OpenForm). Default: logged only.
        std::function<void(const FormRec& form, bool addToHistory, int createFlags, bool showTree)> openForm;
        // The program update check with its flag. Default: logged only.
        std::function<void(int flag)> checkForUpdates;
        // The application's popup calendar; null while it has none. Default: null.
        std::function<CCalendarWnd*()> getPopupCalendar;
        // The application's display check. Default: nothing.
        std::function<void()> checkDisplay;
        // The preparer tip dialog (CPrepTipDlg). Default: logged only.
        std::function<void()> runPrepTipDialog;
        // Re-opening an interrupted client return: open it (false when it
        // could not be opened), set the return type's menu, enter it and
        // attach its pending states. Default: logged, not opened.
        std::function<bool(const Tax::PracticeClient& client)> prepOpenDocument;
        std::function<void()> setReturnMenu;
        std::function<void()> prepEnterReturn;
        std::function<void()> addStates;
        // The reminder dialog (CApptReminder) over the due subjects and
        // times; IDOK or IDCANCEL. Default: logged, IDCANCEL.
        std::function<int(const std::vector<std::string>& subjects, const std::vector<std::string>& times)>
            runReminderDialog;
        // Loads newly installed states of the current return type; how many
        // were loaded. Default: 0.
        std::function<int()> loadNewStateModules;
        // The add-states dialog (CAddStates) in its new-state mode. Default: logged, IDCANCEL.
        std::function<int()> runAddStatesDialog;
        // The forms explorer bar refills its filter lists and re-applies them. Default: logged only.
        std::function<void()> refreshExplorerFilters;
    };

    CMainFrame();
    ~CMainFrame() override;

    Hooks& GetHooks() { return hooks_; }

    // The frame the application shows (its main window), null when none.
    static CMainFrame* GetMainFrame();
    // The main frame's active view; null without a main frame.
    static platform::ui::View* GetCurrentView();
    static bool IsClientManagerActive();
    static bool IsInterviewViewActive();
    // Ends every modal popup, skips the close questions and closes the main window.
    static void ShutDownApplication();

    void UpdateTitle();
    // The framework's re-titling (a renamed document, the first update) is UpdateTitle.
    void OnUpdateFrameTitle(bool addToTitle) override;
    // Replaces the menu with the menu resource; false (menu kept) when none.
    bool SwitchMenu(int menuId);
    void ShowNavigationBar(int showCommand);
    void ShowExplorerBar(int showCommand);
    // The control id of the forms explorer bar.
    static constexpr int kExplorerBarId = 0xE80C;
    // The navigation bar (AFX_IDW_TOOLBAR) and the explorer bar
    // (kExplorerBarId) by control id; other ids go to the framework.
    void ShowControlBar(int barId, bool show) override;
    QToolBar* GetNavigationBar() const { return navigationBar_; }
    QToolBar* GetExplorerBar() const { return explorerBar_; }
    // Text of status pane 1.
    std::string GetStatusPaneText() const;

    // Commit the current view's field and ask whether it may be left.
    bool SendToActiveView(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);

    bool IsAppActive() const { return m_bAppActive != 0; }
    // The application was activated or deactivated.
    void OnActivateApp(bool active);
    void SetAutoSaveAllowed(bool allowed) { m_bAutoSaveAllowed = allowed ? 1 : 0; }
    bool IsAutoSaveAllowed() const { return m_bAutoSaveAllowed != 0; }
    bool IsAutoSaveAsked() const { return m_bAutoSaveAsked != 0; }
    // A new return hands over SETTINGS AUTOSAVEDLG.
    void SetAutoSaveAsked(bool asked) { m_bAutoSaveAsked = asked ? 1 : 0; }
    unsigned int GetAutoSaveTimer() const { return m_nAutoSaveTimer; }
    void SetPreviewMode(bool on) { m_bPreviewMode = on ? 1 : 0; }
    void SetCloseWithoutQuestions(bool on) { closeWithoutQuestions_ = on; }
    bool IsStartupDone() const { return startupDone_; }
    int GetMinTrackWidth() const { return m_nMinTrackWidth; }
    const CDIBitmap& GetBackgroundBitmap() const { return m_bmpBackground; }

    // The show command the saved placement asks for (SETTINGS MAXIMIZED).
    static int GetSavedShowCommand();
    // Writes WINCOORDS LPOS/TPOS/RPOS/BPOS (visible, not minimised) and SETTINGS MAXIMIZED.
    void SavePlacement();
    // The status text of a field with these flags.
    static const char* FieldKindText(bool overridden, bool protectedField, bool calculated, bool estimated);
    // The title of the client manager's sub-view.
    static std::string ClientManagerTitle(int subView);

    bool OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override;
    // Ids of the per-state sub-menus count as handled, so their items stay enabled.
    bool OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui) override;
    static bool IsStateMenuCommand(platform::ui::CommandId id);
    // The Electronic Filing Instructions item: the active-module position of
    // the state it names (states that cannot be e-filed are skipped).
    int EFileInstructionsPosition(platform::ui::CommandId id) const;
    // Also follows Ctrl and the clipboard keys, which commands look at.
    bool PreTranslateMessage(QEvent* event) override;
    // Ctrl with V, C, Z or X is held down.
    bool IsClipboardChordHeld() const;
    void OnTimer(unsigned int timerId) override;
    void OnClose() override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    // Message handlers.
    platform::ui::LRESULT OnIdleUpdate(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnCurrentForm(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnFieldKind(platform::ui::WPARAM, platform::ui::LPARAM lParam);
    platform::ui::LRESULT OnInterfaceSwitched(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnStartupTasks(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnReturnOpened(platform::ui::WPARAM wParam, platform::ui::LPARAM);
    platform::ui::LRESULT OnShowClientManager(platform::ui::WPARAM wParam, platform::ui::LPARAM);
    platform::ui::LRESULT OnFormToolbarTitle(platform::ui::WPARAM, platform::ui::LPARAM lParam);
    platform::ui::LRESULT OnToExplorerBar(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    platform::ui::LRESULT OnResumeLastPlace(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnOpenStoredForm(platform::ui::WPARAM, platform::ui::LPARAM);
    platform::ui::LRESULT OnPrepSignIn(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);
    platform::ui::LRESULT OnPrepUpdateRequired(platform::ui::WPARAM, platform::ui::LPARAM);

    // The form message 0x850 opens: FORMSTREE ExpMod/ExpCat/ExpForm/ExpCopy/ExpField,
    // (1, 1, 1, 0, 0) when the module is not loaded.
    FormRec StoredFormAddress() const;
    // The display settings changed.
    void OnDisplayChange();

    // The preparer start-up: false when the program is ending or no preparer exists.
    bool DoPrepStartup();
    // Offers to re-open a client return left open by an interrupted session;
    // true when it was re-opened.
    bool PrepRecoverCrash();
    // One pass of the appointment reminders; 0.
    int ReminderCheck();
    // Newly installed state modules, offered when the program is activated.
    void CheckNewStateModules();

protected:
    int OnCreate(const platform::ui::CreateContext* context) override;
    void OnDestroy() override;
    void OnUpdateUserIndicator(platform::ui::CmdUI& ui);
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RestorePlacement();
    // Through the showClientManager hook; false when it did not show.
    bool ShowClientManager(int tab);
    bool AutoSaveOn();
    void SetAutoSaveFlag(bool on);
    bool ReturnHasName();
    void ShowUntitledNotice();
    void AutoSaveNewReturn();
    bool IsMinimizedOrBusy() const;
    void RunStateCommand(platform::ui::CommandId id);
    bool FormsExplorerActive() const;
    void UpdateDocumentViews(std::intptr_t hint);

    Hooks hooks_;
    QLabel* statusPane1_ = nullptr;
    QToolBar* explorerBar_ = nullptr;
    QToolBar* navigationBar_ = nullptr;
    unsigned int m_nAutoSaveTimer = 0;
    int m_bAutoSaveBusy = 0;
    int m_bAutoSaveAsked = 0;
    int m_nMinTrackWidth = 0;
    int m_bAppActive = 0;
    int m_bReminderBusy = 0;
    CDIBitmap m_bmpBackground;
    int m_bAutoSaveAllowed = 1;
    int m_bPreviewMode = 0;
    bool closeWithoutQuestions_ = false;
    bool ctrlHeld_ = false;
    int clipboardKeysHeld_ = 0;  // bits: V, C, Z, X
    bool startupDone_ = false;
};
