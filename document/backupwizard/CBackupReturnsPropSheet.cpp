/*
 * Leads the user through backing up or restoring client returns, either in a local folder or with
 * the online storage service. Activate shows one page of a stack and sets its texts and buttons,
 * PressNext and PressBack move between pages, and PressFinish runs the job that fits the page. The
 * flags backup_ and online_ choose the route, so a page can be the last step on one route and a
 * middle step on another. Rows of clientList_ and entries of listed_ run in parallel. Choices made
 * on a middle page are copied into selectedItems_ or selectedBackupFiles_ for the finishing job.
 * The online route must hand the sign-in token to storage_ before it lists or moves files.
 */
#include "document/backupwizard/CBackupReturnsPropSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>

#include "document/backupwizard/BackupFiles.h"
#include "foundation/log/ILogger.h"
#include "foundation/misc/DesktopFiles.h"
#include "foundation/services/AppServices.h"
#include "foundation/strings/StrHelpers.h"
#include "platform/core/FileOps.h"
#include "platform/core/Prompt.h"
#include "store/desktopdata/DesktopDataManager.h"
#include "view/controls/WaitCursor.h"

namespace BackupWizard {

namespace {

constexpr const char* kCaption = "Quorin";
constexpr const char* kTimedOut = "Your session has timed out. Please sign in again.";

using Controls::WaitCursor;

// The icon bits are or-ed onto MB_OK, so the default 0 gives a plain box with an OK button.
void Tell(const std::string& text, unsigned int icon = 0)
{
    platform::MessageBox(text, kCaption, platform::MB_OK | icon);
}

// Any answer other than IDYES counts as No. Callers that ask whether to cancel therefore carry on
// unless the user clearly agrees.
bool AskYesNo(const std::string& text)
{
    return platform::MessageBox(text, kCaption, platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

using BackupFiles::Exists;

// "All Return Types" 0, else the type code of the number.
int TypeOfFilter(const std::string& text)
{
    // Whole texts are compared, so "1120" and "1120S" stay apart. The numbers are the codes of
    // WizardClient::returnType, and any text not named here falls through to 0, which means no
    // filter.
    if (text == "990") return 6;
    if (text == "1040") return 1;
    if (text == "1065") return 4;
    if (text == "1041") return 5;
    if (text == "1120") return 3;
    if (text == "1120S") return 2;
    return 0;
}

// The return and backup extensions of a type (0: every type).
bool HasExtensionOfType(const std::string& name, int type)
{
    // The type code is the index into both tables. Slot 0 is a filler that the loop, starting at
    // 1, does not read; testing its empty string as an ending would match every name.
    static const char* const kReturn[] = {"", ".qa6", ".qs6", ".qc6", ".qp6", ".qe6", ".qx6"};
    static const char* const kBackup[] = {"", ".ba6", ".bs6", ".bc6", ".bp6", ".be6", ".bx6"};
    for (int t = 1; t <= 6; ++t) {
        // Type 0 tries all six pairs. Type 2 tries just index 2, so "smith.qs6" and "smith.bs6"
        // pass while "smith.qa6" does not.
        if (type != 0 && t != type) continue;
        if (StrEndsWithNoCase(name, kReturn[t]) || StrEndsWithNoCase(name, kBackup[t])) return true;
    }
    return false;
}

// A scratch data store that can open the file is the test of a return file.
bool IsDataFile(const std::string& path)
{
    // A missing path is answered before the store is asked to open anything.
    if (!Exists(path)) return false;
    Tax::DesktopDataManager scratch;
    // An Open result of 1 is taken as success and anything else as not a data file. The store is
    // closed in both cases, before the caller reads or copies the file.
    const bool valid = scratch.Open(path, Tax::OpenFlags::OpenReadWrite) == 1;
    scratch.Close(true);
    return valid;
}

}  // namespace

// The host is kept by reference, so it must outlive the dialog. The title set here is provisional,
// because SetCaption replaces it as soon as OnInitDialog activates the first page.
CBackupReturnsPropSheet::CBackupReturnsPropSheet(IWizardHost& host, bool backup, QWidget* parent)
    : platform::ui::Dialog(parent, 0), host_(host), backup_(backup)
{
    setObjectName("CBackupReturnsPropSheet");
    setWindowTitle("Backup Customer Return(s)");
    BuildPages();
}

CBackupReturnsPropSheet::~CBackupReturnsPropSheet() = default;

QWidget* CBackupReturnsPropSheet::BuildOnlineOrLocalPage()
{
    auto* location = new QWidget(pages_);
    auto* locationLayout = new QVBoxLayout(location);
    locationGroup_ = new QGroupBox(location);
    auto* groupLayout = new QVBoxLayout(locationGroup_);
    onlineRadio_ = new QRadioButton("Online (Recommended)", locationGroup_);
    onlineText_ = new QLabel(locationGroup_);
    onlineText_->setWordWrap(true);
    localRadio_ = new QRadioButton("Local", locationGroup_);
    localText_ = new QLabel(locationGroup_);
    localText_->setWordWrap(true);
    groupLayout->addWidget(onlineRadio_);
    groupLayout->addWidget(onlineText_);
    groupLayout->addWidget(localRadio_);
    groupLayout->addWidget(localText_);
    locationLayout->addWidget(locationGroup_);
    // Qt emits clicked for a user's press but not for setChecked. Code that changes the radios
    // must therefore set online_ too, which is what SetOnline does.
    connect(onlineRadio_, &QRadioButton::clicked, this, [this] { online_ = true; });
    connect(localRadio_, &QRadioButton::clicked, this, [this] { online_ = false; });
    return location;
}

QWidget* CBackupReturnsPropSheet::BuildClientSelectPage()
{
    auto* clients = new QWidget(pages_);
    auto* clientsLayout = new QVBoxLayout(clients);
    clientsText_ = new QLabel(clients);
    typeList_ = new QComboBox(clients);
    // These texts are also the input of TypeOfFilter, so a new or changed entry needs a matching
    // line there or it acts as "All Return Types".
    for (const char* type : {"All Return Types", "990", "1040", "1041", "1065", "1120", "1120S"}) typeList_->addItem(type);
    clientList_ = new QListWidget(clients);
    // In this mode a click toggles one row and leaves the others alone, so several clients can be
    // picked without holding a key.
    clientList_->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* clientButtons = new QHBoxLayout;
    auto* selectAll = new QPushButton("Select All", clients);
    auto* clearAll = new QPushButton("Clear All", clients);
    clientButtons->addWidget(selectAll);
    clientButtons->addWidget(clearAll);
    masterCheck_ = new QCheckBox(clients);
    clientsProgress_ = new QProgressBar(clients);
    clientsLayout->addWidget(clientsText_);
    clientsLayout->addWidget(typeList_);
    clientsLayout->addWidget(clientList_);
    clientsLayout->addLayout(clientButtons);
    clientsLayout->addWidget(masterCheck_);
    clientsLayout->addWidget(clientsProgress_);
    connect(selectAll, &QPushButton::clicked, this, [this] { clientList_->selectAll(); });
    connect(clearAll, &QPushButton::clicked, this, [this] { clientList_->clearSelection(); });
    // The page test keeps a filter change made while another page is shown from refilling the
    // list, which in an online restore would send a request to the service.
    connect(typeList_, &QComboBox::currentTextChanged, this, [this] {
        if (CurrentPage() == kClientsPage) FillClientList();
    });
    return clients;
}

QWidget* CBackupReturnsPropSheet::BuildSelectBackupDirPage()
{
    auto* backupPage = new QWidget(pages_);
    auto* backupLayout = new QVBoxLayout(backupPage);
    backupFolderText_ = new QLabel(backupPage);
    backupFolder_ = new QLineEdit(backupPage);
    auto* browseBackup = new QPushButton("Browse...", backupPage);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(backupFolder_);
    folderRow->addWidget(browseBackup);
    backupFiles_ = new QListWidget(backupPage);
    backupFiles_->setSelectionMode(QAbstractItemView::MultiSelection);
    backupSelectAll_ = new QPushButton("Select All", backupPage);
    backupClearAll_ = new QPushButton("Clear All", backupPage);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(backupSelectAll_);
    fileButtons->addWidget(backupClearAll_);
    backupLayout->addWidget(backupFolderText_);
    backupLayout->addLayout(folderRow);
    backupLayout->addWidget(backupFiles_);
    backupLayout->addLayout(fileButtons);
    connect(browseBackup, &QPushButton::clicked, this, [this] { Browse(); });
    // textChanged also fires for setText, so a folder set by Activate, Browse or SetFolder fills
    // the list the same way as typing does. No caller has to refill it.
    connect(backupFolder_, &QLineEdit::textChanged, this, [this] { FillBackupFileList(); });
    connect(backupSelectAll_, &QPushButton::clicked, this, [this] { SelectAllBackupFiles(); });
    connect(backupClearAll_, &QPushButton::clicked, this, [this] { backupFiles_->clearSelection(); });
    return backupPage;
}

QWidget* CBackupReturnsPropSheet::BuildRestoreReturnsDirPage()
{
    auto* restorePage = new QWidget(pages_);
    auto* restoreLayout = new QVBoxLayout(restorePage);
    restoreText_ = new QLabel(restorePage);
    restoreFolder_ = new QLineEdit(restorePage);
    auto* browseRestore = new QPushButton("Browse...", restorePage);
    auto* restoreRow = new QHBoxLayout;
    restoreRow->addWidget(restoreFolder_);
    restoreRow->addWidget(browseRestore);
    restoreProgress_ = new QProgressBar(restorePage);
    restoreLayout->addWidget(restoreText_);
    restoreLayout->addLayout(restoreRow);
    restoreLayout->addWidget(restoreProgress_);
    restoreLayout->addStretch();
    connect(browseRestore, &QPushButton::clicked, this, [this] { Browse(); });
    return restorePage;
}

void CBackupReturnsPropSheet::BuildPages()
{
    auto* layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);
    // In the order of Page.
    pages_->addWidget(BuildOnlineOrLocalPage());
    pages_->addWidget(BuildClientSelectPage());
    pages_->addWidget(BuildSelectBackupDirPage());
    pages_->addWidget(BuildRestoreReturnsDirPage());

    auto* buttons = new QHBoxLayout;
    back_ = new QPushButton("< &Back", this);
    next_ = new QPushButton("&Next >", this);
    finish_ = new QPushButton("&Finish", this);
    cancel_ = new QPushButton("Cancel", this);
    buttons->addStretch();
    for (QPushButton* button : {back_, next_, finish_, cancel_}) {
        // Push buttons in a Qt dialog are auto-default unless told otherwise and can then react to
        // Enter. Turning this off keeps Enter in a folder field from pressing one of these
        // navigation buttons.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(back_, &QPushButton::clicked, this, [this] { PressBack(); });
    connect(next_, &QPushButton::clicked, this, [this] { PressNext(); });
    connect(finish_, &QPushButton::clicked, this, [this] { PressFinish(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// The first page is activated here and not in the constructor, so the stored settings are read
// when the dialog starts up.
bool CBackupReturnsPropSheet::OnInitDialog()
{
    Activate(kLocationPage);
    return true;
}

int CBackupReturnsPropSheet::CurrentPage() const { return pages_->currentIndex(); }

// Next and Finish take turns: `finish` shows one and hides the other. For example (true, false,
// true) on the restore folder page leaves Back and Finish usable and Next hidden.
void CBackupReturnsPropSheet::SetButtons(bool back, bool next, bool finish)
{
    back_->setEnabled(back);
    next_->setEnabled(next);
    next_->setVisible(!finish);
    finish_->setVisible(finish);
    finish_->setEnabled(finish);
}

void CBackupReturnsPropSheet::SetCaption()
{
    setWindowTitle(backup_ ? "Quorin Backup Wizard" : "Quorin Restore Wizard");
}

// Sets the flag and both radios together, since setChecked does not run the clicked handlers that
// would otherwise update online_.
void CBackupReturnsPropSheet::SetOnline(bool online)
{
    online_ = online;
    onlineRadio_->setChecked(online);
    localRadio_->setChecked(!online);
}

// The one way to change pages. It checks no input, so callers validate first. The page index is
// switched before the case runs, and code called from a case can already rely on CurrentPage.
void CBackupReturnsPropSheet::Activate(int page)
{
    pages_->setCurrentIndex(page);
    SetCaption();
    switch (page) {
    case kLocationPage: {
        SetButtons(false, true, false);
        // The choice is read back from the profile on each visit. PressNext stores it before
        // leaving, so coming back shows the last one confirmed; with nothing stored, 0 selects
        // Local.
        SetOnline(Tax::AppServices().GetProfileInt(kSection, "BONLINE", 0) != 0);
        locationGroup_->setTitle(backup_ ? "Select Backup Location" : "Select Restore Location");
        onlineText_->setText(
            backup_ ? "Select Online to back up your client returns or your Preparer Master Information to Quorin's "
                      "secure servers, where they are protected against data loss for up to 3 years. Returns of tax "
                      "year 2016 backed up online stay available until 2024."
                    : "Select Online to restore client returns or your Preparer Master Information that you backed up "
                      "to Quorin's secure servers.");
        localText_->setText(backup_ ? "Select Local if you would like to backup returns to your local hard drive or disk."
                                    : "Select Local if you would like to restore returns from your local hard drive or disk.");
        break;
    }
    case kClientsPage: {
        // An online backup has no folder to ask for, so this page is its last: it gets Finish and
        // the progress bar. An online restore and a local backup go on with Next.
        const bool onlineBackup = backup_ && online_;
        SetButtons(true, !onlineBackup, onlineBackup);
        clientsProgress_->setVisible(onlineBackup);
        masterCheck_->setVisible(online_);
        masterCheck_->setText(backup_ ? "Backup Preparer Master Information" : "Restore Preparer Master Information");
        clientsText_->setText(backup_ ? (online_ ? "Please select the clients you wish to backup online"
                                                 : "Please select the clients you wish to backup locally.")
                                      : (online_ ? "Please select the clients you wish to restore online"
                                                 : "Please select the clients you wish to restore locally."));
        // PressNext sets this flag when it leaves the location page. Coming back from a later page
        // finds it cleared, so the list and the user's selection are kept.
        if (refreshClients_) {
            // This page is already current, so resetting the filter with signals on would run
            // FillClientList through the combo box and then again below. For an online restore
            // that would mean two requests.
            typeList_->blockSignals(true);
            typeList_->setCurrentIndex(0);
            typeList_->blockSignals(false);
            // A timed-out session activates the location page from inside this call. Buttons and
            // texts are therefore set before it; set afterwards, they would overwrite those of the
            // location page.
            FillClientList();
            refreshClients_ = false;
        }
        clientsProgress_->setValue(0);
        break;
    }
    case kBackupFolderPage: {
        // The folder is proposed on the first visit only, so a folder the user typed survives
        // going back and forth.
        if (!backupFolderShown_) {
            backupFolderShown_ = true;
            std::string folder = Tax::AppServices().GetProfileString("DATAMGR", "PREPBACKUPDIR", "");
            // The stored folder is the one LocalBackupFinish last wrote to. Without one the client
            // data folder is proposed.
            if (folder.empty()) folder = host_.ClientDataFolder();
            backupFolder_->setText(Q(folder));
        }
        // For a backup this is the last page and shows Finish. A restore still needs the target
        // folder, so it shows Next and the list of backup files.
        SetButtons(true, !backup_, backup_);
        backupFiles_->setVisible(!backup_);
        backupSelectAll_->setVisible(!backup_);
        backupClearAll_->setVisible(!backup_);
        backupFolderText_->setText(backup_ ? "Please select the directory you wish to back your client files up to."
                                           : "Please select the directory your client backup files are in.");
        break;
    }
    case kRestoreFolderPage: {
        // As with the backup folder, the proposal is made once and a later visit keeps what the
        // user entered.
        if (!restoreFolderShown_) {
            restoreFolderShown_ = true;
            restoreFolder_->setText(Q(host_.ClientDataFolder()));
        }
        SetButtons(true, false, true);
        restoreText_->setText("Please select the directory you wish to restore your client files to.");
        // Just the online restore moves this bar; a local restore runs inside CopyAll, which
        // reports no progress.
        restoreProgress_->setVisible(online_);
        break;
    }
    default: break;
    }
}

// Retraces the route PressNext took. A local restore goes from the restore folder to the backup
// folder and then to the location page, skipping the clients page; an online restore goes back
// through the clients page and skips the backup folder.
void CBackupReturnsPropSheet::PressBack()
{
    switch (CurrentPage()) {
    case kClientsPage: Activate(kLocationPage); break;
    case kBackupFolderPage: Activate(backup_ ? kClientsPage : kLocationPage); break;
    case kRestoreFolderPage: Activate(online_ ? kClientsPage : kBackupFolderPage); break;
    default: break;
    }
}

void CBackupReturnsPropSheet::PressNext()
{
    switch (CurrentPage()) {
    case kLocationPage: {
        // The choice is stored before the checks below, so it is remembered even when the right is
        // refused or the sign-in is abandoned.
        Tax::AppServices().WriteProfileInt(kSection, "BONLINE", online_ ? 1 : 0);
        // The host has already told the user about the refusal, so the page simply stays.
        if (online_ && !host_.CheckOnlineRight()) return;
        // The new route may need a different list, so the clients page must be filled again on its
        // next visit.
        refreshClients_ = true;
        if (online_) {
            if (host_.IsOfflineMode()) {
                Tell("You are currently in offline mode. To access Online Backup, you will need to restart your "
                     "software and sign in online.");
                return;
            }
            const std::optional<std::string> token = host_.SignIn();
            if (!token) return;
            // The token must be in place before the page is activated, because for a restore that
            // activation asks the service for its file list at once.
            storage_.SetToken(*token);
            Activate(kClientsPage);
            return;
        }
        Activate(backup_ ? kClientsPage : kBackupFolderPage);
        return;
    }
    case kClientsPage:
        // A local restore picks backup files instead of clients and has no business on this page.
        if (!backup_ && !online_) return;
        ClientsNext();
        return;
    case kBackupFolderPage:
        if (!backup_) BackupFolderNext();
        return;
    default: return;
    }
}

// A job returns true when the wizard may close, which is not the same as full success: the local
// jobs have reported their failures by then and still return true. On false the dialog stays open,
// for example after a cancelled transfer or an empty selection.
void CBackupReturnsPropSheet::PressFinish()
{
    bool done = false;
    switch (CurrentPage()) {
    case kClientsPage:
        if (backup_ && online_) done = OnlineBackupFinish();
        break;
    case kBackupFolderPage:
        if (backup_) done = LocalBackupFinish();
        break;
    case kRestoreFolderPage: done = online_ ? OnlineRestoreFinish() : LocalRestoreFinish(); break;
    default: break;
    }
    if (done) EndDialog(kFinish);
}

// On the backup folder page this goes through SelectAllBackupFiles, which may first ask which
// automatic backups are wanted. On any other page it acts on the client list.
void CBackupReturnsPropSheet::SelectAllItems()
{
    if (CurrentPage() == kBackupFolderPage)
        SelectAllBackupFiles();
    else
        clientList_->selectAll();
}

void CBackupReturnsPropSheet::ClearAllItems()
{
    if (CurrentPage() == kBackupFolderPage)
        backupFiles_->clearSelection();
    else
        clientList_->clearSelection();
}

// Fills the field of the restore folder page when that page is shown and the backup folder field
// otherwise. The latter also refills the list of backup files through textChanged.
void CBackupReturnsPropSheet::SetFolder(const std::string& folder)
{
    (CurrentPage() == kRestoreFolderPage ? restoreFolder_ : backupFolder_)->setText(Q(folder));
}

void CBackupReturnsPropSheet::Browse()
{
    // Both Browse buttons come here, and the current page decides which field is read and written.
    const bool restorePage = CurrentPage() == kRestoreFolderPage;
    QLineEdit* edit = restorePage ? restoreFolder_ : backupFolder_;
    const std::string title = (backup_ && !restorePage) ? "Select Backup Location" : "Select Restore Location";
    const std::string chosen = platform::ChooseFolder(edit->text().toStdString(), title);
    // An empty result means no folder was chosen, and the field keeps its text.
    if (!chosen.empty()) edit->setText(Q(chosen));
}

// The combo box is not editable, so Qt ignores a text that is not among its entries. A real change
// refills the client list through currentTextChanged.
void CBackupReturnsPropSheet::SetReturnTypeFilter(const std::string& text)
{
    typeList_->setCurrentText(Q(text));
}

// --- clients ---

void CBackupReturnsPropSheet::FillClientList()
{
    const int type = TypeOfFilter(typeList_->currentText().toStdString());
    // The widget and listed_ are cleared together and grow together, because ClientsNext and
    // OnlineBackupFinish use the row number as the index into listed_.
    clientList_->clear();
    listed_.clear();
    if (backup_) {
        const std::string openPath = host_.OpenReturnPath();
        for (const WizardClient& client : host_.Clients()) {
            if (online_ && type != 0 && client.returnType != type) continue;
            const std::string shown = BackupFiles::NameOf(client.path) + " (" + client.displayName + ")";
            auto* item = new QListWidgetItem(Q(shown), clientList_);
            // The widget item has just added itself as the last row, so pushing the entry now
            // keeps the two at the same index. A backup entry holds the full path and no id.
            listed_.push_back({client.path, {}});
            // The open return starts out selected. The paths are compared as exact text.
            if (!openPath.empty() && client.path == openPath) item->setSelected(true);
        }
        const std::string folder = host_.ClientDataFolder();
        // For a backup the two master entries are full paths in the client data folder. For an
        // online restore the same slots hold the service's names and ids.
        masterEntries_[0] = {folder + kMasterFile, {}};
        masterEntries_[1] = {folder + kClientFile, {}};
        masterCheck_->setEnabled(true);
    } else if (online_) {
        FillOnlineRestoreList(type);
    }
}

void CBackupReturnsPropSheet::FillOnlineRestoreList(int typeFilter)
{
    // The box stays disabled until the service lists one of the two master files. Disabling does
    // not clear its check mark, which is why the readers test isEnabled as well as isChecked.
    masterCheck_->setEnabled(false);
    HttpResponse response;
    {
        // The inner scope ends the wait cursor before any message box below appears.
        WaitCursor wait;
        response = storage_.ListFiles(kTaxYear);
    }
    if (response.getStatusCode() == 401) {
        SessionTimedOut();
        return;
    }
    if (response.getStatusCode() != 200) {
        Tell(Quorin::OnlineStorageClient::FailureMessage(response));
        return;
    }
    const std::vector<Quorin::StoredFile> files = Quorin::OnlineStorageClient::ReadFileList(response.body());
    if (files.empty()) {
        Tell("No returns have been uploaded up for this user.", platform::MB_ICONINFORMATION);
        return;
    }
    // The client list is fetched once, ahead of the loop, to put names to the stored files.
    const std::vector<WizardClient> clients = host_.Clients();
    for (const Quorin::StoredFile& file : files) {
        if (file.fileName.empty() || file.fileId.empty()) break;
        if (HasExtensionOfType(file.fileName, typeFilter)) {
            // The service knows just the file name, so it is compared without case to the names of
            // the local clients, and the first match adds its display name. A file with no local
            // client is listed under its bare name.
            std::string shown = file.fileName;
            for (const WizardClient& client : clients)
                if (StrEqualNoCase(BackupFiles::NameOf(client.path), file.fileName)) {
                    shown += " (" + client.displayName + ")";
                    break;
                }
            new QListWidgetItem(Q(shown), clientList_);
            // The plain stored name goes in here and not the shown text, since the restore builds
            // the target from it and asks for the file by its id.
            listed_.push_back({file.fileName, file.fileId});
        } else if (StrEqualNoCase(file.fileName, kMasterFile) || StrEqualNoCase(file.fileName, kClientFile)) {
            masterCheck_->setEnabled(true);
            // A master file gets no row of its own. Its slot is 0 for kMasterFile and 1 for
            // kClientFile, and the check box selects whatever the slots hold.
            masterEntries_[StrEqualNoCase(file.fileName, kMasterFile) ? 0 : 1] = {file.fileName, file.fileId};
        }
    }
}

// Leads back to the location page with Online chosen, where Next signs in again. The current page
// has changed on return, so callers stop at once.
void CBackupReturnsPropSheet::SessionTimedOut()
{
    Tell(kTimedOut);
    SetOnline(true);
    Activate(kLocationPage);
}

bool CBackupReturnsPropSheet::ClientsNext()
{
    // The selection is rebuilt from scratch on each press, so going back and choosing again leaves
    // no old entries behind.
    selectedItems_.clear();
    for (int row = 0; row < clientList_->count(); ++row)
        if (clientList_->item(row)->isSelected() && row < static_cast<int>(listed_.size()))
            selectedItems_.push_back(listed_[static_cast<std::size_t>(row)]);
    if (masterCheck_->isEnabled() && masterCheck_->isChecked())
        for (const FileEntry& entry : masterEntries_)
            if (!entry.name.empty()) selectedItems_.push_back(entry);
    if (selectedItems_.empty()) {
        Tell(backup_ ? "You have not selected any files to backup." : "You have not selected any files to restore.");
        return false;
    }
    // The online route that has a Next button here is the restore, which needs a target folder
    // next. The local one is the backup, which needs a folder to write to.
    Activate(online_ ? kRestoreFolderPage : kBackupFolderPage);
    return true;
}

// Works straight from the list on the clients page, without selectedItems_. It returns false,
// keeping the wizard open, for an empty selection, a timed-out session or a cancel, and true once
// the report has been shown, even if some files failed.
bool CBackupReturnsPropSheet::OnlineBackupFinish()
{
    std::vector<FileEntry> returns;
    for (int row = 0; row < clientList_->count(); ++row)
        if (clientList_->item(row)->isSelected() && row < static_cast<int>(listed_.size()))
            returns.push_back(listed_[static_cast<std::size_t>(row)]);
    const bool withMaster = masterCheck_->isEnabled() && masterCheck_->isChecked();
    const int n = static_cast<int>(returns.size());
    // The master information is two files, and the report calls it backed up only when both
    // arrive.
    const int m = withMaster ? 2 : 0;
    if (n + m == 0) {
        Tell("You have not selected any clients to upload");
        return false;
    }
    // The flag marks master files, which go first. They are counted apart from the returns.
    std::vector<std::pair<FileEntry, bool>> work;
    if (withMaster)
        for (const FileEntry& entry : masterEntries_) work.push_back({entry, true});
    for (const FileEntry& entry : returns) work.push_back({entry, false});

    // One step for each file: three returns with the master information give a range of 0 to 5.
    clientsProgress_->setRange(0, n + m);
    clientsProgress_->setValue(0);
    int returnsDone = 0;
    int masterDone = 0;
    std::vector<std::string> notDone;
    bool cancelled = false;
    WaitCursor wait;
    for (const auto& [entry, master] : work) {
        const std::string name = BackupFiles::NameOf(entry.name);
        bool ok = false;
        std::vector<unsigned char> bytes;
        std::string message;
        // The file is tested, then loaded, and sent only if both succeed. A failure in either step
        // is told and the loop goes on with the next file.
        if (!IsDataFile(entry.name)) {
            Tell(entry.name + " is not a valid Quorin data file.");
        } else if (!Quorin::LoadReturnFileBytes(entry.name, true, bytes, message)) {
            Tell(message);
        } else {
            // The bytes are moved into the request, which is fine because each pass starts with a
            // fresh vector.
            const HttpResponse response = storage_.Backup({kTaxYear, name, std::move(bytes)});
            const int status = response.getStatusCode();
            if (status == 200) {
                ok = true;
            } else if (status == 401) {
                // The remaining uploads would need a new sign-in, so the run ends here without a
                // report.
                SessionTimedOut();
                return false;
            } else if (status == -1) {
                // This status is told with its own text and offers no cancel; the next file is
                // tried. Other failures ask whether to stop.
                Tell(response.getStatusText());
            } else if (AskYesNo(Quorin::OnlineStorageClient::FailureMessage(response) + "\r\n\r\nCancel operation?")) {
                clientsProgress_->setValue(0);
                cancelled = true;
            }
        }
        if (ok)
            ++(master ? masterDone : returnsDone);
        else if (!master)
            notDone.push_back(name);
        // Leaves before the bar advances, so it stays at the 0 set when the user cancelled.
        if (cancelled) break;
        clientsProgress_->setValue(clientsProgress_->value() + 1);
    }
    if (cancelled) return false;
    std::string text = "Backup complete!";
    // With five returns selected and four sent, the text says 4 out of 5, then 1 with errors,
    // followed by the name collected in notDone. Failed master files are not in that list; the
    // sentence below covers them.
    if (n > 0) {
        text += "\r\n\r\n" + std::to_string(returnsDone) + " out of " + std::to_string(n) +
                " returns were successfully backed up.";
        if (returnsDone < n)
            text += "\r\n" + std::to_string(n - returnsDone) + " returns encountered errors and were not backed up." +
                    BackupFiles::NamesList(notDone);
    }
    if (m > 0)
        text += masterDone == 2 ? "\r\n\r\nPreparer Master Information was successfully backed up."
                                : "\r\n\r\nThere was an error backing up your Preparer Master Information.";
    Tell(text, platform::MB_ICONINFORMATION);
    return true;
}

// --- backup folder ---

void CBackupReturnsPropSheet::FillBackupFileList()
{
    // Clearing comes first, so an empty field or a folder without matches leaves an empty list and
    // not the files of the previous folder.
    backupFiles_->clear();
    const std::string folder = backupFolder_->text().toStdString();
    if (folder.empty()) return;
    for (const platform::FoundFile& found : platform::FindFiles(BackupFiles::WithSlash(folder) + "*.*")) {
        if (found.isDirectory) continue;
        // The last dot counts, so "smith_Daily.ba6" has the extension "ba6". A name without a dot
        // cannot be a backup and is passed over.
        const std::size_t dot = found.name.rfind('.');
        if (dot == std::string::npos) continue;
        const std::string extension = found.name.substr(dot + 1);
        for (const char* wanted : {"ba6", "bp6", "bc6", "bs6", "bx6", "be6"})
            if (extension == wanted) {
                new QListWidgetItem(Q(found.name), backupFiles_);
                break;
            }
    }
}

// `choice` is the radio index of BackupRestoreFilterDlg. The marker has to stand right before a
// dot: "smith_Daily.ba6" passes for 1 and 3, "smith_Weekly.ba6" for 2 and 3, and "smith.ba6" for 0
// and 3.
bool FilterSelects(int choice, const std::string& item)
{
    const bool daily = item.find("_Daily.") != std::string::npos;
    const bool weekly = item.find("_Weekly.") != std::string::npos;
    switch (choice) {
    case 0: return !daily && !weekly;
    case 1: return daily;
    case 2: return weekly;
    default: return true;
    }
}

void CBackupReturnsPropSheet::SelectAllBackupFiles()
{
    namespace fs = std::filesystem;
    // Brings two spellings of a folder to one form: absolute, without "." and ".." steps, without
    // trailing slashes and in lower case. "/Data/x/../Auto-Backup/" and "/data/auto-backup" then
    // compare equal. A lone "/" is kept by the size test.
    const auto normal = [](const std::string& folder) {
        std::error_code error;
        // The overload with an error code reports a failure there instead of throwing out of a
        // button handler.
        std::string full = fs::absolute(fs::u8path(folder), error).lexically_normal().string();
        while (full.size() > 1 && (full.back() == '/' || full.back() == '\\')) full.pop_back();
        return AsciiLower(full);
    };
    std::string autoFolder = Tax::AppServices().GetProfileString("MASTERFORM", "PrepAutoBackupPath", "");
    // Without a configured path, automatic backups are looked for in "Auto-Backup/" under the
    // client data folder, whose name comes with its trailing slash.
    if (autoFolder.empty()) autoFolder = host_.ClientDataFolder() + "Auto-Backup/";
    // In any other folder the daily and weekly marks are not asked about, and everything is
    // selected.
    if (normal(backupFolder_->text().toStdString()) != normal(autoFolder)) {
        backupFiles_->selectAll();
        return;
    }
    BackupRestoreFilterDlg filter(this);
    // Cancelling the filter leaves the selection as it was.
    if (filter.DoModal() != platform::IDOK) return;
    for (int row = 0; row < backupFiles_->count(); ++row) {
        QListWidgetItem* item = backupFiles_->item(row);
        // Rows that do not match are deselected too, so the filter's result replaces any earlier
        // selection instead of adding to it.
        item->setSelected(FilterSelects(filter.Choice(), item->text().toStdString()));
    }
}

bool CBackupReturnsPropSheet::BackupFolderNext()
{
    selectedBackupFiles_.clear();
    // Full paths are built now from the folder field, so the restore step does not depend on this
    // page any more. Local files have no id.
    const std::string folder = BackupFiles::WithSlash(backupFolder_->text().toStdString());
    for (int row = 0; row < backupFiles_->count(); ++row)
        if (backupFiles_->item(row)->isSelected())
            selectedBackupFiles_.push_back({folder + backupFiles_->item(row)->text().toStdString(), {}});
    if (selectedBackupFiles_.empty()) {
        Tell("You must select at least one backed up file");
        return false;
    }
    Activate(kRestoreFolderPage);
    return true;
}

bool CBackupReturnsPropSheet::LocalBackupFinish()
{
    const std::string folder = BackupFiles::WithSlash(backupFolder_->text().toStdString());
    std::vector<BackupFiles::CopyItem> items;
    for (const FileEntry& entry : selectedItems_) {
        const std::string name = BackupFiles::NameOf(entry.name);
        // The backup gets its own name, for example "Smith.QA6" is written as "smith.ba6", while
        // messages show the original file name.
        items.push_back({entry.name, folder + BackupFiles::LocalBackupName(name), name});
    }
    BackupFiles::CopyTexts texts;
    texts.question = [](const std::string& name) {
        return "The backup file for " + name + " already exists!\nWould you like to replace it?";
    };
    texts.failure = [](const std::string& name) { return "Backup of the Client Return File " + name + " FAILED!"; };
    BackupFiles::CopyServices services;
    // CopyAll knows no windows, so its questions are passed on to the host. askReplaceNewer stays
    // empty because a backup leaves guardNewer at false.
    services.askReplace = [this](const std::string& text, const std::string& caption) {
        return host_.AskYesNoAll(text, caption);
    };
    services.tell = [](const std::string& text) { Tell(text); };
    BackupFiles::CopyOutcome outcome;
    {
        WaitCursor wait;
        outcome = BackupFiles::CopyAll(items, texts, services);
    }
    // The folder is remembered once at least one file was written there, and Activate proposes it
    // next time.
    if (!outcome.copied.empty()) Tax::AppServices().WriteProfileString("DATAMGR", "PREPBACKUPDIR", folder);
    // AllCopied is also false when nothing was written. Answering No for the only selected file
    // therefore ends in this message too.
    if (!outcome.AllCopied())
        Tell("One or more client return files were NOT backed up!" + BackupFiles::NamesList(outcome.notCopied));
    else
        Tell("The backup process was successful for the selected file(s).", platform::MB_ICONINFORMATION);
    return true;
}

// --- restore folder ---

bool CBackupReturnsPropSheet::RegisterRestored(const std::vector<std::string>& paths)
{
    // A password-protected return is kept apart from a failed one: it is in place but could not be
    // opened without its password, and the user is told which ones these are.
    bool failed = false;
    std::vector<std::string> asksPassword;
    {
        WaitCursor wait;
        for (const std::string& path : paths) {
            const RestoredOpen opened = host_.RegisterRestoredReturn(path);
            if (opened == RestoredOpen::PasswordProtected)
                asksPassword.push_back(BackupFiles::NameOf(path));
            else if (opened == RestoredOpen::Failed)
                failed = true;
        }
        // Runs once, after the last return is registered, so the client manager reads its list
        // with all of them in it. It runs for an empty list of paths as well.
        host_.AfterRestore();
    }
    if (!asksPassword.empty())
        Tell(kPasswordProtectedMessage + BackupFiles::NamesList(asksPassword), platform::MB_ICONINFORMATION);
    if (failed)
        Tell("One or more client returns could not be properly opened in the Client Manager",
             platform::MB_ICONINFORMATION);
    // True means that each return opened, and also holds for an empty list. Problems have been
    // told by now, so a caller needs the result just to decide on a success message.
    return !failed && asksPassword.empty();
}

bool CBackupReturnsPropSheet::LocalRestoreFinish()
{
    const std::string folder = BackupFiles::WithSlash(restoreFolder_->text().toStdString());
    std::vector<BackupFiles::CopyItem> items;
    for (const FileEntry& entry : selectedBackupFiles_) {
        const std::string restored = BackupFiles::RestoredName(entry.name);
        items.push_back({entry.name, folder + restored, restored});
    }
    BackupFiles::CopyTexts texts;
    texts.question = [](const std::string& name) {
        return "The client return file for " + name + " already exists!\nWould you like to replace it?";
    };
    texts.failure = [](const std::string& name) { return "Restoration of the Client Return File " + name + " FAILED!"; };
    // Makes CopyAll compare ages before replacing, so a Yes to All does not silently put an old
    // backup over later work.
    texts.guardNewer = true;
    BackupFiles::CopyServices services;
    services.askReplace = [this](const std::string& text, const std::string& caption) {
        return host_.AskYesNoAll(text, caption);
    };
    // Needed because of guardNewer: an empty member answers No, and a newer return could then not
    // be replaced even if the user wanted it.
    services.askReplaceNewer = [](const std::string& text) { return AskYesNo(text); };
    services.tell = [](const std::string& text) { Tell(text); };
    BackupFiles::CopyOutcome outcome;
    {
        WaitCursor wait;
        outcome = BackupFiles::CopyAll(items, texts, services);
    }
    if (!outcome.AllCopied()) {
        Tell("One or more client return files were NOT restored!" + BackupFiles::NamesList(outcome.notCopied));
        return true;
    }
    // The success message is held back when RegisterRestored has already reported a password or an
    // opening problem.
    if (RegisterRestored(outcome.copied))
        Tell("The restore process was successful for the selected file(s).", platform::MB_ICONINFORMATION);
    return true;
}

bool CBackupReturnsPropSheet::OnlineRestoreFinish()
{
    const std::string dir = BackupFiles::WithSlash(restoreFolder_->text().toStdString());
    // Each download lands here first and is moved on to its target after the checks, so a bad
    // transfer does not damage an existing return. The same name serves every file in turn.
    const std::string scratchPath = dir + "TempFile.tmp";
    // This is advice and no question; the restore goes on after OK.
    if (StrEqualNoCase(dir, BackupFiles::WithSlash(host_.ClientDataFolder())))
        Tell("It appears you are restoring files to the Client Data directory.  If you are restoring client returns "
             "that do not currently exist in the Client Manager, you will either need to rebuild the Client Manager, "
             "or manually open these returns so that they display in Client Manager.\r\n\r\nIf you are restoring "
             "the preparer master information, you may also need to rebuild the Client Manager.\r\n\r\nTo rebuild "
             "the Client Manager, press the Ctrl, Alt, Shift, and P keys simultaneously.");
    restoreProgress_->setRange(0, static_cast<int>(selectedItems_.size()));
    restoreProgress_->setValue(0);
    // Both answers hold for the rest of this run. Once either is set the question is not asked
    // again, so they cannot both become true.
    bool yesToAll = false;
    bool noToAll = false;
    bool cancelled = false;
    int masterSelected = 0;
    int masterDone = 0;
    std::vector<std::string> restored;
    {
        WaitCursor wait;
        for (const FileEntry& entry : selectedItems_) {
            // Names are lowered before they are compared and joined, so the constants for the
            // master files have to be lower case to match. "Smith.QA6" is restored as "smith.qa6".
            const std::string name = AsciiLower(entry.name);
            const bool master = name == kMasterFile || name == kClientFile;
            // Counted before anything can be skipped, so a refused overwrite shows in the report
            // as master information not fully restored.
            if (master) ++masterSelected;
            const std::string target = dir + name;
            // The service names the file: only a plain name is joined to the
            // chosen folder, so no name can write outside it.
            const bool plain = MiscDesktop::IsPlainFileName(entry.name);
            if (!plain) {
                // The log entry leaves out the name itself; the message to the user shows it.
                Tax::Log(2, "CBackupReturnsPropSheet::OnlineRestoreFinish refused a stored file name that is not a "
                            "plain file name");
                Tell(kNotPlainNameMessage + entry.name);
            }
            bool skip = !plain;
            if (plain && Exists(target)) {
                if (noToAll) {
                    skip = true;
                } else if (!yesToAll) {
                    const int answer = host_.AskYesNoAll(
                        "The file " + name + " already exists in this directory.  Do you wish to overwrite it?",
                        "Quorin Restore - Overwriting file");
                    if (answer == BackupFiles::kYesToAll) yesToAll = true;
                    if (answer == BackupFiles::kNoToAll) noToAll = true;
                    // Yes and Yes to All leave skip false and go on to the download. Asking first
                    // saves fetching a file the user does not want.
                    skip = answer == BackupFiles::kNo || answer == BackupFiles::kNoToAll;
                }
            }
            if (!skip) {
                const HttpResponse response = storage_.Restore({kTaxYear, entry.id});
                const int status = response.getStatusCode();
                if (status == 401) {
                    // This early return passes by the removal after the loop, so the scratch file
                    // has to go here.
                    BackupFiles::RemoveFile(scratchPath);
                    SessionTimedOut();
                    return false;
                }
                if (status != 200) {
                    // A Yes ends the run after this file, and a No goes on with the next one. The
                    // failed file stays uncounted either way.
                    cancelled = AskYesNo(Quorin::OnlineStorageClient::FailureMessage(response) +
                                         "\r\n\r\nCancel operation?");
                } else if (!platform::WriteFileAtomically(scratchPath, response.body())) {
                    Tell("Could not open temp file " + scratchPath);
                } else if (name == kClientFile) {
                    // Replacing is allowed outright because the overwrite question was settled
                    // before the download.
                    if (BackupFiles::CopyPrivateFile(scratchPath, target, true)) ++masterDone;
                } else if (!IsDataFile(scratchPath)) {
                    cancelled = AskYesNo("Quorin has encountered an error while trying to restore " + name +
                                         ".  It appears the file may have been corrupted or did not transfer in its "
                                         "entirety.  We recommend you cancel and try again.\r\n\r\nDo you wish to "
                                         "cancel the operation?");
                } else if (BackupFiles::CopyPrivateFile(scratchPath, target, true)) {
                    if (name == kMasterFile)
                        ++masterDone;
                    else
                        restored.push_back(target);
                }
            }
            // Skipped and failed files advance the bar too, so a run to the end fills it.
            restoreProgress_->setValue(restoreProgress_->value() + 1);
            if (cancelled) break;
        }
    }
    // Removed ahead of the cancel test, so both a finished and a cancelled run leave no scratch
    // file behind.
    BackupFiles::RemoveFile(scratchPath);
    if (cancelled) return false;
    // The result is not needed: problems with opening are told inside, and the report below counts
    // the files written.
    RegisterRestored(restored);
    // Five selected entries with two master files make three returns. If two of them were written,
    // the text says 2 out of 3 and then 1 not restored.
    const int returnsSelected = static_cast<int>(selectedItems_.size()) - masterSelected;
    const int returnsDone = static_cast<int>(restored.size());
    std::string text = "Restore complete!";
    if (returnsSelected > 0) {
        text += "\r\n\r\n" + std::to_string(returnsDone) + " out of " + std::to_string(returnsSelected) +
                " returns were successfully restored.";
        if (returnsDone < returnsSelected)
            text += "\r\n" + std::to_string(returnsSelected - returnsDone) +
                    " returns encountered errors (or were not overwritten) and were not restored.";
    }
    // Compared with the number selected and not with a fixed 2 as in the backup, since the service
    // may hold just one of the two files.
    if (masterSelected > 0)
        text += masterDone == masterSelected
                    ? "\r\n\r\nPreparer Master Information was successfully restored."
                    : "\r\n\r\nQuorin encountered an error (or the files were not overwritten) while restoring your "
                      "Preparer Master Information.";
    Tell(text, platform::MB_ICONINFORMATION);
    return true;
}

// --- the automatic-backup filter ---

BackupRestoreFilterDlg::BackupRestoreFilterDlg(QWidget* parent) : platform::ui::Dialog(parent, IDD)
{
    setObjectName("BackupRestoreFilterDlg");
    setWindowTitle("Select All");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Select Automatic Backups:", this));
    // The order is a contract with FilterSelects, which takes the index of the checked radio as
    // its choice. Adding or moving an entry means changing its cases as well.
    const char* const texts[4] = {"Most Recent", "Daily", "Weekly", "All Files"};
    for (int index = 0; index < 4; ++index) {
        radios_[index] = new QRadioButton(texts[index], this);
        layout->addWidget(radios_[index]);
    }
    // Radios with the same parent exclude each other in Qt, so checking one is enough to give the
    // group a valid start.
    radios_[0]->setChecked(true);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// Moves the radio and leaves choice_ alone until OnOK. A number outside 0 to 3 is ignored, which
// also protects the array index.
void BackupRestoreFilterDlg::SetChoice(int choice)
{
    if (choice >= 0 && choice < 4) radios_[choice]->setChecked(true);
}

void BackupRestoreFilterDlg::OnOK()
{
    // The choice is stored before the base class ends the dialog, so Choice is ready when DoModal
    // returns. Cancel does not come through here and leaves choice_ as it was.
    for (int index = 0; index < 4; ++index)
        if (radios_[index]->isChecked()) choice_ = index;
    platform::ui::Dialog::OnOK();
}

}  // namespace BackupWizard
