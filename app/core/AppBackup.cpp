// The File menu's backup and restore commands: the open return to and from a
// backup file, the client returns and the preparer's information through the
// wizard or a folder, copying client returns and restoring deleted clients;
// the open return's password.
#include "app/core/AppBackup.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/core/StartupObjects.h"
#include "clientmgr/edit/ClientPages.h"
#include "clientmgr/edit/PracticeClientStore.h"
#include "foundation/constants/ReturnTypeTexts.h"
#include "document/backupwizard/BackupFiles.h"
#include "document/passwords/ReturnPassword.h"
#include "document/passwords/ReturnPasswordCommands.h"
#include "efile/misc/ProgramFolders.h"
#include "foundation/constants/CommandIds.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/DesktopFiles.h"
#include "foundation/misc/Misc.h"
#include "foundation/misc/MiscDesktop.h"
#include "foundation/strings/StrHelpers.h"
#include "modules/access/ModuleDesktop.h"
#include "modules/access/ModuleFieldSetters.h"
#include "modules/host/CTaxModuleManager.h"
#include "modules/product/ProductInfo.h"
#include "modules/product/QuorinProductInfo.h"
#include "online/prep/PrepApiClient.h"
#include "platform/core/Prompt.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MessageMapBuilder.h"
#include "platform/ui/StandardIds.h"
#include "practice/services/PreparerData.h"
#include "practice/services/ReturnRecords.h"
#include "prepdata/clients/ClientListData.h"
#include "prepdata/online/ClientListDataRemote.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "view/controls/CYesNoAllDlg.h"

namespace {

// Turns menu commands into dialogs and file copies. GetMessageMap binds the command ids to
// handlers, which ask for paths, settle what may be overwritten and leave the copying to
// BackupFiles or the data manager. Several handlers first have the open return saved and give up
// when that does not happen. The wizard commands meet in RunBackupRestoreWizard, and the password
// commands share PasswordReturn, which marks and saves the changed return. restoreInProgress_ is
// raised only once a restored file is in place, and falls when OnRestoreBackup ends.
constexpr const char* kCaption = "Quorin";

int Tell(const std::string& text, unsigned int style = platform::MB_OK)
{
    return platform::MessageBox(text, kCaption, style);
}

using BackupFiles::Exists;
using BackupFiles::RemoveFile;

// The slash at the end is part of the result, because callers append file names by plain
// concatenation.
std::string ClientDataFolder()
{
    std::string folder;
    MiscDesktop::GetClientDataPath(folder);
    return BackupFiles::WithSlash(folder);
}

// Takes the name off the path first, so a dot in a folder name is not mistaken for the extension.
// Only the last dot counts: "farm.v2.qa6" gives "farm.v2", a name without a dot comes back
// unchanged, and ".qa6" gives an empty string.
std::string NameWithoutExtension(const std::string& path)
{
    std::string name = BackupFiles::NameOf(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Returns the dialog's end code, which callers compare with BackupFiles::kYes, kYesToAll and
// kNoToAll. It is also handed to BackupFiles::CopyAll as the replace question, so its parameters
// must keep fitting that use.
int AskYesNoAll(const std::string& text, const std::string& caption)
{
    CYesNoAllDlg dialog(text, caption);
    return dialog.DoModal();
}

// Said when the online practice's deleted clients could not be read.
constexpr const char* kDeletedClientsUnreadableText =
    "The deleted clients of the online practice could not be read. Please try again later.";

// The preparer's information files and their backups ("<name>.dt6").
constexpr const char* kMasterFile = "pr16master.dat";
// Both the backup and the restore command build their file names from these constants, so a backup
// is found again only while the two agree.
constexpr const char* kClientFile = "pr16client.dat";

}  // namespace

// Turns the user's identity into one plain file name. Blanks and both kinds of slash become
// underscores, so that no part is read as a folder, and ASCII letters become small: "Front Desk/2"
// gives "pr16local_front_desk_2.dat". Backup and restore both call this, so a change to the rule
// would leave earlier files under names that are no longer looked for.
std::string AppBackup::LocalPreferenceFileName()
{
    std::string identity;
    Misc::GetUserIdentity(identity);
    StrTrim(identity, " ");
    for (char& c : identity)
        if (c == ' ' || c == '/' || c == '\\') c = '_';
    return "pr16local_" + AsciiLower(identity) + ".dat";
}

void AppBackup::OnBackupReturn()
{
    platform::ui::Document* document = return_.GetActiveDocument();
    if (document == nullptr) return;
    // Saving inside the command must not offer the backup again.
    struct SuppressReminder {
        // Initialised before the constructor's body runs, so it holds the setting found on entry
        // and not the 1 written right after. The destructor puts it back on each of the early
        // returns below.
        int previous = theDataManager.GetNoBackupPrompt();
        SuppressReminder() { theDataManager.SetNoBackupPrompt(1); }
        ~SuppressReminder() { theDataManager.SetNoBackupPrompt(previous); }
    } suppress;

    // Either sign is enough: the title still says "Untitled", or there is no path. Such a return
    // has to be saved even when it is not modified, since the backup's proposed name is made from
    // the path.
    const bool untitled = StrEqualNoCase(document->GetTitle(), "Untitled") || document->GetPathName().empty();
    if (untitled || document->IsModified()) {
        // An untitled return is asked about whatever the setting says. A named, modified one is
        // asked about only when autoSave is 0; otherwise it is saved without a question.
        if ((untitled || settings_.autoSave == 0) &&
            Tell("Before backing up you must save your return first.\n\nWould you like to save your return now?",
                 platform::MB_YESNO | platform::MB_ICONINFORMATION) != platform::IDYES)
            return;
        // The save's own result is not enough. The return must also be unmodified and have a path
        // afterwards, or the command ends before a backup of an older state is made.
        if (!document->DoFileSave() || document->IsModified() || document->GetPathName().empty()) return;
    }
    // A return type without a backup extension gives null; the command then ends without a
    // message, before the pointer is turned into a string.
    const char* extension = Tax::BackupFileExtension(return_.CurrentReturnType());
    if (extension == nullptr) return;
    const std::string ext(extension);

    Tax::xstring folder;
    theDataManager.GetBackupDirectory(folder, true, false);
    platform::FileDialogRequest request;
    request.open = false;
    request.overwritePrompt = true;
    request.title = "Backup Return File As";
    request.initialFolder = std::string(folder);
    request.fileName = NameWithoutExtension(document->GetPathName()) + "." + ext;
    request.defaultExtension = ext;
    request.filter = "Backup Files (*." + ext + ")|*." + ext + "||";
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    if (chosen.empty()) return;
    const std::string& target = chosen.front();
    // Noted before the copy, because afterwards a partly written file cannot be told from one that
    // was there already. Only a file that is new here is removed on failure.
    const bool existed = Exists(target);
    // Only the value 1 counts as success; every other result goes on to the clean-up and the
    // message about disk space.
    if (theDataManager.BackupTo(target, true) == 1) {
        Tell("Backup Successful", platform::MB_ICONINFORMATION);
        return;
    }
    // No piece of a backup is left where there was none.
    if (!existed) RemoveFile(target);
    Tell("Unable to backup " + target + ". \n\nPlease verify that you have sufficient disk space on your drive.");
}

void AppBackup::OnRestoreBackup()
{
    platform::ui::Document* document = return_.GetActiveDocument();
    if (document == nullptr) return;
    // Holds a reference to the member, so whichever return is taken lowers the flag itself and not
    // a copy. The flag is therefore up only from the finished copy to the end of this call, which
    // covers the reopening of the return and the success message.
    struct RestoreFlag {
        bool& flag;
        ~RestoreFlag() { flag = false; }
    } clearAtEnd{restoreInProgress_};

    const bool untitled = StrEqualNoCase(document->GetTitle(), "Untitled") || document->GetPathName().empty();
    if ((untitled || document->IsModified()) &&
        Tell("Before restoring any returns you must save your currently opened return first.\n\nWould you like "
             "to save your return now?",
             platform::MB_YESNO | platform::MB_ICONINFORMATION) != platform::IDYES)
        return;
    // The Save command is sent for an unmodified return too. The check after it relies on
    // SendMessage coming back only when the save has been handled; a return that is still modified
    // or has no path, for instance because there is no main window, ends the restore.
    if (platform::ui::FrameWindow* frame = app_.GetMainWnd())
        frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
    if (document->IsModified() || document->GetPathName().empty()) return;

    std::string filter;
    std::string backupExtension;
    std::string returnExtension;
    using Types = TaxApp::IAppReturn;
    // Only return types whose federal module is installed are offered, so the filter grows by one
    // description and pattern pair for each of them.
    for (const int type : {Types::k990, Types::k1040, Types::k1041, Types::k1065, Types::k1120, Types::k1120S}) {
        if (!ModuleDesktop::IsCalcModuleInstalled("FED", type)) continue;
        backupExtension = Tax::BackupFileExtension(type);
        returnExtension = Tax::ReturnFileExtension(type);
        filter += "Restore Data File (*." + backupExtension + ")|*." + backupExtension + "|";
    }
    // Still empty only when no federal module is installed for any of the listed types, so there
    // is nothing to choose from.
    if (backupExtension.empty()) return;
    // Each pair ends with one bar, so this one makes the closing double bar that the other filters
    // in these commands end with.
    filter += "|";

    Tax::xstring backupFolder;
    theDataManager.GetBackupDirectory(backupFolder, true, false);
    platform::FileDialogRequest from;
    from.open = true;
    from.title = "Restore Data File From:";
    from.initialFolder = std::string(backupFolder);
    from.fileName = NameWithoutExtension(document->GetPathName()) + "." + backupExtension;
    from.defaultExtension = backupExtension;
    from.filter = filter;
    const std::vector<std::string> backups = platform::ChooseFiles(from);
    if (backups.empty()) return;
    const std::string backup = backups.front();

    platform::FileDialogRequest to;
    to.open = false;
    to.overwritePrompt = true;
    to.title = "Restore Data File To:";
    to.initialFolder = ClientDataFolder();
    to.fileName = NameWithoutExtension(backup);
    to.defaultExtension = returnExtension;
    to.filter = "2016 Tax Return Files (*." + returnExtension + ")|*." + returnExtension + "||";
    const std::vector<std::string> targets = platform::ChooseFiles(to);
    if (targets.empty()) return;
    const std::string target = targets.front();

    // A return changed after the backup was made is replaced only when the
    // user says so.
    if (BackupFiles::IsNewerThan(target, backup) &&
        Tell(BackupFiles::NewerReturnQuestion(target),
             platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2) != platform::IDYES)
        return;

    namespace fs = std::filesystem;
    // The name comparison finds the open return by its path; equivalent also finds it when the
    // same file is reached another way, such as through a link. It needs existing files, hence the
    // Exists test. Given an error code it reports trouble there instead of throwing, and a failed
    // lookup counts as a different file.
    std::error_code same;
    const bool openReturn = StrEqualNoCase(target, document->GetPathName()) ||
                            (Exists(target) && fs::equivalent(fs::u8path(target), fs::u8path(document->GetPathName()), same));
    if (openReturn) {
        // Kept before the close, so that a failed copy can give the document its title back.
        const std::string title = document->GetTitle();
        // Closed before the copy, so that the data manager is not working on the file while it is
        // being replaced.
        theDataManager.Close(false);
        const bool copied = BackupFiles::CopyPrivateFile(backup, target, true);
        // Read straight after the copy, since later calls may overwrite errno. It is shown only in
        // the failure message.
        const int error = errno;
        if (copied) {
            restoreInProgress_ = true;
            document->SetTitle("Untitled");
        }
        if (copied && app_.OpenDocumentFile(target) != nullptr) {
            // The active document is asked for again instead of using `document`, as opening the
            // file may have changed which one is active.
            if (platform::ui::Document* reopened = return_.GetActiveDocument()) reopened->SetPathName(target);
            Tell(backup + " was successfully restored.", platform::MB_ICONINFORMATION);
        } else {
            if (!copied) document->SetTitle(title);
            Tell(backup + " was NOT successfully restored. " + std::to_string(error), platform::MB_ICONINFORMATION);
        }
        return;
    }
    // From here on the target is not the open return, which therefore stays open and untouched. As
    // with a backup, a failed copy is cleared away only where no file stood before.
    const bool existed = Exists(target);
    if (BackupFiles::CopyPrivateFile(backup, target, true)) {
        restoreInProgress_ = true;
        Tell(backup + " was successfully restored.", platform::MB_ICONINFORMATION);
    } else {
        if (!existed) RemoveFile(target);
        Tell(backup + " was NOT successfully restored.", platform::MB_ICONINFORMATION);
    }
}

void AppBackup::OnBackupClientReturns()
{
    if (!return_.AskToSaveModifiedReturn()) return;
    RunBackupRestoreWizard(true);
}

void AppBackup::OnRestoreClientReturns() { RunBackupRestoreWizard(false); }

void AppBackup::OnBackupPrepOnline()
{
    // RunBackupRestoreWizard is told only the direction, so the online choice is recorded in the
    // profile, and that has to happen before the wizard opens.
    services_.WriteProfileInt("DATA\\BACKUPRESTOREWIZARD", "BONLINE", 1);
    // With the client manager in front the question about a modified return is skipped; in any
    // other view a refusal ends the command before the wizard.
    if (!roles_.Views().IsClientManagerActive() && !return_.AskToSaveModifiedReturn()) return;
    RunBackupRestoreWizard(true);
}

void AppBackup::OnRestorePrepOnline()
{
    services_.WriteProfileInt("DATA\\BACKUPRESTOREWIZARD", "BONLINE", 1);
    RunBackupRestoreWizard(false);
}

void AppBackup::OnFileBackupPrepLocal()
{
    if (!roles_.Views().ShowClientManager()) return;
    const std::string start = services_.GetProfileString("DATAMGR", "PREPBACKUPDIR", ClientDataFolder());
    const std::string chosen = platform::ChooseFolder(start, "Choose Backup Directory");
    if (chosen.empty()) return;
    const std::string folder = BackupFiles::WithSlash(chosen);
    const std::string data = ClientDataFolder();
    // Each item is source, target and display name. ".dt6" is added to the whole name and does not
    // replace the extension: "pr16master.dat" becomes "pr16master.dat.dt6", which is the name
    // OnFileRestorePrepLocal looks for.
    const std::vector<BackupFiles::CopyItem> items = {
        {data + kMasterFile, folder + kMasterFile + ".dt6", kMasterFile},
        {data + LocalPreferenceFileName(), folder + LocalPreferenceFileName() + ".dt6", LocalPreferenceFileName()},
        {data + kClientFile, folder + kClientFile + ".dt6", kClientFile}};
    // These two carry an answer "to all" over to the remaining files. Yes to all on the first file
    // sets askFlag to false and replaceAll to true, so the other two are replaced without a
    // question; No to all leaves replaceAll false, so existing ones are skipped. Plain Yes or No
    // counts for one file. A target that does not exist yet is copied in either case, because the
    // question is reached only for existing ones.
    bool askFlag = true;
    bool replaceAll = false;
    for (const BackupFiles::CopyItem& item : items) {
        if (Exists(item.target)) {
            bool write = replaceAll;
            if (askFlag) {
                const int answer = AskYesNoAll(item.target + " already exists.\r\n\r\nReplace?", "Warning!");
                write = answer == BackupFiles::kYes || answer == BackupFiles::kYesToAll;
                if (answer == BackupFiles::kYesToAll || answer == BackupFiles::kNoToAll) {
                    askFlag = false;
                    replaceAll = answer == BackupFiles::kYesToAll;
                }
            }
            if (!write) continue;
        }
        const bool existed = Exists(item.target);
        if (BackupFiles::CopyPrivateFile(item.source, item.target, true)) {
            // Remembered only after a copy that worked, so a folder that could not be written to
            // is not proposed next time. The restore command starts its file dialog in the same
            // folder.
            services_.WriteProfileString("DATAMGR", "PREPBACKUPDIR", folder);
            continue;
        }
        if (!existed) RemoveFile(item.target);
        Tell("Unable to backup " + item.target + ". \n\nPlease verify that you have sufficient disk space on your drive.");
    }
}

void AppBackup::OnFileRestorePrepLocal()
{
    const Tax::QuorinProductInfo* product = theModuleManager.GetProductInfo();
    if (product != nullptr && product->isEdition(6))
        Tell("Before restoring preparer's information, please be sure that all Quorin users have the program closed.",
             platform::MB_ICONINFORMATION);
    // Saved while the return's view is still active, before ShowClientManager below changes the
    // view. With no view, or with the client manager in front already, no save is sent.
    if (roles_.Views().GetActiveView() != nullptr && !roles_.Views().IsClientManagerActive())
        if (platform::ui::FrameWindow* frame = app_.GetMainWnd())
            frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
    if (!roles_.Views().ShowClientManager()) return;
    platform::FileDialogRequest request;
    request.open = true;
    request.multiSelect = true;
    request.title = "Select Preparer's Information to Restore";
    request.initialFolder = services_.GetProfileString("DATAMGR", "PREPBACKUPDIR", "");
    request.filter = "Backup Files (pr16master.dat.dt6)|pr16master.dat.dt6||";
    const std::vector<std::string> selected = platform::ChooseFiles(request);
    if (selected.empty()) return;
    const std::string chosen = platform::ChooseFolder(ClientDataFolder(), "Select Restore Directory");
    if (chosen.empty()) return;
    const std::string target = BackupFiles::WithSlash(chosen);

    struct PrepFile {
        std::string backup;
        std::string name;
        std::string question;
        std::string failure;
    };
    // Made from the current user's identity, so a restore looks only for this user's preference
    // file, even if the backup folder holds those of others.
    const std::string local = LocalPreferenceFileName();
    const std::vector<PrepFile> files = {
        {std::string(kMasterFile) + ".dt6", kMasterFile,
         std::string("The Preparer's Master Information File for ") + kMasterFile +
             " already exists!\nWould you like to replace it?",
         std::string("Restoration of the Preparer's Master Information File ") + kMasterFile + " FAILED!"},
        {std::string(kClientFile) + ".dt6", kClientFile,
         std::string("The Preparer's Client Information File for ") + kClientFile +
             " already exists!\nWould you like to replace it?",
         std::string("Restoration of the Preparer's Client Information File ") + kClientFile + " FAILED!"},
        {local + ".dt6", local, "The Preparer's Local Information File already exists!\nWould you like to replace it?",
         "Restoration of the Preparer's Local Information File  FAILED!"}};
    // Both counts run over every file of every selection, and the closing message is chosen from
    // them.
    int restored = 0;
    int notRestored = 0;
    bool askFlag = true;
    bool replaceAll = false;
    for (const std::string& selection : selected) {
        // Only the folder of the picked file matters. The dialog offers the master file alone, but
        // the loop below tries all three backups beside it: picking the one in a folder "bak" also
        // looks there for the client file and the local preferences.
        const std::string folder = BackupFiles::FolderOf(selection);
        for (const PrepFile& file : files) {
            const std::string from = folder + file.backup;
            const std::string to = target + file.name;
            // Tried without replacing first, so a new target needs no question. A failure can mean
            // that the target exists or that the backup is missing; the Exists test below tells
            // the two apart.
            if (BackupFiles::CopyPrivateFile(from, to, false)) {
                ++restored;
                continue;
            }
            // Stays false when there is no target to replace. A missing backup is then counted as
            // not restored, without a failure message of its own.
            bool replace = false;
            if (Exists(to)) {
                replace = replaceAll;
                if (askFlag) {
                    const int answer = AskYesNoAll(file.question, "Warning!");
                    replace = answer == BackupFiles::kYes || answer == BackupFiles::kYesToAll;
                    if (answer == BackupFiles::kYesToAll || answer == BackupFiles::kNoToAll) {
                        askFlag = false;
                        replaceAll = answer == BackupFiles::kYesToAll;
                    }
                }
            }
            // The second try may overwrite, and is reached only with the user's consent, given for
            // this file or for all.
            if (replace && BackupFiles::CopyPrivateFile(from, to, true)) {
                ++restored;
                continue;
            }
            // A file the user chose to keep gets no failure message, but it is still counted
            // below.
            if (replace) Tell(file.failure);
            ++notRestored;
        }
    }
    // Declined files count as well: two restored and one answered No gives restored 2 and
    // notRestored 1, and so the "NOT restored" message. Success is reported only when nothing was
    // left out.
    if (restored == 0 || notRestored > 0)
        Tell("One or more Preparer's Information Files were NOT restored!");
    else
        Tell("The restore process was successful for the selected file(s).", platform::MB_ICONINFORMATION);
}

void AppBackup::OnCopyClientReturns()
{
    if (!return_.AskToSaveModifiedReturn()) return;
    platform::FileDialogRequest request;
    request.open = true;
    request.multiSelect = true;
    request.title = "Select Client Return(s) to Copy";
    request.initialFolder = ClientDataFolder();
    request.filter = "2016 Tax Return Files (*.qa6, *.qe6, *.qc6, *.qp6, *.qs6, *.qx6)|*.qa6;*.qe6;*.qc6;*.qp6;*.qs6;*.qx6||";
    const std::vector<std::string> selected = platform::ChooseFiles(request);
    if (selected.empty()) return;
    // The setting may hold the documents placeholder or %VARIABLE%s.
    std::string start;
    Misc::ExpandDocumentsPath(start, services_.GetProfileString("SETTINGS", "COPYDIR", Misc::GetExpandedDataFolder()));
    const std::string chosen = platform::ChooseFolder(start, "Select Destination Directory");
    if (chosen.empty()) return;
    const std::string folder = BackupFiles::WithSlash(chosen);

    std::vector<BackupFiles::CopyItem> items;
    for (const std::string& source : selected)
        items.push_back({source, folder + BackupFiles::NameOf(source), BackupFiles::NameOf(source)});
    // Stored before the copy, so the chosen folder is proposed next time whatever becomes of the
    // files.
    services_.WriteProfileString("SETTINGS", "COPYDIR", folder);
    BackupFiles::CopyTexts texts;
    texts.question = [](const std::string& name) {
        return "The file for " + name + " already exists!\nWould you like to replace it?";
    };
    texts.failure = [](const std::string& name) { return "Copy of the client return file " + name + " FAILED!"; };
    BackupFiles::CopyServices services;
    services.askReplace = AskYesNoAll;
    // Wrapped in a lambda because a default argument is not part of a function's type: Tell itself
    // would need its style passed along with the text.
    services.tell = [](const std::string& text) { Tell(text); };
    const BackupFiles::CopyOutcome outcome = BackupFiles::CopyAll(items, texts, services);
    // The outcome lists targets only, so each is matched with its item to bring the source into
    // the log entry. An item whose target is not listed gets no entry.
    for (const BackupFiles::CopyItem& item : items)
        for (const std::string& copied : outcome.copied)
            if (copied == item.target)
                Tax::ReturnRecords().AddActivityLogEntry("Copied client file - " + item.source + " to " + item.target);
    if (!outcome.AllCopied())
        Tell("One or more client return files were NOT copied!");
    else
        Tell("The copy process was successful for the selected client return(s).", platform::MB_ICONINFORMATION);
}

namespace {

// An online practice's deleted clients are inactive on the service: a
// restore makes the listed client active again.
class OnlineUndeleteStore final : public ClientEdit::IClientStore {
public:
    explicit OnlineUndeleteStore(PrepApiClient& session) : session_(session) {}
    // Asks the service nothing: the record is made from the key alone and marked deleted, so a
    // result is returned for whatever key is given. The keys come from the list of deleted clients
    // that OnRestoreDeletedClients has just read.
    std::optional<Tax::ClientRec> ReadClient(const std::string& key) override
    {
        Tax::ClientRec record;
        record.setFileName(key);
        record.setDeleteFlag(true);
        return record;
    }
    // Refuses for every client; this store only brings clients back.
    bool DeleteRecord(const std::string&) override { return false; }
    // Only the record's file name is used, as the key of the client to activate. The result tells
    // the caller whether that worked.
    bool RestoreRecord(const Tax::ClientRec& record) override
    {
        return Tax::ClientListDataRemote(session_, "2016", "PrepUndeleteClient::UpdateClients")
            .activateClient(record.getFileName());
    }
    void LogActivity(const std::string& entry) override { Tax::ReturnRecords().AddActivityLogEntry(entry); }

private:
    // Not owned: the session has to outlive the store, which OnRestoreDeletedClients destroys when
    // it returns.
    PrepApiClient& session_;
};

}  // namespace

void AppBackup::OnRestoreDeletedClients()
{
    if (!Tax::PreparerData().CheckPrepUserRight(0, true)) return;
    if (!roles_.Views().ShowClientManager()) return;
    // Declared outside the branches, because the dialog further down works on the store by
    // reference. Each branch picks its own kind of store, and from there on online and local
    // practices take the same path.
    std::unique_ptr<ClientEdit::IClientStore> store;
    std::vector<ClientEdit::DeletedClient> deleted;
    if (services_.IsPrepOnline()) {
        PrepApiClient& session = roles_.Prep().GetPrepApiClient();
        std::vector<Tax::ClientSummary> summaries;
        // A failed read is told apart from an empty list: false ends here with its own warning,
        // while an empty list goes on to the message that there are no deleted clients.
        if (!Tax::ClientListDataRemote(session, "2016", "PrepUndeleteClient::PrepUndeleteClient")
                 .getDeletedClients(summaries)) {
            Tell(kDeletedClientsUnreadableText, platform::MB_ICONWARNING);
            return;
        }
        for (const Tax::ClientSummary& client : summaries) {
            // The name may be null for a type without one, and adding a null pointer to a string
            // is undefined. The empty text used instead gives "Client A ()".
            const char* type = Tax::ReturnTypeName(client.ReturnType);
            deleted.push_back({client.FileName, client.Name + " (" + (type != nullptr ? type : "") + ")"});
        }
        store = std::make_unique<OnlineUndeleteStore>(session);
    } else {
        // A local practice keeps a deleted client's record marked deleted
        // beside its return file in the client data folder.
        std::string folder;
        Misc::GetClientDataPath(folder);
        std::vector<std::string> extensions;
        // The loop covers return types 1 to 6. ReturnFileExtension gives the extension without its
        // dot, so the dot is put in front here.
        for (int type = 1; type <= 6; ++type) extensions.push_back(std::string(".") + Tax::ReturnFileExtension(type));
        store = std::make_unique<ClientEdit::PracticeClientStore>("PrepUndeleteClient::UpdateClients");
        // The store has to be made first, since the list is read through it.
        deleted = ClientEdit::LocalDeletedClients(*store, folder, extensions);
    }
    if (deleted.empty()) {
        Tell(ClientEdit::kNoDeletedClientsText, platform::MB_ICONINFORMATION);
        return;
    }
    // The list is moved into the dialog, so `deleted` must not be used after this line; the test
    // for an empty list is therefore made before it.
    ClientEdit::PrepUndeleteClientBrowserDlg dialog(*store, std::move(deleted), app_.GetMainWnd());
    // A result of 0 ends the command with neither a report nor a refresh of the views.
    if (dialog.DoModal() == 0) return;
    // Some clients may have been restored although others failed, so the failed keys are listed
    // and the views are refreshed all the same.
    if (!dialog.Failed().empty()) {
        std::string text = "These clients could not be restored:\n";
        for (const std::string& key : dialog.Failed()) text += "\n" + key;
        Tell(text, platform::MB_ICONWARNING);
    }
    // No view is named as the sender, so none is left out of the refresh. Hint 8 is the one
    // RunBackupRestoreWizard sends too.
    if (platform::ui::Document* document = return_.GetActiveDocument()) document->UpdateAllViews(nullptr, 8);
}

// --- the wizard ---

int AppBackup::RunBackupRestoreWizard(bool backup)
{
    // The result is the wizard's own end code, or 0 when no wizard is installed or the client
    // manager cannot be shown. Callers can compare it with kWizardFinish.
    TaxApp::IReturnPages& pages = roles_.Program().ReturnPages();
    if (!pages.HasBackupRestoreWizard()) {
        Tax::Log(2, "AppBackup::RunBackupRestoreWizard no backup wizard is installed");
        return 0;
    }
    if (!roles_.Views().ShowClientManager(true, TaxApp::ClientManagerTab::Clients)) return 0;
    const int result = pages.RunBackupRestoreWizard(backup);
    // The views are refreshed only after Finish; with any other end code they stay as they are.
    if (result == kWizardFinish)
        if (platform::ui::Document* document = return_.GetActiveDocument()) document->UpdateAllViews(nullptr, 8);
    return result;
}

void AppBackup::OnUpdateBackup(platform::ui::CmdUI& ui)
{
    // The open return is backed up by the command itself.
    ui.Enable(return_.GetActiveDocument() != nullptr);
}

// --- the open return's password ---

namespace {

// The return a password command changed: marked modified, then saved
// through the main window's Save command.
class PasswordReturn final : public Tax::ReturnPasswordCommands::IOpenReturn {
public:
    PasswordReturn(platform::ui::Application& app, TaxApp::IAppReturn& openReturn) : app_(app), return_(openReturn) {}
    void SetModified() override
    {
        // Two marks are set: the document's own flag, if a document is open, and the module
        // manager's flag for the federal return.
        if (platform::ui::Document* document = return_.GetActiveDocument()) document->SetModifiedFlag(true);
        ModuleAccess::MarkFederalModified(&theModuleManager, true);
    }
    void Save() override
    {
        // Goes through the same command as the menu's Save. Without a main window nothing is sent.
        if (platform::ui::FrameWindow* frame = app_.GetMainWnd())
            frame->SendMessage(platform::ui::WM_COMMAND, platform::ui::ID_FILE_SAVE);
    }

private:
    platform::ui::Application& app_;
    TaxApp::IAppReturn& return_;
};

}  // namespace

// ReturnPasswordCommands does the work; the handler supplies the data manager, the parent window
// and an adapter that lives just for this call. Change and Delete are built the same way.
void AppBackup::OnFilePasswordAdd()
{
    PasswordReturn openReturn(app_, return_);
    Tax::ReturnPasswordCommands::AddPassword(theDataManager, app_.GetMainWnd(), openReturn);
}

void AppBackup::OnFilePasswordChange()
{
    PasswordReturn openReturn(app_, return_);
    Tax::ReturnPasswordCommands::ChangePassword(theDataManager, app_.GetMainWnd(), openReturn);
}

void AppBackup::OnFilePasswordDelete()
{
    PasswordReturn openReturn(app_, return_);
    Tax::ReturnPasswordCommands::DeletePassword(theDataManager, app_.GetMainWnd(), openReturn);
}

// The exact opposite of OnUpdatePasswordProtected, so Add is never enabled together with Change or
// Delete. The data manager is asked, not the document.
void AppBackup::OnUpdatePasswordAdd(platform::ui::CmdUI& ui)
{
    ui.Enable(!Tax::ReturnPassword::IsProtected(theDataManager));
}

// Serves both Change and Delete, which GetMessageMap binds to it.
void AppBackup::OnUpdatePasswordProtected(platform::ui::CmdUI& ui)
{
    ui.Enable(Tax::ReturnPassword::IsProtected(theDataManager));
}

const platform::ui::MessageMap& AppBackup::GetMessageMap() const
{
    // Built on the first call and then shared by all objects, which works because it holds
    // pointers to member functions and no object. The base class's map is passed in so that its
    // entries stay reachable. A command that should be greyed out at times needs an
    // ON_UPDATE_COMMAND_UI entry beside its ON_COMMAND one.
    static const platform::ui::MessageMap map =
        platform::ui::MessageMapBuilder<AppBackup>(platform::ui::CmdTarget::GetMessageMap())
            .ON_COMMAND(ProgramCommand::Backup, &AppBackup::OnBackupReturn)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::Backup, &AppBackup::OnUpdateBackup)
            .ON_COMMAND(ProgramCommand::RestoreBackup, &AppBackup::OnRestoreBackup)
            .ON_COMMAND(ProgramCommand::BackupClientReturns, &AppBackup::OnBackupClientReturns)
            .ON_COMMAND(ProgramCommand::RestoreClientReturns, &AppBackup::OnRestoreClientReturns)
            .ON_COMMAND(ProgramCommand::BackupPrepLocal, &AppBackup::OnFileBackupPrepLocal)
            .ON_COMMAND(ProgramCommand::BackupPrepOnline, &AppBackup::OnBackupPrepOnline)
            .ON_COMMAND(ProgramCommand::RestorePrepLocal, &AppBackup::OnFileRestorePrepLocal)
            .ON_COMMAND(ProgramCommand::RestorePrepOnline, &AppBackup::OnRestorePrepOnline)
            .ON_COMMAND(ProgramCommand::CopyClientReturns, &AppBackup::OnCopyClientReturns)
            .ON_COMMAND(ProgramCommand::RestoreDeletedClients, &AppBackup::OnRestoreDeletedClients)
            .ON_COMMAND(ProgramCommand::PasswordAdd, &AppBackup::OnFilePasswordAdd)
            .ON_COMMAND(ProgramCommand::PasswordChange, &AppBackup::OnFilePasswordChange)
            .ON_COMMAND(ProgramCommand::PasswordDelete, &AppBackup::OnFilePasswordDelete)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::PasswordAdd, &AppBackup::OnUpdatePasswordAdd)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::PasswordChange, &AppBackup::OnUpdatePasswordProtected)
            .ON_UPDATE_COMMAND_UI(ProgramCommand::PasswordDelete, &AppBackup::OnUpdatePasswordProtected)
            .Build();
    return map;
}
