#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/AppSettings.h"
#include "app/core/AppRoles.h"
#include "app/core/ProgramArguments.h"
#include "app/core/RoleContext.h"
#include "app/core/TaxAppRoles.h"
#include "foundation/services/AppServices.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/Application.h"

class AfterFirstPaint;
class AppStartupSteps;
class ModuleReadAhead;
class ProgramRendererServices;

// The application object: one instance for the whole run (theApp, built with
// the start-up objects). It owns the settings and serves the lower layers as
// their Tax::IAppServices from the moment it is built.
//
// Settings are (section, key, machine flag). The per-user profile is always
// there; the machine store is used only once the registry key and profile
// name are set (start-up sets "Quorin" and "Quorin 2016"). Sections and keys
// compare without regard to case.
//
// It is also the framework's application object: start-up (InitInstance),
// the idle and pre-translation hooks and shutdown (ExitInstance), the open
// return (new, open and the welcome-back offer) and the return type. The
// return document, the main frame and the views live above this library;
// the program hands them in with Install before start-up (TaxAppRoles.h
// says what each part must answer), and start-up refuses to run without
// them.
//
// The rest is split by role, each a class of its own owned here and reached
// through its accessor (History(), Views() …, AppRoles.h). A role is built
// from the parts it uses (RoleContext.h: this object as the application, the
// services, the settings, the open return, the run and the other roles'
// directory), never from this object itself. A command
// goes to this object's own message map first (New, Open), then to the
// roles in the order of CommandTargets(); no two of them handle the same
// command, and HandlerOf names the one that does.
class CTaxApp final : public platform::ui::Application,
                      public Tax::IAppServices,
                      public TaxApp::IAppReturn,
                      public TaxApp::IAppRun,
                      public TaxApp::IRoleDirectory {
public:
    // The application title, which also names the settings profile.
    static constexpr const char* AppTitle = "Quorin 2016";
    // The message that stops start-up when no federal module loads.
    static constexpr const char* NoModulesMessage =
        "Unable to open tax module files.\n\nPlease reinstall the program and all state modules.";

    // Return type codes: TaxApp::IAppReturn's (CTaxApp::k1040 …).

    CTaxApp();
    ~CTaxApp() override;
    // The frame and its documents destroyed while the Qt application still
    // exists: the program object itself outlives it.
    void ReleaseWindows() { DestroyDocTemplate(); }

    // --- settings ---

    // As the framework does: keeps the key and makes the application title
    // the profile name.
    void SetRegistryKey(const std::string& key);
    const std::string& GetRegistryKey() const { return registryKey; }
    // The application title once the key is set, else empty.
    std::string GetProfileName() const { return registryKey.empty() ? std::string() : AppTitle; }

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

    // The settings read at start-up and the run's flags.
    AppSettings& Settings() { return settings; }

    // The no-prompt (batch) flag: while set, nothing asks the user.
    bool IsNoPromptMode() override;
    void SetBatchOperation(bool on) override;

    // The practice role's storage flags (IPrepRole).
    bool IsPrepInitialized() override;
    // The preparer data lives in online storage.
    bool IsPrepOnline() override;
    // The online session's user name; empty while there is no online session.
    std::string GetPrepUserName() override;
    // Posts the command to the main window; nothing without one.
    void PostCommand(int commandId) override;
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
    // The installed program's parts; a use before Install is a programming
    // error and ends the run.
    TaxApp::IProgram& Program() const override;
    // The program's arguments (without the program name), read for start-up.
    void ParseCommandLine(const std::vector<std::string>& arguments);
    const ProgramArguments& Arguments() const { return programArguments; }

    // Start-up: true lets the message loop run; false ends the program,
    // and the run then ends with a non-zero code.
    // Settings written during start-up reach their files in one write each,
    // once the main window has been drawn (at once when start-up fails).
    bool InitInstance() override;
    bool StartupFailed() const { return startupFailed; }
    // The federal module start-up opens with, made ready on a thread of its
    // own (libraries loaded, catalogue read) while the rest of start-up
    // runs; start-up waits for it before loading the module. Called by main
    // before the application is made, else by start-up itself; once.
    void ReadModulesAhead();
    // Work that need not hold up the main window's first picture: during
    // start-up it waits for the window's first paint (two seconds at most)
    // and runs right after it; work still waiting when the program ends is
    // dropped. `First` puts the work ahead of what waits already.
    enum class AfterPaintTurn { InOrder, First };
    void RunAfterFirstPaint(std::function<void()> work, AfterPaintTurn turn = AfterPaintTurn::InOrder);
    bool IsFirstPaintWorkPending() const;
    // Work that waits for the user's first key or click and then runs once,
    // at the first idle pass after it (what the user did is drawn first):
    // memory and processor a program nobody has touched yet does not need.
    void RunAfterFirstInput(std::function<void()> work);
    // The message loop with the crash recorder installed around it; a
    // report the last run left is offered first (ProgramCrashReport.h).
    // 1 without the loop when the recorder cannot be installed.
    int Run() override;
    // Sends the refund-refresh message to an active main frame, then the
    // framework's idle work.
    bool OnIdle(long count) override;
    // Activity stamps for the online session; F1, F2 and F3 reach the main
    // window while a dialog is open above it.
    bool PreTranslateMessage(QObject* target, QEvent* event) override;
    // Shutdown: override scripts deleted, DATAMGR CLOSED := 1, modules
    // unloaded, the document and its windows closed, the logs stopped.
    // After a failed start-up the answer is kStartupFailedExitCode.
    int ExitInstance() override;
    static constexpr int kStartupFailedExitCode = 1;
    // The forced shutdown: marks the run as ending (also before there is a
    // main window), then the main window closes without its questions.
    void ShutDownApplication() override;
    bool IsShutdownRequested() const override { return shutdownRequested; }
    // The flag alone, for a shutdown the main window began itself.
    void MarkShutdownRequested() { shutdownRequested = true; }
    // The plain close of a main window that knows no forced shutdown of its
    // own: ends the modal popups and posts the close to the main window.
    void PostMainWindowClose();

    // --- return types ---

    // The only way to change the return type: unloads every module, sets the
    // type, loads its federal module and states. True when the federal
    // module loaded.
    bool SwitchProduct(int returnType) override;
    int GetReturnType() override { return CurrentReturnType(); }
    int CurrentReturnType() const override;
    bool HasGuidance() const override;
    // "<document title> - <product title>", or the product title (the
    // application title and the return type's name) alone
    // without an active document; also left in `title`.
    std::string& GetWindowTitle(std::string& title) const;
    // The product's title in window titles: the user's own ("Settings"/
    // "Product") or the program's with the return type.
    std::string ProductTitle(int returnType) const;
    // The main window's title follows the return type.
    void UpdateFrameTitle() override;

    // --- the open return ---

    // Null without a main window.
    platform::ui::Document* GetActiveDocument() const override;
    // Opens a return; a file of another installed return type switches the
    // product first. The one road of every open (File > Open, the recent
    // files, the command line, the client manager, a restore): an opened
    // return is offered the way back (OfferWelcomeBack).
    platform::ui::Document* OpenDocumentFile(const std::string& path) override;
    // File > Open: the return, then the welcome-back page or the last place.
    void OnFileOpen() override;
    // The application's file picker for return files: every return and
    // backup extension, starting in the client data folder; a name saved
    // with another extension gets the current type's.
    bool DoPromptFileName(std::string& fileName, const std::string& title, bool open) override;
    // Empties the open document into a new return.
    void NewReturn() override;
    // The document's modified flag and the federal "Modified" mark; the
    // mark's commit result (0 without the federal module or field).
    int SetModified(bool on) override;
    // The save question of the commands that replace or copy the open
    // return: Yes saves, No drops the modified mark; false when the user
    // cancelled. Nothing is asked of an unmodified return.
    bool AskToSaveModifiedReturn() override;
    // Saves a modified return that has a name in its name field, with the
    // notice for a return without a file; run by the frame's auto-save timer.
    void AutoSaveNewReturn();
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
    void ShowReturn(bool newReturn, bool existingDocument) override;
    // After a failed open: the interview's first question.
    void ShowFailedOpen() override;

    // --- the roles (AppRoles.h) ---

    TaxApp::IHistoryRole& History() override;
    TaxApp::IViewsRole& Views() override;
    TaxApp::IEfileRole& Efile() override;
    TaxApp::IPrintRole& Printing() override;
    TaxApp::IHelpRole& Help() override;
    TaxApp::IBackupRole& Backup() override;
    TaxApp::IStatesRole& States() override;
    TaxApp::IPrepRole& Prep() override;
    TaxApp::IOnlineRole& Online() override;

    // --- command routing ---

    const platform::ui::MessageMap& GetMessageMap() const override;
    // This object's own map, then each role's in turn.
    bool OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui) override;
    // Where the routing takes a command: this object, in order after it the
    // roles that handle commands.
    std::vector<const platform::ui::CmdTarget*> CommandTargets() const;
    // The target whose map carries out the command; null when none does.
    const platform::ui::CmdTarget* HandlerOf(platform::ui::CommandId id) const;

private:
    bool RunStartup();
    // Start-up's steps in order; a false one ends start-up.
    // The settings, features, document template and folders; returnType
    // the type start-up opens with.
    bool PrepareStartup(AppStartupSteps& steps, int& returnType);
    // That type's modules and the practice storage.
    bool LoadStartupModules(int returnType);
    // The first return, new and empty, its window still hidden.
    bool OpenFirstReturn(AppStartupSteps& steps);
    // The main window shown once, drawn, with the client manager.
    void ShowMainWindow(AppStartupSteps& steps);
    // A return named on the command line, opened over the new one.
    void OpenCommandLineReturn();
    // Ends the batch of start-up's settings writes: they go to disk now.
    void EndStartupSettings();

    // Services in place before this object installed itself; put back when
    // it goes.
    Tax::IAppServices* previousServices;
    std::string registryKey;
    std::atomic<int> noPromptMode{0};
    AppSettings settings;
    // Set first by the forced shutdown: start-up ends on it even without a
    // main window.
    bool shutdownRequested = false;

    std::unique_ptr<TaxApp::IProgram> program;
    ProgramArguments programArguments;
    bool startupFailed = false;
    // Start-up has just loaded the modules of its return type and nothing
    // has switched since: its first return may use them as they are.
    bool startupModulesFresh = false;
    // The per-user and machine settings written during start-up.
    std::vector<std::unique_ptr<platform::SettingsStore::Batch>> startupSettings;
    std::unique_ptr<AfterFirstPaint> afterFirstPaint;
    // The return type start-up opens with.
    int StartupReturnType() const;
    // Held until start-up has loaded its modules.
    std::unique_ptr<ModuleReadAhead> moduleReadAhead;
    std::vector<std::function<void()>> afterFirstInput;
    bool userHasActed = false;
    // What the program's own HTML renderer asks of the program.
    std::unique_ptr<ProgramRendererServices> rendererServices;

    // The role objects, in the order commands are routed to them.
    struct Roles;
    std::unique_ptr<Roles> roles;
};

// The application object, built right after the application callback object
// (StartupObjectDefinitions.cpp).
extern CTaxApp theApp;
