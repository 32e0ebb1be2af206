// Start-up of the application object: the steps of InitInstance in their
// order, the display check and the opening of the practice storage.
#include "app/core/PageStyleSheets.h"
#include "app/core/CTaxApp.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "app/core/RendererServices.h"
#include "app/filetypes/ReturnFileTypes.h"
#include "app/core/StartupObjects.h"
#include "document/passwords/CCheckPasswordDlg.h"
#include "document/passwords/CChkProgPswdDlg.h"
#include "document/taxdoc/InterfaceStats.h"
#include "document/taxdoc/ReturnFiles.h"
#include "efile/device/DeviceIdentifier.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/log/ProgramLogs.h"
#include "foundation/misc/Misc.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/ModuleResources.h"
#include "html/browser/PageEnvironment.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/features/DisabledFeaturesLoader.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/FAQLinks.h"
#include "modules/product/ProductInfo.h"
#include "modules/product/QuorinProductInfo.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/View.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/PracticeStartup.h"
#include "practice/services/PreparerData.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

// Tells the main frame a return is open: it runs its start-up tasks.

// Start-up's order of preference for the return type.
constexpr int kStartupTypeOrder[] = {CTaxApp::k1040, CTaxApp::k990,  CTaxApp::k1041,
                                     CTaxApp::k1065, CTaxApp::k1120, CTaxApp::k1120S};
// The order of the module-folder keys in the INI file.
constexpr int kFolderKeyOrder[] = {CTaxApp::k990,  CTaxApp::k1040, CTaxApp::k1041,
                                   CTaxApp::k1065, CTaxApp::k1120, CTaxApp::k1120S};

// Show commands of the first showing of the main window.
constexpr int kShowRestore = platform::ui::SW_RESTORE;
constexpr int kShowMaximize = platform::ui::SW_SHOWMAXIMIZED;

// Sign-in answers of the practice.
constexpr int kSignedIn = 2;
constexpr int kSignInCancelled = 3;
constexpr int kSignInReason = 1;
constexpr const char* kTaxYear = "2016";

// Choices of the no-connection page.
constexpr int kNoConnectionCancel = 1;
constexpr int kNoConnectionOffline = 2;
constexpr int kNoConnectionRetry = 3;

constexpr int kAttachmentFileSlots = 50;

// The FAQ link table ships as "FAQDefaultLinks.txt" beside the program.
std::string ReadFaqLinksFile()
{
    std::string folder;
    Misc::GetProgramDirectory(folder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::ifstream in(folder + "FAQDefaultLinks.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FaqLinksFileExists()
{
    std::string folder;
    Misc::GetProgramDirectory(folder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::error_code error;
    return std::filesystem::is_regular_file(folder + "FAQDefaultLinks.txt", error);
}

}  // namespace

int CTaxApp::FirstInstalledReturnType()
{
    for (int type : kStartupTypeOrder)
        if (ModuleDesktop::IsCalcModuleInstalled("FED", type)) return type;
    return kNone;
}

void CTaxApp::RegisterReturnFileTypes()
{
    // The desktop opens returns with the program in the program folder; a
    // run without one (a test of the start-up) registers nothing.
    const std::string programFile = platform::ProgramDirectory() + "quorin";
    if (::access(programFile.c_str(), X_OK) != 0) return;
    std::vector<int> installed;
    for (const FileTypes::ReturnFileType& type : FileTypes::ReturnFileTypes())
        if (ModuleDesktop::IsCalcModuleInstalled("FED", type.returnType)) installed.push_back(type.returnType);
    const FileTypes::Outcome outcome = FileTypes::RegisterReturnFileTypes(FileTypes::UserFolders(), programFile, installed);
    for (const std::string& failure : outcome.failed)
        Tax::Log(2, ("CTaxApp::RegisterReturnFileTypes " + failure).c_str());
}

void CTaxApp::WriteModuleFolders()
{
    std::string folder;
    Misc::GetProgramDirectory(folder);
    std::vector<std::pair<std::string, std::string>> entries;
    for (int type : kFolderKeyOrder) {
        if (!ModuleDesktop::IsCalcModuleInstalled("FED", type)) continue;
        entries.emplace_back(std::string(Tax::ReturnTypeName(type)) + "PREP_MAINDIR", folder);
    }
    if (entries.empty()) return;
    // One write; not flushed to disk, as every start writes the folders again.
    if (!platform::WritePrivateProfileStrings(IniSection, entries, IniFileName, false))
        Tax::Log(2, "CTaxApp::WriteModuleFolders unable to write the module folders");
}

bool CTaxApp::InitInstance()
{
    // Start-up changes a dozen settings; each would be a whole rewrite of
    // the file with a wait for the disk.
    startupUserSettings = std::make_unique<platform::SettingsStore::Batch>(platform::UserSettings());
    startupMachineSettings = std::make_unique<platform::SettingsStore::Batch>(platform::MachineSettings());
    afterFirstPaint = std::make_unique<AfterFirstPaint>();
    rendererServices = std::make_unique<ProgramRendererServices>(*this, theModuleManager);
    Render::SetRendererServices(rendererServices.get());
    startupFailed = !RunStartup();
    startupModulesFresh = false;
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

void CTaxApp::RunAfterFirstPaint(std::function<void()> work)
{
    // Once the window has been drawn, or outside start-up, the work is not
    // held back.
    if (!afterFirstPaint || afterFirstPaint->IsDue()) {
        work();
        return;
    }
    afterFirstPaint->Add(std::move(work));
}

bool CTaxApp::IsFirstPaintWorkPending() const
{
    return afterFirstPaint && afterFirstPaint->HasWork();
}

void CTaxApp::EndStartupSettings()
{
    for (std::unique_ptr<platform::SettingsStore::Batch>* batch : {&startupUserSettings, &startupMachineSettings}) {
        if (!*batch) continue;
        if (!(*batch)->Close()) Tax::Log(2, "CTaxApp::EndStartupSettings unable to write the settings");
        batch->reset();
    }
}

void CTaxApp::InstallReturnFileServices()
{
    ReturnFiles::SetOpenReturnStore(&theDataManager);
    // Opening a protected return asks for its password above the main window.
    ReturnFiles::SetPasswordPrompt([](const std::string& message, std::string& typed) {
        platform::ui::Application* app = platform::ui::Application::Instance();
        CCheckPasswordDlg dialog(app ? app->GetMainWnd() : nullptr);
        if (!message.empty()) dialog.SetMessage(message);
        if (dialog.DoModal() != platform::IDOK) return false;
        typed = dialog.GetPassword();
        return true;
    });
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

    // The Logs folder and the five named logs.
    Tax::StartProgramLogs();
    // Wide screen: the primary screen is at least 1600 pixels wide.
    wideScreen = IsWideScreen(StartupServices().PrimaryScreenWidth()) ? 1 : 0;
    // No counterpart on Linux for the browser control site: the page display
    // brings its own browser control.
    // The product feature model and the FAQ links (the feature switches
    // follow once the return type is known).
    LoadStartupFeatures();
    // Settings under the registry key, and the recent-file list.
    SetRegistryKey("Quorin");
    LoadStdProfileSettings(4);
    // The menus and accelerators beside the program; without them the main
    // window still works through its toolbar, so start-up goes on.
    LoadMenuResources();
    InstallReturnFileServices();
    // The return type: the one the product holds, else the first installed.
    Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    int returnType = product ? product->getReturnType() : kNone;
    if (returnType == kNone) returnType = FirstInstalledReturnType();
    if (product) product->setReturnType(returnType);
    // The feature switches of the type start-up opens with; the other types'
    // wait for the first paint.
    LoadStartupDisabledFeatures(returnType);
    RunAfterFirstPaint([] { LoadRemainingDisabledFeatures(); });
    // Settings read into the members.
    for (int& flag : clientManagerActivity) flag = 0;
    autoSave = GetProfileInt("SETTINGS", "AUTOSAVE", 1);
    autoBackup = GetProfileInt("SETTINGS", "AUTOBACKUP", 1);
    calendarEnabled = GetProfileInt("SETTINGS", "CALENDAR", 0);
    formBackgroundColor = GetProfileInt("FORMSTREE", "FORMBGCOLOR", 0x02FFFFFF);
    showFormsTree = GetProfileInt("FORMSTREE", "SHOWFORMSTREE", 1);
    formZoomLevel = GetProfileInt("FORMSTREE", "FORMZOOMLEVEL", 1);
    useMarkOfTheWeb = GetProfileInt("SETTINGS", "USEMOTW", 0) == 1;
    ReadStartupSettings();
    // The document template over the return document, the main frame and
    // the client manager, unless the program's own is installed already.
    // (The firmwide tier's menu resource comes with the main frame's menus.)
    if (!GetDocTemplate())
        AddDocTemplate(std::make_unique<platform::ui::SingleDocTemplate>(
            platform::ui::SingleDocTemplate::DocStrings{"Untitled", "Return Files", Tax::ReturnFileExtension(k1040)},
            DocumentFactory(), FrameFactory(), ViewFactoryOf(ViewKind::ClientManager)));
    // Module folders into the program's INI file.
    WriteModuleFolders();
    // The program's file name, in capitals.
    {
        std::error_code error;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
        programFileName = error ? std::string() : exe.filename().string();
        AsciiMakeUpper(programFileName);
    }
    // Pages name the program's resources by that name; the loaded modules
    // answer for their own libraries' names.
    {
        Html::PageEnvironment pages = Html::Environment();
        if (!programFileName.empty()) pages.moduleName = programFileName;
        pages.useMarkOfTheWeb = useMarkOfTheWeb != 0;
        pages.retailEdition = product && (product->isEdition(7) || product->isEdition(8));
        Html::SetEnvironment(pages);
        static Html::ModuleResources moduleResources(theModuleManager);
        Html::SetResourceModules(&moduleResources);
    }
    // No counterpart on Linux: browser-control version and feature registry
    // values.
    // The client data folder.
    std::string clientData;
    Misc::GetClientDataPath(clientData);
    if (!Misc::CreateDirectoryWithMessage(clientData, "Client Data", false, false)) {
        Tax::Log(2, ("CTaxApp::InitInstance unable to create the client data folder " + clientData).c_str());
        return false;
    }
    // How the main window first shows; the interview's resize setting.
    ChooseShowCommand();
    WritePageStyleSheets();
    // The return files' types on the desktop: written once the window is
    // drawn, and only where missing or changed.
    RunAfterFirstPaint([this] { RegisterReturnFileTypes(); });
    // The return type's modules.
    if (!SwitchProduct(returnType)) {
        platform::MessageBox(NoModulesMessage, GetAppName(), platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    startupModulesFresh = true;
    // No counterpart on Linux for font installation: the fonts ship with
    // the program's resources.
    // Guidance topics for questions and forms.
    product = theModuleManager.GetProductInfo();
    const bool guidanceEdition =
        product && (product->isEdition(3) || product->isEdition(6) || product->isEdition(8));
    guidanceEnabled = StartupServices().IsFeatureInEdition("BRIGHTPATH") || guidanceEdition ? 1 : 0;
    // The command line (parsed by main) decides on the start-up update check.
    updateCheckAtStart = 0;
    if (GetProfileInt("SETTINGS", "INITIALSTARTUP", 1) == 0 && !noUpdateCheck) updateCheckAtStart = 1;
    // No counterpart on Linux: the User Account Control update notice.
    // The practice storage: opened, or chosen first.
    OpenPracticeStorage();
    // A shutdown asked for during start-up.
    if (shutdownRequested) return false;
    // The first return: a new, empty one, without prompts.
    SetBatchOperation(true);
    platform::ui::Document* document = GetDocTemplate()->OpenDocumentFile(std::nullopt);
    startupModulesFresh = false;
    // The display check; it does not stop start-up.
    CheckDisplay();
    // Prompts are allowed again from here on.
    SetBatchOperation(false);
    if (!document) return false;
    // The splash window shows while the main window is hidden.
    ShowSplashAndHideMainWindow();
    // Toolbar and status bar; the first start's placement.
    ApplyBarSettings();
    PlaceMainWindowOnFirstStart();
    ApplyStatusBarSetting();
    // The e-file status starts over; the client manager shows on its
    // clients tab with its own menu, and the program's accelerators.
    if (CTaxModule* federal = theModuleManager.GetFederalModule()) ModuleAccess::SetFieldValue(federal, "EFileStatus", 0, 0);
    ShowClientManager(true, true);
    if (platform::ui::FrameWindow* frame = GetMainWnd(); frame && !frame->LoadAccelTable(kAcceleratorTable))
        Tax::Log(2, "CTaxApp::InitInstance accelerator table not found");
    UpdateFrameTitle();
    // The main window shows again, drawn once.
    RedrawMainWindow();
    // The update check of a later start asks the network: not before the
    // main window is drawn.
    RunAfterFirstPaint([this] { RunStartupUpdateCheck(); });
    // Usage counters of this computer in the new return.
    RecordStartupStats();
    // Attachment temporary files left by the last run.
    DeleteAttachmentTempFiles();
    RemoveStaleTemporaries();
    // Forms initialise from now on; the practice's client-data logs.
    suppressFormInit = 0;
    clientDataLogsEnabled = Tax::PreparerData().GetClientDataLogsEnabled() ? 1 : 0;
    clientDataLogsRead = 1;

    // A return named on the command line opens once the new one is there;
    // its open tells the main frame itself.
    // That return may be of another type: its switches are needed now.
    if (!commandLineFile.empty()) LoadRemainingDisabledFeatures();
    const bool opened = !commandLineFile.empty() && OpenDocumentFile(commandLineFile) != nullptr;
    if (!commandLineFile.empty() && !opened)
        Tax::Log(2, ("CTaxApp::InitInstance unable to open " + commandLineFile).c_str());
    // A return is open: the main frame's start-up tasks run once the message
    // loop does.
    if (platform::ui::FrameWindow* frame = GetMainWnd(); frame && !opened) frame->PostMessage(WindowMessage::ReturnOpened);
    return true;
}

// --- start-up steps ---

int CTaxApp::DisplayPrimaryScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

void CTaxApp::LoadStartupFeatures()
{
    StartupServices().LoadProductFeatures();
    // The FAQ table is filled once per start; a start-up run again (tests)
    // does not add the links twice.
    if (FaqLinksFileExists()) {
        FAQLinks::ClearLinks();
        FAQLinks::SetResourceReader(&ReadFaqLinksFile);
        FAQLinks::loadFAQDefaultLinks();
    }
}

void CTaxApp::ChooseShowCommand()
{
    const bool noPlacement = GetProfileInt("WINCOORDS", "LPOS", -1) < 0 && GetProfileInt("WINCOORDS", "TPOS", -1) < 0 &&
                             GetProfileInt("WINCOORDS", "BPOS", -1) < 0 && GetProfileInt("WINCOORDS", "RPOS", -1) < 0;
    const bool firstStart = GetProfileInt("SETTINGS", "INITIALSTARTUP", 1) == 1;
    int command = kShowRestore;
    if (noPlacement) command = firstStart && wideScreen ? kShowRestore : kShowMaximize;
    if (GetProfileInt("SETTINGS", "MAXIMIZED", 0) == 1)
        command = kShowMaximize;
    else if (firstStart && !wideScreen)
        command = kShowMaximize;
    SetShowCommand(command);
    interviewResize = GetProfileInt("SETTINGS", "IVRESIZE", 100);
    if (interviewResize == 0) interviewResize = 100;
    taxSummaryOpen = 0;
}

void CTaxApp::WritePageStyleSheets()
{
    if (!pageStyleSheets) pageStyleSheets = std::make_unique<PageStyleSheets>();
    pageStyleSheets->Write(interviewResize);
}

bool CTaxApp::OpenPracticeStorage()
{
    if (IsPrepInitialized()) {
        if (!InitializePrep(false)) ShutDownApplication();
        return !shutdownRequested;
    }
    // The practice chooses where its data lives; the storage is then set up
    // with the choice (and counts as not set up when that fails).
    Tax::IPracticeStartup& practice = Tax::PracticeStartup();
    practice.RunStorageChoice();
    const int choice = practice.GetStorageChoice();
    if (choice == 1 || choice == 2) {
        SetPrepOnline(choice == 2);
        InitializePrep(true);
    }
    if (!IsPrepInitialized()) ShutDownApplication();
    return !shutdownRequested;
}

void CTaxApp::ShowSplashAndHideMainWindow()
{
    // The splash shows while start-up goes on and ends itself.
    StartupServices().ShowSplash();
    if (platform::ui::FrameWindow* frame = GetMainWnd()) frame->ShowWindow(platform::ui::SW_HIDE);
}

void CTaxApp::ApplyBarSettings()
{
    toolbarShown = GetProfileInt("SETTINGS", "TOOLBAR", 1);
    // View > Toolbar hides a toolbar that shows; one already hidden stays so
    // (the command would show it).
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (frame && toolbarShown == 0 && frame->IsControlBarShown(platform::ui::AFX_IDW_TOOLBAR))
        frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_VIEW_TOOLBAR);
    statusBarShown = GetProfileInt("SETTINGS", "STATUSBAR", 1);
}

void CTaxApp::PlaceMainWindowOnFirstStart()
{
    if (GetProfileInt("SETTINGS", "INITIALSTARTUP", 1) == 0) return;
    // The computer's identifier, recorded with every return from now on.
    DeviceIdentifier().Compute();
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (!wideScreen || !frame) return;
    const int x = (StartupServices().PrimaryScreenWidth() - kFirstStartWidth) / 2;
    if (frame->isMaximized()) frame->setWindowState(frame->windowState() & ~Qt::WindowMaximized);
    frame->move(x, 10);
    frame->resize(kFirstStartWidth, kFirstStartHeight);
    SetShowCommand(kShowRestore);
    WriteProfileInt("SETTINGS", "MAXIMIZED", 0);
}

void CTaxApp::ApplyStatusBarSetting()
{
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (!frame) return;
    // The status bar shows only with the forms explorer.
    const bool formsExplorer = MainWindow().IsViewShowing(ViewKind::Forms);
    const bool shown = frame->IsControlBarShown(platform::ui::AFX_IDW_STATUS_BAR);
    if (formsExplorer ? (statusBarShown != 0 && !shown) : shown)
        frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_VIEW_STATUS_BAR);
}

void CTaxApp::RedrawMainWindow()
{
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (!frame) return;
    // The interview view stays still until its first question is drawn.
    if (MainWindow().IsViewShowing(ViewKind::Interview))
        if (platform::ui::View* view = GetActiveView()) view->setUpdatesEnabled(false);
    frame->setUpdatesEnabled(false);
    frame->ShowWindow(platform::ui::SW_HIDE);
    frame->ShowWindow(platform::ui::SW_SHOW);
    frame->setUpdatesEnabled(true);
    frame->update();
}

void CTaxApp::RunStartupUpdateCheck()
{
    if (!updateCheckAtStart || GetProfileInt("SETTINGS", "CHECKFORUPDATES", 1) == 0) return;
    userInitiatedUpdate = 0;
    if (!Tax::PreparerData().CheckPrepUserRight(8, false)) return;
    StartupServices().CheckForUpdates(1);
}

void CTaxApp::RecordStartupStats()
{
    // Two separate read-change-writes, as every counter change is.
    const bool connected = StartupServices().IsConnected();
    InterfaceStats stats;
    if (InterfaceStats::Read(&theDataManager, stats)) {
        stats.Set(InterfaceStats::ConnectedAtStart, connected ? 1 : 0);
        InterfaceStats::Write(&theDataManager, stats);
    }
    InterfaceStats version;
    if (InterfaceStats::Read(&theDataManager, version)) {
        version.Set(InterfaceStats::SystemVersion, static_cast<std::uint16_t>(SystemVersionCode()));
        InterfaceStats::Write(&theDataManager, version);
    }
}

int CTaxApp::SystemVersionCode()
{
    return 0;
}

bool CTaxApp::HasNetworkInterfaceUp()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (const ifaddrs* entry = list; entry && !up; entry = entry->ifa_next) {
        const unsigned int flags = entry->ifa_flags;
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}

void CTaxApp::DeleteAttachmentTempFiles()
{
    namespace fs = std::filesystem;
    for (int slot = 0; slot < kAttachmentFileSlots; ++slot) {
        const std::string key = "DELETEFILES_" + std::to_string(slot);
        const std::string path = GetProfileString("ATTACHMENTS", key, "");
        if (path.empty()) continue;
        std::error_code error;
        // Only files: a value naming a folder is left alone.
        const fs::file_status status = fs::symlink_status(path, error);
        if (fs::is_directory(status)) {
            Tax::Log(2, ("CTaxApp::DeleteAttachmentTempFiles " + key + " names a folder; left").c_str());
            continue;
        }
        fs::remove(path, error);
        // A file that could not go now is tried again at the next start.
        if (!fs::exists(fs::symlink_status(path, error))) DeleteProfileValue("ATTACHMENTS", key);
    }
}

void CTaxApp::RemoveStaleTemporaries()
{
    std::string temp;
    Misc::GetTempDirectory(temp);
    std::string clientData;
    Misc::GetClientDataPath(clientData);
    // The backup folder as chosen, without making it: a folder that does not
    // exist holds nothing to remove.
    Tax::xstring backups;
    Tax::DesktopDataManager().GetBackupDirectory(backups, false, true);
    const std::string chosenBackups = GetProfileString("MASTERFORM", "PrepAutoBackupPath", "");
    const std::string folders[] = {temp,
                                   clientData,
                                   std::string(backups),
                                   chosenBackups,
                                   platform::SettingsRoot().string(),
                                   platform::WindowsDirectory()};
    for (const std::string& folder : folders)
        ReturnFiles::RemoveStaleTemporaries(folder, "CTaxApp::RemoveStaleTemporaries");
}

// --- display check ---

bool CTaxApp::CheckDisplay()
{
    QScreen* screen = nullptr;
    if (const platform::ui::FrameWindow* frame = GetMainWnd()) screen = frame->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return true;  // no display to judge
    const QRect size = screen->geometry();
    return CheckDisplay(screen->depth(), size.width(), size.height());
}

bool CTaxApp::CheckDisplay(int bitsPerPixel, int width, int height)
{
    if (bitsPerPixel <= 8) {
        platform::MessageBox(std::string("In order to see Quorin properly, ") +
                                 "your color quality must be set to at least 16 bit color depth. " +
                                 "Please increase your color quality and restart Quorin.",
                             GetAppName(), platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    if (GetProfileInt("SETTINGS", "DISPWIDTH", 0) == width && GetProfileInt("SETTINGS", "DISPHEIGHT", 0) == height)
        return true;
    WriteProfileInt("SETTINGS", "DISPWIDTH", width);
    WriteProfileInt("SETTINGS", "DISPHEIGHT", height);
    const bool portrait = width < height;
    const double longer = portrait ? height : width;
    const double shorter = portrait ? width : height;
    const std::string sizeText = shorter > 0 && longer / shorter > 1.5 ? "1280 X 720" : "1024 X 768";
    // The size tested is 1024 x 720 whichever text was chosen.
    if (width >= 1024 && height >= 720) return true;
    const std::string needed = std::string("In order for Quorin to operate properly, ") +
                               "your screen resolution must be set to at least " + sizeText + ". ";
    const std::string text = portrait ? "It looks like this display is in portrait orientation. " + needed +
                                            "Please change your display to landscape orientation, then restart Quorin."
                                      : needed + "Please increase your screen resolution, then restart Quorin.";
    platform::MessageBox(text, GetAppName(), platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

// --- the practice storage ---

void CTaxApp::SetPrepOnline(bool on)
{
    WriteProfileInt("SETTINGS", "PREPONLINE", on ? 1 : 0);
    if (prepInitialized)
        prepInitialized = 0;  // the next start sets the storage up again
    else
        prepOnline = on ? 1 : 0;
}

void CTaxApp::ShutDownApplication()
{
    // Set first: start-up ends on it even when there is no window yet.
    shutdownRequested = 1;
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (!frame) return;
    forcedClose = 1;
    MainWindow().CloseMainWindow();
}

void CTaxApp::PostMainWindowClose()
{
    platform::ui::Application::EndModalPopups(0);
    if (platform::ui::FrameWindow* frame = GetMainWnd()) frame->PostMessage(platform::ui::WM_CLOSE);
}

bool CTaxApp::InitializePrep(bool resetOnFailure)
{
    WriteProfileInt("SETTINGS", "PREPINITIALIZED", 1);
    prepInitialized = 1;

    Tax::IOnlineSession& practice = Tax::OnlineSession();
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    // Which sign-in ran: the online session's, or the offline prompt's.
    bool sessionSignIn = false;
    bool offlineSignIn = false;
    int result = kSignInCancelled;
    if (product && product->isEdition(16)) {
        // Data on this computer only: nobody signs in.
        result = kSignedIn;
    } else {
        int route = kNoConnectionRetry;
        if (!practice.CanReachService()) route = practice.RunNoConnectionPage();
        if (route == kNoConnectionRetry) {
            sessionSignIn = true;
            result = practice.RequestSignIn(kSignInReason, kTaxYear, false);
        } else if (route == kNoConnectionOffline) {
            offlineMode = 1;
            offlineSignIn = true;
            result = practice.RequestOfflineSignIn(kSignInReason, kTaxYear, false);
        } else {
            if (route != kNoConnectionCancel)
                Tax::Log(2, ("CTaxApp::InitializePrep unknown choice " + std::to_string(route) +
                             " of the no-connection page")
                                .c_str());
            result = kSignInCancelled;
        }
    }

    bool success = false;
    if (result != kSignedIn) {
        // The session that did not sign in goes.
        if (sessionSignIn) practice.EndOnlineSession();
        sessionSignIn = false;
    } else if (IsPrepOnline()) {
        success = true;
        if (practice.GetSessionPreparerId() != -1) masterDataPresent = 1;
    } else {
        if (Tax::PreparerData().ReadMasterPrefs()) masterDataPresent = 1;
        success = ConfirmProgramPassword();
    }

    // The session's keep-alive and the offline prompt's idle watcher.
    if (success && (sessionSignIn || offlineSignIn)) practice.StartSessionWatchers();
    if (success) {
        Tax::PreparerData().LoadPreferenceCache();
        preferenceCacheLoaded = true;
    }
    if (!success && resetOnFailure) {
        WriteProfileInt("SETTINGS", "PREPINITIALIZED", 0);
        prepInitialized = 0;
    }
    return success;
}

bool CTaxApp::ConfirmProgramPassword()
{
    // Most practices ask nothing: the dialog is built only when it shows.
    const CChkProgPswdDlg::SignInRule rule = CChkProgPswdDlg::ReadSignInRule(practiceSecurity);
    if (!rule.MustAsk()) {
        programUser.clear();
        return true;
    }
    CChkProgPswdDlg dialog(GetMainWnd(), practiceSecurity, rule);
    const bool accepted = dialog.DoModal() == platform::IDOK && dialog.IsSignedIn() != 0;
    programUser = accepted && dialog.GetSecurityType() == 2 ? dialog.GetUserName() : std::string();
    return accepted;
}
