// The "Client List" choosers of the client exports and the custom report:
// the clients (as the client manager's filters show them) in a check list
// with Select All and Clear All and, for the customised export and the
// custom report, "Fields Not Included" and "Fields Included" with Add,
// Remove, Move Up and Move Down and the check box "First row has column
// names.". OK refuses no client, no column and (when limited) more than 32
// columns, and stays open.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clientmgr/tools/ClientChoosers.h"

class QCheckBox;
class QListWidget;
class QPushButton;

namespace ClientMgr {

class CClientListDlg : public QDialog {
    Q_OBJECT

public:
    struct Options {
        // Caption: this word and " Client(s)"; the 1040 chooser is "Export 1040 Client(s)".
        std::string titleWord;
        bool hideHeaderOption = false;
        bool limitColumns = false;
    };
    // Shows a message with an OK button (information when `information`).
    using Tell = std::function<void(const std::string& text, bool information)>;

    // The 1040 export's chooser: clients only.
    CClientListDlg(ClientChooserList clients, Tell tell, QWidget* parent = nullptr);
    // The customised export's and custom report's chooser.
    CClientListDlg(ClientChooserList clients, ColumnChooser columns, bool addColumnHeaders, Options options,
                      Tell tell, std::function<void()> help, QWidget* parent = nullptr);

    // After OK: the checked clients in list order, the included columns in
    // order, the check box.
    std::vector<Tax::ClientRec> ChosenClients() const;
    const std::vector<std::string>& Columns() const;
    bool AddColumnHeaders() const;

    QListWidget* ClientList() const { return clientList_; }
    QListWidget* IncludedList() const { return included_; }
    QListWidget* NotIncludedList() const { return notIncluded_; }

    void accept() override;

private:
    void BuildClients(QWidget* box);
    void BuildColumns();
    void ShowColumns(int includedRow, int notIncludedRow);
    void RefreshButtons();
    std::vector<std::size_t> Checked() const;

    ClientChooserList clients_;
    std::optional<ColumnChooser> columns_;
    Tell tell_;
    std::function<void()> help_;
    Options options_;
    bool addColumnHeaders_ = false;
    QListWidget* clientList_ = nullptr;
    QListWidget* included_ = nullptr;
    QListWidget* notIncluded_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    QCheckBox* headers_ = nullptr;
};

}  // namespace ClientMgr
