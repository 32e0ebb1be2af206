// Submit E-Files: the e-files Submit Later left in the send folder, ticked
// and sent or deleted (EfileBatch in SendEFiles.h holds the rules).
#pragma once

#include <string>
#include <vector>

#include "efileui/batch/SendEFiles.h"
#include "platform/ui/Dialog.h"

class QListWidget;
class QPushButton;

namespace EfileBatch {

class CSendEFilesDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 682;
    static constexpr int kList = 1179;
    static constexpr int kSelectAll = 7;
    static constexpr int kClearAll = 8;
    static constexpr int kSubmit = 5;
    static constexpr int kDelete = 6;
    static constexpr int kClose = 1;
    static constexpr int kHelp = 9;

    // folder: the send folder; road: the services and the open return.
    CSendEFilesDlg(std::string folder, IBatchRoad& road, QWidget* parent = nullptr);
    ~CSendEFilesDlg() override;

    // Without e-files the user is told so and the dialog closes.
    bool OnInitDialog() override;
    // Refills the list from the folder and the practice's clients; true
    // when it holds an e-file.
    bool LoadEFileList();

    QListWidget* List() const { return list_; }
    const std::vector<BatchLine>& Lines() const { return lines_; }
    // The line texts as shown.
    std::vector<std::string> LineTexts() const;
    void SetTicked(int row, bool on);

    void OnSelectAll();
    void OnClearAll();
    void OnSubmit();
    void OnDelete();

private:
    std::vector<BatchLine> Ticked() const;
    void RefreshButtons();

    std::string folder_;
    IBatchRoad& road_;
    std::vector<BatchLine> lines_;
    QListWidget* list_ = nullptr;
    QPushButton* selectAll_ = nullptr;
    QPushButton* clearAll_ = nullptr;
    QPushButton* submit_ = nullptr;
    QPushButton* delete_ = nullptr;
};

// The file-based upload with its progress dialog (the submission's and the
// batch's); true when the server took the file.
bool RunUploadDialog(QWidget* parent, const std::string& localPath, const std::string& remotePath,
                     const Misc::EFUploadSettings& settings);

}  // namespace EfileBatch
