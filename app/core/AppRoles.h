// What the rest of the program asks of the application object's roles. The
// main frame's, the document's and the pages' answers (ProgramFrameServices,
// ProgramDocumentServices, ProgramAppServices …) and the tests reach a role
// through the application's accessor for it (CTaxApp::History() …), the
// roles among themselves through the roles' directory they are built with
// (TaxApp::IRoleDirectory, RoleContext.h); both hand out only these
// interfaces. Each role
// is a class of its own (AppHistory …) that also handles its own menu
// commands; a role that only the application's command routing reaches
// (the Return menu's steps, the topic list, the bars and diagnostics) has no
// interface here.
#pragma once

#include <string>
#include <vector>

#include "app/core/CHistory.h"
#include "app/core/TaxAppRoles.h"
#include "help/context/HelpContext.h"
#include "interview/scripts/Question.h"
#include "modules/interface/FormRec.h"
#include "platform/ui/SingleDocTemplate.h"
#include "practice/services/PracticeRecords.h"

class CTaxModule;
class CCalendarWnd;
class IStateDialogHost;
class PrepApiClient;
class PageStyleSheets;
namespace platform::ui {
class View;
}
namespace Tax {
class IPracticeSecurity;
}

namespace TaxApp {

// The navigation history of the open return (AppHistory): what the
// return keeps of it, the places Go Back, Go Forward and Home lead to, and
// the way back to the last place.
class IHistoryRole {
public:
    virtual ~IHistoryRole() = default;
    // Drops earlier years' history keys and, after a clean end of the last
    // run (DATAMGR CLOSED) with SETTINGS LOADHISTORY on, restores the stored
    // history. True: a missing or damaged history is not a failure to open.
    virtual bool LoadNavigationHistory() = 0;
    // 1 when the stored history was read into the history list, else 0.
    virtual int LoadHistoryArray() = 0;
    // Writes the interview's question history into the return's store
    // ("AppP16PtrArray"), the record LoadHistoryArray reads.
    virtual void SaveNavigationHistory() = 0;
    // A new or other return starts without the last one's history (the
    // interview manager's history and visited questions go too).
    virtual void FreeNavigationHistory() = 0;
    // The interview requests restored from the return; the interview
    // manager's history list holds them too.
    virtual const std::vector<stQuestion>& GetNavigationHistory() const = 0;
    // The places outside the interview (a form copy, the client manager, a
    // report); the client manager and reports go into the interview
    // manager's list too, the one Go Back and Go Forward walk.
    virtual void AddHistory(const CHistory& entry) = 0;
    virtual const std::vector<CHistory>& GetHistory() const = 0;
    virtual int GetHistoryPosition() const = 0;
    // A form copy opened goes into the interview manager's list.
    virtual void RecordFormInHistory(const FormRequest& request) = 0;
    // The history entry at the index holds the form copy; it is captioned
    // "<module title> <form title>" when the copy exists.
    virtual void SetHistoryForm(int index, const FormRec& formRec) = 0;
    // False when nothing was reopened (no usable entry that way, or Back
    // refused by the page on screen).
    virtual bool MoveInHistory(bool forward) = 0;
    // Back to the last place of the navigation history that still fits the
    // loaded modules: a form copy, a question (the filing step's exit page
    // goes home, an e-file page to the refund step), the client manager. A
    // history recorded with another module at a form's place is dropped.
    virtual void ResumeLastPlace() = 0;
    // Back to the interview view: the newest question of the history that
    // can still be shown, else the home question.
    virtual void ReturnToInterview() = 0;
    // The forms view on the newest form of the history that can be opened,
    // else on the return's main form.
    virtual void OpenFormsView() = 0;
};

// The tab the client manager shows; Last: the one it showed last
// (CLIENTMGR LASTPREPCMTAB).
enum class ClientManagerTab { Last = -1, Clients = 0, Appointments = 1, Reports = 2, Documents = 3 };

// The views of the main window and the operations the commands share
// (AppViews): the one view switch, the menus that go with the views, a
// question in the interview view, a form copy in the forms view.
class IViewsRole {
public:
    virtual ~IViewsRole() = default;
    // Makes a view of the kind the main frame's active view. The client
    // manager is kept hidden while another view shows and reused; any other
    // view is destroyed when it is replaced. The navigation bar shows with
    // every view but the client manager, the explorer bar only with reports.
    virtual void SwitchView(ViewKind kind) = 0;
    // The same for a view from `makeView` (empty: the client manager).
    virtual void SwitchView(const platform::ui::SingleDocTemplate::ViewFactory& makeView) = 0;
    virtual bool IsViewActive(ViewKind kind) const = 0;
    bool IsClientManagerActive() const { return IsViewActive(ViewKind::ClientManager); }
    bool IsInterviewViewActive() const { return IsViewActive(ViewKind::Interview); }
    bool IsFormsViewActive() const { return IsViewActive(ViewKind::Forms); }
    bool IsReportViewActive() const { return IsViewActive(ViewKind::Report); }
    // Null without a main window.
    virtual platform::ui::View* GetActiveView() const = 0;
    // The clients selected in the client manager when it is the active view,
    // else none.
    virtual std::vector<Tax::PracticeClient> GetSelectedClients() const = 0;
    // The client manager with its menu. Commits the field being typed, then
    // asks to save a modified return; false when the entry was refused or
    // the user cancelled. Without `noHistory` the history gets a client
    // manager entry.
    virtual bool ShowClientManager(bool noHistory = false, ClientManagerTab tab = ClientManagerTab::Last) = 0;
    // Puts the current type's return menu on the main window, without the
    // developer items.
    virtual void SetReturnMenu() = 0;
    // The interview view on a question of a script. Nothing (false) when
    // flags has 0x10, 2 or 4, or when no interview view could be shown.
    virtual bool GotoInterviewQuestion(const std::string& script, const std::string& question, int flags = 0) = 0;
    // The question a menu command leads to (flags 1), or a notice when the
    // program's scripts do not hold it yet: no command passes over in
    // silence.
    virtual void GotoMenuQuestion(const std::string& script, const std::string& question) = 0;
    // A question request in the interview view with the view's load flags
    // (0x10 | 2 back, 0x10 | 4 forward, 0x10 | 1 a bookmark).
    virtual void NavigateInterview(const stQuestion& request, int flags) = 0;
    // The interview view, made active when another view shows; null when
    // none could be shown.
    virtual platform::ui::View* InterviewViewForRequest() = 0;
    // From a form window: the interview question that reviews the request's
    // form (the page button "ReviewFormFromForm" with script "_" question).
    virtual void ReviewFormFromForm(const stQuestion& request) = 0;
    // A form copy in the forms view; false when no forms view could be shown.
    virtual bool OpenForm(const FormRequest& request) = 0;
    // A form copy in the forms view, counted as opened. Copy number 0 asks
    // for a new copy: free-standing with `createFlags` 0; above 0 linked
    // under a parent, the copy the active view shows (bit 1) or that copy's
    // own parent (bit 2), while the parent holds fewer than its maximum. A
    // form that cannot have another free-standing copy (a supporting form,
    // or the limit reached) opens copy 1 of the return's main form instead.
    // The history entry keeps the flags. False, with the warning "Unable to
    // create and open form <module> <form>", when no copy could be made.
    virtual bool OpenForm(const FormRec& form, bool addToHistory, int createFlags, bool showTree) = 0;
    // Reloads the forms tree when the forms view is showing.
    virtual void RefreshFormsTree() = 0;
    // When the forms view is showing: makes the entries of the federal forms
    // named exist in its tree with their copies refilled, in that order,
    // leaving the rest of the tree as the user had it (forms the module
    // lacks are passed over).
    virtual void ReselectFederalForms(const std::vector<std::string>& formNames) = 0;
    // The refund snapshot (1040) or the tax summary, from the interview.
    virtual void ShowTaxSummary(const std::string& stateAbbreviation) = 0;
    // The donation import page: IDOK or IDCANCEL.
    virtual int ShowDonationImport() = 0;
    // The import page again, then the donation assistant (command 1051);
    // the command's result, else false.
    virtual bool RunDonationAssistantAgain() = 0;
    // The program's one popup calendar, made on first use; every window with
    // date fields shows, moves and dismisses it.
    virtual CCalendarWnd& GetCalendar() = 0;
};

// The e-file record of the open return (AppEfile); its commands are the
// Return menu's filing commands.
class IEfileRole {
public:
    virtual ~IEfileRole() = default;
    // The device identifier and network information for the e-file data.
    virtual void SetReturnDeviceInfo() = 0;
    // An empty federal "CreateReturnDeviceID" gets this computer's identifier.
    virtual void SetCreateReturnDeviceID() = 0;
    // Federal "CreateReturnDeviceType" := "0".
    virtual void ClearCreateReturnDeviceType() = 0;
};

// How the open return is printed: through the print dialog, the preview, or
// the dialog set to PDF output.
enum class PrintRoad { Dialog, Preview, Pdf };

// Printing the open return and its form copies (AppPrinting).
class IPrintRole {
public:
    virtual ~IPrintRole() = default;
    // The job's result.
    virtual bool PrintOpenReturn(PrintRoad road) = 0;
    // One form copy of the open return through the print dialog titled
    // "Print <form title>"; the job's result.
    virtual bool PrintFormCopy(const FormRec& copy) = 0;
    // One form copy of the open return straight into the print preview.
    virtual bool PreviewFormCopy(const FormRec& copy) = 0;
    // The print center on a page (0 home, 1 to 10 a settings page) for a
    // print return type (0 ordinary, 1 save as PDF, 2/3 federal/state only,
    // 4/5 federal/state e-file copy, 6 e-file K-1 copies); 0 when it did not
    // open. Labels pass their label type and the estimate-only choice.
    virtual int ShowPrintCenter(int page, int returnType, CTaxModule* stateModule = nullptr, int labelType = 0,
                                bool estimateOnly = false) = 0;
};

// The help of what is on screen, the interview size and the pages' style
// sheets (AppHelp).
class IHelpRole {
public:
    virtual ~IHelpRole() = default;
    // The form instructions of a return type: the open return's type as
    // command 148; another type's book without switching the open return's
    // modules (the help memory names the type).
    virtual void ShowFormInstructionsForType(int returnType) = 0;
    // A dialog's Help button: the program help at the dialog's own topic
    // ("Tools Center"), whatever window is in front.
    virtual void ShowProgramHelpAt(const std::string& topic) = 0;
    // What the help commands remembered last.
    virtual const HelpContext::HelpMemory& GetHelpMemory() const = 0;
    // The shared style sheets and scripts of the pages, written at start-up
    // for the interview scale and kept until the application ends.
    virtual void WritePageStyleSheets() = 0;
    virtual const PageStyleSheets* GetPageStyleSheets() const = 0;
    // Options changed the interview size: the page files are written again
    // at the new size and the interview view lays itself out and shows its
    // page again.
    virtual void ApplyInterviewSize(int size) = 0;
};

// The backup and restore of returns and the preparer's information, and the
// return's password (AppBackup).
class IBackupRole {
public:
    virtual ~IBackupRole() = default;
    // From the first successful copy of a restore to the end of the command.
    virtual bool IsRestoreInProgress() const = 0;
    // Backup (true) or restore of client returns from the client manager;
    // the wizard's end code, 0 when it did not run.
    virtual int RunBackupRestoreWizard(bool backup) = 0;
};

// The return's states (AppStates): the state offer, the per-state menu
// items and the Return menu's state commands.
class IStatesRole {
public:
    virtual ~IStatesRole() = default;
    // What the state dialogs ask of the program (not owned; null: answers
    // for a program without views).
    virtual void SetStateDialogHost(IStateDialogHost* host) = 0;
    // The state offer. autoAttach nonzero: the practice's preferred states
    // are attached, or the user chooses in Select State(s). autoAttach 0: the
    // no-state notice, unless the client lives in a state without income
    // tax and showAlways is 0; never on an exempt organisation's return.
    virtual void DisplayNoStateDlg(int autoAttach, int showAlways) = 0;
    // Attaches the return's pending auto-attach states, else offers Select
    // State(s) once for the first loaded state not offered yet.
    virtual void AddStates() = 0;
    // The preparer's auto-attach preference applied to a new client return.
    virtual void AutoAttachStates() = 0;
    // Select State(s) (newState: the instruction tells of a new state): its
    // end id; on OK the forms tree and the views follow.
    virtual int RunAddStatesDialog(bool newState) = 0;
    // The views follow a change of the return's states.
    virtual void UpdateViewsForStates() = 0;
    // State operations by position among the active modules (the federal
    // module is 1); without a module there Select State runs instead.
    virtual void StateExtension(int position) = 0;
    virtual void OpenStateChargeByForm(int position) = 0;
    virtual void OpenStateClientLetter(int position) = 0;
    // The paper-filing question of the active state at the position.
    virtual void StatePaperFiling(int position) = 0;
    // The state's two-letter code is in the open return's "States Displayed".
    virtual bool IsStateDisplayed(const std::string& stateCode) const = 0;
    // A state module after the federal one is active in the return.
    virtual bool AnyStateActive() const = 0;
    // More than one module is loaded and every state module is active.
    virtual bool AllStatesActive() const = 0;
};

// The preparer's practice: the storage and its sign-in, the client returns
// and the practice's data in them, the master forms (AppPractice).
class IPrepRole {
public:
    virtual ~IPrepRole() = default;
    // The practice's local security (firm preferences and users) for the
    // program sign-in; not owned. Without it nothing has to be typed.
    virtual void SetPracticeSecurity(Tax::IPracticeSecurity* security) = 0;
    // The online practice session, made on first use and kept for the
    // run; the online stores reach it once the practice opens online.
    virtual PrepApiClient& GetPrepApiClient() = 0;
    // The storage's flags as start-up reads them: SETTINGS PREPONLINE,
    // forced off unless SETTINGS PREPINITIALIZED is set.
    virtual void ReadStorageSettings() = 0;
    // The storage is set up (SETTINGS PREPINITIALIZED); setting the flag
    // writes the setting.
    virtual bool IsStorageInitialized() const = 0;
    virtual void SetStorageInitialized(bool on) = 0;
    // The preparer data lives in online storage. Setting it writes SETTINGS
    // PREPONLINE; an initialised storage is set up again at the next start
    // instead.
    virtual bool IsStorageOnline() const = 0;
    virtual void SetStorageOnline(bool on) = 0;
    // Start-up's step: the storage opened when it is set up, else chosen
    // and set up first; a failure shuts the program down. False then.
    virtual bool OpenPracticeStorage() = 0;
    // Opens the practice storage: sign-in, firm data, the program password,
    // the preference cache. True on success; on failure with
    // `resetOnFailure` the storage counts as not set up again.
    virtual bool InitializePrep(bool resetOnFailure) = 0;
    // The program sign-in of a practice kept on this computer: true when the
    // dialog ended with OK and the user was accepted.
    virtual bool ConfirmProgramPassword() = 0;
    virtual bool IsPrepOfflineMode() const = 0;
    virtual bool HasMasterData() const = 0;
    virtual const std::string& GetProgramUser() const = 0;
    // The end of the run: the preference cache filled at sign-in goes back
    // to its store unless only an online session (`session`: there is one)
    // could take it.
    virtual void SavePreferenceCache(bool session) = 0;
    // Opens a client return of the practice, checking it out first when it
    // is kept online. False when the check-out or the open failed (a
    // check-out made here is undone).
    virtual bool PrepOpenDocument(const std::string& path) = 0;
    // Shows the open return in the preparer's preferred view: the Home
    // command (interview) or the Forms command.
    virtual void PrepEnterReturn() = 0;
    // The warning on leaving with returns still checked out; false when the
    // user stays.
    virtual bool PrepWarnCheckedOutClients() = 0;
    // Checks a client return back in as it closes; false only when a needed
    // check-in failed.
    virtual bool OnPrepCloseReturn(const std::string& path) = 0;
    // The firm preferences, the preparer's details (preparer -1: the current
    // one) and his cover-sheet options go into the federal module's named
    // fields; `contact` also makes them the new client's own phone and
    // e-mail. True when the return now names the preparer under PREPKEY
    // (false when his record could not be read); what cannot be read is
    // left as it was.
    virtual bool TransferPrepData(int preparerId, bool contact) = 0;
    // Transfers again from the preparer PREPKEY names, else from the current
    // one (a return without the key gets it; an empty key changes nothing).
    // True when the named preparer was found.
    virtual bool UpdatePrepData() = 0;
    // The preparer edition's new client return (New, Add Client) starts with
    // the current preparer's data, his contact details as the client's too;
    // that alone does not mark it modified. Nothing in another edition.
    virtual void PrepNewReturn() = 0;
    // The preparer edition's opened return takes its preparer's data again.
    virtual void PrepReturnOpened() = 0;
    // Master forms of a return type (kind: the page) and master information.
    virtual void OpenMasterForms(int returnType, int kind) = 0;
    virtual void OpenMasterInformation(int page) = 0;
};

// The Online menu (AppOnline): the update check and the feature notice
// that offers it.
class IOnlineRole {
public:
    virtual ~IOnlineRole() = default;
    // The program update check asked for by the user; the user-initiated
    // flag is clear afterwards however the check ended.
    virtual void CheckForUpdates() = 0;
    // The start-up update check of a later start, when the settings and the
    // user's rights allow it.
    virtual void RunStartupUpdateCheck() = 0;
    // The check under way was asked for by the user: only then is its
    // outcome reported.
    virtual bool IsUserInitiatedUpdate() const = 0;
    virtual void SetUserInitiatedUpdate(bool on) = 0;
    // The feature notice for a switched-off feature: true while the feature
    // is on.
    virtual bool FeatureAvailable(const char* feature) = 0;
};

}  // namespace TaxApp
