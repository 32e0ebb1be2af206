#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "app/core/AfterFirstPaint.h"
#include "app/core/CHistory.h"
#include "app/core/NavigationHistory.h"
#include "app/core/TaxAppRoles.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/services/AppServices.h"
#include "help/context/HelpContext.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/Application.h"
#include "platform/ui/SingleDocTemplate.h"
#include "platform/ui/View.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/PracticeRecords.h"

class CCalendarWnd;
class PageStyleSheets;
class CTaxModule;
struct FormRec;
struct SiteMapTopic;
class CTaxModuleManager;
class IStateDialogHost;
namespace Tax {
class IPracticeSecurity;
}

namespace platform::ui {
class CmdUI;
}

// The application object: one instance for the whole run (theApp, built with
// the start-up objects). It owns the settings and the shared flags and serves
// the lower layers as their Tax::IAppServices from the moment it is built.
//
// Settings are (section, key, machine flag). The per-user profile is always
// there; the machine store is used only once the registry key and profile
// name are set (start-up sets "Quorin" and "Quorin 2016"). Sections and keys
// compare without regard to case.
//
// It is also the framework's application object: start-up (InitInstance),
// the idle and pre-translation hooks and shutdown (ExitInstance). The return
// document, the main frame and the views live above this library; the
// program hands them in with Install before start-up (TaxAppRoles.h says
// what each part must answer), and start-up refuses to run without them.
class CTaxApp final : public platform::ui::Application, public Tax::IAppServices {
public:
    // The application title, which also names the settings profile.
    static constexpr const char* AppTitle = "Quorin 2016";
    // The program's INI file and its section (module folders, "ShowVideo").
    static constexpr const char* IniFileName = "Quorin16.ini";
    static constexpr const char* IniSection = "Quorin16";
    // The message that stops start-up when no federal module loads.
    static constexpr const char* NoModulesMessage =
        "Unable to open tax module files.\n\nPlease reinstall the program and all state modules.";

    // Return type codes.
    enum ReturnType { kNone = 0, k1040 = 1, k1120S = 2, k1120 = 3, k1065 = 4, k1041 = 5, k990 = 6 };

    CTaxApp();
    ~CTaxApp() override;
    // The frame and its documents destroyed while the Qt application still
    // exists: the program object itself outlives it.
    void ReleaseWindows() { DestroyDocTemplate(); }
    CTaxApp(const CTaxApp&) = delete;
    CTaxApp& operator=(const CTaxApp&) = delete;

    // As the framework does: keeps the key and makes the application title
    // the profile name.
    void SetRegistryKey(const std::string& key);
    const std::string& GetRegistryKey() const { return registryKey; }
    const std::string& GetProfileName() const { return profileName; }

    // Reads the start-up settings into the members: SETTINGS PREPONLINE, forced
    // off unless SETTINGS PREPINITIALIZED is set.
    void ReadStartupSettings();

    // Settings. Reads never fail: a missing value (or, for the machine store,
    // no registry key yet) gives the default. A machine-store integer read of
    // a text value gives the text's raw bytes and terminating zero as a
    // little-endian integer when they fit in four bytes, else the default.
    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue,
                      bool machine = false) override;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue = {}, bool machine = false) override;
    // The framework's form: the text goes to out (and is returned); a null
    // default reads as the empty text.
    std::string& GetProfileString(std::string& out, const std::string& section, const std::string& key,
                                  const char* defaultValue, bool machine = false);
    // True when the value was written.
    bool WriteProfileInt(const std::string& section, const std::string& key, int value,
                         bool machine = false) override;
    bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                            bool machine = false) override;
    // A null value deletes the per-user value (the framework's rule); the
    // machine store needs a value and fails on null.
    bool WriteProfileString(const std::string& section, const std::string& key, const char* value,
                            bool machine = false);
    bool DeleteProfileValue(const std::string& section, const std::string& key) override;

    // The no-prompt (batch) flag: while set, nothing asks the user.
    bool IsNoPromptMode() override;
    void SetBatchOperation(bool on);

    // The practice storage is set up (SETTINGS PREPINITIALIZED).
    bool IsPrepInitialized() override;
    // Posts the command to the main window; nothing without one.
    void PostCommand(int commandId) override;

    // The preparer data lives in online storage.
    bool IsPrepOnline() override;
    // The online session's user name; empty while there is no online session.
    std::string GetPrepUserName() override;

    // Hands the line to the application log writer when one is set.
    void WriteLog(int level, const char* text) override;

    // The weekly backup question after a save, above the main window: IDOK
    // (back up now) or IDCANCEL.
    int ShowBackupReminder() override;

    // --- start-up, hooks and shutdown ---

    // The program's classes: the document template's, the main frame, the
    // views and the later subsystems, owned from here on. Call before
    // start-up; a later call replaces them.
    void Install(std::unique_ptr<TaxApp::IProgram> program);
    // The program's arguments (without the program name): the switch
    // NoUpdateCheck ("/" or "-", exact case) and a return file to open once
    // start-up is done.
    void ParseCommandLine(const std::vector<std::string>& arguments);
    bool HasNoUpdateCheckSwitch() const { return noUpdateCheck; }
    const std::string& GetCommandLineFile() const { return commandLineFile; }

    // Start-up: true lets the message loop run; false ends the program,
    // and the run then ends with a non-zero code.
    // Settings written during start-up reach their files in one write each,
    // once the main window has been drawn (at once when start-up fails).
    bool InitInstance() override;
    bool StartupFailed() const { return startupFailed; }
    // Work that need not hold up the main window's first picture: during
    // start-up it waits for the window's first paint (two seconds at most)
    // and runs right after it; work still waiting when the program ends is
    // dropped.
    void RunAfterFirstPaint(std::function<void()> work);
    bool IsFirstPaintWorkPending() const;
    // The display check: colour depth and screen size of the main window's
    // screen (each size is judged once). True when nothing had to be reported.
    bool CheckDisplay();
    // The same for given figures (bits per pixel, screen size in pixels).
    bool CheckDisplay(int bitsPerPixel, int width, int height);
    // Sends the refund-refresh message to an active main frame, then the
    // framework's idle work.
    bool OnIdle(long count) override;
    // Activity stamps for the online session; F2 and F3 reach the main
    // window while a dialog is open above it.
    bool PreTranslateMessage(QObject* target, QEvent* event) override;
    // Shutdown: override scripts deleted, DATAMGR CLOSED := 1, modules
    // unloaded, the document and its windows closed, the logs stopped.
    // After a failed start-up the answer is kStartupFailedExitCode.
    int ExitInstance() override;
    static constexpr int kStartupFailedExitCode = 1;
    // Opens a return; a file of another installed return type switches the
    // product first. The one road of every open (File > Open, the recent
    // files, the command line, the client manager, a restore): an opened
    // return is offered the way back (OfferWelcomeBack).
    platform::ui::Document* OpenDocumentFile(const std::string& path) override;

    // Renews the online session's activity time (nothing while there is no
    // online session).
    void KeepSessionAlive() { Tax::OnlineSession().RenewActivity(); }

    // --- return types ---

    // The menu and accelerator tables of the program folder's "menus"
    // folder; false (logged) when a file there is faulty or none is there.
    static bool LoadMenuResources();
    // The main menu resource of a return of that type: by edition code 10,
    // then online storage, then the firmwide tier (edition code 6), else the
    // default column. 1040 for an unknown type.
    static int ReturnMenuId(int returnType, bool edition10, bool onlineStorage, bool firmwide);
    static constexpr int kClientManagerMenu = 919;
    static constexpr int kAcceleratorTable = 128;
    // Puts the current type's return menu on the main window, without the
    // developer items.
    void SetReturnMenu();

    // The only way to change the return type: unloads every module, sets the
    // type, loads its federal module and states. True when the federal
    // module loaded.
    bool SwitchProduct(int returnType);
    // The first installed of 1040, 990, 1041, 1065, 1120, 1120S; 0 for none.
    static int FirstInstalledReturnType();
    int GetReturnType() override { return CurrentReturnType(); }
    int CurrentReturnType() const;
    bool Is1040Return() const { return CurrentReturnType() == k1040; }
    bool Is1120SReturn() const { return CurrentReturnType() == k1120S; }
    bool Is1120Return() const { return CurrentReturnType() == k1120; }
    bool Is1065Return() const { return CurrentReturnType() == k1065; }
    bool Is1041Return() const { return CurrentReturnType() == k1041; }
    bool Is990Return() const { return CurrentReturnType() == k990; }
    bool IsBusinessReturn() const { return CurrentReturnType() != kNone && !Is1040Return(); }
    // The current type code as decimal text ("0" for none).
    std::string& GetReturnTypeText(std::string& out) const;
    bool HasGuidance() const;
    // The product's title: the application title and the return type.
    std::string GetProductTitle() const;
    // "<document title> - <product title>", or the product title alone
    // without an active document; also left in `title`.
    std::string& GetWindowTitle(std::string& title) const;

    // --- small operations shared by the commands ---

    // The value of `name` in "name=value&name=value" text (the name is found
    // case-sensitively, first occurrence); empty when the name is missing.
    // Also left in `out`.
    static std::string& GetQueryValue(std::string& out, const std::string& text, const std::string& name);
    // A hexadecimal digit's value in its low four bits ('a'..'f' give 42..47).
    static int HexDigitValue(char digit);
    // The state's two-letter code is in the open return's "States Displayed".
    bool IsStateDisplayed(const std::string& stateCode) const;
    // A state module after the federal one is active in the return.
    bool AnyStateActive() const;
    // More than one module is loaded and every state module is active.
    bool AllStatesActive() const;

    // --- views and the operations the commands share (CTaxAppViews.cpp) ---

    using ViewKind = TaxApp::ViewKind;
    using FormRequest = TaxApp::FormRequest;

    // Makes a view of the kind the main frame's active view. The client
    // manager is kept hidden while another view shows and reused; any other
    // view is destroyed when it is replaced. The navigation bar shows with
    // every view but the client manager, the explorer bar only with reports.
    void SwitchView(ViewKind kind);
    // The same for a view from `makeView` (empty: the client manager).
    void SwitchView(const platform::ui::SingleDocTemplate::ViewFactory& makeView);
    void ShowClientManagerView() { SwitchView(ViewKind::ClientManager); }
    bool IsViewActive(ViewKind kind) const;
    bool IsClientManagerActive() const { return IsViewActive(ViewKind::ClientManager); }
    bool IsInterviewViewActive() const { return IsViewActive(ViewKind::Interview); }
    bool IsFormsViewActive() const { return IsViewActive(ViewKind::Forms); }
    bool IsReportViewActive() const { return IsViewActive(ViewKind::Report); }
    platform::ui::View* GetActiveView() const;
    // Null without a main window.
    platform::ui::Document* GetActiveDocument() const;
    // The clients selected in the client manager when it is the active view,
    // else none; also left in `out`.
    std::vector<Tax::PracticeClient>& GetSelectedClients(std::vector<Tax::PracticeClient>& out) const;

    // The client manager with its menu. Asks to save a modified return once
    // start-up is done; false only when the user cancelled that. A tab flag
    // selects that tab (none: CLIENTMGR LASTPREPCMTAB); without `noHistory`
    // the history gets a client manager entry.
    bool ShowClientManager(bool noHistory = false, bool clientsTab = false, bool reportsTab = false,
                           bool documentsTab = false, bool appointmentsTab = false);
    static constexpr int kClientManagerMenuOnline = 1961;
    static constexpr int kClientManagerMenuEdition10 = 1614;
    static int ClientManagerMenuId(bool edition10, bool onlineStorage);
    // Removes the developer commands from the Help popup (position 7 of a
    // return menu, 4 of a client manager menu).
    void RemoveDeveloperMenuItems(bool returnMenu);
    static const platform::ui::CommandId kDeveloperCommands[10];

    // Backup (true) or restore of client returns from the client manager;
    // the wizard's end code, 0 when it did not run.
    int RunBackupRestoreWizard(bool backup);
    static constexpr int kWizardFinish = 12325;
    // Master forms of a return type (kind: the page) and master information.
    void OpenMasterForms(int returnType, int kind);
    void OpenMasterInformation(int page);
    // The form instructions of a return type: the open return's type as
    // command 148; another type's book without switching the open return's
    // modules (the help memory names the type).
    void ShowFormInstructionsForType(int returnType);
    // The refund snapshot (1040) or the tax summary, from the interview.
    void ShowTaxSummary(const std::string& stateAbbreviation);
    // Back to the interview view.
    void ReturnToInterview();
    // State operations by position among the active modules (the federal
    // module is 1); without a module there Select State runs instead.
    void StateExtension(int position);
    void OpenStateChargeByForm(int position);
    void OpenStateClientLetter(int position);
    // Reloads the forms tree when the forms view is showing.
    void RefreshFormsTree();
    // The help topic "default"; also left in `out`.
    static std::string& GetDefaultHelpTopic(std::string& out);
    // The donation import page: IDOK or IDCANCEL.
    int ShowDonationImport();
    // The import page again, then the donation assistant (command 1051);
    // the command's result, else false.
    bool RunDonationAssistantAgain();

    // The interview view on a question of a script. Nothing (false) when
    // flags has 0x10, 2 or 4, or when no interview view could be shown.
    bool GotoInterviewQuestion(const std::string& script, const std::string& question, int flags = 0);
    // A form copy in the forms view; false when no forms view could be shown.
    bool OpenForm(const FormRequest& request);
    // A form copy in the forms view, counted as opened. Copy number 0 asks
    // for a new copy: free-standing with `createFlags` 0; above 0 linked
    // under a parent, the copy the active view shows (bit 1) or that copy's
    // own parent (bit 2), while the parent holds fewer than its maximum. A
    // form that cannot have another free-standing copy (a supporting form,
    // or the limit reached) opens copy 1 of the return's main form instead.
    // The history entry keeps the flags. False, with the warning "Unable to
    // create and open form <module> <form>", when no copy could be made.
    bool OpenForm(const FormRec& form, bool addToHistory, int createFlags, bool showTree);
    // Back to the last place of the navigation history that still fits the
    // loaded modules: a form copy, a question (the filing step's exit page
    // goes home, an e-file page to the refund step), the client manager. A
    // history recorded with another module at a form's place is dropped.
    void ResumeLastPlace();
    // File > Open: the return, then the welcome-back page or the last place.
    void OnFileOpen() override;

    // --- the open return (CTaxAppViews.cpp) ---

    // Empties the open document into a new return.
    void NewReturn();
    // The document's modified flag and the federal "Modified" mark; the
    // mark's commit result (0 without the federal module or field).
    int SetModified(bool on);
    // Saves a modified return that has a name in its name field, with the
    // notice for a return without a file; run by the frame's auto-save timer.
    void AutoSaveNewReturn();
    // The device identifier and network information for the e-file data.
    void SetReturnDeviceInfo();
    // An empty federal "CreateReturnDeviceID" gets this computer's identifier.
    void SetCreateReturnDeviceID();
    // Federal "CreateReturnDeviceType" := "0".
    void ClearCreateReturnDeviceType();
    // After an open: CLIENTMGR NOWELCOMEBACK 1 takes the user to his last
    // place; else, with more than one entry in the interview's history,
    // SETTINGS SHOWWELCOMEBACK (default 1) chooses the welcome-back page
    // (its "pick up where you left off" button resumes) or the last place.
    // NOWELCOMEBACK is cleared.
    void OfferWelcomeBack();
    void ShowWelcomeBack();

    // The program's document template (the view, question and start-up
    // message after New and Open) over the installed classes; call before
    // start-up. Without it start-up makes the framework's plain template.
    void InstallTaxTemplate();
    // What the template does once a new return was made (`newReturn`) or
    // one opened: for an existing document the preferred view (interview or
    // forms); the start question to an interview view; "AppWelcome"; for an
    // existing document 0x82B to the main window (1 new, 0 opened).
    void ShowReturn(bool newReturn, bool existingDocument);
    // After a failed open: the interview's first question.
    void ShowFailedOpen();

    // The navigation history (until the interview manager keeps it).
    void AddHistory(const CHistory& entry);
    const std::vector<CHistory>& GetHistory() const { return history; }
    int GetHistoryPosition() const { return historyPosition; }

    const platform::ui::MessageMap& GetMessageMap() const override;

    // The backup and restore commands of the File menu (CTaxAppBackup.cpp).
    // The open return to a backup file; a failed copy leaves no piece of one.
    void OnBackupReturn();
    // A backup file to a return file of the user's choice; a return changed
    // after the backup was made is replaced only when the user says so. A
    // restore over the open return opens it again.
    void OnRestoreBackup();
    void OnBackupClientReturns();
    void OnRestoreClientReturns();
    void OnBackupPrepOnline();
    void OnRestorePrepOnline();
    void OnFileBackupPrepLocal();
    void OnFileRestorePrepLocal();
    void OnCopyClientReturns();
    void OnRestoreDeletedClients();
    // The save question of the commands over many files: Yes saves, No drops
    // the modified mark; false when the user cancelled.
    bool AskToSaveModifiedReturn();
    // The current user's local preference file in the client data folder.
    static std::string LocalPreferenceFileName();
    // From the first successful copy of a restore to the end of the command.
    bool IsRestoreInProgress() const { return restoreInProgress != 0; }

    // The View menu's bars and the diagnostics (CTaxAppDiagnostics.cpp).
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
    // Decoded copies of log files beside them.
    void OnDecryptLogFiles();
    // Test items of the program's staff that do nothing.
    void OnStaffTestItem() {}
    // Sends the open return to support (its accelerator only).
    void OnSendReturnToSupport();
    void OnDebugScriptView();
    // The text of the script the question on screen comes from; empty when
    // no script file holds it.
    std::string ScriptTextOnScreen();
    void OnHelpSearch();
    void OnHelpTopics();
    // The application's file picker for return files: every return and
    // backup extension, starting in the client data folder; a name saved
    // with another extension gets the current type's.
    bool DoPromptFileName(std::string& fileName, const std::string& title, bool open) override;
    // The same picker with the caller's dialog flags (FileDialogFlags).
    bool PromptReturnFileName(std::string& fileName, const std::string& title, unsigned int flags, bool open);
    void OnFilePasswordAdd();
    // The Forms command: the forms view of the open return.
    void OnForms();
    void OnFilePasswordChange();
    void OnFilePasswordDelete();
    // Add only for a return without a password; Change and Delete only for
    // a protected one.
    void OnUpdatePasswordAdd(platform::ui::CmdUI& ui);
    void OnUpdatePasswordProtected(platform::ui::CmdUI& ui);
    void OnUpdateBackup(platform::ui::CmdUI& ui);

    // File > Print Return, Print Preview and Print to PDF (CTaxAppPrint.cpp):
    // the open return through the print dialog, the preview, or the dialog
    // set to PDF output. PrintOpenReturn answers the job's result.
    enum class PrintRoad { Dialog, Preview, Pdf };
    bool PrintOpenReturn(PrintRoad road);
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintPdf();
    // File > Custom Print (the print center's custom page; its feature
    // switch off: the feature notice) and File > Print Setup (the print
    // layer's printer selection).
    static constexpr const char* kCustomPrintNotAvailable = "Custom Print (the print center) is not available yet.";
    void OnCustomPrint();
    void OnPrintSetup();
    // One form copy of the open return through the print dialog titled
    // "Print <form title>" (CTaxAppPrintForm.cpp); the job's result.
    bool PrintFormCopy(const FormRec& copy);

    // The Online menu (CTaxAppOnline.cpp).
    // The program update check asked for by the user; the user-initiated
    // flag is clear afterwards however the check ended.
    void OnCheckForUpdates();
    // The state-module installation (edition 10: its download page).
    void OnInstallState();
    // The web page of one of the page commands above, in the user's browser.
    void OnWebPage(platform::ui::CommandId id);

    // The Help menu, the About box and Options (CTaxAppHelp.cpp). Help
    // commands first work out what the user is looking at (the program-help
    // topic, the instructions book and topic, the guidance link), then open
    // that help, or say that this help is not available yet.
    // Help > Form Instructions, one item per return type (1040, 1041, 1065,
    // 1120, 1120S, 990).
    static constexpr platform::ui::CommandId kFormInstructionsItems[6] = {ProgramCommand::FormInstructions1040, ProgramCommand::FormInstructions1041, ProgramCommand::FormInstructions1065, ProgramCommand::FormInstructions1120, ProgramCommand::FormInstructions1120S, ProgramCommand::FormInstructions990};
    static int ReturnTypeOfInstructionsItem(platform::ui::CommandId id);
    std::string GetProgramHelpTopic();
    std::string GetGuidanceLink();
    void GetInstructionsContext(std::string& book, std::string& topic);
    // What the help commands remembered last.
    const HelpContext::HelpMemory& GetHelpMemory() const { return helpMemory; }
    // The help window on the program's topics, at the remembered topic's
    // page when there is one.
    void ShowProgramHelp();
    void OnProgramHelp();
    void OnTaxGlossary();
    void OnSpanishGlossary();
    void OnGuidanceHelp();
    void OnHelpPage(platform::ui::CommandId id);
    void OnSupportHelp();
    void OnFormInstructionsItem(platform::ui::CommandId id);
    // Command 148 (F2) wherever no view takes it: the instructions of what
    // is on screen.
    void OnFormInstructions();
    // Opens the remembered instructions (counted in the open return).
    void OpenInstructions();
    void OnUpdateFormInstructionsItem(platform::ui::CmdUI& ui);
    void OnAbout();
    void OnOptions();
    // Options changed the interview size: the page files are written again
    // at the new size and the interview view lays itself out and shows its
    // page again.
    void ApplyInterviewSize(int size);

    // The navigation history and the bookmarks (CTaxAppHistory.cpp): Go
    // Back and Go Forward reopen the entry before or after the history
    // position; the bookmark dialog follows a bookmark in the interview.
    void OnGoBack();
    void OnBackOutOfInterview();
    void OnGoForward();
    // Home: the home question, unless it is on screen already. Questions
    // and Answers and History: back to the interview from another view
    // (History also has the views refreshed).
    void OnGoHome();
    void OnQuestionsAndAnswers();
    void OnViewHistory();
    // False when nothing was reopened (no usable entry that way, or Back
    // refused by the page on screen).
    bool MoveInHistory(bool forward);
    // Enabling: Back while the position is not the first entry, Forward
    // while a later entry can be reached, History while there is any.
    void OnUpdateGoBack(platform::ui::CmdUI& ui);
    void OnUpdateGoForward(platform::ui::CmdUI& ui);
    void OnUpdateViewHistory(platform::ui::CmdUI& ui);
    // The forms view on the newest form of the history that can be opened,
    // else on the return's main form.
    void OpenFormsView();
    // The places outside the interview go into the interview manager's
    // list too, the one Go Back and Go Forward walk: a form copy opened,
    // the client manager, a report.
    void RecordFormInHistory(const FormRequest& request);
    void RecordPlaceInHistory(const CHistory& entry);
    void OnViewBookmarks();
    // Return > Topic List: the site map and the Q&A search (CTaxAppTopics.cpp).
    void OnTopicList();
    // What opening a site-map topic or picking a search term sets in the
    // return before the question is shown (or the topic's command runs).
    void OpenSiteMapTopic(const SiteMapTopic& topic, const std::string& target);
    void OpenQnaSearchTarget(const std::string& target);
    // A question request in the interview view with the view's load flags
    // (0x10 | 2 back, 0x10 | 4 forward, 0x10 | 1 a bookmark).
    void NavigateInterview(const stQuestion& request, int flags);
    // From a form window: the interview question that reviews the request's
    // form (the page button "ReviewFormFromForm" with script "_" question).
    void ReviewFormFromForm(const stQuestion& request);

    // The filing commands of the Return menu (CTaxAppEfile.cpp).
    // The state e-file: the entry committed, then the e-file step of the
    // interview; a return without states says so.
    void OnFileStateElectronically();
    // The E-File Center dialog is not part of this program yet: the user is
    // told so.
    void OnEfileCenter();
    // The client manager on its reports tab, from a return's view.
    void OnClientEfileStatuses();
    // A return without states says so; else the state e-file web page.
    void OnStateEfileLink();
    // "EFAlerted" and "PiggyBackN" set, then the e-file step of the interview.
    void OnFileElectronically();
    void OnFilePaper();
    // The status web page of the return type.
    void OnCheckEfileStatusOnline();
    // Asks the status lookup (service 51) and shows its page.
    void OnCheckEfileStatus();
    // The status lookup's request body for the open return.
    static std::string EfileStatusRequestBody(const std::string& ssn, const std::string& zip,
                                              const std::string& lastName, int returnType);

    // --- the Return menu's steps, reviews, amended return, extension and
    // states (CTaxAppReturn.cpp) ---

    // The steps of the interview: each step's command goes to its question.
    void OnReturnStep(platform::ui::CommandId id);
    // The step command's question ("Step1" ...); empty for another id.
    static std::string ReturnStepQuestion(platform::ui::CommandId id, bool businessReturn);
    void OnAlerts();
    void OnRunAlerts();
    void OnAmendedQa();
    void OnAmendedQaIndividual();
    void OnAmendedForm();
    void OnFederalExtension();
    void OnExtensionForm();
    void OnExtensionOption();
    void OnCityExtension();
    void OnPowerOfAttorney();
    // Return > State.
    // Select State: the state dialog while state modules are loaded, else
    // the no-state notice. Reset State Data likewise.
    void OnSelectState();
    void OnResetStateData();
    void OnStateAlerts();
    void OnStateForms();
    void OnStateQa();
    // The paper-filing question of the active state at the position (the
    // federal module is 1); Select State when there is none.
    void OnStatePaperFiling(int position);
    // The City and State extension and the File Paper sub-menus list the
    // active states (City: New York only).
    void OnUpdateStateSubMenu(platform::ui::CmdUI& ui);
    // The state offer. autoAttach nonzero: the practice's preferred states
    // are attached, or the user chooses in Select State(s). autoAttach 0: the
    // no-state notice, unless the client lives in a state without income
    // tax and showAlways is 0; never on an exempt organisation's return.
    void DisplayNoStateDlg(int autoAttach, int showAlways);
    // The client state codes for which the notice stays away by default.
    static bool IsNoIncomeTaxState(const std::string& code);
    // Attaches the return's pending auto-attach states, else offers Select
    // State(s) once for the first loaded state not offered yet.
    void AddStates();
    // The preparer's auto-attach preference applied to a new client return.
    void OnAutoAttachStates();
    // Select State(s) (newState: the instruction tells of a new state): its
    // end id; on OK the forms tree and the views follow.
    int RunAddStatesDialog(bool newState);
    // What the state dialogs ask of the program (not owned; null: answers
    // for a program without views).
    void SetStateDialogHost(IStateDialogHost* host) { stateDialogHost = host; }
    // The feature notice for a switched-off feature: true while the feature
    // is on.
    bool FeatureAvailable(const char* feature);
    // The prior year's return of the same type imported into the open
    // return (cleared first when asked); its password is asked when it has
    // one. 1 imported; 0 refused, with the reason shown.
    int ImportPriorYearReturn(const std::string& path, bool clearFirst);
    // File > Import > the prior year's return: the interview's
    // import question; in the preparer edition the frame hands the command
    // to the client manager first, which starts a new client return.
    void OnImportPriorYearCommand();
    // The import question's button: the user picks the prior year's return
    // or backup of the current type; it is imported into the open return
    // (cleared first, after asking when it holds entries) and an individual
    // return goes on to the personal information. Cancel changes nothing.
    void ImportPriorYearReturn();
    // The picker of the prior year's return: false when cancelled.
    bool SelectPriorYearReturn(std::string& path);

    // --- navigation history of the open return ---

    // Drops earlier years' history keys and, after a clean end of the last
    // run (DATAMGR CLOSED) with SETTINGS LOADHISTORY on, restores the stored
    // history. True: a missing or damaged history is not a failure to open.
    bool LoadNavigationHistory();
    // 1 when the stored history was read into the history list, else 0.
    int LoadHistoryArray();
    // The program's one popup calendar, made on first use; every window with
    // date fields shows, moves and dismisses it.
    CCalendarWnd& GetCalendar();

    // A new or other return starts without the last one's history (the
    // interview manager's history and visited questions go too).
    void FreeNavigationHistory();
    // Writes the interview's question history into the return's store
    // ("AppP16PtrArray"), the record LoadHistoryArray reads.
    void SaveNavigationHistory();
    // The interview requests restored from the return; the interview
    // manager's history list holds them too.
    const std::vector<stQuestion>& GetNavigationHistory() const { return navigationHistory; }

private:
    // Copy 1 of the state module's form named by its name and the suffix;
    // Select State when no module is active at the position.
    void OpenStateForm(int position, const char* formSuffix, bool addHistory);
    std::vector<stQuestion> navigationHistory;
    IStateDialogHost* stateDialogHost = nullptr;
    IStateDialogHost& StateDialogHost();
    void UpdateViewsForStates();
    // The practice's preference cache was filled at sign-in; it is written
    // back when the program ends.
    bool preferenceCacheLoaded = false;
    std::unique_ptr<CCalendarWnd> calendar;
    HelpContext::HelpMemory helpMemory;
    // Fills the remembered help context; false when the help index or search
    // dialog is in front (the command then does nothing).
    bool RememberHelpContext(const std::string& instructionsTopic);
    bool RunStartup();
    // Ends the batch of start-up's settings writes: they go to disk now.
    void EndStartupSettings();
    std::unique_ptr<platform::SettingsStore::Batch> startupUserSettings;
    std::unique_ptr<platform::SettingsStore::Batch> startupMachineSettings;
    std::unique_ptr<AfterFirstPaint> afterFirstPaint;
    // What the program's own HTML renderer asks of the program.
    std::unique_ptr<class ProgramRendererServices> rendererServices;
    // The interview debug flag the script view clears when it closes.
    int interviewDebug = 0;
    // Start-up has just loaded the modules of its return type and nothing
    // has switched since: its first return may use them as they are.
    bool startupModulesFresh = false;
    void InstallReturnFileServices();
    bool MachineStoreNamed() const;
    // The return files' MIME types and desktop entries in the user's XDG
    // data folder, for the installed return types.
    void RegisterReturnFileTypes();
    void WriteModuleFolders();
    void UpdateFrameTitle();
    void DeleteOverrideScripts();

    // Services in place before this object installed itself; put back when
    // it goes.
    Tax::IAppServices* previousServices;
    std::string registryKey;
    std::string profileName;
    std::atomic<int> noPromptMode{0};
    int prepOnline = 0;
    int prepInitialized = 0;

    std::unique_ptr<TaxApp::IProgram> program;
    // The installed program's parts; a use before Install is a programming
    // error and ends the run.
    TaxApp::IProgram& Program() const;
    TaxApp::IMainWindow& MainWindow() const { return Program().MainWindow(); }
    TaxApp::IViews& Views() const { return Program().Views(); }
    TaxApp::IReturnPages& Pages() const { return Program().ReturnPages(); }
    TaxApp::IStartupServices& StartupServices() const { return Program().StartupServices(); }
    // The template's classes, asked each time a document, frame or first
    // view is made.
    platform::ui::SingleDocTemplate::DocumentFactory DocumentFactory();
    platform::ui::SingleDocTemplate::FrameFactory FrameFactory();
    platform::ui::SingleDocTemplate::ViewFactory ViewFactoryOf(ViewKind kind);
    // The client manager while another view shows.
    QPointer<platform::ui::View> cachedClientManager;
    std::vector<CHistory> history;
    int historyPosition = -1;
    void SwitchViewTo(const platform::ui::SingleDocTemplate::ViewFactory& makeView, bool toClientManager,
                      bool toReport);
    bool SwitchProductKeepingModules(int returnType);
    platform::ui::View* InterviewViewForRequest();
    void SetBookkeepingText(CTaxModule* module, const char* field, const std::string& text);
    std::string commandLineFile;
    bool noUpdateCheck = false;
    bool startupFailed = false;

public:
    // Members read at start-up (SETTINGS, FORMSTREE).
    int autoSave = 1;
    int autoBackup = 1;
    int calendarEnabled = 0;
    int formBackgroundColor = 0x02FFFFFF;
    int showFormsTree = 1;
    int formZoomLevel = 2;
    int useMarkOfTheWeb = 0;
    int clientManagerActivity[4] = {0, 0, 0, 0};
    int updateCheckAtStart = 0;
    int shutdownRequested = 0;
    int suppressFormInit = 1;
    std::string programFileName;

    // --- start-up steps, practice storage and client returns ---
    // (CTaxAppStartup.cpp and CTaxAppPrep.cpp)
public:
    // The practice's local security (firm preferences and users) for the
    // program sign-in; not owned. Without it nothing has to be typed.
    void SetPracticeSecurity(Tax::IPracticeSecurity* security) { practiceSecurity = security; }

    // Opens the practice storage: sign-in, firm data, the program password,
    // the preference cache. True on success; on failure with
    // `resetOnFailure` the storage counts as not set up again.
    bool InitializePrep(bool resetOnFailure);
    // The program sign-in of a practice kept on this computer: true when the
    // dialog ended with OK and the user was accepted.
    bool ConfirmProgramPassword();
    // SETTINGS PREPONLINE; an initialised storage is set up again at the
    // next start instead.
    void SetPrepOnline(bool on);
    bool IsPrepOfflineMode() const { return offlineMode != 0; }
    bool HasMasterData() const { return masterDataPresent != 0; }
    const std::string& GetProgramUser() const { return programUser; }
    bool IsShutdownRequested() const { return shutdownRequested != 0; }
    // The forced shutdown: marks the run as ending (also before there is a
    // main window), then the main window closes without its questions.
    void ShutDownApplication();
    // The plain close of a main window that knows no forced shutdown of its
    // own: ends the modal popups and posts the close to the main window.
    void PostMainWindowClose();

    // Usage counter 22 on this system: the record's codes name Windows
    // releases only, so every other system gives 0.
    static int SystemVersionCode();
    // A network interface other than the loopback is up.
    static bool HasNetworkInterfaceUp();
    // Width of the primary screen as the display reports it; 0 without one.
    static int DisplayPrimaryScreenWidth();
    // The first-start placement of the main window on a wide screen: x
    // centred, y 10, 1300 x 975. Screens narrower than 1600 are not wide.
    static bool IsWideScreen(int screenWidth) { return screenWidth >= 1600; }
    static constexpr int kFirstStartWidth = 1300;
    static constexpr int kFirstStartHeight = 975;
    // Removes the attachment temporary files listed under ATTACHMENTS
    // DELETEFILES_0 to DELETEFILES_49; a value goes once its file is gone.
    void DeleteAttachmentTempFiles();
    // Temporaries of saves killed in an earlier run, in the program's folders.
    void RemoveStaleTemporaries();

    // Opens a client return of the practice, checking it out first when it
    // is kept online. False when the check-out or the open failed (a
    // check-out made here is undone).
    bool PrepOpenDocument(const std::string& path);
    // Shows the open return in the preparer's preferred view: the Home
    // command (interview) or the Forms command.
    void PrepEnterReturn();
    // The warning on leaving with returns still checked out; false when the
    // user stays.
    bool PrepWarnCheckedOutClients();
    // "Exiting Quorin now will leave <count> return(s) checked out. ..."
    static std::string CheckedOutWarningText(int count);
    // Checks a client return back in as it closes; false only when a needed
    // check-in failed.
    bool OnPrepCloseReturn(const std::string& path);

    // The practice's data in the open return (CTaxAppPrepData.cpp). The firm
    // preferences, the preparer's details (preparer -1: the current one) and
    // his cover-sheet options go into the federal module's named fields;
    // `contact` also makes them the new client's own phone and e-mail. True
    // when the return now names the preparer under PREPKEY (false when his
    // record could not be read); what cannot be read is left as it was.
    bool TransferPrepData(int preparerId, bool contact);
    // Transfers again from the preparer PREPKEY names, else from the current
    // one (a return without the key gets it; an empty key changes nothing).
    // True when the named preparer was found.
    bool UpdatePrepData();
    // The preparer edition's new client return (New, Add Client) starts with
    // the current preparer's data, his contact details as the client's too;
    // that alone does not mark it modified. Nothing in another edition.
    void PrepNewReturn();
    // The preparer edition's opened return takes its preparer's data again.
    void PrepReturnOpened();
    // Form encoding: "+" a blank, "%" and two hexadecimal digits that byte;
    // anything else, also a "%" without two digits after it, stays.
    static std::string UrlDecode(const std::string& text);
    // The history entry at the index holds the form copy; it is captioned
    // "<module title> <form title>" when the copy exists.
    void SetHistoryForm(int index, const FormRec& formRec);

    int forcedClose = 0;
    int userInitiatedUpdate = 0;
    int toolbarShown = 1;
    int statusBarShown = 1;
    int guidanceEnabled = 0;
    int taxSummaryOpen = 0;
    int interviewResize = 100;
    // The shared style sheets and scripts of the pages, written at start-up
    // for the interview scale and kept until the application ends.
    void WritePageStyleSheets();
    const PageStyleSheets* GetPageStyleSheets() const { return pageStyleSheets.get(); }
    int wideScreen = 0;
    int restoreInProgress = 0;
    unsigned char clientDataLogsEnabled = 0;
    unsigned char clientDataLogsRead = 0;

private:
    std::unique_ptr<PageStyleSheets> pageStyleSheets;
    void LoadStartupFeatures();
    void ChooseShowCommand();
    bool OpenPracticeStorage();
    void ShowSplashAndHideMainWindow();
    void ApplyBarSettings();
    void PlaceMainWindowOnFirstStart();
    void ApplyStatusBarSetting();
    void RedrawMainWindow();
    void RunStartupUpdateCheck();
    void RecordStartupStats();

    Tax::IPracticeSecurity* practiceSecurity = nullptr;
    int offlineMode = 0;
    int masterDataPresent = 0;
    std::string programUser;
};

// The application object, built right after the application callback object
// (StartupObjects.cpp).
extern CTaxApp theApp;
