// The user's choice among the offered module updates (Install Now or Install
// Later), with the start-up check box.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "view/controls/CLinkListCtrl.h"

class QCheckBox;
class QLabel;
class QTreeWidget;

class CSelectUpdates : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int IDD = 955;
    static constexpr int kList = 1350;
    static constexpr int kStartupCheck = 1255;
    static constexpr const char* kNothingChosen = "Please select at least 1 update to install.";

    explicit CSelectUpdates(QWidget* parent = nullptr);
    ~CSelectUpdates() override;

    // Set before DoModal. The list: items "Fed 1040", "CA 1040", each
    // followed by a comma; the versions: the newest of each, in list order.
    void SetUpdateList(const std::string& list) { updateList_ = list; }
    void SetVersions(const std::vector<std::string>& versions) { versions_ = versions; }
    void SetStateInstall(bool on) { stateInstall_ = on; }
    // The start-up check box as the caller read it from the settings; a
    // state installation ends before the dialog reads them itself.
    void SetStartupCheck(int value) { startupCheck_ = value; }
    // A check the user asked for hides the start-up check box.
    void SetManualCheck(bool on) { manualCheck_ = on; }
    // The release-notes link of the federal row; an empty address shows the
    // plain version (the release notes are switched off).
    void SetReleaseNotesAddress(const std::string& address) { releaseNotes_ = address; }

    // After IDOK: the chosen items, each followed by a comma.
    const std::string& GetSelection() const { return selection_; }
    int GetStartupCheck() const { return startupCheck_; }

    CLinkListCtrl* List() const { return list_; }
    QCheckBox* StartupCheckBox() const { return checkBox_; }
    // Checks or clears a row, as a click in its check box does.
    void SetRowChecked(int row, bool checked);

    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    void OnStartupCheckClicked();

    std::string updateList_;
    std::vector<std::string> versions_;
    std::string selection_;
    bool stateInstall_ = false;
    bool manualCheck_ = false;
    int startupCheck_ = 0;
    std::string releaseNotes_;
    CLinkListCtrl* list_ = nullptr;
    QCheckBox* checkBox_ = nullptr;
    QLabel* text_ = nullptr;
};
