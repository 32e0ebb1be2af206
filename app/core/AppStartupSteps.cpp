// The steps of the application's start-up: the settings read, the files
// beside the program and on the desktop, the main window's first showing and
// the display check, the usage counters and the clean-up of earlier runs.
#include "app/core/AppStartupSteps.h"

#include <fontconfig/fontconfig.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <optional>
#include <string_view>
#include <unistd.h>

#include "app/filetypes/ReturnFileTypes.h"
#include "app/core/PageResourceIds.h"
#include "app/core/StartupObjects.h"
#include "attachments/docmanager/ViewerFolders.h"
#include "document/passwords/CCheckPasswordDlg.h"
#include "document/taxdoc/InterfaceStats.h"
#include "document/taxdoc/ReturnFiles.h"
#include "efile/device/DeviceIdentifier.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/ModuleResources.h"
#include "html/browser/PageFile.h"
#include "html/browser/PageResources.h"
#include "html/browser/PageEnvironment.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/FAQLinks.h"
#include "modules/product/ProductInfo.h"
#include "modules/product/QuorinProductInfo.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/FirstPicture.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/View.h"
#include "store/desktopdata/DesktopDataManager.h"

namespace {

// Start-up's order of preference for the return type.
constexpr int kStartupTypeOrder[] = {TaxApp::IAppReturn::k1040, TaxApp::IAppReturn::k990,  TaxApp::IAppReturn::k1041,
                                     TaxApp::IAppReturn::k1065, TaxApp::IAppReturn::k1120, TaxApp::IAppReturn::k1120S};
// The order of the module-folder keys in the INI file.
constexpr int kFolderKeyOrder[] = {TaxApp::IAppReturn::k990,  TaxApp::IAppReturn::k1040, TaxApp::IAppReturn::k1041,
                                   TaxApp::IAppReturn::k1065, TaxApp::IAppReturn::k1120, TaxApp::IAppReturn::k1120S};

// Show commands of the first showing of the main window.
constexpr int kShowRestore = platform::ui::SW_RESTORE;
constexpr int kShowMaximize = platform::ui::SW_SHOWMAXIMIZED;

constexpr int kAttachmentFileSlots = 50;

// The FAQ link text: "FAQDefaultLinks.txt" when one lies beside the program
// (an installation's newer links), else the program's own HTML resource.
std::string ReadFaqLinks()
{
    std::string folder;
    Misc::GetProgramDirectory(folder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string file = folder + "FAQDefaultLinks.txt";
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::optional<std::string_view> carried =
        Html::FindProgramResource("#23", "#" + std::to_string(AppCore::PageIds::kFaqLinks));
    return carried ? std::string(*carried) : std::string();
}

}  // namespace

int AppStartupSteps::FirstInstalledReturnType()
{
    for (int type : kStartupTypeOrder)
        if (ModuleDesktop::IsCalcModuleInstalled("FED", type)) return type;
    return TaxApp::IAppReturn::kNone;
}

void AppStartupSteps::RegisterReturnFileTypes()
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
        Tax::Log(2, ("AppStartupSteps::RegisterReturnFileTypes " + failure).c_str());
}

void AppStartupSteps::WriteModuleFolders()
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
        Tax::Log(2, "AppStartupSteps::WriteModuleFolders unable to write the module folders");
}

void AppStartupSteps::InstallReturnFileServices()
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

void AppStartupSteps::ReadSettings()
{
    AppSettings& settings = settings_;
    for (int& flag : settings.clientManagerActivity) flag = 0;
    settings.autoSave = services_.GetProfileInt("SETTINGS", "AUTOSAVE", 1);
    settings.autoBackup = services_.GetProfileInt("SETTINGS", "AUTOBACKUP", 1);
    settings.calendarEnabled = services_.GetProfileInt("SETTINGS", "CALENDAR", 0);
    settings.formBackgroundColor = services_.GetProfileInt("FORMSTREE", "FORMBGCOLOR", 0x02FFFFFF);
    settings.showFormsTree = services_.GetProfileInt("FORMSTREE", "SHOWFORMSTREE", 1);
    settings.formZoomLevel = services_.GetProfileInt("FORMSTREE", "FORMZOOMLEVEL", 1);
    settings.useMarkOfTheWeb = services_.GetProfileInt("SETTINGS", "USEMOTW", 0) == 1;
    roles_.Prep().ReadStorageSettings();
}

void AppStartupSteps::SetUpPageEnvironment()
{
    // The program's file name, in capitals.
    std::string& programFileName = settings_.programFileName;
    {
        std::error_code error;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
        programFileName = error ? std::string() : exe.filename().string();
        AsciiMakeUpper(programFileName);
    }
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    Html::PageEnvironment pages = Html::Environment();
    if (!programFileName.empty()) pages.moduleName = programFileName;
    pages.useMarkOfTheWeb = settings_.useMarkOfTheWeb != 0;
    pages.retailEdition = product && (product->isEdition(7) || product->isEdition(8));
    Html::SetEnvironment(pages);
    static Html::ModuleResources moduleResources(theModuleManager);
    Html::SetResourceModules(&moduleResources);
}

// --- start-up steps ---

int AppStartupSteps::DisplayPrimaryScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

void AppStartupSteps::LoadStartupFeatures()
{
    roles_.Program().StartupServices().LoadProductFeatures();
    // The FAQ table is filled once per start; a start-up run again (tests)
    // does not add the links twice.
    FAQLinks::ClearLinks();
    FAQLinks::SetResourceReader(&ReadFaqLinks);
    FAQLinks::loadFAQDefaultLinks();
}

void AppStartupSteps::ChooseShowCommand()
{
    AppSettings& settings = settings_;
    const bool noPlacement =
        services_.GetProfileInt("WINCOORDS", "LPOS", -1) < 0 && services_.GetProfileInt("WINCOORDS", "TPOS", -1) < 0 &&
        services_.GetProfileInt("WINCOORDS", "BPOS", -1) < 0 && services_.GetProfileInt("WINCOORDS", "RPOS", -1) < 0;
    const bool firstStart = services_.GetProfileInt("SETTINGS", "INITIALSTARTUP", 1) == 1;
    int command = kShowRestore;
    if (noPlacement) command = firstStart && settings.wideScreen ? kShowRestore : kShowMaximize;
    if (services_.GetProfileInt("SETTINGS", "MAXIMIZED", 0) == 1)
        command = kShowMaximize;
    else if (firstStart && !settings.wideScreen)
        command = kShowMaximize;
    app_.SetShowCommand(command);
    settings.interviewResize = services_.GetProfileInt("SETTINGS", "IVRESIZE", 100);
    if (settings.interviewResize == 0) settings.interviewResize = 100;
}

namespace {

std::mutex fontConfigurationMutex;
std::future<void> fontConfigurationAhead;

// Waits for the font configuration read ahead, if it was started.
void WaitForFontConfiguration()
{
    std::future<void> ahead;
    {
        std::lock_guard lock(fontConfigurationMutex);
        ahead = std::move(fontConfigurationAhead);
    }
    if (ahead.valid()) ahead.wait();
}

}  // namespace

void AppStartupSteps::ReadFontConfigurationAhead()
{
    std::lock_guard lock(fontConfigurationMutex);
    if (fontConfigurationAhead.valid()) return;
    // Two first reads at once would each do the whole work: the font
    // database waits for this one.
    fontConfigurationAhead = std::async(std::launch::async, [] { (void)FcInit(); });
}

AppStartupSteps::FontDatabaseAhead::FontDatabaseAhead()
{
    std::lock_guard lock(fontConfigurationMutex);
    // The database's own list of the fonts follows the configuration, on a
    // thread of its own (the font database may be filled from any thread).
    fontConfigurationAhead =
        std::async(std::launch::async, [configuration = std::move(fontConfigurationAhead)] {
            if (configuration.valid()) configuration.wait();
            (void)QFontDatabase::families();
        });
}

AppStartupSteps::FontDatabaseAhead::~FontDatabaseAhead()
{
    WaitForFontConfiguration();
}

void AppStartupSteps::PrepareInterfaceFont()
{
    WaitForFontConfiguration();
    // Measuring a line fills the font database and loads the font's engine.
    (void)QFontMetrics(QGuiApplication::font()).height();
}

void AppStartupSteps::ApplyBarSettings()
{
    AppSettings& settings = settings_;
    settings.toolbarShown = services_.GetProfileInt("SETTINGS", "TOOLBAR", 1);
    // View > Toolbar hides a toolbar that shows; one already hidden stays so
    // (the command would show it).
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    if (frame && settings.toolbarShown == 0 && frame->IsControlBarShown(platform::ui::AFX_IDW_TOOLBAR))
        frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_VIEW_TOOLBAR);
    settings.statusBarShown = services_.GetProfileInt("SETTINGS", "STATUSBAR", 1);
}

void AppStartupSteps::PlaceMainWindowOnFirstStart()
{
    if (services_.GetProfileInt("SETTINGS", "INITIALSTARTUP", 1) == 0) return;
    // The computer's identifier, recorded with every return from now on.
    DeviceIdentifier().Compute();
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    if (!settings_.wideScreen || !frame) return;
    const int x = (roles_.Program().StartupServices().PrimaryScreenWidth() - kFirstStartWidth) / 2;
    if (frame->isMaximized()) frame->setWindowState(frame->windowState() & ~Qt::WindowMaximized);
    frame->move(x, 10);
    frame->resize(kFirstStartWidth, kFirstStartHeight);
    app_.SetShowCommand(kShowRestore);
    services_.WriteProfileInt("SETTINGS", "MAXIMIZED", 0);
}

void AppStartupSteps::ApplyStatusBarSetting()
{
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    if (!frame) return;
    // The status bar shows only with the forms explorer.
    const bool formsExplorer = roles_.Program().MainWindow().IsViewShowing(TaxApp::ViewKind::Forms);
    const bool shown = frame->IsControlBarShown(platform::ui::AFX_IDW_STATUS_BAR);
    if (formsExplorer ? (settings_.statusBarShown != 0 && !shown) : shown)
        frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_VIEW_STATUS_BAR);
}

void AppStartupSteps::RedrawMainWindow()
{
    platform::ui::FrameWindow* frame = app_.GetMainWnd();
    if (!frame) return;
    // The interview view stays still until its first question is drawn.
    if (roles_.Program().MainWindow().IsViewShowing(TaxApp::ViewKind::Interview))
        if (platform::ui::View* view = roles_.Views().GetActiveView()) view->setUpdatesEnabled(false);
    frame->setUpdatesEnabled(false);
    frame->ShowWindow(platform::ui::SW_HIDE);
    // As start-up chose: maximised or as last placed.
    frame->ActivateFrame();
    // Its picture's memory in one call, not a fault a page as it is filled.
    platform::ui::PrepareFirstPicture(*frame);
    frame->setUpdatesEnabled(true);
    frame->update();
}

void AppStartupSteps::RecordStartupStats()
{
    // Two separate read-change-writes, as every counter change is.
    const bool connected = roles_.Program().StartupServices().IsConnected();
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

int AppStartupSteps::SystemVersionCode()
{
    return 0;
}

bool AppStartupSteps::HasNetworkInterfaceUp()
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

void AppStartupSteps::DeleteAttachmentTempFiles(const FileRemoval& removeFile)
{
    namespace fs = std::filesystem;
    for (int slot = 0; slot < kAttachmentFileSlots; ++slot) {
        const std::string key = "DELETEFILES_" + std::to_string(slot);
        const std::string path = services_.GetProfileString("ATTACHMENTS", key, "");
        if (path.empty()) continue;
        std::error_code error;
        // Only files: a value naming a folder is left alone.
        const fs::file_status status = fs::symlink_status(path, error);
        if (fs::is_directory(status)) {
            Tax::Log(2, ("AppStartupSteps::DeleteAttachmentTempFiles " + key + " names a folder; left").c_str());
            continue;
        }
        if (removeFile)
            removeFile(path);
        else
            fs::remove(path, error);
        // A file that could not go now is tried again at the next start.
        if (!fs::exists(fs::symlink_status(path, error))) services_.DeleteProfileValue("ATTACHMENTS", key);
    }
    // The Document Manager's viewer folders of a program that ended without
    // removing them.
    std::string temp;
    Misc::GetTempDirectory(temp);
    Attachments::SweepViewerFolders(temp);
}

void AppStartupSteps::RemoveStaleTemporaries()
{
    std::string temp;
    Misc::GetTempDirectory(temp);
    std::string clientData;
    Misc::GetClientDataPath(clientData);
    // The backup folder as chosen, without making it: a folder that does not
    // exist holds nothing to remove.
    Tax::xstring backups;
    Tax::DesktopDataManager().GetBackupDirectory(backups, false, true);
    const std::string chosenBackups = services_.GetProfileString("MASTERFORM", "PrepAutoBackupPath", "");
    const std::string folders[] = {temp,
                                   clientData,
                                   std::string(backups),
                                   chosenBackups,
                                   platform::SettingsRoot().string(),
                                   platform::WindowsDirectory()};
    for (const std::string& folder : folders)
        ReturnFiles::RemoveStaleTemporaries(folder, "AppStartupSteps::RemoveStaleTemporaries");
    // The page folders of runs that crashed, where the pages are made.
    Html::PageFile::RemoveStaleFolders(temp);
    if (const std::string base = platform::TempDirectoryBase(); base != temp) Html::PageFile::RemoveStaleFolders(base);
}

// --- display check ---

bool AppStartupSteps::CheckDisplay()
{
    QScreen* screen = nullptr;
    if (const platform::ui::FrameWindow* frame = app_.GetMainWnd()) screen = frame->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return true;  // no display to judge
    const QRect size = screen->geometry();
    return CheckDisplay(screen->depth(), size.width(), size.height());
}

bool AppStartupSteps::CheckDisplay(int bitsPerPixel, int width, int height)
{
    if (bitsPerPixel <= 8) {
        platform::MessageBox(std::string("In order to see Quorin properly, ") +
                                 "your color quality must be set to at least 16 bit color depth. " +
                                 "Please increase your color quality and restart Quorin.",
                             app_.GetAppName(), platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    if (services_.GetProfileInt("SETTINGS", "DISPWIDTH", 0) == width && services_.GetProfileInt("SETTINGS", "DISPHEIGHT", 0) == height)
        return true;
    services_.WriteProfileInt("SETTINGS", "DISPWIDTH", width);
    services_.WriteProfileInt("SETTINGS", "DISPHEIGHT", height);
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
    platform::MessageBox(text, app_.GetAppName(), platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

void AppStartupSteps::DeleteOverrideScripts()
{
    std::string temp;
    Misc::GetTempDirectory(temp);
    if (temp.empty()) return;
    if (temp.back() != '/') temp += '/';
    std::error_code error;
    for (int index = theModuleManager.GetModuleCount(); index >= 2; --index)
        if (CTaxModule* module = theModuleManager.GetModuleAt(index))
            std::filesystem::remove(temp + "AD_" + std::string(module->GetName().c_str()) + "Overrides.ivs", error);
    std::filesystem::remove(temp + "AD_USOverrides.ivs", error);
}
