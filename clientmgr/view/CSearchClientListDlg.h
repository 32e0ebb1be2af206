// The client list's Find dialog (modeless): the typed text is looked for in
// every row's texts as the list shows them, forward with Next (Enter) and
// backward with Previous. The rows come from the controller's snapshot of all
// texts, asked for afresh on each step so that it follows reloads; the user
// interface never waits for it.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "clientmgr/list/ClientSearch.h"

class QLineEdit;
class QPushButton;

namespace ClientMgr {

class ClientListController;

class CSearchClientListDlg : public QDialog {
    Q_OBJECT

public:
    explicit CSearchClientListDlg(QWidget* parent = nullptr);

    // The list to search and the columns its rows are searched in; a null
    // controller makes the steps do nothing.
    void SetList(ClientListController* controller, std::vector<std::string> columns);
    // The next step starts from the first (or last) row again.
    void Restart() { search_.restart(); }
    // Called with the row number of each match.
    void SetFoundCallback(std::function<void(int row)> found) { found_ = std::move(found); }

    QLineEdit* Edit() const { return edit_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* PreviousButton() const { return previous_; }

private:
    void Step(bool forward);
    void Searched(bool forward, const std::string& text, const std::vector<RowTexts>& rows);

    QLineEdit* edit_;
    QPushButton* next_;
    QPushButton* previous_;
    ClientListController* controller_ = nullptr;
    std::vector<std::string> columns_;
    ClientSearch search_;
    std::function<void(int)> found_;
    // A step whose snapshot is on its way; further clicks wait for it.
    bool stepping_ = false;
};

}  // namespace ClientMgr
