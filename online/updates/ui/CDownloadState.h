// "Install State Module": the Auto Install Method signs in to the
// state-download service with the user's account, installs the checked
// states that have a package and hands them to the update step; the Manual
// Install Method opens the download page and then the installer search.
#pragma once

#include <string>
#include <vector>

#include "online/updates/StateInstall.h"
#include "platform/ui/Dialog.h"

class QLineEdit;
class QListWidget;
class QPushButton;

// What the dialog asks of the program.
class IStateInstallHost {
public:
    virtual ~IStateInstallHost() = default;
    // The open product's state names (its state table).
    virtual std::vector<std::string> StateNames() = 0;
    // The open return type's text ("1040" …).
    virtual std::string ReturnTypeText() = 0;
    virtual std::string ProgramDirectory() = 0;
    virtual Updates::IStateDownloadService& DownloadService() = 0;
    // The update step reports its outcome.
    virtual void SetManualUpdateCheck() = 0;
    // The update step for installed states (the state installation form).
    virtual bool SelectAndLaunchUpdates(const std::string& typeName, const std::string& list) = 0;
    // The feature ADDSTATE is switched on.
    virtual bool IsAddStateEnabled() = 0;
    // The program-update offer, and the update check when the user accepts.
    virtual void OfferProgramUpdate() = 0;
};

class CDownloadState : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 462;
    static constexpr int kUserEdit = 1251;
    static constexpr int kPasswordEdit = 1132;
    static constexpr int kStateList = 1351;
    static constexpr int kAutoInstall = 273;
    static constexpr int kDownload = 1038;
    static constexpr int kManualInstall = 1039;
    static constexpr int kSelectAll = 353;
    static constexpr int kClearAll = 352;
    static constexpr int kMaxCredential = 30;
    static constexpr const char* kNoCredentials =
        "If you are using the Auto Install Method, you must provide a valid Quorin Username and Password.";
    static constexpr const char* kNoState = "If using the Auto Install Method, you must select a State To Install.";

    CDownloadState(QWidget* parent, IStateInstallHost& host);
    ~CDownloadState() override;

    void OnAutoInstall();
    void OnDownload();
    void OnManualInstall();
    void OnSelectAll() { SetAllChecked(true); }
    void OnClearAll() { SetAllChecked(false); }

    QListWidget* StateList() const { return list_; }
    QLineEdit* UserEdit() const { return user_; }
    QLineEdit* PasswordEdit() const { return password_; }
    void SetStateChecked(const std::string& name, bool checked);
    // The states the last Auto Install installed.
    const std::vector<std::string>& InstalledStates() const { return installed_; }

protected:
    bool OnInitDialog() override;

private:
    void SetAllChecked(bool checked);

    IStateInstallHost& host_;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* manualButton_ = nullptr;
    std::vector<std::string> installed_;
};
