#include "app/core/CTaxApp.h"
#include "app/core/ProgramCrashReport.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "app/core/AfterFirstPaint.h"
#include "app/core/AppBackup.h"
#include "app/core/AppDiagnostics.h"
#include "app/core/AppEfile.h"
#include "app/core/AppHelp.h"
#include "app/core/AppHistory.h"
#include "app/core/AppOnline.h"
#include "app/core/AppPractice.h"
#include "app/core/AppPrinting.h"
#include "app/core/AppReturnMenu.h"
#include "app/core/AppStartupSteps.h"
#include "app/core/AppStates.h"
#include "app/core/AppTopics.h"
#include "app/core/AppViews.h"
#include "app/core/CTaxTemplate.h"
#include "app/core/RendererServices.h"
#include "app/core/StartupObjects.h"
#include "attachments/manager/DocumentManager.h"
#include "document/backupui/CAutoSaveDlg.h"
#include "document/backupui/CBackupReturnDlg.h"
#include "document/taxdoc/CTaxDoc.h"
#include "document/taxdoc/ReturnFiles.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/log/ProgramLogs.h"
#include "efile/misc/ProgramFolders.h"
#include "foundation/misc/ClientDataLocation.h"
#include "foundation/misc/Misc.h"
#include "foundation/strings/StrHelpers.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/features/DisabledFeaturesLoader.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/host/ModuleReadAhead.h"
#include "modules/product/ProductInfo.h"
#include "modules/product/QuorinProductInfo.h"
#include "modules/product/ProductTitle.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/Folders.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/View.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/PreparerData.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "store/sessions/DataAccessLog.h"
#include "view/controls/CTaxFileDialog.h"

// The role objects, each built from the parts of the application it uses.
struct CTaxApp::Roles {
    explicit Roles(const TaxApp::RoleContext& parts)
        : history(parts), views(parts), efile(parts), printing(parts), help(parts), backup(parts), states(parts),
          online(parts), returnMenu(parts), topics(parts), diagnostics(parts), prep(parts)
    {
    }
    AppHistory history;
    AppViews views;
    AppEfile efile;
    AppPrinting printing;
    AppHelp help;
    AppBackup backup;
    AppStates states;
    AppOnline online;
    AppReturnMenu returnMenu;
    AppTopics topics;
    AppDiagnostics diagnostics;
    // No commands of its own.
    AppPractice prep;

    // The roles that handle commands, in routing order.
    std::array<platform::ui::CmdTarget*, 12> Routed()
    {
        return {&history, &views, &efile, &printing, &help, &backup, &states, &prep, &online, &returnMenu, &topics,
                &diagnostics};
    }
};

// The settings files already sit in the program's own folder (registry key and
// profile name), so a section of either store maps to a section of its file.

CTaxApp::CTaxApp() : previousServices(Tax::SetAppServices(this)), roles(std::make_unique<Roles>(TaxApp::RoleContext(*this)))
{
    SetAppName("Quorin");
}

CTaxApp::~CTaxApp()
{
    DetachFromEventLoop();
    if (EndingInsideMessageLoop()) {
        // exit() from inside the message loop: Qt ends the process so when
        // its display connection breaks, as at a logout. The statics the
        // roles, the program's classes and start-up's settings use are gone
        // by now, so what the run built is left to the process's end, as
        // the frames are (DestroyDocTemplate); kept reachable, so the leak
        // check at the end stays quiet.
        struct LeftToTheEnd {
            std::unique_ptr<Roles> roles;
            std::unique_ptr<TaxApp::IProgram> program;
            std::vector<std::unique_ptr<platform::SettingsStore::Batch>> startupSettings;
            std::unique_ptr<AfterFirstPaint> afterFirstPaint;
            std::unique_ptr<ModuleReadAhead> moduleReadAhead;
            std::unique_ptr<ProgramRendererServices> rendererServices;
        };
        if (Render::RendererServices() == rendererServices.get()) Render::SetRendererServices(nullptr);
        // volatile: the store stays, for the leak check to see.
        [[maybe_unused]] static LeftToTheEnd* volatile left = nullptr;
        left = new LeftToTheEnd{std::move(roles), std::move(program), std::move(startupSettings),
                                std::move(afterFirstPaint), std::move(moduleReadAhead), std::move(rendererServices)};
    }
    // The frame and the document are built over the program's classes and
    // call them while they are destroyed: they go first.
    DestroyDocTemplate();
    if (Render::RendererServices() == rendererServices.get()) Render::SetRendererServices(nullptr);
    if (&Tax::AppServices() == this) Tax::SetAppServices(previousServices);
}

void CTaxApp::SetRegistryKey(const std::string& key)
{
    registryKey = key;
}

int CTaxApp::GetProfileInt(const std::string& section, const std::string& key, int defaultValue, bool machine)
{
    if (!machine) return platform::UserSettings().GetInt(section, key, defaultValue);
    if (registryKey.empty()) return defaultValue;
    return platform::MachineSettings().GetInt(section, key, defaultValue);
}

std::string CTaxApp::GetProfileString(const std::string& section, const std::string& key,
                                      const std::string& defaultValue, bool machine)
{
    if (!machine) return platform::UserSettings().GetString(section, key, defaultValue);
    if (registryKey.empty()) return defaultValue;
    return platform::MachineSettings().GetString(section, key, defaultValue);
}

std::string& CTaxApp::GetProfileString(std::string& out, const std::string& section, const std::string& key,
                                       const char* defaultValue, bool machine)
{
    out = GetProfileString(section, key, std::string(defaultValue ? defaultValue : ""), machine);
    return out;
}

bool CTaxApp::WriteProfileInt(const std::string& section, const std::string& key, int value, bool machine)
{
    // The machine write does not wait for the registry key: the framework
    // creates whatever keys are missing.
    return (machine ? platform::MachineSettings() : platform::UserSettings()).WriteInt(section, key, value);
}

bool CTaxApp::WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                                 bool machine)
{
    return (machine ? platform::MachineSettings() : platform::UserSettings()).WriteString(section, key, value);
}

bool CTaxApp::WriteProfileString(const std::string& section, const std::string& key, const char* value,
                                 bool machine)
{
    if (!value) return machine ? false : DeleteProfileValue(section, key);
    return WriteProfileString(section, key, std::string(value), machine);
}

bool CTaxApp::DeleteProfileValue(const std::string& section, const std::string& key)
{
    return platform::UserSettings().DeleteValue(section, key);
}

bool CTaxApp::IsNoPromptMode()
{
    return noPromptMode.load() != 0;
}

void CTaxApp::SetBatchOperation(bool on)
{
    noPromptMode.store(on ? 1 : 0);
}

bool CTaxApp::IsPrepInitialized()
{
    return roles->prep.IsStorageInitialized();
}

void CTaxApp::PostCommand(int commandId)
{
    if (platform::ui::FrameWindow* frame = GetMainWnd()) frame->PostCommand(static_cast<platform::ui::CommandId>(commandId));
}

bool CTaxApp::IsPrepOnline()
{
    return roles->prep.IsStorageOnline();
}

std::string CTaxApp::GetPrepUserName()
{
    // An online practice's user is the one its session signed in.
    return roles->prep.IsStorageOnline() ? roles->prep.GetPrepApiClient().getUserName() : std::string();
}

void CTaxApp::WriteLog(int level, const char* text)
{
    Tax::WriteApplicationLog(level, text);
}

int CTaxApp::ShowBackupReminder()
{
    return CBackupReturnDlg::Ask(GetMainWnd());
}

// --- start-up ---

void CTaxApp::Install(std::unique_ptr<TaxApp::IProgram> installed)
{
    program = std::move(installed);
}

TaxApp::IProgram& CTaxApp::Program() const
{
    if (!program) {
        // Only a program that skipped Install gets here: nothing sensible
        // can answer for its windows.
        Tax::Log(2, "CTaxApp::Program the program's classes were never installed");
        std::abort();
    }
    return *program;
}

namespace {

// The template's classes, asked of the installed program each time a
// document or frame is made.
platform::ui::SingleDocTemplate::DocumentFactory DocumentFactoryOf(CTaxApp& app)
{
    return [&app] { return app.Program().TemplateClasses().MakeDocument(); };
}

platform::ui::SingleDocTemplate::FrameFactory FrameFactoryOf(CTaxApp& app)
{
    return [&app] { return app.Program().TemplateClasses().MakeMainFrame(); };
}

}  // namespace

void CTaxApp::ParseCommandLine(const std::vector<std::string>& arguments)
{
    programArguments = ProgramArguments::Parse(arguments);
}

bool CTaxApp::InitInstance()
{
    // Start-up changes a dozen settings; each would be a whole rewrite of
    // the file with a wait for the disk.
    startupSettings.clear();
    for (platform::SettingsStore* store : {&platform::UserSettings(), &platform::MachineSettings()})
        startupSettings.push_back(std::make_unique<platform::SettingsStore::Batch>(*store));
    afterFirstPaint = std::make_unique<AfterFirstPaint>();
    rendererServices = std::make_unique<ProgramRendererServices>(*this, theModuleManager);
    Render::SetRendererServices(rendererServices.get());
    startupFailed = !RunStartup();
    startupModulesFresh = false;
    moduleReadAhead.reset();
    if (startupFailed) {
        // Nothing will be drawn: what start-up changed is kept now.
        afterFirstPaint.reset();
        EndStartupSettings();
        return false;
    }
    afterFirstPaint->Watch(GetMainWnd());
    RunAfterFirstPaint([this] { EndStartupSettings(); });
    return true;
}

void CTaxApp::RunAfterFirstPaint(std::function<void()> work, AfterPaintTurn turn)
{
    // Once the window has been drawn, or outside start-up, the work is not
    // held back.
    if (!afterFirstPaint || afterFirstPaint->IsDue()) {
        work();
        return;
    }
    if (turn == AfterPaintTurn::First)
        afterFirstPaint->AddFirst(std::move(work));
    else
        afterFirstPaint->Add(std::move(work));
}

bool CTaxApp::IsFirstPaintWorkPending() const
{
    return afterFirstPaint && afterFirstPaint->HasWork();
}

void CTaxApp::EndStartupSettings()
{
    for (const std::unique_ptr<platform::SettingsStore::Batch>& batch : startupSettings)
        if (!batch->Close()) Tax::Log(2, "CTaxApp::EndStartupSettings unable to write the settings");
    startupSettings.clear();
}

void CTaxApp::ReadModulesAhead()
{
    if (moduleReadAhead) return;
    moduleReadAhead = std::make_unique<ModuleReadAhead>();
    if (const int returnType = StartupReturnType(); returnType != kNone)
        moduleReadAhead->Start(returnType, platform::ProgramDirectory());
}

int CTaxApp::StartupReturnType() const
{
    // The product's, else the first installed.
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    const int returnType = product ? product->getReturnType() : kNone;
    return returnType != kNone ? returnType : AppStartupSteps::FirstInstalledReturnType();
}

bool CTaxApp::RunStartup()
{
    // Without the program's classes there is no window to start.
    if (!program) {
        Tax::Log(2, "CTaxApp::InitInstance the program's classes were never installed");
        return false;
    }
    // The object is built before the QApplication; hook its event loop now.
    AttachToEventLoop();

    // The Logs folder and the five named logs; the dated master- and
    // local-data logs of more than a week ago go.
    Tax::StartProgramLogs();
    Tax::DataAccessLog::PurgeOldLogs();
    // A crash report of the last run is asked about first, before any
    // window or start-up dialog (the tip of the day) could stand over it.
    ProgramCrashReport::OfferWaitingReports(platform::CrashReportFolder(), AppTitle);
    ReadModulesAhead();
    AppStartupSteps steps(*this);
    int returnType = 0;
    if (!PrepareStartup(steps, returnType) || !LoadStartupModules(returnType) || !OpenFirstReturn(steps))
        return false;
    ShowMainWindow(steps);
    OpenCommandLineReturn();
    return true;
}

bool CTaxApp::PrepareStartup(AppStartupSteps& steps, int& returnType)
{
    // Wide screen: the primary screen is at least 1600 pixels wide.
    settings.wideScreen = AppStartupSteps::IsWideScreen(Program().StartupServices().PrimaryScreenWidth()) ? 1 : 0;
    // No counterpart on Linux for the browser control site: the page display
    // brings its own browser control.
    // The product feature model and the FAQ links (the feature switches
    // follow once the return type is known).
    steps.LoadStartupFeatures();
    // Settings under the registry key, and the recent-file list.
    SetRegistryKey("Quorin");
    LoadStdProfileSettings(4);
    // The menus and accelerators beside the program; without them the main
    // window still works through its toolbar, so start-up goes on.
    AppViews::LoadMenuResources();
    steps.InstallReturnFileServices();
    // The return type: the one the product holds, else the first installed.
    returnType = StartupReturnType();
    if (Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo()) product->setReturnType(returnType);
    // The feature switches of the type start-up opens with; the other types'
    // wait for the first paint.
    LoadStartupDisabledFeatures(returnType);
    RunAfterFirstPaint([] { LoadRemainingDisabledFeatures(); });
    // Settings read into the record.
    steps.ReadSettings();
    // The document template over the return document, the main frame and
    // the client manager, unless the program's own is installed already.
    // (The firmwide tier's menu resource comes with the main frame's menus.)
    if (!GetDocTemplate())
        AddDocTemplate(std::make_unique<platform::ui::SingleDocTemplate>(
            platform::ui::SingleDocTemplate::DocStrings{"Untitled", "Return Files", Tax::ReturnFileExtension(k1040)},
            DocumentFactoryOf(*this), FrameFactoryOf(*this), roles->views.ViewFactoryOf(TaxApp::ViewKind::ClientManager)));
    // Module folders into the program's INI file.
    steps.WriteModuleFolders();
    // Pages name the program's resources by its file name.
    steps.SetUpPageEnvironment();
    // No counterpart on Linux: browser-control version and feature registry
    // values.
    // The client data folder, or the default one when the user resets it.
    std::string clientData;
    if (!Misc::CheckClientDataLocation(clientData)) {
        Tax::Log(2, ("CTaxApp::InitInstance unable to create the client data folder " + clientData).c_str());
        return false;
    }
    // How the main window first shows; the interview's resize setting.
    steps.ChooseShowCommand();
    // The pages' shared style sheets: the first window shown is the client
    // manager, no page, so they wait for its first paint.
    RunAfterFirstPaint([this] {
        if (!roles->help.GetPageStyleSheets()) roles->help.WritePageStyleSheets();
    });
    // The return files' types on the desktop: written once the window is
    // drawn, and only where missing or changed.
    RunAfterFirstPaint([this] { AppStartupSteps(*this).RegisterReturnFileTypes(); });
    // The first window's font, made while the modules are read ahead.
    AppStartupSteps::PrepareInterfaceFont();
    return true;
}

bool CTaxApp::LoadStartupModules(int returnType)
{
    // The return type's modules, with what was read ahead.
    if (moduleReadAhead) moduleReadAhead->Finish();
    if (!SwitchProduct(returnType)) {
        platform::MessageBox(NoModulesMessage, GetAppName(), platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    startupModulesFresh = true;
    // No counterpart on Linux for font installation: the fonts ship with
    // the program's resources.
    // Guidance topics for questions and forms.
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    const bool guidanceEdition =
        product && (product->isEdition(3) || product->isEdition(6) || product->isEdition(8));
    settings.guidanceEnabled = Program().StartupServices().IsFeatureInEdition("BRIGHTPATH") || guidanceEdition ? 1 : 0;
    // The command line (parsed by main) decides on the start-up update check.
    settings.updateCheckAtStart = 0;
    if (GetProfileInt("SETTINGS", "INITIALSTARTUP", 1) == 0 && !programArguments.noUpdateCheck) settings.updateCheckAtStart = 1;
    // No counterpart on Linux: the User Account Control update notice.
    // The practice storage: opened, or chosen first.
    roles->prep.OpenPracticeStorage();
    // A shutdown asked for during start-up ends it.
    return !shutdownRequested;
}

bool CTaxApp::OpenFirstReturn(AppStartupSteps& steps)
{
    // The first return: a new, empty one, without prompts.
    SetBatchOperation(true);
    // Its window stays hidden until start-up shows it once, drawn: every
    // show and hide of a window waits on the display.
    const int showCommand = GetShowCommand();
    SetShowCommand(platform::ui::SW_HIDE);
    platform::ui::Document* document = GetDocTemplate()->OpenDocumentFile(std::nullopt);
    SetShowCommand(showCommand);
    startupModulesFresh = false;
    // The display check; it does not stop start-up.
    steps.CheckDisplay();
    // Prompts are allowed again from here on.
    SetBatchOperation(false);
    return document != nullptr;
}

void CTaxApp::ShowMainWindow(AppStartupSteps& steps)
{
    // The splash window (it ends itself) shows over the main window once
    // that is drawn, before anything else that waits for the paint: made
    // earlier, its picture and paint held up the main window's by some 13 ms.
    RunAfterFirstPaint([this] { Program().StartupServices().ShowSplash(); }, AfterPaintTurn::First);
    // Toolbar and status bar; the first start's placement.
    steps.ApplyBarSettings();
    steps.PlaceMainWindowOnFirstStart();
    steps.ApplyStatusBarSetting();
    // The e-file status starts over; the client manager shows on its
    // clients tab with its own menu, and the program's accelerators.
    if (CTaxModule* federal = theModuleManager.GetFederalModule()) ModuleAccess::SetFieldValue(federal, "EFileStatus", 0, 0);
    roles->views.ShowClientManager(true, TaxApp::ClientManagerTab::Clients);
    if (platform::ui::FrameWindow* frame = GetMainWnd(); frame && !frame->LoadAccelTable(AppViews::kAcceleratorTable))
        Tax::Log(2, "CTaxApp::InitInstance accelerator table not found");
    UpdateFrameTitle();
    // The main window shows again, drawn once.
    steps.RedrawMainWindow();
    // The update check of a later start asks the network: not before the
    // main window is drawn.
    RunAfterFirstPaint([this] { roles->online.RunStartupUpdateCheck(); });
    // Usage counters of this computer in the new return.
    steps.RecordStartupStats();
    // Attachment temporary files left by the last run.
    steps.DeleteAttachmentTempFiles();
    steps.RemoveStaleTemporaries();
    // Forms initialise from now on; the practice's client-data logs.
    settings.suppressFormInit = 0;
    settings.clientDataLogsEnabled = Tax::PreparerData().GetClientDataLogsEnabled() ? 1 : 0;
    settings.clientDataLogsRead = 1;
}

void CTaxApp::OpenCommandLineReturn()
{
    // A return named on the command line opens once the new one is there;
    // its open tells the main frame itself.
    // That return may be of another type: its switches are needed now.
    // Its pages may be shown before the first paint: their style sheets
    // are needed now too.
    if (!programArguments.file.empty()) {
        LoadRemainingDisabledFeatures();
        if (!roles->help.GetPageStyleSheets()) roles->help.WritePageStyleSheets();
    }
    const bool opened = Misc::IsCommandLineFileAccepted(programArguments.file) &&
                        OpenDocumentFile(programArguments.file) != nullptr;
    if (!programArguments.file.empty() && !opened)
        Tax::Log(2, ("CTaxApp::InitInstance unable to open " + programArguments.file).c_str());
    // A return is open: the main frame's start-up tasks run once the message
    // loop does.
    if (platform::ui::FrameWindow* frame = GetMainWnd(); frame && !opened) frame->PostMessage(WindowMessage::ReturnOpened);
}

void CTaxApp::ShutDownApplication()
{
    // Set first: start-up ends on it even when there is no window yet.
    shutdownRequested = true;
    if (!GetMainWnd()) return;
    Program().MainWindow().CloseMainWindow();
}

void CTaxApp::PostMainWindowClose()
{
    platform::ui::Application::EndModalPopups(0);
    if (platform::ui::FrameWindow* frame = GetMainWnd()) frame->PostMessage(platform::ui::WM_CLOSE);
}

platform::ui::Document* CTaxApp::OpenDocumentFile(const std::string& path)
{
    // The document switches the modules to the file's type itself, once the
    // open return's changes were offered for saving: switching here first
    // would save the open return from the other type's empty modules.
    platform::ui::Document* document = nullptr;
    if (auto* open = dynamic_cast<CTaxDoc*>(GetActiveDocument())) {
        // The program's own return: the file checks (installed type, its
        // password, a damaged file's backup) come before the open.
        const std::string before = open->GetPathName();
        if (ReturnFiles::OpenDocumentFile(*open, path)) {
            document = open;
            ShowReturn(false, true);
        } else if (open->GetPathName() != before) {
            // The open return could not be put back: a new one took its place.
            ShowFailedOpen();
        } else if (open->LastFailedOpen() == CTaxDoc::FailedOpen::KeptReloaded && !Views().IsClientManagerActive()) {
            // The same return over modules loaded again: back to its last place.
            History().ResumeLastPlace();
        }
    } else {
        // Another document class knows no return types: the modules follow
        // the file's type before it opens.
        const int type = ReturnTypeFromFileName(Tax::xstring(path.c_str()));
        if (type != kNone && type != CurrentReturnType() && ModuleDesktop::IsCalcModuleInstalled("FED", type) &&
            !SwitchProduct(type)) {
            platform::MessageBox(NoModulesMessage, GetAppName(), platform::MB_OK | platform::MB_ICONERROR);
            return nullptr;
        }
        document = platform::ui::Application::OpenDocumentFile(path);
    }
    // The menus follow the return type.
    if (document) roles->views.SetReturnMenu();
    UpdateFrameTitle();
    // Every road that opens a return (File > Open, the recent files, the
    // command line, the client manager, a restore) comes through here.
    if (document) OfferWelcomeBack();
    return document;
}

// --- idle, pre-translation and shutdown ---

void CTaxApp::RunAfterFirstInput(std::function<void()> work)
{
    afterFirstInput.push_back(std::move(work));
}

// The message loop with the crash recorder around it.
int CTaxApp::Run()
{
    std::string error;
    if (!platform::InstallCrashRecorder(platform::CrashReportFolder(), ProgramCrashReport::FactsOfThisRun(), error)) {
        platform::MessageBox(error, ProgramCrashReport::kInstallErrorCaption, platform::MB_OK | platform::MB_ICONSTOP);
        return 1;
    }
    // The reports waiting were offered at the start of InitInstance.
    const int code = RunMessageLoop();
    platform::UninstallCrashRecorder();
    return code;
}

bool CTaxApp::OnIdle(long count)
{
    if (userHasActed && !afterFirstInput.empty()) {
        const std::vector<std::function<void()>> due = std::move(afterFirstInput);
        afterFirstInput.clear();
        for (const std::function<void()>& work : due) work();
    }
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (frame && Program().MainWindow().IsAppActive()) frame->SendMessage(WindowMessage::ValuesChanged);
    return platform::ui::Application::OnIdle(count);
}

bool CTaxApp::PreTranslateMessage(QObject* target, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::Wheel;
    // Renews the online session's activity time (nothing while there is no
    // online session).
    if (key || mouse) {
        Tax::OnlineSession().RenewActivity();
        userHasActed = true;
    }
    if (type == QEvent::KeyPress) {
        const int pressed = static_cast<QKeyEvent*>(event)->key();
        platform::ui::FrameWindow* frame = GetMainWnd();
        QWidget* popup = QApplication::activeModalWidget();
        if (frame && popup && popup != frame) {
            // Help on the dialog in front.
            if (pressed == Qt::Key_F1) {
                frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::ProgramHelp);
                return true;
            }
            if (pressed == Qt::Key_F2) {
                frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::FormInstructions);
                return true;
            }
            if (pressed == Qt::Key_F3 && HasGuidance()) {
                frame->SendMessage(platform::ui::WM_COMMAND, ProgramCommand::GuidanceHelp);
                return true;
            }
        }
    }
    return platform::ui::Application::PreTranslateMessage(target, event);
}

int CTaxApp::ExitInstance()
{
    // Work that waited for a first paint that never came is not started on
    // the way out; the settings start-up changed are written all the same.
    afterFirstPaint.reset();
    // The page files go while the page folder they were written to is known.
    roles->help.ReleasePageStyleSheets();
    EndStartupSettings();
    if (Render::RendererServices() == rendererServices.get()) Render::SetRendererServices(nullptr);
    // No online call from here on; the preference cache goes back to its
    // store unless only an online session could take it.
    Tax::IOnlineSession& practice = Tax::OnlineSession();
    const bool session = practice.HasOnlineSession();
    if (session) practice.MarkSessionOffline();
    roles->prep.SavePreferenceCache(session);
    AppStartupSteps::DeleteOverrideScripts();
    // The viewers' copies of the open return's attachments go with the program.
    theDocumentManager.DeleteTempFiles();
    WriteProfileInt("DATAMGR", "CLOSED", 1);
    theModuleManager.UnloadAll();
    // The windows go while the QApplication is still there.
    roles->views.ReleaseWindows();
    CloseAllDocuments(true);
    // Fonts: none were added. Writes what the named logs still hold, then
    // releases the program-wide logger created with the start-up objects.
    Tax::StopProgramLogs();
    // The session's watchers and the session itself go last.
    if (session) practice.EndOnlineSession();
    DetachFromEventLoop();
    ReturnFiles::SetPasswordPrompt({});
    ReturnFiles::SetOpenReturnStore(nullptr);
    const int code = platform::ui::Application::ExitInstance();
    // A start-up that stopped is a failed run whatever the loop answered.
    return startupFailed && code == 0 ? kStartupFailedExitCode : code;
}

// --- commands ---

namespace {

// The return-file picker with the caller's dialog flags (FileDialogFlags).
bool PromptReturnFileName(int returnType, std::string& fileName, const std::string& title, unsigned int flags, bool open)
{
    const char* extension = Tax::ReturnFileExtension(returnType);
    std::string ownExtension = extension ? extension : "";
    if (!ownExtension.empty() && ownExtension.front() == '.') ownExtension.erase(0, 1);
    CTaxFileDialog dialog(open, ownExtension, fileName,
                          flags | FileDialogFlags::OFN_HIDEREADONLY | FileDialogFlags::OFN_OVERWRITEPROMPT,
                          "2016 Tax Return Files (*.qa6, *.ba6, *.qe6, *.be6, *.qc6, *.bc6, *.qp6, *.bp6, *.qs6, "
                          "*.bs6, *.qx6, *.bx6)|*.qa6;*.ba6;*.qe6;*.be6;*.qc6;*.bc6;*.qp6;*.bp6;*.qs6;*.bs6;*.qx6;*.bx6||");
    dialog.SetTitle(title);
    std::string folder;
    dialog.SetInitialFolder(Misc::GetClientDataPath(folder));
    if (dialog.DoModal() != platform::IDOK) return false;
    fileName = dialog.GetPathName();
    // A return is always saved with its own type's extension.
    if (!open && !ownExtension.empty()) {
        std::filesystem::path path(fileName);
        std::string typed = path.extension().string();
        AsciiMakeLower(typed);
        if (typed != "." + ownExtension) fileName = path.replace_extension(ownExtension).string();
    }
    return true;
}

}  // namespace

bool CTaxApp::DoPromptFileName(std::string& fileName, const std::string& title, bool open)
{
    using namespace FileDialogFlags;
    return PromptReturnFileName(CurrentReturnType(), fileName, title,
                                open ? OFN_FILEMUSTEXIST | OFN_HIDEREADONLY : OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, open);
}

const platform::ui::MessageMap& CTaxApp::GetMessageMap() const
{
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<CTaxApp>(platform::ui::Application::GetMessageMap())
            .ON_COMMAND(platform::ui::ID_FILE_NEW, &CTaxApp::OnFileNew)
            .ON_COMMAND(platform::ui::ID_FILE_OPEN, &CTaxApp::OnFileOpen)
            .Build();
    return map;
}

std::vector<const platform::ui::CmdTarget*> CTaxApp::CommandTargets() const
{
    std::vector<const platform::ui::CmdTarget*> targets{this};
    for (const platform::ui::CmdTarget* role : roles->Routed()) targets.push_back(role);
    return targets;
}

bool CTaxApp::OnCmdMsg(platform::ui::CommandId id, platform::ui::CmdCode code, platform::ui::CmdUI* ui)
{
    if (platform::ui::Application::OnCmdMsg(id, code, ui)) return true;
    for (platform::ui::CmdTarget* role : roles->Routed())
        if (role->OnCmdMsg(id, code, ui)) return true;
    // The commands of the program's own lists, which no handler table names:
    // its imports (app/program/ImportList.h) and its reports' catalogue
    // (reports/core/ReportCatalogue.h).
    if (!program) return false;
    const auto command = static_cast<int>(id);
    if (code == platform::ui::CmdCode::UpdateUI) {
        // An import's item stands only where the import can run.
        if (ui == nullptr || ui->IsSubMenu() || !program->HasImportCommand(command)) return false;
        if (program->ImportCommandEnabled(command)) return false;
        ui->Remove();
        return true;
    }
    if (program->HasImportCommand(command))
        return code == platform::ui::CmdCode::FindHandler || program->RunImportCommand(command);
    if (!program->ReturnPages().IsReportCommand(command)) return false;
    if (code == platform::ui::CmdCode::Command) program->ReturnPages().RunReportCommand(command);
    return true;
}

const platform::ui::CmdTarget* CTaxApp::HandlerOf(platform::ui::CommandId id) const
{
    for (const platform::ui::CmdTarget* target : CommandTargets())
        if (target->GetMessageMap().FindCommand(id) != nullptr) return target;
    return nullptr;
}

// --- the roles ---

TaxApp::IHistoryRole& CTaxApp::History() { return roles->history; }
TaxApp::IViewsRole& CTaxApp::Views() { return roles->views; }
TaxApp::IEfileRole& CTaxApp::Efile() { return roles->efile; }
TaxApp::IPrintRole& CTaxApp::Printing() { return roles->printing; }
TaxApp::IHelpRole& CTaxApp::Help() { return roles->help; }
TaxApp::IBackupRole& CTaxApp::Backup() { return roles->backup; }
TaxApp::IStatesRole& CTaxApp::States() { return roles->states; }
TaxApp::IPrepRole& CTaxApp::Prep() { return roles->prep; }
TaxApp::IOnlineRole& CTaxApp::Online() { return roles->online; }

// --- return types ---

bool CTaxApp::SwitchProduct(int returnType)
{
    // Start-up's first return is made right after start-up loaded the
    // modules of its type: loading them again would give the same modules
    // and take as long as the first load did.
    if (std::exchange(startupModulesFresh, false) && returnType == CurrentReturnType() &&
        theModuleManager.GetFederalModule()) {
        UpdateFrameTitle();
        return true;
    }
    theModuleManager.UnloadAll();
    if (Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo()) product->setReturnType(returnType);
    const bool loaded = theModuleManager.LoadFederal(returnType, "") != 0;
    // A type whose modules came after start-up read the switches has none yet.
    if (loaded) LoadUnreadDisabledFeatures(returnType);
    UpdateFrameTitle();
    return loaded;
}

int CTaxApp::CurrentReturnType() const
{
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    return product ? product->getReturnType() : kNone;
}

bool CTaxApp::HasGuidance() const
{
    const int type = CurrentReturnType();
    return type != kNone && type != k990;
}

std::string CTaxApp::ProductTitle(int returnType) const
{
    return Tax::PreparerProductTitle(theModuleManager.GetProductInfo(), returnType);
}

std::string& CTaxApp::GetWindowTitle(std::string& title) const
{
    const platform::ui::Document* document = GetActiveDocument();
    title = document ? document->GetTitle() + " - " : std::string();
    title += ProductTitle(CurrentReturnType());
    return title;
}

void CTaxApp::UpdateFrameTitle()
{
    if (platform::ui::FrameWindow* frame = GetMainWnd()) {
        frame->SetTitle(ProductTitle(CurrentReturnType()));
        frame->OnUpdateFrameTitle(true);
    }
}

// --- the open return ---

platform::ui::Document* CTaxApp::GetActiveDocument() const
{
    const platform::ui::FrameWindow* frame = GetMainWnd();
    return frame ? frame->GetActiveDocument() : nullptr;
}

bool CTaxApp::AskToSaveModifiedReturn()
{
    platform::ui::Document* document = GetActiveDocument();
    if (document == nullptr || !document->IsModified()) return true;
    switch (platform::MessageBox("The currently-open return has been modified.\n\nWould you like to save the changes?",
                                 GetAppName(), platform::MB_YESNOCANCEL | platform::MB_ICONINFORMATION)) {
    case platform::IDYES:
        if (platform::ui::FrameWindow* frame = GetMainWnd())
            frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
        return true;
    case platform::IDNO: SetModified(false); return true;
    default: return false;
    }
}

void CTaxApp::NewReturn()
{
    settings.suppressFormInit = 1;
    platform::ui::Document* document = GetActiveDocument();
    if (!document || !document->OnNewDocument())
        platform::MessageBox("Unable to create a new return, please verify there is enough room on your hard drive.",
                             GetAppName(), platform::MB_OK | platform::MB_ICONWARNING);
    // Every form copy was replaced: views that show one take the new return's.
    else
        document->UpdateAllViews(nullptr, 0);
    SetModified(false);
    settings.suppressFormInit = 0;
}

int CTaxApp::SetModified(bool on)
{
    if (platform::ui::Document* document = GetActiveDocument()) document->SetModifiedFlag(on);
    return ModuleAccess::MarkFederalModified(&theModuleManager, on);
}

void CTaxApp::AutoSaveNewReturn()
{
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (!frame || Views().IsClientManagerActive() || !settings.autoSave) return;
    const bool asked = Program().MainWindow().IsAutoSaveAsked();
    const bool idle = Program().MainWindow().IsInterfaceIdle();
    if (!asked || !idle) return;
    const platform::ui::Document* document = GetActiveDocument();
    if (!document || !document->IsModified()) return;

    // An empty name field reads as a single blank: such a return is never
    // saved on its own.
    CTaxModule* federal = theModuleManager.GetFederalModule();
    const std::string name =
        federal ? std::string(federal->GetNamedTextString(Tax::ReturnNameField(CurrentReturnType())).c_str()) : " ";
    if (name == " ") return;
    CAutoSaveDlg::NoticeUntitledReturn(document->GetPathName());
    frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
}

// --- the document template's part ---

void CTaxApp::InstallTaxTemplate()
{
    if (GetDocTemplate()) return;
    AddDocTemplate(std::make_unique<CTaxTemplate>(
        TaxApp::RoleContext(*this), platform::ui::SingleDocTemplate::DocStrings{"Untitled", "Return Files", Tax::ReturnFileExtension(k1040)},
        DocumentFactoryOf(*this), FrameFactoryOf(*this), roles->views.ViewFactoryOf(TaxApp::ViewKind::ClientManager)));
}

void CTaxApp::ShowReturn(bool newReturn, bool existingDocument)
{
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (!frame) return;
    if (existingDocument) {
        const int initialView = Tax::PreparerData().GetPrepPrefs("CTaxTemplate::OpenDocumentFile").initialReturnView;
        // A new return starts on the interview's first question; an opened
        // one in the preparer's preferred view.
        roles->views.SwitchView(newReturn || initialView == 1 ? TaxApp::ViewKind::Interview : TaxApp::ViewKind::Forms);
        frame->ShowControlBar(platform::ui::AFX_IDW_STATUS_BAR, false);
        // The return views carry the return menu; the client manager's Add
        // and Open come here from its own menu.
        roles->views.SetReturnMenu();
    }
    // The return has been shown once.
    if (!theDataManager.KeyExists("AppWelcome")) theDataManager.SetData("AppWelcome", static_cast<std::int32_t>(1));
    // Only an interview view takes the start question. A return opened with
    // its history shows it as a move in that history, not a new entry: the
    // history's newest entry stays the place the user left.
    const int startFlags = !newReturn && theInterviewManager.GetHistoryCount() > 0 ? 0x10 | 2 : 2;
    if (platform::ui::View* view = Views().GetActiveView())
        Program().Views().StartQuestion(*view, AppHistory::kHomeScript, AppHistory::kHomeQuestion, startFlags);
    // The return the template makes at start-up is announced by start-up
    // itself once it is done.
    if (existingDocument) frame->PostMessage(WindowMessage::ReturnOpened, newReturn ? 1 : 0);
}

void CTaxApp::ShowFailedOpen()
{
    Views().GotoInterviewQuestion(AppHistory::kHomeScript, AppHistory::kHomeQuestion);
    if (platform::ui::FrameWindow* frame = GetMainWnd()) frame->update();
}

void CTaxApp::OnFileOpen()
{
    std::string fileName;
    if (!DoPromptFileName(fileName, "Open", true)) return;
    OpenDocumentFile(fileName);
}

void CTaxApp::OfferWelcomeBack()
{
    if (Views().IsInterviewViewActive()) Program().Views().RefreshStepTabs(*Views().GetActiveView());
    if (GetProfileInt("CLIENTMGR", "NOWELCOMEBACK", 0) == 1) {
        History().ResumeLastPlace();
    } else if (theInterviewManager.GetHistoryCount() > 1) {
        if (GetProfileInt("SETTINGS", "SHOWWELCOMEBACK", 1) != 0)
            ShowWelcomeBack();
        else
            History().ResumeLastPlace();
    }
    WriteProfileInt("CLIENTMGR", "NOWELCOMEBACK", 0);
}

void CTaxApp::ShowWelcomeBack()
{
    const std::string shown =
        Views().IsInterviewViewActive() ? Program().Views().CurrentQuestion(*Views().GetActiveView()) : "";
    if (!StrEqualNoCase(shown, "IV_USInterview_WelcomeBackDesktop")) Views().GotoInterviewQuestion("IV_USInterview", "WelcomeBackDesktop");
}
