// Finds a state-module installer the user downloaded (Easy Find searches the
// user's folders, Browse asks for the file) and installs the state module it
// holds. The file is read as a package of module files, never run.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

class CPathWnd;
class QLineEdit;
class QListWidget;
class QPushButton;

class CInstallDialog : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 1545;
    static constexpr int kFindButton = 1136;
    static constexpr int kFoundList = 1137;
    static constexpr int kFolderWindow = 1139;
    static constexpr int kBrowseEdit = 1129;
    static constexpr int kBrowseButton = 1130;
    static constexpr int kHelpButton = 9;
    static constexpr const char* kNothingFound =
        "No install files have been found.\n\nIf an install file exists, use the Browse Method to browse for the "
        "appropriate filename.";
    static constexpr const char* kNoFileChosen =
        "An install file has not been specified.\n\nUse either the Easy Find or Browse Method to identify an "
        "install file.";

    // `typeName`: the open return type ("1040" …); `programDirectory` ends in '/'.
    CInstallDialog(QWidget* parent, std::string typeName, std::string programDirectory);
    ~CInstallDialog() override;

    // The folders Easy Find searches (for tests); empty restores the default,
    // the user's home folder.
    static void SetSearchRoots(std::vector<std::string> roots);
    // A state installer of the dialog's return type.
    bool IsStateInstallerName(const std::string& fileName) const;
    static bool IsSearchRunning();

    void OnEasyFind();
    void OnBrowse();
    void OnListDoubleClick();
    void OnOK() override;
    void OnCancel() override;

    QListWidget* FoundList() const { return list_; }
    // The state the dialog installed; empty until then.
    const std::string& InstalledState() const { return installed_; }

protected:
    bool OnInitDialog() override;

private:
    void StopSearch();
    void SearchFolder(const std::string& folder);
    bool CheckForStop();
    // Installs the file; false (after saying why) when it could not.
    bool InstallFile(const std::string& path);

    std::string typeName_;
    std::string programDirectory_;
    bool browseChosen_ = false;
    std::string installed_;
    QPushButton* findButton_ = nullptr;
    QListWidget* list_ = nullptr;
    CPathWnd* folderWindow_ = nullptr;
    QLineEdit* browseEdit_ = nullptr;
};
