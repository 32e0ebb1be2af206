// The program's one top-level window: bars, title, placement, the private-message hub, the auto-save timer and the close sequence.
#pragma once

#include <functional>
#include <string>

#include <QPointer>

#include "app/frame/CClientManager.h"
#include "platform/ui/FrameWindow.h"
#include "view/controls/CDIBitmap.h"

class QLabel;
class QToolBar;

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
        // The preparer start-up; false stops the start-up tasks. Default: true.
        std::function<bool()> doPrepStartup;
        // Offers to re-open an interrupted client return. Default: nothing.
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

    // The federal field holding the return's name, by return type.
    static const char* ReturnNameField(int returnType);
    // The status text of a field with these flags.
    static const char* FieldKindText(bool overridden, bool protectedField, bool calculated, bool estimated);
    // The title of the client manager's sub-view.
    static std::string ClientManagerTitle(int subView);

    bool OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override;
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

    // One pass of the appointment reminders; 0.
    int ReminderCheck();

protected:
    int OnCreate(const platform::ui::CreateContext* context) override;
    void OnDestroy() override;
    void OnUpdateUserIndicator(platform::ui::CmdUI& ui);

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
