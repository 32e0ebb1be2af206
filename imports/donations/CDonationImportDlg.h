#pragma once

#include <QDialog>

#include "imports/donations/DonationSignIn.h"

class CTaxModuleManager;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The donation import's sign-in: the account's name and password, and when
// the return already holds an import, whether to replace it or add to it.
// Import signs in and imports; success ends the dialog with Accepted, any
// other outcome is shown in the dialog, which stays open.
class CDonationImportDlg : public QDialog {
public:
    CDonationImportDlg(CTaxModuleManager* host, QWidget* parent = nullptr,
                       DonationServiceImport::Options options = {});

    // The outcome of the last import; Failed before any.
    const DonationImport::Result& LastResult() const { return result_; }

private:
    void OnImport();

    CTaxModuleManager* host_;
    DonationServiceImport::Options options_;
    DonationImport::Result result_;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QRadioButton* replace_ = nullptr;
    QRadioButton* add_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* import_ = nullptr;
};
