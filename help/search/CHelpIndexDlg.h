// The help index: the topics of one help book, typed ahead into.
#pragma once

#include <string>

#include "help/search/HelpSearch.h"
#include "platform/ui/Dialog.h"
#include "view/controls/CDIBitmap.h"

class CDIBButton;
class QLineEdit;
class QListWidget;

class CHelpIndexDlg : public platform::ui::Dialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 297;
    static constexpr int kEditId = 298;
    static constexpr int kListId = 299;

    // `book` names the help book ("FEDERAL INSTRUCTIONS"); the reader finds its file.
    CHelpIndexDlg(HelpSearch::IBookReader& reader, std::string book, QWidget* parent = nullptr);
    ~CHelpIndexDlg() override;

    // The chosen topic's target after IDOK; empty when the name had no pair.
    const std::string& GetResult() const { return result_; }

    // No selection cancels; else the first pair named exactly as the selection.
    void OnOK() override;
    bool OnCommand(platform::ui::WPARAM wParam, platform::ui::LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnEditChanged();
    void OnSelectionChanged();

    HelpSearch::IBookReader& reader_;
    std::string book_;
    std::string result_;
    HelpSearch::TopicTable topics_;
    std::vector<std::string> names_;
    CDIBButton* display_ = nullptr;
    CDIBButton* close_ = nullptr;
    CDIBitmap background_;
    QLineEdit* edit_ = nullptr;
    QListWidget* list_ = nullptr;
    // Set while a selection writes the edit, so its change is not typed ahead.
    bool typing_ = false;
};
