// The program's one top-level window: bars, title, placement, the private-message hub, the auto-save timer and the close sequence.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <QPointer>

#include "clientmgr/view/CClientManager.h"
#include "app/frame/MainFrameServices.h"
#include "foundation/constants/WindowMessages.h"
#include "modules/interface/FormRec.h"
#include "platform/ui/FrameWindow.h"
#include "view/controls/CDIBitmap.h"

class CExpBar;
class QLabel;
class CTaxBar;
class QToolBar;

namespace platform::ui {
class CmdUI;
}

namespace FrameMessage {

// wParam of WindowMessage::PrepSignIn: owned by the sending worker, which waits for the
// answer. lParam 1 signs in to the session, 2 runs the offline sign-in prompt.
struct PrepSignInRequest {
    int reason = 0;
    std::string year;
    bool force = false;
    // The sign-in's answer (2 signed in), written before the sender resumes.
    int result = 0;
};
}  // namespace FrameMessage

// Derives from the framework's frame. What it needs of the application, the
// modules, the open return and the windows of other parts of the program it
// asks through the role interfaces it is built with (MainFrameServices); the
// practice through the practice's role accessors (practice/services).
class CMainFrame : public platform::ui::FrameWindow {
    Q_OBJECT

public:
    static constexpr unsigned int kAutoSaveTimer = 1;
    static constexpr unsigned int kReminderTimer = 2;
    static constexpr unsigned int kAutoSavePeriodMs = 180000;
    static constexpr unsigned int kAutoSaveRetryMs = 10000;
    static constexpr unsigned int kReminderPeriodMs = 20000;
    // The menu item a command of the bar stands for (Print: File > Custom
    // Print, the print center; Help: Help > Program Help; the state line
    // while states cannot be added: Return > State Q and A); 0 for others.
    static platform::ui::CommandId StandsFor(platform::ui::CommandId id);

    using ActiveModule = IFrameModules::ActiveModule;

    // The services are kept by reference and must outlive the frame.
    explicit CMainFrame(const MainFrameServices& services);
    // What the frame asks of the application (the views reach the popup
    // calendar and the forms through it).
    IFrameApplication& FrameApplication() const { return application_; }
    ~CMainFrame() override;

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
    // The navigation bar's buttons and refund meter. Both bars are hidden
    // while the client manager shows, as it does at start-up: what they hold
    // is made the first time the bar shows or is asked for here (nullptr
    // when its pictures cannot be read).
    CTaxBar* GetTaxBar();
    QToolBar* GetExplorerBar() const { return explorerBar_; }
    // The explorer bar's strip (no filters): Print and the caption serve the
    // report view; its commands go to the frame's command routing, its
    // close button back to where the user came from.
    CExpBar* GetExplorerStrip();
    // Text of status pane 1.
    std::string GetStatusPaneText() const;
    // The status bar's lock-key panes in order (CAP, NUM, SCRL): a pane
    // shows its name while its lock is on and is blank otherwise.
    std::vector<std::string> GetKeyIndicatorTexts() const;
    void UpdateKeyIndicators();

    // Commit the current view's field and ask whether it may be left.
    bool SendToActiveView(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam);

    bool IsAppActive() const { return m_bAppActive != 0; }
    // The application was activated or deactivated.
    void OnActivateApp(bool active);
    void SetAutoSaveAllowed(bool allowed) { m_bAutoSaveAllowed = allowed ? 1 : 0; }
    bool IsAutoSaveAllowed() const { return m_bAutoSaveAllowed != 0; }
    // A moment for the auto-save's questions and its save: the view is not
    // switching questions, the program is in front and not minimised, no
    // dialog, menu or other window of the program is in front of the frame,
    // and no key was pressed nor button clicked since the tick before the
    // last one (the user is not typing).
    bool IsInterfaceIdle() const;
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

    // The navigation bar's commands; one that stands for a menu item runs
    // that item and is enabled as it is.
    void OnClientManager();
    void OnUpdateClientManager(platform::ui::CmdUI& ui);
    void OnToolsCenter();
    void OnTaxSummary();
    void OnStandIn(platform::ui::CommandId id);
    // The Reports menu and the calculators of the Tools menu.
    void OnReportCommand(platform::ui::CommandId id);
    void OnUpdateStandIn(platform::ui::CmdUI& ui);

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
    // The application's no-state notice (see IStateOperations::NoStateNotice).
    void ShowNoStateNotice(int autoAttach, int showAlways) { stateOperations_.NoStateNotice(autoAttach, showAlways); }

protected:
    int OnCreate(const platform::ui::CreateContext* context) override;
    void OnDestroy() override;
    void OnUpdateUserIndicator(platform::ui::CmdUI& ui);
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RestorePlacement();
    // Through the application's view switch; false when it did not show.
    bool ShowClientManager(int tab);
    bool AutoSaveOn();
    void SetAutoSaveFlag(bool on);
    bool ReturnHasName();
    void ShowUntitledNotice();
    void AutoSaveNewReturn();
    bool IsMinimizedOrBusy() const;
    // Timer 1 again in ten seconds while the moment is not right, back to
    // its period once it was.
    void RetryAutoSaveSoon();
    void BackToAutoSavePeriod();
    void RunStateCommand(platform::ui::CommandId id);
    bool FormsExplorerActive() const;
    void UpdateDocumentViews(std::intptr_t hint);
    // The bars' contents, made once; the tax bar then takes the frame's state.
    void MakeTaxBar();
    void MakeExplorerStrip();
    void UpdateTaxBar();

    IFrameApplication& application_;
    IFrameModules& modules_;
    IFrameReturns& returns_;
    IStateOperations& stateOperations_;
    IFrameWindows& windows_;
    IPrepStartup& prepStartup_;
    QLabel* statusPane1_ = nullptr;
    std::array<QLabel*, 3> keyIndicators_{};
    QToolBar* explorerBar_ = nullptr;
    CExpBar* explorerStrip_ = nullptr;
    QToolBar* navigationBar_ = nullptr;
    CTaxBar* taxBar_ = nullptr;
    // Set once the tax bar was tried, made or not.
    bool taxBarTried_ = false;
    unsigned int m_nAutoSaveTimer = 0;
    int m_bAutoSaveBusy = 0;
    int m_bAutoSaveAsked = 0;
    int m_nMinTrackWidth = 0;
    int m_bAppActive = 0;
    int m_bReminderBusy = 0;
    CDIBitmap m_bmpBackground;
    int m_bAutoSaveAllowed = 1;
    int m_bPreviewMode = 0;
    // A key pressed or a button clicked anywhere in the program since the
    // last tick of either timer, and in the interval that tick ended; timer 1
    // runs at its retry period.
    bool typedSinceTick_ = false;
    bool typedBeforeTick_ = false;
    bool autoSaveRetrying_ = false;
    bool closeWithoutQuestions_ = false;
    bool ctrlHeld_ = false;
    int clipboardKeysHeld_ = 0;  // bits: V, C, Z, X
    bool startupDone_ = false;
};
