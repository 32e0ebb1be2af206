/*
 * Connects the practice migration and the e-file wizard to the running program. MigrationHost and
 * EFileCheckHost fill tables of callbacks that the dialogs and the migration check call back into.
 * A copy between local and online storage runs on a worker thread, so calls that touch the open
 * return or the modules go through OnWindowThread. RunMigration and OnEFileWizardButton both turn
 * away offline mode first, then make sure of a signed-in session, then show their dialog; a
 * finished migration ends in Restart.
 */
#include "app/core/ProgramPracticeMigration.h"

#include <QCoreApplication>
#include <QThread>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/ProgramMasterData.h"
#include "clientmgr/migration/MigrationProgress.h"
#include "clientmgr/migration/PrepEFileWizardBrowserDlg.h"
#include "clientmgr/migration/PrepMigrationBrowserDlg.h"
#include "clientmgr/signin/PrepSignInLoop.h"
#include "clientmgr/signin/ServiceConnection.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/misc/ProductContact.h"
#include "foundation/log/ILogger.h"
#include "foundation/services/AppServices.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "online/prep/PrepApiClient.h"
#include "online/prep/PrepSignIn.h"
#include "online/updates/UpdateLauncher.h"
#include "platform/core/Folders.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FrameWindow.h"
#include "practice/services/PracticeStartup.h"
#include "practice/services/PreparerData.h"
#include "prepdata/clients/PrepDataBackup.h"
#include "prepdata/master/MasterDataFactory.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/migration/MasterFormsTransfer.h"
#include "view/controls/CTaxFileDialog.h"
#include "view/controls/WaitCursor.h"

extern CTaxModuleManager theModuleManager;

namespace ProgramPracticeMigration {

namespace {

constexpr int kRightAdmin = 0;
constexpr const char* kMigrationOffline =
    "You are currently in offline mode. To begin practice migration, you will need to restart your software and "
    "sign in online.";
// The right single quotation mark of the message as UTF-8.
constexpr const char* kWizardOffline =
    "You are currently in offline mode. To access the information needed to file your client\xE2\x80\x99s return "
    "(including banking and last year information) you will need to restart your software and sign in online.";

// The open return's federal preparer fields.
class FederalPreparerFields : public Tax::IPreparerReturnFields {
public:
    // Keeps only the return; the federal module is looked up anew at each access, so a module
    // switched in between is picked up.
    explicit FederalPreparerFields(TaxApp::IAppReturn& openReturn) : return_(openReturn) {}
    std::string Get(const std::string& name) override
    {
        // Without a federal module each field reads as empty.
        CTaxModule* federal = theModuleManager.GetFederalModule();
        return federal ? std::string(federal->GetNamedTextString(name.c_str()).c_str()) : std::string();
    }
    void Set(const std::string& name, const std::string& value) override
    {
        // Without a federal module the value is dropped silently.
        if (CTaxModule* federal = theModuleManager.GetFederalModule())
            ModuleAccess::SetFieldText(federal, name.c_str(), value.c_str(), 0);
    }
    // Here a recalculation comes down to marking the open return as modified.
    void Recalculate() override { return_.SetModified(true); }

private:
    TaxApp::IAppReturn& return_;
};

// `work` on the window thread: the move's copy runs on a worker thread
// while the window thread keeps its events going.
template <typename Work>
auto OnWindowThread(Work work)
{
    QCoreApplication* qtApp = QCoreApplication::instance();
    // Already on the window thread, or without a Qt application, the work runs directly. A
    // blocking queued call from the window thread to itself would wait for ever.
    if (qtApp == nullptr || QThread::currentThread() == qtApp->thread()) return work();
    // The result type must be default-constructible and not void. Capturing by reference holds
    // because the call blocks until the window thread has run the lambda.
    decltype(work()) result{};
    QMetaObject::invokeMethod(qtApp, [&] { result = work(); }, Qt::BlockingQueuedConnection);
    return result;
}

// The module host of the move's master forms; a written type is switched
// to as the prior-year import does.
class MoveMasterFormHost final : public Tax::PrepImport::IMasterFormHost {
public:
    // Handed to the copy as a pointer, so it must live until the copy has ended; the return it
    // refers to must outlive it in turn.
    explicit MoveMasterFormHost(TaxApp::IAppReturn& openReturn) : return_(openReturn) {}
    bool IsTypeInstalled(int returnType) override { return ModuleDesktop::IsCalcModuleInstalled("FED", returnType); }
    std::vector<std::string> MasterFormNames(int returnType) override
    {
        return Tax::PrepImport::DefaultMasterFormNames(returnType);
    }
    int CurrentReturnType() override { return OnWindowThread([this] { return return_.CurrentReturnType(); }); }
    bool SwitchProduct(int returnType) override
    {
        // Switching the product changes the open return, so the worker waits here until the window
        // thread has finished the switch and then gets its result.
        return OnWindowThread([this, returnType] {
            return TaxApp::SwitchProductKeepingModules(return_, returnType);
        });
    }
    // The moved master forms in the loaded modules' version, through the
    // move's own target store, on the window thread that owns the modules.
    void UpdatePrepMasterData(Tax::MasterFormsMan& store) override
    {
        // The value returned has no meaning; OnWindowThread needs one because it stores the result
        // in a variable.
        OnWindowThread([this, &store] {
            ProgramMasterData::Refresh(return_, theModuleManager, store);
            return true;
        });
    }

private:
    TaxApp::IAppReturn& return_;
};

// Starts the update program with the preparer switch and then shuts this program down. A failed
// start is only logged: the shutdown follows either way.
void Restart(TaxApp::IAppRun& run)
{
    if (!Updates::StartUpdateProgram(platform::ProgramDirectory(), " /PREP "))
        Tax::Log(2, "ProgramPracticeMigration the update program could not be started");
    run.ShutDownApplication();
}

}  // namespace

// Builds the callbacks the migration logic works through. Each lambda that needs the roles holds
// its own copy of `parts`, so the host can outlive the caller's context object, but not the
// services and roles that object refers to.
Tax::PrepMigrationHost MigrationHost(const TaxApp::RoleContext& parts)
{
    Tax::PrepMigrationHost host;
    host.isOnline = [parts] { return parts.services.IsPrepOnline(); };
    host.isInitialized = [parts] { return parts.services.IsPrepInitialized(); };
    // The local string only serves as the call's buffer; the returned path is what counts.
    host.clientDataPath = [] {
        std::string path;
        return MiscDesktop::GetClientDataPath(path);
    };
    host.defaultClientDataPath = [] {
        std::string path;
        return MiscDesktop::GetClientDataPath(path, 0, true);
    };
    // Writes only the profile entry; no files are moved here.
    host.setClientDataPath = [parts](const std::string& path) {
        parts.services.WriteProfileString("MASTERFORM", "PREPDATAPATH", path);
    };
    host.browseForFolder = [](const std::string& start, const std::string& title) {
        return ::BrowseForFolder(start, title, true);
    };
    host.setOnline = [parts](bool on) { parts.roles.Prep().SetStorageOnline(on); };
    host.backupLocalData = [] { Tax::BackupLocalToOnlineMigration(); };
    host.showWarning = [parts](const std::string& text) {
        platform::MessageBox(text, parts.app.GetAppName(), platform::MB_OK | platform::MB_ICONWARNING);
    };
    // `forms` and the captured references live on this stack frame, so the copy has to be over
    // when CopyWithProgress returns its result.
    host.localToOnline = [parts](PrepApiClient& session, const std::string& folder) {
        MoveMasterFormHost forms(parts.openReturn);
        return ClientMgr::CopyWithProgress([&](const Tax::PrepImport::ProgressStep& step) {
            // The practice is still kept on this computer: its duplicate rule holds.
            const bool duplicates = !parts.services.IsPrepOnline() &&
                                    parts.services.GetProfileInt("SETTINGS", "ALLOWDUPLICATEPREPS", 0) != 0;
            return Tax::PrepImport::doLocalToOnline(session, folder, step, &forms, duplicates);
        });
    };
    // The way back takes no duplicate rule; otherwise it runs like localToOnline, with its own
    // form host for the length of the copy.
    host.onlineToLocal = [parts](PrepApiClient& session, const std::string& folder) {
        MoveMasterFormHost forms(parts.openReturn);
        return ClientMgr::CopyWithProgress([&](const Tax::PrepImport::ProgressStep& step) {
            return Tax::PrepImport::doOnlineToLocal(session, folder, step, &forms);
        });
    };
    host.localMasterData = [](const std::string& folder, int mode) -> std::unique_ptr<Tax::MasterDataMan> {
        // WithTrailingSeparator makes a folder given with or without its last separator lead to
        // the same master file.
        const std::string path = Tax::PrepImport::WithTrailingSeparator(folder) + "pr16master.dat";
        return std::make_unique<Tax::MasterDataLocal>(Tax::xstring(path.c_str()), mode, "PrepMigration", true);
    };
    return host;
}

// Leaves `fields` for the caller to set, since the object behind it must live as long as the
// dialog that uses it.
Tax::PrepEFileCheckHost EFileCheckHost(const TaxApp::RoleContext& parts)
{
    Tax::PrepEFileCheckHost host;
    host.isOnline = [parts] { return parts.services.IsPrepOnline(); };
    // Opens a new store at each call and passes its ownership to the caller.
    host.masterData = []() { return Tax::CreateMasterDataMan(2, "PrepEFileWizard::getLocalData", false); };
    host.allowDuplicatePreparers = [parts] { return parts.services.GetProfileInt("SETTINGS", "ALLOWDUPLICATEPREPS", 0); };
    host.showMessage = [parts](const std::string& text) {
        platform::MessageBox(text, parts.app.GetAppName(), platform::MB_OK);
    };
    return host;
}

// Tells the start-up whether the practice was moved, by handing checkPracticeMigrated the same
// host the migration dialog uses.
bool PracticeMoved(const TaxApp::RoleContext& parts)
{
    // A null session tells the check that the practice is local; only an online practice lends its
    // session.
    PrepApiClient* session = parts.services.IsPrepOnline() ? &parts.roles.Prep().GetPrepApiClient() : nullptr;
    Tax::PrepMigrationHost host = MigrationHost(parts);
    // A local practice without its master file has moved nowhere; the
    // check must not create the file by reading it.
    if (session == nullptr && host.clientDataPath &&
        !std::filesystem::exists(Tax::PrepImport::WithTrailingSeparator(host.clientDataPath()) + "pr16master.dat"))
        return false;
    return Tax::checkPracticeMigrated(host, session);
}

void Install(const TaxApp::RoleContext& parts)
{
    // The installed check keeps a copy of `parts`, whose members refer to the program's objects.
    // Uninstall therefore has to run before those objects go.
    Tax::SetPracticeMigrationCheck([parts] { return PracticeMoved(parts); });
}

void Uninstall()
{
    // An empty function takes the check out, and with it the copied context.
    Tax::SetPracticeMigrationCheck({});
}

bool ServiceAnswersOrSay(const TaxApp::RoleContext& parts)
{
    // The connection is tested before any sign-in is asked for, so callers can stop on false
    // without a message of their own.
    if (OfflineSignIn::TestServiceConnection()) return true;
    platform::MessageBox(kServiceUnreachable, parts.app.GetAppName(), platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

// Passes three gates before the dialog opens: not in offline mode, the service reachable, and a
// signed-in session. An online practice skips the last two, because its session is already there.
void OnEFileWizardButton(const TaxApp::RoleContext& parts)
{
    if (parts.roles.Prep().IsPrepOfflineMode()) {
        platform::MessageBox(kWizardOffline, parts.app.GetAppName(), platform::MB_OK);
        return;
    }
    PrepApiClient& session = parts.roles.Prep().GetPrepApiClient();
    if (!parts.services.IsPrepOnline()) {
        if (!ServiceAnswersOrSay(parts)) return;
        // A local practice keeps no online session: the service answers only
        // a signed-in preparer, so the preparer signs in for the check (once
        // a run; a cancelled sign-in opens nothing).
        if (session.requestSignIn(kPrepReasonOnDemand, "2016", false) != kPrepSignedIn) return;
    }
    // Declared before the host and the dialog, so it is destroyed after them; both reach it
    // through the pointer set below.
    FederalPreparerFields fields(parts.openReturn);
    Tax::PrepEFileCheckHost host = EFileCheckHost(parts);
    // Set before the dialog is built from the host.
    host.fields = &fields;
    ClientMgr::PrepEFileWizardBrowserDlg dialog(host, session, parts.app.GetMainWnd());
    dialog.DoModal();
}

// Shows the migration dialog with the practice's own session when storage is online, or with a
// temporary one when it is local. `finished` stays false on each path where the dialog does not
// run or is not completed, and then the program goes on unchanged.
void RunMigration(const TaxApp::RoleContext& parts, PrepSignInLoop& signIn)
{
    TaxApp::IPrepRole& practice = parts.roles.Prep();
    if (practice.IsPrepOfflineMode()) {
        platform::MessageBox(kMigrationOffline, parts.app.GetAppName(), platform::MB_OK);
        return;
    }
    bool finished = false;
    // Shared by both branches so that the dialog is the same whichever session it gets. The
    // finished state is read while the dialog still exists.
    const auto run = [&](PrepApiClient& session) {
        ClientMgr::PrepMigrationBrowserDlg dialog(
            MigrationHost(parts), session,
            // The practice's own support number when one is set, else the maker's.
            parts.services.GetProfileString("SETTINGS", "PrepSupportPhone", Misc::GetSupportPhone()),
            parts.app.GetMainWnd());
        dialog.DoModal();
        finished = dialog.Data().isFinished();
    };
    if (practice.IsStorageOnline()) {
        run(practice.GetPrepApiClient());
    } else if (ServiceAnswersOrSay(parts)) {
        // The owner signs in to the online practice for the move only.
        PrepApiClient session;
        // The session needs its sign-in loop before requestSignIn is called. The loop belongs to
        // the caller, so the session lets go of it again below.
        session.setSignIn(&signIn);
        // A sign-in that is cancelled or refused skips the dialog, so no restart follows.
        if (session.requestSignIn(0, "2016", false) == kPrepSignedIn) run(session);
        session.setSignIn(nullptr);
    }
    // Reached after the dialog and a temporary session have been destroyed, so the shutdown does
    // not begin while they are in use.
    if (finished) Restart(parts.run);
}

}  // namespace ProgramPracticeMigration
