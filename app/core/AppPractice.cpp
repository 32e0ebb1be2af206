// The preparer's practice in the application: the storage opened with its
// sign-in at start-up, client returns opened with check-out, entered, and
// checked back in as they close, the warning about returns left checked out
// on leaving; the practice's data in a client return (the firm preferences
// and the preparer's details copied into the federal module, the preparer
// the return names under PREPKEY); the master forms.
#include "app/core/AppPractice.h"
#include "app/core/AppPriorYearImport.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <ctime>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "app/core/ProgramCopyMasterData.h"
#include "app/core/ProgramPreparerCommands.h"
#include "app/core/ProgramPracticeMigration.h"
#include "app/core/ProgramOnlineSession.h"
#include "app/core/ProgramPracticeSetup.h"
#include "app/core/StartupObjects.h"
#include "attachments/manager/DocumentManager.h"
#include "clientmgr/master/DialogMasterPrefsServices.h"
#include "clientmgr/master/PrepInfoBrowserDlg.h"
#include "document/passwords/CChkProgPswdDlg.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/constants/WindowMessages.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/strings/PercentCoding.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModule.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/StandardIds.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/View.h"
#include "practice/services/ClientList.h"
#include "practice/services/OnlineSession.h"
#include "practice/services/PracticeStartup.h"
#include "practice/services/PreparerData.h"
#include "practice/services/ReturnRecords.h"
#include "prepdata/helpers/PreparerHelpers.h"
#include "prepdata/logs/PracticeLogWriter.h"
#include "prepdata/master/MasterDataLocal.h"
#include "prepdata/online/PracticeApi.h"
#include "prepdata/roles/StoreClientList.h"
#include "prepdata/roles/StorePreparerData.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "view/controls/CDoNotShowAgain.h"

namespace {

// Sign-in answers of the practice.
constexpr int kSignedIn = 2;
// Also the starting value of the result in InitializePrep, so a path on which nobody signs in
// counts as cancelled.
constexpr int kSignInCancelled = 3;
constexpr int kSignInReason = 1;
constexpr const char* kTaxYear = "2016";

// Choices of the no-connection page.
constexpr int kNoConnectionCancel = 1;
constexpr int kNoConnectionOffline = 2;
// Also the route InitializePrep takes when the service can be reached: both lead to the ordinary
// sign-in.
constexpr int kNoConnectionRetry = 3;

// The practice's stores answer through roles that hold nothing, so one of
// each serves every application object of the process.
PrepRoles::StorePreparerData& StorePreparer()
{
    // Built at the first call and kept until the process ends, so the installed pointer stays
    // valid after an application object is gone.
    static PrepRoles::StorePreparerData role;
    return role;
}

PrepRoles::StoreClientList& StoreClients()
{
    static PrepRoles::StoreClientList role;
    return role;
}

// Installs `mine` only where the default answers: a role installed on
// purpose before start-up (a test's fake) stays. True when installed.
template <class Role>
bool InstallUnlessTaken(Role* (*install)(Role*), Role& (*installed)(), Role& mine)
{
    // Installing null brings the default back, so installed() then names the default, and
    // comparing it with the previous role tells whether the place was free. All three arguments
    // must agree on Role, which is why callers cast their object to the interface.
    Role* previous = install(nullptr);
    const bool free = previous == &installed();
    // The place was emptied by the test above, so a role that was there before must be put back
    // here.
    install(free ? &mine : previous);
    return free;
}

// Compares before it removes: a role that somebody else installed in the meantime stays in place.
template <class Role>
void UninstallIfMine(Role* (*install)(Role*), Role& (*installed)(), Role& mine)
{
    if (&installed() == &mine) install(nullptr);
}

// The return the application has open: the active document and the module host.
class AppOpenReturn final : public Tax::IOpenReturn {
public:
    explicit AppOpenReturn(TaxApp::IAppReturn& openReturn) : return_(openReturn) {}
    std::string PathName() override
    {
        // With no document open the path is empty, not an error.
        platform::ui::Document* document = return_.GetActiveDocument();
        return document ? std::string(document->GetPathName()) : std::string();
    }
    CTaxModuleManager* ModuleHost() override { return &theModuleManager; }
    std::vector<Tax::ClientAttachmentRec> AttachmentList() override { return theDocumentManager.ClientAttachmentList(); }

private:
    TaxApp::IAppReturn& return_;
};

// What a log entry names: the program's user and the open return. The
// return's title is read on the user-interface thread only; an entry of a
// worker names none.
class ProgramLogContext final : public PrepLogs::ILogEntryContext {
public:
    // The thread that builds this object is taken for the user-interface thread, so it must be
    // built there; otherwise entries of that thread would lose their title.
    explicit ProgramLogContext(TaxApp::IAppReturn& openReturn)
        : return_(openReturn), uiThread_(std::this_thread::get_id())
    {
    }
    std::string UserIdentity() override
    {
        std::string user;
        return Misc::GetUserIdentity(user);
    }
    std::string OpenReturnTitle() override
    {
        // This test comes before the document is touched, so a worker's entry doesn't reach into
        // it.
        if (std::this_thread::get_id() != uiThread_) return {};
        const platform::ui::Document* document = return_.GetActiveDocument();
        return document != nullptr ? document->GetTitle() : std::string();
    }
    std::time_t Now() override { return std::time(nullptr); }

private:
    TaxApp::IAppReturn& return_;
    std::thread::id uiThread_;
};

}  // namespace

AppPractice::AppPractice(const TaxApp::RoleContext& context)
    : parts_(context), logContext_(std::make_unique<ProgramLogContext>(context.openReturn))
{
    // From here on log entries name the user and the open return; the destructor takes the context
    // out again before the object behind this pointer goes.
    PrepLogs::SetLogEntryContext(logContext_.get());
    ProgramPracticeMigration::Install(parts_);
    // Comes before the prior-year import, which is handed a reference to this set-up object below.
    practiceSetup_ = std::make_unique<ProgramPracticeSetup>(parts_, *this);
    // The import gets the sign-in loop and a callback that captures this object, so both are good
    // only while this object lives.
    AppPriorYearImport::PracticeHooks practice{signInLoop_, [this] { InstallStoreRoles(); }};
    priorYear_ = std::make_unique<AppPriorYearImport>(parts_, *this, std::move(practice), *practiceSetup_);
}

AppPractice::~AppPractice()
{
    ProgramPracticeMigration::Uninstall();
    // The current context can only be learned by replacing it. If it turns out to be another
    // object's, the next line puts it back.
    PrepLogs::ILogEntryContext* installed = PrepLogs::SetLogEntryContext(nullptr);
    if (installed != logContext_.get()) PrepLogs::SetLogEntryContext(installed);
    // Sessions, appointments and return records belong to this object, so they must leave the
    // global places before the members are destroyed.
    if (onlineSession_)
        UninstallIfMine(&Tax::SetOnlineSession, &Tax::OnlineSession, static_cast<Tax::IOnlineSession&>(*onlineSession_));
    UninstallIfMine(&Tax::SetPracticeStartup, &Tax::PracticeStartup, priorYear_->Startup());
    // The client holds the address of the sign-in loop, a member of this object, and lets go of it
    // before either is destroyed.
    if (prepApiClient_) prepApiClient_->setSignIn(nullptr);
    // Two conditions: this object announced its client, and that client is still the one in use. A
    // client set by another object is left alone.
    if (sessionInstalled_ && Tax::PracticeApiClient() == prepApiClient_.get()) Tax::SetPracticeApiClient(nullptr);
    if (appointments_)
        UninstallIfMine(&Tax::SetAppointments, &Tax::Appointments, static_cast<Tax::IAppointments&>(*appointments_));
    if (rolesInstalled_)
        UninstallIfMine(&Tax::SetPreparerData, &Tax::PreparerData, static_cast<Tax::IPreparerData&>(StorePreparer()));
    // The client list and the return records are installed in one step, so this one flag covers
    // both.
    if (!clientRolesInstalled_) return;
    UninstallIfMine(&Tax::SetClientList, &Tax::ClientList, static_cast<Tax::IClientList&>(StoreClients()));
    if (returnRecords_)
        UninstallIfMine(&Tax::SetReturnRecords, &Tax::ReturnRecords, static_cast<Tax::IReturnRecords&>(*returnRecords_));
}

// Online, a valid token stands for the data; asking creates the API client if there is none yet.
// On this computer the master data file has to exist, and an error while looking counts as no file
// because the error code form doesn't throw.
bool AppPractice::PracticeDataKept()
{
    if (IsStorageOnline()) return GetPrepApiClient().isTokenValid();
    std::error_code error;
    return std::filesystem::exists(Tax::MasterDataLocal::GetMasterDataFilePath().c_str(), error);
}

// Can be called again at any time: each group of roles has its own mark and is installed once.
// InitializePrep calls it before and after the sign-in and TransferPrepData calls it again, since
// what is missing at first may be there later.
void AppPractice::InstallStoreRoles()
{
    // A local practice lists the returns it saves from the first save on,
    // before it has any other data: that save makes the list.
    const bool dataKept = PracticeDataKept();
    // Example: a local practice just set up has no master file, so dataKept is false. The client
    // list, return records and appointments are installed now, the preparer data by a later call
    // that finds the file.
    if (!clientRolesInstalled_ && (dataKept || (IsStorageInitialized() && !IsStorageOnline()))) {
        // Marks that the step was done, not that this object's roles won: a role installed on
        // purpose earlier may still be answering.
        clientRolesInstalled_ = true;
        InstallUnlessTaken(&Tax::SetClientList, &Tax::ClientList, static_cast<Tax::IClientList&>(StoreClients()));
        // Made first because the return records are built on a reference to it.
        openReturn_ = std::make_unique<AppOpenReturn>(parts_.openReturn);
        returnRecords_ = std::make_unique<Tax::StoreReturnRecords>(*openReturn_);
        InstallUnlessTaken(&Tax::SetReturnRecords, &Tax::ReturnRecords,
                           static_cast<Tax::IReturnRecords&>(*returnRecords_));
    }
    // A practice on this computer has its appointments from its first start
    // on, its set-up included: they are read from its master file when
    // asked, and need none of its other data. Only the firm-wide tier's main
    // frame checks for due ones.
    if (!appointments_ && IsStorageInitialized() && !IsStorageOnline()) {
        // The edition is looked up each time the function is called, not once when the
        // appointments are made. Missing product info counts as another edition.
        appointments_ = std::make_unique<Tax::ReminderActions::PracticeAppointments>([] {
            const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
            return product != nullptr && product->isEdition(6);
        });
        InstallUnlessTaken(&Tax::SetAppointments, &Tax::Appointments, static_cast<Tax::IAppointments&>(*appointments_));
    }
    // Until data is kept, the preparer data that answered before keeps answering, and the next
    // call tries again.
    if (rolesInstalled_ || !dataKept) return;
    rolesInstalled_ = true;
    InstallUnlessTaken(&Tax::SetPreparerData, &Tax::PreparerData, static_cast<Tax::IPreparerData&>(StorePreparer()));
    // An online practice's stores also need the client that carries their requests. The mark tells
    // the destructor that this object set it.
    if (IsStorageOnline()) {
        Tax::SetPracticeApiClient(&GetPrepApiClient());
        sessionInstalled_ = true;
    }
}

// One client for the whole object, made on first use: the online session, the token test and the
// stores share it, and with it the same sign-in.
PrepApiClient& AppPractice::GetPrepApiClient()
{
    if (!prepApiClient_) {
        prepApiClient_ = std::make_unique<PrepApiClient>();
        // The account window signs in with the program's own module.
        ProgramSignInWindows::InstallAccountModule();
        // Passes an address, not a copy; the destructor clears it again.
        prepApiClient_->setSignIn(&signInLoop_);
    }
    return *prepApiClient_;
}

void AppPractice::InstallOnlineSession()
{
    if (onlineSession_) return;
    // The session keeps working through the shared client and is given a way to shut the program
    // down. The callback captures this object, so the session must not outlive it.
    onlineSession_ = std::make_unique<ProgramOnlineSession>(GetPrepApiClient(), [this] { parts_.run.ShutDownApplication(); });
    InstallUnlessTaken(&Tax::SetOnlineSession, &Tax::OnlineSession, static_cast<Tax::IOnlineSession&>(*onlineSession_));
}

// A security object set for this practice goes first. Without one, the store's security answers
// once the preparer data is installed; before that the result is null.
Tax::IPracticeSecurity* AppPractice::Security()
{
    if (practiceSecurity_ != nullptr) return practiceSecurity_;
    return rolesInstalled_ ? &storeSecurity_ : nullptr;
}

// --- the practice storage and its sign-in ---

void AppPractice::ReadStorageSettings()
{
    storageOnline_ = parts_.services.GetProfileInt("SETTINGS", "PREPONLINE", 0) != 0;
    storageInitialized_ = parts_.services.GetProfileInt("SETTINGS", "PREPINITIALIZED", 0) != 0;
    // Online counts only for a storage that is set up. With PREPONLINE at 1 and PREPINITIALIZED at
    // 0 the program starts as not online, and the choice is asked again.
    if (!storageInitialized_) storageOnline_ = false;
}

// Changes the profile and the field together, so the running program and the next start agree.
void AppPractice::SetStorageInitialized(bool on)
{
    parts_.services.WriteProfileInt("SETTINGS", "PREPINITIALIZED", on ? 1 : 0);
    storageInitialized_ = on;
}

void AppPractice::SetStorageOnline(bool on)
{
    parts_.services.WriteProfileInt("SETTINGS", "PREPONLINE", on ? 1 : 0);
    if (storageInitialized_)
        storageInitialized_ = false;  // the next start sets the storage up again
    else
        storageOnline_ = on;
}

bool AppPractice::OpenPracticeStorage()
{
    // The set-up pages are installed by the application that starts, not by
    // the first one built: another application object (the program's own,
    // built before any other) must not answer this one's start.
    InstallUnlessTaken(&Tax::SetPracticeStartup, &Tax::PracticeStartup, priorYear_->Startup());
    // The storage was set up in an earlier run, so a failed sign-in ends the program but keeps the
    // set-up for the next start; hence the false.
    if (IsStorageInitialized()) {
        if (!InitializePrep(false)) parts_.run.ShutDownApplication();
        // Asks the run and not the sign-in's result, so a shutdown requested from elsewhere during
        // the sign-in stops the start as well.
        return !parts_.run.IsShutdownRequested();
    }
    // The practice chooses where its data lives; the storage is then set up
    // with the choice (and counts as not set up when that fails).
    Tax::IPracticeStartup& practice = Tax::PracticeStartup();
    practice.RunStorageChoice();
    const int choice = practice.GetStorageChoice();
    // 1 keeps the data on this computer, 2 online. Any other answer leaves the storage not set up,
    // and the program shuts down below.
    if (choice == 1 || choice == 2) {
        // The storage isn't set up at this point, so the new choice takes effect at once and
        // InitializePrep already sees it.
        SetStorageOnline(choice == 2);
        InitializePrep(true);
    }
    // InitializePrep's result needs no look of its own: told to reset, it takes the initialized
    // mark back when it fails, and this test finds that.
    if (!IsStorageInitialized()) parts_.run.ShutDownApplication();
    return !parts_.run.IsShutdownRequested();
}

bool AppPractice::InitializePrep(bool resetOnFailure)
{
    // Set before the outcome is known because InstallStoreRoles asks for it: without it a new
    // local practice would get neither client list nor appointments. A failure takes it back at
    // the end if the caller asked for that.
    SetStorageInitialized(true);
    InstallStoreRoles();
    if (IsStorageOnline()) InstallOnlineSession();

    // Fetched after the installation above; a reference taken earlier would still name the role
    // that was replaced.
    Tax::IOnlineSession& practice = Tax::OnlineSession();
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    // Which sign-in ran: the online session's, or the offline prompt's.
    bool sessionSignIn = false;
    bool offlineSignIn = false;
    int result = kSignInCancelled;
    // This edition skips the connection test and both sign-ins. The program password further down
    // is still asked where the storage is local.
    if (product && product->isEdition(16)) {
        // Data on this computer only: nobody signs in.
        result = kSignedIn;
    } else {
        // The no-connection page is shown only when the service can't be reached. Its retry leads
        // straight to the sign-in, with no second test of the connection here.
        int route = kNoConnectionRetry;
        if (!practice.CanReachService()) route = practice.RunNoConnectionPage();
        if (route == kNoConnectionRetry) {
            sessionSignIn = true;
            result = practice.RequestSignIn(kSignInReason, kTaxYear, false);
        } else if (route == kNoConnectionOffline) {
            offlineMode_ = true;
            offlineSignIn = true;
            result = practice.RequestOfflineSignIn(kSignInReason, kTaxYear, false);
        } else {
            // An answer outside the three known choices is logged and then treated like a cancel.
            if (route != kNoConnectionCancel)
                Tax::Log(2, ("AppPractice::InitializePrep unknown choice " + std::to_string(route) +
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
    } else if (IsStorageOnline()) {
        success = true;
        // Signed in: the online stores answer from now on.
        InstallStoreRoles();
        // A session preparer of -1 is no preparer, and then the sign-in alone doesn't count as
        // having master data.
        if (practice.GetSessionPreparerId() != -1) masterDataPresent_ = true;
    } else {
        // On this computer the preferences are read first, but they only set the mark. Whether the
        // start succeeds depends on the password alone.
        if (Tax::PreparerData().ReadMasterPrefs()) masterDataPresent_ = true;
        success = ConfirmProgramPassword();
    }

    // The session's keep-alive and the offline prompt's idle watcher.
    if (success && (sessionSignIn || offlineSignIn)) practice.StartSessionWatchers();
    if (success) {
        // The mark set next is what SavePreferenceCache goes by: a cache that was not loaded is
        // not written back.
        Tax::PreparerData().LoadPreferenceCache();
        preferenceCacheLoaded_ = true;
    }
    // Lets OpenPracticeStorage see the failure of a first set-up and leaves the next start to ask
    // for the storage again.
    if (!success && resetOnFailure) SetStorageInitialized(false);
    return success;
}

bool AppPractice::ConfirmProgramPassword()
{
    // Most practices ask nothing: the dialog is built only when it shows.
    const CChkProgPswdDlg::SignInRule rule = CChkProgPswdDlg::ReadSignInRule(Security());
    if (!rule.MustAsk()) {
        // Nobody was asked, so a user name left from an earlier sign-in must not stay.
        programUser_.clear();
        return true;
    }
    CChkProgPswdDlg dialog(parts_.app.GetMainWnd(), Security(), rule);
    // Closing the dialog with OK is not enough; it must also report a completed sign-in.
    const bool accepted = dialog.DoModal() == platform::IDOK && dialog.IsSignedIn() != 0;
    // A name is kept only with security type 2. With other types, or when the dialog was refused,
    // the program user is empty.
    programUser_ = accepted && dialog.GetSecurityType() == 2 ? dialog.GetUserName() : std::string();
    return accepted;
}

// A local practice saves on any call, an online one only when the caller passes true for session.
// Either way the cache must have been loaded by InitializePrep first.
void AppPractice::SavePreferenceCache(bool session)
{
    if ((session || !IsStorageOnline()) && preferenceCacheLoaded_) Tax::PreparerData().SavePreferenceCache();
}

// --- client returns ---

bool AppPractice::PrepOpenDocument(const std::string& requestedPath)
{
    static constexpr const char* kCaller = "AppPractice::PrepOpenDocument";
    Tax::IClientList& practice = Tax::ClientList();
    std::string path = requestedPath;
    bool checkedOutHere = false;

    // Check-out applies to online practices only. A path the client list doesn't know skips it too
    // and is opened like any file.
    if (IsStorageOnline()) {
        if (std::optional<Tax::PracticeClient> client = practice.FindClientByPath(kCaller, path)) {
            // The list's path wins over the requested one, and everything after this, the check-in
            // on failure included, works with it.
            if (!client->returnPath.empty()) path = client->returnPath;
            // Already held by this user: nothing is checked out unless the local file is missing.
            // checkedOutHere stays false even after a revert, so the return stays checked out when
            // it is closed or fails to open.
            if (client->checkedOutToMe) {
                if (!MiscDesktop::FileExists(path)) {
                    const std::string text = client->returnTitle +
                                             " is checked out to you, but Quorin could not find the return on "
                                             "your computer. " +
                                             "Do you want to revert to the last available version of this return?";
                    if (platform::MessageBox(text, parts_.app.GetAppName(), platform::MB_OKCANCEL | platform::MB_ICONWARNING) !=
                        platform::IDOK)
                        return false;
                    if (!practice.CheckOutReturn(*client, true)) return false;
                }
            } else {
                // Someone else's hold or a failed check-out ends here, before the open return has
                // been disturbed.
                if (!practice.CheckOutReturn(*client, false)) return false;
                checkedOutHere = true;
            }
        }
    }

    // The file checks, then the open return gives way to this one.
    const bool opened = parts_.app.OpenDocumentFile(path) != nullptr;
    // The record is what OnPrepCloseReturn looks for to check the return in again. If it can't be
    // written, the return still opens but stays checked out after closing, hence the log entry.
    if (opened) {
        if (checkedOutHere) {
            Tax::AutoCheckout record;
            record.preparerId = Tax::OnlineSession().GetSessionPreparerId();
            record.clientFileTitle = MiscDesktop::GetFileTitle(path);
            if (!practice.SetAutoCheckout(record))
                Tax::Log(2, "AppPractice::PrepOpenDocument unable to record the return opening checked out");
        }
        return true;
    }
    // A check-out made for this open is undone: nobody holds the return.
    if (checkedOutHere) {
        // The entry is looked up afresh, since the one found above belongs to an inner block and
        // was read before the check-out.
        std::optional<Tax::PracticeClient> client = practice.FindClientByPath(kCaller, path);
        if (!client || !practice.SetClientCheckedIn(*client))
            Tax::Log(2, ("AppPractice::PrepOpenDocument unable to check " + MiscDesktop::GetFileTitle(path) + " in again")
                            .c_str());
    }
    return false;
}

void AppPractice::PrepEnterReturn()
{
    const Tax::PrepPreferences prefs = Tax::PreparerData().GetPrepPrefs("AppPractice::PrepEnterReturn");
    // A view setting of 1 leads to the home page, any other value to the forms. The command is
    // sent, not posted, so it has been handled when this method returns.
    const platform::ui::CommandId command = prefs.initialReturnView == 1 ? ProgramCommand::Home : ProgramCommand::Forms;
    if (platform::ui::FrameWindow* frame = parts_.app.GetMainWnd()) frame->SendMessage(platform::ui::WM_COMMAND, command);
}

std::string AppPractice::CheckedOutWarningText(int count)
{
    // A count of 1 gives "1 return", 3 gives "3 returns". The caller asks for the text only with a
    // count above zero.
    return "Exiting Quorin now will leave " + std::to_string(count) + " " + (count == 1 ? "return" : "returns") +
           " checked out.\r\n\r\n" +
           "Other preparers will not be able to view or edit these returns until they are checked in.\r\n\r\n" +
           "Continue?";
}

// True means the program may close: also when the warning is switched off, the storage is local,
// no preparer is signed in or nothing would stay out.
bool AppPractice::PrepWarnCheckedOutClients()
{
    static constexpr const char* kCaller = "AppPractice::PrepWarnCheckedOutClients";
    Tax::IClientList& practice = Tax::ClientList();
    if (parts_.services.GetProfileInt("SETTINGS", "PREPWARNCHECKEDOUTCLIENTS", 1) == 0 || !IsStorageOnline()) return true;
    const int preparerId = Tax::OnlineSession().GetSessionPreparerId();
    if (preparerId < 1) return true;

    const std::vector<Tax::PracticeClient> clients = practice.GetCheckedOutClients(kCaller, "2016");
    // The open return stays out of the count only when opening it checked it
    // out: it is checked in as it closes.
    std::optional<Tax::PracticeClient> openClient;
    // A document without a path has not been saved and can't be in the list, so it isn't looked
    // up.
    if (const platform::ui::Document* document = parts_.openReturn.GetActiveDocument(); document && !document->GetPathName().empty())
        openClient = practice.FindClientByPath(kCaller, document->GetPathName());
    const std::optional<Tax::AutoCheckout> record = practice.GetAutoCheckout(preparerId);

    int count = 0;
    for (const Tax::PracticeClient& client : clients) {
        // All three must name the same file. With three returns out, one of them open and checked
        // out by opening it, the count is 2; had that one been checked out before, the record
        // wouldn't match and the count would be 3.
        const bool closesWithTheProgram = openClient && record && client.fileTitle == openClient->fileTitle &&
                                          client.fileTitle == record->clientFileTitle;
        if (!closesWithTheProgram) ++count;
    }
    if (count <= 0) return true;

    CDoNotShowAgain prompt(parts_.app.GetMainWnd());
    prompt.SetMessage(CheckedOutWarningText(count));
    prompt.SetYesNo(true);
    const int answer = prompt.DoModal();
    // The wish not to be asked again is stored whatever the answer was, so it holds even if the
    // user decides to stay.
    if (prompt.GetSuppress()) parts_.services.WriteProfileInt("SETTINGS", "PREPWARNCHECKEDOUTCLIENTS", 0);
    return answer == platform::IDOK;
}

// False only when a check-in was tried and failed. Returns that need none, untitled ones included,
// give true.
bool AppPractice::OnPrepCloseReturn(const std::string& path)
{
    static constexpr const char* kCaller = "AppPractice::OnPrepCloseReturn";
    if (path.empty() || IsUntitledFileName(path)) return true;
    Tax::IClientList& practice = Tax::ClientList();

    if (!IsStorageOnline()) {
        // A practice on this computer: its own check-out mark.
        const std::optional<Tax::PracticeClient> client = practice.FindClientByPath(kCaller, path);
        // Locally the status in the list decides, with 2 as the mark to clear. No record of
        // automatic check-outs is used here.
        if (client && client->checkOutStatus == 2) return practice.CheckInReturn(*client);
        return true;
    }
    // Offline the online list cannot be changed; the return stays out.
    if (IsPrepOfflineMode() || Tax::OnlineSession().IsSessionOffline()) return true;

    const int preparerId = Tax::OnlineSession().GetSessionPreparerId();
    const std::optional<Tax::AutoCheckout> record = practice.GetAutoCheckout(preparerId);
    std::string title = MiscDesktop::GetFileTitle(path);
    // Keeps the title from being empty, so it can't match a cleared record, whose title is empty.
    if (title.empty()) title = path;
    // Only the return that was checked out by opening it goes back in. One the preparer had
    // checked out earlier stays out.
    if (!record || record->clientFileTitle != title) return true;

    bool checkedIn = true;
    const std::optional<Tax::PracticeClient> client = practice.FindClientByPath(kCaller, path);
    if (client && client->checkedOutToMe) {
        checkedIn = practice.CheckInReturn(*client);
        if (!checkedIn) Tax::Log(2, ("AppPractice::OnPrepCloseReturn unable to check " + title + " in").c_str());
    }
    // A record with the preparer's id and no title is how the entry is cleared. It is written even
    // when the check-in failed or wasn't needed, so it doesn't apply to a later close.
    Tax::AutoCheckout cleared;
    cleared.preparerId = preparerId;
    if (!practice.SetAutoCheckout(cleared)) Tax::Log(2, "AppPractice::OnPrepCloseReturn unable to clear the record");
    return checkedIn;
}

// --- the practice's data in the open return ---

namespace {

constexpr const char* kCaller = "AppPractice::TransferPrepData";

// The firm preferences a return receives as 0 or 1, by return field.
struct FirmFlag {
    // Pairs a field with a pointer to the preference's member, so one loop in TransferPrepData can
    // write all rows.
    const char* field;
    int Tax::MasterPrefsRec::*preference;
};
// Field and preference names often differ, as with "SuppressSSN" and MaskPrintedInfo, so the
// pairing has to be read from the row. Whatever nonzero value a preference has, the return gets 1.
constexpr FirmFlag kFirmFlags[] = {
    {"Always1040", &Tax::MasterPrefsRec::Print1040},
    {"AlwaysSchC", &Tax::MasterPrefsRec::AlwaysSchC},
    {"AlwaysStateLongForm", &Tax::MasterPrefsRec::StateLongFormPrint},
    {"Always2210", &Tax::MasterPrefsRec::No2210Calc},
    {"AlwaysState2210", &Tax::MasterPrefsRec::NoStateCalc},
    {"W2AutoCalc", &Tax::MasterPrefsRec::W2AutoCalc},
    {"PrintPrepName", &Tax::MasterPrefsRec::PrintPrepName},
    {"PrintSchB", &Tax::MasterPrefsRec::PrintSchB},
    {"Force8949", &Tax::MasterPrefsRec::Print8949},
    {"W2AutoCalcBox16", &Tax::MasterPrefsRec::W2AutoCalcBox16},
    {"W2AutoCalcBox18", &Tax::MasterPrefsRec::W2AutoCalcBox18},
    {"NYAutoCalcUseTax", &Tax::MasterPrefsRec::NYAutoCalcUseTax},
    {"PrintPrepDate", &Tax::MasterPrefsRec::PrintPrepDate},
    {"NoPrintK1P2", &Tax::MasterPrefsRec::NoPrintK1P2},
    {"SuppressSSN", &Tax::MasterPrefsRec::MaskPrintedInfo},
};

// The preparer's texts a return receives, in the order they are written.
struct PreparerText {
    const char* field;
    std::string Tax::PreparerRec::*member;
};
// The texts are split into several tables because TransferPrepData writes single fields between
// them. Moving a row to another table changes the order of writing.
constexpr PreparerText kNameAndAddress[] = {
    {"PrepSign", &Tax::PreparerRec::FullName},
    {"PrepFName", &Tax::PreparerRec::FirstName},
    {"PrepLName", &Tax::PreparerRec::LastName},
    {"PrepMName", &Tax::PreparerRec::MiddleInitial},
    {"FirmName", &Tax::PreparerRec::FirmName},
    {"PrepEIN", &Tax::PreparerRec::EIN},
    {"PrepAddress", &Tax::PreparerRec::Addr1},
    {"PrepAddress2", &Tax::PreparerRec::Addr2},
    {"PrepCity", &Tax::PreparerRec::City},
    {"PrepZip", &Tax::PreparerRec::Zip},
};
// Written right after the foreign country, which needs a conversion and so has no row.
constexpr PreparerText kForeignAndIds[] = {
    {"PrepForeignProvince", &Tax::PreparerRec::ForeignProvince},
    {"PrepForeignPostalCode", &Tax::PreparerRec::ForeignPostalCode},
    {"PrepSSN", &Tax::PreparerRec::SSN},
    {"PreparerSpecialStateID", &Tax::PreparerRec::StateID},
    {"PrepPhone", &Tax::PreparerRec::Phone1},
};
constexpr PreparerText kPhones[] = {
    {"PrepPhone2", &Tax::PreparerRec::Phone2},
    {"PrepForPhone", &Tax::PreparerRec::ForeignPhone},
    {"PrepFax", &Tax::PreparerRec::Fax},
    {"PrepEmail", &Tax::PreparerRec::Email},
};
constexpr PreparerText kFilingIds[] = {
    {"EFIN", &Tax::PreparerRec::Efin},
    {"DesigneePin", &Tax::PreparerRec::DesigneePin},
    {"CAFNum", &Tax::PreparerRec::CAFNum},
};
// Written last of the tables, after the practitioner PIN, which goes in as a number and not as
// text.
constexpr PreparerText kBankIds[] = {
    {"RBIN", &Tax::PreparerRec::RBIN},
    {"PINType", &Tax::PreparerRec::PinOption},
    {"BankProduct", &Tax::PreparerRec::BankProduct},
    {"PrepPTIN", &Tax::PreparerRec::PTIN},
};

// The rows come in as a reference to the array, so tables of any length work. An empty text is
// written too and replaces what the field held.
void SetTexts(CTaxModule* federal, const Tax::PreparerRec& preparer, const auto& rows)
{
    for (const PreparerText& row : rows)
        ModuleAccess::SetFieldText(federal, row.field, (preparer.*row.member).c_str(), 1);
}

// A whole decimal number; none for an empty text, any other character or a
// value beyond an int.
std::optional<int> DecimalValue(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    // The whole text must be used up: "0042" gives 42, while "12a", " 12" and "+12" give nothing.
    // A leading minus is accepted.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Shared by the writer and the reader of the key, TransferPrepData and UpdatePrepData, which must
// agree on it.
constexpr std::string_view kPrepKeyPrefix = "PREPARER_";

}  // namespace

// Copies the firm's preferences and one preparer's details into the federal module; -1 stands for
// the current preparer. True only when the preparer was found and the key naming him was stored,
// so firm data may have been written even when the answer is false.
bool AppPractice::TransferPrepData(int preparerId, bool contact)
{
    // A practice set up in this run (its first start) keeps its data from
    // the set-up pages on: its stores answer for the preparer from then on,
    // not the stand-in of a practice without data.
    if (IsStorageInitialized()) InstallStoreRoles();
    // Fetched after the installation above, so that a practice set up in this run answers from its
    // own stores.
    Tax::IPreparerData& practice = Tax::PreparerData();
    CTaxModule* federal = theModuleManager.GetFederalModule();

    if (const std::optional<Tax::MasterPrefsRec> firm = practice.GetMasterPrefs(kCaller)) {
        // Only the returns that issue K-1s know the page-2 switch.
        const TaxApp::IAppReturn& open = parts_.openReturn;
        // For other return types the row is skipped altogether, not written as 0.
        const bool issuesK1 = open.IsReturnType(open.k1041) || open.IsReturnType(open.k1065) ||
                              open.IsReturnType(open.k1120S);
        for (const FirmFlag& row : kFirmFlags) {
            if (row.preference == &Tax::MasterPrefsRec::NoPrintK1P2 && !issuesK1) continue;
            ModuleAccess::SetFieldValue(federal, row.field, (*firm).*row.preference != 0 ? 1 : 0, 1);
        }
        // Online, the local security type and log count have no meaning, and both fields get -1
        // instead of the firm's values.
        const bool online = IsStorageOnline();
        ModuleAccess::SetModuleFieldValue(federal, "PrepLocalSecurityType", online ? -1 : firm->securityType, 1, true);
        ModuleAccess::SetModuleFieldValue(federal, "PrepViewLogsCount", online ? -1 : firm->CountViewLogs, 1, true);
    } else {
        Tax::Log(2, "AppPractice::TransferPrepData could not read the firm preferences");
    }

    const int id = preparerId == -1 ? practice.GetCurrentPrepKey() : preparerId;
    const std::optional<Tax::PreparerRec> preparer = practice.GetPreparer(kCaller, id);
    bool keyWritten = false;
    // Without a preparer just this one field is set to 0. The other preparer fields and the stored
    // key keep what they had, and the cover sheet settings below are still written.
    if (!preparer) {
        Tax::Log(2, ("AppPractice::TransferPrepData could not read preparer " + std::to_string(id)).c_str());
        ModuleAccess::SetFieldValue(federal, "PrepSE", 0, 1);
    } else {
        // A preparer whose location can't be found gets 0, as does a return without a preparer.
        const std::optional<Tax::FirmLocationRec> location = practice.GetFirmLocation(kCaller, preparer->LocationID);
        ModuleAccess::SetFieldValue(federal, "PrepSE", location ? location->SE : 0, 1);

        SetTexts(federal, *preparer, kNameAndAddress);
        const std::string country = PrepHelpers::ConvertPrepForeignCountry(theModuleManager, preparer->ForeignCountry);
        ModuleAccess::SetFieldText(federal, "PrepForeignCountry", country.c_str(), 1);
        SetTexts(federal, *preparer, kForeignAndIds);
        // A new client's own contact details start as the preparer's.
        if (contact) {
            ModuleAccess::SetFieldText(federal, "CreateReturnCellPhoneNum", preparer->Phone1.c_str(), 1);
            ModuleAccess::SetFieldText(federal, "CreateReturnEmailAddressTxt", preparer->Email.c_str(), 1);
        }
        SetTexts(federal, *preparer, kPhones);
        // "Fo" marks a foreign address, which has no state.
        ModuleAccess::SetFieldText(federal, "PrepState", preparer->State == "Fo" ? "" : preparer->State.c_str(), 1);
        SetTexts(federal, *preparer, kFilingIds);
        // A PIN that is empty or not a plain number becomes 0. As the field is numeric, leading
        // zeros are lost: "01234" is stored as 1234.
        const int pin = DecimalValue(preparer->PractitionerPIN).value_or(0);
        ModuleAccess::SetModuleFieldValue(federal, "PractitionerPIN", pin, 1, true);
        SetTexts(federal, *preparer, kBankIds);
        ModuleAccess::SetFieldValue(federal, preparer->IRSDiscuss != 0 ? "IRSDiscussY" : "IRSDiscussN", 1, 1);
        ModuleAccess::SetFieldText(federal, "NYExclusion", preparer->NYExclusion.c_str(), 1);

        // The key is kept without a terminating zero.
        const std::string key = std::string(kPrepKeyPrefix) + std::to_string(preparer->PreparerID);
        // Preparer 12 gives the key "PREPARER_12", stored as its 11 bytes. Without a data manager
        // nothing is stored and the method answers false, though the fields above are already
        // written.
        Tax::DesktopDataManager* store = theModuleManager.GetDataManager();
        keyWritten = store != nullptr && store->SetData("PREPKEY", key.data(), key.size()) == 1;
        if (!keyWritten) Tax::Log(2, "AppPractice::TransferPrepData could not store the return's preparer");
    }

    // These belong to the preferences and not to the preparer record, so they are written even
    // when no preparer was found.
    const Tax::PrepPreferences prefs = practice.GetPrepPrefs(kCaller);
    ModuleAccess::SetFieldValue(federal, "PrintOffsetCoverSheet", prefs.printOffsetCoverSheet ? 1 : 0, 1);
    ModuleAccess::SetFieldValue(federal, "CenterPrepCoverSheet", prefs.centerPrepCoverSheet ? 1 : 0, 1);
    return keyWritten;
}

// Refreshes the return from the preparer it names, or from the current one when it names none that
// can be found. True only in the first case.
bool AppPractice::UpdatePrepData()
{
    Tax::DesktopDataManager* store = theModuleManager.GetDataManager();
    // A return without the key takes the current preparer, and that transfer also stores the key,
    // so the next call finds it.
    if (store == nullptr || !store->KeyExists("PREPKEY")) {
        TransferPrepData(-1, false);
        return false;
    }
    std::vector<unsigned char> bytes;
    // A key that is there but can't be read, or is empty, leaves the return untouched; the current
    // preparer doesn't take its place.
    if (store->GetData("PREPKEY", bytes) != 1 || bytes.empty()) return false;
    std::string key(bytes.begin(), bytes.end());
    // A key written with its terminating zero reads the same.
    while (!key.empty() && key.back() == '\0') key.pop_back();

    // The key must be longer than the prefix and end in a whole number: "PREPARER_12" gives 12,
    // "PREPARER_" and "PREPARER_x" give none. The preparer must also still exist before anything
    // is copied.
    if (key.size() > kPrepKeyPrefix.size() && key.starts_with(kPrepKeyPrefix))
        if (const std::optional<int> id = DecimalValue(key.substr(kPrepKeyPrefix.size())))
            if (Tax::PreparerData().GetPreparer("AppPractice::UpdatePrepData", *id)) {
                TransferPrepData(*id, false);
                return true;
            }
    // Reached with a malformed key or a preparer who is gone. The current preparer's details go in
    // and his key replaces the old one.
    TransferPrepData(-1, false);
    return false;
}

namespace {

// Without product info the answer is no, and returns are left without any preparer data.
bool IsPreparerEdition()
{
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    return product != nullptr && product->isPreparer();
}

}  // namespace

void AppPractice::PrepNewReturn()
{
    if (!IsPreparerEdition()) return;
    const platform::ui::Document* document = parts_.openReturn.GetActiveDocument();
    // Read before the transfer, since writing the fields can mark the return as changed.
    const bool wasModified = document != nullptr && document->IsModified();
    TransferPrepData(-1, true);
    // Filling in the preparer is not the user's change, so a return that was unmodified before
    // stays unmodified. One with earlier changes keeps its mark.
    if (!wasModified) parts_.openReturn.SetModified(false);
}

void AppPractice::PrepReturnOpened()
{
    if (IsPreparerEdition()) UpdatePrepData();
}

std::string AppPractice::UrlDecode(const std::string& text)
{
    // A "%" without two hexadecimal digits, also at the very end, is text.
    std::string decoded;
    // A plus becomes a space and a broken escape is kept: "a%20b+c%4" gives "a b c%4".
    Tax::PercentDecode(text, decoded, {.plusAsSpace = true, .badEscape = Tax::BadPercentEscape::Keep});
    return decoded;
}

// --- the master forms ---

void AppPractice::OpenMasterForms(int returnType, int kind)
{
    // The order matters: the right is tested before anything changes on screen, then the client
    // manager is shown and the product switched. Any step that fails ends the method without
    // posting the message.
    if (!Tax::PreparerData().CheckPrepUserRight(16, true)) return;
    if (!parts_.roles.Views().ShowClientManager()) return;
    if (!TaxApp::SwitchProductKeepingModules(parts_.openReturn, returnType)) return;
    // The view is fetched only now, after the switch to the client manager. Its first argument, 1,
    // marks a request for forms; OpenMasterInformation sends 0 with a page number.
    if (platform::ui::View* view = parts_.roles.Views().GetActiveView()) view->PostMessage(WindowMessage::MasterData, 1, kind);
}

void AppPractice::OpenMasterInformation(int page)
{
    // Only page 3, the security page, needs a right of its own here; the other pages open for
    // everybody.
    if (page == 3 && !Tax::PreparerData().CheckPrepUserRight(0, true)) return;
    if (!parts_.roles.Views().ShowClientManager()) return;
    if (platform::ui::View* view = parts_.roles.Views().GetActiveView()) view->PostMessage(WindowMessage::MasterData, 0, page);
}

// --- the Preparer menu's master data ---

namespace {

using platform::ui::CommandId;

// The views' hint after a preparer's information changed.
constexpr std::intptr_t kHintPreparerInfo = 8;

// The Master Information items and the page each opens.
constexpr std::pair<CommandId, int> kMasterInformationPages[] = {
    {ProgramCommand::MasterPractice, 0},    {ProgramCommand::Preparers, 1},         {ProgramCommand::MasterClientStatus, 2},
    {ProgramCommand::MasterSecurity, 3},    {ProgramCommand::MasterDirectories, 4}, {ProgramCommand::MasterGeneral, 5},
};

// The Master Form Data items and the return type each edits.
constexpr std::pair<CommandId, int> kMasterFormDataTypes[] = {
    {ProgramCommand::MasterFormData1040, TaxApp::IAppReturn::k1040},
    {ProgramCommand::MasterFormData1041, TaxApp::IAppReturn::k1041},
    {ProgramCommand::MasterFormData1065, TaxApp::IAppReturn::k1065},
    {ProgramCommand::MasterFormData1120, TaxApp::IAppReturn::k1120},
    {ProgramCommand::MasterFormData1120S, TaxApp::IAppReturn::k1120S},
    {ProgramCommand::MasterFormData990, TaxApp::IAppReturn::k990},
};

// The open return type's master forms and the page each shows first.
constexpr std::pair<CommandId, int> kCurrentMasterFormPages[] = {
    {ProgramCommand::MasterChargeByForm, 0},
    {ProgramCommand::MasterInvoice, 1},
    {ProgramCommand::MasterInstructionLetter, 2},
    {ProgramCommand::MasterK1Letter, 3},
};

// The handlers' shared lookup: an id without a row gives -1, which they take as nothing to do.
// Table values must therefore not be negative.
template <std::size_t N>
int ValueOf(const std::pair<CommandId, int> (&table)[N], CommandId id)
{
    for (const auto& [command, value] : table)
        if (command == id) return value;
    return -1;
}

}  // namespace

void AppPractice::OnMasterInformation(platform::ui::CommandId id)
{
    const int page = ValueOf(kMasterInformationPages, id);
    if (page >= 0) OpenMasterInformation(page);
}

void AppPractice::OnMasterFormData(platform::ui::CommandId id)
{
    const int type = ValueOf(kMasterFormDataTypes, id);
    // The item decides the return type, and the forms start at kind 0. OnCurrentMasterForm works
    // the other way round: the type comes from the open return and the item picks the page.
    if (type >= 0) OpenMasterForms(type, 0);
}

void AppPractice::OnUpdateMasterFormData(platform::ui::CmdUI& ui)
{
    const int type = ValueOf(kMasterFormDataTypes, ui.Id());
    // An item goes when the federal module of its return type isn't installed. Entries that are
    // submenus are left alone.
    if (!ui.IsSubMenu() && (type < 0 || !ModuleDesktop::IsCalcModuleInstalled("FED", type))) ui.Remove();
}

void AppPractice::OnCurrentMasterForm(platform::ui::CommandId id)
{
    const int page = ValueOf(kCurrentMasterFormPages, id);
    if (page >= 0) OpenMasterForms(parts_.openReturn.CurrentReturnType(), page);
}

void AppPractice::OnUpdateMasterSecurity(platform::ui::CmdUI& ui)
{
    if (!ui.IsSubMenu() && parts_.services.IsPrepOnline()) ui.Remove();
}

void AppPractice::OnEditMyPreparerInfo()
{
    const int preparerId = Tax::OnlineSession().GetSessionPreparerId();
    // There must be an online practice and a signed-in preparer with an id above 0; otherwise a
    // message explains and nothing opens.
    if (!parts_.services.IsPrepOnline() || preparerId <= 0) {
        platform::MessageBox(kEditMyPreparerLocalText, parts_.app.GetAppName(), platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    parts_.roles.Views().ShowClientManager();
    MasterPrefs::DialogMasterPrefsServices services(theModuleManager, parts_.app.GetMainWnd());
    MasterPrefs::PrepInfoBrowserDlg dialog(services, parts_.app.GetMainWnd());
    // The key must be set before the dialog runs, as it tells the editor whose record to show.
    dialog.Editor().SetPrepKey(preparerId);
    dialog.Editor().SetShowOnlineTabs(false);
    dialog.DoModal();
    // Done however the dialog was closed. The null sender means that no view is left out of the
    // update.
    if (platform::ui::Document* document = parts_.openReturn.GetActiveDocument()) document->UpdateAllViews(nullptr, kHintPreparerInfo);
}

void AppPractice::OnCopyMasterFormData()
{
    ProgramCopyMasterData::Run(parts_);
}

void AppPractice::OnEditClientCopy(platform::ui::CommandId id)
{
    ProgramPreparerCommands::EditClientCopy(parts_, id);
}

void AppPractice::OnCopyMasterToOpenClient(platform::ui::CommandId id)
{
    ProgramPreparerCommands::CopyMasterData(parts_, id);
}

void AppPractice::OnUpdateClientCopy(platform::ui::CmdUI& ui)
{
    // Serves the client-copy items and the copy-from-master items alike; the id tells them apart.
    ui.Enable(ProgramPreparerCommands::ClientCopyAvailable(parts_, ui.Id()));
}

void AppPractice::OnPracticeMigration()
{
    ProgramPracticeMigration::RunMigration(parts_, signInLoop_);
}

void AppPractice::OnClientManagerTab(platform::ui::CommandId id)
{
    // The calendar is kept on this computer: an online practice's client
    // manager has no such page, and the command says so.
    if (id == ProgramCommand::AppointmentManager && IsStorageOnline()) {
        platform::MessageBox(kNoOnlineAppointmentsText, parts_.app.GetAppName(), platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    // Of the two commands mapped here, the appointment manager opens its own tab and the
    // professional reports fall to the other.
    parts_.roles.Views().ShowClientManager(false, id == ProgramCommand::AppointmentManager ? TaxApp::ClientManagerTab::Appointments
                                                                                   : TaxApp::ClientManagerTab::Reports);
}

void AppPractice::OnEditClientInformation()
{
    if (!parts_.roles.Views().IsClientManagerActive()) return;
    // The view receives a different command from the one that came in: its own edit command, sent
    // straight to it.
    if (platform::ui::View* view = parts_.roles.Views().GetActiveView())
        view->OnCmdMsg(ClientMgrCommand::EditClient, platform::ui::CmdCode::Command, nullptr);
}

void AppPractice::OnUpdateEditClientInformation(platform::ui::CmdUI& ui)
{
    // The order keeps the selection from being asked for unless the client manager is active and
    // has a view. With no client selected the item is disabled.
    ui.Enable(parts_.roles.Views().IsClientManagerActive() && parts_.roles.Views().GetActiveView() != nullptr &&
              !parts_.roles.Views().GetSelectedClients().empty());
}

void AppPractice::OnExportClients(platform::ui::CommandId id)
{
    parts_.roles.Program().ReturnPages().RunReportCommand(id);
}

const platform::ui::MessageMap& AppPractice::GetMessageMap() const
{
    // The builder runs once, at the first call, and the map then serves all objects of the class.
    // It captures this object only to reach the base class's map.
    static const platform::ui::MessageMap map = [this] {
        platform::ui::MessageMapBuilder<AppPractice> builder(platform::ui::CmdTarget::GetMessageMap());
        // The loops run over the same tables that the handlers search, so a row added to a table
        // is registered and handled without a change here.
        for (const auto& [id, page] : kMasterInformationPages)
            builder.ON_COMMAND_RANGE(id, id, &AppPractice::OnMasterInformation);
        for (const auto& [id, type] : kMasterFormDataTypes) {
            builder.ON_COMMAND_RANGE(id, id, &AppPractice::OnMasterFormData);
            builder.ON_UPDATE_COMMAND_UI_RANGE(id, id, &AppPractice::OnUpdateMasterFormData);
        }
        for (const auto& [id, page] : kCurrentMasterFormPages)
            builder.ON_COMMAND_RANGE(id, id, &AppPractice::OnCurrentMasterForm);
        // The security item's command is already registered by the first loop; this adds its
        // update handler alone.
        builder.ON_UPDATE_COMMAND_UI(ProgramCommand::MasterSecurity, &AppPractice::OnUpdateMasterSecurity);
        builder.ON_COMMAND(ProgramCommand::EditMyPreparerInfo, &AppPractice::OnEditMyPreparerInfo);
        builder.ON_COMMAND(ProgramCommand::CopyMasterFormData, &AppPractice::OnCopyMasterFormData);
        // Registered one by one as ranges of a single id, because the handlers need the id and
        // these ids aren't assumed to follow each other.
        for (platform::ui::CommandId id :
             {ProgramCommand::ChargeByFormClientCopy, ProgramCommand::InstructionLetterClientCopy,
              ProgramCommand::BillingInvoiceClientCopy, ProgramCommand::K1LetterClientCopy}) {
            builder.ON_COMMAND_RANGE(id, id, &AppPractice::OnEditClientCopy);
            builder.ON_UPDATE_COMMAND_UI_RANGE(id, id, &AppPractice::OnUpdateClientCopy);
        }
        for (platform::ui::CommandId id :
             {ProgramCommand::CopyMasterChargeByForm, ProgramCommand::CopyMasterInstructionLetter,
              ProgramCommand::CopyMasterBillingInvoice, ProgramCommand::CopyMasterK1Letter}) {
            builder.ON_COMMAND_RANGE(id, id, &AppPractice::OnCopyMasterToOpenClient);
            builder.ON_UPDATE_COMMAND_UI_RANGE(id, id, &AppPractice::OnUpdateClientCopy);
        }
        for (platform::ui::CommandId id : {ProgramCommand::AppointmentManager, ProgramCommand::ProfessionalReports})
            builder.ON_COMMAND_RANGE(id, id, &AppPractice::OnClientManagerTab);
        for (platform::ui::CommandId id : {ProgramCommand::ExportClients, ProgramCommand::ComprehensiveExport})
            builder.ON_COMMAND_RANGE(id, id, &AppPractice::OnExportClients);
        builder.ON_COMMAND(ClientMgrCommand::EditClientInformation, &AppPractice::OnEditClientInformation);
        builder.ON_UPDATE_COMMAND_UI(ClientMgrCommand::EditClientInformation,
                                     &AppPractice::OnUpdateEditClientInformation);
        builder.ON_COMMAND(ProgramCommand::CheckoutManager, &AppPractice::OnCheckoutManager);
        // Handled here only so the menu item is enabled: the main frame takes
        // the command first and opens the preferences from the client manager.
        builder.ON_COMMAND(ProgramCommand::PreparerPreferences, &AppPractice::OnPreparerPreferences);
        builder.ON_COMMAND(ProgramPracticeMigration::kPracticeMigrationCommand, &AppPractice::OnPracticeMigration);
        return builder.Build();
    }();
    return map;
}
