// The View menu's bars, the practice's activity logs and the diagnostics of
// the program's staff: the question-search pre-processor, the log decoder,
// the script view and sending the open return to support. Only the
// application's command routing reaches it.
#pragma once

#include <string>

#include "app/core/RoleContext.h"
#include "platform/ui/CmdTarget.h"

namespace platform::ui {
class CmdUI;
}

// Commands: Toolbar, Status Bar, View Activity Logs, HTML PreProcessor,
// Decrypt Log Files, the staff's test items and keys, the mark-of-the-web
// switch, the interview script view and Send Return to Support (its
// accelerator); the automatic save switch's check mark.
class AppDiagnostics final : public platform::ui::CmdTarget {
public:
    explicit AppDiagnostics(const TaxApp::RoleContext& context)
        : app_(context.app), services_(context.services), settings_(context.settings), return_(context.openReturn),
          run_(context.run), roles_(context.roles)
    {
    }

    const platform::ui::MessageMap& GetMessageMap() const override;

private:
    // Status Bar: the flag and SETTINGS STATUSBAR; the bar itself follows at
    // once only in the forms explorer (elsewhere it shows with the forms).
    void OnViewStatusBar();
    void OnUpdateViewStatusBar(platform::ui::CmdUI& ui);
    // Toolbar: the flag, SETTINGS TOOLBAR and the navigation bar.
    void OnViewToolbar();
    void OnUpdateViewToolbar(platform::ui::CmdUI& ui);
    // The practice's activity and e-file logs (administrators only).
    void OnViewActivityLogs();
    // The question-search file of the preparer edition from its source.
    void OnHtmlPreProcessor();
    // Decoded copies of log files, shown read-only.
    void OnDecryptLogFiles();
    // The staff's keys that do nothing.
    void OnStaffKey() {}
    // The staff's test items of the Help menu: they only say so.
    void OnStaffTestItem();
    // Ctrl+Alt+Shift+M: SETTINGS USEMOTW turned over, then the program
    // restarts through the update program (a modified return is offered to
    // be saved first).
    void OnMarkOfTheWeb();
    // The automatic save switch is checked while SETTINGS AUTOSAVE is on.
    void OnUpdateAutoSave(platform::ui::CmdUI& ui);
    void OnSendReturnToSupport();
    void OnDebugScriptView();
    // The text of the script the question on screen comes from; empty when
    // no script file holds it.
    std::string ScriptTextOnScreen();

    platform::ui::Application& app_;
    Tax::IAppServices& services_;
    AppSettings& settings_;
    TaxApp::IAppReturn& return_;
    TaxApp::IAppRun& run_;
    // The roles it uses.
    TaxApp::RoleUses<TaxApp::IProgram, TaxApp::IViewsRole> roles_;
    // The interview debug flag the script view clears when it closes.
    int interviewDebug_ = 0;
};
