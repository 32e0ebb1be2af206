// What the application object needs of the program's own classes: the
// classes of its document template, the main frame, the views of the main
// window, and the pages and services of subsystems still to come. The
// program implements them in ProgramClasses and ProgramAppServices (target
// app_program); the tests bring their own. Every member must be answered:
// an implementation that leaves one out does not compile.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/StandardIds.h"
#include "interview/scripts/Question.h"
#include "practice/services/PracticeRecords.h"

class QWidget;
namespace platform::ui {
class Document;
class FrameWindow;
class View;
}  // namespace platform::ui

namespace MasterPrefs {
class IReviewMasterFormsServices;
}

namespace TaxApp {

// The four views of the main window.
enum class ViewKind { ClientManager = 0, Interview = 1, Forms = 2, Report = 3 };

// A form copy to show in the forms view.
struct FormRequest {
    std::string moduleName;
    std::string formName;
    int copy = 1;
    bool addHistory = true;
};

// The classes of the one document template.
class ITemplateClasses {
public:
    virtual ~ITemplateClasses() = default;
    // The return document.
    virtual std::unique_ptr<platform::ui::Document> MakeDocument() = 0;
    // The main frame, not yet created; the template owns it from then on.
    virtual platform::ui::FrameWindow* MakeMainFrame() = 0;
};

// What the application asks of the main frame.
class IMainWindow {
public:
    virtual ~IMainWindow() = default;
    // The frame's auto-save question was answered.
    virtual bool IsAutoSaveAsked() = 0;
    // The frame allows auto-saving now: not inside a question switch, no
    // dialog or menu in front, the user not typing.
    virtual bool IsInterfaceIdle() = 0;
    // The active view may be left (the frame asks it with wParam, lParam).
    virtual bool MayLeaveActiveView(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) = 0;
    // Takes the popup calendar down.
    virtual void DismissCalendar() = 0;
    // The program is the active application: the idle pass refreshes the
    // refund displays only then.
    virtual bool IsAppActive() = 0;
    // Closes the main window without its questions (the forced shutdown).
    virtual void CloseMainWindow() = 0;
    // The frame's active view is of the kind (start-up's status bar and
    // redraw steps ask).
    virtual bool IsViewShowing(ViewKind kind) = 0;
};

// What the application asks of the views of the main window.
class IViews {
public:
    virtual ~IViews() = default;
    // A new view of the kind (the client manager is also the template's
    // first view); null when the program has none.
    virtual platform::ui::View* MakeView(ViewKind kind, QWidget* parent) = 0;
    virtual bool IsViewOf(ViewKind kind, const platform::ui::View& view) = 0;
    // The start question (script, question, flags) for an interview view;
    // any other view ignores it.
    virtual void StartQuestion(platform::ui::View& view, const std::string& script, const std::string& question,
                               int flags) = 0;
    // A navigation request with its form copy (a bookmark, a history
    // entry); flags 0x10 with 2 or 4 move in the history.
    virtual void StartRequest(platform::ui::View& view, const stQuestion& request, int flags)
    {
        StartQuestion(view, request.m_strScript, request.m_strName, flags);
    }
    // Script + "_" + question an interview view shows; "" for any other.
    virtual std::string CurrentQuestion(const platform::ui::View& view) = 0;
    // Shows a form copy in a forms view.
    virtual void ShowForm(platform::ui::View& view, const FormRequest& request) = 0;
    // The copy a forms view shows (zero for any other view).
    virtual FormRec ShownForm(const platform::ui::View&) { return {}; }
    // Reloads the forms tree of a forms view and applies the explorer bar's
    // filter.
    virtual void RefreshFormsTree(platform::ui::View& view) = 0;
    // Makes a form's entry exist in a forms view's tree with its copies
    // refilled (nothing for any other view).
    virtual void SelectFormInTree(platform::ui::View&, const FormRec&) {}
    // Refreshes the step tab images of an interview view.
    virtual void RefreshStepTabs(platform::ui::View& view) = 0;
    // The clients selected in a client manager view.
    virtual std::vector<Tax::PracticeClient> SelectedClients(const platform::ui::View& view) = 0;
    // The interview view's current step (1 to 7); 0 for other views.
    virtual int CurrentStep(const platform::ui::View&) { return 0; }
    // The forms view shows the forms' settings again (background colour).
    virtual void RefreshFormDisplay(platform::ui::View&) {}
};

// The pages and wizards of subsystems still to come that the shared
// commands open.
class IReturnPages {
public:
    virtual ~IReturnPages() = default;
    // The client-return backup and restore wizard is there; without it
    // Backup is disabled and nothing runs.
    virtual bool HasBackupRestoreWizard() = 0;
    // Runs it (true: backup); its end code.
    virtual int RunBackupRestoreWizard(bool backup) = 0;
    // The refund snapshot of a 1040 return.
    virtual void ShowRefundSnapshot() = 0;
    // The tax summary of the other types, with the state's name.
    virtual void ShowTaxSummary(const std::string& stateName) = 0;
    // The donation import page: IDOK or IDCANCEL.
    virtual int ShowDonationImport() = 0;
    // The state-module installation dialog (Install State); its end code.
    virtual int RunStateInstall() = 0;
    // A report in the report view; `noHistory` when a history entry is followed.
    virtual void ShowReport(int reportId, bool noHistory) = 0;
    // A command of the Reports menu, a calculator or assistant of the Tools menu, or the K-1 export.
    virtual void RunReportCommand(int command) = 0;
    // Whether RunReportCommand answers the command where no handler table
    // names it (a report of the reports' catalogue).
    virtual bool IsReportCommand(int /*command*/) { return false; }
    // A report of the practice (no form of the return) in the report dialog, modal.
    virtual void ShowPracticeReport(int reportId) = 0;
};

// The e-file record of the computer a return is worked on.
class IDeviceRecord {
public:
    virtual ~IDeviceRecord() = default;
    // The client's network information from the online service: its JSON
    // answer (QuorinApi::ParseClientIpInfo reads it); empty when unknown.
    virtual std::string NetworkInfo() = 0;
    // The federal module's e-file data takes the device identifier and the
    // network information.
    virtual void RecordDeviceInfo(const std::string& deviceId, const std::string& network) = 0;
};

// What start-up asks of the computer and of subsystems still to come.
class IStartupServices {
public:
    virtual ~IStartupServices() = default;
    // The product feature model (TaxFeatures.txt).
    virtual void LoadProductFeatures() = 0;
    // The model lists the feature for the running edition.
    virtual bool IsFeatureInEdition(const std::string& feature) = 0;
    // Width of the primary screen in pixels.
    virtual int PrimaryScreenWidth() = 0;
    // Shows the splash window (modeless, no parent).
    virtual void ShowSplash() = 0;
    // The program update check (mode 1: the start-up check).
    virtual void CheckForUpdates(int mode) = 0;
    // The system's connected state (usage counter 21).
    virtual bool IsConnected() = 0;
};

// The program's classes behind the application object, handed over whole
// (CTaxApp::Install) and owned by it from then on.
class IProgram {
public:
    virtual ~IProgram() = default;
    virtual ITemplateClasses& TemplateClasses() = 0;
    virtual IMainWindow& MainWindow() = 0;
    virtual IViews& Views() = 0;
    virtual IReturnPages& ReturnPages() = 0;
    virtual IDeviceRecord& DeviceRecord() = 0;
    virtual IStartupServices& StartupServices() = 0;
    // What the setup wizard's master forms review asks of the program; none
    // where the program's classes give no review.
    virtual MasterPrefs::IReviewMasterFormsServices* ReviewMasterForms() { return nullptr; }
    // Whether an import of the program (a row of its imports' list) has the
    // menu command, and that import started; both false where none has it.
    virtual bool HasImportCommand(int /*command*/) { return false; }
    virtual bool RunImportCommand(int /*command*/) { return false; }
    // Whether the menu item of that import's command stands on the open
    // return.
    virtual bool ImportCommandEnabled(int /*command*/) { return true; }
};

}  // namespace TaxApp
