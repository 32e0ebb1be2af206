// The four-page wizard that backs up or restores client returns and the
// practice's master information, to or from a local folder or the online
// return storage. Each run goes one way (backup or restore) to one place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/backupwizard/BackupWizardServices.h"
#include "online/storage/OnlineStorageClient.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace BackupWizard {

// A file of the wizard: a local path (id empty) or a stored file and its id.
struct FileEntry {
    std::string name;
    std::string id;
};

class CBackupReturnsPropSheet : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kFinish = 12325;
    enum Page { kLocationPage = 0, kClientsPage = 1, kBackupFolderPage = 2, kRestoreFolderPage = 3 };
    static constexpr const char* kSection = "DATA\\BACKUPRESTOREWIZARD";
    static constexpr const char* kTaxYear = "2016";
    static constexpr const char* kMasterFile = "pr16master.dat";
    static constexpr const char* kClientFile = "pr16client.dat";
    // A stored file whose name is not a plain file name; the name follows.
    static constexpr const char* kNotPlainNameMessage =
        "The online storage named a file that is not a plain file name, so it was not restored: ";
    // Restored returns that ask for their password; their names follow.
    static constexpr const char* kPasswordProtectedMessage =
        "These restored returns are protected by a password, so they were not opened in the Client Manager. Open "
        "each one yourself and give its password:";

    CBackupReturnsPropSheet(IWizardHost& host, bool backup, QWidget* parent = nullptr);
    ~CBackupReturnsPropSheet() override;

    int CurrentPage() const;
    bool IsBackup() const { return backup_; }
    bool IsOnline() const { return online_; }
    // The wizard's buttons as the user presses them.
    void PressNext();
    void PressBack();
    void PressFinish();
    void SetOnline(bool online);
    void SelectAllItems();
    void ClearAllItems();
    void SetFolder(const std::string& folder);
    void Browse();
    void SetReturnTypeFilter(const std::string& text);

    QListWidget* ClientList() const { return clientList_; }
    QListWidget* BackupFileList() const { return backupFiles_; }
    QCheckBox* MasterCheck() const { return masterCheck_; }
    QLineEdit* BackupFolder() const { return backupFolder_; }
    QLineEdit* RestoreFolder() const { return restoreFolder_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* FinishButton() const { return finish_; }
    QPushButton* BackButton() const { return back_; }
    const std::vector<FileEntry>& SelectedItems() const { return selectedItems_; }
    Quorin::OnlineStorageClient& Storage() { return storage_; }

protected:
    bool OnInitDialog() override;

private:
    void BuildPages();
    // The pages in their order: where the returns go or come from, which
    // clients, the backup's folder and files, the restore's folder.
    QWidget* BuildOnlineOrLocalPage();
    QWidget* BuildClientSelectPage();
    QWidget* BuildSelectBackupDirPage();
    QWidget* BuildRestoreReturnsDirPage();
    void Activate(int page);
    void SetButtons(bool back, bool next, bool finish);
    void SetCaption();
    // Page 1.
    void FillClientList();
    void FillOnlineRestoreList(int typeFilter);
    bool ClientsNext();
    bool OnlineBackupFinish();
    // Page 2.
    void FillBackupFileList();
    bool BackupFolderNext();
    bool LocalBackupFinish();
    void SelectAllBackupFiles();
    // Page 3.
    bool LocalRestoreFinish();
    bool OnlineRestoreFinish();
    // Back to the first page after the session timed out.
    void SessionTimedOut();
    // Opens the restored returns in the client manager and tells the user
    // of each one that could not be (a protected one by its reason); false
    // when one could not.
    bool RegisterRestored(const std::vector<std::string>& paths);

    IWizardHost& host_;
    bool backup_;
    bool online_ = false;
    bool refreshClients_ = false;
    bool backupFolderShown_ = false;
    bool restoreFolderShown_ = false;
    std::vector<FileEntry> selectedItems_;
    std::vector<FileEntry> selectedBackupFiles_;
    std::vector<FileEntry> listed_;
    FileEntry masterEntries_[2];
    Quorin::OnlineStorageClient storage_;

    QStackedWidget* pages_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* finish_ = nullptr;
    QPushButton* cancel_ = nullptr;
    // Page 0.
    QGroupBox* locationGroup_ = nullptr;
    QRadioButton* onlineRadio_ = nullptr;
    QRadioButton* localRadio_ = nullptr;
    QLabel* onlineText_ = nullptr;
    QLabel* localText_ = nullptr;
    // Page 1.
    QLabel* clientsText_ = nullptr;
    QListWidget* clientList_ = nullptr;
    QProgressBar* clientsProgress_ = nullptr;
    QCheckBox* masterCheck_ = nullptr;
    QComboBox* typeList_ = nullptr;
    // Page 2.
    QLabel* backupFolderText_ = nullptr;
    QLineEdit* backupFolder_ = nullptr;
    QListWidget* backupFiles_ = nullptr;
    QPushButton* backupSelectAll_ = nullptr;
    QPushButton* backupClearAll_ = nullptr;
    // Page 3.
    QLineEdit* restoreFolder_ = nullptr;
    QLabel* restoreText_ = nullptr;
    QProgressBar* restoreProgress_ = nullptr;
};

// The automatic-backup filter: 0 Most Recent, 1 Daily, 2 Weekly, 3 All
// Files; -1 when cancelled.
class BackupRestoreFilterDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 1850;
    explicit BackupRestoreFilterDlg(QWidget* parent = nullptr);
    int Choice() const { return choice_; }
    void SetChoice(int choice);
    void OnOK() override;

private:
    QRadioButton* radios_[4] = {};
    int choice_ = 0;
};

// Which items of an automatic-backup folder the filter choice selects.
bool FilterSelects(int choice, const std::string& item);

}  // namespace BackupWizard
