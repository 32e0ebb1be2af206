// The question before the local client list is rebuilt from a folder of
// returns: the folder, a warning and three options; Yes or No.
#pragma once

#include <QDialog>
#include <string>

class QCheckBox;

namespace ClientMgr {

class CRebuildClientMgrDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kYes = 6;
    static constexpr int kNo = 7;

    // `folder`: the folder the list will be rebuilt from.
    explicit CRebuildClientMgrDlg(const std::string& folder, QWidget* parent = nullptr);

    // kYes or kNo (closing the window is No).
    int Run();

    bool TransferMasterFormData() const;
    bool WarnDuplicateSsnEin() const;
    bool TransferInvoiceNumber() const;

private:
    QCheckBox* invoice_;
    QCheckBox* masterForms_;
    QCheckBox* duplicates_;
};

}  // namespace ClientMgr
