// Copy Master Form Data to Client(s): pick clients (narrowed to a return
// type), then the master forms, confirm, and the copy runs one client per
// queued step under a window-modal progress window with Cancel, so the
// windows repaint between clients.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "clientmgr/tools/CopyMasterData.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QProgressDialog;
class QPushButton;
class QStackedWidget;

namespace ClientMgr {

// What the dialog asks of the program besides the copy itself.
class ICopyMasterDataRun : public ICopyMasterDataHost {
public:
    // Before the first client and after the last (also after Cancel):
    // the program's batch state, a new empty return at the end, the views
    // told that the list changed.
    virtual void BeginRun() = 0;
    virtual void EndRun() = 0;
    // Asks OK/Cancel; true for OK.
    virtual bool Confirm(const std::string& text) = 0;
    // Tells the outcome (a warning when not succeeded).
    virtual void Tell(const std::string& text, bool warning) = 0;
};

class CCopyMasterDataDlg : public QDialog {
    Q_OBJECT

public:
    // installedTypes: the return types whose federal module is installed, as
    // "1040"…; selectedType the client manager's return-type choice.
    CCopyMasterDataDlg(CopyMasterData& copyData, ICopyMasterDataRun& run, const std::vector<std::string>& installedTypes,
                       const std::string& selectedType, QWidget* parent = nullptr);
    ~CCopyMasterDataDlg() override;

    // Runs the dialog; an empty client list is told and nothing is shown.
    int Run();

    QListWidget* ClientList() const { return clients_; }
    QComboBox* TypeChoice() const { return types_; }
    QCheckBox* FormBox(const std::string& key) const;
    QProgressDialog* Progress() const { return progress_; }
    // Esc and the close box end the dialog without copying; not while the
    // copy runs (its Cancel stops it).
    void reject() override;

private:
    void FillClients();
    void ShowForms();
    void Start();
    void Step();
    void Finish();

    CopyMasterData& data_;
    ICopyMasterDataRun& run_;
    QStackedWidget* steps_ = nullptr;
    QListWidget* clients_ = nullptr;
    QComboBox* types_ = nullptr;
    std::vector<std::pair<std::string, QCheckBox*>> forms_;
    QProgressDialog* progress_ = nullptr;
    bool running_ = false;
};

}  // namespace ClientMgr
