#include "app/core/CTaxApp.h"
#include "app/core/PageStyleSheets.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "app/core/RendererServices.h"
#include "app/core/StartupObjects.h"
#include "document/backupui/CBackupReturnDlg.h"
#include "document/passwords/CCheckPasswordDlg.h"
#include "document/passwords/ReturnPassword.h"
#include "document/passwords/ReturnPasswordCommands.h"
#include "document/taxdoc/CTaxDoc.h"
#include "document/taxdoc/ReturnFiles.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "online/support/CSendReturnToSupportDlg.h"
#include "interview/scripts/DesktopInterviewManager.h"
#include "foundation/log/ILogger.h"
#include "foundation/log/ProgramLogs.h"
#include "foundation/misc/Misc.h"
#include "foundation/strings/StrHelpers.h"
#include "html/browser/CHelpCenterDlg.h"
#include "html/renderer/CDebugScriptView.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/features/DisabledFeaturesLoader.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/ProductInfo.h"
#include "platform/core/Folders.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/ResourceLoader.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/View.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/PreparerData.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "view/controls/CTaxFileDialog.h"
#include "view/controls/CCalendarWnd.h"

// The settings files already sit in the program's own folder (registry key and
// profile name), so a section of either store maps to a section of its file.

CTaxApp::CTaxApp() : previousServices(Tax::SetAppServices(this))
{
    SetAppName("Quorin");
}

CTaxApp::~CTaxApp()
{
    DetachFromEventLoop();
    // The frame and the document are built over the program's classes and
    // call them while they are destroyed: they go first.
    DestroyDocTemplate();
    if (Render::RendererServices() == rendererServices.get()) Render::SetRendererServices(nullptr);
    if (&Tax::AppServices() == this) Tax::SetAppServices(previousServices);
}

void CTaxApp::SetRegistryKey(const std::string& key)
{
    registryKey = key;
    profileName = AppTitle;
}

void CTaxApp::ReadStartupSettings()
{
    prepOnline = GetProfileInt("SETTINGS", "PREPONLINE", 0);
    prepInitialized = GetProfileInt("SETTINGS", "PREPINITIALIZED", 0);
    if (!prepInitialized) prepOnline = 0;
}

bool CTaxApp::MachineStoreNamed() const
{
    return !registryKey.empty() && !profileName.empty();
}

int CTaxApp::GetProfileInt(const std::string& section, const std::string& key, int defaultValue, bool machine)
{
    if (!machine) return platform::UserSettings().GetInt(section, key, defaultValue);
    if (!MachineStoreNamed()) return defaultValue;
    return platform::MachineSettings().GetInt(section, key, defaultValue);
}

std::string CTaxApp::GetProfileString(const std::string& section, const std::string& key,
                                      const std::string& defaultValue, bool machine)
{
    if (!machine) return platform::UserSettings().GetString(section, key, defaultValue);
    if (!MachineStoreNamed()) return defaultValue;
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
    return prepInitialized != 0;
}

void CTaxApp::PostCommand(int commandId)
{
    if (platform::ui::FrameWindow* frame = GetMainWnd()) frame->PostCommand(static_cast<platform::ui::CommandId>(commandId));
}

bool CTaxApp::IsPrepOnline()
{
    return prepOnline != 0;
}

std::string CTaxApp::GetPrepUserName()
{
    // The online practice's session supplies the name once it exists.
    return {};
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

platform::ui::SingleDocTemplate::DocumentFactory CTaxApp::DocumentFactory()
{
    return [this] { return Program().TemplateClasses().MakeDocument(); };
}

platform::ui::SingleDocTemplate::FrameFactory CTaxApp::FrameFactory()
{
    return [this] { return Program().TemplateClasses().MakeMainFrame(); };
}

platform::ui::SingleDocTemplate::ViewFactory CTaxApp::ViewFactoryOf(ViewKind kind)
{
    return [this, kind](QWidget* parent) { return Views().MakeView(kind, parent); };
}

void CTaxApp::ParseCommandLine(const std::vector<std::string>& arguments)
{
    commandLineFile.clear();
    noUpdateCheck = false;
    for (const std::string& argument : arguments) {
        if (!argument.empty() && (argument[0] == '-' || argument[0] == '/')) {
            // A '/' that starts a path is a file name on this system.
            if (argument[0] == '/' && argument.find('/', 1) != std::string::npos) {
                commandLineFile = argument;
                continue;
            }
            if (argument.substr(1) == "NoUpdateCheck") noUpdateCheck = true;
            continue;
        }
        if (!argument.empty() && commandLineFile.empty()) commandLineFile = argument;
    }
}

bool CTaxApp::LoadMenuResources()
{
    std::string folder;
    Misc::GetProgramDirectory(folder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    folder += "menus/";
    std::string error;
    if (!platform::ui::ResourceLoader::LoadFolder(folder, &error)) {
        Tax::Log(2, ("CTaxApp::LoadMenuResources " + error).c_str());
        return false;
    }
    return true;
}

int CTaxApp::ReturnMenuId(int returnType, bool edition10, bool onlineStorage, bool firmwide)
{
    // Columns: default, firmwide tier, online storage, edition code 10.
    struct Row {
        int type;
        int menus[4];
    };
    static constexpr Row kRows[] = {
        {k1040, {158, 917, 1965, 1618}}, {k1120, {837, 915, 1963, 1615}}, {k1120S, {162, 918, 1966, 1617}},
        {k1065, {161, 916, 1964, 1616}}, {k1041, {1052, 1051, 1967, 1619}}, {k990, {1906, 1907, 1968, 1910}},
    };
    const int column = edition10 ? 3 : onlineStorage ? 2 : firmwide ? 1 : 0;
    for (const Row& row : kRows)
        if (row.type == returnType) return row.menus[column];
    return kRows[0].menus[column];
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
        } else if (open->LastFailedOpen() == CTaxDoc::FailedOpen::KeptReloaded && !IsClientManagerActive()) {
            // The same return over modules loaded again: back to its last place.
            ResumeLastPlace();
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
    if (document) SetReturnMenu();
    UpdateFrameTitle();
    // Every road that opens a return (File > Open, the recent files, the
    // command line, the client manager, a restore) comes through here.
    if (document) OfferWelcomeBack();
    return document;
}

// --- idle, pre-translation and shutdown ---

bool CTaxApp::OnIdle(long count)
{
    platform::ui::FrameWindow* frame = GetMainWnd();
    if (frame && MainWindow().IsAppActive()) frame->SendMessage(WindowMessage::ValuesChanged);
    return platform::ui::Application::OnIdle(count);
}

bool CTaxApp::PreTranslateMessage(QObject* target, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::Wheel;
    if (key || mouse) KeepSessionAlive();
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

void CTaxApp::DeleteOverrideScripts()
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

int CTaxApp::ExitInstance()
{
    // Work that waited for a first paint that never came is not started on
    // the way out; the settings start-up changed are written all the same.
    afterFirstPaint.reset();
    // The page files go while the page folder they were written to is known.
    pageStyleSheets.reset();
    EndStartupSettings();
    if (Render::RendererServices() == rendererServices.get()) Render::SetRendererServices(nullptr);
    // No online call from here on; the preference cache goes back to its
    // store unless only an online session could take it.
    Tax::IOnlineSession& practice = Tax::OnlineSession();
    const bool session = practice.HasOnlineSession();
    if (session) practice.MarkSessionOffline();
    if ((session || !IsPrepOnline()) && preferenceCacheLoaded) Tax::PreparerData().SavePreferenceCache();
    DeleteOverrideScripts();
    WriteProfileInt("DATAMGR", "CLOSED", 1);
    theModuleManager.UnloadAll();
    // The windows go while the QApplication is still there.
    calendar.reset();
    CloseAllDocuments(true);
    cachedClientManager = nullptr;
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

CCalendarWnd& CTaxApp::GetCalendar()
{
    if (!calendar) calendar = std::make_unique<CCalendarWnd>();
    return *calendar;
}

// --- commands ---

bool CTaxApp::DoPromptFileName(std::string& fileName, const std::string& title, bool open)
{
    using namespace FileDialogFlags;
    return PromptReturnFileName(fileName, title,
                                open ? OFN_FILEMUSTEXIST | OFN_HIDEREADONLY : OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, open);
}

bool CTaxApp::PromptReturnFileName(std::string& fileName, const std::string& title, unsigned int flags, bool open)
{
    const char* extension = Tax::ReturnFileExtension(CurrentReturnType());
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

const platform::ui::MessageMap& CTaxApp::GetMessageMap() const
{
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<CTaxApp>(platform::ui::Application::GetMessageMap())
            .ON_COMMAND(platform::ui::ID_FILE_NEW, &CTaxApp::OnFileNew)
            .ON_COMMAND(platform::ui::ID_FILE_OPEN, &CTaxApp::OnFileOpen)
            .ON_COMMAND(ProgramCommand::PasswordAdd, &CTaxApp::OnFilePasswordAdd)
            .ON_COMMAND(ProgramCommand::PasswordChange, &CTaxApp::OnFilePasswordChange)
            .ON_COMMAND(ProgramCommand::PasswordDelete, &CTaxApp::OnFilePasswordDelete)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::PasswordAdd, &CTaxApp::OnUpdatePasswordAdd)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::PasswordChange, &CTaxApp::OnUpdatePasswordProtected)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::PasswordDelete, &CTaxApp::OnUpdatePasswordProtected)
            .ON_COMMAND(ProgramCommand::PrintReturn, &CTaxApp::OnFilePrint)
            .ON_COMMAND(ProgramCommand::PreviewReturnButton, &CTaxApp::OnFilePrintPreview)
            .ON_COMMAND(ProgramCommand::SaveReturnAsPdf, &CTaxApp::OnFilePrintPdf)
            .ON_COMMAND(ProgramCommand::HelpSearch, &CTaxApp::OnHelpSearch)
            .ON_COMMAND(ProgramCommand::HelpTopics, &CTaxApp::OnHelpTopics)
            .ON_COMMAND(ProgramCommand::DebugScript, &CTaxApp::OnDebugScriptView)
            .ON_COMMAND(ProgramCommand::SendToSupport, &CTaxApp::OnSendReturnToSupport)
            .ON_COMMAND(ProgramCommand::Forms, &CTaxApp::OnForms)
            .ON_COMMAND(platform::ui::ID_FILE_PRINT_PREVIEW, &CTaxApp::OnFilePrintPreview)
            .ON_COMMAND(ProgramCommand::PrintToPdf, &CTaxApp::OnFilePrintPdf)
            .ON_COMMAND(ProgramCommand::CustomPrint, &CTaxApp::OnCustomPrint)
            .ON_COMMAND(platform::ui::ID_FILE_PRINT_SETUP, &CTaxApp::OnPrintSetup)
            .ON_COMMAND(ProgramCommand::ImportPriorYear, &CTaxApp::OnImportPriorYearCommand)
            // Backup runs the backup wizard, a later subsystem; until one
            // is installed the command stays disabled.
            .ON_UPDATE_COMMAND_UI(ProgramCommand::Backup, &CTaxApp::OnUpdateBackup)
            // The Online menu (CTaxAppOnline.cpp).
            .ON_COMMAND(ProgramCommand::CheckForUpdates, &CTaxApp::OnCheckForUpdates)
            .ON_COMMAND(ProgramCommand::CheckForUpdatesOther, &CTaxApp::OnCheckForUpdates)
            .ON_COMMAND(ProgramCommand::CheckForUpdatesButton, &CTaxApp::OnCheckForUpdates)
            .ON_COMMAND(ProgramCommand::CheckForUpdatesNoItem, &CTaxApp::OnCheckForUpdates)
            .ON_COMMAND(ProgramCommand::InstallState, &CTaxApp::OnInstallState)
            .ON_COMMAND(ProgramCommand::GoBack, &CTaxApp::OnGoBack)
            .ON_COMMAND(ProgramCommand::BackOutOfInterview, &CTaxApp::OnBackOutOfInterview)
            .ON_COMMAND(ProgramCommand::GoForward, &CTaxApp::OnGoForward)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::GoBack, &CTaxApp::OnUpdateGoBack)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::GoForward, &CTaxApp::OnUpdateGoForward)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::ViewHistory, &CTaxApp::OnUpdateViewHistory)
            .ON_COMMAND(ProgramCommand::Home, &CTaxApp::OnGoHome)
            .ON_COMMAND(ProgramCommand::QuestionsAndAnswers, &CTaxApp::OnQuestionsAndAnswers)
            .ON_COMMAND(ProgramCommand::ViewHistory, &CTaxApp::OnViewHistory)
            .ON_COMMAND(ProgramCommand::Bookmarks, &CTaxApp::OnViewBookmarks)
            .ON_COMMAND(ProgramCommand::TopicList, &CTaxApp::OnTopicList)
            .ON_COMMAND_RANGE(ProgramCommand::IrsForms, ProgramCommand::IrsForms, &CTaxApp::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::IrsQuestions, ProgramCommand::IrsQuestions, &CTaxApp::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::WebSite, ProgramCommand::WebSite, &CTaxApp::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::TaxCenterButton, ProgramCommand::TaxCenterButton, &CTaxApp::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::Suggestion, ProgramCommand::Suggestion, &CTaxApp::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::TaxCalendar, ProgramCommand::TaxCalendar, &CTaxApp::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::TaxLaw, ProgramCommand::TaxLaw, &CTaxApp::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::TaxLinks, ProgramCommand::TaxLinks, &CTaxApp::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::TaxTipsButton, ProgramCommand::TaxTipsButton, &CTaxApp::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::Resources, ProgramCommand::Resources, &CTaxApp::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::TaxpayerSupport, ProgramCommand::TaxpayerSupport, &CTaxApp::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::TechnicalSupport, ProgramCommand::TechnicalSupport, &CTaxApp::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::ReleaseDates, ProgramCommand::ReleaseDates, &CTaxApp::OnWebPage)
            .ON_COMMAND_RANGE(ProgramCommand::Feedback, ProgramCommand::Feedback, &CTaxApp::OnWebPage)
            // The Help menu, About and Options (CTaxAppHelp.cpp).
            .ON_COMMAND(ProgramCommand::ProgramHelp, &CTaxApp::OnProgramHelp)
            .ON_COMMAND(ProgramCommand::TaxGlossary, &CTaxApp::OnTaxGlossary)
            .ON_COMMAND(ProgramCommand::SpanishGlossary, &CTaxApp::OnSpanishGlossary)
            .ON_COMMAND(ProgramCommand::GuidanceHelp, &CTaxApp::OnGuidanceHelp)
            .ON_COMMAND_RANGE(ProgramCommand::IrsPublications, ProgramCommand::IrsPublications, &CTaxApp::OnHelpPage)
            .ON_COMMAND_RANGE(ProgramCommand::AccuracyGuarantee, ProgramCommand::AccuracyGuarantee, &CTaxApp::OnHelpPage)
            .ON_COMMAND_RANGE(ProgramCommand::SystemInformation, ProgramCommand::SystemInformation, &CTaxApp::OnHelpPage)
            .ON_COMMAND_RANGE(ProgramCommand::TipOfTheDay, ProgramCommand::TipOfTheDay, &CTaxApp::OnHelpPage)
            .ON_COMMAND(ProgramCommand::SupportHelp, &CTaxApp::OnSupportHelp)
            .ON_COMMAND(platform::ui::ID_APP_ABOUT, &CTaxApp::OnAbout)
            .ON_COMMAND(ProgramCommand::Options, &CTaxApp::OnOptions)
            .ON_COMMAND(ProgramCommand::FormInstructions, &CTaxApp::OnFormInstructions)
            .ON_COMMAND_RANGE(ProgramCommand::FormInstructions1040, ProgramCommand::FormInstructions1040, &CTaxApp::OnFormInstructionsItem)
            .ON_COMMAND_RANGE(ProgramCommand::FormInstructions1041, ProgramCommand::FormInstructions1041, &CTaxApp::OnFormInstructionsItem)
            .ON_COMMAND_RANGE(ProgramCommand::FormInstructions1065, ProgramCommand::FormInstructions1120S, &CTaxApp::OnFormInstructionsItem)
            .ON_COMMAND_RANGE(ProgramCommand::FormInstructions990, ProgramCommand::FormInstructions990, &CTaxApp::OnFormInstructionsItem)
            .ON_UPDATE_COMMAND_UI_RANGE(ProgramCommand::FormInstructions1040, ProgramCommand::FormInstructions1040, &CTaxApp::OnUpdateFormInstructionsItem)
            .ON_UPDATE_COMMAND_UI_RANGE(ProgramCommand::FormInstructions1041, ProgramCommand::FormInstructions1041, &CTaxApp::OnUpdateFormInstructionsItem)
            .ON_UPDATE_COMMAND_UI_RANGE(ProgramCommand::FormInstructions1065, ProgramCommand::FormInstructions1120S, &CTaxApp::OnUpdateFormInstructionsItem)
            .ON_UPDATE_COMMAND_UI_RANGE(ProgramCommand::FormInstructions990, ProgramCommand::FormInstructions990, &CTaxApp::OnUpdateFormInstructionsItem)
            // The filing commands (CTaxAppEfile.cpp).
            .ON_COMMAND(ProgramCommand::FileElectronically, &CTaxApp::OnFileElectronically)
            .ON_COMMAND(ProgramCommand::FileElectronicallyButton, &CTaxApp::OnFileElectronically)
            .ON_COMMAND(ProgramCommand::FilePaper, &CTaxApp::OnFilePaper)
            .ON_COMMAND(ProgramCommand::CheckEfileStatusOnline, &CTaxApp::OnCheckEfileStatusOnline)
            .ON_COMMAND(ProgramCommand::CheckEfileStatus, &CTaxApp::OnCheckEfileStatus)
            .ON_COMMAND(ProgramCommand::FileStateElectronically, &CTaxApp::OnFileStateElectronically)
            .ON_COMMAND(ProgramCommand::EfileCenterButton, &CTaxApp::OnEfileCenter)
            .ON_COMMAND(ProgramCommand::ClientEfileStatusesButton, &CTaxApp::OnClientEfileStatuses)
            .ON_COMMAND(ProgramCommand::StateEfileLink, &CTaxApp::OnStateEfileLink)
            .ON_COMMAND(ProgramCommand::Backup, &CTaxApp::OnBackupReturn)
            .ON_COMMAND(ProgramCommand::RestoreBackup, &CTaxApp::OnRestoreBackup)
            .ON_COMMAND(ProgramCommand::BackupClientReturns, &CTaxApp::OnBackupClientReturns)
            .ON_COMMAND(ProgramCommand::RestoreClientReturns, &CTaxApp::OnRestoreClientReturns)
            .ON_COMMAND(ProgramCommand::BackupPrepLocal, &CTaxApp::OnFileBackupPrepLocal)
            .ON_COMMAND(ProgramCommand::BackupPrepOnline, &CTaxApp::OnBackupPrepOnline)
            .ON_COMMAND(ProgramCommand::RestorePrepLocal, &CTaxApp::OnFileRestorePrepLocal)
            .ON_COMMAND(ProgramCommand::RestorePrepOnline, &CTaxApp::OnRestorePrepOnline)
            .ON_COMMAND(ProgramCommand::CopyClientReturns, &CTaxApp::OnCopyClientReturns)
            .ON_COMMAND(ProgramCommand::RestoreDeletedClients, &CTaxApp::OnRestoreDeletedClients)
            .ON_COMMAND(ProgramCommand::ViewStatusBar, &CTaxApp::OnViewStatusBar)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::ViewStatusBar, &CTaxApp::OnUpdateViewStatusBar)
            .ON_COMMAND(ProgramCommand::ViewToolbar, &CTaxApp::OnViewToolbar)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::ViewToolbar, &CTaxApp::OnUpdateViewToolbar)
            .ON_COMMAND(ProgramCommand::ViewActivityLogs, &CTaxApp::OnViewActivityLogs)
            .ON_COMMAND(ProgramCommand::HtmlPreProcessor, &CTaxApp::OnHtmlPreProcessor)
            .ON_COMMAND(ProgramCommand::DecryptLogFiles, &CTaxApp::OnDecryptLogFiles)
            .ON_COMMAND(ProgramCommand::BillingTest, &CTaxApp::OnStaffTestItem)
            .ON_COMMAND(ProgramCommand::LoadScript, &CTaxApp::OnStaffTestItem)
            .ON_COMMAND(ProgramCommand::FeaturesTest, &CTaxApp::OnStaffTestItem)
            .ON_COMMAND(ProgramCommand::StaffKeyS, &CTaxApp::OnStaffTestItem)
            .ON_COMMAND(ProgramCommand::StaffKeyC, &CTaxApp::OnStaffTestItem)
            // The Return menu's steps, reviews and states (CTaxAppReturn.cpp).
            .ON_COMMAND_RANGE(ProgramCommand::BasicInformation, ProgramCommand::BasicInformation, &CTaxApp::OnReturnStep)
            .ON_COMMAND_RANGE(ProgramCommand::Officers, ProgramCommand::Officers, &CTaxApp::OnReturnStep)
            .ON_COMMAND_RANGE(ProgramCommand::K1Wizard, ProgramCommand::K1Wizard, &CTaxApp::OnReturnStep)
            .ON_COMMAND_RANGE(ProgramCommand::LifeEvents, ProgramCommand::LifeEvents, &CTaxApp::OnReturnStep)
            .ON_COMMAND_RANGE(ProgramCommand::FederalQa, ProgramCommand::FederalQa, &CTaxApp::OnReturnStep)
            .ON_COMMAND_RANGE(ProgramCommand::QaReview, ProgramCommand::QaReview, &CTaxApp::OnReturnStep)
            .ON_COMMAND_RANGE(ProgramCommand::NextYear, ProgramCommand::NextYear, &CTaxApp::OnReturnStep)
            .ON_COMMAND(ProgramCommand::Alerts, &CTaxApp::OnAlerts)
            .ON_COMMAND(ProgramCommand::RunAlertsButton, &CTaxApp::OnRunAlerts)
            .ON_COMMAND(ProgramCommand::AmendedQa, &CTaxApp::OnAmendedQa)
            .ON_COMMAND(ProgramCommand::AmendedQaNoItem, &CTaxApp::OnAmendedQaIndividual)
            .ON_COMMAND(ProgramCommand::AmendedForm, &CTaxApp::OnAmendedForm)
            .ON_COMMAND(ProgramCommand::FederalExtension, &CTaxApp::OnFederalExtension)
            .ON_COMMAND(ProgramCommand::ExtensionForm, &CTaxApp::OnExtensionForm)
            .ON_COMMAND(ProgramCommand::ExtensionOption, &CTaxApp::OnExtensionOption)
            .ON_COMMAND(ProgramCommand::CityExtension, &CTaxApp::OnCityExtension)
            .ON_COMMAND(ProgramCommand::PowerOfAttorney, &CTaxApp::OnPowerOfAttorney)
            .ON_COMMAND(ProgramCommand::SelectState, &CTaxApp::OnSelectState)
            .ON_COMMAND(ProgramCommand::ResetStateData, &CTaxApp::OnResetStateData)
            .ON_COMMAND(ProgramCommand::StateAlerts, &CTaxApp::OnStateAlerts)
            .ON_COMMAND(ProgramCommand::StateForms, &CTaxApp::OnStateForms)
            .ON_COMMAND(ProgramCommand::StateQa, &CTaxApp::OnStateQa)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::CityExtension, &CTaxApp::OnUpdateStateSubMenu)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::StateExtensionFirst, &CTaxApp::OnUpdateStateSubMenu)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::StatePaperFirst, &CTaxApp::OnUpdateStateSubMenu)
            .Build();
    return map;
}

void CTaxApp::OnHelpSearch()
{
    CHelpCenterDlg::Open(GetMainWnd());
}

void CTaxApp::OnSendReturnToSupport()
{
    const platform::ui::Document* document = GetActiveDocument();
    Quorin::CSendReturnToSupportDlg dialog(GetMainWnd(), document != nullptr ? document->GetPathName() : "");
    dialog.DoModal();
}

void CTaxApp::OnHelpTopics()
{
    // The topics ship in the topic file of the "help" folder beside the
    // program; the files their pages name lie in that folder.
    const std::string folder = platform::ProgramDirectory() + "help";
    Render::CHelpTopicWnd::Open(GetMainWnd(), folder + "/ProgramTopics.dat", folder, "Topics.htm");
}

std::string CTaxApp::ScriptTextOnScreen()
{
    // The question's full name is script + "_" + question, and both may
    // hold '_': the longest front that names a script file is the script.
    const std::string shown = IsInterviewViewActive() ? Views().CurrentQuestion(*GetActiveView()) : "";
    for (std::size_t at = shown.rfind('_'); at != std::string::npos && at > 0; at = shown.rfind('_', at - 1)) {
        const std::string script = shown.substr(0, at);
        if (!theInterviewManager.ScriptFileExists(script)) continue;
        std::ifstream in(theInterviewManager.GetScriptPath(script), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.substr(0, 16u * 1024u * 1024u);
    }
    return {};
}

void CTaxApp::OnDebugScriptView()
{
    std::string text = ScriptTextOnScreen();
    if (text.empty()) text = "No script file holds the question on screen.";
    interviewDebug = 1;
    DesktopInterviewManager::SetScriptDebugging(true);
    auto* view = new Render::CDebugScriptView(GetMainWnd(), &interviewDebug);
    view->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(view, &QDialog::finished, [this] {
        DesktopInterviewManager::SetScriptDebugging(interviewDebug != 0);
    });
    view->SetScriptText(text);
    view->show();
}

namespace {

// The return a password command changed: marked modified, then saved
// through the main window's Save command.
class PasswordReturn final : public Tax::ReturnPasswordCommands::IOpenReturn {
public:
    explicit PasswordReturn(CTaxApp& app) : app_(app) {}
    void SetModified() override
    {
        if (platform::ui::Document* document = app_.GetActiveDocument()) document->SetModifiedFlag(true);
        ModuleAccess::MarkFederalModified(&theModuleManager, true);
    }
    void Save() override
    {
        if (platform::ui::FrameWindow* frame = app_.GetMainWnd())
            frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
    }

private:
    CTaxApp& app_;
};

}  // namespace

void CTaxApp::OnForms()
{
    // In the forms view the command shows or hides the forms explorer.
    if (!IsFormsViewActive())
        OpenFormsView();
    else if (platform::ui::View* view = GetActiveView())
        view->SendMessage(WindowMessage::ShowFormsTree, 0, 0);
}

void CTaxApp::OnFilePasswordAdd()
{
    PasswordReturn openReturn(*this);
    Tax::ReturnPasswordCommands::AddPassword(theDataManager, GetMainWnd(), openReturn);
}

void CTaxApp::OnFilePasswordChange()
{
    PasswordReturn openReturn(*this);
    Tax::ReturnPasswordCommands::ChangePassword(theDataManager, GetMainWnd(), openReturn);
}

void CTaxApp::OnFilePasswordDelete()
{
    PasswordReturn openReturn(*this);
    Tax::ReturnPasswordCommands::DeletePassword(theDataManager, GetMainWnd(), openReturn);
}

void CTaxApp::OnUpdatePasswordAdd(platform::ui::CmdUI& ui)
{
    ui.Enable(!Tax::ReturnPassword::IsProtected(theDataManager));
}

void CTaxApp::OnUpdatePasswordProtected(platform::ui::CmdUI& ui)
{
    ui.Enable(Tax::ReturnPassword::IsProtected(theDataManager));
}

void CTaxApp::OnUpdateBackup(platform::ui::CmdUI& ui)
{
    // The open return is backed up by the command itself.
    ui.Enable(GetActiveDocument() != nullptr);
}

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
    UpdateFrameTitle();
    return loaded;
}

int CTaxApp::CurrentReturnType() const
{
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    return product ? product->getReturnType() : kNone;
}

std::string& CTaxApp::GetReturnTypeText(std::string& out) const
{
    out = std::to_string(CurrentReturnType());
    return out;
}

bool CTaxApp::HasGuidance() const
{
    const int type = CurrentReturnType();
    return type != kNone && type != k990;
}

std::string CTaxApp::GetProductTitle() const
{
    const char* name = Tax::ReturnTypeName(CurrentReturnType());
    return name ? std::string(AppTitle) + " " + name : std::string(AppTitle);
}

std::string& CTaxApp::GetWindowTitle(std::string& title) const
{
    const platform::ui::Document* document = GetActiveDocument();
    title = document ? document->GetTitle() + " - " : std::string();
    title += GetProductTitle();
    return title;
}

void CTaxApp::UpdateFrameTitle()
{
    if (platform::ui::FrameWindow* frame = GetMainWnd()) {
        frame->SetTitle(GetProductTitle());
        frame->OnUpdateFrameTitle(true);
    }
}

// --- small operations shared by the commands ---

std::string& CTaxApp::GetQueryValue(std::string& out, const std::string& text, const std::string& name)
{
    out.clear();
    const std::size_t at = text.find(name);
    if (at == std::string::npos || name.empty()) return out;
    const std::size_t start = at + name.size() + 1;  // past the '='
    if (start > text.size()) return out;
    const std::size_t end = text.find('&', start);
    out = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return out;
}

int CTaxApp::HexDigitValue(char digit)
{
    const int code = static_cast<unsigned char>(digit);
    return code < 58 ? code - 48 : code - 55;
}

bool CTaxApp::IsStateDisplayed(const std::string& stateCode) const
{
    Tax::xstring displayed;
    if (theDataManager.GetString("States Displayed", displayed) != 1) return false;
    // The list was kept in a 255-character area: anything longer is cut.
    const std::string list = std::string(displayed.c_str()).substr(0, 255);
    for (std::size_t at = 0; at + 2 <= list.size(); at += 2)
        if (list.compare(at, 2, stateCode) == 0 && stateCode.size() == 2) return true;
    return false;
}

bool CTaxApp::AnyStateActive() const
{
    for (int index = 2; index <= theModuleManager.GetModuleCount(); ++index)
        if (const CTaxModule* module = theModuleManager.GetModuleAt(index); module && module->IsActive()) return true;
    return false;
}

bool CTaxApp::AllStatesActive() const
{
    if (theModuleManager.GetModuleCount() <= 1) return false;
    for (int index = 2; index <= theModuleManager.GetModuleCount(); ++index) {
        const CTaxModule* module = theModuleManager.GetModuleAt(index);
        if (!module || !module->IsActive()) return false;
    }
    return true;
}
